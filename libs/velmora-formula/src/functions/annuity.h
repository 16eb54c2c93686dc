// Annuity loan arithmetic shared by PMT, IPMT, PPMT, CUMIPMT and CUMPRINC.
// Payments fall at the end of each period, or at its start when `at_start`.
// The principal parts grow geometrically from the first one, which is computed
// without cancellation, so long terms at high rates keep full precision.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>

namespace velmora_formula::functions {

struct Annuity {
  double rate, nper, pv, fv;
  bool at_start;
};

// (1 + rate)^n - 1, exact also for small rates.
inline double growth_minus_one(double rate, double n) { return std::expm1(n * std::log1p(rate)); }

// (1 + rate)^a * ((1 + rate)^m - 1) / ((1 + rate)^n - 1), also where the powers
// themselves would overflow.
inline double growth_ratio(double rate, double a, double m, double n) {
  const double l = std::log1p(rate);
  if (n * l > 30) return std::exp((a + m - n) * l) * std::expm1(-m * l) / std::expm1(-n * l);
  return std::exp(a * l) * std::expm1(m * l) / std::expm1(n * l);
}

// The periodic payment (negative for a positive pv). rate must not be 0.
inline double annuity_payment(const Annuity& a) {
  const double end_payment = -a.rate * a.pv - a.rate * (a.pv + a.fv) / growth_minus_one(a.rate, a.nper);
  return a.at_start ? end_payment / (1 + a.rate) : end_payment;
}

// The principal parts of payments first..last (1 <= first <= last; whole, or
// first == last).
inline double annuity_principal_sum(const Annuity& a, double first, double last) {
  double sum = 0;
  if (a.at_start && first == 1) {
    sum = annuity_payment(a);
    if (last == 1) return sum;
    first = 2;
  }
  const double offset = a.at_start ? 2 : 1;
  return sum - (a.pv + a.fv) * growth_ratio(a.rate, first - offset, last - first + 1, a.nper);
}

// The principal part of payment `per` (1-based).
inline double annuity_principal(const Annuity& a, double per) {
  return annuity_principal_sum(a, per, per);
}

// The interest parts of payments first..last (whole, 1 <= first <= last), for
// a loan without future value. Each part is -rate times the balance before it,
// -rate * pv * growth_ratio(rate, i - 1 - t, n - i + 1, n), which no
// subtraction spoils; past `max_terms` parts the sum is taken in
// closed form, and none when cancellation there leaves no significant digit.
inline std::optional<double> annuity_interest_sum(const Annuity& a, double first, double last,
                                                  double max_terms) {
  const double count = last - first + 1;
  if (count > max_terms) {
    const double payments = count * annuity_payment(a);
    const double interest = payments - annuity_principal_sum(a, first, last);
    if (std::fabs(interest) < 1e-10 * std::fabs(payments)) return std::nullopt;
    return interest;
  }
  const double shift = a.at_start ? 1 : 0;
  double sum = 0;
  for (double i = std::max(first, 1 + shift); i <= last; ++i) {
    sum += growth_ratio(a.rate, i - 1 - shift, a.nper - i + 1, a.nper);
  }
  return sum == 0 ? 0.0 : -a.rate * a.pv * sum;
}

}  // namespace velmora_formula::functions
