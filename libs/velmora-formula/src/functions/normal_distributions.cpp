// The normal, standard normal and lognormal distributions, their inverse,
// GAUSS, CONFIDENCE, the one-sample z-test, the Fisher transformation and
// STEYX. Every normal value goes through the error-function approximation.
#include <algorithm>
#include <cmath>

#include "arg_reader.h"
#include "exclusive_stats.h"
#include "families.h"
#include "numeric_kernels.h"

namespace velmora_formula::functions {

namespace {

constexpr double kSqrt2 = 1.4142135623730951;
constexpr double kSqrt2Pi = 2.5066282746310002;

FnResult norm_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), mean = in.number(1), sd = in.number(2);
  const bool cumulative = in.flag(3);
  if (in.failed()) return in.error();
  if (!(sd > 0)) return CellError::Num;
  const double z = (x - mean) / sd;
  if (cumulative) return number_result(norm_s_dist(z));
  return number_result(std::exp(-z * z / 2) / (sd * kSqrt2Pi));
}

FnResult norm_s_dist_fn(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double z = in.number(0);
  const bool cumulative = in.flag_or(1, true);
  if (in.failed()) return in.error();
  return number_result(cumulative ? norm_s_dist(z) : norm_s_density(z));
}

FnResult norm_s_inv_fn(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double p = in.number(0);
  if (in.failed()) return in.error();
  if (!(p > 0 && p < 1)) return CellError::Num;
  return number_result(norm_s_inv(p));
}

FnResult phi(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0);
  if (in.failed()) return in.error();
  return number_result(norm_s_density(x));
}

FnResult gauss(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double z = in.number(0);
  if (in.failed()) return in.error();
  return number_result(std::erf(z / kSqrt2) * 0.5);
}

FnResult lognorm_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), mean = in.number(1), sd = in.number(2);
  const bool cumulative = in.flag_or(3, true);
  if (in.failed()) return in.error();
  if (!(x > 0) || !(sd > 0)) return CellError::Num;
  const double z = (std::log(x) - mean) / sd;
  if (cumulative) return number_result(norm_s_dist(z));
  return number_result(std::exp(-z * z / 2) / (sd * x * kSqrt2Pi));
}

FnResult confidence(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double alpha = in.number(0), sd = in.number(1), n = in.whole(2);
  if (in.failed()) return in.error();
  if (!(alpha > 0 && alpha < 1) || !(sd > 0) || !(n >= 1)) return CellError::Num;
  // The quantile from alpha / 2 itself: 1 - alpha / 2 would round away a small alpha's digits.
  return number_result(-sd * norm_s_inv(alpha / 2) / std::sqrt(n));
}

FnResult z_test(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const std::vector<double> v = in.list(0);
  if (in.failed()) return in.error();
  const double x = in.number(1);
  if (in.failed()) return in.error();
  if (v.empty()) return CellError::Na;
  const double n = static_cast<double>(v.size());
  double sum = 0;
  for (double d : v) sum += d;
  const double mean = sum / n;
  double sigma;
  if (in.has(2)) {
    sigma = in.number(2);
    if (in.failed()) return in.error();
  } else {
    if (v.size() == 1) return CellError::Div0;
    double ss = 0;
    for (double d : v) ss += (d - mean) * (d - mean);
    sigma = std::sqrt(ss / (n - 1));
  }
  if (!(sigma > 0)) return CellError::Div0;
  const double z = (mean - x) / (sigma / std::sqrt(n));
  return number_result(norm_s_dist(-z));
}

FnResult fisher(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0);
  if (in.failed()) return in.error();
  if (!(std::fabs(x) < 1)) return CellError::Num;
  // atanh keeps a small x's digits, which the quotient (1 + x) / (1 - x) rounds away.
  return number_result(std::atanh(x));
}

FnResult fisher_inv(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double y = in.number(0);
  if (in.failed()) return in.error();
  return number_result(std::tanh(y));
}

FnResult steyx(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Div0;
  auto collected = collect_xy_pairs(args[1], args[0], true);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& [xs, ys] = std::get<0>(collected);
  const std::size_t n = xs.size();
  if (n < 3) return CellError::Div0;
  const double nd = static_cast<double>(n);
  const Centre mx = centre_of(xs), my = centre_of(ys);
  double sxx = 0, syy = 0, sxy = 0;
  for (std::size_t i = 0; i < n; ++i) {
    const double dx = mx.deviation(xs[i]), dy = my.deviation(ys[i]);
    sxx += dx * dx;
    syy += dy * dy;
    sxy += dx * dy;
  }
  if (without_spread(xs)) return CellError::Div0;
  return number_result(std::sqrt(std::max(syy - sxy * sxy / sxx, 0.0) / (nd - 2)));
}

constexpr FunctionRow kRows[] = {
    {"NORM.DIST", Level::Extra, 0, Shape::Scalar, false, norm_dist, "v"},
    {"NORMDIST", Level::Extra, 0, Shape::Scalar, false, norm_dist, "v"},
    {"NORM.S.DIST", Level::Extra, 0, Shape::Scalar, false, norm_s_dist_fn, "v"},
    {"NORMSDIST", Level::Extra, 0, Shape::Scalar, false, norm_s_dist_fn, "v"},
    {"NORM.S.INV", Level::Extra, 0, Shape::Scalar, false, norm_s_inv_fn, "v"},
    {"NORMSINV", Level::Extra, 0, Shape::Scalar, false, norm_s_inv_fn, "v"},
    {"PHI", Level::Extra, 0, Shape::Scalar, false, phi, "v"},
    {"GAUSS", Level::Extra, 0, Shape::Scalar, false, gauss, "v"},
    {"LOGNORM.DIST", Level::Extra, 0, Shape::Scalar, false, lognorm_dist, "v"},
    {"LOGNORMDIST", Level::Extra, 0, Shape::Scalar, false, lognorm_dist, "v"},
    {"CONFIDENCE", Level::Extra, 0, Shape::Scalar, false, confidence, "v"},
    {"CONFIDENCE.NORM", Level::Extra, 0, Shape::Scalar, false, confidence, "v"},
    {"Z.TEST", Level::Extra, 0, Shape::Scalar, false, z_test, "rvv"},
    {"ZTEST", Level::Extra, 0, Shape::Scalar, false, z_test, "rvv"},
    {"FISHER", Level::Extra, 0, Shape::Scalar, false, fisher, "v"},
    {"FISHERINV", Level::Extra, 0, Shape::Scalar, false, fisher_inv, "v"},
    {"STEYX", Level::Extra, 0, Shape::Scalar, false, steyx},
};

}  // namespace

std::span<const FunctionRow> normal_distribution_functions() { return kRows; }

}  // namespace velmora_formula::functions
