// SUM, AVERAGE, COUNT, COUNTA, COUNTBLANK, MIN and MAX.
#include <algorithm>

#include "families.h"
#include "kernel_util.h"

namespace velmora_formula::functions {

namespace {

FnResult sum_like(std::string_view name, std::span<const ArgValue> args) {
  auto collected = collect_numbers(args);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const auto& xs = std::get<std::vector<double>>(collected);
  if (name == "COUNT") return number_result(static_cast<double>(xs.size()));
  if (name == "MIN" || name == "MAX") {
    if (xs.empty()) return number_result(0);
    return number_result(name == "MIN" ? *std::min_element(xs.begin(), xs.end())
                                       : *std::max_element(xs.begin(), xs.end()));
  }
  double sum = 0;
  for (double x : xs) sum += x;
  if (name == "AVERAGE") {
    if (xs.empty()) return CellError::Div0;
    return number_result(sum / static_cast<double>(xs.size()));
  }
  return number_result(sum);
}

FnResult count_values(std::string_view name, std::span<const ArgValue> args) {
  const bool blank = name == "COUNTBLANK";
  double n = 0;
  for (const ArgValue& a : args) {
    a.for_each([&](const CellValue& v) {
      const bool is_blank = v.is_empty() || (blank && v.is_text() && v.text().empty());
      if (blank == is_blank) ++n;
    });
  }
  return number_result(n);
}

constexpr FunctionRow kRows[] = {
    {"SUM", Level::First, 0, Shape::Scalar, false, sum_like},
    {"AVERAGE", Level::First, 0, Shape::Scalar, false, sum_like},
    {"COUNT", Level::First, 0, Shape::Scalar, true, sum_like},
    {"MIN", Level::First, 0, Shape::Scalar, false, sum_like},
    {"MAX", Level::First, 0, Shape::Scalar, false, sum_like},
    {"COUNTA", Level::First, 0, Shape::Scalar, true, count_values},
    {"COUNTBLANK", Level::First, 0, Shape::Scalar, true, count_values},
};

}  // namespace

std::span<const FunctionRow> aggregate_functions() { return kRows; }

}  // namespace velmora_formula::functions
