// Sheet charts below the grid: bar, line, area, scatter and pie, at most 16 points each.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/code_points.h"
#include "canvas/pdf_number.h"
#include "export/calc_layout.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace {

using canvas::PdfPage;

constexpr std::string_view kPalette[6] = {"#0e6785", "#0d8a78", "#2563eb", "#d97706", "#7c3aed", "#dc2626"};

struct Point {
  std::string label;
  double value = 0;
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

std::vector<Point> chart_points(const calc::ChartSpec& chart, const calc::Sheet& sheet, const CellIndex& cells) {
  std::uint32_t r0 = 0, r1 = 0, c0 = 0, c1 = 0;
  bool parsed = false;
  if (const auto colon = chart.data_range.find(':'); colon != std::string::npos) {
    auto a = calc::parse_cell_ref(std::string_view(chart.data_range).substr(0, colon));
    auto b = calc::parse_cell_ref(std::string_view(chart.data_range).substr(colon + 1));
    if (a && b) {
      r0 = std::min(a->row, b->row);
      r1 = std::max(a->row, b->row);
      c0 = std::min(a->col, b->col);
      c1 = std::max(a->col, b->col);
      parsed = true;
    }
  }
  if (!parsed) {
    std::uint32_t max_row = 0, max_col = 0;
    for (const auto& cell : sheet.cells) {
      max_row = std::max(max_row, cell.row);
      max_col = std::max(max_col, cell.col);
    }
    r1 = std::min<std::uint32_t>(max_row, 40);
    c1 = std::clamp<std::uint32_t>(max_col, 1, 10);
  }
  std::vector<Point> points;
  // Only stored cells are visited, so a range of millions of empty rows costs nothing.
  for (auto it = cells.lower_bound({r0, 0}); it != cells.end() && it->first.first <= r1 && points.size() < 16; ++it) {
    if (it->first.second != c1 || !it->second->value.is_number()) continue;
    const std::uint32_t r = it->first.first;
    Point p;
    p.value = it->second->value.number();
    if (c0 < c1) {
      if (auto label = cells.find({r, c0}); label != cells.end()) {
        p.label = std::string(velmora_json::trim_unicode_whitespace(label->second->value.as_display_string()))
                      .empty() ? std::string() : label->second->value.as_display_string();
      }
    }
    if (p.label.empty()) p.label = "R" + std::to_string(static_cast<std::uint64_t>(r) + 1);
    points.push_back(std::move(p));
  }
  return points;
}

void draw_pie(PdfPage& page, const std::vector<Point>& points, double y, double top) {
  double total = 0;
  for (const auto& p : points) total += std::max(p.value, 0.0);
  total = std::max(total, 0.000001);
  double start = -std::numbers::pi / 2;
  const double cx = 134.4, cy = y + 94, radius = 56.32;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double share = std::min(std::max(points[i].value, 0.0) / total, 1.0);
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

}  // namespace

void draw_sheet_charts(const calc::Sheet& sheet, const CellIndex& cells, canvas::PdfBuilder& builder,
                       canvas::PdfPage& page, double& y) {
  for (const auto& chart : sheet.charts) {
    const auto points = chart_points(chart, sheet, cells);
    if (points.empty()) continue;
    y += 14;
    if (y + 186 > kCalcBottom) {
      builder.push_page(std::move(page));
      page = PdfPage(kCalcPageW, kCalcPageH);
      y = 36;
    }
    page.set_fill_rgb(0.98, 0.99, 1.00);
    page.fill_rect(36, y, 769.89, 186);
    page.set_stroke_rgb(0.82, 0.87, 0.92);
    page.stroke_rect(36, y, 769.89, 186, 0.8);
    const std::string_view title = velmora_json::trim_unicode_whitespace(chart.title);
    page.set_fill_rgb(0.06, 0.16, 0.28);
    page.draw_text("F2", title.empty() ? "Chart" : title, 11, 50, y + 18);
    double m = 1;
    for (const auto& p : points) m = std::max(m, std::fabs(p.value));
    const double top = y + 30;
    const double base = top + 128;
    const std::size_t n = points.size();
    if (chart.kind == calc::ChartKind::Pie) {
      draw_pie(page, points, y, top);
    } else {
      page.set_stroke_rgb(0.75, 0.80, 0.86);
      page.stroke_line(64, base, 777.89, base, 0.7);
    }
    if (chart.kind == calc::ChartKind::Bar) {
      const double slot = 713.89 / static_cast<double>(n);
      const double bar = std::min(0.58 * slot, 46.0);
      for (std::size_t i = 0; i < n; ++i) {
        const double x = 64 + slot * static_cast<double>(i) + (slot - bar) / 2;
        const double h = std::max(std::max(points[i].value, 0.0) / m * 128, 3.0);
        fill_hex(page, kPalette[i % 6]);
        page.fill_rect(x, base - h, bar, h);
        page.set_fill_rgb(0.30, 0.38, 0.46);
        page.draw_text("F1", first_chars(points[i].label, 10), 8, x, base + 13);
      }
    } else if (chart.kind != calc::ChartKind::Pie) {
      std::vector<canvas::PdfPoint> xy;
      for (std::size_t i = 0; i < n; ++i) {
        xy.push_back({64 + 713.89 * static_cast<double>(i) / static_cast<double>(std::max<std::size_t>(n - 1, 1)),
                      base - std::max(points[i].value, 0.0) / m * 128});
      }
      if (chart.kind == calc::ChartKind::Area) {
        std::vector<canvas::PdfPoint> poly{{xy.front().x, base}};
        poly.insert(poly.end(), xy.begin(), xy.end());
        poly.push_back({xy.back().x, base});
        page.set_fill_rgb(0.84, 0.93, 0.96);
        page.fill_polygon(poly);
      }
      if (chart.kind != calc::ChartKind::Scatter) {
        const auto c = canvas::parse_hex_rgb("#0e6785");
        page.set_stroke_rgb(c.r, c.g, c.b);
        for (std::size_t i = 1; i < n; ++i) page.stroke_line(xy[i - 1].x, xy[i - 1].y, xy[i].x, xy[i].y, 1.8);
      }
      for (std::size_t i = 0; i < n; ++i) {
        fill_hex(page, kPalette[i % 6]);
        page.append_ellipse_path(xy[i].x, xy[i].y, 3, 3);
        page.append_raw("f\n");
        page.set_fill_rgb(0.35, 0.42, 0.50);
        page.draw_text("F1", first_chars(points[i].label, 10), 8, std::max(xy[i].x - 10, 64.0), base + 13);
      }
    }
    y += 186;
  }
}

}  // namespace velmora_pdf::exports::detail
