// Workbooks and presentations as Markdown.
#include "velmora/core/markdown.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <compare>
#include <map>
#include <numeric>

#include "velmora/formula/number_format.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/printed_lines.h"

namespace velmora_core::markdown {
namespace {

using velmora_json::is_blank;
using velmora_json::trim_unicode_whitespace;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;


// Plain decimal digits, never an exponent, as few as read back to the same number.
void append_decimal(std::string& out, double v) {
  if (std::isnan(v)) {
    out.append("NaN");
    return;
  }
  if (std::isinf(v)) {
    out.append(v < 0 ? "-inf" : "inf");
    return;
  }
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  out.append(buf, end);
}

void append_title(std::string& out, std::string_view title, std::string_view fallback) {
  std::string_view trimmed = trim_unicode_whitespace(title);
  out.append("# ");
  out.append(trimmed.empty() ? fallback : trimmed);
  out.append("\n\n");
}

void append_separator(std::string& out, std::uint64_t columns) {
  out.push_back('|');
  for (std::uint64_t c = 0; c < columns; ++c) out.append(" --- |");
  out.push_back('\n');
}

// Every used row and column, each cell as the grid shows it.
void append_sheet(std::string& out, const velmora_model::calc::Sheet& sheet, velmora_model::calc::FormulaLocale locale) {
  out.append("## ");
  out.append(sheet.name);
  out.append("\n\n");
  std::map<std::pair<std::uint32_t, std::uint32_t>, std::string> kept;
  std::vector<velmora_model::calc::CellEntry> shown;  // positions only, for the lines to write
  velmora_formula::number_format::NumberFormatCache formats;
  for (const auto& cell : sheet.cells) {
    const auto* format = cell.style && cell.style->format_code ? formats.get(*cell.style->format_code) : nullptr;
    std::string text = velmora_formula::number_format::format_cell_value(cell.value, format, locale).text;
    if (text.empty()) text = cell.raw;
    if (text.empty()) continue;
    kept[{cell.row, cell.col}] = escape_md_cell(text);
    velmora_model::calc::CellEntry at;
    at.row = cell.row;
    at.col = cell.col;
    shown.push_back(std::move(at));
  }
  if (kept.empty()) {
    out.append("_(Empty sheet)_\n\n");
    return;
  }
  const velmora_model::calc::PrintedLines lines = velmora_model::calc::printed_lines(shown);
  for (std::size_t i = 0; i < lines.rows.size(); ++i) {
    out.push_back('|');
    for (const std::uint32_t c : lines.cols) {
      out.push_back(' ');
      auto it = kept.find({lines.rows[i], c});
      if (it != kept.end()) out.append(it->second);
      out.append(" |");
    }
    out.push_back('\n');
    if (i == 0) append_separator(out, lines.cols.size());
  }
  out.push_back('\n');
}

void append_element(std::string& out, const SlideElement& element) {
  switch (element.kind) {
    case SlideElementKind::image:
      out.append("![");
      out.append(element.text ? trim_unicode_whitespace(*element.text) : "Slide Image");
      out.append("]()\n\n");
      return;
    case SlideElementKind::table: {
      if (!element.table || element.table->empty()) return;
      const auto& rows = *element.table;
      std::size_t columns = 1;
      for (const auto& row : rows) columns = std::max(columns, row.size());
      for (std::size_t r = 0; r < rows.size(); ++r) {
        out.push_back('|');
        for (std::size_t c = 0; c < columns; ++c) {
          out.push_back(' ');
          if (c < rows[r].size()) out.append(escape_md_cell(rows[r][c]));
          out.append(" |");
        }
        out.push_back('\n');
        if (r == 0) append_separator(out, columns);
      }
      out.push_back('\n');
      return;
    }
    case SlideElementKind::chart: {
      if (!element.chart) return;
      const auto& chart = *element.chart;
      out.append("**");
      out.append(chart.title);
      out.append("**\n");
      const std::size_t pairs = std::min(chart.labels.size(), chart.values.size());
      for (std::size_t k = 0; k < pairs; ++k) {
        out.append("- ");
        out.append(chart.labels[k]);
        out.append(": ");
        append_decimal(out, chart.values[k]);
        out.push_back('\n');
      }
      out.push_back('\n');
      return;
    }
    case SlideElementKind::textBox:
    case SlideElementKind::shape:
      if (element.text && !is_blank(*element.text)) {
        out.append(trim_unicode_whitespace(*element.text));
        out.append("\n\n");
      }
      return;
  }
}

void append_notes(std::string& out, std::string_view notes) {
  if (is_blank(notes)) return;
  std::string_view rest = trim_unicode_whitespace(notes);
  while (true) {
    std::size_t lf = rest.find('\n');
    std::string_view line = rest.substr(0, lf);
    if (lf != std::string_view::npos && !line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.append("> ");
    out.append(line);
    out.push_back('\n');
    if (lf == std::string_view::npos) break;
    rest = rest.substr(lf + 1);
  }
  out.push_back('\n');
}

void append_slide(std::string& out, const Slide& slide, std::size_t number) {
  std::string_view title = trim_unicode_whitespace(slide.title);
  const std::string n = std::to_string(number);
  out.append("## ");
  if (title.empty()) {
    out.append("Slide ").append(n);
  } else {
    out.append(n).append(". ").append(title);
  }
  if (slide.hidden) out.append(" *(Hidden)*");
  out.append("\n\n");

  std::vector<const SlideElement*> order;
  for (const SlideElement& e : slide.elements) order.push_back(&e);
  std::stable_sort(order.begin(), order.end(), [](const SlideElement* a, const SlideElement* b) {
    auto by_y = std::strong_order(a->y_pt, b->y_pt);
    if (by_y != 0) return by_y < 0;
    return std::strong_order(a->x_pt, b->x_pt) < 0;
  });
  for (const SlideElement* e : order) append_element(out, *e);
  append_notes(out, slide.notes);
}

}  // namespace

std::string escape_md_cell(std::string_view text) {
  std::string escaped;
  escaped.reserve(text.size());
  for (char c : text) {
    if (c == '|') {
      escaped.append("\\|");
    } else if (c == '\n') {
      escaped.push_back(' ');
    } else {
      escaped.push_back(c);
    }
  }
  return std::string(trim_unicode_whitespace(escaped));
}

std::string calc_to_markdown(const velmora_model::calc::Workbook& workbook) {
  std::string out;
  append_title(out, workbook.metadata.title, "Workbook");
  for (const auto& sheet : workbook.sheets) append_sheet(out, sheet, workbook.formula_locale);
  return out;
}

std::string slides_to_markdown(const velmora_model::slides::Presentation& presentation) {
  std::string out;
  append_title(out, presentation.metadata.title, "Presentation");
  for (std::size_t k = 0; k < presentation.slides.size(); ++k) {
    append_slide(out, presentation.slides[k], k + 1);
    if (k + 1 < presentation.slides.size()) out.append("---\n\n");
  }
  return out;
}

}  // namespace velmora_core::markdown
