// Roman numerals shared by ROMAN and ARABIC.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_formula::functions {

// The classic subtractive form of 0..3999 (0 is the empty text); none outside.
std::optional<std::string> to_roman(std::int64_t value);
// Letter values summed left to right, a letter before a greater one subtracted;
// the form is not validated. None for any character but MDCLXVI in either case.
std::optional<std::int64_t> from_roman(std::string_view text);

}  // namespace velmora_formula::functions
