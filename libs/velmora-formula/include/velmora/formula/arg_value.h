// The value of one function argument or array result, and the coercions every
// function shares.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <variant>
#include <vector>

#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::functions {

using velmora_model::calc::CellError;
using velmora_model::calc::CellValue;

// The cell budget of every array a formula builds: a range read, an operator
// or function applied element by element, a generated or reshaped array, a
// spill. Past it the answer is #NUM!, so memory stays bounded (about 80 MB of
// values at most per array).
inline constexpr std::uint64_t kMaxArrayCells = std::uint64_t{1} << 21;

struct CriteriaIndexes;
struct ApproxIndex;

// A rectangle of values held by the engine's cell grid, read in place. The
// engine detaches a block (copies its values) before a spill would change
// cells under it, so a block always reads as the range did when it was taken.
class RangeBlock {
 public:
  RangeBlock(const CellValue* base, std::size_t stride, std::uint32_t rows, std::uint32_t cols);
  // A block holding its own copy of the values (row-major, rows x cols of them).
  RangeBlock(std::vector<CellValue> values, std::uint32_t rows, std::uint32_t cols);
  ~RangeBlock();

  std::uint32_t rows() const { return rows_; }
  std::uint32_t cols() const { return cols_; }
  const CellValue* row(std::uint32_t r) const {
    return detached_.empty() ? base_ + std::size_t{r} * stride_ : detached_.data() + std::size_t{r} * cols_;
  }
  void detach();
  // Per-lane indexes for equality criteria, filled on first use.
  CriteriaIndexes& criteria_indexes() const;
  // Per-lane indexes of the approximate lookups, filled on first use.
  ApproxIndex& approx_index() const;

 private:
  const CellValue* base_;
  std::size_t stride_;
  std::uint32_t rows_, cols_;
  std::vector<CellValue> detached_;
  mutable std::unique_ptr<CriteriaIndexes> index_;
  mutable std::unique_ptr<ApproxIndex> approx_;
};

// One argument: a scalar, or a row-major matrix that either owns its values
// (shared, so copies are cheap) or reads a RangeBlock.
class ArgValue {
 public:
  ArgValue() = default;
  ArgValue(CellValue v) : scalar_(std::move(v)) {}
  // The value of a cell reference: like a range's cells, its text or boolean is
  // no number to the functions that read numbers from lists.
  static ArgValue referenced(CellValue v) {
    ArgValue a(std::move(v));
    a.referenced_ = true;
    return a;
  }
  static ArgValue matrix(std::uint32_t rows, std::uint32_t cols, std::vector<CellValue> values);
  // The cells of a range reference, told apart from an array the formula wrote or computed.
  static ArgValue range_cells(ArgValue cells) {
    cells.referenced_ = true;
    return cells;
  }
  static ArgValue view(std::shared_ptr<const RangeBlock> block);

  bool is_matrix() const { return kind_ != Kind::Scalar; }
  bool is_scalar() const { return kind_ == Kind::Scalar; }
  // A scalar read from a cell reference, or the cells of a range: not written in the formula.
  bool is_referenced() const { return referenced_; }
  // An argument left out between commas (F(1,,2)): an empty value the formula wrote. Lists
  // count it as the number 0 (and the truth value FALSE), as the other spreadsheets do.
  bool is_omitted() const { return kind_ == Kind::Scalar && !referenced_ && scalar_.is_empty(); }
  std::uint32_t rows() const { return is_matrix() ? rows_ : 1; }
  std::uint32_t cols() const { return is_matrix() ? cols_ : 1; }
  std::size_t size() const { return is_matrix() ? std::size_t{rows_} * cols_ : 1; }
  const CellValue& scalar() const { return scalar_; }

  // Element (r, c) of the matrix, or the scalar itself.
  const CellValue& at(std::uint32_t r, std::uint32_t c) const;
  // Row-major element i.
  const CellValue& at(std::size_t i) const;
  // Element (r, c) when this stands beside larger arrays: a single row or
  // column (or a scalar) repeats along the other dimension; a position it does
  // not reach is #N/A.
  const CellValue& broadcast_at(std::uint32_t r, std::uint32_t c) const;
  // The block behind a range reference, or null.
  const RangeBlock* block() const { return block_.get(); }
  // A whole column or row is read only to the sheet's used extent: the cells it
  // covers past what was read, every one of them empty.
  std::uint64_t unread_empty() const { return unread_value_ ? 0 : unread_; }
  void set_unread_empty(std::uint64_t n) { set_unread(n, CellValue()); }
  // An array computed element by element from such a row or column has as many elements
  // past its values, each the one value an empty cell gives.
  std::uint64_t unread() const { return unread_; }
  // The rows (columns) of a whole column (row) as the sheet has them, its unread cells
  // counted; otherwise rows() (cols()). An array of that full size pairs with it.
  std::uint32_t open_rows() const;
  std::uint32_t open_cols() const;
  const CellValue& unread_value() const {
    static const CellValue kEmpty;
    return unread_value_ ? *unread_value_ : kEmpty;
  }
  void set_unread(std::uint64_t n, CellValue v) {
    unread_ = n;
    // Held apart: arguments are copied often, and almost none of them has such elements.
    unread_value_ = n && !v.is_empty() ? std::make_shared<const CellValue>(std::move(v)) : nullptr;
  }

  // Top-left element (Empty for an empty matrix), or the scalar.
  CellValue as_scalar() const;
  const CellValue& scalar_ref() const;
  // Every element in row-major order (copies).
  std::vector<CellValue> iter_values() const;

  // Calls f(const CellValue&) for every element in row-major order.
  template <class F>
  void for_each(F&& f) const {
    if (kind_ == Kind::Scalar) {
      f(scalar_);
      return;
    }
    for (std::uint32_t r = 0; r < rows_; ++r) {
      const CellValue* row = row_ptr(r);
      for (std::uint32_t c = 0; c < cols_; ++c) f(row[c]);
    }
  }
  const CellValue* row_ptr(std::uint32_t r) const {
    return kind_ == Kind::View ? block_->row(r) : owned_->data() + std::size_t{r} * cols_;
  }

 private:
  enum class Kind : std::uint8_t { Scalar, Owned, View };
  Kind kind_ = Kind::Scalar;
  bool referenced_ = false;
  CellValue scalar_;
  std::uint32_t rows_ = 0, cols_ = 0;
  std::uint64_t unread_ = 0;
  std::shared_ptr<const CellValue> unread_value_;
  std::shared_ptr<const std::vector<CellValue>> owned_;
  std::shared_ptr<const RangeBlock> block_;
};

// The number in a value: Empty 0, booleans 1/0, a text as the typed-literal reader
// of the evaluation's formula locale reads it (grouped numbers, percentages, money,
// dates); an error value fails with its error, other text with #VALUE!.
std::variant<double, CellError> to_number(const CellValue& v);
// The truth of a value: any number but 0 is TRUE, however small; TRUE/FALSE/DOĞRU/YANLIŞ texts.
std::variant<bool, CellError> to_bool(const CellValue& v);
// Two numbers equal in a formula: the same, or apart by no more than their last few bits
// (0.1*3 equals 0.3), however small they are: 1E-10 is not 2E-10, nor 0.
bool numbers_equal(double a, double b);
// Formula equality: numbers_equal numbers, texts without regard to case, Empty
// equal to 0 and to the empty text; an error equals nothing.
bool values_equal(const CellValue& a, const CellValue& b);
// Numbers of an argument list: a scalar written in the formula is coerced (a text
// that is no number fails, an omitted argument is 0); cells of references give only
// their numbers; the first error met fails the collection.
std::variant<std::vector<double>, CellError> collect_numbers(std::span<const ArgValue> args);

// The same numbers handed to visit(x) in order, without a copy of them; the
// first error met ends the walk and is returned.
template <class Visit>
std::optional<CellError> for_each_number(std::span<const ArgValue> args, Visit&& visit) {
  for (const ArgValue& a : args) {
    if (a.is_scalar()) {
      const CellValue& v = a.scalar();
      if (v.is_empty()) {
        if (!a.is_referenced()) visit(0.0);
        continue;
      }
      if (a.is_referenced() && !v.is_number()) {
        if (v.is_error()) return v.error();
        continue;
      }
      auto n = to_number(v);
      if (auto* e = std::get_if<CellError>(&n)) return *e;
      visit(std::get<double>(n));
      continue;
    }
    const std::uint32_t rows = a.rows(), cols = a.cols();
    for (std::uint32_t r = 0; r < rows; ++r) {
      const CellValue* row = a.row_ptr(r);
      for (std::uint32_t c = 0; c < cols; ++c) {
        if (row[c].is_number()) {
          visit(row[c].number());
        } else if (row[c].is_error()) {
          return row[c].error();
        }
      }
    }
  }
  return std::nullopt;
}
// The first error among an argument's values in row-major order, if any.
std::optional<CellError> first_error(const ArgValue& a);
// The pairs of two lists at the positions where both hold numbers: a text, an empty
// cell or a truth value on either side leaves its pair out. Lists of different sizes
// give #N/A; an error is the answer, the first one of the argument written first (y when
// `y_written_first`, as the known y values of SLOPE) before any of the other.
std::variant<std::pair<std::vector<double>, std::vector<double>>, CellError> collect_xy_pairs(
    const ArgValue& x, const ArgValue& y, bool y_written_first = false);
std::variant<double, CellError> arg_as_number(const ArgValue& a);
std::variant<bool, CellError> arg_as_bool(const ArgValue& a);

// A text as a user of the evaluation's formula locale types a number: "1,234" is
// 1234 in en and 1.234 in tr; percentages, money amounts, dates and times read as
// their numbers. None for any other text.
std::optional<double> text_to_number(std::string_view text);

// Decimal text (sign, fraction, exponent; inf/infinity/nan words) to a number,
// without trimming or comma replacement.
std::optional<double> parse_number_text(std::string_view text);

// A float to an integer type, saturating at its bounds; NaN gives 0.
std::int64_t saturate_i64(double x);

}  // namespace velmora_formula::functions
