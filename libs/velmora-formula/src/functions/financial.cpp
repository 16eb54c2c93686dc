// FV, PV, PMT, NPER, RATE, IPMT, PPMT, NPV, IRR, MIRR, FVSCHEDULE, EFFECT,
// NOMINAL, DDB, SLN and SYD. Payments fall at the end of each period unless the
// payment-timing argument puts them at its start.
#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

#include "annuity.h"
#include "families.h"
#include "kernel_util.h"
#include "numeric_args.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

constexpr double kEps = 2.220446049250313e-16;

// Reads the numbers of args[0..count) in order; the first failure wins. An
// argument past the end is #VALUE!, read only when it is reached.
template <std::size_t N>
std::optional<CellError> read_numbers(std::span<const ArgValue> args, double (&out)[N],
                                      std::size_t required) {
  for (std::size_t i = 0; i < N; ++i) {
    if (i >= args.size()) {
      if (i < required) return CellError::Value;
      return std::nullopt;
    }
    auto n = arg_as_number(args[i]);
    if (const CellError* e = std::get_if<CellError>(&n)) return *e;
    out[i] = std::get<double>(n);
  }
  return std::nullopt;
}

// The payment-timing argument at index i: absent or 0 is the end of each
// period, any other number its start.
std::variant<bool, CellError> at_start(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size()) return false;
  auto t = arg_as_number(args[i]);
  if (const CellError* e = std::get_if<CellError>(&t)) return *e;
  return std::get<double>(t) != 0;
}

FnResult fv_pv(std::string_view name, std::span<const ArgValue> args) {
  double a[4] = {0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 3)) return *e;
  FN_TRY(start, at_start(args, 4));
  const double rate = a[0], nper = a[1], pmt = a[2], last = a[3];
  if (std::fabs(rate) < kEps) return number_result(-(pmt * nper + last));
  if (rate <= -1) {
    const double g = std::pow(1 + rate, nper);
    const double flows = pmt * (start ? 1 + rate : 1) * (g - 1) / rate;
    if (name == "FV") return number_result(-(last * g + flows));
    return number_result(-(flows + last) / g);
  }
  // (1 + rate)^nper through log1p and expm1: 1 + rate would round a small rate's digits away.
  // PV takes the discount (1 + rate)^-nper, which stays finite where the growth overflows.
  const double growth = nper * std::log1p(rate);
  const double timing = pmt * (start ? 1 + rate : 1) / rate;
  if (name == "FV") return number_result(-(last * std::exp(growth) + timing * std::expm1(growth)));
  return number_result(-(last * std::exp(-growth) - timing * std::expm1(-growth)));
}

FnResult pmt(std::string_view, std::span<const ArgValue> args) {
  double a[4] = {0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 3)) return *e;
  FN_TRY(start, at_start(args, 4));
  const double rate = a[0], nper = a[1], pv = a[2], fv = a[3];
  if (std::fabs(nper) < kEps) return CellError::Num;
  if (std::fabs(rate) < kEps) return number_result(-(pv + fv) / nper);
  // Where (1 + rate)^nper is past the largest number both other spreadsheets give #NUM!, not
  // the payment's limit -rate * pv.
  if (nper * std::log1p(rate) > std::log(std::numeric_limits<double>::max())) return CellError::Num;
  return number_result(annuity_payment({rate, nper, pv, fv, start}));
}

FnResult nper(std::string_view, std::span<const ArgValue> args) {
  double a[4] = {0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 3)) return *e;
  FN_TRY(start, at_start(args, 4));
  const double rate = a[0], pv = a[2], fv = a[3];
  if (std::fabs(rate) < 1e-12) {
    // Only a payment of nothing never pays off: amounts in any unit, however small, do.
    if (a[1] == 0) return CellError::Div0;
    return number_result(-(pv + fv) / a[1]);
  }
  const double pmt = a[1] * (start ? 1 + rate : 1);
  const double x = (pmt - rate * fv) / (pmt + rate * pv);
  if (!(x > 0)) return CellError::Num;
  return number_result(std::log(x) / std::log1p(rate));
}

// One evaluation for Newton's method: the function's value, its slope, and
// the size of the amounts summed into the value.
struct RootStep {
  double value, slope, size;
};

// The balance left after n periods at rate r, which RATE drives to zero, its
// derivative in r, and the size of the amounts it sums.
struct RateBalance {
  double n, pmt, pv, fv;
  bool start;
  RootStep operator()(double r) const {
    const double t = start ? 1 : 0;
    double annuity, slope;  // ((1 + r)^n - 1) / r and its derivative
    if (std::fabs(r) < 1e-8) {
      annuity = n + n * (n - 1) / 2 * r;
      slope = n * (n - 1) / 2 + n * (n - 1) * (n - 2) / 3 * r;
    } else {
      const double gm1 = growth_minus_one(r, n);
      annuity = gm1 / r;
      slope = (n * std::pow(1 + r, n - 1) - annuity) / r;
    }
    const double grown = pv * (1 + r * annuity), paid = pmt * (1 + r * t) * annuity;
    const double df = pv * n * std::pow(1 + r, n - 1) + pmt * (t * annuity + (1 + r * t) * slope);
    return {grown + paid + fv, df, std::fabs(grown) + std::fabs(paid) + std::fabs(fv)};
  }
};

// Newton's method from the guess; a root it does not reach is #NUM!. From a
// guess far off, a high power makes each step small, hence the many steps.
// Steps also shrink where the function only flattens out towards zero far
// away (a negative count of periods sends the rate off to 1e32): the point
// reached is a root only when the amounts summed there cancel.
template <class F>
std::optional<double> newton_root(const F& f, double r) {
  for (int step = 0; step < 1000; ++step) {
    const auto [value, slope, size] = f(r);
    if (!std::isfinite(value) || !std::isfinite(slope) || slope == 0) return std::nullopt;
    const double next = r - value / slope;
    if (!std::isfinite(next) || next <= -1) return std::nullopt;
    if (std::fabs(next - r) <= 1e-12 * std::max(1.0, std::fabs(next))) {
      const RootStep there = f(next);
      if (!(std::fabs(there.value) <= 1e-7 * there.size)) return std::nullopt;
      return next;
    }
    r = next;
  }
  return std::nullopt;
}

FnResult rate(std::string_view, std::span<const ArgValue> args) {
  double a[4] = {0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 3)) return *e;
  FN_TRY(start, at_start(args, 4));
  FN_TRY(guess, opt_number(args, 5, 0.1));
  auto r = newton_root(RateBalance{a[0], a[1], a[2], a[3], start}, guess);
  if (!r) return CellError::Num;
  return number_result(*r);
}

FnResult ipmt_ppmt(std::string_view name, std::span<const ArgValue> args) {
  double a[5] = {0, 0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 4)) return *e;
  FN_TRY(start, at_start(args, 5));
  const double rate = a[0], per = a[1], n = a[2], pv = a[3], fv = a[4];
  if (!(n > 0) || per < 1 || per > n) return CellError::Num;
  if (std::fabs(rate) < 1e-12) {
    return number_result(name == "IPMT" ? 0 : -(pv + fv) / n);
  }
  const Annuity loan{rate, n, pv, fv, start};
  const double principal = annuity_principal(loan, per);
  return number_result(name == "IPMT" ? annuity_payment(loan) - principal : principal);
}

std::variant<std::vector<double>, CellError> flows(std::span<const ArgValue> args) {
  return collect_numbers(args);
}

FnResult npv(std::string_view, std::span<const ArgValue> args) {
  auto r = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&r)) return *e;
  auto values = flows(args.subspan(1));
  if (const CellError* e = std::get_if<CellError>(&values)) return *e;
  const double rate = std::get<double>(r);
  double sum = 0;
  const auto& v = std::get<std::vector<double>>(values);
  for (std::size_t i = 0; i < v.size(); ++i) {
    sum += v[i] / std::pow(1 + rate, static_cast<double>(i + 1));
  }
  return number_result(sum);
}

// The present value of the flows at rate r, its derivative in r, and the
// size of the discounted flows.
RootStep present_value(const std::vector<double>& v, double r) {
  double f = v[0], df = 0, size = std::fabs(v[0]);
  for (std::size_t i = 1; i < v.size(); ++i) {
    const double k = static_cast<double>(i);
    const double discount = std::pow(1 + r, -k);
    f += v[i] * discount;
    size += std::fabs(v[i] * discount);
    df -= k * v[i] * discount / (1 + r);
  }
  return {f, df, size};
}

// Where Newton's method from the guess finds no root, the rates from just
// above -1 to 10^6 are sampled for a change of sign, and the root nearest the
// guess is taken.
std::optional<double> irr_by_scan(const std::vector<double>& v, double guess) {
  constexpr int kSamples = 2000;
  auto npv = [&v](double r) { return present_value(v, r).value; };
  std::optional<double> best;
  // Rates are spaced evenly in log(1 + r), from 1e-6 to 1e6.
  double prev_r = 0, prev_f = 0;
  for (int i = 0; i <= kSamples; ++i) {
    const double r = std::exp(-13.815510557964274 + 27.631021115928548 * i / kSamples) - 1;
    const double f = npv(r);
    if (!std::isfinite(f)) continue;
    if (i > 0 && std::signbit(f) != std::signbit(prev_f)) {
      double lo = prev_r, hi = r, flo = prev_f;
      for (int step = 0; step < 200 && hi - lo > 1e-15 * std::max(1.0, std::fabs(lo)); ++step) {
        const double mid = (lo + hi) / 2, fm = npv(mid);
        if (std::signbit(fm) == std::signbit(flo)) {
          lo = mid;
          flo = fm;
        } else {
          hi = mid;
        }
      }
      const double root = (lo + hi) / 2;
      if (!best || std::fabs(root - guess) < std::fabs(*best - guess)) best = root;
    }
    prev_r = r;
    prev_f = f;
  }
  return best;
}

// IRR(values, [guess]): the rate at which the flows' present value is zero.
FnResult irr(std::string_view, std::span<const ArgValue> args) {
  auto values = flows(args.subspan(0, 1));
  if (const CellError* e = std::get_if<CellError>(&values)) return *e;
  FN_TRY(guess, opt_number(args, 1, 0.1));
  if (!(guess > -1)) return CellError::Value;
  const auto& v = std::get<std::vector<double>>(values);
  if (v.size() < 2) return CellError::Num;
  auto r = newton_root([&v](double x) { return present_value(v, x); }, guess);
  if (!r) r = irr_by_scan(v, guess);
  if (!r) return CellError::Num;
  return number_result(*r);
}

FnResult mirr(std::string_view, std::span<const ArgValue> args) {
  auto values = flows(args.subspan(0, 1));
  if (const CellError* e = std::get_if<CellError>(&values)) return *e;
  double a[2] = {0, 0};
  if (auto e = read_numbers(args.subspan(1), a, 2)) return *e;
  const double finance = a[0], reinvest = a[1];
  const auto& v = std::get<std::vector<double>>(values);
  const std::size_t n = v.size();
  if (n < 2) return CellError::Div0;
  double pos = 0, neg = 0;
  bool any_pos = false, any_neg = false;
  for (std::size_t i = 0; i < n; ++i) {
    if (v[i] > 0) pos += v[i] * std::pow(1 + reinvest, static_cast<double>(n - 1 - i));
    if (v[i] < 0) neg += v[i] / std::pow(1 + finance, static_cast<double>(i));
    any_pos = any_pos || v[i] > 0;
    any_neg = any_neg || v[i] < 0;
  }
  if (!any_pos || !any_neg || neg == 0) return CellError::Div0;
  // A rate of -1 or below can turn the compounded sums' ratio negative: no real root.
  const double r = std::pow(-pos / neg, 1.0 / static_cast<double>(n - 1)) - 1;
  if (!std::isfinite(r)) return CellError::Num;
  return number_result(r);
}

FnResult fvschedule(std::string_view, std::span<const ArgValue> args) {
  auto p = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&p)) return *e;
  double value = std::get<double>(p);
  const ArgValue& schedule = args[1];
  // A rate written in the formula reads as a number; in cells only numbers and empty cells
  // (no interest) are rates, any other value is #VALUE!, as the other spreadsheets answer.
  if (schedule.is_scalar() && !schedule.is_referenced()) {
    auto r = arg_as_number(schedule);
    if (const CellError* e = std::get_if<CellError>(&r)) return *e;
    return number_result(value * (1 + std::get<double>(r)));
  }
  std::optional<CellError> failure;
  schedule.for_each([&](const CellValue& v) {
    if (failure || v.is_empty()) return;
    if (v.is_error()) {
      failure = v.error();
    } else if (!v.is_number()) {
      failure = CellError::Value;
    } else {
      value *= 1 + v.number();
    }
  });
  if (failure) return *failure;
  return number_result(value);
}

FnResult effect_nominal(std::string_view name, std::span<const ArgValue> args) {
  double a[2] = {0, 0};
  if (auto e = read_numbers(args, a, 2)) return *e;
  if (!(a[0] > 0)) return CellError::Num;
  const double n = std::trunc(a[1]);
  if (!(n >= 1)) return CellError::Num;
  // log1p and expm1 keep a small rate's digits, which adding and taking away 1 would round off.
  if (name == "EFFECT") return number_result(std::expm1(n * std::log1p(a[0] / n)));
  return number_result(n * std::expm1(std::log1p(a[0]) / n));
}

FnResult ddb(std::string_view, std::span<const ArgValue> args) {
  double a[5] = {0, 0, 0, 0, 2};
  if (auto e = read_numbers(args, a, 4)) return *e;
  const double cost = a[0], salvage = a[1], life = a[2], factor = a[4];
  const double period = a[3];
  if (cost < 0 || salvage < 0 || !(life > 0) || !(period >= 1) || period > life || !(factor > 0)) {
    return CellError::Num;
  }
  if (period != std::trunc(period)) {
    // A fractional period: the book value after t periods is cost * (1 - rate)^t for any t.
    const double rate = std::min(factor / life, 1.0);
    const double before = rate == 1 ? 0 : cost * std::pow(1 - rate, period - 1);
    const double after = rate == 1 ? 0 : cost * std::pow(1 - rate, period);
    return number_result(after < salvage ? std::max(before - salvage, 0.0) : before * rate);
  }
  // The walk ends early once nothing is left to depreciate or the charge has
  // underflowed to zero: later periods then give 0 as the full walk would.
  // Past kWalk periods the geometric stretch is taken in one step.
  constexpr std::int64_t kWalk = std::int64_t{1} << 22;
  double book = cost, depreciation = 0;
  const std::int64_t periods = saturate_i64(period);
  const std::int64_t walked = std::min(periods, kWalk);
  for (std::int64_t p = 1; p <= walked; ++p) {
    depreciation = std::min(factor * book / life, std::max(book - salvage, 0.0));
    book -= depreciation;
    if (depreciation == 0) return number_result(0);
  }
  if (periods == walked) return number_result(depreciation);
  // Still in the stretch where the charge is the rate times the book value,
  // so factor < life and q lies in (0, 1).
  const double q = 1 - factor / life;
  const double t = static_cast<double>(periods - walked - 1);  // steps before the wanted one
  double s = std::numeric_limits<double>::infinity();           // first step whose charge is capped
  if (salvage > 0) s = std::max(0.0, std::floor(std::log(salvage / book) / std::log(q)));
  if (t < s) return number_result(factor / life * book * std::pow(q, t));
  if (t == s) return number_result(std::max(book * std::pow(q, s) - salvage, 0.0));
  return number_result(0);
}

FnResult sln(std::string_view, std::span<const ArgValue> args) {
  double a[3] = {0, 0, 0};
  if (auto e = read_numbers(args, a, 3)) return *e;
  if (std::fabs(a[2]) < 1e-12) return CellError::Div0;
  return number_result((a[0] - a[1]) / a[2]);
}

FnResult syd(std::string_view, std::span<const ArgValue> args) {
  double a[4] = {0, 0, 0, 0};
  if (auto e = read_numbers(args, a, 4)) return *e;
  const double cost = a[0], salvage = a[1], life = a[2], per = a[3];
  if (per > life || !(life > 0) || !(per > 0)) return CellError::Num;
  return number_result((cost - salvage) * (life - per + 1) * 2 / (life * (life + 1)));
}

constexpr FunctionRow kRows[] = {
    {"FV", Level::First, 0, Shape::Scalar, false, fv_pv, "v"},
    {"PV", Level::First, 0, Shape::Scalar, false, fv_pv, "v"},
    {"PMT", Level::First, 0, Shape::Scalar, false, pmt, "v"},
    {"NPER", Level::First, 0, Shape::Scalar, false, nper, "v"},
    {"RATE", Level::First, 0, Shape::Scalar, false, rate, "v"},
    {"IPMT", Level::First, 0, Shape::Scalar, false, ipmt_ppmt, "v"},
    {"PPMT", Level::First, 0, Shape::Scalar, false, ipmt_ppmt, "v"},
    {"NPV", Level::First, 2, Shape::Scalar, false, npv, "v+r"},
    {"IRR", Level::First, 1, Shape::Scalar, false, irr, "rv"},
    {"MIRR", Level::First, 3, Shape::Scalar, false, mirr, "rvv"},
    {"FVSCHEDULE", Level::First, 2, Shape::Scalar, false, fvschedule, "vr"},
    {"EFFECT", Level::First, 0, Shape::Scalar, false, effect_nominal, "v"},
    {"NOMINAL", Level::First, 0, Shape::Scalar, false, effect_nominal, "v"},
    {"DDB", Level::First, 0, Shape::Scalar, false, ddb, "v"},
    {"SLN", Level::First, 0, Shape::Scalar, false, sln, "v"},
    {"SYD", Level::First, 0, Shape::Scalar, false, syd, "v"},
};

}  // namespace

std::span<const FunctionRow> financial_functions() { return kRows; }

}  // namespace velmora_formula::functions
