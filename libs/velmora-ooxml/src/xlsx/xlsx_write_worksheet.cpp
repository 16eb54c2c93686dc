// One worksheet part, rendered into one growing buffer: view, columns, rows and cells,
// protection, merges, conditional formats, list validations and the drawing link.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <set>
#include <unordered_map>
#include <unordered_set>

#include "velmora/formula/lexer.h"
#include "velmora/formula/number_format.h"
#include "velmora/json/whitespace.h"

#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_column_width.h"
#include "xlsx/xlsx_read_package.h"
#include "xlsx/xlsx_read_text.h"
#include "xlsx/xlsx_write_formula.h"
#include "xlsx/xlsx_write_page.h"
#include "xlsx/xlsx_write_scales.h"
#include "xlsx/xlsx_write_shared.h"
#include "xlsx/xlsx_write_side_parts.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellError;
using velmora_model::calc::CellValue;
using velmora_model::calc::ColumnRun;
using velmora_model::calc::ConditionalOp;
using velmora_model::calc::ConditionalRule;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

std::uint64_t position_key(const CellEntry& c) { return (std::uint64_t{c.row} << 32) | c.col; }

// The cells to write in row and column order, one per position: of several at one place the
// last in list order.
std::vector<const CellEntry*> ordered_cells(const Sheet& sheet) {
  std::vector<const CellEntry*> cells;
  cells.reserve(sheet.cells.size());
  bool ordered = true;
  for (const CellEntry& c : sheet.cells) {
    if (!cells.empty() && position_key(*cells.back()) >= position_key(c)) ordered = false;
    cells.push_back(&c);
  }
  if (ordered) return cells;
  std::stable_sort(cells.begin(), cells.end(),
                   [](const CellEntry* a, const CellEntry* b) { return position_key(*a) < position_key(*b); });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i + 1 < cells.size() && position_key(*cells[i + 1]) == position_key(*cells[i])) continue;
    cells[kept++] = cells[i];
  }
  cells.resize(kept);
  return cells;
}

// Documents saved before these codes were errors hold them as text; they go back as the
// errors they were.
bool error_code_without_value(std::string_view text) {
  return text == "#NULL!" || text == "#CALC!" || text == "#GETTING_DATA";
}

// Only the seven classic codes are read back by every program (LibreOffice takes any other
// code for #NAME?); the other widely used program itself stores the newer kinds as #VALUE!.
bool classic_error(CellError e) {
  switch (e) {
    case CellError::Null:
    case CellError::Div0:
    case CellError::Value:
    case CellError::Ref:
    case CellError::Name:
    case CellError::Num:
    case CellError::Na: return true;
    default: return false;
  }
}

void append_error(std::string& out, CellError e) {
  out += velmora_model::calc::cell_error_display(classic_error(e) ? e : CellError::Value);
}

// #CIRC! and #ERROR! are no error values of the format (other programs refuse or misread
// them): such a cell is written without a value, and its formula is computed again wherever
// the file opens.
const CellValue kNoValue;
bool held_by_format(const CellValue& v) {
  return !v.is_error() || (v.error() != CellError::Circ && v.error() != CellError::Parse);
}

class WorksheetWriter {
 public:
  WorksheetWriter(const Sheet& sheet, WriterTables& tables, const std::vector<CellEntry>* styled,
                  const std::vector<ArrayBlock>* arrays, std::string& out)
      : sheet_(sheet), tables_(tables), styled_(styled), out_(out) {
    if (arrays) {
      for (const ArrayBlock& a : *arrays) blocks_.emplace((std::uint64_t{a.range.start_row} << 32) | a.range.start_col, a);
    }
  }

  void run() {
    head();
    sheet_data();
    tail();
  }

  // What comes before the cells, in the order the format gives.
  void head() {
    out_ += kXmlDecl;
    out_ += "<worksheet xmlns=\"";
    out_ += kMainNs;
    out_ += "\" xmlns:r=\"";
    out_ += kOfficeRelNs;
    out_ += "\">";
    sheet_properties();
    panes();
    outline_depths();
    columns();
  }

  // The password's hash and what stays allowed as the file gave them; a sheet protected here
  // bars what other programs bar by default, and its objects and scenarios.
  void protection() {
    const auto& p = sheet_.protection;
    if (!p) {
      out_ += "<sheetProtection sheet=\"1\" objects=\"1\" scenarios=\"1\"/>";
      return;
    }
    out_ += "<sheetProtection";
    const auto attr = [&](std::string_view name, const std::optional<std::string>& value) {
      if (!value) return;
      out_ += " ";
      out_ += name;
      out_ += "=\"" + xml_escape(*value) + "\"";
    };
    attr("password", p->password);
    attr("algorithmName", p->algorithm);
    attr("hashValue", p->hash);
    attr("saltValue", p->salt);
    if (p->spin_count) out_ += " spinCount=\"" + std::to_string(*p->spin_count) + "\"";
    out_ += " sheet=\"1\"";
    for (const auto& action : kProtectionActions) {
      const bool barred = std::find(p->allowed.begin(), p->allowed.end(), action.name) == p->allowed.end();
      if (barred == action.barred_by_default) continue;
      out_ += " ";
      out_ += action.name;
      out_ += barred ? "=\"1\"" : "=\"0\"";
    }
    out_ += "/>";
  }

  void sort_state() {
    const auto& sort = sheet_.sort_state;
    if (!sort || sort->range.end_row < sort->range.start_row || sort->range.end_col < sort->range.start_col) return;
    std::string keys;
    for (const auto& key : sort->keys) {
      if (key.col < sort->range.start_col || key.col > sort->range.end_col) continue;
      keys += key.descending ? "<sortCondition descending=\"1\" ref=\"" : "<sortCondition ref=\"";
      append_range_ref(keys, {sort->range.start_row, key.col, sort->range.end_row, key.col});
      keys += "\"/>";
    }
    if (keys.empty()) return;
    out_ += "<sortState ref=\"";
    append_range_ref(out_, sort->range);
    out_ += "\">" + keys + "</sortState>";
  }

  void tail() {
    if (sheet_.is_protected) protection();
    // The sort goes inside the filter it sorted, or alone where no filter is left.
    if (sheet_.auto_filter) {
      out_ += "<autoFilter ref=\"";
      append_range_ref(out_, *sheet_.auto_filter);
      out_ += sheet_.sort_state ? "\">" : "\"/>";
      sort_state();
      if (sheet_.sort_state) out_ += "</autoFilter>";
    } else {
      sort_state();
    }
    merges();
    conditional_formats();
    append_scale_formats(out_, sheet_.scale_rules, sheet_.conditional_rules.size());
    validations();
    append_links(out_, sheet_);
    append_page_layout(out_, sheet_);
    append_breaks(out_, sheet_);
    if (has_drawing(sheet_)) out_ += "<drawing r:id=\"rIdDrawing\"/>";
    // Comments are shown through a legacy drawing (the side parts write it).
    if (!sheet_.comments.empty()) out_ += "<legacyDrawing r:id=\"rIdVml\"/>";
    if (!sheet_.tables.empty()) {
      out_ += "<tableParts count=\"";
      append_uint(out_, sheet_.tables.size());
      out_ += "\">";
      for (std::size_t k = 0; k < sheet_.tables.size(); ++k) {
        out_ += "<tablePart r:id=\"rIdTable";
        append_uint(out_, k + 1);
        out_ += "\"/>";
      }
      out_ += "</tableParts>";
    }
    out_ += "</worksheet>";
  }

 private:
  void sheet_properties() {
    const auto tab = sheet_.tab_color ? normalize_hex_bare(*sheet_.tab_color) : std::nullopt;
    const bool fit = sheet_.page && sheet_.page->fit_to_page;
    if (!tab && !fit) return;
    out_ += "<sheetPr>";
    if (tab) out_ += "<tabColor rgb=\"FF" + *tab + "\"/>";
    if (fit) out_ += "<pageSetUpPr fitToPage=\"1\"/>";
    out_ += "</sheetPr>";
  }

  // The view: frozen panes, magnification and grid lines.
  void panes() {
    const bool frozen = sheet_.freeze_rows != 0 || sheet_.freeze_cols != 0;
    const bool zoomed = sheet_.zoom && *sheet_.zoom != 100;
    if (!frozen && !zoomed && !sheet_.hide_grid) return;
    out_ += "<sheetViews><sheetView";
    if (sheet_.hide_grid) out_ += " showGridLines=\"0\"";
    if (zoomed) {
      out_ += " zoomScale=\"";
      // The range the format allows.
      append_uint(out_, std::clamp<std::uint32_t>(*sheet_.zoom, 10, 400));
      out_ += "\"";
    }
    out_ += " workbookViewId=\"0\"";
    if (!frozen) {
      out_ += "/></sheetViews>";
      return;
    }
    out_ += "><pane xSplit=\"";
    append_uint(out_, sheet_.freeze_cols);
    out_ += "\" ySplit=\"";
    append_uint(out_, sheet_.freeze_rows);
    out_ += "\" topLeftCell=\"";
    const std::uint32_t top = std::max(sheet_.freeze_rows, sheet_.pane_top_row.value_or(0));
    const std::uint32_t left = std::max(sheet_.freeze_cols, sheet_.pane_left_col.value_or(0));
    append_cell_ref(out_, std::min(top, kMaxRows - 1), std::min(left, kMaxCols - 1));
    out_ += "\" state=\"frozen\"/></sheetView></sheetViews>";
  }

  // The rows' default height, the columns' default width, and the deepest group of rows and of
  // columns, which sizes the outline bar elsewhere.
  void outline_depths() {
    const bool height = sheet_.default_row_height && std::isfinite(*sheet_.default_row_height) && *sheet_.default_row_height > 0;
    const bool width = sheet_.default_col_width && std::isfinite(*sheet_.default_col_width) && *sheet_.default_col_width > 0;
    if (sheet_.row_outline.empty() && sheet_.col_outline.empty() && !height && !width) return;
    const auto deepest = [](const std::map<std::uint32_t, double>& levels) {
      int most = 0;
      for (const auto& [i, level] : levels) most = std::max(most, velmora_model::calc::outline_depth(levels, i));
      return most;
    };
    out_ += "<sheetFormatPr defaultRowHeight=\"";
    if (height) append_fixed2(out_, row_points(*sheet_.default_row_height));
    else out_ += "15";
    out_ += "\"";
    if (width) {
      out_ += " defaultColWidth=\"";
      append_fixed2(out_, column_chars(*sheet_.default_col_width, tables_.default_font_pt));
      out_ += "\"";
    }
    if (const int rows = deepest(sheet_.row_outline)) out_ += " outlineLevelRow=\"" + std::to_string(rows) + "\"";
    if (const int cols = deepest(sheet_.col_outline)) out_ += " outlineLevelCol=\"" + std::to_string(cols) + "\"";
    out_ += "/>";
  }

  void append_outline(const std::map<std::uint32_t, double>& levels, std::uint32_t index) {
    if (levels.empty()) return;
    if (const int level = velmora_model::calc::outline_depth(levels, index)) out_ += " outlineLevel=\"" + std::to_string(level) + "\"";
  }

  // What one column is written with; columns alike in a row go in one `col`.
  struct ColumnLook {
    std::optional<double> width;
    bool hidden = false;
    int level = 0;
    bool collapsed = false;
    std::optional<std::uint32_t> style;
    bool operator==(const ColumnLook&) const = default;
  };

  ColumnLook column_look(std::uint32_t c) {
    ColumnLook look;
    if (const auto w = sheet_.col_widths.find(c); w != sheet_.col_widths.end() && std::isfinite(w->second)) look.width = w->second;
    look.hidden = hidden_cols_.contains(c);
    look.level = velmora_model::calc::outline_depth(sheet_.col_outline, c);
    look.collapsed = collapsed_cols_.contains(c);
    // Past their spelled-out columns the runs' own widths and flags stand.
    const auto run = velmora_model::calc::column_run_look(sheet_, c);
    if (run.style) look.style = tables_.styles.index_of(*run.style);
    if (!look.width) look.width = run.width;
    look.hidden = look.hidden || run.hidden;
    if (const StyledRows* back = background()) look.style = back->style;
    return look;
  }

  void columns() {
    hidden_cols_ = std::set<std::uint32_t>(sheet_.hidden_cols.begin(), sheet_.hidden_cols.end());
    collapsed_cols_ = std::set<std::uint32_t>(sheet_.col_collapsed.begin(), sheet_.col_collapsed.end());
    // Where a column's look may change: at and after each column named on its own, and at each
    // run's edges and the end of its spelled-out columns.
    std::set<std::uint64_t> edges(hidden_cols_.begin(), hidden_cols_.end());
    for (std::uint32_t c : hidden_cols_) edges.insert(std::uint64_t{c} + 1);
    for (std::uint32_t c : collapsed_cols_) edges.insert({c, std::uint64_t{c} + 1});
    for (const auto* map : {&sheet_.col_widths, &sheet_.col_outline}) {
      for (const auto& [c, v] : *map) edges.insert({c, std::uint64_t{c} + 1});
    }
    for (const ColumnRun& run : sheet_.col_runs) {
      if (run.end_col < run.start_col) continue;
      edges.insert({run.start_col, std::uint64_t{run.end_col} + 1, std::uint64_t{run.start_col} + velmora_model::calc::kSpelledColumns});
    }
    if (background()) edges.insert({0, kMaxCols});
    // Columns past the grid would make the part unreadable elsewhere.
    edges.erase(edges.upper_bound(kMaxCols), edges.end());
    std::string cols;
    std::optional<ColumnLook> open;
    std::uint64_t open_from = 0;
    const auto close = [&](std::uint64_t to) {
      if (!open || (!open->width && !open->hidden && !open->level && !open->collapsed && !open->style)) return;
      cols += "<col min=\"";
      append_uint(cols, open_from + 1);
      cols += "\" max=\"";
      append_uint(cols, to);
      cols += "\"";
      // A hidden column without a width of its own gets one to come back to; a styled one keeps
      // the default.
      if (open->width) {
        cols += " width=\"";
        append_fixed2(cols, column_chars(*open->width, tables_.default_font_pt));
        cols += "\" customWidth=\"1\"";
      } else if (open->hidden || open->level || open->collapsed) {
        cols += " width=\"12.00\"";
      }
      if (open->style) cols += " style=\"" + std::to_string(*open->style) + "\"";
      if (open->hidden) cols += " hidden=\"1\"";
      if (open->level) cols += " outlineLevel=\"" + std::to_string(open->level) + "\"";
      if (open->collapsed) cols += " collapsed=\"1\"";
      cols += "/>";
    };
    for (auto it = edges.begin(); it != edges.end() && *it < kMaxCols; ++it) {
      ColumnLook look = column_look(static_cast<std::uint32_t>(*it));
      if (open && look == *open) continue;
      close(*it);
      open = std::move(look);
      open_from = *it;
    }
    close(edges.empty() ? 0 : std::min<std::uint64_t>(*edges.rbegin(), kMaxCols));
    if (!cols.empty()) out_ += "<cols>" + cols + "</cols>";
  }

  void sheet_data() {
    const std::vector<const CellEntry*> cells = ordered_cells(sheet_);
    out_.reserve(out_.size() + cells.size() * 40);
    data_begin();
    for (const CellEntry* c : cells) add(*c);
    data_end();
  }

  // The cells one by one, for a part written as its cells are read.
 public:
  void data_begin() {
    // Rows without cells that still carry something of their own: hidden, or a height.
    bare_.insert(sheet_.hidden_rows.begin(), sheet_.hidden_rows.end());
    for (const auto& [r, h] : sheet_.row_heights) {
      if (std::isfinite(h)) bare_.insert(r);
    }
    for (const auto& [r, level] : sheet_.row_outline) bare_.insert(r);
    bare_.insert(sheet_.row_collapsed.begin(), sheet_.row_collapsed.end());
    bare_.erase(bare_.lower_bound(kMaxRows), bare_.end());
    bare_from_ = 0;
    hidden_rows_.insert(sheet_.hidden_rows.begin(), sheet_.hidden_rows.end());
    collapsed_rows_.insert(sheet_.row_collapsed.begin(), sheet_.row_collapsed.end());
    out_ += "<sheetData>";
  }

  // The next cell in row and column order, one per position.
  void add(const CellEntry& c) {
    if (!row_open_ || c.row != row_) {
      if (row_open_) out_ += "</row>";
      bare_rows_before(c.row);
      bare_from_ = std::max<std::uint64_t>(bare_from_, std::uint64_t{c.row} + 1);
      row_start(c.row);
      row_open_ = true;
      row_ = c.row;
    }
    cell(c);
  }

  void data_end() {
    if (row_open_) out_ += "</row>";
    row_open_ = false;
    bare_rows_before(UINT32_MAX);
    out_ += "</sheetData>";
  }

  // What a cell of this sheet adds to the tables, in the order writing it would.
  static bool count(WriterTables& tables, const CellEntry& c) {
    const std::uint32_t style = c.style ? tables.styles.index_of(*c.style) : 0;
    if (!c.formula && c.value.is_text() && !error_code_without_value(c.value.text())) tables.strings.index_of(c.value.text());
    if ((c.value.is_error() && error_kind_vm(c.value.error()) != 0) || (c.value.is_text() && c.value.text() == "#CALC!")) {
      tables.kinded_errors = true;
    }
    return style != 0 || c.formula || (!c.value.is_empty() && held_by_format(c.value));
  }

 private:
  void bare_rows_before(std::uint32_t row) {
    const std::uint64_t until = std::min<std::uint64_t>(row, kMaxRows);
    for (std::uint64_t r = next_bare_row(); r < until; r = next_bare_row()) {
      row_start(static_cast<std::uint32_t>(r));
      out_ += "</row>";
      bare_from_ = r + 1;
    }
  }

  // The first row from bare_from_ on that is written without cells of its own, or kMaxRows.
  std::uint64_t next_bare_row() {
    std::uint64_t next = kMaxRows;
    if (const auto it = bare_.lower_bound(static_cast<std::uint32_t>(std::min<std::uint64_t>(bare_from_, kMaxRows)));
        it != bare_.end()) {
      next = *it;
    }
    const StyledRows* back = background();
    if (const auto* stretch = styled_stretch_from(bare_from_); stretch && stretch != back) {
      next = std::min<std::uint64_t>(next, std::max<std::uint64_t>(stretch->first, bare_from_));
    }
    return next;
  }

  struct StyledRows {
    std::uint32_t first = 0, last = 0;  // inclusive
    std::uint32_t style = 0;
  };

  const std::vector<StyledRows>& styled_rows() {
    if (!styled_rows_) styled_rows_ = styled_row_stretches();
    return *styled_rows_;
  }

  // Rows styled alike to the sheet's end: the style is written as every column's (a row's wins
  // over its column's, so it is what every empty cell shows), as LibreOffice writes such a
  // sheet, and those rows are not spelled out (up to a million of them otherwise); the rows
  // above them are, each with its own style or the plain one.
  const StyledRows* background() {
    styled_rows();
    return background_ ? &styled_rows_->back() : nullptr;
  }

  std::vector<StyledRows> styled_row_stretches() {
    std::vector<StyledRows> out;
    std::uint64_t styled = 0;
    const auto add = [&](std::uint32_t first, std::uint32_t last, std::uint32_t style) {
      if (!out.empty() && out.back().style == style && std::uint64_t{out.back().last} + 1 == first) {
        out.back().last = last;
      } else {
        out.push_back(StyledRows{first, last, style});
      }
    };
    const bool styled_columns = std::any_of(sheet_.col_runs.begin(), sheet_.col_runs.end(),
                                            [](const ColumnRun& run) { return run.style.has_value(); });
    for (const auto& stretch : velmora_model::calc::row_run_stretches(sheet_, kMaxRows)) {
      const std::uint32_t index = tables_.styles.index_of(*stretch.style);
      // Plain rows matter only where they keep a column's style off their empty cells.
      if (index == 0 && !styled_columns) continue;
      add(stretch.first, stretch.last, index);
      styled += std::uint64_t{stretch.last} - stretch.first + 1;
    }
    // Worth it when it spells out fewer rows, and where no column's own style would be lost
    // above it.
    background_ = !out.empty() && out.back().last == kMaxRows - 1 && (out.back().first == 0 || !styled_columns) &&
                  (out.back().first < styled || spelled_anyway_cheaper(out.back().first, styled));
    if (!background_ || out.back().first == 0) return out;
    std::vector<StyledRows> above;
    above.swap(out);
    std::uint64_t next = 0;
    for (const StyledRows& s : above) {
      if (s.first > next) add(static_cast<std::uint32_t>(next), s.first - 1, 0);
      add(s.first, s.last, s.style);
      next = std::uint64_t{s.last} + 1;
    }
    return out;
  }

  // Whether the rows above `first` cost fewer rows spelled out than the `styled` ones: rows that
  // are written anyway (for their cells, height, hidden or group marks) take the plain style
  // for nothing, as a sheet of data with its empty rest styled has them.
  bool spelled_anyway_cheaper(std::uint32_t first, std::uint64_t styled) const {
    std::vector<std::uint32_t> rows;
    rows.reserve(sheet_.cells.size() + sheet_.hidden_rows.size());
    for (const CellEntry& c : sheet_.cells) rows.push_back(c.row);
    rows.insert(rows.end(), sheet_.hidden_rows.begin(), sheet_.hidden_rows.end());
    rows.insert(rows.end(), sheet_.row_collapsed.begin(), sheet_.row_collapsed.end());
    for (const auto& [r, h] : sheet_.row_heights) {
      if (std::isfinite(h)) rows.push_back(r);
    }
    for (const auto& [r, level] : sheet_.row_outline) rows.push_back(r);
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    rows.erase(std::lower_bound(rows.begin(), rows.end(), kMaxRows), rows.end());
    const auto above = static_cast<std::uint64_t>(std::lower_bound(rows.begin(), rows.end(), first) - rows.begin());
    const std::uint64_t below = rows.size() - above;
    return first - above < styled - std::min(styled, below);
  }

  // The first stretch that reaches row `from` or lies after it.
  const StyledRows* styled_stretch_from(std::uint64_t from) {
    const auto& rows = styled_rows();
    const auto it = std::lower_bound(rows.begin(), rows.end(), from,
                                     [](const StyledRows& s, std::uint64_t r) { return s.last < r; });
    return it == rows.end() ? nullptr : &*it;
  }

  void row_start(std::uint32_t row) {
    out_ += "<row r=\"";
    append_uint(out_, std::uint64_t{row} + 1);
    out_ += "\"";
    if (const auto* stretch = styled_stretch_from(row); stretch && stretch->first <= row) {
      out_ += " s=\"";
      append_uint(out_, stretch->style);
      out_ += "\" customFormat=\"1\"";
    }
    if (const auto h = sheet_.row_heights.find(row); h != sheet_.row_heights.end() && std::isfinite(h->second)) {
      out_ += " ht=\"";
      append_fixed2(out_, row_points(h->second));
      out_ += std::binary_search(sheet_.fitted_rows.begin(), sheet_.fitted_rows.end(), row) ? "\"" : "\" customHeight=\"1\"";
    }
    if (!hidden_rows_.empty() && hidden_rows_.contains(row)) out_ += " hidden=\"1\"";
    append_outline(sheet_.row_outline, row);
    if (!collapsed_rows_.empty() && collapsed_rows_.contains(row)) out_ += " collapsed=\"1\"";
    out_ += ">";
  }

  void cell_start(const CellEntry& c, std::uint32_t style) {
    out_ += "<c r=\"";
    append_cell_ref(out_, c.row, c.col);
    out_ += "\"";
    if (style != 0) {
      out_ += " s=\"";
      append_uint(out_, style);
      out_ += "\"";
    }
  }

  void cell(const CellEntry& c) {
    const auto& cell_style = style_of(c);
    const std::uint32_t style = cell_style ? tables_.styles.index_of(*cell_style) : 0;
    const CellValue& v = held_by_format(c.value) ? c.value : kNoValue;
    const std::string_view body = c.formula ? formula_body(*c.formula) : std::string_view();
    if (!body.empty() && !velmora_formula::lexer::brackets_closed(body)) {
      // A formula no program reads would have the file refused or repaired: the cell keeps
      // the text as typed.
      cell_start(c, style);
      out_ += " t=\"inlineStr\"><is><t xml:space=\"preserve\">";
      out_ += xml_escape(velmora_json::trim_unicode_whitespace(c.raw).empty() ? std::string(*c.formula) : c.raw);
      out_ += "</t></is></c>";
      return;
    }
    // An empty formula element is refused elsewhere; such a cell is written by its value.
    if (!body.empty()) {
      cell_start(c, style);
      const ArrayBlock* block = nullptr;
      if (!blocks_.empty()) {
        if (const auto at = blocks_.find(position_key(c)); at != blocks_.end()) block = &at->second;
      }
      if (block && block->dynamic) out_ += " cm=\"1\"";
      switch (v.kind()) {
        case CellValue::Kind::Empty: out_ += "><f"; break;
        case CellValue::Kind::Number: out_ += std::isfinite(v.number()) ? "><f" : " t=\"e\"><f"; break;
        case CellValue::Kind::Text: out_ += " t=\"str\"><f"; break;
        case CellValue::Kind::Bool: out_ += " t=\"b\"><f"; break;
        case CellValue::Kind::Error:
          out_ += " t=\"e\"";
          error_kind(v.error());
          out_ += "><f";
          break;
      }
      if (block) {
        out_ += " t=\"array\" ref=\"";
        const MergedRange& b = block->range;
        if (b.start_row == b.end_row && b.start_col == b.end_col) append_cell_ref(out_, b.start_row, b.start_col);
        else append_range_ref(out_, b);
        out_ += "\"";
      }
      out_ += ">";
      out_ += xml_escape(body);
      out_ += "</f>";
      switch (v.kind()) {
        case CellValue::Kind::Empty: break;
        case CellValue::Kind::Number:
          out_ += "<v>";
          if (std::isfinite(v.number())) append_number(out_, file_number(cell_style, v.number()));
          else append_error(out_, CellError::Num);
          out_ += "</v>";
          break;
        case CellValue::Kind::Text:
          out_ += "<v>";
          append_cell_text(out_, v.text());
          out_ += "</v>";
          break;
        case CellValue::Kind::Bool: out_ += v.boolean() ? "<v>1</v>" : "<v>0</v>"; break;
        case CellValue::Kind::Error:
          out_ += "<v>";
          append_error(out_, v.error());
          out_ += "</v>";
          break;
      }
      out_ += "</c>";
      return;
    }
    switch (v.kind()) {
      case CellValue::Kind::Empty:
        if (style == 0) return;
        cell_start(c, style);
        out_ += "/>";
        return;
      case CellValue::Kind::Number:
        cell_start(c, style);
        if (std::isfinite(v.number())) {
          out_ += "><v>";
          append_number(out_, file_number(cell_style, v.number()));
        } else {
          out_ += " t=\"e\"><v>";
          append_error(out_, CellError::Num);
        }
        break;
      case CellValue::Kind::Text:
        cell_start(c, style);
        if (error_code_without_value(v.text())) {
          out_ += " t=\"e\"";
          if (v.text() == "#CALC!") error_kind(CellError::Calc);
          out_ += "><v>";
          append_error(out_, v.text() == "#NULL!" ? CellError::Null : CellError::Value);
          break;
        }
        out_ += " t=\"s\"><v>";
        append_uint(out_, string_index(c, v.text()));
        break;
      case CellValue::Kind::Bool:
        cell_start(c, style);
        out_ += v.boolean() ? " t=\"b\"><v>1" : " t=\"b\"><v>0";
        break;
      case CellValue::Kind::Error:
        cell_start(c, style);
        out_ += " t=\"e\"";
        error_kind(v.error());
        out_ += "><v>";
        append_error(out_, v.error());
        break;
    }
    out_ += "</v></c>";
  }

  // The kind of an error written as #VALUE!, in the value metadata.
  void error_kind(CellError e) {
    const std::uint32_t vm = error_kind_vm(e);
    if (vm == 0) return;
    tables_.kinded_errors = true;
    out_ += " vm=\"";
    append_uint(out_, vm);
    out_ += "\"";
  }

  double file_number(const decltype(CellEntry::style)& style, double value) {
    return style ? model_serial_to_file(tables_, style->format_code, value) : value;
  }

  void merges() {
    if (sheet_.merges.empty()) return;
    out_ += "<mergeCells count=\"";
    append_uint(out_, sheet_.merges.size());
    out_ += "\">";
    for (const MergedRange& m : sheet_.merges) {
      out_ += "<mergeCell ref=\"";
      append_range_ref(out_, m);
      out_ += "\"/>";
    }
    out_ += "</mergeCells>";
  }

  static std::string_view rule_type(ConditionalOp op) {
    switch (op) {
      case ConditionalOp::Contains: return "containsText";
      case ConditionalOp::Expression: return "expression";
      case ConditionalOp::Top:
      case ConditionalOp::Bottom: return "top10";
      case ConditionalOp::Duplicate: return "duplicateValues";
      case ConditionalOp::Unique: return "uniqueValues";
      case ConditionalOp::AboveAverage:
      case ConditionalOp::BelowAverage: return "aboveAverage";
      default: return "cellIs";
    }
  }

  void conditional_formats() {
    std::uint64_t priority = 0;
    for (const ConditionalRule& rule : sheet_.conditional_rules) {
      const std::uint32_t dxf = tables_.dxfs.index_of(rule);
      ++priority;
      out_ += "<conditionalFormatting sqref=\"";
      append_range_ref(out_, rule.range);
      out_ += "\"><cfRule type=\"";
      out_ += rule_type(rule.op);
      out_ += "\" dxfId=\"";
      append_uint(out_, dxf);
      out_ += "\" priority=\"";
      append_uint(out_, priority);
      if (rule.op == ConditionalOp::Expression) {
        out_ += "\"><formula>" + xml_escape(formula_body(rule.threshold)) + "</formula></cfRule></conditionalFormatting>";
        continue;
      }
      if (rule.op == ConditionalOp::Top || rule.op == ConditionalOp::Bottom) {
        std::string_view t = velmora_json::trim_unicode_whitespace(rule.threshold);
        const bool share = t.ends_with('%');
        if (share) t.remove_suffix(1);
        // A count the format cannot hold would make the part unreadable elsewhere.
        std::uint32_t rank = 0;
        const auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), rank);
        if (ec != std::errc() || end != t.data() + t.size() || rank == 0) rank = 10;
        out_ += "\" rank=\"";
        append_uint(out_, rank);
        out_ += "\"";
        if (share) out_ += " percent=\"1\"";
        if (rule.op == ConditionalOp::Bottom) out_ += " bottom=\"1\"";
        out_ += "/></conditionalFormatting>";
        continue;
      }
      if (rule.op == ConditionalOp::AboveAverage || rule.op == ConditionalOp::BelowAverage) {
        out_ += "\"";
        if (rule.op == ConditionalOp::BelowAverage) out_ += " aboveAverage=\"0\"";
        if (velmora_json::trim_unicode_whitespace(rule.threshold) == "=") out_ += " equalAverage=\"1\"";
        out_ += "/></conditionalFormatting>";
        continue;
      }
      if (rule.op == ConditionalOp::Duplicate || rule.op == ConditionalOp::Unique) {
        out_ += "\"/></conditionalFormatting>";
        continue;
      }
      out_ += "\" operator=\"";
      switch (rule.op) {
        case ConditionalOp::Gt: out_ += "greaterThan"; break;
        case ConditionalOp::Gte: out_ += "greaterThanOrEqual"; break;
        case ConditionalOp::Lt: out_ += "lessThan"; break;
        case ConditionalOp::Lte: out_ += "lessThanOrEqual"; break;
        case ConditionalOp::Eq: out_ += "equal"; break;
        case ConditionalOp::Between: out_ += "between"; break;
        case ConditionalOp::Contains: out_ += "containsText"; break;
        default: break;
      }
      out_ += "\"";
      if (rule.op == ConditionalOp::Contains) {
        out_ += " text=\"" + xml_escape(rule.threshold) + "\"><formula>NOT(ISERROR(SEARCH(" +
                xml_escape(quote_literal(rule.threshold)) + ",";
        append_cell_ref(out_, std::min(rule.range.start_row, rule.range.end_row),
                        std::min(rule.range.start_col, rule.range.end_col));
        out_ += ")))</formula>";
      } else {
        out_ += "><formula>" + xml_escape(threshold_formula(rule.threshold)) + "</formula>";
        if (rule.op == ConditionalOp::Between) {
          out_ += "<formula>" + xml_escape(threshold_formula(rule.threshold2 ? *rule.threshold2 : rule.threshold)) +
                  "</formula>";
        }
      }
      out_ += "</cfRule></conditionalFormatting>";
    }
  }

  void validations() {
    if (sheet_.data_validations.empty()) return;
    out_ += "<dataValidations count=\"";
    append_uint(out_, sheet_.data_validations.size());
    out_ += "\">";
    for (const auto& rule : sheet_.data_validations) {
      static const velmora_model::calc::ValidationCheck kList;
      const auto& check = rule.check ? *rule.check : kList;
      const bool list = check.kind == "list";
      out_ += "<dataValidation type=\"" + xml_escape(check.kind) + "\"";
      if (check.error_style != "stop") out_ += " errorStyle=\"" + xml_escape(check.error_style) + "\"";
      if (!list && check.kind != "custom") out_ += " operator=\"" + xml_escape(check.op) + "\"";
      if (check.allow_blank) out_ += " allowBlank=\"1\"";
      // Said either way: some readers take a missing flag for a message that shows.
      out_ += check.show_input ? " showInputMessage=\"1\"" : " showInputMessage=\"0\"";
      out_ += check.show_error ? " showErrorMessage=\"1\"" : " showErrorMessage=\"0\"";
      const std::pair<const char*, const std::string*> texts[] = {{"errorTitle", &check.error_title},
                                                                   {"error", &check.error_message},
                                                                   {"promptTitle", &check.input_title},
                                                                   {"prompt", &check.input_message}};
      for (const auto& [key, text] : texts) {
        if (!text->empty()) out_ += std::string(" ") + key + "=\"" + xml_escape(*text) + "\"";
      }
      out_ += " sqref=\"";
      append_range_ref(out_, rule.range);
      out_ += "\"><formula1>";
      out_ += xml_escape(list ? list_formula(rule.options) : check.formula1);
      out_ += "</formula1>";
      if (!list && !check.formula2.empty() && (check.op == "between" || check.op == "notBetween")) {
        out_ += "<formula2>" + xml_escape(check.formula2) + "</formula2>";
      }
      out_ += "</dataValidation>";
    }
    out_ += "</dataValidations>";
  }

  // A text still showing the runs it was read with is written as those runs; an edited one plainly.
  std::uint32_t string_index(const CellEntry& c, const std::string& text) {
    if (!sheet_.rich_text.empty()) {
      const auto runs = sheet_.rich_text.find(velmora_model::calc::comment_key(c.row, c.col));
      if (runs != sheet_.rich_text.end() && text_of_runs(runs->second) == text) {
        return tables_.strings.index_of_runs(text, runs->second);
      }
    }
    return tables_.strings.index_of(text);
  }

  const decltype(CellEntry::style)& style_of(const CellEntry& c) const {
    if (styled_) {
      const auto i = static_cast<std::size_t>(&c - sheet_.cells.data());
      if (i < styled_->size()) return (*styled_)[i].style;
    }
    return c.style;
  }

  const Sheet& sheet_;
  WriterTables& tables_;
  const std::vector<CellEntry>* styled_;
  std::string& out_;
  std::set<std::uint32_t> hidden_rows_, hidden_cols_, collapsed_rows_, collapsed_cols_;
  std::unordered_map<std::uint64_t, ArrayBlock> blocks_;
  std::set<std::uint32_t> bare_;
  std::uint64_t bare_from_ = 0;  // bare rows before it are written
  std::optional<std::vector<StyledRows>> styled_rows_;
  bool background_ = false;  // the last of styled_rows_ is written as the columns' style
  bool row_open_ = false;
  std::uint32_t row_ = 0;
};

}  // namespace

std::string build_worksheet_xml(const Sheet& sheet, WriterTables& tables, const std::vector<CellEntry>* styled,
                                const std::vector<ArrayBlock>* arrays) {
  std::string out;
  WorksheetWriter(sheet, tables, styled, arrays, out).run();
  return out;
}

bool count_streamed_cell(WriterTables& tables, const CellEntry& cell) { return WorksheetWriter::count(tables, cell); }

velmora_zipxml::Status<> write_worksheet_streamed(const Sheet& sheet, WriterTables& tables, const StreamedCells& cells,
                                                  const std::function<velmora_zipxml::Status<>(std::string_view)>& flush) {
  // Slices of this size go out: large enough that the sink's per-call work is small.
  constexpr std::size_t kSlice = std::size_t{256} << 10;
  std::string out;
  out.reserve(kSlice + 4096);
  WorksheetWriter writer(sheet, tables, nullptr, nullptr, out);
  writer.head();
  writer.data_begin();
  velmora_zipxml::Status<> failed;
  const bool read = cells([&](const CellEntry& c) {
    writer.add(c);
    if (out.size() < kSlice) return true;
    failed = flush(out);
    out.clear();
    return failed.ok();
  });
  if (!failed.ok()) return failed;
  if (!read) return velmora_zipxml::ZipXmlError::io("the cells of sheet \"" + sheet.name + "\" could not be read again");
  writer.data_end();
  writer.tail();
  return flush(out);
}

std::uint32_t error_kind_vm(CellError error) {
  switch (error) {
    case CellError::Calc: return 1;
    case CellError::Spill: return 2;
    default: return 0;
  }
}

double model_serial_to_file(WriterTables& tables, const std::optional<std::string>& format_code, double value) {
  const double serial = model_serial_to_file_date(value);
  if (serial == value || !format_code) return value;
  auto it = tables.dated_codes.find(*format_code);
  if (it == tables.dated_codes.end()) {
    const auto format = velmora_formula::number_format::NumberFormat::parse(*format_code);
    it = tables.dated_codes.emplace(*format_code, format && format->shows_day()).first;
  }
  return it->second ? serial : value;
}

std::string metadata_xml(bool dynamic, bool kinded_errors) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
      "<metadata xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\" "
      "xmlns:xda=\"http://schemas.microsoft.com/office/spreadsheetml/2017/dynamicarray\" "
      "xmlns:xlrd=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\"><metadataTypes count=\"";
  out += dynamic && kinded_errors ? "2\">" : "1\">";
  constexpr std::string_view kFlags =
      " minSupportedVersion=\"120000\" copy=\"1\" pasteAll=\"1\" pasteValues=\"1\" merge=\"1\" splitFirst=\"1\" "
      "rowColShift=\"1\" clearFormats=\"1\" clearComments=\"1\" assign=\"1\" coerce=\"1\"";
  if (dynamic) out += "<metadataType name=\"XLDAPR\"" + std::string(kFlags) + " cellMeta=\"1\"/>";
  if (kinded_errors) out += "<metadataType name=\"XLRICHVALUE\"" + std::string(kFlags) + "/>";
  out += "</metadataTypes>";
  if (dynamic) {
    out += "<futureMetadata name=\"XLDAPR\" count=\"1\"><bk><extLst><ext uri=\"{bdbb8cdc-fa1e-496e-a857-3c3f30c029c3}\">"
           "<xda:dynamicArrayProperties fDynamic=\"1\" fCollapsed=\"0\"/></ext></extLst></bk></futureMetadata>";
  }
  if (kinded_errors) {
    // Rich values 0 and 1 (#CALC!, #SPILL!), in the order of error_kind_vm.
    out += "<futureMetadata name=\"XLRICHVALUE\" count=\"2\">";
    for (const char* i : {"0", "1"}) {
      out += "<bk><extLst><ext uri=\"{3e2802c4-a4d2-4d8b-9148-e3be6c30e623}\"><xlrd:rvb i=\"";
      out += i;
      out += "\"/></ext></extLst></bk>";
    }
    out += "</futureMetadata>";
  }
  if (dynamic) out += "<cellMetadata count=\"1\"><bk><rc t=\"1\" v=\"0\"/></bk></cellMetadata>";
  if (kinded_errors) {
    const std::string t = dynamic ? "2" : "1";
    out += "<valueMetadata count=\"2\"><bk><rc t=\"" + t + "\" v=\"0\"/></bk><bk><rc t=\"" + t +
           "\" v=\"1\"/></bk></valueMetadata>";
  }
  out += "</metadata>";
  return out;
}

const std::vector<RichValuePart>& rich_value_parts() {
  // The error type counts as ERROR.TYPE does, from 0: 13 is #CALC!, 8 #SPILL!.
  static const std::vector<RichValuePart> kParts = {
      {"xl/richData/rdrichvalue.xml", "rdRichValue", "application/vnd.ms-excel.rdrichvalue+xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<rvData xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\" count=\"2\">"
       "<rv s=\"0\"><v>13</v><v>0</v></rv><rv s=\"0\"><v>8</v><v>0</v></rv></rvData>"},
      {"xl/richData/rdrichvaluestructure.xml", "rdRichValueStructure", "application/vnd.ms-excel.rdrichvaluestructure+xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<rvStructures xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata\" count=\"1\">"
       "<s t=\"_error\"><k n=\"errorType\" t=\"i\"/><k n=\"subType\" t=\"i\"/></s></rvStructures>"},
      {"xl/richData/rdRichValueTypes.xml", "rdRichValueTypes", "application/vnd.ms-excel.rdrichvaluetypes+xml",
       "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
       "<rvTypesInfo xmlns=\"http://schemas.microsoft.com/office/spreadsheetml/2017/richdata2\" "
       "xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" mc:Ignorable=\"x\" "
       "xmlns:x=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><global><keyFlags>"
       "<key name=\"_Self\"><flag name=\"ExcludeFromFile\" value=\"1\"/><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_DisplayString\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_Flags\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_Format\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_SubLabel\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_Attribution\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_Icon\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_Display\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_CanonicalPropertyNames\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "<key name=\"_ClassificationId\"><flag name=\"ExcludeFromCalcComparison\" value=\"1\"/></key>"
       "</keyFlags></global></rvTypesInfo>"},
  };
  return kParts;
}

}  // namespace velmora_ooxml::xlsx::detail
