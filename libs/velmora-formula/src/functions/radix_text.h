// The ten-digit texts of the engineering base conversions (BIN2DEC, DEC2HEX,
// HEX2OCT and the rest): at most ten digits of base 2, 8 or 16, a negative
// number written as its ten-digit two's complement (1111111111 is -1 in base 2).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {

// The value of a digit text (trimmed of white space): 1 to 10 digits of the
// base, no sign; ten digits with the top bit set are negative; the empty text
// is 0. None otherwise.
std::optional<std::int64_t> read_ten_digits(std::string_view text, unsigned base);

// The digit text of a value, none when it does not fit ten digits. A
// non-negative value is padded with 0 to `places` when given (1 to 10 and not
// below its length, else none); a negative one always takes ten digits.
std::optional<std::string> write_ten_digits(std::int64_t value, unsigned base,
                                            std::optional<std::int64_t> places);

// args: the digit text (a number is read through its display text) and an
// optional places count. No argument is #VALUE!; an error value is returned as
// it is; anything either side above refuses is #NUM!.
FnResult convert_radix_text(std::span<const ArgValue> args, unsigned from_base, unsigned to_base);

}  // namespace velmora_formula::functions
