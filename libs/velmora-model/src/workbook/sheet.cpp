#include "velmora/model/workbook/sheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <set>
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

const CellStyle* row_run_style(const Sheet& sheet, std::uint32_t row) {
  const CellStyle* found = nullptr;
  for (const RowRun& run : sheet.row_runs) {
    if (row >= run.start_row && row <= run.end_row) found = &run.style;
  }
  return found;
}

std::vector<RowStretch> row_run_stretches(const Sheet& sheet, std::uint64_t row_limit) {
  std::vector<RowStretch> out;
  const auto add = [&](std::uint32_t first, std::uint32_t last, const CellStyle* style) {
    if (!out.empty() && *out.back().style == *style && std::uint64_t{out.back().last} + 1 == first) out.back().last = last;
    else out.push_back(RowStretch{first, last, style});
  };
  // Runs in order without overlaps, as the readers give them: each is its own stretch, so a sheet
  // styling every row apart is not walked once per row for each edge.
  bool ordered = true;
  for (std::size_t i = 0; ordered && i < sheet.row_runs.size(); ++i) {
    const RowRun& run = sheet.row_runs[i];
    ordered = run.start_row <= run.end_row && (i == 0 || sheet.row_runs[i - 1].end_row < run.start_row);
  }
  if (ordered) {
    for (const RowRun& run : sheet.row_runs) {
      if (run.start_row >= row_limit) break;
      add(run.start_row, static_cast<std::uint32_t>(std::min<std::uint64_t>(run.end_row, row_limit - 1)), &run.style);
    }
    return out;
  }
  std::set<std::uint64_t> edges;
  for (const RowRun& run : sheet.row_runs) {
    if (run.end_row < run.start_row || run.start_row >= row_limit) continue;
    edges.insert({run.start_row, std::min<std::uint64_t>(std::uint64_t{run.end_row} + 1, row_limit)});
  }
  for (auto it = edges.begin(); it != edges.end() && std::next(it) != edges.end(); ++it) {
    const auto first = static_cast<std::uint32_t>(*it);
    const auto last = static_cast<std::uint32_t>(*std::next(it) - 1);
    const CellStyle* style = row_run_style(sheet, first);
    if (style != nullptr) add(first, last, style);
  }
  return out;
}

void add_row_run(Sheet& sheet, std::uint32_t first, std::uint32_t last, const CellStyle& style) {
  if (last < first) return;
  auto& runs = sheet.row_runs;
  if (!runs.empty() && std::uint64_t{runs.back().end_row} + 1 == first && runs.back().style == style) {
    runs.back().end_row = last;
  } else {
    runs.push_back(RowRun{first, last, style});
  }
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

int outline_depth(const std::map<std::uint32_t, double>& levels, std::uint32_t index) {
  const auto it = levels.find(index);
  if (it == levels.end() || !std::isfinite(it->second)) return 0;
  return static_cast<int>(std::clamp(std::round(it->second), 0.0, 7.0));
}

}  // namespace velmora_model::calc
