// Sheet charts below the grid: bar, line, area, scatter and pie, at most 16 categories and 8 series each.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/code_points.h"
#include "canvas/pdf_number.h"
#include "export/calc_layout.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace {

using canvas::PdfPage;

constexpr std::string_view kPalette[6] = {"#0e6785", "#0d8a78", "#2563eb", "#d97706", "#7c3aed", "#dc2626"};

// One category of a chart: its label and a value per series (0 where the cell holds no number).
struct Point {
  std::uint32_t row = 0;
  std::string label;
  std::vector<double> values;
};

struct Series {
  std::vector<std::string> names;
  std::vector<Point> points;
};

std::string first_chars(std::string_view text, std::size_t n) {
  std::size_t chars = 0;
  std::size_t pos = 0;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t, std::string_view b) {
    if (chars < n) pos += b.size();
    ++chars;
  });
  return std::string(text.substr(0, pos));
}

void fill_hex(PdfPage& page, std::string_view hex) {
  const auto c = canvas::parse_hex_rgb(hex);
  page.set_fill_rgb(c.r, c.g, c.b);
}

std::string shown(const calc::CellEntry& cell) {
  const std::string text = cell.value.as_display_string();
  return velmora_json::trim_unicode_whitespace(text).empty() ? std::string() : text;
}

// The chart's range read as the file formats read it (categories, then a series per column, a
// row of names); a range that is not one block of this sheet's cells takes the sheet's first
// rows and columns instead.
Series chart_series(const calc::ChartSpec& chart, const calc::Sheet& sheet, const CellIndex& cells) {
  calc::ChartSpec read = chart;
  if (!calc::chart_block(chart)) {
    std::uint32_t max_row = 0, max_col = 0;
    for (const auto& cell : sheet.cells) {
      max_row = std::max(max_row, cell.row);
      max_col = std::max(max_col, cell.col);
    }
    read.data_range = calc::format_cell_ref(0, 0) + ":" +
                      calc::format_cell_ref(std::min<std::uint32_t>(max_row, 40), std::clamp<std::uint32_t>(max_col, 1, 10));
  }
  const calc::ChartTable t = calc::chart_table(read, sheet);
  Series out;
  const std::size_t width = std::min<std::size_t>(t.last_col - t.first_col + 1, 8);
  for (std::size_t s = 0; s < width; ++s) {
    const std::uint32_t col = t.first_col + static_cast<std::uint32_t>(s);
    std::string name;
    if (t.name_row) {
      if (auto it = cells.find({*t.name_row, col}); it != cells.end()) name = shown(*it->second);
    }
    out.names.push_back(name.empty() ? "Series " + std::to_string(s + 1) : name);
  }
  // Only stored cells are visited, so a range of millions of empty rows costs nothing.
  for (auto it = cells.lower_bound({t.first_row, 0}); it != cells.end() && it->first.first <= t.last_row; ++it) {
    const auto [r, c] = it->first;
    if (c < t.first_col || c >= t.first_col + width || !it->second->value.is_number()) continue;
    if (out.points.empty() || out.points.back().row != r) {
      if (out.points.size() == 16) break;
      out.points.push_back({r, {}, std::vector<double>(width, 0.0)});
    }
    out.points.back().values[c - t.first_col] = it->second->value.number();
  }
  for (Point& p : out.points) {
    if (t.category_col) {
      if (auto label = cells.find({p.row, *t.category_col}); label != cells.end()) p.label = shown(*label->second);
    }
    if (p.label.empty()) p.label = "R" + std::to_string(static_cast<std::uint64_t>(p.row) + 1);
  }
  return out;
}

// A pie shows the first series, as the spreadsheet programs draw one.
void draw_pie(PdfPage& page, const std::vector<Point>& points, double y, double top) {
  double total = 0;
  for (const auto& p : points) total += std::max(p.values.front(), 0.0);
  total = std::max(total, 0.000001);
  double start = -std::numbers::pi / 2;
  const double cx = 134.4, cy = y + 94, radius = 56.32;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double share = std::min(std::max(points[i].values.front(), 0.0) / total, 1.0);
    const double sweep = share * 2 * std::numbers::pi;
    const int k = std::clamp(static_cast<int>(std::ceil(14 * sweep)), 3, 32);
    std::vector<canvas::PdfPoint> poly{{cx, cy}};
    for (int s = 0; s <= k; ++s) {
      const double a = start + sweep * s / k;
      poly.push_back({cx + radius * std::cos(a), cy + radius * std::sin(a)});
    }
    fill_hex(page, kPalette[i % 6]);
    page.fill_polygon(poly);
    if (i < 8) {
      const double yl = top + 10 + 14.0 * static_cast<double>(i);
      page.fill_rect(216, yl - 7, 8, 8);
      std::string legend = first_chars(points[i].label, 18) + " (";
      canvas::detail::append_fixed(legend, share * 100, 0);
      legend += "%)";
      page.set_fill_rgb(0.20, 0.28, 0.36);
      page.draw_text("F1", legend, 8.5, 228, yl);
    }
    start += sweep;
  }
}

// The series' names in their colours at the chart's top right, where there is more than one.
// The legend at the chart box's right end, 146 points in from the edge at `right`.
void draw_legend(PdfPage& page, const std::vector<std::string>& names, double top, double right) {
  if (names.size() < 2) return;
  for (std::size_t s = 0; s < names.size(); ++s) {
    const double yl = top - 4 + 12.0 * static_cast<double>(s);
    fill_hex(page, kPalette[s % 6]);
    page.fill_rect(right - 145.89, yl - 7, 8, 8);
    page.set_fill_rgb(0.20, 0.28, 0.36);
    page.draw_text("F1", first_chars(names[s], 20), 8, right - 133.89, yl);
  }
}

}  // namespace

void draw_sheet_charts(const calc::Sheet& sheet, const CellIndex& cells, canvas::PdfBuilder& builder,
                       canvas::PdfPage& page, double& y, double bottom) {
  // As wide as the page's room between its 36-point edges.
  const double width = page.width() - 72;
  for (const auto& chart : sheet.charts) {
    const Series series = chart_series(chart, sheet, cells);
    const std::vector<Point>& points = series.points;
    if (points.empty()) continue;
    y += 14;
    if (y + 186 > bottom) {
      const double w = page.width(), h = page.height();
      builder.push_page(std::move(page));
      page = PdfPage(w, h);
      y = 36;
    }
    page.set_fill_rgb(0.98, 0.99, 1.00);
    page.fill_rect(36, y, width, 186);
    page.set_stroke_rgb(0.82, 0.87, 0.92);
    page.stroke_rect(36, y, width, 186, 0.8);
    const std::string_view title = velmora_json::trim_unicode_whitespace(chart.title);
    page.set_fill_rgb(0.06, 0.16, 0.28);
    page.draw_text("F2", title.empty() ? "Chart" : title, 11, 50, y + 18);
    const std::size_t n = points.size();
    const std::size_t k = series.names.size();
    // One series is drawn in the colours of its points, several in a colour each.
    const bool several = k > 1;
    double m = 1;
    for (const auto& p : points) {
      for (double v : p.values) m = std::max(m, std::fabs(v));
    }
    const double top = y + 30;
    const double base = top + 128;
    if (chart.kind == calc::ChartKind::Pie) {
      draw_pie(page, points, y, top);
      y += 186;
      continue;
    }
    page.set_stroke_rgb(0.75, 0.80, 0.86);
    page.stroke_line(64, base, 8 + width, base, 0.7);
    draw_legend(page, series.names, top, 36 + width);
    const double slot = (width - 56) / static_cast<double>(n);
    if (chart.kind == calc::ChartKind::Bar) {
      const double bar = std::min(0.58 * slot / static_cast<double>(k), 46.0);
      const double group = bar * static_cast<double>(k);
      for (std::size_t i = 0; i < n; ++i) {
        const double x0 = 64 + slot * static_cast<double>(i) + (slot - group) / 2;
        for (std::size_t s = 0; s < k; ++s) {
          const double h = std::max(std::max(points[i].values[s], 0.0) / m * 128, 3.0);
          fill_hex(page, kPalette[(several ? s : i) % 6]);
          page.fill_rect(x0 + bar * static_cast<double>(s), base - h, bar, h);
        }
        page.set_fill_rgb(0.30, 0.38, 0.46);
        page.draw_text("F1", first_chars(points[i].label, 10), 8, x0, base + 13);
      }
      y += 186;
      continue;
    }
    auto x_of = [&](std::size_t i) {
      return 64 + (width - 56) * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(n - 1, 1));
    };
    for (std::size_t s = 0; s < k; ++s) {
      std::vector<canvas::PdfPoint> xy;
      for (std::size_t i = 0; i < n; ++i) xy.push_back({x_of(i), base - std::max(points[i].values[s], 0.0) / m * 128});
      const auto colour = canvas::parse_hex_rgb(several ? kPalette[s % 6] : "#0e6785");
      if (chart.kind == calc::ChartKind::Area) {
        std::vector<canvas::PdfPoint> poly{{xy.front().x, base}};
        poly.insert(poly.end(), xy.begin(), xy.end());
        poly.push_back({xy.back().x, base});
        // A light tint of the series' colour: later series stand over earlier ones.
        if (several) {
          page.set_fill_rgb(1 - (1 - colour.r) * 0.35, 1 - (1 - colour.g) * 0.35, 1 - (1 - colour.b) * 0.35);
        } else {
          page.set_fill_rgb(0.84, 0.93, 0.96);
        }
        page.fill_polygon(poly);
      }
      if (chart.kind != calc::ChartKind::Scatter) {
        page.set_stroke_rgb(colour.r, colour.g, colour.b);
        for (std::size_t i = 1; i < n; ++i) page.stroke_line(xy[i - 1].x, xy[i - 1].y, xy[i].x, xy[i].y, 1.8);
      }
      for (std::size_t i = 0; i < n; ++i) {
        fill_hex(page, kPalette[(several ? s : i) % 6]);
        page.append_ellipse_path(xy[i].x, xy[i].y, 3, 3);
        page.append_raw("f\n");
      }
    }
    for (std::size_t i = 0; i < n; ++i) {
      page.set_fill_rgb(0.35, 0.42, 0.50);
      page.draw_text("F1", first_chars(points[i].label, 10), 8, std::max(x_of(i) - 10, 64.0), base + 13);
    }
    y += 186;
  }
}

}  // namespace velmora_pdf::exports::detail
