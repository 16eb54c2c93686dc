// TRUE, FALSE, NOT, AND, OR, NA, ISERROR, ISNA, IFERROR and IFNA.
#include "families.h"
#include "kernel_util.h"

namespace velmora_formula::functions {

namespace {

FnResult constant(std::string_view name, std::span<const ArgValue>) {
  if (name == "NA") return CellError::Na;
  return bool_result(name == "TRUE");
}

FnResult not_fn(std::string_view, std::span<const ArgValue> args) {
  auto b = arg_as_bool(args[0]);
  if (const CellError* e = std::get_if<CellError>(&b)) return *e;
  return bool_result(!std::get<bool>(b));
}

// AND and OR over every value; empty values and texts inside ranges are skipped.
FnResult and_or(std::string_view name, std::span<const ArgValue> args) {
  const bool is_and = name == "AND";
  bool result = is_and;
  bool seen = false;
  for (const ArgValue& a : args) {
    std::optional<CellError> failure;
    a.for_each([&](const CellValue& v) {
      if (failure || v.is_empty() || (a.is_matrix() && v.is_text())) return;
      auto b = to_bool(v);
      if (const CellError* e = std::get_if<CellError>(&b)) {
        failure = *e;
        return;
      }
      seen = true;
      result = is_and ? (result && std::get<bool>(b)) : (result || std::get<bool>(b));
    });
    if (failure) return *failure;
  }
  if (!seen) return CellError::Value;
  return bool_result(result);
}

FnResult is_error(std::string_view name, std::span<const ArgValue> args) {
  const CellValue& v = args[0].scalar_ref();
  if (name == "ISNA") return bool_result(v.is_error() && v.error() == CellError::Na);
  return bool_result(v.is_error());
}

FnResult if_error(std::string_view name, std::span<const ArgValue> args) {
  const CellValue& v = args[0].scalar_ref();
  const bool replace = v.is_error() && (name == "IFERROR" || v.error() == CellError::Na);
  return value_result(replace ? args[1].as_scalar() : v);
}

constexpr FunctionRow kRows[] = {
    {"TRUE", Level::First, 0, Shape::Scalar, false, constant},
    {"FALSE", Level::First, 0, Shape::Scalar, false, constant},
    {"NA", Level::First, 0, Shape::Scalar, false, constant},
    {"NOT", Level::First, 1, Shape::Scalar, false, not_fn},
    {"AND", Level::First, 1, Shape::Scalar, false, and_or},
    {"OR", Level::First, 1, Shape::Scalar, false, and_or},
    {"ISERROR", Level::First, 1, Shape::Scalar, false, is_error},
    {"ISNA", Level::First, 1, Shape::Scalar, false, is_error},
    {"IFERROR", Level::First, 2, Shape::Scalar, false, if_error},
    {"IFNA", Level::First, 2, Shape::Scalar, false, if_error},
};

}  // namespace

std::span<const FunctionRow> logic_functions() { return kRows; }

}  // namespace velmora_formula::functions
