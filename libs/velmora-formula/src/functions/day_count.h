// Date, basis and frequency arguments of the security and depreciation
// functions: every interval a difference of whole serials. The coupon calendar
// and the basis day counts are in coupon_calendar.h.
#pragma once

#include <cmath>
#include <optional>

namespace velmora_formula::functions {

// The whole part of a date serial (toward zero).
inline double whole_date(double serial) { return std::trunc(serial); }

// Actual days from a to b, in floating point so that far dates cannot
// overflow; NaN when either date is not a number.
inline double days_between(double a, double b) { return whole_date(b) - whole_date(a); }

// A basis argument truncated toward zero: 0 to 4, else none (#NUM!).
inline std::optional<int> read_basis(double x) {
  const double b = std::trunc(x);
  if (!(b >= 0 && b <= 4)) return std::nullopt;
  return static_cast<int>(b);
}

// A frequency argument truncated toward zero: 1, 2 or 4, else none (#NUM!).
inline std::optional<double> read_frequency(double x) {
  const double f = std::trunc(x);
  if (f == 1 || f == 2 || f == 4) return f;
  return std::nullopt;
}

// The nearest whole number, halves away from zero.
inline double round_half_away(double x) { return std::round(x); }

}  // namespace velmora_formula::functions
