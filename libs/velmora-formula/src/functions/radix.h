// Digit texts in other bases and Roman numerals, shared by the radix families.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_formula::functions {

// 0..3999 in Roman letters (0 is the empty text), in form 0 (classic
// subtractive) to 4 (most concise); none outside.
std::optional<std::string> to_roman(std::int64_t value, int form = 0);
// Letter values summed left to right, a letter before a greater one subtracted;
// the form is not validated; a leading minus sign negates. None for any other character
// but MDCLXVI in either case.
std::optional<std::int64_t> from_roman(std::string_view text);

// The digits of `value` in `radix` (2 to 36), capital letters, "0" for zero.
std::string radix_digits(std::uint64_t value, unsigned radix);

}  // namespace velmora_formula::functions
