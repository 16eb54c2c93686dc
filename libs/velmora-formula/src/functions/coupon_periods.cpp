// COUPNUM, COUPDAYS, COUPDAYSNC, COUPDAYBS, COUPNCD and COUPPCD on calendar
// coupon dates: stepped back from maturity by whole months (a maturity on the
// last day of its month keeps every coupon on a month's last day), days
// counted by the basis (US 30/360, actual, actual/360, actual/365, European
// 30/360).
#include <cmath>
#include <cstdint>
#include <optional>

#include "arg_reader.h"
#include "dates_calendar.h"
#include "day_count.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

struct CouponArgs {
  double settlement, maturity, frequency;
  int basis;
};

std::variant<CouponArgs, CellError> read_coupon_args(std::span<const ArgValue> args) {
  ArgReader in(args);
  const double s = in.number(0), m = in.number(1), f = in.number(2), b = in.number_or(3, 0);
  if (in.failed()) return in.error();
  // Written so that a NaN date fails too.
  if (!(whole_date(m) > whole_date(s))) return CellError::Num;
  const auto frequency = read_frequency(f);
  const auto basis = read_basis(b);
  if (!frequency || !basis) return CellError::Num;
  return CouponArgs{s, m, *frequency, *basis};
}

// The coupon date `periods` coupons before maturity.
std::optional<std::int64_t> coupon_before(const NaiveDate& maturity, int months, std::int64_t periods) {
  const std::int64_t back = static_cast<std::int64_t>(maturity.month) - months * periods;
  const bool month_end = maturity.day == static_cast<std::uint32_t>(days_in_month(maturity.year, maturity.month));
  // Day 0 of the month after is the last day of the month.
  if (month_end) return rolled_day(maturity.year, back + 1, 0);
  const auto first = rolled_day(maturity.year, back, 1);
  if (!first) return std::nullopt;
  const auto d = day_to_naive_date(*first);
  if (!d) return std::nullopt;
  const std::int64_t last = days_in_month(d->year, d->month);
  return *first + std::min<std::int64_t>(maturity.day, last) - 1;
}

// Days from a to b as the basis counts them.
double basis_days(std::int64_t a, std::int64_t b, int basis) {
  if (basis == 0 || basis == 4) {
    const auto da = day_to_naive_date(a), db = day_to_naive_date(b);
    if (!da || !db) return std::nan("");
    return static_cast<double>(days360_calc(*da, *db, basis == 4));
  }
  return static_cast<double>(b - a);
}

FnResult coupon_fn(std::string_view name, std::span<const ArgValue> args) {
  auto read = read_coupon_args(args);
  if (const CellError* e = std::get_if<CellError>(&read)) return *e;
  const CouponArgs& a = std::get<CouponArgs>(read);
  const auto settle = serial_day(a.settlement), mat_day = serial_day(a.maturity);
  if (!settle || !mat_day) return CellError::Num;
  const auto maturity = day_to_naive_date(*mat_day);
  if (!maturity) return CellError::Num;
  const int months = static_cast<int>(12 / a.frequency);
  // Periods back from maturity to the last coupon on or before settlement: a
  // first guess from the day span, then corrected by the calendar.
  std::int64_t n = static_cast<std::int64_t>((*mat_day - *settle) / 365.25 * a.frequency);
  std::optional<std::int64_t> pcd = coupon_before(*maturity, months, n);
  while (pcd && *pcd > *settle) pcd = coupon_before(*maturity, months, ++n);
  while (pcd && n > 0) {
    const auto later = coupon_before(*maturity, months, n - 1);
    if (!later || *later > *settle) break;
    pcd = later;
    --n;
  }
  if (!pcd) return CellError::Num;
  const auto ncd = coupon_before(*maturity, months, n - 1);
  if (!ncd) return CellError::Num;
  if (name == "COUPNUM") return number_result(static_cast<double>(n));
  if (name == "COUPPCD") return number_result(static_cast<double>(*pcd));
  if (name == "COUPNCD") return number_result(static_cast<double>(*ncd));
  const double days = a.basis == 1 ? static_cast<double>(*ncd - *pcd) : year_days(a.basis) / a.frequency;
  if (name == "COUPDAYS") return number_result(days);
  const double since = basis_days(*pcd, *settle, a.basis);
  if (name == "COUPDAYBS") return number_result(since);
  // COUPDAYSNC: the 30/360 bases leave the rest of the period, the others count actual days.
  if (a.basis == 0 || a.basis == 4) return number_result(days - since);
  return number_result(static_cast<double>(*ncd - *settle));
}

constexpr FunctionRow kRows[] = {
    {"COUPNUM", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYS", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYSNC", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPDAYBS", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPNCD", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
    {"COUPPCD", Level::Extra, 0, Shape::Scalar, false, coupon_fn, "v"},
};

}  // namespace

std::span<const FunctionRow> coupon_period_functions() { return kRows; }

}  // namespace velmora_formula::functions
