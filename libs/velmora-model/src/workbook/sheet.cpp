#include "velmora/model/workbook/sheet.h"

#include <charconv>
#include <cmath>
#include <unordered_map>
#include <utility>

namespace velmora_model::calc {

Sheet Sheet::blank(std::string id, std::string name) {
  Sheet sheet;
  sheet.id = std::move(id);
  sheet.name = std::move(name);
  return sheet;
}

ColumnRunLook column_run_look(const Sheet& sheet, std::uint32_t col) {
  ColumnRunLook look;
  for (const ColumnRun& run : sheet.col_runs) {
    if (col < run.start_col || col > run.end_col) continue;
    if (run.style) look.style = &*run.style;
    if (col - run.start_col >= kSpelledColumns) {
      if (run.width && std::isfinite(*run.width)) look.width = run.width;
      look.hidden = look.hidden || run.hidden;
    }
  }
  return look;
}

std::string comment_key(std::uint32_t row, std::uint32_t col) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, row);
  *res.ptr++ = ':';
  res = std::to_chars(res.ptr, buf + sizeof buf, col);
  return std::string(buf, res.ptr);
}

void restore_array_cells(Sheet& sheet, std::vector<CellEntry>& held, std::size_t spill_from) {
  if (held.empty()) return;
  std::unordered_map<std::uint64_t, std::size_t> at;
  for (std::size_t i = 0; i < sheet.cells.size(); ++i) {
    at.emplace((std::uint64_t{sheet.cells[i].row} << 32) | sheet.cells[i].col, i);
  }
  for (CellEntry& cell : held) {
    const auto it = at.find((std::uint64_t{cell.row} << 32) | cell.col);
    if (it == at.end()) {
      sheet.cells.push_back(std::move(cell));
      continue;
    }
    if (it->second >= spill_from) continue;  // a blank the spill wrote
    CellEntry& there = sheet.cells[it->second];
    if (there.formula || !there.value.is_empty() || !there.raw.empty()) continue;  // the spill reached it
    there.value = std::move(cell.value);
    there.raw = std::move(cell.raw);
    there.formula = std::move(cell.formula);
  }
}

}  // namespace velmora_model::calc
