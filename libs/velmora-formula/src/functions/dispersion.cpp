// Variance and standard deviation, mean deviations, geometric and harmonic
// means, skewness, kurtosis, STANDARDIZE, covariance, correlation and the
// least-squares line. Means come first and deviations from them in a second
// pass.
#include <algorithm>
#include <cmath>

#include "exclusive_stats.h"
#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

using Numbers = std::variant<std::vector<double>, CellError>;

double squared_deviations(const std::vector<double>& xs, const Centre& c) {
  double ss = 0;
  for (double x : xs) ss += c.deviation(x) * c.deviation(x);
  return ss;
}

// VAR, VAR.S, VARP, VAR.P, STDEV, STDEV.S, STDEVP, STDEV.P: a name ending in
// P is the population form.
FnResult variance(std::string_view name, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  const bool population = name.back() == 'P';
  const std::size_t need = population ? 1 : 2;
  if (xs.size() < need) return CellError::Div0;
  const double n = static_cast<double>(xs.size());
  const double v = squared_deviations(xs, centre_of(xs)) / (population ? n : n - 1);
  return number_result(name.starts_with("STDEV") ? std::sqrt(v) : v);
}

FnResult avedev(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  if (xs.empty()) return CellError::Num;
  const Centre m = centre_of(xs);
  double sum = 0;
  for (double x : xs) sum += std::fabs(m.deviation(x));
  return number_result(sum / static_cast<double>(xs.size()));
}

FnResult devsq(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  if (xs.empty()) return number_result(0);
  return number_result(squared_deviations(xs, centre_of(xs)));
}

FnResult geo_har_mean(std::string_view name, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  if (xs.empty()) return CellError::Num;
  for (double x : xs) {
    if (x <= 0) return CellError::Num;
  }
  const double n = static_cast<double>(xs.size());
  double sum = 0;
  if (name == "GEOMEAN") {
    for (double x : xs) sum += std::log(x);
    return number_result(std::exp(sum / n));
  }
  for (double x : xs) sum += 1 / x;
  return number_result(n / sum);
}

FnResult skew_kurt(std::string_view name, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  const bool kurt = name == "KURT";
  if (xs.size() < (kurt ? 4u : 3u)) return CellError::Div0;
  const double n = static_cast<double>(xs.size());
  const Centre m = centre_of(xs);
  if (without_spread(xs)) return CellError::Div0;
  const double s = std::sqrt(squared_deviations(xs, m) / (n - 1));
  double sum = 0;
  for (double x : xs) {
    const double z = m.deviation(x) / s;
    sum += kurt ? z * z * z * z : z * z * z;
  }
  if (!kurt) return number_result(n / ((n - 1) * (n - 2)) * sum);
  return number_result(n * (n + 1) / ((n - 1) * (n - 2) * (n - 3)) * sum -
                       3 * (n - 1) * (n - 1) / ((n - 2) * (n - 3)));
}

FnResult standardize(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double mean = read(1);
  const double sd = read(2);
  if (read.failed()) return read.error();
  if (sd <= 0) return CellError::Num;
  return number_result((x - mean) / sd);
}

struct Moments {
  double n = 0, mx = 0, my = 0, sxx = 0, syy = 0, sxy = 0;
};

Moments moments(const std::vector<double>& xs, const std::vector<double>& ys) {
  Moments mo;
  mo.n = static_cast<double>(xs.size());
  const Centre cx = centre_of(xs), cy = centre_of(ys);
  mo.mx = cx.mean();
  mo.my = cy.mean();
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double dx = cx.deviation(xs[i]), dy = cy.deviation(ys[i]);
    mo.sxy += dx * dy;
    mo.sxx += dx * dx;
    mo.syy += dy * dy;
  }
  return mo;
}

// COVAR, COVARIANCE.P, COVARIANCE.S, PEARSON and RSQ over the positions where
// both arguments hold numbers.
FnResult paired(std::string_view name, std::span<const ArgValue> args) {
  auto collected = collect_xy_pairs(args[0], args[1]);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& [xs, ys] = std::get<0>(collected);
  if (xs.empty()) return CellError::Div0;
  if (name == "COVARIANCE.S" && xs.size() == 1) return CellError::Div0;
  const Moments mo = moments(xs, ys);
  if (name == "COVARIANCE.S") return number_result(mo.sxy / (mo.n - 1));
  if (name == "PEARSON" || name == "RSQ") {
    if (without_spread(xs) || without_spread(ys)) return CellError::Div0;
    // Each sum apart: their product underflows on data near 1E-80.
    const double r = mo.sxy / std::sqrt(mo.sxx) / std::sqrt(mo.syy);
    return number_result(name == "RSQ" ? r * r : r);
  }
  return number_result(mo.sxy / mo.n);
}

// SLOPE, INTERCEPT and CORREL over the same pairs, the known y values first for
// SLOPE and INTERCEPT.
FnResult line_fit(std::string_view name, std::span<const ArgValue> args) {
  auto collected = collect_xy_pairs(args[1], args[0], true);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& [xs, ys] = std::get<0>(collected);
  if (xs.size() < 2) return CellError::Div0;
  const Moments mo = moments(xs, ys);
  if (without_spread(xs)) return CellError::Div0;
  if (name == "CORREL") {
    if (without_spread(ys)) return CellError::Div0;
    return number_result(mo.sxy / std::sqrt(mo.sxx) / std::sqrt(mo.syy));
  }
  if (name == "SLOPE") return number_result(mo.sxy / mo.sxx);
  return number_result(mo.my - mo.mx * (mo.sxy / mo.sxx));
}

FnResult forecast(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  auto collected = collect_xy_pairs(args[2], args[1], true);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& [xs, ys] = std::get<0>(collected);
  if (xs.size() < 2) return CellError::Div0;
  if (without_spread(xs)) return CellError::Div0;
  const Moments mo = moments(xs, ys);
  return number_result(mo.my + (x - mo.mx) * (mo.sxy / mo.sxx));
}

constexpr FunctionRow kRows[] = {
    {"VAR", Level::First, 0, Shape::Scalar, false, variance},
    {"VAR.S", Level::First, 0, Shape::Scalar, false, variance},
    {"VARP", Level::First, 0, Shape::Scalar, false, variance},
    {"VAR.P", Level::First, 0, Shape::Scalar, false, variance},
    {"STDEV", Level::First, 0, Shape::Scalar, false, variance},
    {"STDEV.S", Level::First, 0, Shape::Scalar, false, variance},
    {"STDEVP", Level::First, 0, Shape::Scalar, false, variance},
    {"STDEV.P", Level::First, 0, Shape::Scalar, false, variance},
    {"AVEDEV", Level::First, 0, Shape::Scalar, false, avedev},
    {"DEVSQ", Level::First, 0, Shape::Scalar, false, devsq},
    {"GEOMEAN", Level::First, 0, Shape::Scalar, false, geo_har_mean},
    {"HARMEAN", Level::First, 0, Shape::Scalar, false, geo_har_mean},
    {"SKEW", Level::First, 0, Shape::Scalar, false, skew_kurt},
    {"KURT", Level::First, 0, Shape::Scalar, false, skew_kurt},
    {"STANDARDIZE", Level::First, 0, Shape::Scalar, false, standardize, "v"},
    {"COVAR", Level::First, 2, Shape::Scalar, false, paired},
    {"COVARIANCE.P", Level::First, 2, Shape::Scalar, false, paired},
    {"COVARIANCE.S", Level::First, 2, Shape::Scalar, false, paired},
    {"PEARSON", Level::First, 2, Shape::Scalar, false, paired},
    {"RSQ", Level::First, 2, Shape::Scalar, false, paired},
    {"CORREL", Level::First, 2, Shape::Scalar, false, line_fit},
    {"SLOPE", Level::First, 2, Shape::Scalar, false, line_fit},
    {"INTERCEPT", Level::First, 2, Shape::Scalar, false, line_fit},
    {"FORECAST", Level::First, 3, Shape::Scalar, false, forecast, "vrr"},
    {"FORECAST.LINEAR", Level::First, 3, Shape::Scalar, false, forecast, "vrr"},
};

}  // namespace

std::span<const FunctionRow> dispersion_functions() { return kRows; }

}  // namespace velmora_formula::functions
