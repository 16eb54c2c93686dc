// ODDFPRICE and ODDFYIELD (odd first period) and ODDLPRICE and ODDLYIELD (odd
// last period) on the day-count model: whole serials, actual day differences
// and a coupon period of E = Y(basis)/frequency days.
#include <cmath>
#include <cstdint>

#include "arg_reader.h"
#include "day_count.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

// More coupons than this (a far maturity) is #NUM!: each price sums them all.
constexpr double kMaxCoupons = 32768;

struct OddFirstBond {
  double settlement, maturity, issue, first_coupon;  // whole serials
  double rate, redemption, frequency;
  int basis;
};

std::variant<double, CellError> oddf_price_core(const OddFirstBond& r, double yld) {
  const double b = 1 + yld / r.frequency;
  if (!(b > 0)) return CellError::Num;
  const double e = year_days(r.basis) / r.frequency;
  const double dsc = (r.first_coupon - r.settlement) / e;
  double l = round_half_away((r.maturity - r.first_coupon) / e);
  if (l < 0) l = 0;
  const auto coupons = static_cast<std::uint32_t>(l) + 1;
  const double c = r.rate / r.frequency * 100;
  double regular = 0;
  for (std::uint32_t k = 2; k <= coupons; ++k) regular += c / std::pow(b, (k - 1) + dsc);
  return (r.first_coupon - r.issue) / e * c / std::pow(b, dsc) +
         r.redemption / std::pow(b, dsc + l) + regular - (r.settlement - r.issue) / e * c;
}

FnResult odd_first(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), issue = in.number(2), first = in.number(3),
               rate = in.number(4), sixth = in.number(5), redemption = in.number(6),
               f = in.number(7), basis = in.number_or(8, 0);
  if (in.failed()) return in.error();
  OddFirstBond r{whole_date(s), whole_date(m), whole_date(issue), whole_date(first), rate,
                 redemption, 0, 0};
  const auto freq = read_frequency(f);
  const auto b = read_basis(basis);
  // Written so that NaN dates and values fail too.
  if (!(r.settlement >= r.issue) || !(r.maturity > r.first_coupon) ||
      !(r.first_coupon > r.settlement) || !(rate >= 0) || !(redemption > 0) || !freq || !b) {
    return CellError::Num;
  }
  r.frequency = *freq;
  r.basis = *b;
  if (!(round_half_away((r.maturity - r.first_coupon) / (year_days(r.basis) / r.frequency)) <
        kMaxCoupons)) {
    return CellError::Num;
  }
  if (name == "ODDFPRICE") {
    if (!(sixth >= 0)) return CellError::Num;
    auto p = oddf_price_core(r, sixth);
    if (const CellError* e = std::get_if<CellError>(&p)) return *e;
    return number_result(std::get<double>(p));
  }
  const double pr = sixth;
  if (!(pr > 0)) return CellError::Num;
  // The price falls as the yield rises: bracket pr, then bisect.
  auto at = [&](double y) { return oddf_price_core(r, y); };
  auto p0 = at(0);
  if (const CellError* e = std::get_if<CellError>(&p0)) return *e;
  if (std::get<double>(p0) < pr) return CellError::Num;
  double hi = 0.2;
  for (;; hi *= 2) {
    auto p = at(hi);
    if (const CellError* e = std::get_if<CellError>(&p)) return *e;
    if (std::get<double>(p) <= pr) break;
    if (hi >= 51.2) return CellError::Num;
  }
  double lo = 0;
  for (int round = 0; round < 100; ++round) {
    const double mid = (lo + hi) * 0.5;
    auto pv = at(mid);
    if (const CellError* e = std::get_if<CellError>(&pv)) return *e;
    const double p = std::get<double>(pv);
    if (hi - lo < 1e-12 || std::fabs(p - pr) < 1e-11) return number_result(mid);
    if (p > pr) {
      lo = mid;
    } else {
      hi = mid;
    }
  }
  return number_result((lo + hi) * 0.5);
}

FnResult eval_odd_last_bond(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = whole_date(in.number(0)), m = whole_date(in.number(1)),
               last = whole_date(in.number(2)), rate = in.number(3), fifth = in.number(4),
               redemption = in.number(5), f = in.number(6), basis = in.number_or(7, 0);
  if (in.failed()) return in.error();
  const auto freq = read_frequency(f);
  const auto b = read_basis(basis);
  if (!(m > s) || !(s > last) || !(rate >= 0) || !(redemption > 0) || !freq || !b) {
    return CellError::Num;
  }
  const double e = year_days(*b) / *freq;
  const double c = rate / *freq * 100;
  const double dfc = m - last, accrued = s - last, dsc = m - s;
  if (name == "ODDLPRICE") {
    if (!(fifth >= 0)) return CellError::Num;
    return number_result((redemption + c * (dfc / e)) / ((fifth / *freq) * (dsc / e) + 1) -
                         c * (accrued / e));
  }
  const double held = fifth + c * (accrued / e);
  if (!(fifth > 0) || !(held > 0)) return CellError::Num;
  return number_result((e * *freq / dsc) * ((redemption + c * (dfc / e)) / held - 1));
}

constexpr FunctionRow kRows[] = {
    {"ODDFPRICE", Level::OddBond, 0, Shape::Scalar, false, odd_first, "v"},
    {"ODDFYIELD", Level::OddBond, 0, Shape::Scalar, false, odd_first, "v"},
    {"ODDLPRICE", Level::StatsFinance, 0, Shape::Scalar, false, eval_odd_last_bond, "v"},
    {"ODDLYIELD", Level::StatsFinance, 0, Shape::Scalar, false, eval_odd_last_bond, "v"},
};

}  // namespace

std::span<const FunctionRow> odd_bond_functions() { return kRows; }

}  // namespace velmora_formula::functions
