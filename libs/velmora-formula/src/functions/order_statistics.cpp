// PRODUCT, MEDIAN, MODE, LARGE, SMALL, RANK, PERCENTILE, QUARTILE, SUMPRODUCT
// and SUBTOTAL.
#include <algorithm>
#include <cmath>

#include "families.h"
#include "numeric_args.h"
#include "order_statistics_modes.h"

namespace velmora_formula::functions {

namespace {

using Numbers = std::variant<std::vector<double>, CellError>;

FnResult product(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  if (xs.empty()) return number_result(0);
  double r = 1;
  for (double x : xs) r *= x;
  return number_result(r);
}

FnResult median(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (CellError* e = std::get_if<CellError>(&collected)) return *e;
  auto& xs = std::get<std::vector<double>>(collected);
  if (xs.empty()) return CellError::Num;
  std::sort(xs.begin(), xs.end(), total_less);
  const std::size_t mid = xs.size() / 2;
  if (xs.size() % 2 != 0) return number_result(xs[mid]);
  return number_result((xs[mid - 1] + xs[mid]) * 0.5);
}

FnResult mode(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const std::vector<double> modes = most_frequent(std::get<std::vector<double>>(collected), true);
  if (modes.empty()) return CellError::Na;
  return number_result(modes.front());
}

FnResult large_small(std::string_view name, std::span<const ArgValue> args) {
  Numbers collected = numbers_of(args[0]);
  if (CellError* e = std::get_if<CellError>(&collected)) return *e;
  auto& xs = std::get<std::vector<double>>(collected);
  NumberArgs read(args);
  const std::uint64_t k = saturate_u64(read(1));
  if (read.failed()) return read.error();
  if (k == 0 || k > xs.size()) return CellError::Num;
  const std::size_t index = name == "SMALL" ? k - 1 : xs.size() - k;
  std::nth_element(xs.begin(), xs.begin() + static_cast<std::ptrdiff_t>(index), xs.end(),
                   total_less);
  return number_result(xs[index]);
}

FnResult rank(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  Numbers collected = numbers_of(args[1]);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const double order = read.optional(2, 0);
  if (read.failed()) return read.error();
  const auto& xs = std::get<std::vector<double>>(collected);
  bool found = false;
  double above = 0, below = 0;
  for (double y : xs) {
    if (numbers_equal(y, x)) {
      found = true;
    } else if (y > x) {
      ++above;
    } else if (y < x) {
      ++below;
    }
  }
  if (!found) return CellError::Na;
  return number_result(1 + (order != 0 ? below : above));
}

FnResult percentile(std::string_view, std::span<const ArgValue> args) {
  Numbers collected = numbers_of(args[0]);
  if (CellError* e = std::get_if<CellError>(&collected)) return *e;
  auto& xs = std::get<std::vector<double>>(collected);
  NumberArgs read(args);
  const double p = read(1);
  if (read.failed()) return read.error();
  if (xs.empty() || p < 0 || p > 1) return CellError::Num;
  std::sort(xs.begin(), xs.end(), total_less);
  const double h = p * static_cast<double>(xs.size() - 1);
  const double lo_h = std::floor(h);
  const auto last = static_cast<std::int64_t>(xs.size() - 1);
  const auto lo = static_cast<std::size_t>(std::clamp<std::int64_t>(saturate_i64(lo_h), 0, last));
  const auto hi =
      static_cast<std::size_t>(std::clamp<std::int64_t>(saturate_i64(std::ceil(h)), 0, last));
  return number_result(xs[lo] + (h - lo_h) * (xs[hi] - xs[lo]));
}

FnResult quartile(std::string_view, std::span<const ArgValue> args) {
  // An error among the values comes before the quart's, as PERCENTILE gives it.
  if (auto e = first_error(args[0])) return *e;
  NumberArgs read(args);
  const double quart = std::trunc(read(1));
  if (read.failed()) return read.error();
  if (!(quart >= 0 && quart <= 4)) return CellError::Num;
  const ArgValue forwarded[] = {args[0], ArgValue(CellValue::from_number(quart * 0.25))};
  auto r = call_function_inner("PERCENTILE", forwarded);
  if (const CellError* e = std::get_if<CellError>(&r)) return *e;
  return value_result(std::get<CellValue>(std::move(r)));
}

FnResult sumproduct(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  // Arrays of the same count in another shape (a column against a row) do not pair up. A
  // whole column read to the used extent pairs as the full column it is.
  const std::uint32_t full_rows = args[0].open_rows(), full_cols = args[0].open_cols();
  std::uint32_t rows = 0, cols = 0;
  for (const ArgValue& a : args) {
    if (a.open_rows() != full_rows || a.open_cols() != full_cols) return CellError::Value;
    rows = std::max(rows, a.rows());
    cols = std::max(cols, a.cols());
  }
  // The number one element gives a term; an error ends the sum.
  const auto factor = [](const CellValue& v) { return v.is_number() ? v.number() : v.is_bool() && v.boolean() ? 1.0 : 0.0; };
  double sum = 0;
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      double term = 1;
      for (std::size_t j = 0; j < args.size(); ++j) {
        const ArgValue& a = args[j];
        const CellValue& v = r < a.rows() && c < a.cols() ? a.at(r, c) : a.unread_value();
        if (v.is_error()) return v.error();
        term = j == 0 ? factor(v) : term * factor(v);
      }
      sum += term;
    }
  }
  // Whole columns pair up past their values too: one more row of terms, counted that often.
  const std::uint64_t unread = std::uint64_t{full_rows} * full_cols - std::uint64_t{rows} * cols;
  if (unread) {
    double term = 1;
    for (std::size_t j = 0; j < args.size(); ++j) {
      const CellValue& v = args[j].unread_value();
      if (v.is_error()) return v.error();
      term = j == 0 ? factor(v) : term * factor(v);
    }
    sum += term * static_cast<double>(unread);
  }
  return number_result(sum);
}

FnResult subtotal(std::string_view, std::span<const ArgValue> args) {
  static constexpr std::string_view kNames[] = {"AVERAGE", "COUNT",   "COUNTA", "MAX",
                                                "MIN",     "PRODUCT", "STDEV",  "STDEV.P",
                                                "SUM",     "VAR",     "VAR.P"};
  NumberArgs read(args);
  std::int32_t number = saturate_i32(read(0));
  if (read.failed()) return read.error();
  if (number > 99) number -= 100;
  if (number < 1 || number > 11) return CellError::Value;
  auto r = call_function_inner(kNames[number - 1], args.subspan(1));
  if (const CellError* e = std::get_if<CellError>(&r)) return *e;
  return value_result(std::get<CellValue>(std::move(r)));
}

constexpr FunctionRow kRows[] = {
    {"PRODUCT", Level::First, 0, Shape::Scalar, false, product},
    {"MEDIAN", Level::First, 0, Shape::Scalar, false, median},
    {"MODE", Level::First, 0, Shape::Scalar, false, mode},
    {"MODE.SNGL", Level::First, 0, Shape::Scalar, false, mode},
    {"LARGE", Level::First, 2, Shape::Scalar, false, large_small, "rv"},
    {"SMALL", Level::First, 2, Shape::Scalar, false, large_small, "rv"},
    {"RANK", Level::First, 2, Shape::Scalar, true, rank, "vrv"},
    {"RANK.EQ", Level::First, 2, Shape::Scalar, true, rank, "vrv"},
    {"PERCENTILE", Level::First, 2, Shape::Scalar, false, percentile, "rv"},
    {"PERCENTILE.INC", Level::First, 2, Shape::Scalar, false, percentile, "rv"},
    {"QUARTILE", Level::First, 2, Shape::Scalar, false, quartile, "rv"},
    {"QUARTILE.INC", Level::First, 2, Shape::Scalar, false, quartile, "rv"},
    {"SUMPRODUCT", Level::First, 0, Shape::Scalar, false, sumproduct},
    {"SUBTOTAL", Level::First, 2, Shape::Scalar, false, subtotal, "v+r"},
};

}  // namespace

std::span<const FunctionRow> order_statistic_functions() { return kRows; }

}  // namespace velmora_formula::functions
