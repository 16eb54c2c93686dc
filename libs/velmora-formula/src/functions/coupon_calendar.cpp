#include "coupon_calendar.h"

#include <algorithm>
#include <cmath>

namespace velmora_formula::functions {

std::optional<std::int64_t> coupon_before(const NaiveDate& anchor, int months, std::int64_t periods) {
  const std::int64_t back = static_cast<std::int64_t>(anchor.month) - months * periods;
  const bool month_end = anchor.day == static_cast<std::uint32_t>(days_in_month(anchor.year, anchor.month));
  // Day 0 of the month after is the last day of the month.
  if (month_end) return rolled_day(anchor.year, back + 1, 0);
  const auto first = rolled_day(anchor.year, back, 1);
  if (!first) return std::nullopt;
  const auto d = day_to_naive_date(*first);
  if (!d) return std::nullopt;
  const std::int64_t last = days_in_month(d->year, d->month);
  return *first + std::min<std::int64_t>(anchor.day, last) - 1;
}

namespace {

bool last_of_february(const NaiveDate& d) {
  return d.month == 2 && d.day == static_cast<std::uint32_t>(days_in_month(d.year, 2));
}

// US (NASD) 30/360: the last day of February counts as the 30th (at the end
// only when both are), then a 31st ends as the 30th after a 30th.
std::int64_t us_days360(const NaiveDate& start, const NaiveDate& end) {
  NaiveDate from = start, to = end;
  if (last_of_february(start)) {
    if (last_of_february(end)) to.day = 30;
    from.day = 30;
  }
  return days360_calc(from, to, false);
}

}  // namespace

double basis_days(std::int64_t a, std::int64_t b, int basis) {
  if (basis == 0 || basis == 4) {
    const auto da = day_to_naive_date(a), db = day_to_naive_date(b);
    if (!da || !db) return std::nan("");
    if (basis == 0) return static_cast<double>(us_days360(*da, *db));
    return static_cast<double>(days360_calc(*da, *db, basis == 4));
  }
  return static_cast<double>(b - a);
}

double coupon_period_days(std::int64_t start, std::int64_t end, int frequency, int basis) {
  if (basis == 1) return static_cast<double>(end - start);
  return (basis == 3 ? 365.0 : 360.0) / frequency;
}

double basis_year_fraction(std::int64_t a, std::int64_t b, int basis) {
  switch (basis) {
    case 1:
      return actual_actual_years(a, b);
    case 2:
      return static_cast<double>(b - a) / 360.0;
    case 3:
      return static_cast<double>(b - a) / 365.0;
    default:
      return basis_days(a, b, basis) / 360.0;
  }
}

std::optional<CouponPeriod> coupon_period(std::int64_t settlement, std::int64_t maturity,
                                          int frequency, int basis) {
  const auto mat = day_to_naive_date(maturity);
  if (!mat) return std::nullopt;
  const int months = 12 / frequency;
  // Periods back from maturity to the last coupon on or before settlement: a
  // first guess from the day span, then corrected by the calendar.
  std::int64_t n = static_cast<std::int64_t>(static_cast<double>(maturity - settlement) / 365.25 * frequency);
  std::optional<std::int64_t> pcd = coupon_before(*mat, months, n);
  while (pcd && *pcd > settlement) pcd = coupon_before(*mat, months, ++n);
  while (pcd && n > 0) {
    const auto later = coupon_before(*mat, months, n - 1);
    if (!later || *later > settlement) break;
    pcd = later;
    --n;
  }
  if (!pcd) return std::nullopt;
  const auto ncd = coupon_before(*mat, months, n - 1);
  if (!ncd) return std::nullopt;
  CouponPeriod p{*pcd, *ncd, n, coupon_period_days(*pcd, *ncd, frequency, basis), 0, 0};
  p.since = basis_days(*pcd, settlement, basis);
  // The 30/360 bases leave the rest of the period, the others count actual days.
  p.to_next = basis == 0 || basis == 4 ? p.days - p.since : static_cast<double>(*ncd - settlement);
  return p;
}

}  // namespace velmora_formula::functions
