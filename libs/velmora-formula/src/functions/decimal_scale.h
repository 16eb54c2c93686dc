// Decimal scaling and rounding, shared by ROUND and the functions that round
// or truncate to decimals.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace velmora_formula::functions {

// 10^n built by repeated multiplication (the reciprocal of 10^-n for a
// negative n), as the rounding of stored results expects. Past 308 the scale
// is infinite (or 0 for a negative n); the loop stops there.
inline double decimal_scale(std::int64_t n) {
  const std::uint64_t count = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  double f = 1;
  for (std::uint64_t i = 0; i < count && !std::isinf(f); ++i) f *= 10;
  return n < 0 ? 1 / f : f;
}

enum class DecimalRounding { HalfAwayFromZero, TowardZero, AwayFromZero };

// x rounded to `digits` decimals (a negative count rounds to tens, hundreds,
// ...). The rounding applies to the number as it reads in 15 significant
// digits, the decimal a user typed, so 1.005 rounds to 1.01 although its
// binary value lies just below; decimals past those 15 digits leave x as it is.
inline double round_decimal(double x, std::int64_t digits, DecimalRounding mode) {
  if (x == 0 || !std::isfinite(x)) return x;
  // d.dddddddddddddde±x: 15 significant digits.
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  const std::string text(buf, res.ptr);
  const bool negative = text[0] == '-';
  const std::size_t lead = negative ? 1 : 0;
  const std::size_t e_at = text.find('e');
  int exponent = 0;
  const char* exp_digits = text.c_str() + e_at + 2;  // past the sign
  std::from_chars(exp_digits, text.c_str() + text.size(), exponent);
  if (text[e_at + 1] == '-') exponent = -exponent;
  std::string mantissa = text.substr(lead, 1) + text.substr(lead + 2, e_at - lead - 2);  // 15 digits
  // Digits of the mantissa kept: those down to 10^-digits.
  const std::int64_t keep = exponent + 1 + digits;
  if (keep >= 15) return x;
  bool up;
  if (keep < 0) {
    up = mode == DecimalRounding::AwayFromZero;
  } else {
    const std::string dropped = mantissa.substr(static_cast<std::size_t>(keep));
    const bool any = dropped.find_first_not_of('0') != std::string::npos;
    switch (mode) {
      case DecimalRounding::HalfAwayFromZero: up = dropped[0] >= '5'; break;
      case DecimalRounding::TowardZero: up = false; break;
      default: up = any; break;
    }
    mantissa.resize(static_cast<std::size_t>(keep));
  }
  if (keep <= 0) {
    if (!up) return 0;
    const double unit = decimal_scale(-digits);
    return negative ? -unit : unit;
  }
  // Add one unit in the last kept place, carrying.
  if (up) {
    std::size_t i = mantissa.size();
    while (i > 0 && mantissa[i - 1] == '9') mantissa[--i] = '0';
    if (i == 0) {
      mantissa.insert(mantissa.begin(), '1');
    } else {
      ++mantissa[i - 1];
    }
  }
  const std::string number = (negative ? "-" : "") + mantissa + "e" + std::to_string(-digits);
  double out = 0;
  std::from_chars(number.data(), number.data() + number.size(), out);
  return out;
}

// x cut (toward zero) to `digits` decimals of the decimal it reads as, so a rank of
// 0.29, 0.28999999999999998 in binary, keeps 0.29 at two decimals.
inline double cut_to_decimals(double x, std::int64_t digits) {
  return round_decimal(x, digits, DecimalRounding::TowardZero);
}

// x as the decimal it reads as in 15 significant digits, the precision a user sees.
inline double round_to_15_digits(double x) {
  if (x == 0 || !std::isfinite(x)) return x;
  char buf[32];
  const auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::scientific, 14);
  double out = x;
  std::from_chars(buf, res.ptr, out);
  return out;
}

// Steps of FLOOR, CEILING, MROUND and their kin work on the decimals the numbers
// stand for: 7.1 / 0.1 is 70.99999999999999 in binary but counts as 71, and 71 steps
// of 0.1 give 7.1 rather than 7.1000000000000005.
inline double step_quotient(double x, double step) { return round_to_15_digits(x / step); }
inline double step_multiple(double count, double step) { return round_to_15_digits(count * step); }

}  // namespace velmora_formula::functions
