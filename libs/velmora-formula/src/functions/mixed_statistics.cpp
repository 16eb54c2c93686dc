// The "A" statistics (texts count 0, booleans 1 or 0), SKEW.P and the
// exclusive percentiles PERCENTILE.EXC, QUARTILE.EXC and PERCENTRANK.EXC.
#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

#include "arg_reader.h"
#include "decimal_scale.h"
#include "exclusive_stats.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

std::variant<std::vector<double>, CellError> mixed_values(std::span<const ArgValue> args) {
  std::vector<double> out;
  std::optional<CellError> failure;
  for (const ArgValue& a : args) {
    if (a.is_omitted()) {
      out.push_back(0);
      continue;
    }
    a.for_each([&](const CellValue& v) {
      if (failure || v.is_empty()) return;
      if (v.is_number()) {
        out.push_back(v.number());
      } else if (v.is_text()) {
        out.push_back(0);
      } else if (v.is_bool()) {
        out.push_back(v.boolean() ? 1 : 0);
      } else if (v.is_error()) {
        failure = v.error();
      }
    });
    if (failure) return *failure;
  }
  return out;
}

FnResult mixed(std::string_view name, std::span<const ArgValue> args) {
  auto got = mixed_values(args);
  if (const CellError* e = std::get_if<CellError>(&got)) return *e;
  const auto& xs = std::get<std::vector<double>>(got);
  if (name == "MAXA" || name == "MINA") {
    if (xs.empty()) return number_result(0);
    return number_result(name == "MAXA" ? *std::max_element(xs.begin(), xs.end())
                                        : *std::min_element(xs.begin(), xs.end()));
  }
  if (xs.empty()) return CellError::Div0;
  const double n = static_cast<double>(xs.size());
  if (name == "AVERAGEA") {
    double sum = 0;
    for (double x : xs) sum += x;
    return number_result(sum / n);
  }
  if (name == "VARA" || name == "STDEVA") {
    if (xs.size() == 1) return CellError::Div0;
    const double v = sample_variance(xs);
    return number_result(name == "VARA" ? v : std::sqrt(v));
  }
  const Centre mean = centre_of(xs);
  double sq = 0;
  for (double x : xs) sq += mean.deviation(x) * mean.deviation(x);
  const double v = sq / n;
  return number_result(name == "VARPA" ? v : std::sqrt(v));
}

// Read as SUM reads: a value written in the formula counts as its number.
FnResult skew_p(std::string_view, std::span<const ArgValue> args) {
  auto got = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&got)) return *e;
  const auto& xs = std::get<std::vector<double>>(got);
  if (xs.size() < 3) return CellError::Div0;
  const double n = static_cast<double>(xs.size());
  const Centre mean = centre_of(xs);
  double sq = 0;
  for (double x : xs) sq += mean.deviation(x) * mean.deviation(x);
  if (without_spread(xs)) return CellError::Div0;
  const double v = sq / n;
  const double s = std::sqrt(v);
  double cubes = 0;
  for (double x : xs) {
    const double z = mean.deviation(x) / s;
    cubes += z * z * z;
  }
  return number_result(cubes / n);
}

FnResult percentile_quartile_exc(std::string_view name, std::span<const ArgValue> args) {
  ArgReader in(args);
  std::vector<double> xs = in.list(0);
  const double k = in.number(1);
  if (in.failed()) return in.error();
  if (xs.empty()) return CellError::Num;
  double p = k;
  if (name == "QUARTILE.EXC") {
    const double q = std::trunc(k);
    if (!(q >= 1 && q <= 3)) return CellError::Num;
    p = q / 4;
  }
  std::sort(xs.begin(), xs.end(), total_less);
  const auto r = percentile_exc(xs, p);
  if (!r) return CellError::Num;
  return number_result(*r);
}

FnResult percentrank_exc(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  std::vector<double> xs = in.list(0);
  const double x = in.number(1);
  const std::int32_t digits = saturate_i32(in.whole_or(2, 3));
  if (in.failed()) return in.error();
  if (xs.empty() || digits < 1) return CellError::Num;
  std::sort(xs.begin(), xs.end(), total_less);
  if (!(x >= xs.front() && x <= xs.back())) return CellError::Na;
  const std::size_t n = xs.size();
  double rank = 0;
  auto eq = std::find_if(xs.begin(), xs.end(), [x](double y) { return numbers_equal(y, x); });
  if (eq != xs.end()) {
    rank = static_cast<double>(eq - xs.begin() + 1);
  } else {
    const auto k = static_cast<std::size_t>(
        std::count_if(xs.begin(), xs.end(), [x](double y) { return y < x; }));
    rank = static_cast<double>(k) + (x - xs[k - 1]) / (xs[k] - xs[k - 1]);
  }
  const double f = rank / static_cast<double>(n + 1);
  return number_result(cut_to_decimals(f, std::min(digits, 12)));
}

constexpr FunctionRow kRows[] = {
    {"AVERAGEA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"MAXA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"MINA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"STDEVA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"STDEVPA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"VARA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"VARPA", Level::StatsFinance, 0, Shape::Scalar, false, mixed},
    {"SKEW.P", Level::StatsFinance, 0, Shape::Scalar, false, skew_p},
    {"PERCENTILE.EXC", Level::StatsFinance, 0, Shape::Scalar, false, percentile_quartile_exc, "rv"},
    {"QUARTILE.EXC", Level::StatsFinance, 0, Shape::Scalar, false, percentile_quartile_exc, "rv"},
    {"PERCENTRANK.EXC", Level::StatsFinance, 0, Shape::Scalar, false, percentrank_exc, "rvv"},
};

}  // namespace

std::span<const FunctionRow> mixed_statistic_functions() { return kRows; }

}  // namespace velmora_formula::functions
