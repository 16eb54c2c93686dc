// TRUE, FALSE, NA, NOT, AND, OR, XOR, IF, IFS, IFERROR, IFNA, CHOOSE, SWITCH
// and the type tests. Every argument arrives evaluated; the choosing functions
// only pick among values, and give the one they pick whole (an array chosen is the result).
#include <algorithm>
#include <cmath>
#include <optional>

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

// AND, OR and XOR read the truth of each value written in the formula; of
// references and arrays only numbers and truth values count (a text there, even
// "TRUE", is skipped). They never stop early: an error after a deciding value is
// still the result. An omitted argument is FALSE. With nothing to read the answer
// is #VALUE!.
FnResult and_or_xor(std::string_view name, std::span<const ArgValue> args) {
  std::size_t true_count = 0, false_count = 0;
  for (const ArgValue& a : args) {
    if (a.is_scalar() && !a.is_referenced()) {
      auto b = to_bool(a.scalar());  // an omitted argument is FALSE
      if (const CellError* e = std::get_if<CellError>(&b)) return *e;
      ++(std::get<bool>(b) ? true_count : false_count);
      continue;
    }
    std::optional<CellError> failure;
    a.for_each([&](const CellValue& v) {
      if (failure) return;
      if (v.is_error()) {
        failure = v.error();
      } else if (v.is_bool()) {
        ++(v.boolean() ? true_count : false_count);
      } else if (v.is_number()) {
        ++(v.number() != 0 ? true_count : false_count);
      }
    });
    if (failure) return *failure;
  }
  if (true_count + false_count == 0) return CellError::Value;
  if (name == "AND") return bool_result(false_count == 0);
  if (name == "OR") return bool_result(true_count > 0);
  return bool_result(true_count % 2 == 1);
}

FnResult if_fn(std::string_view, std::span<const ArgValue> args) {
  auto c = arg_as_bool(args[0]);
  if (const CellError* e = std::get_if<CellError>(&c)) return *e;
  if (std::get<bool>(c)) return args.size() < 2 ? bool_result(true) : args[1];
  return args.size() < 3 ? bool_result(false) : args[2];
}

FnResult ifs(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2 || args.size() % 2 != 0) return CellError::Value;
  for (std::size_t i = 0; i + 1 < args.size(); i += 2) {
    auto c = arg_as_bool(args[i]);
    if (const CellError* e = std::get_if<CellError>(&c)) return *e;
    if (std::get<bool>(c)) return args[i + 1];
  }
  return CellError::Na;
}

FnResult is_error(std::string_view name, std::span<const ArgValue> args) {
  const CellValue& v = args[0].scalar_ref();
  if (name == "ISNA") return bool_result(v.is_error() && v.error() == CellError::Na);
  return bool_result(v.is_error());
}

FnResult is_type(std::string_view name, std::span<const ArgValue> args) {
  const CellValue& v = args[0].scalar_ref();
  if (name == "ISBLANK") return bool_result(v.is_empty());
  if (name == "ISNUMBER") return bool_result(v.is_number());
  if (name == "ISTEXT") return bool_result(v.is_text());
  return bool_result(!v.is_text());  // ISNONTEXT
}

FnResult if_error(std::string_view name, std::span<const ArgValue> args) {
  const CellValue& v = args[0].scalar_ref();
  const bool replace = v.is_error() && (name == "IFERROR" || v.error() == CellError::Na);
  if (!replace) return value_result(v);
  if (args.size() < 2) return CellError::Value;
  return args[1];
}

// CHOOSE over an array of indexes: each element picks the element at its place from the value
// its index names, every array stretched as arithmetic stretches it (CHOOSE({1,2},A1:A6,B1:B6)
// is the block of both columns).
FnResult choose_each(std::span<const ArgValue> args) {
  std::uint32_t rows = args[0].rows(), cols = args[0].cols();
  for (const ArgValue& a : args.subspan(1)) {
    rows = std::max(rows, a.rows());
    cols = std::max(cols, a.cols());
  }
  if (std::uint64_t{rows} * cols > kMaxArrayCells) return CellError::Num;
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t j = 0; j < cols; ++j) {
      const CellValue which = args[0].broadcast_at(i, j);
      auto n = to_number(which);
      if (const CellError* e = std::get_if<CellError>(&n)) {
        out.push_back(CellValue::from_error(*e));
        continue;
      }
      const std::int64_t index = std::max<std::int64_t>(0, saturate_i64(std::trunc(std::get<double>(n))));
      if (index == 0 || static_cast<std::uint64_t>(index) >= args.size()) {
        out.push_back(CellValue::from_error(CellError::Value));
        continue;
      }
      out.push_back(args[static_cast<std::size_t>(index)].broadcast_at(i, j));
    }
  }
  return ArgValue::matrix(rows, cols, std::move(out));
}

FnResult choose(std::string_view, std::span<const ArgValue> args) {
  if (args[0].size() > 1) return choose_each(args);
  auto n = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  const std::int64_t index = std::max<std::int64_t>(0, saturate_i64(std::trunc(std::get<double>(n))));
  if (index == 0 || static_cast<std::uint64_t>(index) >= args.size()) return CellError::Value;
  // The chosen argument whole: a range chosen is summed, counted or spilled as a range.
  return args[static_cast<std::size_t>(index)];
}

FnResult switch_fn(std::string_view, std::span<const ArgValue> args) {
  const CellValue& e = args[0].scalar_ref();
  if (e.is_error()) return e.error();
  std::size_t i = 1;
  // An error among the values answers when nothing matches and no default is given.
  std::optional<CellError> error;
  for (; i + 1 < args.size(); i += 2) {
    const CellValue& v = args[i].scalar_ref();
    if (v.is_error() && !error) error = v.error();
    if (values_equal(e, v)) return args[i + 1];
  }
  if (i < args.size()) return args[i];
  return error ? *error : CellError::Na;
}

constexpr FunctionRow kRows[] = {
    {"TRUE", Level::First, 0, Shape::Scalar, false, constant, "v"},
    {"FALSE", Level::First, 0, Shape::Scalar, false, constant, "v"},
    {"NA", Level::First, 0, Shape::Scalar, false, constant, "v"},
    {"NOT", Level::First, 1, Shape::Scalar, false, not_fn, "v"},
    {"AND", Level::First, 0, Shape::Scalar, false, and_or_xor},
    {"OR", Level::First, 0, Shape::Scalar, false, and_or_xor},
    {"XOR", Level::First, 0, Shape::Scalar, false, and_or_xor},
    {"IF", Level::First, 1, Shape::Scalar, false, if_fn, "vc"},
    {"IFS", Level::First, 0, Shape::Scalar, false, ifs, "+vc"},
    {"IFERROR", Level::First, 1, Shape::Scalar, false, if_error, "vc"},
    {"IFNA", Level::First, 1, Shape::Scalar, false, if_error, "vc"},
    {"CHOOSE", Level::First, 1, Shape::Array, false, choose, "r+r"},
    {"SWITCH", Level::First, 3, Shape::Scalar, false, switch_fn, "vc"},
    {"ISBLANK", Level::First, 1, Shape::Scalar, false, is_type, "v"},
    {"ISERROR", Level::First, 1, Shape::Scalar, false, is_error, "v"},
    {"ISNA", Level::First, 1, Shape::Scalar, false, is_error, "v"},
    {"ISNUMBER", Level::First, 1, Shape::Scalar, false, is_type, "v"},
    {"ISTEXT", Level::First, 1, Shape::Scalar, false, is_type, "v"},
    {"ISNONTEXT", Level::First, 1, Shape::Scalar, false, is_type, "v"},
};

}  // namespace

std::span<const FunctionRow> logic_functions() { return kRows; }

}  // namespace velmora_formula::functions
