// Spreadsheets: every sheet on A4 landscape pages as a fixed grid, every used cell printed (rows
// down the pages, bands of the columns a page's width holds after one another), values from a
// recalculated copy shown through the grid's number formatter, charts below the grid.
#include <unicode/uchar.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <ctime>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "canvas/code_points.h"
#include "canvas/pdf_number.h"
#include "export/calc_layout.h"
#include "velmora/formula/engine.h"
#include "velmora/formula/number_format.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/printed_lines.h"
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
namespace number_format = velmora_formula::number_format;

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

// A text far longer than its box is cut before it is drawn: the clip would hide the rest.
std::string first_chars(std::string_view text, std::size_t n) {
  std::size_t chars = 0, pos = 0;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t, std::string_view b) {
    if (chars++ < n) pos += b.size();
  });
  return std::string(text.substr(0, pos));
}

std::string last_chars(std::string_view text, std::size_t n) {
  const std::size_t total = canvas::detail::count_code_points(text);
  if (total <= n) return std::string(text);
  std::size_t chars = 0, pos = 0;
  canvas::detail::for_each_code_point(text, [&](std::uint32_t, std::string_view b) {
    if (chars++ < total - n) pos += b.size();
  });
  return std::string(text.substr(pos));
}

constexpr double kRowH = 19;
// The grid's row height when the sheet sets none: a stored height prints as tall against kRowH.
constexpr double kDefaultRowPx = 26;
constexpr double kBandWidth = 737.89;
// The grid's column width when the sheet sets none, and the grid's 13-px text against the 9-pt
// text here: a column holds as much text on paper as on the screen.
constexpr double kDefaultColPx = 116;
constexpr double kPointsPerGridPx = 9.0 / 13.0;

// Where 9-point text in a box from y, h high, stands: its capitals 3 points under the top, or
// its descenders 4 points over the bottom, or its capitals centred. In a row of the default
// height the bottom and the middle are one place.
// Cell text prints at 9 points for the default 11-point face; a face of its own keeps its
// share of that, as the other spreadsheets print a title larger than the figures.
constexpr double kCellText = 9;
constexpr double kDefaultFacePt = 11;
// A line of cell text takes this many times its size.
constexpr double kLineShare = 1.2;

const char* font_of(bool bold, bool italic) { return bold && italic ? "F5" : bold ? "F2" : italic ? "F3" : "F1"; }

double text_size(const calc::CellStyle* style) {
  if (!style || !style->font_size_pt || !std::isfinite(*style->font_size_pt) || *style->font_size_pt <= 0) return kCellText;
  return std::clamp(*style->font_size_pt * kCellText / kDefaultFacePt, 4.0, 80.0);
}

// The lines of a text wrapped in `room` points: at its own line breaks and between words; a
// word longer than the room keeps a line of its own (the box's clip cuts it).
std::vector<std::string> wrapped_lines(std::string_view text, const char* font, double size, double room) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  while (from <= text.size()) {
    const std::size_t end = std::min(text.find('\n', from), text.size());
    std::string_view para = text.substr(from, end - from);
    if (!para.empty() && para.back() == '\r') para.remove_suffix(1);
    std::string line;
    std::size_t at = 0;
    bool any = false;
    while (at < para.size()) {
      const std::size_t space = std::min(para.find(' ', at), para.size());
      const std::string_view word = para.substr(at, space - at);
      const std::string tried = line.empty() ? std::string(word) : line + " " + std::string(word);
      if (!line.empty() && canvas::text_advance_width(tried, font, size) > room) {
        lines.push_back(std::move(line));
        line = std::string(word);
      } else {
        line = tried;
      }
      any = true;
      at = space + 1;
    }
    if (any || lines.empty() || end < text.size()) lines.push_back(std::move(line));
    from = end + 1;
  }
  return lines;
}

double baseline(calc::CellVAlign align, double y, double h, double size = kCellText) {
  switch (align) {
    case calc::CellVAlign::Top:
    case calc::CellVAlign::Justify:
    case calc::CellVAlign::Distributed: return y + size + 0.5;
    case calc::CellVAlign::Middle: return y + h / 2 + size * 3.5 / 9;
    case calc::CellVAlign::Bottom: break;
  }
  return y + h - size * 6 / 9;
}

// Removes from the sorted `lines` every one `hidden` names.
void leave_out(std::vector<std::uint32_t>& lines, std::vector<std::uint32_t> hidden) {
  if (hidden.empty()) return;
  std::sort(hidden.begin(), hidden.end());
  std::erase_if(lines, [&](std::uint32_t l) { return std::binary_search(hidden.begin(), hidden.end(), l); });
}

// The paper a sheet prints on and its margins, in points; a sheet without a page setup prints
// on A4 landscape inside 36-point edges.
struct Frame {
  double width = kCalcPageW;
  double height = kCalcPageH;
  double left = 36, top = 36, right = 36, bottom = 36;
};

// Portrait sizes in points by the xlsx paper number; others print on A4.
struct Paper {
  std::uint32_t number;
  double width, height;
};
constexpr Paper kPapers[] = {{1, 612, 792},        {3, 792, 1224},        {5, 612, 1008},
                             {7, 522, 756},        {8, 841.89, 1190.55},  {9, 595.28, 841.89},
                             {11, 419.53, 595.28}, {12, 728.5, 1031.81},  {13, 515.91, 728.5}};

Frame frame_of(const calc::Sheet& sheet) {
  Frame f;
  if (!sheet.page) return f;
  const calc::SheetPage& page = *sheet.page;
  f.width = 595.28;
  f.height = 841.89;
  for (const Paper& p : kPapers) {
    if (page.paper_size && *page.paper_size == p.number) f.width = p.width, f.height = p.height;
  }
  if (page.landscape) std::swap(f.width, f.height);
  const calc::SheetMargins m = page.margins.value_or(calc::SheetMargins{});
  const auto points = [](double inches, double fallback) {
    return std::isfinite(inches) && inches >= 0 && inches < 100 ? inches * 72 : fallback * 72;
  };
  f.left = points(m.left, 0.7);
  f.right = points(m.right, 0.7);
  f.top = points(m.top, 0.75);
  f.bottom = points(m.bottom, 0.75);
  // Margins that leave less than an inch of paper print as the default ones.
  if (f.width - f.left - f.right < 72) f.left = f.right = 0.7 * 72;
  if (f.height - f.top - f.bottom < 72) f.top = f.bottom = 0.75 * 72;
  return f;
}

// The width in pixels of a column without one of its own, in a workbook whose file sets none: the
// file formats' standard of 8 digits of the default font and 5 pixels of padding (64 for Calibri
// 11 or Arial 10), the digit as wide as the face draws it at 96 pixels to the inch. A face not
// known here counts as the printed text's own.
double default_column_px(const calc::Workbook& workbook) {
  static constexpr std::pair<std::string_view, double> kDigitEm[] = {
      {"calibri", 0.507},         {"carlito", 0.507},         {"arial", 0.556},          {"liberation sans", 0.556},
      {"arimo", 0.556},           {"helvetica", 0.556},       {"times new roman", 0.5},  {"liberation serif", 0.5},
      {"tinos", 0.5},             {"courier new", 0.6},       {"liberation mono", 0.6},  {"cousine", 0.6},
      {"dejavu sans", 0.636},     {"verdana", 0.636},
  };
  const double pt = workbook.default_font_pt && std::isfinite(*workbook.default_font_pt) && *workbook.default_font_pt > 0
                        ? std::min(*workbook.default_font_pt, 409.0)
                        : 11.0;
  const std::string face = lower(workbook.default_font_name.value_or("Calibri"));
  double em = 0.556;
  for (const auto& [name, digit] : kDigitEm) {
    if (face == name) em = digit;
  }
  return 8 * em * pt * 96 / 72 + 5;
}

// Every used cell of a sheet, the way a printed spreadsheet runs: rows continue on the pages
// below, columns that do not fit the width go to further pages, each page heading the letters
// of its columns unless the page setup leaves them out; columns are as wide as on the grid (as
// the file gives them where the sheet has a page setup), one wider than the page cut to it. A page
// is laid out at its paper's room divided by the scale, then drawn scaled onto the paper the
// page setup names, inside its margins.
class SheetPrinter {
 public:
  SheetPrinter(const calc::Sheet& sheet, calc::FormulaLocale locale, canvas::PdfBuilder& builder, double default_col_px)
      : sheet_(sheet), locale_(locale), builder_(builder), cells_(detail::index_cells(sheet)), frame_(frame_of(sheet)) {
    std::uint32_t max_row = 0, max_col = 0;
    for (const auto& cell : sheet.cells) {
      max_row = std::max(max_row, cell.row);
      max_col = std::max(max_col, cell.col);
    }
    cols_ = sheet.cells.empty() ? 1 : max_col + 1;
    rows_ = sheet.cells.empty() ? 1 : max_row + 1;
    calc::PrintedLines lines = calc::printed_lines(sheet.cells);
    // Hidden rows and columns are not printed, as in the other spreadsheets.
    leave_out(lines.rows, sheet.hidden_rows);
    leave_out(lines.cols, sheet.hidden_cols);
    // A print area keeps only its own rows and columns, as the other spreadsheets print it; each
    // of its blocks on pages of its own.
    if (sheet.page && sheet.page->print_area) {
      const auto keep = [](std::vector<std::uint32_t> lines, std::uint32_t first, std::uint32_t last) {
        std::erase_if(lines, [&](std::uint32_t l) { return l < first || l > last; });
        return lines;
      };
      const std::string_view area = *sheet.page->print_area;
      for (std::size_t from = 0; from <= area.size();) {
        const std::size_t comma = std::min(area.find(',', from), area.size());
        const std::string_view text = velmora_json::trim_unicode_whitespace(area.substr(from, comma - from));
        from = comma + 1;
        if (const auto block = calc::parse_cell_range(text)) {
          blocks_.push_back({keep(lines.rows, block->start_row, block->end_row), keep(lines.cols, block->start_col, block->end_col)});
        } else if (const auto rows = whole_lines(text, true)) {
          blocks_.push_back({keep(lines.rows, rows->first, rows->second), lines.cols});
        } else if (const auto cols = whole_lines(text, false)) {
          blocks_.push_back({lines.rows, keep(lines.cols, cols->first, cols->second)});
        }
      }
    }
    if (blocks_.empty()) blocks_.push_back({std::move(lines.rows), std::move(lines.cols)});
    row_list_ = blocks_.front().rows;
    if (sheet.page && sheet.page->title_rows) title_rows_ = title_lines(*sheet.page->title_rows, true, sheet.hidden_rows);
    if (sheet.page && sheet.page->title_cols) title_cols_ = title_lines(*sheet.page->title_cols, false, sheet.hidden_cols);
    if (sheet.page) {
      // A sheet whose file sets up its pages prints as the other spreadsheets print it: its
      // rows and columns at their own size, headings only when asked, no title over them.
      headings_ = sheet.page->print_headings;
      gutter_ = headings_ ? 32 : 0;
      top_ = headings_ ? 36 + kRowH : 36;
      points_per_px_ = 0.75;
      const auto own = [](const std::optional<double>& px, double fallback) {
        return px && std::isfinite(*px) && *px > 0 ? *px : fallback;
      };
      // Without sizes of their own: 15-point rows, the formats' default, and the columns the
      // file's default font gives.
      row_h_ = own(sheet.default_row_height, 20) * points_per_px_;
      col_px_ = own(sheet.default_col_width, default_col_px);
      grid_ = sheet.page->print_grid;
      row_breaks_ = sheet.page->row_breaks;
      col_breaks_ = sheet.page->col_breaks;
      std::sort(row_breaks_.begin(), row_breaks_.end());
      std::sort(col_breaks_.begin(), col_breaks_.end());
    }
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
    if (!sheet.row_runs.empty()) row_stretches_ = calc::row_run_stretches(sheet, rows_);
    fit_rows();
    set_scale(1);
    if (sheet.page && sheet.page->fit_to_page) {
      fit(sheet.page->fit_width, sheet.page->fit_height);
    } else if (sheet.page && sheet.page->scale) {
      set_scale(std::clamp(*sheet.page->scale, 10U, 400U) / 100.0);
    }
    page_ = PdfPage(page_w_, page_h_);
  }

  void print() {
    const std::string_view name = velmora_json::trim_unicode_whitespace(sheet_.name);
    if (!name.empty()) builder_.push_bookmark({std::string(name), builder_.page_count()});
    const std::size_t first_page = builder_.page_count();
    if (!sheet_.page) {
      page_.set_fill_rgb(0.05, 0.30, 0.42);
      page_.draw_text("F2", sheet_.name, 14, 36, 50);
    }
    double y = 0;
    bool opening = true;
    for (std::size_t b = 0; b < blocks_.size(); ++b) {
      const Block& block = blocks_[b];
      if (block.cols.empty()) continue;
      row_list_ = block.rows;
      const auto bands = bands_of(block.cols);
      const auto chunks = chunks_of(block.rows, opening);
      const bool across = sheet_.page && sheet_.page->over_then_down;
      const std::size_t outer = across ? chunks.size() : bands.size(), inner = across ? bands.size() : chunks.size();
      for (std::size_t i = 0; i < outer; ++i) {
        for (std::size_t j = 0; j < inner; ++j) {
          if (!opening) next_page();
          const auto band = bands[across ? j : i];
          const auto chunk = chunks[across ? i : j];
          set_band(block.cols, band.first, band.second);
          if (headings_) header_row(opening && !sheet_.page ? 62 : 36);
          y = opening ? first_top() : top_;
          opening = false;
          if (chunk.first < chunk.second) repeat_titles(block.rows[chunk.first], y);
          for (std::size_t k = chunk.first; k < chunk.second; ++k) {
            const double h = row_height(block.rows[k]);
            row(block.rows[k], y, h);
            y += h;
          }
          drawn_.push_back({builder_.page_count(), band_x_.empty() ? left_edge() : band_x_.back() + band_w_.back(), y});
        }
      }
    }
    detail::draw_sheet_charts(sheet_, cells_, builder_, page_, y, bottom_);
    builder_.push_page(std::move(page_));
    if (sheet_.page) place(first_page);
  }

 private:
  // The rows ("1:2") or columns ("A:B") a text names, zero-based and ordered; none for text
  // that names no such lines.
  static std::optional<std::pair<std::uint32_t, std::uint32_t>> whole_lines(std::string_view text, bool rows) {
    const auto line = [rows](std::string_view t) -> std::optional<std::uint32_t> {
      t = velmora_json::trim_unicode_whitespace(t);
      if (!rows) {
        if (t.empty() || t.find_first_of("0123456789") != std::string_view::npos) return std::nullopt;
        const auto at = calc::parse_cell_ref(std::string(t) + "1");
        return at ? std::optional(at->col) : std::nullopt;
      }
      std::uint32_t n = 0;
      auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), n);
      if (ec != std::errc() || end != t.data() + t.size() || n == 0) return std::nullopt;
      return n - 1;
    };
    const std::size_t colon = text.find(':');
    auto first = line(text.substr(0, colon));
    auto last = colon == std::string_view::npos ? first : line(text.substr(colon + 1));
    if (!first || !last) return std::nullopt;
    return std::minmax(*first, *last);
  }

  // The title rows or columns a text names, less the hidden ones; a title block near a page
  // large would leave no room for the rest.
  static std::vector<std::uint32_t> title_lines(std::string_view text, bool rows, const std::vector<std::uint32_t>& hidden) {
    const auto span = whole_lines(text, rows);
    if (!span) return {};
    std::vector<std::uint32_t> lines;
    for (std::uint64_t l = span->first; l <= std::min<std::uint64_t>(span->second, std::uint64_t{span->first} + 15); ++l) {
      const auto line = static_cast<std::uint32_t>(l);
      if (std::find(hidden.begin(), hidden.end(), line) == hidden.end()) lines.push_back(line);
    }
    return lines;
  }

  // The title rows over a page whose first row comes after them; y ends below them.
  void repeat_titles(std::uint32_t next_row, double& y) {
    if (title_rows_.empty() || next_row <= title_rows_.back()) return;
    double h = 0;
    for (const std::uint32_t t : title_rows_) h += row_height(t);
    if (y + h + row_h_ > bottom_) return;
    for (const std::uint32_t t : title_rows_) {
      row(t, y, row_height(t));
      y += row_height(t);
    }
  }

  void next_page() {
    builder_.push_page(std::move(page_));
    page_ = PdfPage(page_w_, page_h_);
  }

  // The page laid out for a scale: as wide and high as the paper's room inside its margins
  // divided by it, with 36-point edges around.
  void set_scale(double s) {
    scale_ = s;
    page_w_ = 72 + (frame_.width - frame_.left - frame_.right) / s;
    page_h_ = 72 + (frame_.height - frame_.top - frame_.bottom) / s;
    band_width_ = page_w_ - 72 - gutter_;
    bottom_ = page_h_ - 36;
  }

  // The largest scale, at most 100%, at which every block takes no more than `wide` pages
  // across and `tall` down (0: any number), as the other spreadsheets fit a sheet; 10% at least.
  void fit(std::uint32_t wide, std::uint32_t tall) {
    const auto fits = [&] {
      for (const Block& block : blocks_) {
        if (block.cols.empty()) continue;
        if (wide > 0 && bands_of(block.cols).size() > wide) return false;
        if (tall > 0 && chunks_of(block.rows, &block == &blocks_.front()).size() > tall) return false;
      }
      return true;
    };
    // A first guess from the total width and height, then down in small steps.
    double s = 1;
    for (const Block& block : blocks_) {
      double w = 32, h = 45;
      for (const std::uint32_t c : block.cols) w += col_width(c);
      for (const std::uint32_t r : block.rows) h += row_height(r);
      if (wide > 0) s = std::min(s, wide * (frame_.width - frame_.left - frame_.right) / (w + 32.0 * (wide - 1)));
      if (tall > 0) s = std::min(s, tall * (frame_.height - frame_.top - frame_.bottom) / (h + 19.0 * (tall - 1)));
    }
    s = std::clamp(s, 0.1, 1.0);
    set_scale(s);
    while (s > 0.1 && !fits()) {
      s = std::max(0.1, s * 0.98);
      set_scale(s);
    }
  }

  // Whether a manual break falls after line `before` up to `line`.
  static bool broken(const std::vector<std::uint32_t>& breaks, std::uint32_t before, std::uint32_t line) {
    const auto it = std::upper_bound(breaks.begin(), breaks.end(), before);
    return it != breaks.end() && *it <= line;
  }

  // The width the title columns take at the left of a band starting with column `first`.
  double title_cols_width(std::uint32_t first) const {
    double x = 0;
    if (title_cols_.empty() || first <= title_cols_.back()) return 0;
    for (const std::uint32_t t : title_cols_) {
      const double w = col_width(t);
      if (x + w > band_width_ / 2) break;
      x += w;
    }
    return x;
  }

  // The columns of each run of pages across, as index ranges of `cols`: as many as the width
  // holds (the first always), a manual break starting a new run.
  std::vector<std::pair<std::size_t, std::size_t>> bands_of(const std::vector<std::uint32_t>& cols) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    for (std::size_t first = 0, next = 0; first < cols.size(); first = next) {
      double x = left_edge() + title_cols_width(cols[first]);
      for (next = first; next < cols.size(); ++next) {
        const double w = col_width(cols[next]);
        if (next > first && (x + w > left_edge() + band_width_ || broken(col_breaks_, cols[next - 1], cols[next]))) break;
        x += w;
      }
      out.emplace_back(first, next);
    }
    return out;
  }

  // The rows of each page down, as index ranges of `rows`; the opening page holds the title.
  std::vector<std::pair<std::size_t, std::size_t>> chunks_of(const std::vector<std::uint32_t>& rows, bool opening) const {
    std::vector<std::pair<std::size_t, std::size_t>> out;
    double y = opening ? first_top() : top_;
    std::size_t start = 0;
    for (std::size_t i = 0; i < rows.size(); ++i) {
      const double h = row_height(rows[i]);
      if (i > start && (y + h > bottom_ || broken(row_breaks_, rows[i - 1], rows[i]))) {
        out.emplace_back(start, i);
        start = i;
        y = top_;
      }
      if (i == start) y += titles_height(rows[i], y);
      y += h;
    }
    out.emplace_back(start, rows.size());
    return out;
  }

  // The height of the title rows over a page starting with `next_row` from y, 0 where they are
  // not printed there.
  double titles_height(std::uint32_t next_row, double y) const {
    if (title_rows_.empty() || next_row <= title_rows_.back()) return 0;
    double h = 0;
    for (const std::uint32_t t : title_rows_) h += row_height(t);
    return y + h + row_h_ > bottom_ ? 0 : h;
  }

  // The columns cols[first..next) on the page, led by the title columns that fit half its width
  // where they start right of them.
  void set_band(const std::vector<std::uint32_t>& cols, std::size_t first, std::size_t next) {
    band_.clear();
    band_x_.clear();
    band_w_.clear();
    double x = left_edge();
    if (!title_cols_.empty() && first < cols.size() && cols[first] > title_cols_.back()) {
      for (const std::uint32_t t : title_cols_) {
        const double w = col_width(t);
        if (x + w > left_edge() + band_width_ / 2) break;
        band_.push_back(t);
        band_x_.push_back(x);
        band_w_.push_back(w);
        x += w;
      }
    }
    for (std::size_t k = first; k < next; ++k) {
      const double w = col_width(cols[k]);
      band_.push_back(cols[k]);
      band_x_.push_back(x);
      band_w_.push_back(w);
      x += w;
    }
  }

  // The sheet's pages from `first` on put on their paper, inside the margins, the grid centred
  // where the setup says.
  void place(std::size_t first) {
    const double room_w = frame_.width - frame_.left - frame_.right, room_h = frame_.height - frame_.top - frame_.bottom;
    std::size_t d = 0;
    for (std::size_t i = first; i < builder_.page_count(); ++i) {
      double x = frame_.left - 36 * scale_, y = frame_.top - 36 * scale_;
      while (d < drawn_.size() && drawn_[d].page < i) ++d;
      if (d < drawn_.size() && drawn_[d].page == i) {
        if (sheet_.page->center_across) x += std::max(0.0, (room_w - scale_ * (drawn_[d].right - 36)) / 2);
        if (sheet_.page->center_down) y += std::max(0.0, (room_h - scale_ * (drawn_[d].bottom - 36)) / 2);
      }
      builder_.page_at(i).place_on(frame_.width, frame_.height, scale_, x, y);
    }
  }

  double col_width(std::uint32_t c) const {
    const auto it = sheet_.col_widths.find(c);
    const double px = it != sheet_.col_widths.end() && std::isfinite(it->second) && it->second > 0 ? it->second : col_px_;
    return std::min(band_width_, px * points_per_px_);
  }
  double col_x(std::size_t k) const { return band_x_[k]; }

  // Cut to a page's room under its column letters.
  double row_height(std::uint32_t r) const {
    const auto it = sheet_.row_heights.find(r);
    if (it == sheet_.row_heights.end() || !std::isfinite(it->second) || it->second <= 0) {
      const auto fitted = fitted_.find(r);
      return fitted == fitted_.end() ? row_h_ : std::min(bottom_ - top_, std::max(row_h_, fitted->second));
    }
    const double per_px = sheet_.page ? points_per_px_ : kRowH / kDefaultRowPx;
    return std::min(bottom_ - top_, it->second * per_px);
  }

  // The printed height of rows first..last: over left-out rows only the printed ones count; past
  // the last used row, every row.
  double rows_height(std::uint32_t first, std::uint32_t last) const {
    if (row_list_.size() != rows_) {
      double h = 0;
      for (auto it = std::lower_bound(row_list_.begin(), row_list_.end(), first);
           it != row_list_.end() && *it <= last; ++it)
        h += row_height(*it);
      return h;
    }
    double h = (static_cast<double>(last) - first + 1) * row_h_;
    for (auto it = sheet_.row_heights.lower_bound(first); it != sheet_.row_heights.end() && it->first <= last; ++it)
      h += row_height(it->first) - row_h_;
    for (auto it = fitted_.lower_bound(first); it != fitted_.end() && it->first <= last; ++it) {
      if (!sheet_.row_heights.contains(it->first)) h += row_height(it->first) - row_h_;
    }
    return h;
  }

  // Rows without a height of their own grow to their larger or wrapped texts, as the other
  // spreadsheets fit them (a merged cell's text does not).
  void fit_rows() {
    for (const auto& entry : sheet_.cells) {
      const calc::CellStyle* style = entry.style.get();
      if (!style || entry.row >= rows_ || sheet_.row_heights.contains(entry.row) || merge_at(entry.row, entry.col)) continue;
      const double size = text_size(style);
      const bool wraps = style->wrap_text && !entry.value.is_number();
      if (size <= kCellText && !wraps) continue;
      const double line = size * kLineShare;
      std::size_t count = 1;
      if (wraps) {
        const number_format::FormattedText formatted = shown(entry, nullptr);
        if (formatted.text.empty()) continue;
        count = wrapped_lines(formatted.text, font_of(style->bold, style->italic), size, col_width(entry.col) - 8).size();
      }
      double& need = fitted_[entry.row];
      need = std::max(need, static_cast<double>(count) * line + 5);
    }
  }

  void header_row(double y) {
    // The band ends with the last column printed, not at the page's edge.
    const double right = band_.empty() ? 68 : band_x_.back() + band_w_.back();
    page_.set_fill_rgb(0.90, 0.94, 0.96);
    page_.fill_rect(36, y, right - 36, kRowH);
    page_.set_stroke_rgb(0.75, 0.82, 0.88);
    page_.stroke_rect(36, y, 32, kRowH, 0.6);
    page_.set_fill_rgb(0.20, 0.30, 0.42);
    page_.draw_text("F2", "#", 9, 44, y + 13);
    for (std::size_t k = 0; k < band_.size(); ++k) {
      page_.stroke_rect(col_x(k), y, band_w_[k], kRowH, 0.6);
      page_.draw_text("F2", calc::col_index_to_label(band_[k]), 9, col_x(k) + 6, y + 13);
    }
  }

  const calc::MergedRange* merge_at(std::uint32_t r, std::uint32_t c) const {
    if (merges_.empty()) return nullptr;
    const auto found = std::find_if(merges_.begin(), merges_.end(), [&](const calc::MergedRange* m) { return holds(*m, r, c); });
    return found == merges_.end() ? nullptr : *found;
  }

  // A cell a neighbour's text may run over: nothing in it, not part of a merge.
  bool free_cell(std::uint32_t r, std::uint32_t c) const {
    if (merge_at(r, c)) return false;
    const auto found = cells_.find({r, c});
    if (found == cells_.end()) return true;
    const calc::CellEntry& e = *found->second;
    return e.raw.empty() && !e.formula && e.value.is_empty();
  }

  void row(std::uint32_t r, double y, double row_h) {
    page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
    if (headings_) {
      page_.stroke_rect(36, y, 32, row_h, 0.5);
      page_.set_fill_rgb(0.45, 0.52, 0.60);
      page_.draw_text("F1", std::to_string(static_cast<std::uint64_t>(r) + 1), 8.5, 42, baseline(calc::CellVAlign::Middle, y, row_h));
    }
    for (std::size_t k = 0; k < band_.size(); ++k) {
      const std::uint32_t c = band_[k];
      std::size_t span = 1;
      double height = row_h;
      if (const calc::MergedRange* merge = merge_at(r, c)) {
        if (merge->start_row != r || merge->start_col != c) continue;
        while (k + span < band_.size() && band_[k + span] <= merge->end_col) ++span;
        // Not cut at the page's foot.
        height = rows_height(r, merge->end_row);
      }
      const double x = col_x(k);
      double w = 0;
      for (std::size_t j = k; j < k + span; ++j) w += band_w_[j];
      const auto found = cells_.find({r, c});
      if (found == cells_.end()) {
        empty_cell(r, c, x, y, w, height);
        continue;
      }
      cell(*found->second, r, k, x, y, w, height, span == 1 && height == row_h);
    }
  }

  // A place without an entry shows the style of its row or column, as on the grid: its fill and
  // its lines.
  void empty_cell(std::uint32_t r, std::uint32_t c, double x, double y, double w, double h) {
    const calc::CellStyle* style = run_style(r, c);
    if (style && style->fill_color) {
      const auto f = canvas::parse_hex_rgb(*style->fill_color);
      page_.set_fill_rgb(f.r, f.g, f.b);
      page_.fill_rect(x, y, w, h);
    }
    const std::optional<calc::CellBorders> lines = style ? style->borders : std::nullopt;
    grid_box(x, y, w, h, !lines && style && style->border_all);
    if (lines) draw_lines(*lines, x, y, w, h);
  }

  // The row's style wins over the column's.
  const calc::CellStyle* run_style(std::uint32_t r, std::uint32_t c) {
    if (sheet_.row_runs.empty() && sheet_.col_runs.empty()) return nullptr;
    const auto stretch = std::upper_bound(row_stretches_.begin(), row_stretches_.end(), r,
                                          [](std::uint32_t row, const calc::RowStretch& s) { return row < s.first; });
    if (stretch != row_stretches_.begin() && std::prev(stretch)->last >= r) return std::prev(stretch)->style;
    const auto [it, fresh] = col_styles_.try_emplace(c, nullptr);
    if (fresh) it->second = calc::column_run_look(sheet_, c).style;
    return it->second;
  }

  // As on the grid: a General number in fewer characters (exponent form, fewer decimals) that
  // fits the room, if any.
  std::optional<std::string> narrow_general(const calc::CellEntry& entry, const calc::ConditionalRule* rule,
                                            const std::string& text, const char* font, double size, double room) {
    const auto* format = format_of(entry, rule);
    return number_format::narrow_general(
        entry.value.number(), format, text,
        [&](std::string_view s) { return canvas::text_advance_width(s, font, size) <= room; }, locale_);
  }

  // The number format of the rule that holds for the cell, where it sets one, else the cell's.
  const number_format::NumberFormat* format_of(const calc::CellEntry& entry, const calc::ConditionalRule* rule) {
    if (rule && rule->format_code) return formats_.get(*rule->format_code);
    return entry.style && entry.style->format_code ? formats_.get(*entry.style->format_code) : nullptr;
  }

  number_format::FormattedText shown(const calc::CellEntry& entry, const calc::ConditionalRule* rule) {
    return number_format::format_cell_value(entry.value, format_of(entry, rule), locale_, true);
  }

  // The cell at row r and the k-th column of the band.
  void cell(const calc::CellEntry& entry, std::uint32_t r, std::size_t k, double x, double y,
            double w, double h, bool single) {
    const std::uint32_t c = band_[k];
    const calc::ConditionalRule* rule = nullptr;
    for (const auto* candidate : rules_) {
      if (holds(candidate->range, r, c) && rule_matches(*candidate, entry.value)) {
        rule = candidate;
        break;
      }
    }
    const calc::CellStyle* style = entry.style.get();
    // A rule without a fill of its own leaves the cell's.
    std::optional<std::string> fill = rule && !rule->fill_color.empty() ? std::optional(rule->fill_color)
                                      : style                           ? style->fill_color
                                                                        : std::nullopt;
    if (fill) {
      const auto f = canvas::parse_hex_rgb(*fill);
      page_.set_fill_rgb(f.r, f.g, f.b);
      page_.fill_rect(x, y, w, h);
    }
    // The rule's sides over the cell's own lines; a cell with none of either keeps its frame.
    std::optional<calc::CellBorders> lines = style ? style->borders : std::nullopt;
    if (rule && rule->borders) {
      if (!lines) lines = style && style->border_all ? frame_lines() : calc::CellBorders{};
      for (auto side : {&calc::CellBorders::left, &calc::CellBorders::right, &calc::CellBorders::top,
                        &calc::CellBorders::bottom, &calc::CellBorders::diagonal_down, &calc::CellBorders::diagonal_up}) {
        if ((*rule->borders).*side) (*lines).*side = (*rule->borders).*side;
      }
    }
    grid_box(x, y, w, h, !lines && style && style->border_all);
    if (lines) draw_lines(*lines, x, y, w, h);

    // What the rule names wins over the cell's own, a flag it sets to false too.
    const auto flag = [&](bool own, const std::optional<bool>& ruled) { return rule && ruled ? *ruled : own; };
    const bool bold = flag(style && style->bold, rule ? rule->bold : std::nullopt);
    const bool italic = flag(style && style->italic, rule ? rule->italic : std::nullopt);
    const bool underline = flag(style && style->underline, rule ? rule->underline : std::nullopt);
    const bool strike = flag(style && style->strike, rule ? rule->strike : std::nullopt);
    const char* font = font_of(bold, italic);
    const double size = text_size(style);
    const number_format::FormattedText formatted = shown(entry, rule);
    if (formatted.text.empty()) return;

    std::optional<std::string> link;
    if (entry.formula) {
      if (auto target = hyperlink_target(*entry.formula); target && is_safe_link_url(*target)) link = target;
    }
    if (!link) {
      // The whole text links, also where only its start is drawn.
      const std::string_view trimmed = velmora_json::trim_unicode_whitespace(formatted.text);
      if (is_safe_link_url(trimmed)) link = std::string(trimmed);
    }

    auto align = style ? style->h_align : calc::CellHAlign::General;
    if (align == calc::CellHAlign::General) {
      align = entry.value.is_number() ? calc::CellHAlign::Right : calc::CellHAlign::Left;
    } else if (align == calc::CellHAlign::CenterAcross) {
      align = calc::CellHAlign::Center;
    } else if (align != calc::CellHAlign::Right && align != calc::CellHAlign::Center) {
      // One line of justified, spread or repeated text starts at the left.
      align = calc::CellHAlign::Left;
    }
    // A wrapping text runs over lines inside its box.
    const bool wraps = style && style->wrap_text && !entry.value.is_number();
    std::vector<std::string> wrapped;
    if (wraps) wrapped = wrapped_lines(formatted.text, font, size, w - 8);
    std::string text = wraps ? wrapped.front() : formatted.text;
    double tw = canvas::text_advance_width(text, font, size);
    // As on the grid: a text runs on over the empty cells beside it, a number too wide shows
    // hashes; everything stays inside the band.
    double left = 0, right = 0;
    if (tw > w - 8) {
      if (entry.value.is_number()) {
        if (auto narrower = narrow_general(entry, rule, text, font, size, w - 8)) {
          text = std::move(*narrower);
        } else {
          text.assign(static_cast<std::size_t>(std::max(1.0, std::floor((w - 8) / canvas::text_advance_width("#", font, size)))), '#');
        }
        tw = canvas::text_advance_width(text, font, size);
      } else if (single && entry.value.is_text()) {
        const double need = tw - (w - 8);
        auto reach = [&](double want, int step) {
          double got = 0;
          for (std::int64_t j = static_cast<std::int64_t>(k) + step;
               got < want && j >= 0 && j < static_cast<std::int64_t>(band_.size()) && free_cell(r, band_[static_cast<std::size_t>(j)]); j += step) {
            got += band_w_[static_cast<std::size_t>(j)];
          }
          return got;
        };
        if (align == calc::CellHAlign::Left) right = reach(need, 1);
        else if (align == calc::CellHAlign::Right) left = reach(need, -1);
        else left = reach(need / 2, -1), right = reach(need / 2, 1);
      }
    }
    const double room = w + left + right - 8;
    if (tw > room) {
      // Glyphs are at least a fifth of their size wide.
      const auto most = static_cast<std::size_t>(room / (size * 0.2)) + 2;
      text = align == calc::CellHAlign::Right ? last_chars(text, most) : first_chars(text, most);
      tw = canvas::text_advance_width(text, font, size);
    }
    double tx = x + 4;
    if (align == calc::CellHAlign::Right) tx = x + w - 4 - tw;
    if (align == calc::CellHAlign::Center) tx = x + (w - tw) / 2;

    std::optional<std::string> text_color = rule && rule->text_color ? rule->text_color
                                            : !formatted.color.empty() ? std::optional(formatted.color)
                                            : style ? style->text_color : std::nullopt;
    const canvas::Rgb color = text_color ? canvas::parse_hex_rgb(*text_color)
                              : link     ? kLink
                                         : canvas::Rgb{0.08, 0.14, 0.22};
    page_.set_fill_rgb(color.r, color.g, color.b);
    const calc::CellVAlign v_align = style ? style->v_align.value_or(calc::CellVAlign::Bottom) : calc::CellVAlign::Bottom;
    const auto marks = [&](double from, double to, double base) {
      if (!underline && !strike) return;
      page_.set_stroke_rgb(color.r, color.g, color.b);
      if (underline) page_.stroke_line(from, base + size / 6, to, base + size / 6, 0.5);
      if (strike) page_.stroke_line(from, base - size * 2.8 / 9, to, base - size * 2.8 / 9, 0.6);
      page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
    };
    if (wraps && wrapped.size() > 1) {
      const double line_h = size * kLineShare, block = line_h * static_cast<double>(wrapped.size());
      // Lines that do not all fit start at the top: the first words show.
      const double first = block > h - 2                         ? y + 1
                           : v_align == calc::CellVAlign::Middle ? y + (h - block) / 2
                           : v_align == calc::CellVAlign::Bottom ? y + h - block - 2
                                                                 : y + 1;
      page_.begin_clip(x + 2, y, w - 4, h);
      for (std::size_t i = 0; i < wrapped.size(); ++i) {
        const double base = first + line_h * static_cast<double>(i) + size * 0.95;
        if (base - size > y + h) break;
        const double lw = canvas::text_advance_width(wrapped[i], font, size);
        const double lx = align == calc::CellHAlign::Right ? x + w - 4 - lw : align == calc::CellHAlign::Center ? x + (w - lw) / 2 : x + 4;
        page_.draw_text(font, wrapped[i], size, lx, base);
        marks(lx, lx + lw, base);
      }
      page_.end_clip();
      if (link) page_.add_link(*link, x + 2, y + 1, w - 4, h - 2);
      return;
    }
    const bool clip = tw > room || size > h;
    if (clip) page_.begin_clip(x - left + 4, y, room, h);
    const double base = baseline(v_align, y, h, size);
    page_.draw_text(font, text, size, tx, base);
    marks(std::max(tx, x - left + 4), std::min(tx + tw, x - left + 4 + room), base);
    if (clip) page_.end_clip();
    if (link) {
      page_.set_stroke_rgb(kLink.r, kLink.g, kLink.b);
      const double uw = std::min(tw, std::max(room, 10.0));
      page_.stroke_line(std::max(tx, x - left + 4), base + 1.5, std::max(tx, x - left + 4) + uw, base + 1.5, 0.5);
      page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
      page_.add_link(*link, x + 2, y + 1, w - 4, h - 2);
    }
  }

  // A cell's box: the frame of the border toggle, or the grid's line where the grid prints.
  void grid_box(double x, double y, double w, double h, bool framed) {
    if (framed || grid_) page_.stroke_rect(x, y, w, h, framed ? 0.9 : 0.5);
  }

  // The thin frame of the border toggle, as the files give it.
  static calc::CellBorders frame_lines() {
    const calc::BorderLine thin{"thin", "#94A3B8"};
    return {thin, thin, thin, thin, std::nullopt, std::nullopt};
  }

  // A cell's lines as LibreOffice prints them: hair, thin, medium and thick by weight, double as
  // two thin lines, in their colour or black.
  void draw_lines(const calc::CellBorders& b, double x, double y, double w, double h) {
    const auto draw = [&](const std::optional<calc::BorderLine>& line, double x1, double y1, double x2, double y2) {
      if (!line) return;
      const std::string& s = line->style;
      const canvas::Rgb c = line->color ? canvas::parse_hex_rgb(*line->color) : canvas::Rgb{0, 0, 0};
      page_.set_stroke_rgb(c.r, c.g, c.b);
      if (s == "double") {
        const double dx = y1 == y2 ? 0 : 0.9, dy = y1 == y2 ? 0.9 : 0;
        page_.stroke_line(x1 - dx, y1 - dy, x2 - dx, y2 - dy, 0.5);
        page_.stroke_line(x1 + dx, y1 + dy, x2 + dx, y2 + dy, 0.5);
        return;
      }
      const double weight = s == "hair" ? 0.25 : s == "thick" ? 2.5 : s.starts_with("medium") || s == "slantDashDot" ? 1.75 : 0.75;
      page_.stroke_line(x1, y1, x2, y2, weight);
    };
    draw(b.top, x, y, x + w, y);
    draw(b.bottom, x, y + h, x + w, y + h);
    draw(b.left, x, y, x, y + h);
    draw(b.right, x + w, y, x + w, y + h);
    draw(b.diagonal_down, x, y, x + w, y + h);
    draw(b.diagonal_up, x, y + h, x + w, y);
    page_.set_stroke_rgb(kGrid.r, kGrid.g, kGrid.b);
  }

  const calc::Sheet& sheet_;
  calc::FormulaLocale locale_;
  canvas::PdfBuilder& builder_;
  detail::CellIndex cells_;
  std::vector<const calc::MergedRange*> merges_;
  std::vector<const calc::ConditionalRule*> rules_;
  std::vector<calc::RowStretch> row_stretches_;
  std::unordered_map<std::uint32_t, const calc::CellStyle*> col_styles_;
  // Heights rows without their own grow to (fit_rows), in points.
  std::map<std::uint32_t, double> fitted_;
  number_format::NumberFormatCache formats_;
  Frame frame_;
  double scale_ = 1, page_w_ = kCalcPageW, page_h_ = kCalcPageH, band_width_ = kBandWidth, bottom_ = kCalcBottom;
  PdfPage page_{kCalcPageW, kCalcPageH};
  // The print area's blocks, each its rows and columns to print.
  struct Block {
    std::vector<std::uint32_t> rows, cols;
  };
  std::vector<Block> blocks_;
  // The grid's lines are printed (always without a page setup); the rows and columns that begin
  // a page by a manual break, ordered.
  bool grid_ = true;
  std::vector<std::uint32_t> row_breaks_, col_breaks_;
  // Each page of the grid drawn: its index and the right and bottom edges of what it shows.
  struct Drawn {
    std::size_t page;
    double right, bottom;
  };
  std::vector<Drawn> drawn_;
  // Row numbers and column letters printed, the width of the numbers' column, where rows start
  // on a page, and the sizes of rows and columns without their own.
  bool headings_ = true;
  double gutter_ = 32;
  double top_ = 55;
  double points_per_px_ = kPointsPerGridPx;
  double row_h_ = kRowH;
  double col_px_ = kDefaultColPx;
  double left_edge() const { return 36 + gutter_; }
  // The first page's rows start under the sheet's title where it has one.
  double first_top() const { return sheet_.page ? top_ : 81; }
  std::uint32_t cols_ = 1;
  std::uint32_t rows_ = 1;
  std::vector<std::uint32_t> row_list_;
  std::vector<std::uint32_t> title_rows_;  // printed over every page that starts below them
  std::vector<std::uint32_t> title_cols_;  // and left of every band that starts right of them
  std::vector<std::uint32_t> band_;  // the columns of the pages being printed
  std::vector<double> band_x_;       // their left edges
  std::vector<double> band_w_;       // and widths
};

// One band's codes ("&LLeft&CPage &P of &N") as the text of its left, centre and right parts:
// fields filled in, font, size and colour codes left out.
std::array<std::string, 3> band_parts(std::string_view codes, std::size_t page, std::size_t pages,
                                      std::string_view sheet) {
  std::array<std::string, 3> parts;
  std::size_t part = 1;  // text before any part code is the centre's
  for (std::size_t i = 0; i < codes.size(); ++i) {
    if (codes[i] != '&' || i + 1 == codes.size()) {
      parts[part] += codes[i];
      continue;
    }
    const char code = codes[++i];
    switch (code) {
      case 'L': part = 0; break;
      case 'C': part = 1; break;
      case 'R': part = 2; break;
      case '&': parts[part] += '&'; break;
      case 'P': parts[part] += std::to_string(page); break;
      case 'N': parts[part] += std::to_string(pages); break;
      case 'A': parts[part] += sheet; break;
      case 'D':
      case 'T': {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        char text[32] = {};
        if (::localtime_r(&now, &local)) std::strftime(text, sizeof text, code == 'D' ? "%Y-%m-%d" : "%H:%M", &local);
        parts[part] += text;
        break;
      }
      case '"': {
        // A font name and style.
        const std::size_t close = codes.find('"', i + 1);
        i = close == std::string_view::npos ? codes.size() : close;
        break;
      }
      case 'K': i = std::min(codes.size(), i + 6); break;  // a colour
      default:
        // A font size, or a font attribute switched (bold, italic, ...); the file name and path
        // are not known here.
        while (code >= '0' && code <= '9' && i + 1 < codes.size() && codes[i + 1] >= '0' && codes[i + 1] <= '9') ++i;
        break;
    }
  }
  return parts;
}

// The sheet's header over and footer under each of its pages, first..end of the document's
// pages, numbered from `number` on; a printed workbook numbers on through its sheets, as the
// other spreadsheets do, where a sheet does not set its first number.
void draw_bands(const calc::Sheet& sheet, canvas::PdfBuilder& builder, std::size_t first, std::size_t end,
                std::uint64_t number) {
  if (!sheet.page) return;
  const calc::SheetPage& setup = *sheet.page;
  const std::size_t pages = builder.page_count();
  // The bands stand at the header and footer margins, between the left and right ones.
  const calc::SheetMargins m = setup.margins.value_or(calc::SheetMargins{});
  const auto inset = [](double inches, double fallback) {
    return std::isfinite(inches) && inches >= 0 && inches < 10 ? inches * 72 : fallback;
  };
  const bool own = setup.margins.has_value();
  const double top = own ? inset(m.header, 13) + 9 : 22, foot = own ? inset(m.footer, 9) + 3 : 12;
  const double left = own ? inset(m.left, 36) : 36, right = own ? inset(m.right, 36) : 36;
  for (std::size_t i = first; i < end; ++i, ++number) {
    for (const bool at_top : {true, false}) {
      const std::optional<std::string>& odd = at_top ? setup.header : setup.footer;
      const std::optional<std::string>& even = at_top ? setup.even_header : setup.even_footer;
      const std::optional<std::string>& opening = at_top ? setup.first_header : setup.first_footer;
      const std::optional<std::string>& codes = i == first && opening ? opening : number % 2 == 0 && even ? even : odd;
      if (!codes || codes->empty()) continue;
      PdfPage& page = builder.page_at(i);
      page.set_fill_rgb(0.08, 0.14, 0.22);
      const auto parts = band_parts(*codes, number, pages, sheet.name);
      for (std::size_t k = 0; k < parts.size(); ++k) {
        std::vector<std::string_view> lines;
        for (std::size_t from = 0; from <= parts[k].size();) {
          const std::size_t nl = std::min(parts[k].find('\n', from), parts[k].size());
          lines.push_back(std::string_view(parts[k]).substr(from, nl - from));
          from = nl + 1;
        }
        // Headers run down from the top edge, footers end at the bottom one.
        double y = at_top ? top : page.height() - foot - 10.5 * static_cast<double>(lines.size() - 1);
        for (std::string_view line : lines) {
          const std::string text(velmora_json::trim_unicode_whitespace(line));
          const double w = canvas::text_advance_width(text, "F1", 9);
          const double x = k == 0 ? left : k == 1 ? (page.width() - w) / 2 : page.width() - right - w;
          if (!text.empty()) page.draw_text("F1", text, 9, x, y);
          y += 10.5;
        }
      }
    }
  }
}

}  // namespace

std::string export_calc_to_pdf(const velmora_model::calc::Workbook& workbook) {
  calc::Workbook copy = workbook;
  velmora_formula::engine::recalculate_workbook(copy);
  canvas::PdfBuilder builder(copy.metadata.title, copy.metadata.author);
  std::vector<std::pair<const calc::Sheet*, std::size_t>> firsts;
  for (const auto& sheet : copy.sheets) {
    // A hidden sheet is not printed, as the other spreadsheets leave it out.
    if (sheet.state) continue;
    firsts.emplace_back(&sheet, builder.page_count());
    SheetPrinter(sheet, copy.formula_locale, builder, default_column_px(copy)).print();
  }
  std::uint64_t number = 1;
  for (std::size_t s = 0; s < firsts.size(); ++s) {
    const std::size_t end = s + 1 < firsts.size() ? firsts[s + 1].second : builder.page_count();
    const calc::Sheet& sheet = *firsts[s].first;
    if (sheet.page && sheet.page->first_page_number) number = *sheet.page->first_page_number;
    draw_bands(sheet, builder, firsts[s].second, end, number);
    number += end - firsts[s].second;
  }
  return std::move(builder).build();
}

}  // namespace velmora_pdf::exports
