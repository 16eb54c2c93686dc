// Spreadsheets: every sheet on A4 landscape pages as a fixed grid of at most ten columns and
// 501 rows, values from a recalculated copy, charts below the grid.
#include <unicode/uchar.h>

#include <algorithm>
#include <charconv>
#include <cmath>

#include "canvas/code_points.h"
#include "canvas/pdf_number.h"
#include "export/calc_layout.h"
#include "velmora/formula/engine.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/pdf/canvas/text.h"
#include "velmora/pdf/export/exports.h"
#include "velmora/pdf/export/links.h"

namespace velmora_pdf::exports {

namespace detail {

CellIndex index_cells(const calc::Sheet& sheet) {
  CellIndex index;
  for (const auto& cell : sheet.cells) index.emplace(std::make_pair(cell.row, cell.col), &cell);
  return index;
}

}  // namespace detail

namespace {

using canvas::PdfPage;
using detail::kCalcBottom;
using detail::kCalcPageH;
using detail::kCalcPageW;
namespace calc = velmora_model::calc;

constexpr canvas::Rgb kGrid{0.84, 0.88, 0.92};
constexpr canvas::Rgb kLink{0.05, 0.36, 0.72};

std::optional<double> read_threshold(std::string_view text) {
  std::string_view t = velmora_json::trim_unicode_whitespace(text);
  if (t.starts_with('+')) t.remove_prefix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (t.empty() || ec != std::errc() || end != t.data() + t.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string lower(std::string_view text) {
  std::string out;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) {
    velmora_json::utf8::append(out, static_cast<std::uint32_t>(u_tolower(static_cast<UChar32>(cp))));
  });
  return out;
}

std::string upper(std::string_view text) {
  std::string out;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) {
    velmora_json::utf8::append(out, static_cast<std::uint32_t>(u_toupper(static_cast<UChar32>(cp))));
  });
  return out;
}

bool rule_matches(const calc::ConditionalRule& rule, const calc::CellValue& value) {
  if (rule.op == calc::ConditionalOp::Contains) {
    return lower(value.as_display_string()).find(lower(rule.threshold)) != std::string::npos;
  }
  if (!value.is_number()) return false;
  const double v = value.number();
  const auto t = read_threshold(rule.threshold);
  if (!t) return false;
  switch (rule.op) {
    case calc::ConditionalOp::Gt: return v > *t;
    case calc::ConditionalOp::Gte: return v >= *t;
    case calc::ConditionalOp::Lt: return v < *t;
    case calc::ConditionalOp::Lte: return v <= *t;
    case calc::ConditionalOp::Eq: return std::fabs(v - *t) < 0.000000001;
    case calc::ConditionalOp::Between: {
      const double t2 = rule.threshold2 ? read_threshold(*rule.threshold2).value_or(*t) : *t;
      return std::min(*t, t2) <= v && v <= std::max(*t, t2);
    }
    default: return false;
  }
}

bool holds(const calc::MergedRange& r, std::uint32_t row, std::uint32_t col) {
  return r.start_row <= row && row <= r.end_row && r.start_col <= col && col <= r.end_col;
}

std::string format_value(const calc::CellEntry& entry) {
  if (entry.value.is_number()) {
    const double v = entry.value.number();
    const std::string code = entry.style ? entry.style->format_code.value_or("") : "";
    std::string out;
    if (code.find('%') != std::string::npos) {
      canvas::detail::append_fixed(out, v * 100, 1);
      return out + "%";
    }
    if (code.find("\u20BA") != std::string::npos) {
      out = "TL ";
      canvas::detail::append_fixed(out, v, 2);
      return out;
    }
    if (code.find('$') != std::string::npos) {
      out = "$";
      canvas::detail::append_fixed(out, v, 2);
      return out;
    }
    if (code.find("\u20AC") != std::string::npos) {
      out = "\u20AC";
      canvas::detail::append_fixed(out, v, 2);
      return out;
    }
    if (code.find(".00") != std::string::npos) {
      canvas::detail::append_fixed(out, v, 2);
      return out;
    }
  }
  return entry.value.as_display_string();
}

// The address of a HYPERLINK (or KÖPRÜ) formula's first argument when it is a quoted text.
std::optional<std::string> hyperlink_target(std::string_view formula) {
  std::string_view f = velmora_json::trim_unicode_whitespace(formula);
  if (f.starts_with('=')) f.remove_prefix(1);
  f = velmora_json::trim_unicode_whitespace_start(f);
  const std::size_t open = f.find('(');
  if (open == std::string_view::npos) return std::nullopt;
  const std::string name = upper(velmora_json::trim_unicode_whitespace(f.substr(0, open)));
  if (name != "HYPERLINK" && name != "K\u00D6PR\u00DC" && name != "KOPRU") return std::nullopt;
  std::string_view rest = velmora_json::trim_unicode_whitespace_start(f.substr(open + 1));
  if (!rest.starts_with('"')) return std::nullopt;
  rest.remove_prefix(1);
  const std::size_t close = rest.find('"');
  if (close == std::string_view::npos) return std::nullopt;
  return std::string(velmora_json::trim_unicode_whitespace(rest.substr(0, close)));
}

std::string truncate_chars(const std::string& text, std::size_t n) {
  std::size_t chars = 0, pos = 0;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t, std::string_view b) {
    if (chars++ < n) pos += b.size();
  });
  return text.substr(0, pos);
}

class SheetPrinter {
 public:
  SheetPrinter(const calc::Sheet& sheet, canvas::PdfBuilder& builder)
      : sheet_(sheet), builder_(builder), cells_(detail::index_cells(sheet)) {
    std::uint32_t max_row = 0, max_col = 0;
    for (const auto& cell : sheet.cells) {
      max_row = std::max(max_row, cell.row);
      max_col = std::max(max_col, cell.col);
    }
    cols_ = sheet.cells.empty() ? 1 : std::min<std::uint32_t>(max_col, 9) + 1;
    rows_ = sheet.cells.empty() ? 1 : std::min<std::uint32_t>(max_row, 500) + 1;
    col_w_ = 737.89 / cols_;
    // Only ranges that reach the printed grid can shape or colour a printed cell; keeping
    // their order keeps "the first one wins".
    auto on_grid = [&](const calc::MergedRange& r) {
      return r.start_row < rows_ && r.start_col < cols_ && r.end_row >= r.start_row && r.end_col >= r.start_col;
    };
    for (const auto& m : sheet.merges) {
      if (on_grid(m)) merges_.push_back(&m);
    }
    for (const auto& rule : sheet.conditional_rules) {
      if (on_grid(rule.range)) rules_.push_back(&rule);
    }
  }

  void print() {
    const std::string_view name = velmora_json::trim_unicode_whitespace(sheet_.name);
    if (!name.empty()) builder_.push_bookmark({std::string(name), builder_.page_count()});
    page_.set_fill_rgb(0.05, 0.30, 0.42);
    page_.draw_text("F2", sheet_.name, 14, 36, 50);
    header_row(62);
    double y = 81;
    for (std::uint32_t r = 0; r < rows_; ++r) {
      if (y + 19 > kCalcBottom) {
        builder_.push_page(std::move(page_));
        page_ = PdfPage(kCalcPageW, kCalcPageH);
        header_row(36);
        y = 55;
      }
      row(r, y);
      y += 19;
    }
    detail::draw_sheet_charts(sheet_, cells_, builder_, page_, y);
    builder_.push_page(std::move(page_));
  }

 private:
  void header_row(double y) {
    page_.set_fill_rgb(0.90, 0.94, 0.96);
    page_.fill_rect(36, y, 769.89, 19);
    page_.set_stroke_rgb(0.75, 0.82, 0.88);
    page_.stroke_rect(36, y, 32, 19, 0.6);
    page_.set_fill_rgb(0.20, 0.30, 0.42);
    page_.draw_text("F2", "#", 9, 44, y + 13);
    for (std::uint32_t c = 0; c < cols_; ++c) {
      const double x = 68 + col_w_ * c;
      page_.stroke_rect(x, y, col_w_, 19, 0.6);
      page_.draw_text("F2", calc::col_index_to_label(c), 9, x + 6, y + 13);
    }
  }

  void row(std::uint32_t r, double y) {
    page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
    page_.stroke_rect(36, y, 32, 19, 0.5);
    page_.set_fill_rgb(0.45, 0.52, 0.60);
    page_.draw_text("F1", std::to_string(static_cast<std::uint64_t>(r) + 1), 8.5, 42, y + 13);
    for (std::uint32_t c = 0; c < cols_; ++c) {
      std::uint32_t span = 1;
      double height = 19;
      const auto found_merge = std::find_if(merges_.begin(), merges_.end(),
                                            [&](const calc::MergedRange* m) { return holds(*m, r, c); });
      if (found_merge != merges_.end()) {
        const calc::MergedRange& merge = **found_merge;
        if (merge.start_row != r || merge.start_col != c) continue;
        span = std::min(merge.end_col, cols_ - 1) - c + 1;
        height = (static_cast<double>(merge.end_row) - r + 1) * 19;
      }
      const double x = 68 + col_w_ * c;
      const double w = span * col_w_;
      const auto found = cells_.find({r, c});
      if (found == cells_.end()) {
        page_.stroke_rect(x, y, w, height, 0.5);
        continue;
      }
      cell(*found->second, r, c, x, y, w, height, span);
    }
  }

  void cell(const calc::CellEntry& entry, std::uint32_t r, std::uint32_t c, double x, double y,
            double w, double h, std::uint32_t span) {
    const calc::ConditionalRule* rule = nullptr;
    for (const auto* candidate : rules_) {
      if (holds(candidate->range, r, c) && rule_matches(*candidate, entry.value)) {
        rule = candidate;
        break;
      }
    }
    const calc::CellStyle* style = entry.style.get();
    std::optional<std::string> fill = rule ? std::optional(rule->fill_color) : style ? style->fill_color : std::nullopt;
    if (fill) {
      const auto f = canvas::parse_hex_rgb(*fill);
      page_.set_fill_rgb(f.r, f.g, f.b);
      page_.fill_rect(x, y, w, h);
    }
    page_.stroke_rect(x, y, w, h, style && style->border_all ? 0.9 : 0.5);

    std::optional<std::string> text_color = rule && rule->text_color ? rule->text_color
                                            : style ? style->text_color : std::nullopt;
    const bool bold = style && style->bold;
    const bool italic = style && style->italic;
    const char* font = bold && italic ? "F5" : bold ? "F2" : italic ? "F3" : "F1";
    const std::string formatted = format_value(entry);
    const std::string text = truncate_chars(formatted, 24 * static_cast<std::size_t>(span));

    std::optional<std::string> link;
    if (entry.formula) {
      if (auto target = hyperlink_target(*entry.formula); target && is_safe_link_url(*target)) link = target;
    }
    if (!link) {
      // The whole text links, also where only its start is drawn.
      const std::string_view trimmed = velmora_json::trim_unicode_whitespace(formatted);
      if (is_safe_link_url(trimmed)) link = std::string(trimmed);
    }

    const double tw = canvas::estimate_text_width(text, "F1", 9);
    const double a = std::max(w - 8, 12.0);
    auto align = style ? style->h_align : calc::CellHAlign::General;
    if (align == calc::CellHAlign::General) {
      align = entry.value.is_number() ? calc::CellHAlign::Right : calc::CellHAlign::Left;
    }
    double tx = x + 4;
    if (align == calc::CellHAlign::Right) tx += std::max(a - tw, 0.0);
    if (align == calc::CellHAlign::Center) tx += std::max((a - tw) / 2, 0.0);

    const canvas::Rgb color = text_color ? canvas::parse_hex_rgb(*text_color)
                              : link     ? kLink
                                         : canvas::Rgb{0.08, 0.14, 0.22};
    page_.set_fill_rgb(color.r, color.g, color.b);
    page_.draw_text(font, text, 9, tx, y + 13);
    if (link) {
      page_.set_stroke_rgb(kLink.r, kLink.g, kLink.b);
      const double uw = std::min(canvas::estimate_text_width(text, font, 9), std::max(w - 8, 10.0));
      page_.stroke_line(tx, y + 14.5, tx + uw, y + 14.5, 0.5);
      page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
      page_.add_link(*link, x + 2, y + 1, w - 4, h - 2);
    }
  }

  const calc::Sheet& sheet_;
  canvas::PdfBuilder& builder_;
  detail::CellIndex cells_;
  std::vector<const calc::MergedRange*> merges_;
  std::vector<const calc::ConditionalRule*> rules_;
  PdfPage page_{kCalcPageW, kCalcPageH};
  std::uint32_t cols_ = 1;
  std::uint32_t rows_ = 1;
  double col_w_ = 737.89;
};

}  // namespace

std::string export_calc_to_pdf(const velmora_model::calc::Workbook& workbook) {
  calc::Workbook copy = workbook;
  velmora_formula::engine::recalculate_workbook(copy);
  canvas::PdfBuilder builder(copy.metadata.title, copy.metadata.author);
  for (const auto& sheet : copy.sheets) SheetPrinter(sheet, builder).print();
  return std::move(builder).build();
}

}  // namespace velmora_pdf::exports
