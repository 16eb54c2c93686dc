// Full Unicode lower-casing, the case folding of every formula comparison.
#pragma once

#include <string>
#include <string_view>

namespace velmora_formula::detail {

// Full lower-case mapping (İ gives i and a combining dot); ASCII text takes a
// fast path. Malformed UTF-8 is lower-cased as far as it decodes.
std::string lower_text(std::string_view text);

}  // namespace velmora_formula::detail
