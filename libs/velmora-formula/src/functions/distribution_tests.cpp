// Beta, F, gamma and right-tailed t distributions, BINOM.DIST.RANGE, and the
// chi-square, F and t tests on two data sets.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "arg_reader.h"
#include "binomial_terms.h"
#include "distribution_tests.h"
#include "exclusive_stats.h"
#include "families.h"
#include "numeric_kernels.h"
#include "walk_limit.h"

namespace velmora_formula::functions {

std::optional<double> binom_range_sum(std::int64_t n, double p, std::int64_t s, std::int64_t s2) {
  const BinomialTerms terms(n, p);
  const std::int64_t mode = terms.mode();
  // Only the terms whose exponent exp keeps can move the sum; the others are 0.
  std::int64_t lo = s, hi = s2;
  if (lo <= mode) lo = terms.first_nonzero_rising(lo, std::min(hi, mode));
  if (hi >= mode) hi = terms.last_nonzero_falling(std::max(lo, mode), hi);
  CompensatedSum sum;
  WalkBudget budget;
  for (std::int64_t k = lo; k <= hi; ++k) {
    if (!budget.take()) return std::nullopt;
    sum.add(terms.term(k));
    if (k == hi) break;  // hi may be the largest count there is
  }
  return std::clamp(sum.value(), 0.0, 1.0);
}

namespace {

FnResult beta_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), alpha = in.number(1), beta = in.number(2);
  const bool cumulative = in.flag(3);
  const double a = in.number_or(4, 0), b = in.number_or(5, 1);
  if (in.failed()) return in.error();
  if (!(alpha > 0) || !(beta > 0) || x > b || x < a || !(a < b)) return CellError::Num;
  const double z = (x - a) / (b - a);
  if (cumulative) return number_result(reg_inc_beta(alpha, beta, z));
  if (z == 0) {
    if (std::fabs(alpha - 1) < 1e-12) return number_result(beta / (b - a));
    if (alpha > 1) return number_result(0);
    return CellError::Num;
  }
  if (z == 1) {
    if (std::fabs(beta - 1) < 1e-12) return number_result(alpha / (b - a));
    if (beta > 1) return number_result(0);
    return CellError::Num;
  }
  if (alpha + beta >= 100) {
    const double w = (b - x) / (b - a);  // 1 - z, to its own digits
    return number_result(beta_power_term(alpha, beta, z, w) / (z * w * (b - a)));
  }
  return number_result(std::exp(gamma_ln(alpha + beta) - gamma_ln(alpha) - gamma_ln(beta) +
                                (alpha - 1) * std::log(z) + (beta - 1) * std::log(1 - z) -
                                std::log(b - a)));
}

// BETADIST: always cumulative, the bounds right after beta.
FnResult beta_dist_legacy(std::string_view name, std::span<const ArgValue> args) {
  std::vector<ArgValue> with_flag(args.begin(), args.begin() + std::min<std::size_t>(args.size(), 3));
  with_flag.emplace_back(CellValue::from_bool(true));
  with_flag.insert(with_flag.end(), args.begin() + std::min<std::size_t>(args.size(), 3), args.end());
  if (args.size() < 3) with_flag.resize(args.size());
  return beta_dist(name, with_flag);
}

FnResult f_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), d1 = in.whole(1), d2 = in.whole(2);
  const bool cumulative = in.flag(3);
  if (in.failed()) return in.error();
  if (!(x >= 0) || !(d1 >= 1) || !(d2 >= 1) || d1 >= kMaxDegrees || d2 >= kMaxDegrees) return CellError::Num;
  if (cumulative) return number_result(reg_inc_beta(d1 / 2, d2 / 2, d1 * x / (d1 * x + d2)));
  if (x == 0) {
    if (d1 == 1) return CellError::Num;
    return number_result(d1 == 2 ? 1 : 0);
  }
  if (d1 + d2 >= 200) {
    const double u = d1 * x / (d1 * x + d2), v = d2 / (d1 * x + d2);
    return number_result(beta_power_term(d1 / 2, d2 / 2, u, v) / x);
  }
  return number_result(std::exp(gamma_ln((d1 + d2) / 2) - gamma_ln(d1 / 2) - gamma_ln(d2 / 2) +
                                (d1 / 2) * std::log(d1 / d2) + (d1 / 2 - 1) * std::log(x) -
                                ((d1 + d2) / 2) * std::log(1 + d1 * x / d2)));
}

FnResult f_dist_rt(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), d1 = in.whole(1), d2 = in.whole(2);
  if (in.failed()) return in.error();
  if (!(x >= 0) || !(d1 >= 1) || !(d2 >= 1) || d1 >= kMaxDegrees || d2 >= kMaxDegrees) return CellError::Num;
  return number_result(reg_inc_beta(d2 / 2, d1 / 2, d2 / (d2 + d1 * x)));
}

FnResult gamma_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), alpha = in.number(1), beta = in.number(2);
  const bool cumulative = in.flag(3);
  if (in.failed()) return in.error();
  if (!(x >= 0) || !(alpha > 0) || !(beta > 0)) return CellError::Num;
  if (cumulative) return number_result(reg_lower_gamma(alpha, x / beta));
  if (x == 0) {
    if (std::fabs(alpha - 1) < 1e-12) return number_result(1 / beta);
    if (alpha > 1) return number_result(0);
    return CellError::Num;
  }
  if (alpha >= 100) return number_result(gamma_power_term(alpha, x / beta) / x);
  return number_result(std::exp((alpha - 1) * std::log(x) - x / beta - alpha * std::log(beta) -
                                gamma_ln(alpha)));
}

FnResult t_dist_rt(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), k = in.whole(1);
  if (in.failed()) return in.error();
  if (!(k >= 1)) return CellError::Num;
  const double p = t_two_tail(x, k) / 2;
  return number_result(std::clamp(x < 0 ? 1 - p : p, 0.0, 1.0));
}

FnResult binom_dist_range(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const std::int64_t n = whole_count(in.number(0));
  const double p = in.number(1);
  const std::int64_t s = whole_count(in.number(2));
  const std::int64_t s2 = in.has(3) ? whole_count(in.number(3)) : s;
  if (in.failed()) return in.error();
  if (n < 0 || s2 > n || !(p >= 0) || !(p <= 1) || s < 0 || s2 < s) return CellError::Num;
  if (p == 0) return number_result(s == 0 ? 1 : 0);
  if (p == 1) return number_result(s2 == n ? 1 : 0);
  const auto sum = binom_range_sum(n, p, s, s2);
  if (!sum) return CellError::Num;
  return number_result(*sum);
}

FnResult chisq_test(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  // Observed and expected pair up by place: an empty cell drops its pair, never shifts the
  // later ones onto other partners, and a text is no count at all (#VALUE!). The degrees of
  // freedom follow the table's shape.
  for (const ArgValue& a : args.first(2)) {
    if (auto err = first_error(a)) return *err;
  }
  for (const ArgValue& a : args.first(2)) {
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a.at(i).is_text()) return CellError::Value;
    }
  }
  auto collected = collect_xy_pairs(args[0], args[1]);
  if (const CellError* err = std::get_if<CellError>(&collected)) return *err;
  const auto& [a, e] = std::get<0>(collected);
  if (a.empty()) return CellError::Na;
  const ArgValue& actual = args[0];
  const double df = actual.is_matrix() && actual.rows() > 1 && actual.cols() > 1
                        ? (static_cast<double>(actual.rows()) - 1) * (static_cast<double>(actual.cols()) - 1)
                        : static_cast<double>(actual.size()) - 1;
  if (df == 0) return CellError::Num;
  double chi = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(e[i] > 0)) return CellError::Div0;
    chi += (a[i] - e[i]) * (a[i] - e[i]) / e[i];
  }
  return number_result(reg_upper_gamma(df / 2, chi / 2));
}

FnResult f_test(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const std::vector<double> a = in.list(0), b = in.list(1);
  if (in.failed()) return in.error();
  if (a.size() < 2 || b.size() < 2) return CellError::Div0;
  const double v1 = sample_variance(a), v2 = sample_variance(b);
  if (!(v1 > 0) || !(v2 > 0)) return CellError::Div0;
  const double f = v1 / v2;
  const double d1 = static_cast<double>(a.size()) - 1, d2 = static_cast<double>(b.size()) - 1;
  // Each tail from its own fraction: a small p-value is not left as 1 minus a value near 1.
  const double p = reg_inc_beta(d1 / 2, d2 / 2, d1 * f / (d1 * f + d2));
  const double q = reg_inc_beta(d2 / 2, d1 / 2, d2 / (d1 * f + d2));
  return number_result(std::clamp(2 * std::min(p, q), 0.0, 1.0));
}

double mean_of(const std::vector<double>& xs) { return centre_of(xs).mean(); }

FnResult t_test(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const std::vector<double> a = in.list(0), b = in.list(1);
  const double tails = in.whole(2), type = in.whole(3);
  if (in.failed()) return in.error();
  if (!(tails == 1 || tails == 2) || !(type == 1 || type == 2 || type == 3)) return CellError::Num;
  const double n1 = static_cast<double>(a.size()), n2 = static_cast<double>(b.size());
  double t = 0, df = 0;
  if (type == 1) {
    // Paired: a pair with a non-number on either side is left out.
    auto collected = collect_xy_pairs(args[0], args[1]);
    if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
    const auto& [xs, ys] = std::get<0>(collected);
    if (xs.size() < 2) return CellError::Div0;
    std::vector<double> d(xs.size());
    for (std::size_t i = 0; i < xs.size(); ++i) d[i] = xs[i] - ys[i];
    const double var = sample_variance(d);
    if (!(var > 0)) return CellError::Div0;
    const double n = static_cast<double>(d.size());
    t = mean_of(d) / std::sqrt(var / n);
    df = n - 1;
  } else {
    if (a.size() < 2 || b.size() < 2) return CellError::Div0;
    // The difference of the means from their parts: each mean rounded to its own size would
    // leave the difference of data far from 0 to that rounding.
    const Centre c1 = centre_of(a), c2 = centre_of(b);
    const double difference = (c1.base - c2.base) + (c1.shift - c2.shift);
    const double v1 = sample_variance(a), v2 = sample_variance(b);
    if (type == 2) {
      const double s2 = ((n1 - 1) * v1 + (n2 - 1) * v2) / (n1 + n2 - 2) * (1 / n1 + 1 / n2);
      if (s2 == 0) return CellError::Div0;
      t = difference / std::sqrt(s2);
      df = n1 + n2 - 2;
    } else {
      const double s = v1 / n1 + v2 / n2;
      if (!(s > 0)) return CellError::Div0;
      df = s * s / ((v1 / n1) * (v1 / n1) / (n1 - 1) + (v2 / n2) * (v2 / n2) / (n2 - 1));
      t = difference / std::sqrt(s);
    }
  }
  const double p = t_two_tail(t, df);
  return number_result(tails == 1 ? p / 2 : p);
}

constexpr FunctionRow kRows[] = {
    {"BETA.DIST", Level::StatsFinance, 0, Shape::Scalar, false, beta_dist, "v"},
    {"BETADIST", Level::StatsFinance, 0, Shape::Scalar, false, beta_dist_legacy, "v"},
    {"BINOM.DIST.RANGE", Level::StatsFinance, 0, Shape::Scalar, false, binom_dist_range, "v"},
    {"CHISQ.TEST", Level::StatsFinance, 0, Shape::Scalar, false, chisq_test},
    {"CHITEST", Level::StatsFinance, 0, Shape::Scalar, false, chisq_test},
    {"F.DIST", Level::StatsFinance, 0, Shape::Scalar, false, f_dist, "v"},
    {"F.DIST.RT", Level::StatsFinance, 0, Shape::Scalar, false, f_dist_rt, "v"},
    {"FDIST", Level::StatsFinance, 0, Shape::Scalar, false, f_dist_rt, "v"},
    {"F.TEST", Level::StatsFinance, 0, Shape::Scalar, false, f_test},
    {"FTEST", Level::StatsFinance, 0, Shape::Scalar, false, f_test},
    {"GAMMA.DIST", Level::StatsFinance, 0, Shape::Scalar, false, gamma_dist, "v"},
    {"GAMMADIST", Level::StatsFinance, 0, Shape::Scalar, false, gamma_dist, "v"},
    {"T.DIST.RT", Level::StatsFinance, 0, Shape::Scalar, false, t_dist_rt, "v"},
    {"T.TEST", Level::StatsFinance, 0, Shape::Scalar, false, t_test, "rrvv"},
    {"TTEST", Level::StatsFinance, 0, Shape::Scalar, false, t_test, "rrvv"},
};

}  // namespace

std::span<const FunctionRow> distribution_test_functions() { return kRows; }

}  // namespace velmora_formula::functions
