#include "velmora/model/workbook/chart_data.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/sheet_cells.h"

namespace velmora_model::calc {

namespace {

constexpr std::uint32_t kLastColumn = 16383;
constexpr std::uint32_t kLastRow = 1048575;

std::string range_text(std::uint32_t r0, std::uint32_t c0, std::uint32_t r1, std::uint32_t c1) {
  return format_cell_ref(r0, c0) + ":" + format_cell_ref(r1, c1);
}

// Whether the series cells of row `row` hold text and no number: a row of names.
bool names_row(const Sheet& sheet, std::uint32_t row, std::uint32_t c0, std::uint32_t c1) {
  bool text = false;
  for (const CellEntry& e : sheet.cells) {
    if (e.row != row || e.col < c0 || e.col > c1) continue;
    if (e.value.is_number() || e.value.is_bool()) return false;
    text = text || (e.value.is_text() && !e.value.text().empty());
  }
  return text;
}

double edge_px(const std::map<std::uint32_t, double>& sizes, double fallback, std::uint32_t index) {
  double px = fallback * index;
  for (const auto& [i, size] : sizes) {
    if (i >= index) break;
    if (std::isfinite(size) && size >= 0) px += size - fallback;
  }
  return px;
}

std::pair<std::uint32_t, double> index_at(const std::map<std::uint32_t, double>& sizes, double fallback,
                                          std::uint32_t last, double px) {
  if (!(px > 0)) return {0, 0.0};
  // Places are kept to a tenth of a pixel: a point that close to an edge stands on it.
  constexpr double kNear = 0.05;
  std::uint32_t index = 0;
  double start = 0;
  auto unsized = [&](std::uint32_t until) -> std::optional<std::pair<std::uint32_t, double>> {
    const double span = fallback * (until - index);
    if (px < start + span - kNear) {
      const auto n = static_cast<std::uint32_t>(std::floor((px - start + kNear) / fallback));
      return std::pair{index + n, std::max(0.0, px - start - fallback * n)};
    }
    start += span;
    index = until;
    return std::nullopt;
  };
  for (const auto& [i, size] : sizes) {
    if (i > last) break;
    if (!std::isfinite(size) || size < 0) continue;
    if (auto hit = unsized(i)) return *hit;
    if (px < start + size - kNear) return {i, std::max(0.0, px - start)};
    start += size;
    index = i + 1;
  }
  if (auto hit = unsized(last + 1)) return *hit;
  return {last, 0.0};
}

bool single_column(const ChartArea& a) { return a.own_sheet && a.range.start_col == a.range.end_col; }

}  // namespace

std::optional<MergedRange> chart_block(const ChartSpec& chart) {
  std::string text;
  for (char c : chart.data_range) {
    if (c != '$' && c != ' ') text.push_back(c);
  }
  return parse_cell_range(text);
}

ChartTable chart_table(const ChartSpec& chart, const Sheet& sheet) {
  const MergedRange r = chart_block(chart).value_or(MergedRange{0, 0, 5, 1});
  ChartTable t;
  t.first_row = r.start_row;
  t.last_row = r.end_row;
  t.first_col = r.start_col;
  t.last_col = r.end_col;
  if (r.end_col > r.start_col) {
    t.category_col = r.start_col;
    t.first_col = r.start_col + 1;
  }
  if (r.end_row > r.start_row && names_row(sheet, r.start_row, t.first_col, t.last_col)) {
    t.name_row = r.start_row;
    t.first_row = r.start_row + 1;
  }
  return t;
}

std::optional<std::string> chart_range_of_series(std::span<const ChartSeriesCells> series, const Sheet& sheet) {
  if (series.empty()) return std::nullopt;
  const ChartSeriesCells& first = series.front();
  if (!first.values || !single_column(*first.values)) return std::nullopt;
  const MergedRange v = first.values->range;
  const std::optional<ChartArea>& cats = first.categories;
  if (first.name && v.start_row == 0) return std::nullopt;
  for (std::size_t i = 0; i < series.size(); ++i) {
    const ChartSeriesCells& s = series[i];
    if (!s.values || !single_column(*s.values)) return std::nullopt;
    const MergedRange& r = s.values->range;
    if (r.start_row != v.start_row || r.end_row != v.end_row || r.start_col != v.start_col + i) return std::nullopt;
    if (s.name.has_value() != first.name.has_value()) return std::nullopt;
    if (s.name && (!s.name->own_sheet || s.name->range != MergedRange{v.start_row - 1, r.start_col, v.start_row - 1,
                                                                          r.start_col})) {
      return std::nullopt;
    }
    if (s.categories && (!cats || s.categories->own_sheet != cats->own_sheet || s.categories->range != cats->range)) {
      return std::nullopt;
    }
  }
  if (cats && (!single_column(*cats) || cats->range.start_row != v.start_row || cats->range.end_row != v.end_row ||
               cats->range.start_col + 1 != v.start_col)) {
    return std::nullopt;
  }
  ChartSpec candidate;
  candidate.data_range = range_text(first.name ? v.start_row - 1 : v.start_row, cats ? v.start_col - 1 : v.start_col,
                                    v.end_row, v.start_col + static_cast<std::uint32_t>(series.size()) - 1);
  // The range must read back as these series: a name row of numbers, or several series
  // without categories, would not.
  const ChartTable t = chart_table(candidate, sheet);
  if (t.name_row.has_value() != first.name.has_value() || t.category_col.has_value() != cats.has_value() ||
      t.first_col != v.start_col) {
    return std::nullopt;
  }
  return candidate.data_range;
}

std::string chart_range_read(std::span<const ChartSeriesCells> series, const Sheet& sheet) {
  if (auto all = chart_range_of_series(series, sheet)) return *all;
  if (series.empty() || !series.front().values) return {};
  // The first series alone, dropping what does not fit: categories before names.
  for (const bool name : {true, false}) {
    for (const bool categories : {true, false}) {
      ChartSeriesCells one = series.front();
      if (!name) one.name.reset();
      if (!categories) one.categories.reset();
      if (auto r = chart_range_of_series({&one, 1}, sheet)) return *r;
    }
  }
  const ChartSeriesCells& one = series.front();
  const MergedRange& v = one.values->range;
  return range_text(v.start_row, v.start_col, v.end_row, v.end_col);
}

double column_left_px(const Sheet& sheet, std::uint32_t col) { return edge_px(sheet.col_widths, kChartColumnPx, col); }

double row_top_px(const Sheet& sheet, std::uint32_t row) { return edge_px(sheet.row_heights, kChartRowPx, row); }

std::pair<std::uint32_t, double> column_at_px(const Sheet& sheet, double px) {
  return index_at(sheet.col_widths, kChartColumnPx, kLastColumn, px);
}

std::pair<std::uint32_t, double> row_at_px(const Sheet& sheet, double px) {
  return index_at(sheet.row_heights, kChartRowPx, kLastRow, px);
}

}  // namespace velmora_model::calc
