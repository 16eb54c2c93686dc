// The sample variance and the exclusive percentile, shared by the mixed-value
// statistics, AGGREGATE and the tests on two data sets.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace velmora_formula::functions {

// The mean of a list as the mean of its rounded sum (base) and the mean of the deviations
// from that (shift). Deviations are taken from both in turn: numbers far from 0 that differ
// little (1E14 plus a few units) keep their digits, which a mean rounded to a number that size
// would swamp.
struct Centre {
  double base = 0, shift = 0;
  double mean() const { return base + shift; }
  double deviation(double x) const { return (x - base) - shift; }
};

// The centre of xs (n >= 1). A shift below the data's own rounding is left out, so that data of
// everyday size gives the deviations and mean it always gave, to the last digit.
inline Centre centre_of(const std::vector<double>& xs) {
  const double n = static_cast<double>(xs.size());
  double sum = 0;
  for (double x : xs) sum += x;
  Centre c{sum / n, 0};
  if (!std::isfinite(c.base)) return c;
  double off = 0, reach = 0;
  for (double x : xs) {
    off += x - c.base;
    reach = std::max(reach, std::fabs(x - c.base));
  }
  if (std::fabs(off / n) > 1e-13 * reach) c.shift = off / n;
  return c;
}

// Two passes: the mean, then the squared deviations over n - 1 (n >= 2).
inline double sample_variance(const std::vector<double>& xs) {
  const Centre c = centre_of(xs);
  double sq = 0;
  for (double x : xs) sq += c.deviation(x) * c.deviation(x);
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
