// Which rows and columns an export of a sheet writes out.
#pragma once

#include <cstdint>
#include <vector>

#include "velmora/model/workbook/cell_entry.h"

namespace velmora_model::calc {

struct PrintedLines {
  std::vector<std::uint32_t> rows;  // ascending
  std::vector<std::uint32_t> cols;  // ascending
};

// Beyond this many positions in the used block only the lines that hold entries are written.
inline constexpr std::uint64_t kWholeBlockCells = 4'000'000;

// Every row and column from the first to the last entry's (0 to the largest index), so that a
// printed sheet keeps its empty lines; for a block larger than kWholeBlockCells (a stray cell
// far out) only the rows and columns that hold entries. A sheet without entries gives row 0
// and column 0.
PrintedLines printed_lines(const std::vector<CellEntry>& cells);

}  // namespace velmora_model::calc
