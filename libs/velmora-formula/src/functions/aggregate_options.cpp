// AGGREGATE: nineteen aggregations by function number. The engine has left out
// hidden rows and nested subtotals as the options ask; here error values are skipped.
#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

#include "aggregate_mode.h"
#include "arg_reader.h"
#include "exclusive_stats.h"
#include "families.h"

namespace velmora_formula::functions {

std::optional<double> first_most_frequent(const std::vector<double>& xs) {
  const std::size_t n = xs.size();
  if (n == 0) return std::nullopt;
  // Positions sorted by value: the values within 1e-12 of x form one run, so
  // each suffix count is a Fenwick-tree count over a run found by binary search.
  std::vector<std::pair<double, std::size_t>> sorted(n);
  for (std::size_t i = 0; i < n; ++i) sorted[i] = {xs[i], i};
  std::sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
    return total_less(a.first, b.first) || (a.first == b.first && a.second < b.second);
  });
  std::vector<std::size_t> slot(n);
  for (std::size_t s = 0; s < n; ++s) slot[sorted[s].second] = s;
  std::vector<std::size_t> tree(n + 1, 0);
  auto add = [&](std::size_t s) {
    for (++s; s <= n; s += s & (~s + 1)) ++tree[s];
  };
  auto prefix = [&](std::size_t s) {  // inserted slots below s
    std::size_t c = 0;
    for (; s > 0; s -= s & (~s + 1)) c += tree[s];
    return c;
  };
  std::vector<std::size_t> count(n);
  for (std::size_t i = n; i-- > 0;) {
    add(slot[i]);
    const double x = xs[i];
    const auto lo = std::partition_point(sorted.begin(), sorted.end(),
                                         [x](const auto& e) { return e.first - x <= -1e-12; });
    const auto hi = std::partition_point(lo, sorted.end(),
                                         [x](const auto& e) { return e.first - x < 1e-12; });
    count[i] = prefix(static_cast<std::size_t>(hi - sorted.begin())) -
               prefix(static_cast<std::size_t>(lo - sorted.begin()));
  }
  std::size_t best = 1;
  std::optional<double> result;
  for (std::size_t i = 0; i < n; ++i) {
    if (count[i] > best) {
      best = count[i];
      result = xs[i];
    }
  }
  return result;
}

namespace {

double sum_of(const std::vector<double>& xs) {
  double s = 0;
  for (double x : xs) s += x;
  return s;
}

double population_variance(const std::vector<double>& xs) {
  const double n = static_cast<double>(xs.size());
  const double mean = sum_of(xs) / n;
  double sq = 0;
  for (double x : xs) sq += (x - mean) * (x - mean);
  return sq / n;
}

FnResult aggregate(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  auto f_read = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&f_read)) return *e;
  if (args.size() < 2) return CellError::Value;
  auto o_read = arg_as_number(args[1]);
  if (const CellError* e = std::get_if<CellError>(&o_read)) return *e;
  const double f = std::trunc(std::get<double>(f_read)), o = std::trunc(std::get<double>(o_read));
  if (!(f >= 1 && f <= 19) || o < 0 || args.size() < 3 || !(o < 8)) return CellError::Value;
  const int fn = static_cast<int>(f), opt = static_cast<int>(o);
  const bool skip_errors = opt == 2 || opt == 3 || opt == 6 || opt == 7;
  // Counting never fails on an error value: COUNT passes over it, COUNTA counts it unless
  // errors are ignored.
  const bool counting = fn == 2 || fn == 3;
  const std::size_t data_end = fn <= 13 ? args.size() : 3;
  std::vector<double> xs;
  std::size_t non_empty = 0;
  std::optional<CellError> failure;
  for (std::size_t a = 2; a < data_end && !failure; ++a) {
    args[a].for_each([&](const CellValue& v) {
      if (failure || v.is_empty()) return;
      if (v.is_error()) {
        if (counting) {
          if (!skip_errors) ++non_empty;
        } else if (!skip_errors) {
          failure = v.error();
        }
        return;
      }
      ++non_empty;
      if (v.is_number()) xs.push_back(v.number());
    });
  }
  if (failure) return *failure;
  const std::size_t n = xs.size();
  const double nd = static_cast<double>(n);
  switch (fn) {
    case 1:
      if (n == 0) return CellError::Div0;
      return number_result(sum_of(xs) / nd);
    case 2:
      return number_result(nd);
    case 3:
      return number_result(static_cast<double>(non_empty));
    case 4:
      return number_result(n == 0 ? 0 : *std::max_element(xs.begin(), xs.end()));
    case 5:
      return number_result(n == 0 ? 0 : *std::min_element(xs.begin(), xs.end()));
    case 6: {
      if (n == 0) return number_result(0);
      double p = 1;
      for (double x : xs) p *= x;
      return number_result(p);
    }
    case 7:
    case 10:
      if (n < 2) return CellError::Div0;
      return number_result(fn == 10 ? sample_variance(xs) : std::sqrt(sample_variance(xs)));
    case 8:
    case 11:
      if (n == 0) return CellError::Div0;
      return number_result(fn == 11 ? population_variance(xs)
                                    : std::sqrt(population_variance(xs)));
    case 9:
      return number_result(sum_of(xs));
    case 12: {
      if (n == 0) return CellError::Num;
      std::sort(xs.begin(), xs.end(), total_less);
      return number_result(n % 2 ? xs[n / 2] : (xs[n / 2 - 1] + xs[n / 2]) / 2);
    }
    case 13: {
      const auto m = first_most_frequent(xs);
      if (!m) return CellError::Na;
      return number_result(*m);
    }
    default:
      break;
  }
  if (args.size() < 4) return CellError::Value;
  auto k_read = arg_as_number(args[3]);
  if (const CellError* e = std::get_if<CellError>(&k_read)) return *e;
  const double k = std::get<double>(k_read);
  std::sort(xs.begin(), xs.end(), total_less);
  if (fn == 14 || fn == 15) {
    const std::uint64_t m = saturate_u64(std::trunc(k));
    if (m == 0 || m > n) return CellError::Num;
    return number_result(fn == 14 ? xs[n - m] : xs[m - 1]);
  }
  double p = k;
  if (fn == 17 || fn == 19) {
    const double q = std::trunc(k);
    if (fn == 17 ? !(q >= 0 && q <= 4) : !(q >= 1 && q <= 3)) return CellError::Num;
    p = q / 4;
  } else if (fn == 16 && !(p >= 0 && p <= 1)) {
    return CellError::Num;
  }
  if (n == 0) return CellError::Num;
  if (fn == 18 || fn == 19) {
    const auto r = percentile_exc(xs, p);
    if (!r) return CellError::Num;
    return number_result(*r);
  }
  const double h = p * (nd - 1);
  const double i = std::floor(h);
  const auto at = static_cast<std::size_t>(i);
  const std::size_t j = std::min(at + 1, n - 1);
  return number_result(xs[at] + (h - i) * (xs[j] - xs[at]));
}

constexpr FunctionRow kRows[] = {
    {"AGGREGATE", Level::StatsFinance, 0, Shape::Scalar, false, aggregate, "vv+r"},
};

}  // namespace

std::span<const FunctionRow> aggregate_option_functions() { return kRows; }

}  // namespace velmora_formula::functions
