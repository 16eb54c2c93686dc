// Helpers shared by the array functions: a copied matrix view of an
// argument, optional text and count arguments, the value order of SORT and
// the identity key of UNIQUE.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {

struct Matrix {
  std::uint32_t rows = 0, cols = 0;
  std::vector<CellValue> cells;  // row-major

  bool empty() const { return rows == 0 || cols == 0; }
  const CellValue& at(std::uint32_t r, std::uint32_t c) const {
    return cells[std::size_t{r} * cols + c];
  }
};

// The answer of an array function left with no cells (nothing kept, taken or asked for): #CALC!,
// as the other widely used program shows it (its files store it as #VALUE! and say which error
// it is in the cell's value metadata, which the xlsx reader reads).
constexpr CellError kNoCells = CellError::Calc;

// A copy of the argument's cells; a scalar is 1 x 1.
Matrix as_matrix(const ArgValue& a);
ArgValue to_arg(Matrix m);

// Absent, or holding an empty value.
bool absent(std::span<const ArgValue> args, std::size_t i);

// The scalar of argument i as a number truncated toward zero; absent or
// empty gives `fallback`.
std::variant<std::int64_t, CellError> opt_count(std::span<const ArgValue> args, std::size_t i,
                                                std::int64_t fallback);
// The numbers of argument i truncated toward zero, one per cell (in row-major order); absent or
// empty, the one `fallback`; the first error met is the answer.
std::variant<std::vector<std::int64_t>, CellError> whole_numbers(std::span<const ArgValue> args,
                                                                 std::size_t i, std::int64_t fallback);
// The flag of argument i; absent or empty gives `fallback`.
std::variant<bool, CellError> opt_flag(std::span<const ArgValue> args, std::size_t i,
                                       bool fallback);
// The display text of argument i; none when absent, empty or an empty text.
std::variant<std::optional<std::string>, CellError> opt_text(std::span<const ArgValue> args,
                                                             std::size_t i);

// Numbers < texts < booleans < errors < empty; numbers by total order, texts
// lower-cased byte by byte, FALSE before TRUE.
int compare_cell_values(const CellValue& a, const CellValue& b);

// "E:", "N:<12 decimals>", "T:<lower-case>", "B:true", "X:<kind>".
std::string cell_key(const CellValue& v);

}  // namespace velmora_formula::functions
