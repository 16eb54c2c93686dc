// SUM, AVERAGE, COUNT, COUNTA, COUNTBLANK, MIN and MAX.
#include <algorithm>

#include "families.h"
#include "kernel_util.h"

namespace velmora_formula::functions {

namespace {

// One pass over the numbers, in order, so that sums are those of a collected list.
FnResult sum_like(std::string_view name, std::span<const ArgValue> args) {
  double sum = 0, count = 0;
  std::optional<CellError> failed;
  // An array computed from whole columns holds, past its values, one number many times over.
  const auto for_each_unread = [&](auto&& f) -> std::optional<CellError> {
    for (const ArgValue& a : args) {
      if (!a.unread()) continue;
      const CellValue& v = a.unread_value();
      if (v.is_error()) return v.error();
      if (v.is_number()) f(v.number(), static_cast<double>(a.unread()));
    }
    return std::nullopt;
  };
  if (name == "MIN" || name == "MAX") {
    const bool min = name == "MIN";
    double best = 0;
    const auto take = [&](double x) {
      if (count++ == 0 || (min ? x < best : best < x)) best = x;
    };
    failed = for_each_number(args, take);
    if (!failed) failed = for_each_unread([&](double x, double) { take(x); });
    if (failed) return *failed;
    return number_result(best);
  }
  failed = for_each_number(args, [&](double x) {
    sum += x;
    ++count;
  });
  if (!failed) {
    failed = for_each_unread([&](double x, double n) {
      sum += x * n;
      count += n;
    });
  }
  if (failed) return *failed;
  if (name == "AVERAGE") {
    if (count == 0) return CellError::Div0;
    return number_result(sum / count);
  }
  return number_result(sum);
}

// COUNT never fails: it counts the numbers of references and arrays, and the values
// written in the formula that read as numbers (an omitted argument is 0); errors and
// other texts are passed over.
FnResult count_numbers(std::string_view, std::span<const ArgValue> args) {
  double n = 0;
  for (const ArgValue& a : args) {
    if (a.is_scalar() && !a.is_referenced()) {
      const CellValue& v = a.scalar();
      if (v.is_number() || v.is_bool() || v.is_empty() || (v.is_text() && text_to_number(v.text()))) ++n;
      continue;
    }
    a.for_each([&](const CellValue& v) { n += v.is_number(); });
  }
  return number_result(n);
}

FnResult count_values(std::string_view name, std::span<const ArgValue> args) {
  const bool blank = name == "COUNTBLANK";
  double n = 0;
  for (const ArgValue& a : args) {
    if (!blank && a.is_omitted()) {
      ++n;  // the 0 it stands for
      continue;
    }
    a.for_each([&](const CellValue& v) {
      const bool is_blank = v.is_empty() || (blank && v.is_text() && v.text().empty());
      if (blank == is_blank) ++n;
    });
    if (blank) n += static_cast<double>(a.unread_empty());
  }
  return number_result(n);
}

constexpr FunctionRow kRows[] = {
    {"SUM", Level::First, 0, Shape::Scalar, false, sum_like},
    {"AVERAGE", Level::First, 0, Shape::Scalar, false, sum_like},
    {"COUNT", Level::First, 0, Shape::Scalar, true, count_numbers},
    {"MIN", Level::First, 0, Shape::Scalar, false, sum_like},
    {"MAX", Level::First, 0, Shape::Scalar, false, sum_like},
    {"COUNTA", Level::First, 0, Shape::Scalar, true, count_values},
    {"COUNTBLANK", Level::First, 0, Shape::Scalar, true, count_values},
};

}  // namespace

std::span<const FunctionRow> aggregate_functions() { return kRows; }

}  // namespace velmora_formula::functions
