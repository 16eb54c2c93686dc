// The sample variance and the exclusive percentile, shared by the mixed-value
// statistics, AGGREGATE and the tests on two data sets.
#pragma once

#include <cmath>
#include <optional>
#include <vector>

namespace velmora_formula::functions {

// Two passes: the mean, then the squared deviations over n - 1 (n >= 2).
inline double sample_variance(const std::vector<double>& xs) {
  double sum = 0;
  for (double x : xs) sum += x;
  const double mean = sum / static_cast<double>(xs.size());
  double sq = 0;
  for (double x : xs) sq += (x - mean) * (x - mean);
  return sq / static_cast<double>(xs.size() - 1);
}

// The p-th exclusive percentile of an ascending list of n >= 1 values; none
// (#NUM!) when p lies outside [1/(n+1), n/(n+1)] widened by 1e-12.
inline std::optional<double> percentile_exc(const std::vector<double>& v, double p) {
  const double n = static_cast<double>(v.size());
  if (!(p >= 1 / (n + 1) - 1e-12) || !(p <= n / (n + 1) + 1e-12)) return std::nullopt;
  const double r = std::fmin(std::fmax(p * (n + 1), 1.0), n);
  const double i = std::fmin(std::fmax(std::floor(r), 1.0), n);
  const auto at = static_cast<std::size_t>(i) - 1;
  if (i < n && r - i > 1e-12) return v[at] + (r - i) * (v[at + 1] - v[at]);
  return v[at];
}

}  // namespace velmora_formula::functions
