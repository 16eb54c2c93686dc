// Decimal text to double, correctly rounded.
#pragma once

#include <optional>
#include <string_view>

namespace velmora_formula::detail {

// Digits with an optional fraction and exponent ("1", ".5", "5.", "1e-3"),
// with one leading sign when `allow_sign`. The whole text must match. A value
// too large for a double gives infinity, one too small zero.
std::optional<double> parse_decimal(std::string_view text, bool allow_sign);

}  // namespace velmora_formula::detail
