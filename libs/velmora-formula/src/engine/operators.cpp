// Unary and binary operators on values, and their broadcasting over arrays.
#include <cmath>

#include "../functions/cell_in_place.h"
#include "../functions/text_args.h"
#include "../number_text.h"
#include "../text_case.h"
#include "context.h"

namespace velmora_formula::engine {

namespace {

using parser::BinaryOp;
using parser::UnaryOp;

CellValue number_or_num(double x) {
  return std::isfinite(x) ? CellValue::from_number(x) : CellValue::from_error(CellError::Num);
}

CellValue bool_value(bool b) { return CellValue::from_bool(b); }

// Values of different kinds order by kind, numbers before texts before truth values,
// with no conversion: the text "1" is greater than the number 1 in every spreadsheet.
// An empty value stands for the other side's zero, empty text or FALSE. 2: unordered (NaN).
int kind_rank(CellValue::Kind k) {
  switch (k) {
    case CellValue::Kind::Number: return 0;
    case CellValue::Kind::Text: return 1;
    default: return 2;
  }
}

int compare_values(const CellValue& a, const CellValue& b) {
  using K = CellValue::Kind;
  const K ka = a.is_empty() ? b.kind() : a.kind();
  const K kb = b.is_empty() ? a.kind() : b.kind();
  if (ka == K::Empty) return 0;
  if (ka != kb) return kind_rank(ka) < kind_rank(kb) ? -1 : 1;
  if (ka == K::Number) {
    const double p = a.is_empty() ? 0 : a.number(), q = b.is_empty() ? 0 : b.number();
    if (std::isnan(p) || std::isnan(q)) return 2;
    if (functions::numbers_equal(p, q)) return 0;  // 0.1+0.2 is not above 0.3
    return p < q ? -1 : 1;
  }
  if (ka == K::Bool) {
    const int p = !a.is_empty() && a.boolean(), q = !b.is_empty() && b.boolean();
    return p < q ? -1 : (p > q ? 1 : 0);
  }
  const std::string_view x = a.is_empty() ? std::string_view() : std::string_view(a.text());
  const std::string_view y = b.is_empty() ? std::string_view() : std::string_view(b.text());
  return detail::compare_text(x, y);
}

// An empty cell is FALSE beside a truth value, as it is 0 beside a number.
bool empty_beside_bool(const CellValue& a, const CellValue& b) {
  return (a.is_empty() && b.is_bool()) || (a.is_bool() && b.is_empty());
}

// +, -, * or / of two numbers appended to `out` as eval_binary answers it, the number built in
// place; false, appending nothing, for any other operator or values or an answer that is no
// finite number.
bool push_arithmetic(std::vector<CellValue>& out, BinaryOp op, const CellValue& a, const CellValue& b) {
  if (!a.is_number() || !b.is_number()) return false;
  const double x = a.number(), y = b.number();
  double z = 0;
  switch (op) {
    case BinaryOp::Add: z = x + y; break;
    case BinaryOp::Sub: z = x - y; break;
    case BinaryOp::Mul: z = x * y; break;
    case BinaryOp::Div:
      if (y == 0) return false;
      z = x / y;
      break;
    default: return false;
  }
  if (!std::isfinite(z)) return false;
  out.emplace_back(functions::NumberCell{z});
  return true;
}

// Whether x + y cancels to within rounding of its operands (both within 2^-48 of each other's
// size): 0.1+0.2-0.3 leaves 5.55E-17 that no one typing it means.
bool cancels(double x, double y) {
  if (x == 0 || y == 0 || (x < 0) == (y < 0)) return false;
  constexpr double kRounding = 0x1p-48;
  const double d = std::fabs(x + y);
  return d < std::fabs(x) * kRounding && d < std::fabs(y) * kRounding;
}

}  // namespace

CellValue eval_unary(UnaryOp op, const CellValue& v) {
  // A leading plus changes nothing, so =+A1 shows A1's text or truth value as =A1 does.
  if (op == UnaryOp::Plus && (v.is_text() || v.is_bool())) return v;
  auto n = functions::to_number(v);
  if (const CellError* e = std::get_if<CellError>(&n)) return CellValue::from_error(*e);
  const double x = std::get<double>(n);
  switch (op) {
    case UnaryOp::Neg:
      return CellValue::from_number(-x);
    case UnaryOp::Plus:
      return CellValue::from_number(x);
    case UnaryOp::Percent:
      return CellValue::from_number(x / 100);
  }
  return CellValue::from_number(x);
}

CellValue eval_binary(BinaryOp op, const CellValue& a, const CellValue& b) {
  if (a.is_error()) return a;
  if (b.is_error()) return b;
  switch (op) {
    case BinaryOp::Eq:
      if (empty_beside_bool(a, b)) return bool_value(compare_values(a, b) == 0);
      return bool_value(functions::values_equal(a, b));
    case BinaryOp::Neq:
      if (empty_beside_bool(a, b)) return bool_value(compare_values(a, b) != 0);
      return bool_value(!functions::values_equal(a, b));
    case BinaryOp::Lt:
    case BinaryOp::Lte:
    case BinaryOp::Gt:
    case BinaryOp::Gte: {
      const int cmp = compare_values(a, b);
      if (cmp == 2) return bool_value(false);
      switch (op) {
        case BinaryOp::Lt: return bool_value(cmp < 0);
        case BinaryOp::Lte: return bool_value(cmp <= 0);
        case BinaryOp::Gt: return bool_value(cmp > 0);
        default: return bool_value(cmp >= 0);
      }
    }
    case BinaryOp::Concat: {
      std::string joined = value_text(a) + value_text(b);
      // No cell holds a longer text: past it the join is #VALUE!, as the text functions' results are.
      if (joined.size() > functions::kMaxTextChars && functions::char_count(joined) > functions::kMaxTextChars) {
        return CellValue::from_error(CellError::Value);
      }
      return CellValue::from_text(std::move(joined));
    }
    default:
      break;
  }
  auto xn = functions::to_number(a);
  auto yn = functions::to_number(b);
  if (!std::holds_alternative<double>(xn) || !std::holds_alternative<double>(yn)) {
    return CellValue::from_error(CellError::Value);
  }
  const double x = std::get<double>(xn), y = std::get<double>(yn);
  switch (op) {
    case BinaryOp::Add: return number_or_num(x + y);
    case BinaryOp::Sub: return number_or_num(x - y);
    case BinaryOp::Mul: return number_or_num(x * y);
    case BinaryOp::Div:
      // Only a true zero: 1/1E-17 is 1E+17 in every spreadsheet.
      if (y == 0) return CellValue::from_error(CellError::Div0);
      return number_or_num(x / y);
    case BinaryOp::Pow: return number_or_num(std::pow(x, y));
    default: return CellValue::from_error(CellError::Value);
  }
}

CellValue eval_outer_binary(BinaryOp op, const CellValue& a, const CellValue& b) {
  // Two numbers, the usual last step of a chain, skip the general reading (x - y is x + -y exactly).
  if (a.is_number() && b.is_number() && (op == BinaryOp::Add || op == BinaryOp::Sub)) {
    const double x = a.number(), y = op == BinaryOp::Sub ? -b.number() : b.number();
    if (cancels(x, y)) return CellValue::from_number(0);
    return number_or_num(x + y);
  }
  CellValue v = eval_binary(op, a, b);
  if ((op != BinaryOp::Add && op != BinaryOp::Sub) || !v.is_number() || v.number() == 0) return v;
  double x = 0, y = 0;
  if (a.is_number() && b.is_number()) {
    x = a.number();
    y = b.number();
  } else {
    const auto xn = functions::to_number(a), yn = functions::to_number(b);
    if (!std::holds_alternative<double>(xn) || !std::holds_alternative<double>(yn)) return v;
    x = std::get<double>(xn);
    y = std::get<double>(yn);
  }
  return cancels(x, op == BinaryOp::Sub ? -y : y) ? CellValue::from_number(0) : v;
}

std::variant<ArgValue, CellError> broadcast_binary(BinaryOp op, const ArgValue& l,
                                                   const ArgValue& r) {
  if (l.is_scalar() && r.is_scalar()) return ArgValue(eval_binary(op, l.scalar(), r.scalar()));
  std::vector<CellValue> out;
  if (l.is_scalar() || r.is_scalar()) {
    const ArgValue& m = l.is_scalar() ? r : l;
    if (m.size() > kMaxCells) return CellError::Num;
    out.reserve(m.size());
    for (std::uint32_t i = 0; i < m.rows(); ++i) {
      const CellValue* row = m.row_ptr(i);
      for (std::uint32_t j = 0; j < m.cols(); ++j) {
        const CellValue& a = l.is_scalar() ? l.scalar() : row[j];
        const CellValue& b = l.is_scalar() ? row[j] : r.scalar();
        if (!push_arithmetic(out, op, a, b)) out.push_back(eval_binary(op, a, b));
      }
    }
    ArgValue result = ArgValue::matrix(m.rows(), m.cols(), std::move(out));
    if (m.unread()) {
      result.set_unread(m.unread(), l.is_scalar() ? eval_binary(op, l.scalar(), m.unread_value())
                                                  : eval_binary(op, m.unread_value(), r.scalar()));
    }
    return result;
  }
  const std::uint32_t rows = std::max(l.rows(), r.rows());
  const std::uint32_t cols = std::max(l.cols(), r.cols());
  if (std::uint64_t{rows} * cols > kMaxCells) return CellError::Num;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t j = 0; j < cols; ++j) {
      const CellValue& a = l.broadcast_at(i, j);
      const CellValue& b = r.broadcast_at(i, j);
      if (!push_arithmetic(out, op, a, b)) out.push_back(eval_binary(op, a, b));
    }
  }
  ArgValue result = ArgValue::matrix(rows, cols, std::move(out));
  // Two whole columns (or rows) of one shape pair up past their values as well.
  if (l.unread() && l.unread() == r.unread() && l.rows() == r.rows() && l.cols() == r.cols()) {
    result.set_unread(l.unread(), eval_binary(op, l.unread_value(), r.unread_value()));
  }
  return result;
}

}  // namespace velmora_formula::engine
