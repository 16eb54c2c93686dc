#include "order_statistics_modes.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <set>

#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

// How many numbers of `sorted` equal x (numbers_equal). |x - y| is monotone on
// each side of x, so two binary searches find the exact same set a full scan
// with the same comparison would.
std::size_t count_near(const std::vector<double>& sorted, double x) {
  auto lo = std::partition_point(sorted.begin(), sorted.end(),
                                 [x](double y) { return !numbers_equal(x, y) && y < x; });
  auto hi = std::partition_point(lo, sorted.end(),
                                 [x](double y) { return numbers_equal(y, x) || y < x; });
  return static_cast<std::size_t>(hi - lo);
}

}  // namespace

std::vector<double> most_frequent(std::span<const double> xs, bool first_only) {
  std::vector<double> sorted;
  sorted.reserve(xs.size());
  for (double x : xs) {
    if (!std::isnan(x)) sorted.push_back(x);
  }
  std::sort(sorted.begin(), sorted.end(), total_less);
  std::vector<double> modes;
  std::set<double> chosen;  // pairwise unequal, so the neighbours of x decide
  auto is_chosen = [&](double x) {
    auto it = chosen.lower_bound(x);
    if (it != chosen.end() && numbers_equal(*it, x)) return true;
    return it != chosen.begin() && numbers_equal(*std::prev(it), x);
  };
  std::size_t best = 1;
  for (double x : xs) {
    if (std::isnan(x)) continue;  // equal to nothing, so never a mode
    if (!first_only && is_chosen(x)) continue;
    const std::size_t n = count_near(sorted, x);
    if (n > best) {
      modes.assign(1, x);
      chosen = {x};
      best = n;
    } else if (!first_only && n > 1 && n == best) {
      modes.push_back(x);
      chosen.insert(x);
    }
  }
  return modes;
}

FnResult mode_mult(std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Na;
  auto nums = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&nums)) return *e;
  const std::vector<double>& xs = std::get<std::vector<double>>(nums);
  const std::vector<double> modes = most_frequent(xs, false);
  if (modes.empty()) return CellError::Na;
  std::vector<CellValue> cells;
  cells.reserve(modes.size());
  for (double m : modes) cells.push_back(CellValue::from_number(m));
  return column_of(std::move(cells));
}

}  // namespace velmora_formula::functions
