// A workbook as an .ods package. Sheets are sparse: only rows and places that hold
// something are visited, and gaps are written as repeat runs.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <unordered_set>
#include <unordered_map>

#include "odf_text.h"
#include "ods/ods_borders.h"
#include "ods/ods_charts.h"
#include "ods/ods_drawing_shapes.h"
#include "ods/ods_dates.h"
#include "ods/ods_links.h"
#include "ods/ods_protection.h"
#include "ods/ods_runs.h"
#include "ods/ods_number_format.h"
#include "ods/ods_numbers.h"
#include "ods/ods_page.h"
#include "ods/ods_scales.h"
#include "ods/ods_validations.h"
#include "velmora/formula/defined_names.h"
#include "velmora/formula/engine.h"
#include "velmora/formula/number_format.h"
#include "velmora/formula/lexer.h"
#include "velmora/formula/openformula.h"
#include "velmora/json/base64.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/odf/common.h"
#include "velmora/odf/ods.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::ods {

using detail::format_cm;
using detail::format_number;
using detail::parse_u32;
using detail::trim;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellError;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellVAlign;
using velmora_model::calc::cell_v_align_name;
using velmora_model::calc::CellValue;
using velmora_model::calc::col_index_to_label;
using velmora_model::calc::ConditionalRule;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

// The rows (or columns) a printed page begins at by hand, ascending.
std::vector<std::uint32_t> page_breaks(const Sheet& s, bool rows) {
  if (!s.page) return {};
  std::vector<std::uint32_t> out = rows ? s.page->row_breaks : s.page->col_breaks;
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}

// A cell text as the inside of its paragraphs: a paragraph per line, as the other spreadsheets
// write a cell of several lines, with tabs and runs of spaces as their elements.
std::string cell_paragraphs(std::string_view text) {
  std::string out;
  for (std::size_t start = 0;;) {
    const std::size_t lf = text.find('\n', start);
    if (start > 0) out += "</text:p><text:p>";
    bool after_space = true;
    out += velmora_odf::detail::odf_text(text.substr(start, lf == std::string_view::npos ? lf : lf - start), after_space);
    if (lf == std::string_view::npos) return out;
    start = lf + 1;
  }
}

constexpr std::size_t kMaxValidationPlaces = 1000;
constexpr std::uint64_t kSheetRows = 1'048'576, kSheetCols = 16'384;
constexpr std::size_t kNoCell = static_cast<std::size_t>(-1);

std::uint64_t place_key(std::uint32_t row, std::uint32_t col) { return (std::uint64_t{row} << 32) | col; }

// Whether a group over [first, past) whose rows or columns are all hidden is closed: its mark
// sits just past it (or just before it, for a summary above); a sheet without marks closes
// every such group.
bool closed_group(const std::vector<std::uint32_t>& marks, std::uint64_t first, std::uint64_t past) {
  if (marks.empty()) return true;
  const auto marked = [&](std::uint64_t i) { return std::find(marks.begin(), marks.end(), i) != marks.end(); };
  return marked(past) || (first > 0 && marked(first - 1));
}

// The sheet's rows or columns printed on every page; none past what a sheet can hold, so that a
// hostile span cannot make the table huge.
std::optional<std::pair<std::uint32_t, std::uint32_t>> printed_titles(const Sheet& s, bool rows) {
  if (!s.page) return std::nullopt;
  const auto& text = rows ? s.page->title_rows : s.page->title_cols;
  if (!text) return std::nullopt;
  auto span = detail::print_titles_span(*text, rows);
  if (!span || span->second >= (rows ? 1048576u : 16384u) || span->second - span->first >= 10000) return std::nullopt;
  return span;
}

std::string a1(std::uint32_t row, std::uint32_t col) {
  return col_index_to_label(col) + std::to_string(std::uint64_t{row} + 1);
}

struct Place {
  std::uint32_t row;
  std::uint32_t col;
  std::size_t cell;  // index into the sheet's cells, or kNoCell
};

class ContentWriter {
 public:
  // Object folder names already taken by preserved parts; `kept_objects` the content.xml of each
  // preserved object by folder name.
  ContentWriter(std::unordered_set<std::string> taken, std::map<std::string, std::string> kept_objects)
      : taken_(std::move(taken)), kept_objects_(std::move(kept_objects)) {}
  void sheet(const Sheet& s, std::size_t position);
  std::string content_xml() const;
  // The attributes of the office:spreadsheet element.
  std::string book_attrs;
  // The named cell styles the conditional formats apply, for styles.xml.
  std::string conditional_styles_xml() const;
  // The chart objects of the tables written: (folder name, content.xml).
  const std::vector<std::pair<std::string, std::string>>& objects() const { return objects_; }
  // The preserved objects the tables show again, by folder name.
  const std::set<std::string>& kept_shown() const { return kept_shown_; }
  // The pictures the tables show: (part name, bytes), each stored once.
  const std::vector<std::pair<std::string, std::string>>& pictures() const { return pictures_; }
  // Part names of preserved parts, which a picture's part must not take.
  std::unordered_set<std::string> kept_paths;

 private:
  // The style of a cell whose value is no text and that links somewhere: LibreOffice keeps such
  // a link in the cell's style (it drops a link of a number's paragraph).
  std::string linked_style_name(const CellStyle& style, const std::string& link) {
    for (std::size_t i = 0; i < linked_styles_.size(); ++i)
      if (linked_styles_[i].first == style && linked_styles_[i].second == link) return "cl" + std::to_string(i + 1);
    linked_styles_.emplace_back(style, link);
    return "cl" + std::to_string(linked_styles_.size());
  }
  std::vector<std::pair<CellStyle, std::string>> linked_styles_;
  std::string cell_style_name(const CellStyle& style) {
    for (std::size_t i = 0; i < cell_styles_.size(); ++i)
      if (cell_styles_[i] == style) return "ce" + std::to_string(i + 1);
    cell_styles_.push_back(style);
    return "ce" + std::to_string(cell_styles_.size());
  }
  // Within 0.05 pixels of an earlier size; the margin keeps 100 and 100.05 apart despite
  // binary rounding.
  static std::optional<std::string> sized_style(std::vector<double>& list, const char* prefix, double px) {
    if (!std::isfinite(px) || !(px > 0)) return std::nullopt;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (std::fabs(list[i] - px) < 0.05 - 1e-9) return prefix + std::to_string(i + 1);
    list.push_back(px);
    return prefix + std::to_string(list.size());
  }
  void columns(const Sheet& s, std::uint32_t last_col);
  void filter_range(const Sheet& s);
  void place(const Sheet& s, const Place& p, const std::unordered_map<std::uint64_t, std::size_t>& validation_at,
             const std::unordered_map<std::uint64_t, const MergedRange*>& merge_at);
  void conditional_formats(const Sheet& s);
  std::string dated_value(const CellEntry& cell, double v);
  // The cell's paragraphs with its runs as spans, while its text is still theirs; else empty.
  // A text raised or lowered as a whole goes in a span too: LibreOffice reads the position of a
  // text from its spans alone.
  std::string run_paragraphs(const Sheet& s, const Place& p, const std::string& text) {
    std::optional<std::vector<detail::TextRun>> runs;
    if (!s.rich_text.empty()) {
      if (const auto kept = s.rich_text.find(velmora_model::calc::comment_key(p.row, p.col)); kept != s.rich_text.end()) {
        runs = detail::parse_runs_xml(kept->second);
        std::string whole;
        if (runs) for (const auto& r : *runs) whole += r.text;
        if (whole != text) runs.reset();
      }
    }
    if (!runs) {
      const CellStyle* st = p.cell == kNoCell ? nullptr : s.cells[p.cell].style.get();
      if (!st || st->superscript == st->subscript) return {};
      runs.emplace(1, detail::TextRun{text, *st});
    }
    std::string out;
    bool after_space = true;
    for (const auto& r : *runs) {
      const std::string attrs = r.look ? detail::text_props_attrs(*r.look) : std::string();
      std::string name;
      if (!attrs.empty()) {
        const auto at = std::find(text_styles_.begin(), text_styles_.end(), attrs);
        name = "T" + std::to_string(at - text_styles_.begin() + 1);
        if (at == text_styles_.end()) text_styles_.push_back(attrs);
      }
      // A span ends with its paragraph and takes up again in the next.
      std::string_view rest = r.text;
      for (;;) {
        const std::size_t lf = rest.find('\n');
        const std::string_view piece = rest.substr(0, lf);
        if (!piece.empty()) {
          const std::string inner = velmora_odf::detail::odf_text(piece, after_space);
          out += name.empty() ? inner : "<text:span text:style-name=\"" + name + "\">" + inner + "</text:span>";
        }
        if (lf == std::string_view::npos) break;
        out += "</text:p><text:p>";
        after_space = true;
        rest.remove_prefix(lf + 1);
      }
    }
    return out;
  }
  std::vector<std::string> text_styles_;  // the runs' text properties, "T<n>" in order
  // The kept drawing shapes of the table being written that stand inside a cell, by that cell.
  std::unordered_multimap<std::uint64_t, const velmora_model::calc::OdsShape*> shape_at_;
  // The drawing shapes of the table being written, those of an xlsx drawing among them.
  std::vector<velmora_model::calc::OdsShape> sheet_shapes_;
  std::string shape_styles_;  // the styles kept shapes name, under names of this file
  std::size_t shape_style_count_ = 0;
  // A kept shape with its styles renamed "sh<n>", so that they meet none of this file's; none
  // for one that is not well-formed or names a namespace this file does not declare.
  std::string kept_shape(const velmora_model::calc::OdsShape& shape) {
    if (!declared_only(shape.xml) || !declared_only(shape.styles)) return {};
    std::map<std::string, std::string, std::less<>> renamed;
    std::string styles = shape.styles;
    rename_styles(styles, "style:name=\"", [&](std::string_view old) {
      auto [it, fresh] = renamed.try_emplace(std::string(old));
      if (fresh) it->second = "sh" + std::to_string(++shape_style_count_);
      return it->second;
    });
    const auto named = [&](std::string_view old) {
      const auto it = renamed.find(old);
      return it == renamed.end() ? std::string(old) : it->second;
    };
    rename_styles(styles, "parent-style-name=\"", named);
    std::string xml = shape.xml;
    rename_styles(xml, "style-name=\"", named);
    shape_styles_ += styles;
    return xml;
  }
  static bool declared_only(std::string_view xml) {
    static constexpr std::array<std::string_view, 27> kDeclared = {
        "office", "dc", "style", "fo", "table", "tableooo", "calcext", "loext", "css3t", "text", "of", "number", "draw", "svg",
        "xlink", "meta", "presentation", "chart", "dr3d", "form", "script", "ooo", "drawooo", "officeooo", "field", "xml", ""};
    const auto known = [&](std::string_view name) {
      const std::size_t colon = name.find(':');
      const std::string_view prefix = colon == std::string_view::npos ? std::string_view() : name.substr(0, colon);
      return name != "xmlns" && prefix != "xmlns" && std::find(kDeclared.begin(), kDeclared.end(), prefix) != kDeclared.end();
    };
    velmora_zipxml::XmlReader reader(xml);
    int depth = 0;
    for (auto e = reader.next();; e = reader.next()) {
      using velmora_zipxml::EventKind;
      if (e.kind == EventKind::Eof) return depth == 0;
      if (e.kind == EventKind::Error) return false;
      if (e.kind != EventKind::Start && e.kind != EventKind::End && e.kind != EventKind::Empty) continue;
      if (!known(e.tag.name)) return false;
      if (e.kind == EventKind::End) {
        if (--depth < 0) return false;
        continue;
      }
      if (e.kind == EventKind::Start) ++depth;
      for (const auto& a : e.tag.attributes()) {
        if (a.malformed || a.repeated || !known(a.name)) return false;
      }
    }
  }
  // Each value of attributes ending in `key` (`key` up to its opening quote) through `to`.
  template <typename F>
  static void rename_styles(std::string& text, std::string_view key, F&& to) {
    std::string out;
    std::size_t from = 0;
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
      const std::size_t open = at + key.size(), close = text.find('"', open);
      if (close == std::string::npos) break;
      out.append(text, from, open - from);
      out += to(std::string_view(text).substr(open, close - open));
      from = close;
      at = close;
    }
    out.append(text, from, std::string::npos);
    text = std::move(out);
  }

  std::string tables_;
  std::string filter_ranges_;  // the sheets' filter buttons, after the tables
  std::size_t sheets_written_ = 0;
  velmora_formula::number_format::NumberFormatCache formats_;
  // The legacy array formulas of the table being written, by their corner.
  std::unordered_map<std::uint64_t, const MergedRange*> array_at_;
  std::vector<CellStyle> cell_styles_;
  // A rule's look and the flags it switches off.
  struct RuleStyle {
    CellStyle look;
    std::string off;  // text properties that turn the cell's own flags off
    bool operator==(const RuleStyle&) const = default;
  };
  std::vector<RuleStyle> conditional_styles_;  // "Conditional_<n>", in the order of first use
  // Sheet styles: name, tab colour (or none), whether the sheet is hidden.
  struct TableStyle {
    std::string name;
    std::optional<std::string> colour;
    bool hidden = false;
    std::optional<std::string> master;
  };
  std::vector<TableStyle> table_styles_;
  std::vector<double> col_styles_, row_styles_;
  // Heights of rows LibreOffice fits to their text again, kept apart from the fixed ones.
  std::vector<double> fitted_row_styles_;
  // Rows and columns a printed page begins at, by their size (0: none of their own).
  std::vector<double> break_row_styles_, break_col_styles_;
  static std::string break_style(std::vector<double>& list, const char* prefix, double px) {
    if (!std::isfinite(px) || px < 0) px = 0;
    for (std::size_t i = 0; i < list.size(); ++i)
      if (std::fabs(list[i] - px) < 0.05 - 1e-9) return prefix + std::to_string(i + 1);
    list.push_back(px);
    return prefix + std::to_string(list.size());
  }
  // Each validation written, with the sheet its formulas count from.
  std::vector<std::pair<const velmora_model::calc::DataValidationRule*, std::string>> validations_;
  std::unordered_set<std::string> taken_;
  std::vector<std::pair<std::string, std::string>> objects_;
  std::size_t next_object_ = 1;
  std::string first_sheet_;
  std::map<std::string, std::string> kept_objects_;
  std::set<std::string> kept_shown_;
  std::vector<std::pair<std::string, std::string>> pictures_;
  std::map<std::string, std::string> picture_paths_;  // by data URL
  // The pictures of the table being written that stand inside a cell, by that cell.
  std::unordered_multimap<std::uint64_t, const velmora_model::calc::SheetPicture*> picture_at_;
  std::size_t z_ = 0;  // the drawing order of the table's frames
  // The frame of a picture of sheet `s`, its bytes stored once; empty for one that does not decode.
  std::string picture_frame(const velmora_model::calc::SheetPicture& picture, const Sheet& s) {
    auto path = picture_paths_.find(picture.data_url);
    if (path == picture_paths_.end()) {
      const std::size_t comma = picture.data_url.find(',');
      if (!picture.data_url.starts_with("data:") || comma == std::string::npos) return {};
      auto bytes = velmora_json::base64_decode(trim(std::string_view(picture.data_url).substr(comma + 1)));
      if (!bytes.ok()) return {};
      std::string name;
      do name = "Pictures/picture" + std::to_string(pictures_.size() + picture_paths_.size() + 1) + "." +
                velmora_model::calc::picture_extension(picture.data_url);
      while (kept_paths.contains(name) || std::any_of(pictures_.begin(), pictures_.end(),
                                                      [&](const auto& p) { return p.first == name; }));
      pictures_.emplace_back(name, std::move(bytes.value()));
      path = picture_paths_.emplace(picture.data_url, name).first;
    }
    return detail::picture_frame_xml(picture, s.name, path->second, z_++);
  }
  // The preserved object a chart was read from, while the chart is still what it reads as.
  std::optional<std::string> kept_object(const velmora_model::calc::ChartSpec& chart, const Sheet& s) const {
    if (!chart.id.starts_with(velmora_model::calc::kKeptChartPrefix)) return std::nullopt;
    const std::string name = chart.id.substr(velmora_model::calc::kKeptChartPrefix.size());
    const auto kept = kept_objects_.find(name);
    if (kept == kept_objects_.end()) return std::nullopt;
    const auto again = parse_ods_chart(kept->second, s);
    if (!again || again->kind != chart.kind || again->title != chart.title || again->data_range != chart.data_range) {
      return std::nullopt;
    }
    return name;
  }

 public:
  std::map<std::string, std::string> names;
};

// A name's references keep to their sheets wherever the name is used: "[S1.A1]" becomes
// "[$S1.A1]" (a name's relative sheet counts from its base cell's).
std::string absolute_sheets(std::string_view odf) {
  std::string out;
  bool text = false, ref = false;
  for (std::size_t i = 0; i < odf.size(); ++i) {
    const char c = odf[i];
    out += c;
    if (c == '"') text = !text;
    if (text) continue;
    if (c == '[') ref = true;
    if (c == ']') ref = false;
    if (ref && (c == '[' || c == ':') && i + 1 < odf.size() && odf[i + 1] != '.' && odf[i + 1] != '$') out += '$';
  }
  return out;
}

// The names as one `table:named-expressions` element; nothing for none. LibreOffice reads a name
// without a base cell as #REF!: theirs is a cell of `sheet`, A1 unless a relative reference
// points back from A1 (wrapped round the sheet), which LibreOffice does not wrap.
std::string named_expressions(const std::map<std::string, std::string>& names, std::string_view sheet) {
  std::string quoted = "$'";
  for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  quoted += "'.";
  std::string named;
  for (const auto& [name, definition] : names) {
    std::string_view n = trim(name), d = trim(definition);
    if (n.empty() || d.empty()) continue;
    std::string formula = d.front() == '=' ? std::string(d) : "=" + std::string(d);
    const auto [row, col] = velmora_formula::engine::relative_base(formula);
    if (row != 0 || col != 0) formula = velmora_formula::engine::moved_relative(formula, row, col);
    const std::string base = quoted + "$" + velmora_model::calc::col_index_to_label(col) + "$" + std::to_string(row + 1);
    named += "<table:named-expression table:name=\"" + xml_escape(n) + "\" table:base-cell-address=\"" +
             xml_escape(base) + "\" table:expression=\"" +
             xml_escape(absolute_sheets(velmora_formula::openformula::excel_to_openformula(formula))) + "\"/>";
  }
  return names.empty() ? std::string() : "<table:named-expressions>" + named + "</table:named-expressions>";
}

void ContentWriter::sheet(const Sheet& s, std::size_t position) {
  if (position == 0) first_sheet_ = s.name;
  tables_ += "<table:table table:name=\"" + xml_escape(s.name) + "\"";
  const bool coloured = s.tab_color && !s.tab_color->empty() && s.tab_color->front() == '#';
  if (coloured || s.state || s.page) {
    std::string name = "ta" + std::to_string(position + 1);
    tables_ += " table:style-name=\"" + name + "\"";
    // The master pages of styles.xml are numbered by sheet.
    std::optional<std::string> master;
    if (s.page) master = "Page" + std::to_string(position + 1);
    table_styles_.push_back({name, coloured ? s.tab_color : std::nullopt, s.state.has_value(), std::move(master)});
  }
  if (s.page && s.page->print_area) {
    // The blocks of the area as a list of ranges; one that cannot be written leaves out the list.
    std::string ranges;
    const std::string_view area = *s.page->print_area;
    for (std::size_t from = 0; from <= area.size();) {
      const std::size_t comma = std::min(area.find(',', from), area.size());
      const std::string one = detail::print_range_to_ods(s.name, area.substr(from, comma - from));
      if (one.empty()) {
        ranges.clear();
        break;
      }
      ranges += (ranges.empty() ? "" : " ") + one;
      from = comma + 1;
    }
    if (!ranges.empty()) {
      tables_ += " table:print-ranges=\"" + xml_escape(ranges) + "\"";
    }
  }
  tables_ += detail::ods_protection_attrs(s);
  tables_ += ">";
  tables_ += detail::ods_protection_element(s);
  z_ = 0;
  picture_at_.clear();
  shape_at_.clear();
  // The sheet's shapes: its own, and those an xlsx drawing held, drawn alike.
  sheet_shapes_ = s.ods_shapes;
  for (const std::string& anchor : s.drawing_shapes) {
    if (auto shape = detail::ods_shape_from_anchor(anchor, s)) sheet_shapes_.push_back(std::move(*shape));
  }
  const bool fixed_pictures = std::any_of(s.pictures.begin(), s.pictures.end(), [](const auto& p) { return p.anchor == "absolute"; });
  const bool fixed_shapes = std::any_of(sheet_shapes_.begin(), sheet_shapes_.end(), [](const auto& k) { return !k.row || !k.col; });
  if (!s.charts.empty() || fixed_pictures || fixed_shapes) {
    tables_ += "<table:shapes>";
    for (const auto& picture : s.pictures) {
      if (picture.anchor == "absolute") tables_ += picture_frame(picture, s);
    }
    for (const auto& shape : sheet_shapes_) {
      if (!shape.row || !shape.col) tables_ += kept_shape(shape);
    }
    for (const auto& chart : s.charts) {
      if (auto kept = kept_object(chart, s); kept && kept_shown_.insert(*kept).second) {
        tables_ += detail::chart_frame_xml(chart, s.name, *kept);
        continue;
      }
      std::string name;
      do name = "Object " + std::to_string(next_object_++);
      while (taken_.contains(name));
      tables_ += detail::chart_frame_xml(chart, s.name, name);
      objects_.emplace_back(name, detail::chart_object_xml(chart, s));
    }
    tables_ += "</table:shapes>";
  }

  std::uint32_t last_col = 0;
  for (std::uint32_t c : s.hidden_cols) last_col = std::max(last_col, c);
  if (!s.col_widths.empty()) last_col = std::max(last_col, s.col_widths.rbegin()->first);

  std::vector<Place> places;
  places.reserve(s.cells.size());
  for (std::size_t i = 0; i < s.cells.size(); ++i) {
    places.push_back(Place{s.cells[i].row, s.cells[i].col, i});
    last_col = std::max(last_col, s.cells[i].col);
  }
  for (const auto& [key, text] : s.comments) {
    auto colon = key.find(':');
    if (colon == std::string::npos) continue;
    auto r = parse_u32(std::string_view(key).substr(0, colon));
    auto c = parse_u32(std::string_view(key).substr(colon + 1));
    if (!r || !c) continue;
    places.push_back(Place{*r, *c, kNoCell});
    last_col = std::max(last_col, *c);
  }
  for (const auto& picture : s.pictures) {
    if (picture.anchor == "absolute") continue;
    picture_at_.emplace(place_key(picture.from.row, picture.from.col), &picture);
    places.push_back(Place{picture.from.row, picture.from.col, kNoCell});
    last_col = std::max(last_col, picture.from.col);
  }
  for (const auto& shape : sheet_shapes_) {
    if (!shape.row || !shape.col || *shape.row >= kSheetRows || *shape.col >= kSheetCols) continue;
    shape_at_.emplace(place_key(*shape.row, *shape.col), &shape);
    places.push_back(Place{*shape.row, *shape.col, kNoCell});
    last_col = std::max(last_col, *shape.col);
  }
  std::unordered_map<std::uint64_t, std::size_t> validation_at;
  for (const auto& rule : s.data_validations) {
    if (rule.options.empty() && (!rule.check || rule.check->kind == "list")) continue;
    validations_.emplace_back(&rule, s.name);
    std::size_t index = validations_.size();
    const MergedRange& r = rule.range;
    if (r.start_row > r.end_row || r.start_col > r.end_col) continue;
    std::size_t marked = 0;
    for (std::uint64_t row = r.start_row; row <= r.end_row && marked < kMaxValidationPlaces; ++row) {
      for (std::uint64_t col = r.start_col; col <= r.end_col && marked < kMaxValidationPlaces; ++col, ++marked) {
        auto rr = static_cast<std::uint32_t>(row), cc = static_cast<std::uint32_t>(col);
        places.push_back(Place{rr, cc, kNoCell});
        validation_at[place_key(rr, cc)] = index;
        last_col = std::max(last_col, cc);
      }
    }
  }
  // A cell entry sorts before an empty place at the same spot; of two entries the first counts.
  std::stable_sort(places.begin(), places.end(), [](const Place& a, const Place& b) {
    return place_key(a.row, a.col) < place_key(b.row, b.col);
  });
  std::set<std::uint32_t> bare_rows(s.hidden_rows.begin(), s.hidden_rows.end());
  for (const auto& [row, h] : s.row_heights) bare_rows.insert(row);
  const std::vector<std::uint32_t> row_breaks = page_breaks(s, true);
  bare_rows.insert(row_breaks.begin(), row_breaks.end());
  // The rows printed on every page stand in a group of their own, each written out.
  const auto title_rows = printed_titles(s, true);
  if (title_rows) {
    for (std::uint64_t r = title_rows->first; r <= title_rows->second; ++r) bare_rows.insert(static_cast<std::uint32_t>(r));
  }
  std::unordered_set<std::uint32_t> hidden_rows(s.hidden_rows.begin(), s.hidden_rows.end());
  // Grouped rows are written one by one, each group around its rows; the rows printed on every
  // page stand outside any group, as their own group does.
  const auto row_depth = [&](std::uint64_t row) {
    if (title_rows && row >= title_rows->first && row <= title_rows->second) return 0;
    return velmora_model::calc::outline_depth(s.row_outline, static_cast<std::uint32_t>(row));
  };
  for (const auto& [row, level] : s.row_outline) {
    if (row_depth(row) > 0) bare_rows.insert(row);
  }
  int open_groups = 0;
  const auto regroup = [&](int depth, std::uint64_t row) {
    for (; open_groups > depth; --open_groups) tables_ += "</table:table-row-group>";
    for (; open_groups < depth;) {
      ++open_groups;
      bool closed = true;
      std::uint64_t past = row;
      for (; closed && past < kSheetRows && row_depth(past) >= open_groups; ++past) {
        closed = hidden_rows.contains(static_cast<std::uint32_t>(past));
      }
      closed = closed && closed_group(s.row_collapsed, row, past);
      tables_ += closed ? "<table:table-row-group table:display=\"false\">" : "<table:table-row-group>";
    }
  };

  std::unordered_map<std::uint64_t, const MergedRange*> merge_at;
  for (const auto& m : s.merges) merge_at.try_emplace(place_key(m.start_row, m.start_col), &m);
  array_at_.clear();
  for (const auto& b : s.array_formulas) {
    if (b.end_row >= b.start_row && b.end_col >= b.start_col) array_at_.try_emplace(place_key(b.start_row, b.start_col), &b);
  }

  columns(s, last_col);

  // Rows styled as a whole carry their style on every empty place to the row's end, as
  // LibreOffice writes them: it reads a row's default cell style on its written cells only.
  const auto stretches = velmora_model::calc::row_run_stretches(s, kSheetRows);
  std::size_t si = 0;
  const auto row_style = [&](std::uint64_t row) -> std::optional<std::string> {
    while (si < stretches.size() && stretches[si].last < row) ++si;
    if (si < stretches.size() && stretches[si].first <= row) return cell_style_name(*stretches[si].style);
    return std::nullopt;
  };
  const auto empties = [&](std::uint64_t count, const std::optional<std::string>& style) {
    tables_ += "<table:table-cell";
    if (style) tables_ += " table:style-name=\"" + *style + "\"";
    tables_ += " table:number-columns-repeated=\"" + std::to_string(count) + "\"/>";
  };
  // Rows from..to-1 with nothing of their own.
  const auto gap = [&](std::uint64_t from, std::uint64_t to) {
    while (from < to) {
      auto style = row_style(from);
      std::uint64_t end = to;
      if (style) end = std::min<std::uint64_t>(to, std::uint64_t{stretches[si].last} + 1);
      else if (si < stretches.size()) end = std::min<std::uint64_t>(to, stretches[si].first);
      tables_ += "<table:table-row";
      if (end - from > 1) tables_ += " table:number-rows-repeated=\"" + std::to_string(end - from) + "\"";
      tables_ += ">";
      if (style) empties(kSheetCols, style);
      else tables_ += "<table:table-cell/>";
      tables_ += "</table:table-row>";
      from = end;
    }
  };

  std::uint64_t next_row = 0;
  std::size_t pi = 0;
  auto bare = bare_rows.begin();
  while (pi < places.size() || bare != bare_rows.end()) {
    std::uint32_t row = pi < places.size() ? places[pi].row : UINT32_MAX;
    if (bare != bare_rows.end()) row = std::min(row, *bare);
    while (bare != bare_rows.end() && *bare <= row) ++bare;
    if (row > next_row) regroup(0, next_row);
    gap(next_row, row);
    regroup(row_depth(row), row);
    if (title_rows && row == title_rows->first) tables_ += "<table:table-header-rows>";
    tables_ += "<table:table-row";
    if (std::binary_search(row_breaks.begin(), row_breaks.end(), row)) {
      const auto h = s.row_heights.find(row);
      tables_ += " table:style-name=\"" + break_style(break_row_styles_, "rb", h == s.row_heights.end() ? 0 : h->second) + "\"";
    } else if (auto h = s.row_heights.find(row); h != s.row_heights.end()) {
      // Charts stand at a distance from the sheet's top: rows LibreOffice fitted anew would move
      // them to other rows, so on a sheet with charts every height stays as it was.
      const bool fitted = s.charts.empty() && !fixed_pictures && std::binary_search(s.fitted_rows.begin(), s.fitted_rows.end(), row);
      if (auto name = sized_style(fitted ? fitted_row_styles_ : row_styles_, fitted ? "rf" : "ro", h->second)) {
        tables_ += " table:style-name=\"" + *name + "\"";
      }
    }
    if (hidden_rows.contains(row)) tables_ += " table:visibility=\"collapse\"";
    tables_ += ">";
    const auto styled = row_style(row);
    std::uint64_t next_col = 0;
    while (pi < places.size() && places[pi].row == row) {
      const Place& p = places[pi];
      if (p.col > next_col) empties(p.col - next_col, styled);
      place(s, p, validation_at, merge_at);
      next_col = std::uint64_t{p.col} + 1;
      while (pi < places.size() && places[pi].row == row && places[pi].col == p.col) ++pi;
    }
    if (styled && next_col < kSheetCols) empties(kSheetCols - next_col, styled);
    else if (next_col == 0) tables_ += "<table:table-cell/>";
    tables_ += "</table:table-row>";
    if (title_rows && row == title_rows->second) tables_ += "</table:table-header-rows>";
    next_row = std::uint64_t{row} + 1;
  }
  regroup(0, next_row);
  if (!stretches.empty()) gap(next_row, std::max<std::uint64_t>(next_row, std::uint64_t{stretches.back().last} + 1));
  // A sheet's own names sit in its table; LibreOffice reads them ahead of its conditional formats.
  tables_ += named_expressions(s.defined_names, s.name);
  filter_range(s);
  conditional_formats(s);
  tables_ += "</table:table>";
}

// A sheet's filter buttons are a database range of its own; LibreOffice names such a range
// after its sheet's number.
void ContentWriter::filter_range(const Sheet& s) {
  const std::size_t index = sheets_written_++;
  if (!s.auto_filter) return;
  const MergedRange& f = *s.auto_filter;
  const std::string area = velmora_model::calc::format_cell_ref(std::min(f.start_row, f.end_row), std::min(f.start_col, f.end_col)) +
                           ":" + velmora_model::calc::format_cell_ref(std::max(f.start_row, f.end_row), std::max(f.start_col, f.end_col));
  const std::string address = detail::print_range_to_ods(s.name, area);
  if (address.empty()) return;
  if (filter_ranges_.empty()) filter_ranges_ = "<table:database-ranges></table:database-ranges>";
  const std::size_t end = filter_ranges_.size() - std::string_view("</table:database-ranges>").size();
  // The sort last applied, its fields counted from the range's first column.
  std::string sort;
  const std::uint32_t first = std::min(f.start_col, f.end_col), last = std::max(f.start_col, f.end_col);
  if (s.sort_state) {
    for (const auto& key : s.sort_state->keys) {
      if (key.col < first || key.col > last) continue;
      sort += "<table:sort-by table:field-number=\"" + std::to_string(key.col - first) + "\" table:order=\"" +
              (key.descending ? "descending" : "ascending") + "\"/>";
    }
  }
  filter_ranges_.insert(end, "<table:database-range table:name=\"__Anonymous_Sheet_DB__" + std::to_string(index) +
                                 "\" table:target-range-address=\"" + xml_escape(address) +
                                 "\" table:display-filter-buttons=\"true\"" +
                                 (sort.empty() ? "/>" : "><table:sort>" + sort + "</table:sort></table:database-range>"));
}

void ContentWriter::columns(const Sheet& s, std::uint32_t last_col) {
  const std::vector<std::uint32_t> col_breaks = page_breaks(s, false);
  const auto titles = printed_titles(s, false);
  if (titles) last_col = std::max(last_col, titles->second);
  // Runs of columns reach as far as they go, with their own style for their empty cells.
  for (const auto& run : s.col_runs) {
    if (run.end_col >= run.start_col) last_col = std::max(last_col, std::min<std::uint32_t>(run.end_col, 16'383));
  }
  if (!s.col_outline.empty()) last_col = std::max(last_col, std::min<std::uint32_t>(s.col_outline.rbegin()->first, 16'383));
  if (!col_breaks.empty()) last_col = std::max(last_col, std::min<std::uint32_t>(col_breaks.back(), 16'383));
  if (s.hidden_cols.empty() && s.col_widths.empty() && !titles && s.col_runs.empty() && s.col_outline.empty() &&
      col_breaks.empty()) {
    tables_ += "<table:table-column table:number-columns-repeated=\"" + std::to_string(std::uint64_t{last_col} + 1) +
               "\"/>";
    return;
  }
  std::unordered_set<std::uint32_t> hidden(s.hidden_cols.begin(), s.hidden_cols.end());
  // Columns past every width and hidden flag are all plain, so one run covers them.
  struct Run {
    bool hidden;
    std::optional<std::string> style;
    std::uint64_t count;
    bool title = false;  // printed on every page
    std::optional<std::string> cells;  // the style of the empty cells
    int depth = 0;  // of the groups around the columns
  };
  std::vector<Run> runs;
  const CellStyle* named_style = nullptr;
  std::string named;
  for (std::uint64_t c = 0; c <= last_col; ++c) {
    auto col = static_cast<std::uint32_t>(c);
    const auto by_run = velmora_model::calc::column_run_look(s, col);
    bool h = hidden.contains(col) || by_run.hidden;
    std::optional<std::string> style;
    // A page that begins at a column needs a run, and a style, of its own.
    const bool brk = std::binary_search(col_breaks.begin(), col_breaks.end(), col);
    if (auto w = s.col_widths.find(col); w != s.col_widths.end()) style = sized_style(col_styles_, "co", w->second);
    else if (by_run.width) style = sized_style(col_styles_, "co", *by_run.width);
    if (brk) {
      const auto w = s.col_widths.find(col);
      style = break_style(break_col_styles_, "cb", w != s.col_widths.end() ? w->second : by_run.width.value_or(0));
    }
    std::optional<std::string> cells;
    if (by_run.style) {
      if (by_run.style != named_style) named_style = by_run.style, named = cell_style_name(*by_run.style);
      cells = named;
    }
    // A sized run stops at 64 columns: readers leave longer sized runs unsized.
    const bool room = !style || runs.empty() || runs.back().count < 64;
    const bool title = titles && col >= titles->first && col <= titles->second;
    // The columns printed on every page stand outside any group.
    const int depth = title ? 0 : velmora_model::calc::outline_depth(s.col_outline, col);
    if (!runs.empty() && runs.back().hidden == h && runs.back().style == style && runs.back().title == title &&
        runs.back().cells == cells && runs.back().depth == depth && room && !brk) {
      ++runs.back().count;
    } else {
      runs.push_back(Run{h, std::move(style), 1, title, std::move(cells), depth});
    }
  }
  int open_groups = 0;
  std::uint64_t at = 0;  // the first column of run k
  for (std::size_t k = 0; k <= runs.size(); at += k < runs.size() ? runs[k].count : 0, ++k) {
    const int depth = k < runs.size() ? runs[k].depth : 0;
    for (; open_groups > depth; --open_groups) tables_ += "</table:table-column-group>";
    for (; open_groups < depth;) {
      ++open_groups;
      bool closed = true;
      std::uint64_t past = at;
      for (std::size_t j = k; closed && j < runs.size() && runs[j].depth >= open_groups; ++j) {
        closed = runs[j].hidden;
        past += runs[j].count;
      }
      closed = closed && closed_group(s.col_collapsed, at, past);
      tables_ += closed ? "<table:table-column-group table:display=\"false\">" : "<table:table-column-group>";
    }
    if (k == runs.size()) break;
    const Run& r = runs[k];
    if (r.title && (k == 0 || !runs[k - 1].title)) tables_ += "<table:table-header-columns>";
    tables_ += "<table:table-column";
    if (r.style) tables_ += " table:style-name=\"" + *r.style + "\"";
    if (r.hidden) tables_ += " table:visibility=\"collapse\"";
    if (r.count > 1) tables_ += " table:number-columns-repeated=\"" + std::to_string(r.count) + "\"";
    if (r.cells) tables_ += " table:default-cell-style-name=\"" + *r.cells + "\"";
    tables_ += "/>";
    if (r.title && (k + 1 == runs.size() || !runs[k + 1].title)) tables_ += "</table:table-header-columns>";
  }
}

// A number under a date or time code is a date or time cell (other programs take the kind
// from the cell, not its format); anything else, or a date outside the years 1-9999, a float.
std::string ContentWriter::dated_value(const CellEntry& cell, double v) {
  if (cell.style && cell.style->format_code) {
    if (const auto* format = formats_.get(*cell.style->format_code); format && format->is_date()) {
      if (format->shows_day()) {
        if (const auto date = detail::date_value_of(v)) return " office:value-type=\"date\" office:date-value=\"" + *date + "\"";
      } else if (const auto time = detail::time_value_of(v)) {
        return " office:value-type=\"time\" office:time-value=\"" + *time + "\"";
      }
    }
  }
  return " office:value-type=\"float\" office:value=\"" + velmora_model::calc::number_text(v) + "\"";
}

void ContentWriter::place(const Sheet& s, const Place& p,
                          const std::unordered_map<std::uint64_t, std::size_t>& validation_at,
                          const std::unordered_map<std::uint64_t, const MergedRange*>& merge_at) {
  std::string annotation;
  if (auto it = s.comments.find(velmora_model::calc::comment_key(p.row, p.col)); it != s.comments.end()) {
    // An empty comment is written too: it still shows its marker elsewhere.
    std::string_view text = trim(it->second);
    {
      // A note whose author nobody named stays without one, as LibreOffice writes it.
      const auto shown = s.shown_comments.find(it->first);
      annotation = shown != s.shown_comments.end() && shown->second ? "<office:annotation office:display=\"true\">" : "<office:annotation>";
      if (const auto author = s.comment_authors.find(it->first); author != s.comment_authors.end() && !author->second.empty()) {
        annotation += "<dc:creator>" + xml_escape(author->second) + "</dc:creator>";
      }
      std::size_t start = 0;
      for (;;) {
        std::size_t lf = text.find('\n', start);
        std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        annotation += "<text:p>" + xml_escape(line) + "</text:p>";
        if (lf == std::string_view::npos) break;
        start = lf + 1;
      }
      annotation += "</office:annotation>";
    }
  }
  // The pictures standing in the cell come after its note, before its text.
  for (auto [at, end] = picture_at_.equal_range(place_key(p.row, p.col)); at != end; ++at) {
    annotation += picture_frame(*at->second, s);
  }
  for (auto [at, end] = shape_at_.equal_range(place_key(p.row, p.col)); at != end; ++at) annotation += kept_shape(*at->second);
  std::string validation;
  if (auto v = validation_at.find(place_key(p.row, p.col)); v != validation_at.end()) {
    validation = " table:content-validation-name=\"val" + std::to_string(v->second) + "\"";
  }
  if (p.cell == kNoCell) {
    tables_ += "<table:table-cell" + validation;
    tables_ += annotation.empty() ? "/>" : ">" + annotation + "</table:table-cell>";
    return;
  }
  const CellEntry& cell = s.cells[p.cell];
  tables_ += "<table:table-cell";
  const auto link = s.hyperlinks.find(velmora_model::calc::comment_key(p.row, p.col));
  const bool styled_link = link != s.hyperlinks.end() && !link->second.empty() && !cell.value.is_empty() && !cell.value.is_text();
  if (styled_link) {
    tables_ += " table:style-name=\"" + linked_style_name(cell.style ? *cell.style : CellStyle{}, link->second) + "\"";
  } else if (cell.style && !(*cell.style == CellStyle{})) {
    tables_ += " table:style-name=\"" + cell_style_name(*cell.style) + "\"";
  }
  tables_ += validation;
  std::string paragraph;
  // A formula no program reads would be refused or shown as an error: the cell keeps the text
  // as typed.
  const bool unreadable = cell.formula && !velmora_formula::lexer::brackets_closed(*cell.formula);
  const CellValue typed = unreadable ? CellValue::from_text(cell.raw.empty() ? *cell.formula : cell.raw) : CellValue();
  const CellValue& v = unreadable ? typed : cell.value;
  switch (v.kind()) {
    case CellValue::Kind::Number:
      if (std::isfinite(v.number())) {
        tables_ += dated_value(cell, v.number());
        paragraph = xml_escape(v.as_display_string());
      } else {
        tables_ += " office:value-type=\"string\"";
        paragraph = "#NUM!";
      }
      break;
    case CellValue::Kind::Text:
      tables_ += " office:value-type=\"string\"";
      paragraph = unreadable ? std::string() : run_paragraphs(s, p, v.text());
      if (paragraph.empty()) paragraph = cell_paragraphs(v.text());
      break;
    case CellValue::Kind::Bool:
      tables_ += std::string(" office:value-type=\"boolean\" office:boolean-value=\"") +
                 (v.boolean() ? "true" : "false") + "\"";
      paragraph = v.boolean() ? "true" : "false";
      break;
    case CellValue::Kind::Error:
      tables_ += " office:value-type=\"string\"";
      paragraph = std::string(velmora_model::calc::cell_error_display(v.error()));
      // The format has no error constant: other programs hold one as a formula naming it, and
      // read a bare paragraph as text. #CIRC! and #ERROR! are ours alone, no formula reads them.
      if (!cell.formula && v.error() != CellError::Circ && v.error() != CellError::Parse) {
        tables_ += " table:formula=\"of:=" + xml_escape(paragraph) + "\"";
      }
      break;
    case CellValue::Kind::Empty:
      break;
  }
  if (auto m = merge_at.find(place_key(p.row, p.col)); m != merge_at.end()) {
    const MergedRange& r = *m->second;
    if (r.end_col >= r.start_col && r.end_col - r.start_col >= 1)
      tables_ += " table:number-columns-spanned=\"" + std::to_string(std::uint64_t{r.end_col} - r.start_col + 1) + "\"";
    if (r.end_row >= r.start_row && r.end_row - r.start_row >= 1)
      tables_ += " table:number-rows-spanned=\"" + std::to_string(std::uint64_t{r.end_row} - r.start_row + 1) + "\"";
  }
  if (cell.formula && !unreadable) {
    tables_ += " table:formula=\"" + xml_escape(velmora_formula::openformula::excel_to_openformula(*cell.formula)) + "\"";
    if (auto b = array_at_.find(place_key(p.row, p.col)); b != array_at_.end()) {
      const MergedRange& r = *b->second;
      tables_ += " table:number-matrix-columns-spanned=\"" + std::to_string(std::uint64_t{r.end_col} - r.start_col + 1) +
                 "\" table:number-matrix-rows-spanned=\"" + std::to_string(std::uint64_t{r.end_row} - r.start_row + 1) + "\"";
    }
  }
  if (annotation.empty() && v.is_empty()) {
    tables_ += "/>";
    return;
  }
  tables_ += ">" + annotation;
  if (!s.hyperlinks.empty() && !v.is_empty() && !styled_link) {
    if (link != s.hyperlinks.end() && !link->second.empty()) {
      const auto tip = s.hyperlink_tips.find(link->first);
      paragraph = detail::linked_paragraphs(paragraph, link->second,
                                            tip == s.hyperlink_tips.end() ? std::string_view() : std::string_view(tip->second));
    }
  }
  if (!v.is_empty()) tables_ += "<text:p>" + paragraph + "</text:p>";
  tables_ += "</table:table-cell>";
}

void ContentWriter::conditional_formats(const Sheet& s) {
  if (s.conditional_rules.empty() && s.scale_rules.empty()) return;
  tables_ += "<calcext:conditional-formats>";
  for (const ConditionalRule& rule : s.conditional_rules) {
    CellStyle style;
    if (!rule.fill_color.empty()) style.fill_color = rule.fill_color;
    style.text_color = rule.text_color;
    style.bold = rule.bold.value_or(false);
    style.italic = rule.italic.value_or(false);
    style.underline = rule.underline.value_or(false);
    style.strike = rule.strike.value_or(false);
    style.format_code = rule.format_code;
    style.borders = rule.borders;
    style.font_size_pt = rule.font_size_pt;
    std::string off;
    if (rule.bold == false) off += " fo:font-weight=\"normal\"";
    if (rule.italic == false) off += " fo:font-style=\"normal\"";
    if (rule.underline == false) off += " style:text-underline-style=\"none\"";
    if (rule.strike == false) off += " style:text-line-through-style=\"none\"";
    std::string condition;
    using velmora_model::calc::ConditionalOp;
    switch (rule.op) {
      case ConditionalOp::Gt: condition = ">" + rule.threshold; break;
      case ConditionalOp::Gte: condition = ">=" + rule.threshold; break;
      case ConditionalOp::Lt: condition = "<" + rule.threshold; break;
      case ConditionalOp::Lte: condition = "<=" + rule.threshold; break;
      case ConditionalOp::Eq: condition = "=" + rule.threshold; break;
      case ConditionalOp::Contains: {
        condition = "contains-text(\"";
        for (char c : rule.threshold) condition += c == '"' ? std::string("\"\"") : std::string(1, c);
        condition += "\")";
        break;
      }
      case ConditionalOp::Between:
        condition = "between(" + rule.threshold + "," + rule.threshold2.value_or(rule.threshold) + ")";
        break;
      case ConditionalOp::Top:
      case ConditionalOp::Bottom: {
        std::string_view t = trim(rule.threshold);
        const bool share = t.ends_with('%');
        if (share) t.remove_suffix(1);
        const std::string count = !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos ? std::string(t) : "10";
        condition = std::string(rule.op == ConditionalOp::Top ? "top-" : "bottom-") + (share ? "percent(" : "elements(") + count + ")";
        break;
      }
      case ConditionalOp::Duplicate: condition = "duplicate"; break;
      case ConditionalOp::Unique: condition = "unique"; break;
      case ConditionalOp::AboveAverage:
      case ConditionalOp::BelowAverage:
        condition = std::string(rule.op == ConditionalOp::AboveAverage ? "above-" : "below-") +
                    (trim(rule.threshold) == "=" ? "equal-" : "") + "average";
        break;
      case ConditionalOp::Expression: {
        std::string formula = velmora_formula::openformula::excel_to_openformula(rule.threshold);
        std::string_view body = formula;
        if (body.starts_with("of:")) body.remove_prefix(3);
        while (!body.empty() && body.front() == '=') body.remove_prefix(1);
        condition = "formula-is(" + std::string(body) + ")";
        break;
      }
    }
    const MergedRange& r = rule.range;
    std::string quoted = "'";
    for (char c : s.name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";
    const std::string target = quoted + "." + a1(r.start_row, r.start_col) + ":" + quoted + "." + a1(r.end_row, r.end_col);
    std::size_t k = 0;
    const RuleStyle look{std::move(style), std::move(off)};
    while (k < conditional_styles_.size() && !(conditional_styles_[k] == look)) ++k;
    if (k == conditional_styles_.size()) conditional_styles_.push_back(look);
    tables_ += "<calcext:conditional-format calcext:target-range-address=\"" + xml_escape(target) +
               "\"><calcext:condition calcext:apply-style-name=\"Conditional_" + std::to_string(k + 1) +
               "\" calcext:value=\"" + xml_escape(condition) +
               // A formula, or a value that names cells, counts from the first cell of the range;
               // without a base LibreOffice counts from A1.
               "\" calcext:base-cell-address=\"" + xml_escape(quoted + "." + a1(r.start_row, r.start_col)) +
               "\"/></calcext:conditional-format>";
  }
  tables_ += detail::ods_scale_formats(s);
  tables_ += "</calcext:conditional-formats>";
}

// The one colour a pattern fill shows, as LibreOffice paints an xlsx one: the pattern's colour
// (black where none) over its background (white where none) by the share of the cell it covers.
std::optional<std::string> pattern_colour(const CellStyle& st) {
  static constexpr std::pair<std::string_view, int> kSixteenths[] = {
      {"darkGray", 12},       {"mediumGray", 8},    {"lightGray", 4},       {"gray125", 2},      {"gray0625", 1},
      {"darkHorizontal", 8},  {"darkVertical", 8},  {"darkDown", 8},        {"darkUp", 8},       {"darkGrid", 8},
      {"darkTrellis", 12},    {"lightHorizontal", 4}, {"lightVertical", 4}, {"lightDown", 4},    {"lightUp", 4},
      {"lightGrid", 7},       {"lightTrellis", 6}};
  int share = 8;
  for (const auto& [name, n] : kSixteenths) {
    if (name == *st.fill_pattern) share = n;
  }
  const auto front = st.fill_color ? normalize_hex_bare(*st.fill_color) : std::nullopt;
  const auto back = st.pattern_back ? normalize_hex_bare(*st.pattern_back) : std::nullopt;
  const std::string f = front.value_or("000000"), b = back.value_or("FFFFFF");
  const double a = (16.0 * share - 1) / 255;
  std::string out = "#";
  for (int i = 0; i < 6; i += 2) {
    const long fc = std::strtol(f.substr(i, 2).c_str(), nullptr, 16), bc = std::strtol(b.substr(i, 2).c_str(), nullptr, 16);
    const long c = std::clamp(std::lround(fc * a + bc * (1 - a)), 0L, 255L);
    constexpr char kHex[] = "0123456789abcdef";
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

// The properties of a cell style: its fill, borders, wrapping, alignment and font.
std::string cell_style_properties(const CellStyle& st, std::string_view text_off = {}) {
  std::string out;
  std::string cell;
  const auto fill = st.fill_pattern && *st.fill_pattern != "solid" && *st.fill_pattern != "none" ? pattern_colour(st) : st.fill_color;
  if (fill) cell += " fo:background-color=\"" + xml_escape(*fill) + "\"";
  cell += detail::ods_border_attrs(st);
  if (st.wrap_text) cell += " fo:wrap-option=\"wrap\"";
  if (st.shrink_to_fit) cell += " style:shrink-to-fit=\"true\"";
  if (st.stacked) {
    cell += " style:direction=\"ttb\"";
  } else if (st.rotation && *st.rotation != 0) {
    cell += " style:rotation-angle=\"" + std::to_string((std::clamp(*st.rotation, -90, 90) + 360) % 360) + "\"";
  }
  if (st.unlocked || st.hide_formula) {
    cell += std::string(" style:cell-protect=\"") +
            (st.unlocked ? (st.hide_formula ? "formula-hidden" : "none") : "protected formula-hidden") + "\"";
  }
  if (st.v_align == CellVAlign::Distributed) {
    cell += " style:vertical-align=\"justify\" loext:vertical-justify=\"distribute\"";
  } else if (st.v_align) {
    cell += " style:vertical-align=\"" + std::string(cell_v_align_name(*st.v_align)) + "\"";
  }
  if (st.h_align == CellHAlign::Fill) cell += " style:repeat-content=\"true\"";
  if (!cell.empty()) out += "<style:table-cell-properties" + cell + "/>";
  std::string para;
  // Centred across the cells beside it has no name of its own in ods: centred in its cell.
  switch (st.h_align) {
    case CellHAlign::General: break;
    case CellHAlign::Left:
    case CellHAlign::Fill: para += " fo:text-align=\"start\""; break;
    case CellHAlign::Center:
    case CellHAlign::CenterAcross: para += " fo:text-align=\"center\""; break;
    case CellHAlign::Right: para += " fo:text-align=\"end\""; break;
    case CellHAlign::Justify: para += " fo:text-align=\"justify\""; break;
    case CellHAlign::Distributed: para += " fo:text-align=\"justify\" css3t:text-justify=\"distribute\""; break;
  }
  // An indent level is 10.5 points in LibreOffice.
  if (st.indent && *st.indent > 0) para += " fo:margin-left=\"" + format_number(std::min<std::uint32_t>(*st.indent, 250) * 10.5) + "pt\"";
  if (!para.empty()) out += "<style:paragraph-properties" + para + "/>";
  std::string text;
  if (st.bold) text += " fo:font-weight=\"bold\"";
  if (st.italic) text += " fo:font-style=\"italic\"";
  if (st.underline) {
    text += " style:text-underline-style=\"solid\"";
    if (st.double_underline) text += " style:text-underline-type=\"double\"";
  }
  if (st.strike) text += " style:text-line-through-style=\"solid\"";
  if (st.superscript != st.subscript) text += st.superscript ? " style:text-position=\"super 58%\"" : " style:text-position=\"sub 58%\"";
  if (st.text_color) text += " fo:color=\"" + xml_escape(*st.text_color) + "\"";
  if (st.font_size_pt) text += " fo:font-size=\"" + format_number(*st.font_size_pt) + "pt\"";
  // The family by name too: a font name without its declaration falls back to the default font.
  if (st.font_family) {
    text += " style:font-name=\"" + xml_escape(*st.font_family) + "\" fo:font-family=\"" +
            xml_escape(*st.font_family) + "\"";
  }
  text += text_off;
  if (!text.empty()) out += "<style:text-properties" + text + "/>";
  return out;
}

std::string ContentWriter::conditional_styles_xml() const {
  std::string out;
  // A rule's number format as a data style of the same part, one per code.
  std::map<std::string, std::string> data_style_of;
  for (const auto& [st, off] : conditional_styles_) {
    if (!st.format_code || data_style_of.contains(*st.format_code)) continue;
    std::string name = "CN" + std::to_string(data_style_of.size() + 1);
    std::string xml = build_ods_data_style(name, *st.format_code);
    if (xml.empty()) name.clear();
    out += xml;
    data_style_of.emplace(*st.format_code, std::move(name));
  }
  for (std::size_t i = 0; i < conditional_styles_.size(); ++i) {
    const auto& [st, off] = conditional_styles_[i];
    out += "<style:style style:name=\"Conditional_" + std::to_string(i + 1) +
           "\" style:family=\"table-cell\" style:parent-style-name=\"Default\"";
    if (st.format_code) {
      if (const std::string& n = data_style_of.at(*st.format_code); !n.empty()) out += " style:data-style-name=\"" + n + "\"";
    }
    out += ">" + cell_style_properties(st, off) + "</style:style>";
  }
  return out;
}

std::string ContentWriter::content_xml() const {
  std::string styles;
  for (const TableStyle& t : table_styles_) {
    styles += "<style:style style:name=\"" + t.name + "\" style:family=\"table\"";
    if (t.master) styles += " style:master-page-name=\"" + *t.master + "\"";
    styles += std::string("><style:table-properties table:display=\"") + (t.hidden ? "false" : "true") + "\"";
    if (t.colour) styles += " tableooo:tab-color=\"" + xml_escape(*t.colour) + "\"";
    styles += "/></style:style>";
  }
  for (std::size_t i = 0; i < col_styles_.size(); ++i) {
    styles += "<style:style style:name=\"co" + std::to_string(i + 1) +
              "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
              format_cm(col_styles_[i]) + "\"/></style:style>";
  }
  for (std::size_t i = 0; i < break_col_styles_.size(); ++i) {
    styles += "<style:style style:name=\"cb" + std::to_string(i + 1) + "\" style:family=\"table-column\"><style:table-column-properties";
    if (break_col_styles_[i] > 0) styles += " style:column-width=\"" + format_cm(break_col_styles_[i]) + "\"";
    styles += " fo:break-before=\"page\"/></style:style>";
  }
  for (std::size_t i = 0; i < break_row_styles_.size(); ++i) {
    styles += "<style:style style:name=\"rb" + std::to_string(i + 1) + "\" style:family=\"table-row\"><style:table-row-properties";
    if (break_row_styles_[i] > 0) styles += " style:row-height=\"" + format_cm(break_row_styles_[i]) + "\" style:use-optimal-row-height=\"false\"";
    else styles += " style:use-optimal-row-height=\"true\"";
    styles += " fo:break-before=\"page\"/></style:style>";
  }
  for (const bool fitted : {false, true}) {
    const auto& sizes = fitted ? fitted_row_styles_ : row_styles_;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
      styles += std::string("<style:style style:name=\"") + (fitted ? "rf" : "ro") + std::to_string(i + 1) +
                "\" style:family=\"table-row\"><style:table-row-properties style:row-height=\"" + format_cm(sizes[i]) +
                "\" style:use-optimal-row-height=\"" + (fitted ? "true" : "false") + "\"/></style:style>";
    }
  }
  // Data styles first, one per format code, named in the order of first use.
  std::map<std::string, std::string> data_style_of;
  std::vector<const CellStyle*> formatted;
  for (const CellStyle& st : cell_styles_) formatted.push_back(&st);
  for (const auto& [st, link] : linked_styles_) formatted.push_back(&st);
  for (const CellStyle* each : formatted) {
    const CellStyle& st = *each;
    if (!st.format_code || data_style_of.contains(*st.format_code)) continue;
    std::string name = "N" + std::to_string(data_style_of.size() + 1);
    std::string xml = build_ods_data_style(name, *st.format_code);
    if (xml.empty()) {
      data_style_of.emplace(*st.format_code, "");
      continue;
    }
    styles += xml;
    data_style_of.emplace(*st.format_code, std::move(name));
  }
  styles += shape_styles_;
  for (std::size_t i = 0; i < text_styles_.size(); ++i) {
    styles += "<style:style style:name=\"T" + std::to_string(i + 1) + "\" style:family=\"text\"><style:text-properties" +
              text_styles_[i] + "/></style:style>";
  }
  for (std::size_t i = 0; i < cell_styles_.size(); ++i) {
    const CellStyle& st = cell_styles_[i];
    styles += "<style:style style:name=\"ce" + std::to_string(i + 1) + "\" style:family=\"table-cell\"";
    if (st.format_code) {
      if (const std::string& n = data_style_of.at(*st.format_code); !n.empty())
        styles += " style:data-style-name=\"" + n + "\"";
    }
    styles += ">" + cell_style_properties(st) + "</style:style>";
  }
  for (std::size_t i = 0; i < linked_styles_.size(); ++i) {
    const auto& [st, link] = linked_styles_[i];
    styles += "<style:style style:name=\"cl" + std::to_string(i + 1) + "\" style:family=\"table-cell\"";
    if (st.format_code) {
      if (const auto n = data_style_of.find(*st.format_code); n != data_style_of.end() && !n->second.empty())
        styles += " style:data-style-name=\"" + n->second + "\"";
    }
    std::string props = cell_style_properties(st);
    const std::string hyperlink =
        "<style:hyperlink xlink:href=\"" + xml_escape(detail::link_to_ods(link)) + "\" xlink:type=\"simple\"/></style:table-cell-properties>";
    if (props.starts_with("<style:table-cell-properties")) {
      props.replace(props.find("/>"), 2, ">" + hyperlink);
    } else {
      props = "<style:table-cell-properties>" + hyperlink + props;
    }
    styles += ">" + props + "</style:style>";
  }

  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:tableooo=\"http://openoffice.org/2009/table\""
      " xmlns:calcext=\"urn:org:documentfoundation:names:experimental:calc:xmlns:calcext:1.0\""
      " xmlns:loext=\"urn:org:documentfoundation:names:experimental:office:xmlns:loext:1.0\""
      " xmlns:css3t=\"http://www.w3.org/TR/css3-text/\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:of=\"urn:oasis:names:tc:opendocument:xmlns:of:1.2\""
      " xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
      // Kept shapes and their styles may use these too.
      " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
      " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
      " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
      " xmlns:dr3d=\"urn:oasis:names:tc:opendocument:xmlns:dr3d:1.0\""
      " xmlns:form=\"urn:oasis:names:tc:opendocument:xmlns:form:1.0\""
      " xmlns:script=\"urn:oasis:names:tc:opendocument:xmlns:script:1.0\""
      " xmlns:ooo=\"http://openoffice.org/2004/office\""
      " xmlns:drawooo=\"http://openoffice.org/2010/draw\""
      " xmlns:officeooo=\"http://openoffice.org/2009/office\""
      " xmlns:field=\"urn:openoffice:names:experimental:ooo-ms-interop:xmlns:field:1.0\""
      " office:version=\"1.3\">\n  ";
  if (!styles.empty()) out += "<office:automatic-styles>" + styles + "</office:automatic-styles>";
  out += "\n  <office:body><office:spreadsheet" + book_attrs + ">";
  if (!validations_.empty()) {
    out += "<table:content-validations>";
    for (std::size_t i = 0; i < validations_.size(); ++i) out += detail::content_validation(i + 1, *validations_[i].first, validations_[i].second);
    out += "</table:content-validations>";
  }
  out += tables_;
  out += named_expressions(names, first_sheet_);
  out += filter_ranges_;
  out += "</office:spreadsheet></office:body>\n</office:document-content>";
  return out;
}

}  // namespace

namespace {
// Whether the sheet's view differs from the default one: frozen panes, a zoom, no grid lines.
bool view_settings_of(const Sheet& s) { return s.freeze_rows > 0 || s.freeze_cols > 0 || s.zoom || s.hide_grid; }
}  // namespace

std::string build_ods_settings_xml(const std::vector<Sheet>& sheets) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-settings xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:config=\"urn:oasis:names:tc:opendocument:xmlns:config:1.0\" office:version=\"1.3\">\n"
      "  <office:settings>\n"
      "    <config:config-item-set config:name=\"ooo:view-settings\">\n"
      "      <config:config-item-map-indexed config:name=\"Views\">\n"
      "        <config:config-item-map-entry>\n"
      "          <config:config-item-map-named config:name=\"Tables\">";
  for (const Sheet& s : sheets) {
    if (!view_settings_of(s)) continue;
    auto item = [](const char* name, const char* type, std::uint32_t v) {
      return std::string("<config:config-item config:name=\"") + name + "\" config:type=\"" + type + "\">" +
             std::to_string(v) + "</config:config-item>";
    };
    out += "<config:config-item-map-entry config:name=\"" + xml_escape(s.name) + "\">";
    out += item("HorizontalSplitMode", "short", s.freeze_cols > 0 ? 2 : 0);
    out += item("HorizontalSplitPosition", "int", s.freeze_cols);
    out += item("VerticalSplitMode", "short", s.freeze_rows > 0 ? 2 : 0);
    out += item("VerticalSplitPosition", "int", s.freeze_rows);
    if (s.freeze_cols > 0) out += item("PositionRight", "int", std::max(s.freeze_cols, s.pane_left_col.value_or(0)));
    if (s.freeze_rows > 0) out += item("PositionBottom", "int", std::max(s.freeze_rows, s.pane_top_row.value_or(0)));
    if (s.zoom) {
      out += item("ZoomType", "short", 0);
      out += item("ZoomValue", "int", std::clamp<std::uint32_t>(*s.zoom, 10, 400));
    }
    if (s.hide_grid) out += "<config:config-item config:name=\"ShowGrid\" config:type=\"boolean\">false</config:config-item>";
    out += "</config:config-item-map-entry>";
  }
  out +=
      "</config:config-item-map-named>\n"
      "        </config:config-item-map-entry>\n"
      "      </config:config-item-map-indexed>\n"
      "    </config:config-item-set>\n"
      "  </office:settings>\n"
      "</office:document-settings>";
  return out;
}

OdfResult<std::string> write_ods(const Workbook& workbook) {
  Workbook copy = workbook;
  const auto report = velmora_formula::engine::recalculate_workbook(copy);
  // A result that spilled is written as the matrix it covers: a plain formula cell would show
  // one value in LibreOffice, and read here again it would no longer spill.
  for (const auto& spill : report.spills) {
    if (spill.anchor.sheet >= copy.sheets.size() || spill.rows == 0 || spill.cols == 0) continue;
    const std::uint64_t last_row = std::uint64_t{spill.anchor.row} + spill.rows - 1;
    const std::uint64_t last_col = std::uint64_t{spill.anchor.col} + spill.cols - 1;
    if (last_row > 0xFFFFFFFFu || last_col > 0xFFFFFFFFu) continue;
    auto& blocks = copy.sheets[spill.anchor.sheet].array_formulas;
    const bool known = std::any_of(blocks.begin(), blocks.end(), [&](const MergedRange& b) {
      return b.start_row == spill.anchor.row && b.start_col == spill.anchor.col;
    });
    if (!known) {
      blocks.push_back({spill.anchor.row, spill.anchor.col, static_cast<std::uint32_t>(last_row),
                        static_cast<std::uint32_t>(last_col)});
    }
  }
  // So is one that read a range whole (SUM(A1:A3*B1:B3)): as a plain formula LibreOffice would
  // take one cell of the range.
  for (const auto& at : report.range_reads) {
    if (at.sheet >= copy.sheets.size()) continue;
    auto& blocks = copy.sheets[at.sheet].array_formulas;
    const bool known = std::any_of(blocks.begin(), blocks.end(), [&](const MergedRange& b) {
      return b.start_row <= at.row && at.row <= b.end_row && b.start_col <= at.col && at.col <= b.end_col;
    });
    if (!known) blocks.push_back({at.row, at.col, at.row, at.col});
  }

  ZipBuilder zip;
  VZ_TRY(zip.set_stored_first("mimetype", std::string(kOdsMediaType)));
  std::vector<velmora_model::common::PassthroughPart> preserved = common::odf_passthrough(copy.passthrough);
  std::unordered_set<std::string> taken;
  std::map<std::string, std::string> kept_objects;
  std::set<std::string> chart_objects;
  for (const auto& part : preserved) {
    const std::string folder = part.path.substr(0, part.path.find('/'));
    taken.insert(folder);
    if (part.path == folder + "/content.xml") {
      auto text = velmora_json::base64_decode(part.content_base64);
      if (!text.ok()) continue;
      if (detail::is_chart_object(text.value())) chart_objects.insert(folder);
      kept_objects[folder] = std::move(text.value());
    }
  }
  ContentWriter content(std::move(taken), std::move(kept_objects));
  for (const auto& part : preserved) content.kept_paths.insert(part.path);
  for (std::size_t i = 0; i < copy.sheets.size(); ++i) content.sheet(copy.sheets[i], i);
  content.names = copy.defined_names;
  content.book_attrs = detail::ods_book_protection_attrs(copy.protection);
  const bool viewed = std::any_of(copy.sheets.begin(), copy.sheets.end(), view_settings_of);

  std::vector<std::pair<std::string, std::string>> listed;
  if (viewed) listed.emplace_back("settings.xml", "text/xml");
  VZ_TRY(zip.add_utf8("meta.xml", common::build_odf_meta_xml(copy.metadata)));
  VZ_TRY(zip.add_utf8("styles.xml", detail::build_ods_styles_xml(copy, content.conditional_styles_xml())));
  if (viewed) VZ_TRY(zip.add_utf8("settings.xml", build_ods_settings_xml(copy.sheets)));
  VZ_TRY(zip.add_utf8("content.xml", content.content_xml()));
  for (const auto& [folder, xml] : content.objects()) {
    VZ_TRY(zip.add_utf8(folder + "/content.xml", xml));
    listed.emplace_back(folder + "/", "application/vnd.oasis.opendocument.chart");
    listed.emplace_back(folder + "/content.xml", "text/xml");
  }
  for (const auto& [path, bytes] : content.pictures()) {
    VZ_TRY(zip.add_bytes(path, bytes));
    listed.emplace_back(path, velmora_model::calc::picture_media_type(path));
  }
  for (const std::string& folder : content.kept_shown()) listed.emplace_back(folder + "/", "application/vnd.oasis.opendocument.chart");
  // A chart object no chart shows any more (removed, or written anew) goes with its picture.
  std::erase_if(chart_objects, [&](const std::string& folder) { return content.kept_shown().contains(folder); });
  auto unshown = [&](const std::string& path) {
    const std::string folder = path.substr(0, path.find('/'));
    return chart_objects.contains(folder) ||
           (path.starts_with("ObjectReplacements/") && chart_objects.contains(path.substr(19)));
  };
  // The manifest names every entry, preserved parts included: LibreOffice refuses a package
  // holding an unlisted entry.
  std::vector<velmora_model::common::PassthroughPart> kept;
  for (auto& part : preserved) {
    if (part.path == "META-INF/manifest.xml" || zip.contains(part.path) || unshown(part.path)) continue;
    listed.emplace_back(part.path, common::odf_media_type_for(part.path));
    kept.push_back(std::move(part));
  }
  VZ_TRY(zip.add_utf8("META-INF/manifest.xml", common::build_odf_manifest_xml(kOdsMediaType, listed)));
  VZ_TRY(zip.add_passthrough(kept));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_odf::ods
