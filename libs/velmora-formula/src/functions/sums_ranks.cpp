// SUMSQ and the paired sums of squares, TRIMMEAN, RANK.AVG, PERCENTRANK
// (and PERCENTRANK.INC) and PERCENTOF. Lists keep only their numbers.
#include <algorithm>
#include <cmath>

#include "decimal_scale.h"
#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

using Numbers = std::vector<double>;

// The numbers of argument i; an absent argument is an empty list.
std::variant<Numbers, CellError> list_at(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size()) return Numbers{};
  return collect_arg_nums(args[i]);
}

#define LIST_TRY(var, expr)                                                        \
  auto var##_or = (expr);                                                          \
  if (const CellError* var##_err = std::get_if<CellError>(&var##_or)) return *var##_err; \
  Numbers var = std::move(std::get<Numbers>(var##_or))

// Read as SUM reads: a value written in the formula counts as its number.
FnResult sumsq(std::string_view, std::span<const ArgValue> args) {
  double sum = 0;
  if (auto e = for_each_number(args, [&](double x) { sum += x * x; })) return *e;
  return number_result(sum);
}

// Only positions where both lists hold a number count: a text, truth value or empty cell on
// either side leaves its pair out.
FnResult paired_sum(std::string_view name, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  auto pairs = collect_xy_pairs(args[0], args[1]);
  if (const CellError* e = std::get_if<CellError>(&pairs)) return *e;
  const auto& [xs, ys] = std::get<std::pair<Numbers, Numbers>>(pairs);
  double sum = 0;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    const double x = xs[i], y = ys[i];
    if (name == "SUMXMY2") {
      sum += (x - y) * (x - y);
    } else if (name == "SUMX2MY2") {
      sum += x * x - y * y;
    } else {
      sum += x * x + y * y;
    }
  }
  return number_result(sum);
}

void sort_ascending(Numbers& v) { std::sort(v.begin(), v.end(), total_less); }

FnResult trimmean(std::string_view, std::span<const ArgValue> args) {
  LIST_TRY(nums, list_at(args, 0));
  if (args.size() < 2) return CellError::Value;
  auto percent_or = arg_as_number(args[1]);
  if (const CellError* e = std::get_if<CellError>(&percent_or)) return *e;
  const double percent = std::get<double>(percent_or);
  if (nums.empty() || !(percent >= 0 && percent < 1)) return CellError::Num;
  sort_ascending(nums);
  const auto n = nums.size();
  const auto k = static_cast<std::size_t>(std::floor(percent * static_cast<double>(n) * 0.5));
  if (2 * k >= n) return CellError::Div0;
  double sum = 0;
  for (std::size_t i = k; i < n - k; ++i) sum += nums[i];
  return number_result(sum / static_cast<double>(n - 2 * k));
}

FnResult rank_avg(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double number = read(0);
  if (read.failed()) return read.error();
  LIST_TRY(nums, list_at(args, 1));
  const double order = read.optional(2, 0);
  if (read.failed()) return read.error();
  sort_ascending(nums);
  if (order == 0) std::reverse(nums.begin(), nums.end());
  std::size_t first = 0, count = 0;
  for (std::size_t i = 0; i < nums.size(); ++i) {
    if (numbers_equal(nums[i], number)) {
      if (count++ == 0) first = i + 1;
    }
  }
  if (count == 0) return CellError::Na;
  return number_result(static_cast<double>(first) + static_cast<double>(count - 1) / 2);
}

FnResult percentrank(std::string_view, std::span<const ArgValue> args) {
  LIST_TRY(nums, list_at(args, 0));
  if (args.size() < 2) return CellError::Value;
  NumberArgs read(args);
  const double x = read(1);
  const std::int32_t significance = saturate_i32(read.optional(2, 3));
  if (read.failed()) return read.error();
  if (nums.empty() || significance < 1) return CellError::Num;
  sort_ascending(nums);
  const std::size_t n = nums.size();
  if (std::isnan(x) || x < nums.front() || x > nums.back()) return CellError::Na;
  if (n == 1) return number_result(1);
  const double last = static_cast<double>(n - 1);
  double rank = NAN;
  for (std::size_t i = 0; i < n; ++i) {
    if (numbers_equal(nums[i], x)) {
      rank = static_cast<double>(i) / last;
      break;
    }
    if (nums[i] > x) {
      rank = ((x - nums[i - 1]) / (nums[i] - nums[i - 1]) + static_cast<double>(i - 1)) / last;
      break;
    }
  }
  // Only a NaN among the numbers leaves x unplaced.
  if (std::isnan(rank)) return CellError::Na;
  return number_result(cut_to_decimals(rank, std::min(significance, 10)));
}

FnResult percentof(std::string_view, std::span<const ArgValue> args) {
  LIST_TRY(part, list_at(args, 0));
  LIST_TRY(all, list_at(args, 1));
  double part_sum = 0, all_sum = 0;
  for (double x : part) part_sum += x;
  for (double x : all) all_sum += x;
  if (std::fabs(all_sum) < 2.220446049250313e-16) return CellError::Div0;
  return number_result(part_sum / all_sum);
}

constexpr FunctionRow kRows[] = {
    {"PERCENTOF", Level::Extra, 0, Shape::Scalar, false, percentof},
    {"PERCENTRANK", Level::Extra, 0, Shape::Scalar, false, percentrank, "rvv"},
    {"PERCENTRANK.INC", Level::Extra, 0, Shape::Scalar, false, percentrank, "rvv"},
    {"RANK.AVG", Level::Extra, 0, Shape::Scalar, false, rank_avg, "vrv"},
    {"SUMSQ", Level::Extra, 0, Shape::Scalar, false, sumsq},
    {"SUMX2MY2", Level::Extra, 0, Shape::Scalar, false, paired_sum},
    {"SUMX2PY2", Level::Extra, 0, Shape::Scalar, false, paired_sum},
    {"SUMXMY2", Level::Extra, 0, Shape::Scalar, false, paired_sum},
    {"TRIMMEAN", Level::Extra, 0, Shape::Scalar, false, trimmean, "rv"},
};

}  // namespace

std::span<const FunctionRow> sum_rank_functions() { return kRows; }

}  // namespace velmora_formula::functions
