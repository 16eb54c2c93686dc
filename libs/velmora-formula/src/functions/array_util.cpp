#include "array_util.h"

#include <charconv>
#include <cmath>

#include "../text_case.h"

namespace velmora_formula::functions {

Matrix as_matrix(const ArgValue& a) {
  Matrix m;
  m.rows = a.rows();
  m.cols = a.cols();
  m.cells.reserve(a.size());
  a.for_each([&](const CellValue& v) { m.cells.push_back(v); });
  return m;
}

ArgValue to_arg(Matrix m) { return ArgValue::matrix(m.rows, m.cols, std::move(m.cells)); }

bool absent(std::span<const ArgValue> args, std::size_t i) {
  return i >= args.size() || args[i].scalar_ref().is_empty();
}

std::variant<std::int64_t, CellError> opt_count(std::span<const ArgValue> args, std::size_t i,
                                                std::int64_t fallback) {
  if (absent(args, i)) return fallback;
  auto n = arg_as_number(args[i]);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  return saturate_i64(std::trunc(std::get<double>(n)));
}

std::variant<std::vector<std::int64_t>, CellError> whole_numbers(std::span<const ArgValue> args,
                                                                 std::size_t i, std::int64_t fallback) {
  if (absent(args, i)) return std::vector<std::int64_t>{fallback};
  std::vector<std::int64_t> out;
  std::optional<CellError> failure;
  args[i].for_each([&](const CellValue& v) {
    if (failure) return;
    auto n = to_number(v);
    if (const CellError* e = std::get_if<CellError>(&n)) {
      failure = *e;
      return;
    }
    out.push_back(saturate_i64(std::trunc(std::get<double>(n))));
  });
  if (failure) return *failure;
  return out;
}

std::variant<bool, CellError> opt_flag(std::span<const ArgValue> args, std::size_t i,
                                       bool fallback) {
  if (absent(args, i)) return fallback;
  return arg_as_bool(args[i]);
}

std::variant<std::optional<std::string>, CellError> opt_text(std::span<const ArgValue> args,
                                                             std::size_t i) {
  if (i >= args.size()) return std::nullopt;
  const CellValue& v = args[i].scalar_ref();
  if (v.is_empty()) return std::nullopt;
  if (v.is_error()) return v.error();
  std::string text = v.as_display_string();
  if (text.empty()) return std::nullopt;
  return text;
}

namespace {

int class_rank(const CellValue& v) {
  switch (v.kind()) {
    case CellValue::Kind::Number:
      return 0;
    case CellValue::Kind::Text:
      return 1;
    case CellValue::Kind::Bool:
      return 2;
    case CellValue::Kind::Error:
      return 3;
    case CellValue::Kind::Empty:
      break;
  }
  return 4;
}

constexpr const char* kErrorKinds[] = {"Div0", "Ref",  "Name",  "Value", "Na",
                                       "Circ", "Num", "Spill", "Parse"};

}  // namespace

int compare_cell_values(const CellValue& a, const CellValue& b) {
  const int ra = class_rank(a), rb = class_rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  switch (a.kind()) {
    case CellValue::Kind::Number: {
      const double x = a.number(), y = b.number();
      if (x < y) return -1;
      if (x > y) return 1;
      const bool nx = std::signbit(x), ny = std::signbit(y);
      return nx == ny ? 0 : (nx ? -1 : 1);
    }
    case CellValue::Kind::Text: {
      return detail::compare_text(a.text(), b.text());
    }
    case CellValue::Kind::Bool:
      return a.boolean() == b.boolean() ? 0 : (a.boolean() ? 1 : -1);
    default:
      return 0;
  }
}

std::string cell_key(const CellValue& v) {
  switch (v.kind()) {
    case CellValue::Kind::Empty:
      return "E:";
    case CellValue::Kind::Number: {
      const double x = v.number() == 0 ? 0.0 : v.number();
      char buf[400];
      auto res = std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, 12);
      return "N:" + std::string(buf, res.ptr);
    }
    case CellValue::Kind::Text:
      return "T:" + detail::lower_text(v.text());
    case CellValue::Kind::Bool:
      return v.boolean() ? "B:true" : "B:false";
    case CellValue::Kind::Error:
      break;
  }
  return std::string("X:") + kErrorKinds[static_cast<int>(v.error())];
}

}  // namespace velmora_formula::functions
