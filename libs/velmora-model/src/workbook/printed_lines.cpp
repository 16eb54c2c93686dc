#include "velmora/model/workbook/printed_lines.h"

#include <algorithm>
#include <numeric>

namespace velmora_model::calc {

PrintedLines printed_lines(const std::vector<CellEntry>& cells) {
  PrintedLines out;
  std::uint32_t max_row = 0, max_col = 0;
  for (const auto& cell : cells) {
    max_row = std::max(max_row, cell.row);
    max_col = std::max(max_col, cell.col);
  }
  if ((std::uint64_t{max_row} + 1) * (std::uint64_t{max_col} + 1) <= kWholeBlockCells) {
    out.rows.resize(std::size_t{max_row} + 1);
    out.cols.resize(std::size_t{max_col} + 1);
    std::iota(out.rows.begin(), out.rows.end(), 0u);
    std::iota(out.cols.begin(), out.cols.end(), 0u);
    return out;
  }
  for (const auto& cell : cells) {
    out.rows.push_back(cell.row);
    out.cols.push_back(cell.col);
  }
  for (auto* list : {&out.rows, &out.cols}) {
    std::sort(list->begin(), list->end());
    list->erase(std::unique(list->begin(), list->end()), list->end());
  }
  return out;
}

}  // namespace velmora_model::calc
