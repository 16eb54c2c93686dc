// Whole-workbook recalculation.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/model/workbook/workbook.h"

namespace velmora_formula::engine {

// A cell during recalculation; ordered by (sheet, row, column).
struct CellKey {
  std::uint32_t sheet = 0;
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  friend auto operator<=>(const CellKey&, const CellKey&) = default;
};

// The block an array result spilled over: its formula's cell and its size.
struct SpillArea {
  CellKey anchor;
  std::uint32_t rows = 0, cols = 0;
  friend bool operator==(const SpillArea&, const SpillArea&) = default;
};

struct RecalcReport {
  std::vector<std::string> circular_refs;  // A1 texts without sheet, first detection order
  double elapsed_ms = 0;
  std::uint32_t evaluated_cells = 0;
  // Formulas the parser does not read that kept the value they held (see recalculate_workbook).
  std::uint32_t kept_values = 0;
  std::vector<SpillArea> spills;  // in anchor order
  // The cells of formulas whose result is an array of more than one value, whether it spilled
  // or was blocked (legacy formulas of a file, which never spill, are not among them); in order.
  std::vector<CellKey> array_results;
  // The cells of formulas that read an operator's range operand whole where a program without
  // dynamic arrays would take the cell in the formula's row or column (SUM(A1:A3*B1:B3)); in order.
  std::vector<CellKey> range_reads;
};

// Recalculates every formula of the workbook in place and writes the values
// back (spilled values into empty or appended cells). A problem of a formula
// becomes its cell's error value, except that a formula the parser cannot
// read keeps a value it holds (one another program computed) and is #ERROR!
// only without one. Evaluation runs on a helper thread with a large stack (a
// smaller one, or the caller's, when the system gives no such stack); a
// reference chain deeper than that stack allows ends in #NUM! instead of
// overflowing it, and so does a defined-name expansion past
// kMaxExpandedFormula bytes. The one failure: out of memory it throws
// std::bad_alloc, and the workbook is not to be used as recalculated.
RecalcReport recalculate_workbook(velmora_model::calc::Workbook& workbook);

// recalculate_workbook, given up once `give_up` reads true (looked at before each formula's
// evaluation and before the values are written back): nullopt then, with no value written and the
// cells perhaps cleaned as preparation cleans them (blank unstyled ones removed, literal values
// re-derived, formula texts in English).
std::optional<RecalcReport> recalculate_workbook_unless(velmora_model::calc::Workbook& workbook,
                                                        const std::atomic<bool>& give_up);

inline constexpr std::size_t kMaxExpandedFormula = 1u << 20;

}  // namespace velmora_formula::engine
