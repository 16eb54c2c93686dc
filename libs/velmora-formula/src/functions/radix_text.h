// Conversion of non-negative whole numbers written as text between bases,
// shared by the base-to-base conversions of the later dispatch levels.
#pragma once

#include <span>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {

// args: the digit text (its display text, trimmed; 1 to 10 bytes) and an
// optional places count (1 to 10, not below the result's length). No argument
// is #VALUE!; an invalid digit, a sign giving a negative value, an overlong
// text or a bad places count is #NUM!; an error value is returned as it is.
FnResult convert_radix_text(std::span<const ArgValue> args, unsigned from_base, unsigned to_base);

}  // namespace velmora_formula::functions
