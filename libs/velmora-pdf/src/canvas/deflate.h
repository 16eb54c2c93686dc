// zlib-framed Deflate at level 6, the compression of every stream the writer produces.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora_pdf::canvas::detail {

// Nothing when zlib fails (out of memory).
std::optional<std::string> deflate_level6(std::string_view data);

}  // namespace velmora_pdf::canvas::detail
