// PRICE, YIELD, DURATION, MDURATION, ACCRINT, ACCRINTM, PRICEMAT and YIELDMAT
// on the day-count model: the position inside the coupon period follows from
// the year fraction alone.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arg_reader.h"
#include "day_count.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

// More coupon periods than this (a far maturity) is #NUM!: each price sums them all.
constexpr double kMaxCouponPeriods = 32768;

// Coupons still to pay and the fraction of a period until the next one.
struct Periods {
  std::uint32_t n;
  double a;
};

Periods periods_of(double years, double frequency) {
  const double p = years * frequency;
  const double n = std::max(std::ceil(p - 1e-9), 1.0);
  return {static_cast<std::uint32_t>(n), std::clamp(p - (n - 1), 1e-6, 1.0)};
}

// The price per 100 of face of a bond with `years` to maturity.
double bond_price_from_yf(double years, double rate, double yld, double redemption,
                          double frequency) {
  const Periods per = periods_of(years, frequency);
  const double a = per.a;
  const double c = rate / frequency * 100;
  if (per.n == 1) return (redemption + c) / (1 + yld * a / frequency) - c * (1 - a);
  const double b = 1 + yld / frequency;
  double coupons = 0;
  for (std::uint32_t k = 1; k <= per.n; ++k) coupons += c / std::pow(b, (k - 1) + a);
  return redemption / std::pow(b, (per.n - 1) + a) + coupons - c * (1 - a);
}

// The settlement, maturity, frequency and basis shared by PRICE, YIELD and
// DURATION, checked; the result is the year fraction to maturity.
struct BondTerm {
  double years, frequency;
};

std::variant<BondTerm, CellError> bond_term(double settlement, double maturity, double frequency,
                                            double basis) {
  const auto f = read_frequency(frequency);
  const auto b = read_basis(basis);
  const double days = days_between(settlement, maturity);
  if (!(days > 0) || !f || !b) return CellError::Num;
  const double years = days / year_days(*b);
  if (!(years * *f <= kMaxCouponPeriods)) return CellError::Num;
  return BondTerm{years, *f};
}

FnResult price(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), rate = in.number(2), yld = in.number(3),
               redemption = in.number(4), f = in.number(5), basis = in.number_or(6, 0);
  if (in.failed()) return in.error();
  if (!(rate >= 0) || !(yld >= 0) || !(redemption > 0)) return CellError::Num;
  auto term = bond_term(s, m, f, basis);
  if (const CellError* e = std::get_if<CellError>(&term)) return *e;
  const BondTerm& t = std::get<BondTerm>(term);
  return number_result(bond_price_from_yf(t.years, rate, yld, redemption, t.frequency));
}

FnResult yield(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), rate = in.number(2), pr = in.number(3),
               redemption = in.number(4), f = in.number(5), basis = in.number_or(6, 0);
  if (in.failed()) return in.error();
  if (!(rate >= 0) || !(pr > 0) || !(redemption > 0)) return CellError::Num;
  auto term = bond_term(s, m, f, basis);
  if (const CellError* e = std::get_if<CellError>(&term)) return *e;
  const BondTerm& t = std::get<BondTerm>(term);
  auto at = [&](double y) { return bond_price_from_yf(t.years, rate, y, redemption, t.frequency); };
  // The price falls as the yield rises: bracket pr, then bisect.
  double hi = 2;
  for (int i = 0; i < 30 && !(at(hi) <= pr); ++i) hi *= 2;
  if (at(0) < pr) return CellError::Num;
  double lo = 0;
  for (int round = 0; round < 90; ++round) {
    const double mid = (lo + hi) * 0.5;
    const double p = at(mid);
    if (hi - lo < 1e-12 || std::fabs(p - pr) < 1e-11) return number_result(mid);
    if (p > pr) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return number_result((lo + hi) * 0.5);
}

FnResult duration(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), coupon = in.number(2), yld = in.number(3),
               f = in.number(4), basis = in.number_or(5, 0);
  if (in.failed()) return in.error();
  if (!(coupon >= 0) || !(yld >= 0)) return CellError::Num;
  auto term = bond_term(s, m, f, basis);
  if (const CellError* e = std::get_if<CellError>(&term)) return *e;
  const BondTerm& t = std::get<BondTerm>(term);
  const Periods per = periods_of(t.years, t.frequency);
  const double a = per.a;
  const double c = coupon / t.frequency * 100;
  const double b = 1 + yld / t.frequency;
  double s0 = 0, s1 = 0;
  for (std::uint32_t k = 0; k + 1 < per.n; ++k) {
    const double at = a + k;
    const double v = c / std::pow(b, at);
    s1 += at * v;
    s0 += v;
  }
  const double tn = a + per.n - 1;
  const double vn = (c + 100) / std::pow(b, tn);
  const double w = s0 + vn;
  if (!(w > 0)) return CellError::Num;
  const double d = (s1 + tn * vn) / (t.frequency * w);
  return number_result(name == "MDURATION" ? d / b : d);
}

FnResult accrint(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double issue = in.number(0);
  in.number(1);  // first_interest: read for its errors, not used
  const double s = in.number(2), rate = in.number(3), par = in.number_or(4, 1000),
               f = in.number_or(5, 2), basis = in.number_or(6, 0);
  if (in.failed()) return in.error();
  const double days = days_between(issue, s);
  const auto b = read_basis(basis);
  if (!(days > 0) || !(rate > 0) || !(par > 0) || !read_frequency(f) || !b) return CellError::Num;
  return number_result(par * rate * (days / year_days(*b)));
}

FnResult accrintm(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double issue = in.number(0), s = in.number(1), rate = in.number(2),
               par = in.number_or(3, 1000), basis = in.number_or(4, 0);
  if (in.failed()) return in.error();
  const double days = days_between(issue, s);
  const auto b = read_basis(basis);
  if (!(days > 0) || !(rate > 0) || !(par > 0) || !b) return CellError::Num;
  return number_result(days / year_days(*b) * (par * rate));
}

// PRICEMAT and YIELDMAT: a security paying its interest at maturity.
FnResult at_maturity(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), issue = in.number(2), rate = in.number(3),
               fifth = in.number(4), basis = in.number_or(5, 0);
  if (in.failed()) return in.error();
  const bool is_price = name == "PRICEMAT";
  const auto b = read_basis(basis);
  const double to_maturity = days_between(s, m), held = days_between(issue, s),
               term = days_between(issue, m);
  if (!(to_maturity > 0) || !(held > 0) || !(term > 0) || !(rate >= 0) || !b) return CellError::Num;
  if (is_price ? !(fifth >= 0) : !(fifth > 0)) return CellError::Num;
  const double y = year_days(*b);
  const double dim = term / y, dsm = to_maturity / y, acc = held / y;
  const double r = rate * 100;
  if (is_price) return number_result((dim * r + 100) / (fifth * dsm + 1) - acc * r);
  if (!(dsm > 0) || !(fifth + acc * r > 0)) return CellError::Num;
  return number_result(((dim * r + 100) / (fifth + acc * r) - 1) / dsm);
}

constexpr FunctionRow kRows[] = {
    {"PRICE", Level::Extra, 0, Shape::Scalar, false, price, "v"},
    {"YIELD", Level::Extra, 0, Shape::Scalar, false, yield, "v"},
    {"DURATION", Level::Extra, 0, Shape::Scalar, false, duration, "v"},
    {"MDURATION", Level::Extra, 0, Shape::Scalar, false, duration, "v"},
    {"ACCRINT", Level::Extra, 0, Shape::Scalar, false, accrint, "v"},
    {"ACCRINTM", Level::Extra, 0, Shape::Scalar, false, accrintm, "v"},
    {"PRICEMAT", Level::Extra, 0, Shape::Scalar, false, at_maturity, "v"},
    {"YIELDMAT", Level::Extra, 0, Shape::Scalar, false, at_maturity, "v"},
};

}  // namespace

std::span<const FunctionRow> coupon_bond_functions() { return kRows; }

}  // namespace velmora_formula::functions
