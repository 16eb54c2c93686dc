// MDETERM and MINVERSE on numeric matrices of at most 64 by 64, MMULT on
// matrices within the array budget, MUNIT. MINVERSE, MMULT and MUNIT give
// their whole matrix.
#include <cmath>
#include <optional>
#include <cstdint>
#include <utility>
#include <vector>

#include "families.h"
#include "kernel_util.h"

namespace velmora_formula::functions {

namespace {

constexpr std::uint32_t kMaxSide = 64;

struct Matrix {
  std::uint32_t rows = 0, cols = 0;
  std::vector<double> v;  // row-major
  double& at(std::uint32_t r, std::uint32_t c) { return v[std::size_t{r} * cols + c]; }
};

// A single value as a matrix element: a text ("5" too) or an empty cell is no element
// (#VALUE!), as a text or an empty cell inside a range is not; a truth value counts as 1 or 0
// and an omitted argument as 0.
std::variant<double, CellError> scalar_element(const ArgValue& a) {
  const CellValue& v = a.scalar();
  if (v.is_text() || (v.is_empty() && a.is_referenced())) return CellError::Value;
  return to_number(v);
}

std::variant<Matrix, CellError> arg_to_matrix(const ArgValue& a, std::uint64_t max_side = kMaxSide) {
  if (a.is_scalar()) {
    auto x = scalar_element(a);
    if (const CellError* e = std::get_if<CellError>(&x)) return *e;
    return Matrix{1, 1, {std::get<double>(x)}};
  }
  if (a.rows() < 1 || a.rows() > max_side || a.cols() < 1 || a.cols() > max_side) {
    return CellError::Value;
  }
  Matrix m{a.rows(), a.cols(), {}};
  m.v.reserve(a.size());
  // The first cell that holds no number decides: an error value passes on, anything else
  // is #VALUE!.
  std::optional<CellError> bad;
  a.for_each([&](const CellValue& c) {
    if (!bad && !c.is_number()) bad = c.is_error() ? c.error() : CellError::Value;
    m.v.push_back(bad ? 0 : c.number());
  });
  if (bad) return *bad;
  return m;
}

// A matrix result, also of one cell: INDEX and ROWS see the product of a row and a column as
// the 1 x 1 array it is. A non-finite element makes the whole result the one #NUM!: the
// product or inverse has overflowed, not one cell of it.
FnResult as_result(const Matrix& m) {
  std::vector<CellValue> cells;
  cells.reserve(m.v.size());
  for (double x : m.v) {
    if (!std::isfinite(x)) return CellError::Num;
    cells.push_back(CellValue::from_number(x));
  }
  return ArgValue::matrix(m.rows, m.cols, std::move(cells));
}

double matrix_determinant(Matrix a) {
  const std::uint32_t n = a.rows;
  double det = 1;
  for (std::uint32_t j = 0; j < n; ++j) {
    std::uint32_t pivot = j;
    for (std::uint32_t r = j + 1; r < n; ++r) {
      if (std::fabs(a.at(r, j)) > std::fabs(a.at(pivot, j))) pivot = r;
    }
    if (std::fabs(a.at(pivot, j)) < 1e-15) return 0;
    if (pivot != j) {
      for (std::uint32_t k = 0; k < n; ++k) std::swap(a.at(pivot, k), a.at(j, k));
      det = -det;
    }
    det = det * a.at(j, j);
    for (std::uint32_t r = j + 1; r < n; ++r) {
      const double f = a.at(r, j) / a.at(j, j);
      for (std::uint32_t k = j; k < n; ++k) a.at(r, k) = a.at(r, k) - f * a.at(j, k);
    }
  }
  return det;
}

std::variant<Matrix, CellError> matrix_inverse(Matrix a) {
  const std::uint32_t n = a.rows;
  Matrix inv{n, n, std::vector<double>(std::size_t{n} * n, 0.0)};
  for (std::uint32_t i = 0; i < n; ++i) inv.at(i, i) = 1;
  for (std::uint32_t h = 0; h < n; ++h) {
    std::uint32_t pivot = h;
    for (std::uint32_t r = h + 1; r < n; ++r) {
      if (std::fabs(a.at(r, h)) > std::fabs(a.at(pivot, h))) pivot = r;
    }
    if (!(std::fabs(a.at(pivot, h)) >= 1e-15)) return CellError::Num;
    if (pivot != h) {
      for (std::uint32_t k = 0; k < n; ++k) {
        std::swap(a.at(pivot, k), a.at(h, k));
        std::swap(inv.at(pivot, k), inv.at(h, k));
      }
    }
    const double p = a.at(h, h);
    for (std::uint32_t k = 0; k < n; ++k) {
      a.at(h, k) /= p;
      inv.at(h, k) /= p;
    }
    for (std::uint32_t j = 0; j < n; ++j) {
      if (j == h) continue;
      const double f = a.at(j, h);
      if (std::fabs(f) < 1e-18) continue;
      for (std::uint32_t k = 0; k < n; ++k) {
        a.at(j, k) -= f * a.at(h, k);
        inv.at(j, k) -= f * inv.at(h, k);
      }
    }
  }
  return inv;
}

FnResult mdeterm(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  const ArgValue& a = args[0];
  if (a.is_scalar()) {
    auto x = scalar_element(a);
    if (const CellError* e = std::get_if<CellError>(&x)) return *e;
    return number_result(std::get<double>(x));
  }
  if (a.rows() != a.cols()) return CellError::Value;
  auto m = arg_to_matrix(a);
  if (const CellError* e = std::get_if<CellError>(&m)) return *e;
  return number_result(matrix_determinant(std::move(std::get<Matrix>(m))));
}

FnResult minverse(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  auto m = arg_to_matrix(args[0]);
  if (const CellError* e = std::get_if<CellError>(&m)) return *e;
  Matrix& a = std::get<Matrix>(m);
  if (a.rows != a.cols) return CellError::Value;
  auto inv = matrix_inverse(std::move(a));
  if (const CellError* e = std::get_if<CellError>(&inv)) return *e;
  return as_result(std::get<Matrix>(inv));
}

// Products of more multiplications than this are #NUM!: the work stays bounded.
constexpr std::uint64_t kMaxProductSteps = std::uint64_t{1} << 28;

FnResult mmult(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  auto m1 = arg_to_matrix(args[0], kMaxArrayCells);
  if (const CellError* e = std::get_if<CellError>(&m1)) return *e;
  auto m2 = arg_to_matrix(args[1], kMaxArrayCells);
  if (const CellError* e = std::get_if<CellError>(&m2)) return *e;
  Matrix& a = std::get<Matrix>(m1);
  Matrix& b = std::get<Matrix>(m2);
  if (a.cols != b.rows) return CellError::Value;
  if (std::uint64_t{a.rows} * b.cols > kMaxArrayCells ||
      std::uint64_t{a.rows} * b.cols * a.cols > kMaxProductSteps) {
    return CellError::Num;
  }
  Matrix product{a.rows, b.cols, std::vector<double>(std::size_t{a.rows} * b.cols)};
  for (std::uint32_t i = 0; i < a.rows; ++i) {
    for (std::uint32_t j = 0; j < b.cols; ++j) {
      double sum = 0;
      for (std::uint32_t k = 0; k < a.cols; ++k) sum += a.at(i, k) * b.at(k, j);
      product.at(i, j) = sum;
    }
  }
  return as_result(product);
}

FnResult munit(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  auto x = arg_as_number(args[0]);
  if (const CellError* e = std::get_if<CellError>(&x)) return *e;
  const double n = std::trunc(std::get<double>(x));
  if (!(n >= 1)) return CellError::Value;
  if (n * n > static_cast<double>(kMaxArrayCells)) return CellError::Num;
  const auto side = static_cast<std::uint32_t>(n);
  Matrix unit{side, side, std::vector<double>(std::size_t{side} * side, 0.0)};
  for (std::uint32_t i = 0; i < side; ++i) unit.at(i, i) = 1;
  return as_result(unit);
}

constexpr FunctionRow kRows[] = {
    {"MDETERM", Level::StatsFinance, 0, Shape::Scalar, false, mdeterm},
    {"MINVERSE", Level::StatsFinance, 0, Shape::Array, false, minverse},
    {"MMULT", Level::StatsFinance, 0, Shape::Array, false, mmult},
    {"MUNIT", Level::StatsFinance, 0, Shape::Array, false, munit, "v"},
};

}  // namespace

std::span<const FunctionRow> matrix_functions() { return kRows; }

}  // namespace velmora_formula::functions
