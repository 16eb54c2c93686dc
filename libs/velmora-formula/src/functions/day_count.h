// The day-count model of the security and depreciation functions. Dates are
// serial numbers and every interval is a plain difference of their whole
// parts, whatever the basis; the basis only chooses the length of a year.
// Coupon dates are never built: coupon periods are laid back from maturity as
// equal fractions of a year.
#pragma once

#include <algorithm>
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

// Days per year by basis (0 to 4), for every conversion of days into years.
inline double year_days(int basis) { return basis == 1 || basis == 3 ? 365 : 360; }

// Days per year for the length of a coupon period; differs from year_days
// only for basis 1.
inline double coupon_year_days(int basis) { return basis == 1 ? 365.25 : year_days(basis); }

// Where settlement stands among the coupon periods left until maturity.
struct CouponPosition {
  double periods;    // P: fractional number of coupon periods to maturity
  double count;      // n: coupons still to be paid, at least 1
  double remaining;  // q: the part of the current period left until the next coupon, in [0, 1]
};

inline CouponPosition coupon_position(double settlement, double maturity, double frequency,
                                      int basis) {
  CouponPosition p;
  p.periods = frequency * days_between(settlement, maturity) / year_days(basis);
  // The 1e-9 keeps an exact whole number of periods from rounding up.
  p.count = std::max(std::ceil(p.periods - 1e-9), 1.0);
  p.remaining = std::clamp(p.periods - (p.count - 1), 0.0, 1.0);
  return p;
}

// The nearest whole number, halves away from zero.
inline double round_half_away(double x) { return std::round(x); }

}  // namespace velmora_formula::functions
