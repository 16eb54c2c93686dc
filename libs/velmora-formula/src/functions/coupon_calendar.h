// Calendar coupon dates and day counts by basis, shared by the coupon-period
// functions and the securities priced on them. Coupon dates are stepped back
// from maturity by whole months: a maturity on the last day of its month keeps
// every coupon on a month's last day, otherwise the maturity's day, cut to the
// month's length.
#pragma once

#include <cstdint>
#include <optional>

#include "dates_calendar.h"

namespace velmora_formula::functions {

// The coupon date `periods` coupons of `months` months before `anchor`
// (after it when `periods` is negative).
std::optional<std::int64_t> coupon_before(const NaiveDate& anchor, int months, std::int64_t periods);

// Days from a to b as the basis counts them: 30/360 (US, with the end-of-February
// rule) for 0, 30/360 (European) for 4, actual days otherwise.
double basis_days(std::int64_t a, std::int64_t b, int basis);

// The nominal length of a coupon period from `start` to `end` in days: the
// actual days for basis 1, 365/frequency for basis 3, 360/frequency otherwise.
double coupon_period_days(std::int64_t start, std::int64_t end, int frequency, int basis);

// Years from day a to day b (a <= b) by the basis, as YEARFRAC counts them.
double basis_year_fraction(std::int64_t a, std::int64_t b, int basis);

// The coupon period holding a settlement.
struct CouponPeriod {
  std::int64_t previous, next;  // coupon dates, previous <= settlement < next
  std::int64_t remaining;       // coupons still to pay, the next one and maturity's included
  double days;                  // E: the period's length by the basis
  double since;                 // A: days from the previous coupon to settlement
  double to_next;               // DSC: days from settlement to the next coupon
};

// None when a coupon date is not representable; settlement must be before maturity.
std::optional<CouponPeriod> coupon_period(std::int64_t settlement, std::int64_t maturity,
                                          int frequency, int basis);

}  // namespace velmora_formula::functions
