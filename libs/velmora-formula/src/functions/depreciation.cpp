// DB, AMORLINC, AMORDEGRC, CUMIPMT, CUMPRINC, PDURATION and RRI.
//
// DB and AMORDEGRC are walks over periods. Each stops as soon as the rest of the
// walk can no longer change the answer (DB's running total stops changing,
// AMORDEGRC's book value and branch repeat); beyond that a walk gets
// kWalkLimit steps.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "annuity.h"
#include "arg_reader.h"
#include "coupon_calendar.h"
#include "dates_calendar.h"
#include "day_count.h"
#include "families.h"
#include "walk_limit.h"

namespace velmora_formula::functions {

namespace {

FnResult db(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double cost = in.number(0), salvage = in.number(1), life_years = in.number(2);
  const std::int64_t life = saturate_i64(life_years), period = saturate_i64(in.number(3));
  const std::int64_t month = saturate_i64(in.number_or(4, 12));
  if (in.failed()) return in.error();
  if (!(cost >= 0) || !(salvage >= 0) || life < 1 || period < 1 || month < 1 || month > 12 ||
      period - (month < 12 ? 1 : 0) > life) {
    return CellError::Num;
  }
  if (cost == 0) return number_result(0);
  // The rate takes the life as given; only the count of periods is whole.
  double rate = 1 - std::pow(salvage / cost, 1.0 / life_years);
  rate = round_half_away(rate * 1000) / 1000;
  const double m = static_cast<double>(month);
  const double first = cost * rate * m / 12;
  if (period == 1) return number_result(first);
  double total = first, dep = 0;
  WalkBudget budget;
  for (std::int64_t p = 2; p <= period; ++p) {
    dep = (cost - total) * rate;
    if (p - 1 == life) dep = dep * (12 - m) / 12;
    const double next = total + dep;
    if (next == total && p < period) {
      // Every later period charges this same amount, the one after the last
      // full year that amount scaled as above (which leaves the total alone too).
      dep = (cost - total) * rate;
      if (period - 1 == life) dep = dep * (12 - m) / 12;
      return number_result(dep);
    }
    total = next;
    if (!budget.take()) return CellError::Num;
  }
  return number_result(dep);
}

struct AmorArgs {
  double cost, salvage, rate, years;  // years: purchase to end of first period, by the basis
  std::int64_t period;
};

std::variant<AmorArgs, CellError> read_amor(std::span<const ArgValue> args) {
  ArgReader in(args);
  const double cost = in.number(0), purchased = in.number(1), first = in.number(2),
               salvage = in.number(3);
  const std::int64_t period = saturate_i64(in.number(4));
  const double rate = in.number(5), basis = in.number_or(6, 0);
  if (in.failed()) return in.error();
  const double days = days_between(purchased, first);
  if (!(days >= 0) || !(salvage < cost) || !(cost > 0) || !(salvage >= 0) || period < 0 ||
      !(rate > 0)) {
    return CellError::Num;
  }
  // The basis is checked even when purchase and first period end fall on the same day.
  const auto b = read_basis(basis);
  if (!b) return CellError::Num;
  if (!serial_to_naive_date(whole_date(purchased)) || !serial_to_naive_date(whole_date(first))) {
    return CellError::Num;
  }
  // The first, partial period is counted as YEARFRAC counts it (30/360 days for basis 0, a
  // leap year's 366 days for basis 1).
  const double years = days == 0 ? 0
                                 : basis_year_fraction(static_cast<std::int64_t>(whole_date(purchased)),
                                                       static_cast<std::int64_t>(whole_date(first)), *b);
  return AmorArgs{cost, salvage, rate, years, period};
}

FnResult amorlinc(std::string_view, std::span<const ArgValue> args) {
  auto read = read_amor(args);
  if (const CellError* e = std::get_if<CellError>(&read)) return *e;
  const AmorArgs& a = std::get<AmorArgs>(read);
  const double d0 = a.years == 0 ? 0 : std::min(a.rate * a.cost * a.years, a.cost - a.salvage);
  if (a.period == 0) return number_result(d0);
  const double yearly = a.rate * a.cost;
  return number_result(std::min(
      yearly,
      std::max(a.cost - a.salvage - (d0 + yearly * static_cast<double>(a.period - 1)), 0.0)));
}

FnResult amordegrc(std::string_view, std::span<const ArgValue> args) {
  auto read = read_amor(args);
  if (const CellError* e = std::get_if<CellError>(&read)) return *e;
  const AmorArgs& a = std::get<AmorArgs>(read);
  const double life = 1 / a.rate;
  const double coefficient = life < 3 ? 1 : life < 5 ? 1.5 : life <= 6 ? 2 : 2.5;
  const double r = a.rate * coefficient;
  const double d0 = std::min(round_half_away(a.cost * (r * a.years)), a.cost - a.salvage);
  if (a.period == 0) return number_result(d0);
  double book = a.cost - d0;
  double n = std::ceil(life) - 1;
  double dep = 0;
  WalkBudget budget;
  for (std::int64_t i = 1; i <= a.period; ++i) {
    if (book <= a.salvage) return number_result(0);
    const double rest = std::max(book - a.salvage, 0.0);
    if (n == 1) {
      dep = round_half_away(rest * 0.5);
    } else if (n < 1) {
      dep = round_half_away(rest);
    } else {
      dep = std::min(round_half_away(r * book), rest);
    }
    const double next = book - dep;
    const double next_n = n - 1;
    if (next == book && i < a.period && n != 1) {
      // The same book value in the same branch charges the same again: the
      // answer is this charge unless the count reaches 1 before the wanted
      // period (the branch changes there).
      if (n < 1) break;
      const double same_left = next_n - 1;  // further periods still in this branch
      if (!(same_left < static_cast<double>(a.period - i))) break;
      i += static_cast<std::int64_t>(same_left);
      n = 1;
      continue;
    }
    book = next;
    n = next_n;
    if (!budget.take()) return CellError::Num;
  }
  return number_result(std::max(dep, 0.0));
}

// Longer spans of CUMIPMT are summed in closed form.
constexpr double kInterestTerms = 100000;

// The interest (CUMIPMT) or principal (CUMPRINC) parts of the payments from
// period start to end of an annuity loan, in closed form.
FnResult eval_cum_loan(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double rate = in.number(0);
  const std::int64_t n = saturate_i64(in.number(1));
  const double pv = in.number(2);
  const std::int64_t start = saturate_i64(in.number(3)), end = saturate_i64(in.number(4)),
                     type = saturate_i64(in.number(5));
  if (in.failed()) return in.error();
  if (!(rate > 0) || n <= 0 || !(pv > 0) || n < end || start < 1 || end < start ||
      (type != 0 && type != 1)) {
    return CellError::Num;
  }
  const Annuity loan{rate, static_cast<double>(n), pv, 0, type == 1};
  if (name == "CUMPRINC") {
    return number_result(
        annuity_principal_sum(loan, static_cast<double>(start), static_cast<double>(end)));
  }
  auto interest = annuity_interest_sum(loan, static_cast<double>(start), static_cast<double>(end),
                                       kInterestTerms);
  if (!interest) return CellError::Num;
  return number_result(*interest);
}

FnResult pduration(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double rate = in.number(0), pv = in.number(1), fv = in.number(2);
  if (in.failed()) return in.error();
  if (!(rate > 0) || !(pv > 0) || !(fv > 0)) return CellError::Num;
  // log1p keeps a small rate's digits, which 1 + rate would round away.
  return number_result(std::log(fv / pv) / std::log1p(rate));
}

FnResult rri(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double n = in.number(0), pv = in.number(1), fv = in.number(2);
  if (in.failed()) return in.error();
  if (!(n > 0) || !(pv > 0) || !(fv >= 0)) return CellError::Num;
  // expm1 keeps the digits of a rate near 0, which subtracting 1 would cancel.
  if (fv == 0) return number_result(-1);
  return number_result(std::expm1(std::log(fv / pv) / n));
}

constexpr FunctionRow kRows[] = {
    {"DB", Level::Extra, 0, Shape::Scalar, false, db, "v"},
    {"AMORLINC", Level::Extra, 0, Shape::Scalar, false, amorlinc, "v"},
    {"AMORDEGRC", Level::Extra, 0, Shape::Scalar, false, amordegrc, "v"},
    {"CUMIPMT", Level::Extra, 0, Shape::Scalar, false, eval_cum_loan, "v"},
    {"CUMPRINC", Level::Extra, 0, Shape::Scalar, false, eval_cum_loan, "v"},
    {"PDURATION", Level::Extra, 0, Shape::Scalar, false, pduration, "v"},
    {"RRI", Level::Extra, 0, Shape::Scalar, false, rri, "v"},
};

}  // namespace

std::span<const FunctionRow> depreciation_functions() { return kRows; }

}  // namespace velmora_formula::functions
