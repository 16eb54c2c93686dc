// content.xml, styles.xml and settings.xml of a spreadsheet, each in one forward pass, and the
// package around them.
#include <algorithm>
#include <array>
#include <cmath>
#include <forward_list>
#include <unordered_map>
#include <unordered_set>

#include "ods/ods_borders.h"
#include "ods/ods_charts.h"
#include "ods/ods_dates.h"
#include "ods/ods_links.h"
#include "ods/ods_protection.h"
#include "ods/ods_runs.h"
#include "ods/ods_number_format.h"
#include "ods/ods_numbers.h"
#include "ods/ods_page.h"
#include "ods/ods_scales.h"
#include "ods/ods_validations.h"
#include "velmora/formula/arg_value.h"
#include "velmora/formula/defined_names.h"
#include "velmora/formula/engine.h"
#include "velmora/formula/openformula.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/formula/typed_literal.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/odf/common.h"
#include "velmora/odf/ods.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods {

using detail::parse_double;
using detail::parse_u32;
using detail::trim;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;
using velmora_model::calc::ConditionalRule;
using velmora_model::calc::DataValidationRule;
using velmora_model::calc::ValidationCheck;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::attr_value;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::find_attrs;
using velmora_zipxml::xml_utils::get_attr;

namespace {

constexpr std::uint64_t kLastIndex = UINT32_MAX;
constexpr std::uint32_t kMaxColRepeat = 256;  // style-only cells, hidden columns
// The sheet as the spreadsheet formats bound it: a matrix formula's block stays inside.
constexpr std::uint64_t kSheetRows = 1048576, kSheetCols = 16384;

// The protection key of a sheet or the workbook's structure and its digests; a key made from the
// other program's password hash gives that hash back for its files.
void read_protection_key(const velmora_zipxml::Tag& tag, velmora_model::calc::SheetProtection& p) {
  const auto text = [&](std::string_view attr) -> std::optional<std::string> {
    const auto v = get_attr(tag, attr);
    if (!v || trim(*v).empty()) return std::nullopt;
    return std::string(*v);
  };
  p.key = text("protection-key");
  p.key_digest = text("protection-key-digest-algorithm");
  p.key_digest2 = text("protection-key-digest-algorithm-2");
  p.password = detail::excel_password_of_key(p);
}
constexpr std::uint32_t kMaxRowRepeat = 1000;  // hidden rows
// A row's cells that reach this many columns reach its end: the width of the older sheets.
constexpr std::uint64_t kRowEndColumns = 1024;
constexpr std::uint32_t kMaxSizedRun = 64;     // widths and heights

std::uint64_t advance(std::uint64_t cursor, std::uint64_t by) { return std::min(cursor + by, kLastIndex); }

// Attribute lookups of the hot elements: one pass over the tag for all the names an element
// needs, values borrowed from the part unless they hold a reference. Run once per cell, so a
// plain value costs no more than a glance at its bytes.
template <std::size_t N>
class Attrs {
 public:
  Attrs(const Tag& tag, const std::array<std::string_view, N>& names) { find_attrs(tag, names, raw_); }
  std::optional<std::string_view> get(std::size_t k) {
    if (!raw_[k]) return std::nullopt;
    const std::string_view raw = *raw_[k];
    for (char c : raw) {
      if (c == '&' || c == '\r' || c == '\n' || c == '\t') return normalised(raw);
    }
    return raw;
  }
  bool has(std::size_t k) const { return raw_[k].has_value(); }

 private:
  // Node storage: a value normalised earlier keeps its place.
  [[gnu::noinline]] std::optional<std::string_view> normalised(std::string_view raw) {
    return attr_value(raw, scratch_.emplace_front());
  }

  std::array<std::optional<std::string_view>, N> raw_;
  std::forward_list<std::string> scratch_;
};

std::uint32_t repeat_of(std::optional<std::string_view> v) {
  if (!v) return 1;
  auto n = parse_u32(*v);
  return n ? *n : 1;
}

std::uint32_t span_of(std::optional<std::string_view> v) {
  if (!v) return 1;
  auto n = parse_u32(*v);
  return n && *n > 1 ? *n : 1;
}

// Text of a text event with XML line ends, appended without a temporary.
void append_text(std::string& out, std::string_view text) {
  if (text.find('\r') == std::string_view::npos) out += text;
  else out += decode_text(text);
}

struct StringHash {
  using is_transparent = void;
  std::size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};
template <class V>
using NameMap = std::unordered_map<std::string, V, StringHash, std::equal_to<>>;

// A cell style as defined: its properties (over those of its parent) and the data style that
// gives its number format, resolved when a cell first uses it.
struct StyleDef {
  CellStyle style;
  // What the style itself says of each text flag, off included; none where it says nothing.
  std::optional<bool> bold, italic, underline, strike;
  bool own_size = false;  // the style itself gives a font size
  std::optional<std::string> data_style;
  // The link the style gives its cells (LibreOffice keeps an xlsx cell's link so).
  std::string link;
  bool named = false;  // from the office:styles of styles.xml
  bool resolved = false;
  bool is_default = true;
};

// A list that also answers membership in constant time: hostile files repeat hidden
// rows and columns freely.
struct IndexList {
  std::vector<std::uint32_t>* out = nullptr;
  std::unordered_set<std::uint32_t> seen;
  void add_run(std::uint64_t from, std::uint32_t count) {
    for (std::uint64_t i = from; i < from + count && i <= kLastIndex; ++i) {
      if (seen.insert(static_cast<std::uint32_t>(i)).second) out->push_back(static_cast<std::uint32_t>(i));
    }
  }
};

// The default cell style of a run of columns.
struct ColumnStyle {
  std::uint64_t start, end;  // [start, end)
  StyleDef* style;
};

class ContentPass {
 public:
  explicit ContentPass(std::string_view xml)
      : xml_(xml), space_budget_(xml.size()), repeat_budget_(std::max<std::uint64_t>(kMinRepeatedCells, xml.size())) {}

  // styles.xml first: its named cell styles and data styles serve the content.
  void read_styles(std::string_view xml) {
    in_styles_part_ = true;
    XmlReader reader(xml);
    for (;;) {
      Event ev = reader.next();
      if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
      switch (ev.kind) {
        case EventKind::Start: style_start(ev.tag, false); break;
        case EventKind::Empty: style_start(ev.tag, true); break;
        case EventKind::End: style_end(ev.tag); break;
        case EventKind::Text: {
          const std::string text = decode_text(ev.text);
          data_styles_.on_text(text);
          page_.text(text);
          break;
        }
        case EventKind::GeneralRef: {
          const std::string text = decode_general_ref(ev.text);
          data_styles_.on_text(text);
          page_.text(text);
          break;
        }
        default: break;
      }
    }
    // A part cut short leaves nothing open for the content.
    in_styles_part_ = false;
    automatic_ = false;
    data_styles_.abandon();
    cell_style_ = nullptr;
    table_style_.reset();
    column_style_.reset();
    row_style_.reset();
  }

  OdfResult<OdsContent> run() {
    XmlReader reader(xml_);
    reader_ = &reader;
    for (;;) {
      Event ev = reader.next();
      if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
      bool ok = true;
      switch (ev.kind) {
        case EventKind::Start: ok = on_start(ev.tag, false); break;
        case EventKind::Empty: ok = on_start(ev.tag, true); break;
        case EventKind::End: ok = on_end(ev.tag); break;
        case EventKind::Text:
          if (text_target_) append_text(*text_target_, ev.text);
          else if (data_styles_.inside()) data_styles_.on_text(decode_text(ev.text));
          break;
        case EventKind::CData: on_text(ev.text); break;
        case EventKind::GeneralRef: on_text(decode_general_ref(ev.text)); break;
        default: break;
      }
      if (!ok) {
        if (!repeat_over_.empty()) return OdfError::malformed(repeat_over_);
        if (text_over_) {
          return OdfError::malformed("content.xml has more than " + std::to_string(kMaxOdsCellText) +
                                     " bytes of cell text");
        }
        return OdfError::malformed("content.xml has more than " + std::to_string(kMaxOdsCells) + " cells");
      }
    }
    reader_ = nullptr;
    OdsContent out{std::move(sheets_), std::move(names_), std::move(frames_), std::move(held_sheets_), plain_arrays_};
    // The font a save writes when the workbook has none reads back as none, as from xlsx.
    out.default_font_name = page_.default_font().family;
    if (out.default_font_name == velmora_model::calc::kWorkbookFontName) out.default_font_name.reset();
    out.default_font_pt = page_.default_font().size_pt;
    if (out.default_font_pt == velmora_model::calc::kWorkbookFontPt) out.default_font_pt.reset();
    out.protection = std::move(book_protection_);
    return out;
  }

 private:
  // Copies of cells that hold values, made by repeating them, come out of a budget that grows
  // with the part: a few bytes cannot ask for millions of cells. The check comes before any
  // copy is made.
  bool reserve_repeats(std::uint64_t copies) {
    if (copies <= repeat_budget_) {
      repeat_budget_ -= copies;
      return true;
    }
    repeat_over_ = "sheet \"" + sheet_->name + "\" repeats cells that hold values into " + std::to_string(copies) +
                   " more cells; a content.xml of " + std::to_string(xml_.size()) + " bytes may fill at most " +
                   std::to_string(std::max<std::uint64_t>(kMinRepeatedCells, xml_.size())) + " cells that way";
    return false;
  }

  bool reserve_cells(std::uint64_t n) {
    if (n > kMaxOdsCells || cell_count_ + n > kMaxOdsCells) return false;
    cell_count_ += n;
    return true;
  }

  // Repeats copy a cell's texts: a long text repeated over millions of cells must fail
  // before it is copied, like too many cells.
  bool reserve_text(const CellEntry& e, std::uint64_t copies) {
    std::uint64_t bytes = e.raw.size() + (e.formula ? e.formula->size() : 0);
    if (e.value.is_text()) bytes += e.value.text().size();
    if (const CellStyle* st = e.style.get()) {
      for (const auto* t : {&st->font_family, &st->text_color, &st->fill_color, &st->format_code})
        bytes += *t ? (*t)->size() : 0;
    }
    if (bytes == 0) return true;
    if (copies > kMaxOdsCellText / bytes || text_bytes_ + bytes * copies > kMaxOdsCellText) {
      text_over_ = true;
      return false;
    }
    text_bytes_ += bytes * copies;
    return true;
  }

  // Where text events go: the comment, the cell, or nowhere.
  void retarget() {
    text_target_ = comment_para_ ? &comment_ : cell_para_ ? &cell_text_ : nullptr;
  }

  // Style definitions and data styles, in either part. True when the element was one of them.
  bool style_start(const Tag& tag, bool empty) {
    page_.start(tag, in_styles_part_);
    if (empty) page_.end(tag.local_name());
    if (data_styles_.on_start(tag, empty)) return true;
    std::string_view name = tag.local_name();
    if (name == "style") {
      start_style(tag);
      if (empty) style_end(tag);
      return true;
    }
    if (name == "font-face") {
      auto face = get_attr(tag, "name");
      auto family = get_attr(tag, "font-family");
      if (face && family) {
        std::string_view f = trim(*family);
        if (f.size() >= 2 && (f.front() == '\'' || f.front() == '"') && f.back() == f.front()) f = f.substr(1, f.size() - 2);
        if (!f.empty()) font_faces_.insert_or_assign(std::string(*face), std::string(f));
      }
      return true;
    }
    if (name == "automatic-styles") {
      automatic_ = !empty;
      return true;
    }
    if (name == "text-properties" && text_style_) {
      CellStyle& s = text_styles_[*text_style_];
      apply_ods_text_props(s, tag);
      if (auto face = get_attr(tag, "font-name")) {
        if (auto f = font_faces_.find(std::string(*face)); f != font_faces_.end()) s.font_family = f->second;
      }
      return true;
    }
    if (name == "hyperlink" && cell_style_) {
      if (auto href = get_attr(tag, "href")) cell_style_->link = std::string(*href);
      return true;
    }
    if (name == "table-cell-properties" || name == "paragraph-properties" || name == "text-properties") {
      if (cell_style_) {
        CellStyle& s = cell_style_->style;
        if (name == "table-cell-properties") apply_ods_cell_props(s, tag);
        else if (name == "paragraph-properties") apply_ods_para_props(s, tag);
        else {
          apply_ods_text_props(s, tag);
          // A font name names a declared face, whose family is the font's ("Calibri1" for a
          // second face of Calibri); it wins over a family given beside it.
          if (auto face = get_attr(tag, "font-name")) {
            if (auto f = font_faces_.find(std::string(*face)); f != font_faces_.end()) s.font_family = f->second;
          }
          if (get_attr(tag, "font-weight")) cell_style_->bold = s.bold;
          if (get_attr(tag, "font-style")) cell_style_->italic = s.italic;
          if (get_attr(tag, "text-underline-style")) cell_style_->underline = s.underline;
          if (get_attr(tag, "text-line-through-style")) cell_style_->strike = s.strike;
          if (get_attr(tag, "font-size")) cell_style_->own_size = true;
        }
        cell_style_->resolved = false;
      }
      return true;
    }
    if (name == "table-properties") {
      if (table_style_) {
        if (auto c = get_attr(tag, "tab-color"); c && !c->empty() && c->front() == '#') tab_colors_[*table_style_] = *c;
        if (auto d = get_attr(tag, "display"); d && *d == "false") hidden_tables_.insert(*table_style_);
      }
      return true;
    }
    if (name == "table-column-properties") {
      if (column_style_) {
        if (auto w = get_attr(tag, "column-width")) {
          if (auto px = parse_odf_length_px(*w)) col_widths_[*column_style_] = *px;
        }
        if (get_attr(tag, "break-before").value_or("") == "page") break_col_styles_.insert(*column_style_);
      }
      return true;
    }
    if (name == "table-row-properties") {
      // A height fitted to the text is read too: a shape placed below such rows stands at their
      // height, and without it LibreOffice fits the rows anew and the shape moves to another row.
      if (row_style_) {
        if (auto h = get_attr(tag, "row-height")) {
          if (auto px = parse_odf_length_px(*h)) row_heights_[*row_style_] = *px;
        }
        if (auto fit = get_attr(tag, "use-optimal-row-height"); fit && *fit == "true") fitted_row_styles_.insert(*row_style_);
        if (get_attr(tag, "break-before").value_or("") == "page") break_row_styles_.insert(*row_style_);
      }
      return true;
    }
    return false;
  }

  void style_end(const Tag& tag) {
    page_.end(tag.local_name());
    if (data_styles_.on_end(tag)) return;
    std::string_view name = tag.local_name();
    if (name == "style") {
      if (drawing_style_ && reader_) {
        drawing_styles_.insert_or_assign(drawing_style_->first,
                                         std::string(xml_.substr(drawing_style_->second, reader_->position() - drawing_style_->second)));
      }
      drawing_style_.reset();
      cell_style_ = nullptr;
      text_style_.reset();
      table_style_.reset();
      column_style_.reset();
      row_style_.reset();
    } else if (name == "automatic-styles") {
      automatic_ = false;
    }
  }

  bool on_start(const Tag& tag, bool empty) {
    std::string_view name = tag.local_name();
    if (shape_depth_ > 0) {
      if (!empty) ++shape_depth_;
      return true;
    }
    if (sheet_ && frame_depth_ == 0 && is_kept_shape(tag)) {
      start_shape(empty);
      return true;
    }
    if (frame_depth_ > 0) {
      // Drawings hold paragraphs, tables and more of their own; none of it is cell content.
      if (name == "object" && frame_) {
        if (auto href = get_attr(tag, "href")) frame_->object = *href;
      } else if (frame_depth_ == 1 && frame_ && name == "image" && frame_->image.empty()) {
        if (auto href = get_attr(tag, "href")) frame_->image = *href;
      } else if (frame_depth_ == 1 && frame_ && name == "text-box") {
        frame_text_box_ = true;
      } else if (frame_depth_ == 1 && frame_ && name == "desc" && !empty) {
        frame_outer_target_ = text_target_;
        text_target_ = &frame_->description;
      }
      if (!empty) ++frame_depth_;
      return true;
    }
    if (name == "table-cell" || name == "covered-table-cell") {
      // A cell under a merge keeps what it holds: the other programs keep it and show it again
      // when the merge is undone.
      covered_ = name != "table-cell";
      return sheet_ ? start_cell(tag, empty) : true;
    }
    if (name == "p" && message_ && !empty) {
      // Each paragraph of a validation's message is a line of it.
      if (!message_->empty()) *message_ += '\n';
      text_target_ = message_;
      return true;
    }
    if (name == "p") {
      if (in_cell_ && !empty) {
        if (in_comment_) {
          if (!comment_.empty()) comment_ += '\n';
          comment_para_ = true;
        } else {
          // Each paragraph after the first is a line of its own.
          if (cell_paragraphs_++ > 0) cell_text_ += '\n';
          cell_para_ = true;
        }
        retarget();
      }
      return true;
    }
    if (name == "table-row") return sheet_ ? start_row(tag, empty) : true;
    if (!sheet_ && style_start(tag, empty)) return true;
    if (name == "content-validation") {
      start_validation(tag, empty);
    } else if (validation_ && (name == "help-message" || name == "error-message")) {
      validation_message(tag, name == "help-message", empty);
    } else if (name == "spreadsheet") {
      if (get_attr(tag, "structure-protected").value_or("") == "true") {
        velmora_model::calc::SheetProtection p;
        read_protection_key(tag, p);
        book_protection_ = std::move(p);
      }
    } else if (name == "table") {
      if (!empty) start_table(tag);
    } else if (!sheet_) {
      if (name == "named-range" || name == "named-expression") named(tag, name == "named-expression");
      if (name == "database-range") filter_range(tag);
      if (name == "sort-by") sort_key(tag);
    } else if (name == "frame") {
      if (!empty) start_frame(tag);
    } else if (name == "table-row-group" || name == "table-column-group") {
      // Groups nest: a row or column is at the depth of the groups around it.
      if (!empty) {
        const bool rows = name == "table-row-group";
        ++(rows ? row_group_depth_ : col_group_depth_);
        (rows ? row_groups_closed_ : col_groups_closed_).push_back(get_attr(tag, "display").value_or("") == "false");
      }
    } else if (name == "table-header-rows") {
      title_rows_from_ = row_cursor_;
    } else if (name == "table-header-columns") {
      title_cols_from_ = col_cursor_;
    } else if (name == "table-column") {
      column(tag);
    } else if (name == "annotation") {
      if (in_cell_ && !empty) {
        in_comment_ = true;
        has_comment_ = true;
        comment_shown_ = get_attr(tag, "display").value_or("") == "true";
        comment_para_ = false;
        retarget();
      }
    } else if (name == "table-protection") {
      if (sheet_->protection) sheet_->protection->allowed = detail::allowed_in_ods(tag);
    } else if (name == "creator" && in_comment_ && !comment_para_ && !empty) {
      text_target_ = &comment_author_;
    } else if (name == "s" || name == "tab" || name == "line-break") {
      // LibreOffice writes runs of spaces, tabs and breaks as elements; bounded by the
      // size of the part so that they cannot inflate it.
      if (comment_para_ || cell_para_) {
        std::string add;
        if (name == "s") {
          add.assign(std::min<std::uint64_t>(repeat_of(get_attr(tag, "c")), space_budget_), ' ');
        } else {
          add = name == "tab" ? "\t" : "\n";
        }
        if (add.size() > space_budget_) add.clear();
        space_budget_ -= add.size();
        on_text(add);
      }
    } else if (name == "span") {
      if (cell_para_ && !empty) open_spans_.emplace_back(cell_text_.size(), get_attr(tag, "style-name").value_or(""));
    } else if (name == "a") {
      if (cell_para_ && cell_link_.empty()) {
        cell_link_ = get_attr(tag, "href").value_or("");
        cell_link_tip_ = get_attr(tag, "title").value_or("");
      }
    } else if (name == "conditional-format") {
      auto addr = get_attr(tag, "target-range-address");
      cf_ranges_ = addr ? parse_ods_cell_ranges(*addr, kMaxRuleAreas) : std::vector<MergedRange>{};
    } else if (name == "condition") {
      condition(tag);
    } else if (!cf_ranges_.empty() && sheet_ && scales_.start(tag, cf_ranges_.front())) {
      // A colour scale, data bar or icon set, read on to its end.
    } else if (name == "named-range" || name == "named-expression") {
      named(tag, name == "named-expression");
    }
    return true;
  }

  bool on_end(const Tag& tag) {
    if (shape_depth_ > 0) {
      if (--shape_depth_ == 0) end_shape();
      return true;
    }
    if (frame_depth_ > 0) {
      if (--frame_depth_ == 1 && frame_ && text_target_ == &frame_->description) text_target_ = frame_outer_target_;
      if (frame_depth_ == 0) end_frame();
      return true;
    }
    std::string_view name = tag.local_name();
    if (name == "table-cell" || name == "covered-table-cell") return sheet_ && in_cell_ ? end_cell() : true;
    if (name == "p") {
      comment_para_ = false;
      cell_para_ = false;
      text_target_ = nullptr;
      return true;
    }
    if (name == "table-row") return sheet_ && in_row_ ? end_row() : true;
    if (name == "span" && sheet_ && in_cell_) {
      if (!open_spans_.empty()) {
        auto [from, style] = std::move(open_spans_.back());
        open_spans_.pop_back();
        // Inside the text of another, a span's own look wins for its text and the outer one
        // keeps none: the first to close is the innermost.
        const std::size_t to = cell_text_.size();
        const bool overlaps = std::any_of(spans_.begin(), spans_.end(), [&](const Span& k) { return k.from < to && from < k.to; });
        if (to > from && !overlaps) spans_.push_back(Span{from, to, std::move(style)});
      }
      return true;
    }
    if (!sheet_) style_end(tag);
    if (sheet_) {
      // A format over several ranges holds over each of them.
      if (auto rule = scales_.end(name)) {
        for (const MergedRange& area : cf_ranges_) {
          rule->range = area;
          sheet_->scale_rules.push_back(*rule);
        }
      }
      if (name == "table-row-group" && row_group_depth_ > 0) {
        --row_group_depth_;
        close_group(row_groups_closed_, sheet_->row_collapsed, row_cursor_);
      }
      if (name == "table-column-group" && col_group_depth_ > 0) {
        --col_group_depth_;
        close_group(col_groups_closed_, sheet_->col_collapsed, col_cursor_);
      }
      // The rows and columns printed on every page.
      const bool rows = name == "table-header-rows";
      if (rows || name == "table-header-columns") {
        const std::uint64_t from = rows ? title_rows_from_ : title_cols_from_;
        const std::uint64_t to = rows ? row_cursor_ : col_cursor_;
        if (to > from && to - 1 <= kLastIndex) {
          if (!sheet_->page) sheet_->page.emplace();
          (rows ? sheet_->page->title_rows : sheet_->page->title_cols) =
              detail::print_titles_text(static_cast<std::uint32_t>(from), static_cast<std::uint32_t>(to - 1), rows);
        }
      }
    }
    if (name == "table") {
      end_table();
    } else if (name == "content-validation") {
      end_validation();
    } else if (name == "help-message" || name == "error-message") {
      message_ = nullptr;
    } else if (name == "annotation") {
      in_comment_ = false;
      comment_para_ = false;
      retarget();
    } else if (name == "creator" && in_comment_) {
      retarget();
    }
    return true;
  }

  void on_text(std::string_view text) {
    if (text_target_) *text_target_ += text;
    else if (data_styles_.inside()) data_styles_.on_text(text);
  }

  // A validation, read on to its end for its messages: a list, or a check of another kind.
  void start_validation(const Tag& tag, bool empty) {
    validation_.reset();
    auto vname = get_attr(tag, "name");
    auto cond = get_attr(tag, "condition");
    if (!vname || !cond) return;
    DataValidationRule rule;
    rule.options = parse_ods_validation_list(*cond);
    if (rule.options.empty()) {
      rule.check = detail::parse_validation_condition(*cond);
      if (!rule.check) return;
    }
    ValidationCheck& check = rule.check ? *rule.check : rule.check.emplace();
    check.allow_blank = get_attr(tag, "allow-empty-cell").value_or("true") == "true";
    // A message the rule does not hold does not show.
    check.show_input = check.show_error = false;
    validation_name_ = *vname;
    validation_ = std::move(rule);
    if (empty) end_validation();
  }

  void validation_message(const Tag& tag, bool help, bool empty) {
    ValidationCheck& check = *validation_->check;
    const bool shown = get_attr(tag, "display").value_or("true") == "true";
    (help ? check.show_input : check.show_error) = shown;
    (help ? check.input_title : check.error_title) = get_attr(tag, "title").value_or("");
    if (!help) check.error_style = get_attr(tag, "message-type").value_or("stop");
    if (!empty) message_ = help ? &check.input_message : &check.error_message;
  }

  void end_validation() {
    if (!validation_) return;
    // A list that says no more than the program's own default keeps no check.
    if (validation_->check == ValidationCheck{}) validation_->check.reset();
    validations_[validation_name_] = std::move(*validation_);
    validation_.reset();
    message_ = nullptr;
  }

  void start_style(const Tag& tag) {
    auto family = get_attr(tag, "family");
    auto sname = get_attr(tag, "name");
    if (!family || !sname) return;
    // The looks shapes name, kept whole for them.
    if (reader_ && automatic_ && (*family == "graphic" || *family == "paragraph" || *family == "text")) {
      drawing_style_ = std::pair{*sname, tag_start()};
    }
    if (*family == "table-cell") {
      auto it = cell_styles_.find(*sname);
      // A repeated name keeps its entry; a content style replaces a named one of its name.
      if (it == cell_styles_.end() || (it->second.named && !in_styles_part_)) {
        StyleDef def;
        if (auto parent = get_attr(tag, "parent-style-name")) {
          if (auto p = cell_styles_.find(*parent); p != cell_styles_.end() && p->first != *sname) {
            def.style = p->second.style;
            def.style.format_code.reset();
            def.data_style = p->second.data_style;
          }
        }
        def.named = in_styles_part_ && !automatic_;
        it = cell_styles_.insert_or_assign(*sname, std::move(def)).first;
      }
      // Conditional formats name a named style by the name it shows ("Good_1" for "Good_5f_1").
      if (auto shown = get_attr(tag, "display-name"); shown && *shown != *sname && it->second.named)
        display_names_.insert_or_assign(std::string(*shown), std::string(*sname));
      if (auto data = get_attr(tag, "data-style-name")) it->second.data_style = *data;
      it->second.resolved = false;
      cell_style_ = &it->second;
    } else if (*family == "text") {
      text_style_ = *sname;
      text_styles_.insert_or_assign(*sname, CellStyle{});
    } else if (*family == "table") {
      table_style_ = *sname;
    } else if (*family == "table-column") {
      column_style_ = *sname;
    } else if (*family == "table-row") {
      row_style_ = *sname;
    }
  }

  // The style a cell shows, or nothing for the default style.
  const CellStyle* resolve(StyleDef* def) {
    if (!def) return nullptr;
    if (!def->resolved) {
      def->style.format_code = def->data_style ? data_styles_.code_of(*def->data_style) : std::nullopt;
      def->is_default = def->style == CellStyle{};
      def->resolved = true;
    }
    return def->is_default ? nullptr : &def->style;
  }

  StyleDef* find_style(std::string_view name) {
    if (last_style_ && name == last_style_name_) return last_style_;
    auto it = cell_styles_.find(name);
    if (it == cell_styles_.end()) {
      auto alias = display_names_.find(name);
      if (alias == display_names_.end() || (it = cell_styles_.find(alias->second)) == cell_styles_.end()) return nullptr;
    }
    last_style_name_.assign(name);
    last_style_ = &it->second;
    return last_style_;
  }

  void start_table(const Tag& tag) {
    std::size_t n = sheets_.size() + 1;
    auto tname = get_attr(tag, "name");
    sheet_ = Sheet::blank("sheet-" + std::to_string(n), tname ? *tname : "Sheet" + std::to_string(n));
    auto prot = get_attr(tag, "protected");
    sheet_->is_protected = prot && *prot == "true";
    if (sheet_->is_protected) {
      // Without a word of its own, a protected sheet still lets any cell be selected.
      velmora_model::calc::SheetProtection p;
      p.allowed = {"selectLockedCells", "selectUnlockedCells"};
      read_protection_key(tag, p);
      sheet_->protection = std::move(p);
    }
    if (auto st = get_attr(tag, "style-name")) {
      if (auto it = tab_colors_.find(*st); it != tab_colors_.end()) sheet_->tab_color = it->second;
      if (hidden_tables_.contains(std::string(*st))) sheet_->state = "hidden";
      sheet_->page = page_.page_of_table_style(*st);
    }
    if (auto ranges = get_attr(tag, "print-ranges")) {
      // Every range of the list, "A1:B5,D1:E5", each printed on pages of its own.
      std::string area;
      bool quoted = false;
      for (std::size_t i = 0, from = 0; i <= ranges->size(); ++i) {
        if (i < ranges->size() && (*ranges)[i] == '\'') quoted = !quoted;
        if (i < ranges->size() && ((*ranges)[i] != ' ' || quoted)) continue;
        if (std::string one = detail::print_range_from_ods(std::string_view(*ranges).substr(from, i - from)); !one.empty()) {
          area += (area.empty() ? "" : ",") + one;
        }
        from = i + 1;
      }
      if (!area.empty()) {
        if (!sheet_->page) sheet_->page.emplace();
        sheet_->page->print_area = std::move(area);
      }
    }
    hidden_rows_ = IndexList{&sheet_->hidden_rows, {}};
    hidden_cols_ = IndexList{&sheet_->hidden_cols, {}};
    pending_validations_.clear();
    column_styles_.clear();
    sheet_frames_.clear();
    held_.clear();
    open_blocks_.clear();
    row_cursor_ = col_cursor_ = cell_cursor_ = 0;
    row_group_depth_ = col_group_depth_ = 0;
    row_groups_closed_.clear();
    col_groups_closed_.clear();
    in_row_ = in_cell_ = false;
    frame_depth_ = 0;
  }

  void end_table() {
    if (sheet_) {
      for (auto& [vname, areas] : pending_validations_) {
        auto it = validations_.find(vname);
        if (it == validations_.end()) continue;
        // A validation holds over the cells that name it: one rule for each block of them.
        for (const MergedRange& area : detail::join_row_runs(std::move(areas))) {
          DataValidationRule rule = it->second;
          rule.id = "dv-" + std::to_string(sheet_->data_validations.size() + 1);
          rule.range = area;
          sheet_->data_validations.push_back(std::move(rule));
        }
      }
      for (auto& f : sheet_frames_) {
        f.sheet = sheets_.size();
        frames_.push_back(std::move(f));
      }
      sheet_frames_.clear();
      sheets_.push_back(std::move(*sheet_));
      held_sheets_.push_back(std::move(held_));
      held_.clear();
      sheet_.reset();
    }
    cf_ranges_.clear();
    in_row_ = in_cell_ = false;
  }

  void column(const Tag& tag) {
    static constexpr std::array<std::string_view, 4> kNames = {"number-columns-repeated", "visibility", "style-name",
                                                                "default-cell-style-name"};
    Attrs<4> a(tag, kNames);
    std::uint32_t repeat = repeat_of(a.get(0));
    if (auto vis = a.get(1); vis && (*vis == "filter" || *vis == "collapse")) {
      hidden_cols_.add_run(col_cursor_, std::min(repeat, kMaxColRepeat));
    }
    outline(sheet_->col_outline, col_cursor_, std::min(repeat, kMaxColRepeat), col_group_depth_);
    if (auto st = a.get(2)) manual_break(*st, col_cursor_, break_col_styles_, &velmora_model::calc::SheetPage::col_breaks);
    if (repeat <= kMaxSizedRun) {
      if (auto st = a.get(2)) {
        if (auto it = col_widths_.find(std::string(*st)); it != col_widths_.end()) {
          for (std::uint64_t c = col_cursor_; c < col_cursor_ + repeat && c <= kLastIndex; ++c)
            sheet_->col_widths[static_cast<std::uint32_t>(c)] = it->second;
        }
      }
    }
    if (auto st = a.get(3)) {
      if (StyleDef* def = find_style(*st); def && resolve(def) && repeat > 0) {
        column_styles_.push_back(ColumnStyle{col_cursor_, col_cursor_ + repeat, def});
        // Kept whole too: the run's empty cells show it, and a save writes it back.
        constexpr std::uint64_t kLastColumn = 16'383;
        if (col_cursor_ <= kLastColumn) {
          velmora_model::calc::ColumnRun run;
          run.start_col = static_cast<std::uint32_t>(col_cursor_);
          run.end_col = static_cast<std::uint32_t>(std::min<std::uint64_t>(col_cursor_ + repeat - 1, kLastColumn));
          run.style = def->style;
          // Columns of one style split by their widths or flags make one run again.
          auto& runs = sheet_->col_runs;
          if (!runs.empty() && std::uint64_t{runs.back().end_col} + 1 == run.start_col && runs.back().style == run.style) {
            runs.back().end_col = run.end_col;
          } else {
            runs.push_back(std::move(run));
          }
        }
      }
    }
    col_cursor_ = advance(col_cursor_, repeat);
  }

  // A key of the sort last applied to a sheet's filter range: its field counts from the range's
  // first column.
  void sort_key(const Tag& tag) {
    if (!sorted_) return;
    const auto field = get_attr(tag, "field-number");
    const auto n = field ? parse_u32(*field) : std::nullopt;
    constexpr std::size_t kMaxKeys = 64;
    auto& sort = sorted_->sort_state;
    if (!n || std::uint64_t{sorted_->auto_filter->start_col} + *n > sorted_->auto_filter->end_col) return;
    if (!sort) {
      sort.emplace();
      sort->range = *sorted_->auto_filter;
      // Below the header row, as xlsx files give it.
      if (sorted_header_ && sort->range.end_row > sort->range.start_row) ++sort->range.start_row;
    }
    if (sort->keys.size() < kMaxKeys) {
      sort->keys.push_back({sorted_->auto_filter->start_col + *n, get_attr(tag, "order").value_or("") == "descending"});
    }
  }

  // A database range with filter buttons is its sheet's filter (ranges come after the tables).
  void filter_range(const Tag& tag) {
    sorted_ = nullptr;
    if (get_attr(tag, "display-filter-buttons").value_or("") != "true") return;
    const auto address = get_attr(tag, "target-range-address");
    if (!address) return;
    std::string text(*address);
    // The sheet's name before the first cell's last full stop outside quotes.
    bool quoted = false;
    std::size_t dot = std::string::npos;
    for (std::size_t i = 0; i < text.size() && (quoted || text[i] != ':'); ++i) {
      if (text[i] == '\'') quoted = !quoted;
      else if (text[i] == '.' && !quoted) dot = i;
    }
    if (dot == std::string::npos) return;
    std::string name;
    std::string_view raw = std::string_view(text).substr(0, dot);
    if (raw.starts_with('$')) raw.remove_prefix(1);
    if (raw.size() >= 2 && raw.front() == '\'' && raw.back() == '\'') {
      raw = raw.substr(1, raw.size() - 2);
      for (std::size_t i = 0; i < raw.size(); ++i) {
        name += raw[i];
        if (raw[i] == '\'' && i + 1 < raw.size() && raw[i + 1] == '\'') ++i;
      }
    } else {
      name = std::string(raw);
    }
    const auto range = velmora_model::calc::parse_cell_range(detail::print_range_from_ods(text));
    if (!range) return;
    for (Sheet& sheet : sheets_) {
      if (sheet.name == name && !sheet.auto_filter) {
        sheet.auto_filter = *range;
        sorted_ = &sheet;
        sorted_header_ = get_attr(tag, "contains-header").value_or("true") != "false";
      }
    }
  }

  // A closed group's mark sits on the row or column just past it, where xlsx files put it.
  static void close_group(std::vector<bool>& closed, std::vector<std::uint32_t>& marks, std::uint64_t next) {
    if (closed.empty()) return;
    const bool was_closed = closed.back();
    closed.pop_back();
    if (!was_closed || next > kLastIndex) return;
    const auto mark = static_cast<std::uint32_t>(next);
    if (marks.empty() || marks.back() < mark) marks.push_back(mark);
  }

  // Rows or columns inside groups, at their depth; deeper than the seven levels files hold, at
  // the deepest.
  static void outline(std::map<std::uint32_t, double>& levels, std::uint64_t from, std::uint32_t count,
                      std::uint32_t depth) {
    if (depth == 0) return;
    for (std::uint64_t i = from; i < from + count && i <= kLastIndex; ++i) {
      levels[static_cast<std::uint32_t>(i)] = std::min<std::uint32_t>(depth, 7);
    }
  }

  // A row or column whose style breaks the page before it starts a new printed page; only the
  // first of a repeated run is kept.
  void manual_break(std::string_view style, std::uint64_t at, const std::unordered_set<std::string>& breaking,
                    std::vector<std::uint32_t> velmora_model::calc::SheetPage::*lines) {
    if (at == 0 || at > kLastIndex || !breaking.contains(std::string(style))) return;
    if (!sheet_->page) sheet_->page.emplace();
    ((*sheet_->page).*lines).push_back(static_cast<std::uint32_t>(at));
  }

  bool start_row(const Tag& tag, bool empty) {
    static constexpr std::array<std::string_view, 4> kNames = {"number-rows-repeated", "visibility", "style-name",
                                                                "default-cell-style-name"};
    Attrs<4> a(tag, kNames);
    std::uint32_t repeat = repeat_of(a.get(0));
    if (auto vis = a.get(1); vis && (*vis == "filter" || *vis == "collapse")) {
      hidden_rows_.add_run(row_cursor_, std::min(repeat, kMaxRowRepeat));
    }
    outline(sheet_->row_outline, row_cursor_, std::min(repeat, kMaxRowRepeat), row_group_depth_);
    if (auto st = a.get(2)) manual_break(*st, row_cursor_, break_row_styles_, &velmora_model::calc::SheetPage::row_breaks);
    if (repeat <= kMaxSizedRun) {
      if (auto st = a.get(2)) {
        if (auto it = row_heights_.find(std::string(*st)); it != row_heights_.end()) {
          const bool fitted = fitted_row_styles_.contains(it->first);
          for (std::uint64_t r = row_cursor_; r < row_cursor_ + repeat && r <= kLastIndex; ++r) {
            sheet_->row_heights[static_cast<std::uint32_t>(r)] = it->second;
            if (fitted) sheet_->fitted_rows.push_back(static_cast<std::uint32_t>(r));
          }
        }
      }
    }
    row_default_ = nullptr;
    if (auto st = a.get(3)) {
      row_default_ = find_style(*st);
      // The row's empty cells show it too, and a save keeps it.
      if (const CellStyle* style = resolve(row_default_)) styled_rows(repeat, *style);
    }
    if (empty) {
      row_cursor_ = advance(row_cursor_, repeat);
      return true;
    }
    row_gap_ = false;
    in_row_ = true;
    row_repeat_ = repeat;
    row_first_cell_ = sheet_->cells.size();
    cell_cursor_ = 0;
    column_style_at_ = 0;
    return true;
  }

  // The rows from the cursor on, `repeat` of them, styled as a whole.
  void styled_rows(std::uint64_t repeat, const CellStyle& style) {
    if (repeat == 0 || row_cursor_ >= kSheetRows) return;
    const std::uint64_t last = std::min<std::uint64_t>(row_cursor_ + repeat - 1, kSheetRows - 1);
    velmora_model::calc::add_row_run(*sheet_, static_cast<std::uint32_t>(row_cursor_), static_cast<std::uint32_t>(last), style);
  }

  // A repeated row holds its value and formula cells on each of its rows.
  bool end_row() {
    in_row_ = false;
    std::size_t end = sheet_->cells.size();
    std::uint64_t extra_rows = std::min<std::uint64_t>(row_repeat_, kLastIndex - row_cursor_ + 1);
    if (extra_rows > 1) {
      std::uint64_t valued = 0;
      for (std::size_t i = row_first_cell_; i < end; ++i) {
        const CellEntry& c = sheet_->cells[i];
        if (c.formula || !c.value.is_empty()) ++valued;
      }
      if (valued > 0) {
        if (valued > kMaxOdsCells || !reserve_repeats(valued * (extra_rows - 1)) ||
            !reserve_cells(valued * (extra_rows - 1))) {
          return false;
        }
        for (std::size_t i = row_first_cell_; i < end; ++i) {
          const CellEntry& c = sheet_->cells[i];
          if ((c.formula || !c.value.is_empty()) && !reserve_text(c, extra_rows - 1)) return false;
        }
        for (std::uint64_t r = 1; r < extra_rows; ++r) {
          for (std::size_t i = row_first_cell_; i < end; ++i) {
            const CellEntry& c = sheet_->cells[i];
            if (!c.formula && c.value.is_empty()) continue;
            CellEntry copy = c;
            copy.row = static_cast<std::uint32_t>(row_cursor_ + r);
            if (!sheet_->rich_text.empty() && c.value.is_text()) {
              if (auto runs = sheet_->rich_text.find(velmora_model::calc::comment_key(c.row, c.col)); runs != sheet_->rich_text.end()) {
                std::string xml = runs->second;
                sheet_->rich_text[velmora_model::calc::comment_key(copy.row, copy.col)] = std::move(xml);
              }
            }
            sheet_->cells.push_back(std::move(copy));
          }
        }
      }
    }
    row_cursor_ = advance(row_cursor_, row_repeat_);
    return true;
  }

  enum CellAttr : std::size_t {
    kRepeat, kColSpan, kRowSpan, kType, kValue, kBool, kFormula, kStyle, kValidation, kMatrixCols, kMatrixRows
  };

  // Dates and times are serial days, shown through their format.
  void read_dated_value(const Tag& tag) {
    static constexpr std::array<std::string_view, 2> kNames = {"date-value", "time-value"};
    Attrs<2> a(tag, kNames);
    if (auto d = a.get(0)) {
      number_ = detail::serial_of_date_value(*d);
      if (number_) dated_ = *number_ == std::floor(*number_) ? Dated::Day : Dated::DayTime;
    } else if (auto t = a.get(1)) {
      number_ = detail::serial_of_time_value(*t);
      if (number_) dated_ = Dated::Time;
    }
  }

  bool start_cell(const Tag& tag, bool empty) {
    static constexpr std::array<std::string_view, 11> kNames = {
        "number-columns-repeated", "number-columns-spanned",        "number-rows-spanned",
        "value-type",              "value",                         "boolean-value",
        "formula",                 "style-name",                    "content-validation-name",
        "number-matrix-columns-spanned", "number-matrix-rows-spanned"};
    Attrs<11> a(tag, kNames);
    std::uint32_t repeat = repeat_of(a.get(kRepeat));
    std::uint32_t row = static_cast<std::uint32_t>(row_cursor_);
    std::uint32_t col = static_cast<std::uint32_t>(cell_cursor_);
    if (!covered_ && (a.has(kColSpan) || a.has(kRowSpan))) {
      std::uint32_t cs = span_of(a.get(kColSpan));
      std::uint32_t rs = span_of(a.get(kRowSpan));
      if (cs > 1 || rs > 1) {
        sheet_->merges.push_back(MergedRange{row, col, static_cast<std::uint32_t>(advance(row, rs - 1)),
                                             static_cast<std::uint32_t>(advance(col, cs - 1))});
      }
    }
    number_.reset();
    dated_ = Dated::No;
    const auto type = a.get(kType);
    if (auto v = a.get(kValue)) {
      number_ = parse_double(*v);
    } else if (empty || !type || (*type != "string" && *type != "boolean")) {
      // A second look at the tag, skipped by the common text and truth cells, which never
      // show a number.
      read_dated_value(tag);
    }
    formula_.reset();
    if (auto f = a.get(kFormula)) formula_ = velmora_formula::openformula::openformula_to_excel(*f, is_table_);
    plain_formula_ = formula_.has_value();
    if (a.has(kMatrixCols) || a.has(kMatrixRows)) {
      const std::uint64_t cols = parse_u32(a.get(kMatrixCols).value_or("1")).value_or(0);
      const std::uint64_t rows = parse_u32(a.get(kMatrixRows).value_or("1")).value_or(0);
      const bool sound = formula_ && repeat <= 1 && cols > 0 && rows > 0 && row + rows <= kSheetRows &&
                         col + cols <= kSheetCols && rows * cols <= velmora_formula::functions::kMaxArrayCells &&
                         open_block({row, col, static_cast<std::uint32_t>(row + rows - 1),
                                     static_cast<std::uint32_t>(col + cols - 1)});
      if (!sound) ++plain_arrays_;
      else plain_formula_ = false;
    }
    own_style_ = nullptr;
    has_own_style_ = false;
    style_link_.clear();
    if (auto st = a.get(kStyle)) {
      has_own_style_ = true;
      StyleDef* def = find_style(*st);
      if (def) style_link_ = def->link;
      own_style_ = resolve(def);
    }
    if (auto vname = a.get(kValidation)) {
      if (auto v = validations_.find(std::string(*vname)); v != validations_.end()) {
        std::uint32_t last = static_cast<std::uint32_t>(repeat == 0 ? col : advance(col, repeat - 1));
        // A repeated row repeats its cells' validation.
        const auto last_row = static_cast<std::uint32_t>(row_repeat_ <= 1 ? row : advance(row, row_repeat_ - 1));
        // Cells side by side join the run before them; runs join into blocks at the table's end.
        std::vector<MergedRange>& areas = pending_validations_[v->first];
        if (!areas.empty() && areas.back().start_row == row && areas.back().end_row == last_row &&
            std::uint64_t{areas.back().end_col} + 1 == col) {
          areas.back().end_col = last;
        } else {
          areas.push_back(MergedRange{row, col, last_row, last});
        }
      }
    }
    cell_repeat_ = repeat;
    if (empty) {
      CellValue value = number_ ? CellValue::from_number(*number_) : CellValue{};
      bool ok = emit(std::move(value), true);
      cell_cursor_ = advance(cell_cursor_, repeat);
      return ok;
    }
    value_type_ = ValueType::Other;
    if (type) {
      if (*type == "float" || *type == "currency" || *type == "percentage") value_type_ = ValueType::Number;
      else if (*type == "boolean") value_type_ = ValueType::Boolean;
      else if ((*type == "date" || *type == "time") && dated_ != Dated::No) value_type_ = ValueType::Number;
    }
    auto b = a.get(kBool);
    boolean_ = b && *b == "true";
    cell_text_.clear();
    cell_paragraphs_ = 0;
    has_comment_ = comment_shown_ = false;
    comment_.clear();
    comment_author_.clear();
    cell_link_.clear();
    cell_link_tip_.clear();
    open_spans_.clear();
    spans_.clear();
    in_comment_ = comment_para_ = cell_para_ = false;
    text_target_ = nullptr;
    in_cell_ = true;
    return true;
  }

  bool end_cell() {
    std::string_view comment = trim(comment_);
    // An empty comment is kept: the other programs keep its note and marker.
    if (has_comment_) {
      const std::string key = velmora_model::calc::comment_key(static_cast<std::uint32_t>(row_cursor_),
                                                               static_cast<std::uint32_t>(cell_cursor_));
      sheet_->comments[key] = std::string(comment);
      if (const std::string_view author = trim(comment_author_); !author.empty()) sheet_->comment_authors[key] = std::string(author);
      if (comment_shown_) sheet_->shown_comments[key] = true;
    }
    // A link of the cell's own text wins over its style's.
    if (cell_link_.empty()) cell_link_ = style_link_;
    if (!cell_link_.empty()) {
      const std::string key = velmora_model::calc::comment_key(static_cast<std::uint32_t>(row_cursor_),
                                                               static_cast<std::uint32_t>(cell_cursor_));
      sheet_->hyperlinks[key] = detail::link_from_ods(cell_link_);
      if (!cell_link_tip_.empty()) sheet_->hyperlink_tips[key] = cell_link_tip_;
    }
    CellValue value;
    if (value_type_ == ValueType::Number) {
      if (number_) value = CellValue::from_number(*number_);
      else if (auto n = parse_double(trim(cell_text_))) value = CellValue::from_number(*n);
    } else if (value_type_ == ValueType::Boolean) {
      value = CellValue::from_bool(boolean_);
    } else if (!cell_text_.empty()) {
      if (!spans_.empty()) keep_runs();
      value = CellValue::from_text(std::move(cell_text_));
      cell_text_.clear();
    }
    bool ok = emit(std::move(value), false);
    cell_cursor_ = advance(cell_cursor_, cell_repeat_);
    in_cell_ = in_comment_ = comment_para_ = cell_para_ = false;
    text_target_ = nullptr;
    return ok;
  }

  // A text partly or wholly in looks of its own (raised, lowered, bold, coloured) is kept as runs,
  // as an xlsx keeps it.
  void keep_runs() {
    // Each run says its whole font, as xlsx runs do: the cell's, with the span's changes on it.
    const CellStyle* cell = has_own_style_ ? own_style_ : inherited_style();
    CellStyle base;
    if (cell) {
      base.bold = cell->bold, base.italic = cell->italic, base.underline = cell->underline;
      base.double_underline = cell->double_underline, base.strike = cell->strike;
      base.superscript = cell->superscript, base.subscript = cell->subscript;
      base.text_color = cell->text_color, base.font_family = cell->font_family, base.font_size_pt = cell->font_size_pt;
    }
    if (!base.font_family) base.font_family = page_.default_font().family;
    if (!base.font_size_pt) base.font_size_pt = page_.default_font().size_pt;
    const auto look_of = [&](const std::string& style) -> std::optional<CellStyle> {
      const auto it = text_styles_.find(style);
      if (it == text_styles_.end() || it->second == CellStyle{}) return std::nullopt;
      const CellStyle& own = it->second;
      CellStyle look = base;
      look.bold = look.bold || own.bold;
      look.italic = look.italic || own.italic;
      if (own.underline) look.underline = true, look.double_underline = own.double_underline;
      look.strike = look.strike || own.strike;
      if (own.superscript || own.subscript) look.superscript = own.superscript, look.subscript = own.subscript;
      for (auto [to, from] : {std::pair{&look.text_color, &own.text_color}, std::pair{&look.font_family, &own.font_family}})
        if (*from) *to = *from;
      if (own.font_size_pt) look.font_size_pt = own.font_size_pt;
      return look;
    };
    std::sort(spans_.begin(), spans_.end(), [](const Span& a, const Span& b) { return a.from < b.from; });
    std::vector<detail::TextRun> runs;
    bool looks = false;
    std::size_t at = 0;
    for (const Span& k : spans_) {
      if (k.to > cell_text_.size()) break;
      if (k.from > at) runs.push_back({cell_text_.substr(at, k.from - at), base});
      auto look = look_of(k.style);
      looks = looks || look;
      runs.push_back({cell_text_.substr(k.from, k.to - k.from), look ? std::move(look) : base});
      at = k.to;
    }
    if (!looks) return;
    if (at < cell_text_.size()) runs.push_back({cell_text_.substr(at), base});
    std::string xml = detail::runs_xml(runs);
    if (xml.empty()) return;
    // Each copy of a repeated cell shows the runs too.
    const std::uint64_t copies = std::min<std::uint64_t>(cell_repeat_, kLastIndex - cell_cursor_ + 1);
    for (std::uint64_t k = 0; k < copies; ++k) {
      sheet_->rich_text[velmora_model::calc::comment_key(static_cast<std::uint32_t>(row_cursor_),
                                                         static_cast<std::uint32_t>(cell_cursor_ + k))] = xml;
    }
  }

  // A cell without a style of its own takes its row's, else its column's default style;
  // only cells with content do, so formatted empty columns make no entries.
  const CellStyle* inherited_style() {
    if (row_default_) return resolve(row_default_);
    return column_default(cell_cursor_);
  }

  // Asked for columns from left to right within a row.
  const CellStyle* column_default(std::uint64_t col) {
    while (column_style_at_ < column_styles_.size() && column_styles_[column_style_at_].end <= col) ++column_style_at_;
    if (column_style_at_ < column_styles_.size() && column_styles_[column_style_at_].start <= col)
      return resolve(column_styles_[column_style_at_].style);
    return nullptr;
  }

  // A date or time without a format of its own shows as one.
  const CellStyle* dated_style(const CellStyle* style) {
    if (dated_ == Dated::No || (style && style->format_code)) return style;
    dated_style_ = style ? *style : CellStyle{};
    dated_style_.format_code = dated_ == Dated::Day       ? "yyyy-mm-dd"
                               : dated_ == Dated::DayTime ? "yyyy-mm-dd hh:mm:ss"
                                                          : "[hh]:mm:ss";
    return &dated_style_;
  }

  // A cell with a value or formula fills every column it repeats over; a style-only cell
  // keeps the old bounds (one entry when self-closing, at most 256 otherwise).
  bool emit(CellValue value, bool self_closing) {
    bool has_content = formula_ || !value.is_empty();
    const CellStyle* style = own_style_;
    if (!has_own_style_ && has_content) style = inherited_style();
    if (value.is_number()) style = dated_style(style);
    // So is the default style given that way over styled columns: it keeps theirs off the row.
    if (!has_content && !style && has_own_style_ && !covered_ && !row_default_ && !row_gap_ && !column_styles_.empty() &&
        cell_repeat_ > kMaxColRepeat && cell_cursor_ + cell_repeat_ >= kRowEndColumns) {
      styled_rows(row_repeat_, CellStyle{});
      return true;
    }
    if (!has_content && !style && !covered_) row_gap_ = true;
    // A style repeated to the row's end over all its places left is how LibreOffice styles a whole
    // row: its empty cells show it.
    if (!has_content && style && !covered_ && !row_default_ && !row_gap_ && cell_repeat_ > kMaxColRepeat &&
        cell_cursor_ + cell_repeat_ >= kRowEndColumns) {
      styled_rows(row_repeat_, *style);
      // The row's places given that style alone before it need no entries of their own now.
      auto& cells = sheet_->cells;
      const auto from = cells.begin() + static_cast<std::ptrdiff_t>(row_first_cell_);
      cells.erase(std::remove_if(from, cells.end(),
                                 [&](const CellEntry& c) { return !c.formula && c.value.is_empty() && c.style == *style; }),
                  cells.end());
      return true;
    }
    if (!has_content && (!style || covered_)) return true;
    std::uint64_t room = kLastIndex - cell_cursor_ + 1;
    std::uint64_t count = has_content ? cell_repeat_ : (self_closing ? 1 : std::min(cell_repeat_, kMaxColRepeat));
    count = std::min(count, room);
    if (count == 0) return true;
    if (has_content && count > 1 && !reserve_repeats(count - 1)) return false;
    if (!reserve_cells(count)) return false;
    auto& cells = sheet_->cells;
    CellEntry& entry = cells.emplace_back();
    entry.row = static_cast<std::uint32_t>(row_cursor_);
    entry.col = static_cast<std::uint32_t>(cell_cursor_);
    entry.raw = formula_ ? *formula_ : velmora_model::calc::raw_text_of(value);
    entry.formula = std::move(formula_);
    entry.intersects = plain_formula_;
    // The recalculation reads a plain cell's raw text again: a text such as "15%" or "00123"
    // keeps it behind an apostrophe.
    if (!entry.formula && value.is_text()) {
      if (auto raw = velmora_formula::engine::raw_keeping_text(value.text(), velmora_model::calc::FormulaLocale::En)) {
        entry.raw = std::move(*raw);
      }
    }
    entry.value = std::move(value);
    if (style) entry.style = *style;
    if (!reserve_text(entry, count)) {
      cells.pop_back();
      return false;
    }
    // A cell repeated over columns of different default styles takes each column's.
    const bool by_column = has_content && !has_own_style_ && !row_default_ && !column_styles_.empty();
    for (std::uint64_t k = 1; k < count; ++k) {
      CellEntry copy = cells.back();
      copy.col = static_cast<std::uint32_t>(cell_cursor_ + k);
      if (by_column) {
        const CellStyle* own = column_default(copy.col);
        if (copy.value.is_number()) own = dated_style(own);
        if (own) copy.style = *own;
        else copy.style.reset();
      }
      cells.push_back(std::move(copy));
    }
    // A value under an array formula's block is that formula's result: the recalculation fills
    // the block again, and the value comes back only where it does not.
    if (!cells.back().formula && covered_by_block(cells.back().row, cells.back().col)) {
      for (std::uint64_t k = 0; k < count; ++k) held_.push_back(std::move(cells[cells.size() - count + k]));
      cells.resize(cells.size() - count);
    }
    return true;
  }

  // Keeps a matrix formula's block unless it overlaps one before it (only blocks still open at
  // this row can).
  bool open_block(const MergedRange& b) {
    std::erase_if(open_blocks_, [&](const MergedRange& r) { return r.end_row < b.start_row; });
    for (const MergedRange& r : open_blocks_) {
      if (r.start_row <= b.end_row && b.start_row <= r.end_row && r.start_col <= b.end_col && b.start_col <= r.end_col) {
        return false;
      }
    }
    sheet_->array_formulas.push_back(b);
    open_blocks_.push_back(b);
    return true;
  }

  bool covered_by_block(std::uint32_t row, std::uint32_t col) const {
    for (const MergedRange& r : open_blocks_) {
      if (row >= r.start_row && row <= r.end_row && col >= r.start_col && col <= r.end_col &&
          !(row == r.start_row && col == r.start_col)) {
        return true;
      }
    }
    return false;
  }

  void start_frame(const Tag& tag) {
    frame_depth_ = 1;
    frame_start_ = reader_ ? tag_start() : std::string_view::npos;
    frame_text_box_ = false;
    OdsChartFrame f;
    auto length = [&](std::string_view name) {
      auto v = get_attr(tag, name);
      auto pt = v ? velmora_zipxml::xml_utils::parse_odf_length_pt(*v) : std::nullopt;
      // Sizes reach the document's JSON, which has no room for infinities.
      return pt && std::isfinite(*pt * 4.0 / 3.0) ? *pt * 4.0 / 3.0 : 0.0;
    };
    f.x_px = length("x");
    f.y_px = length("y");
    f.width_px = length("width");
    f.height_px = length("height");
    if (in_cell_) {
      f.anchor_row = static_cast<std::uint32_t>(row_cursor_);
      f.anchor_col = static_cast<std::uint32_t>(cell_cursor_);
      f.end_cell = get_attr(tag, "end-cell-address").value_or("");
      f.end_x_px = length("end-x");
      f.end_y_px = length("end-y");
    }
    f.name = get_attr(tag, "name").value_or("");
    frame_ = std::move(f);
  }

  void end_frame() {
    if (frame_ && (!frame_->object.empty() || !frame_->image.empty())) {
      sheet_frames_.push_back(std::move(*frame_));
    } else if (frame_ && frame_text_box_ && frame_start_ != std::string_view::npos) {
      keep_shape(frame_start_, frame_->anchor_row.has_value());
    }
    frame_.reset();
  }

  // Where the tag just read starts: no "<" stands inside a tag.
  std::size_t tag_start() const {
    const std::size_t end = reader_->position();
    const std::size_t at = end == 0 ? std::string_view::npos : xml_.rfind('<', end - 1);
    return at == std::string_view::npos ? end : at;
  }

  // The drawing shapes kept as the file has them: LibreOffice's shapes, lines and text boxes.
  static bool is_kept_shape(const Tag& tag) {
    static constexpr std::array<std::string_view, 13> kShapes = {
        "custom-shape", "rect", "line", "ellipse", "circle", "polyline", "polygon",
        "path", "connector", "g", "measure", "caption", "regular-polygon"};
    if (!tag.name.starts_with("draw:")) return false;
    return std::find(kShapes.begin(), kShapes.end(), tag.local_name()) != kShapes.end();
  }

  void start_shape(bool empty) {
    shape_start_ = tag_start();
    shape_in_cell_ = in_cell_;
    if (empty) {
      keep_shape(shape_start_, shape_in_cell_);
      return;
    }
    shape_depth_ = 1;
    // A shape's paragraphs are none of the cell's text.
    shape_outer_target_ = text_target_;
    text_target_ = nullptr;
  }

  void end_shape() {
    text_target_ = shape_outer_target_;
    keep_shape(shape_start_, shape_in_cell_);
  }

  void keep_shape(std::size_t from, bool in_cell) {
    if (!reader_ || from >= reader_->position()) return;
    velmora_model::calc::OdsShape shape;
    shape.xml = std::string(xml_.substr(from, reader_->position() - from));
    // The automatic styles it names, each once.
    std::vector<std::string_view> named;
    for (std::size_t at = shape.xml.find("style-name=\""); at != std::string::npos; at = shape.xml.find("style-name=\"", at + 1)) {
      const std::size_t open = at + 12, close = shape.xml.find('"', open);
      if (close == std::string::npos) break;
      const std::string_view style = std::string_view(shape.xml).substr(open, close - open);
      if (std::find(named.begin(), named.end(), style) != named.end()) continue;
      named.push_back(style);
      if (auto it = drawing_styles_.find(style); it != drawing_styles_.end()) shape.styles += it->second;
    }
    if (in_cell) {
      shape.row = static_cast<std::uint32_t>(row_cursor_);
      shape.col = static_cast<std::uint32_t>(cell_cursor_);
    }
    sheet_->ods_shapes.push_back(std::move(shape));
  }

  void condition(const Tag& tag) {
    if (cf_ranges_.empty() || !sheet_) return;
    auto value = get_attr(tag, "value");
    auto apply = get_attr(tag, "apply-style-name");
    if (!value || !apply) return;
    auto parsed = parse_ods_cf_condition(*value);
    StyleDef* def = find_style(*apply);
    if (!parsed || !def) return;
    resolve(def);  // for its number format
    const CellStyle& st = def->style;
    const auto& [op, t1, t2] = *parsed;
    for (const MergedRange& area : cf_ranges_) {
      // A formula counts from the first range's first cell; each further range gets its own.
      const MergedRange& first = cf_ranges_.front();
      const std::string threshold =
          op == ConditionalOp::Expression
              ? velmora_model::calc::shift_formula_refs(t1, std::int64_t{area.start_row} - first.start_row,
                                                        std::int64_t{area.start_col} - first.start_col)
              : t1;
      ConditionalRule rule{"cf-" + std::to_string(sheet_->conditional_rules.size() + 1),
                           area, op, threshold, t2, st.fill_color.value_or(std::string()), st.text_color};
      // A flag the style switches off switches the cell's off; one it inherits on stays on.
      const auto flag = [](const std::optional<bool>& own, bool resolved) {
        return own ? own : resolved ? std::optional<bool>(true) : std::nullopt;
      };
      rule.bold = flag(def->bold, st.bold);
      rule.italic = flag(def->italic, st.italic);
      rule.underline = flag(def->underline, st.underline);
      rule.strike = flag(def->strike, st.strike);
      if (def->own_size) rule.font_size_pt = st.font_size_pt;
      rule.format_code = st.format_code;
      if (st.borders) rule.borders = st.borders;
      else if (st.border_all) rule.borders = detail::frame_borders();
      sheet_->conditional_rules.push_back(std::move(rule));
    }
  }

  void named(const Tag& tag, bool expression) {
    auto nname = get_attr(tag, "name");
    auto def = get_attr(tag, expression ? "expression" : "cell-range-address");
    if (!nname || !def) return;
    std::string text;
    if (expression) {
      std::string conv = velmora_formula::openformula::openformula_to_excel(*def, is_table_);
      std::string_view v = conv;
      while (!v.empty() && v.front() == '=') v.remove_prefix(1);
      text = std::string(trim(v));
    } else {
      text = parse_ods_named_range_addr(*def);
      // A range of a table's own name without a sheet is on that table; of the workbook's, on the
      // sheet of the formula using it.
      if (sheet_ && text.starts_with('!')) {
        std::string quoted = "'";
        for (char c : sheet_->name) quoted += c == '\'' ? std::string("''") : std::string(1, c);
        text = quoted + "'" + text;
      } else if (text.starts_with('!')) {
        text.erase(0, 1);
      }
    }
    std::string_view key = trim(*nname);
    if (key.empty() || text.empty()) return;
    // Relative references are written from the name's base cell; ours are read from A1.
    if (auto base = get_attr(tag, "base-cell-address")) {
      std::string_view cell = trim(*base);
      if (const std::size_t dot = cell.rfind('.'); dot != std::string_view::npos) cell.remove_prefix(dot + 1);
      if (auto at = velmora_model::calc::parse_cell_ref(cell); at && (at->row != 0 || at->col != 0)) {
        constexpr std::uint32_t kRows = 1048576, kCols = 16384;
        text = velmora_formula::engine::moved_relative(text, (kRows - at->row % kRows) % kRows,
                                                       (kCols - at->col % kCols) % kCols);
      }
    }
    // Names inside a table are that sheet's own.
    (sheet_ ? sheet_->defined_names : names_)[std::string(key)] = std::move(text);
  }

  // Whether a table of the content has this name; the names are gathered on the first question,
  // which only a name with a full stop in a formula asks.
  bool is_table(std::string_view name) {
    if (!tables_seen_) {
      tables_seen_ = true;
      constexpr std::string_view kTable = "<table:table ", kName = " table:name=\"";
      for (std::size_t at = xml_.find(kTable); at != std::string_view::npos; at = xml_.find(kTable, at + 1)) {
        const std::string_view tag = xml_.substr(at, xml_.find('>', at) - at);
        const std::size_t q = tag.find(kName);
        const std::size_t close = q == std::string_view::npos ? q : tag.find('"', q + kName.size());
        if (close == std::string_view::npos) continue;
        std::string text(tag.substr(q + kName.size(), close - q - kName.size()));
        for (const auto& [entity, c] : {std::pair<std::string_view, char>{"&apos;", '\''}, {"&quot;", '"'},
                                        {"&lt;", '<'}, {"&gt;", '>'}, {"&amp;", '&'}}) {
          for (std::size_t e = text.find(entity); e != std::string::npos; e = text.find(entity, e + 1)) {
            text.replace(e, entity.size(), 1, c);
          }
        }
        table_names_.insert(std::move(text));
      }
    }
    return table_names_.contains(std::string(name));
  }

  std::string_view xml_;
  bool tables_seen_ = false;
  std::unordered_set<std::string> table_names_;
  const std::function<bool(std::string_view)> is_table_ = [this](std::string_view name) { return is_table(name); };
  std::uint64_t space_budget_;
  std::uint64_t cell_count_ = 0;
  std::uint64_t text_bytes_ = 0;
  bool text_over_ = false;
  std::uint64_t repeat_budget_;
  std::string repeat_over_;

  NameMap<StyleDef> cell_styles_;
  std::map<std::string, std::string> font_faces_;  // declared face name -> its font family
  detail::DataStyleReader data_styles_;
  detail::OdsPageReader page_;
  bool in_styles_part_ = false, automatic_ = false;
  std::unordered_map<std::string, std::string> tab_colors_;
  std::unordered_set<std::string> hidden_tables_;  // names of the sheet styles that hide their sheet
  std::unordered_map<std::string, double> col_widths_;
  std::unordered_map<std::string, double> row_heights_;
  std::unordered_set<std::string> fitted_row_styles_;
  std::unordered_set<std::string> break_row_styles_, break_col_styles_;  // styles breaking the page
  std::unordered_map<std::string, DataValidationRule> validations_;
  // The validation being read, its name and the message its paragraphs go to.
  std::optional<DataValidationRule> validation_;
  std::string validation_name_;
  std::string* message_ = nullptr;
  std::map<std::string, std::string> names_;
  std::vector<Sheet> sheets_;
  std::vector<OdsChartFrame> frames_;
  StyleDef* cell_style_ = nullptr;
  std::optional<std::string> table_style_, column_style_, row_style_;
  std::string last_style_name_;
  StyleDef* last_style_ = nullptr;

  std::optional<Sheet> sheet_;
  IndexList hidden_rows_, hidden_cols_;
  std::uint32_t row_group_depth_ = 0, col_group_depth_ = 0;
  std::vector<bool> row_groups_closed_, col_groups_closed_;  // of the groups open, outermost first
  std::uint64_t row_cursor_ = 0, cell_cursor_ = 0, col_cursor_ = 0;
  std::uint64_t title_rows_from_ = 0, title_cols_from_ = 0;  // where the header rows and columns start
  std::map<std::string, std::vector<MergedRange>> pending_validations_;
  std::vector<MergedRange> cf_ranges_;
  std::map<std::string, std::string, std::less<>> display_names_;  // named cell styles by the name they show
  // The most ranges one conditional format is read over.
  static constexpr std::size_t kMaxRuleAreas = 1024;
  std::vector<ColumnStyle> column_styles_;
  std::size_t column_style_at_ = 0;
  std::vector<OdsChartFrame> sheet_frames_;
  std::optional<OdsChartFrame> frame_;
  std::string* frame_outer_target_ = nullptr;  // where text went before a frame's description
  std::size_t frame_start_ = std::string_view::npos;  // where the open frame's tag starts
  bool frame_text_box_ = false;                        // it holds a text box
  // The drawing shape being read: where its tag starts, how deep inside it the reader is, whether
  // it stands in a cell and where text went before it.
  std::size_t shape_start_ = 0;
  std::uint32_t shape_depth_ = 0;
  bool shape_in_cell_ = false;
  std::string* shape_outer_target_ = nullptr;
  // The automatic graphic, paragraph and text styles by name, as written; the one being read.
  std::map<std::string, std::string, std::less<>> drawing_styles_;
  std::optional<std::pair<std::string, std::size_t>> drawing_style_;
  XmlReader* reader_ = nullptr;  // the content's, while its pass runs
  std::uint32_t frame_depth_ = 0;
  bool in_row_ = false;
  std::uint32_t row_repeat_ = 1;
  std::size_t row_first_cell_ = 0;
  StyleDef* row_default_ = nullptr;
  bool row_gap_ = false;  // the row being read has an unstyled empty place

  enum class ValueType { Number, Boolean, Other };
  enum class Dated { No, Day, DayTime, Time };
  Dated dated_ = Dated::No;
  CellStyle dated_style_;
  bool in_cell_ = false;
  std::uint32_t cell_repeat_ = 1;
  ValueType value_type_ = ValueType::Other;
  std::optional<double> number_;
  bool boolean_ = false;
  std::optional<std::string> formula_;
  // The formula is no matrix: a range it gives meets its own row or column.
  bool plain_formula_ = false;
  // Matrix formulas: blocks of this table still open at the row read, values held aside under
  // them (per table), and the ones read as plain formulas for an unsound block.
  std::vector<MergedRange> open_blocks_;
  std::vector<CellEntry> held_;
  std::vector<std::vector<CellEntry>> held_sheets_;
  std::size_t plain_arrays_ = 0;
  const CellStyle* own_style_ = nullptr;
  std::string style_link_;  // the link the cell's own style gives it
  bool has_own_style_ = false;
  std::string cell_text_, comment_, comment_author_;
  bool comment_shown_ = false;  // the cell's comment shows at all times
  std::string* text_target_ = nullptr;
  bool in_comment_ = false, comment_para_ = false, cell_para_ = false;
  std::size_t cell_paragraphs_ = 0;
  bool has_comment_ = false;  // the cell being read holds an annotation
  // The cell's spans: those still open (where their text starts, their style) and the closed
  // ones over its text.
  struct Span {
    std::size_t from = 0, to = 0;
    std::string style;
  };
  std::vector<std::pair<std::size_t, std::string>> open_spans_;
  std::vector<Span> spans_;
  std::map<std::string, CellStyle, std::less<>> text_styles_;  // text styles' looks by name
  std::optional<std::string> text_style_;                      // the text style being read
  std::string cell_link_;     // where the first link in the cell's text leads
  std::string cell_link_tip_;  // and the tip it shows
  std::optional<velmora_model::calc::SheetProtection> book_protection_;
  Sheet* sorted_ = nullptr;  // the sheet whose filter range the sort keys read now belong to
  bool sorted_header_ = true;
  detail::OdsScaleReader scales_;
  bool covered_ = false;  // the cell being read lies under a merge
};

}  // namespace

OdfResult<OdsContent> parse_ods_content(std::string_view xml, std::string_view styles_xml) {
  ContentPass pass(xml);
  if (!styles_xml.empty()) pass.read_styles(styles_xml);
  return pass.run();
}

void parse_ods_settings(std::string_view xml, std::vector<Sheet>& sheets) {
  XmlReader reader(xml);
  bool tables = false;
  std::optional<std::string> entry, item;
  std::string item_text;
  std::uint32_t h_mode = 0, h_pos = 0, v_mode = 0, v_pos = 0, zoom = 0, right = 0, bottom = 0;
  std::optional<bool> grid;
  // The document's grid setting, for the sheets that have none of their own.
  std::optional<bool> document_grid;
  std::vector<bool> own_grid(sheets.size(), false);
  for (;;) {
    Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    if (ev.kind == EventKind::Text) {
      if (item) item_text += decode_text(ev.text);
      continue;
    }
    if (ev.kind != EventKind::Start && ev.kind != EventKind::End) continue;
    std::string_view name = ev.tag.local_name();
    bool start = ev.kind == EventKind::Start;
    if (name == "config-item-map-named") {
      if (start) {
        auto n = get_attr(ev.tag, "name");
        if (n && *n == "Tables") tables = true;
      } else {
        tables = false;
      }
    } else if (name == "config-item-map-entry") {
      if (start) {
        if (tables && !entry) {
          entry = get_attr(ev.tag, "name");
          h_mode = h_pos = v_mode = v_pos = zoom = right = bottom = 0;
          grid.reset();
        }
      } else if (entry) {
        for (std::size_t i = 0; i < sheets.size(); ++i) {
          Sheet& s = sheets[i];
          if (s.name != *entry) continue;
          if (h_mode == 2 && h_pos != 0) s.freeze_cols = h_pos;
          if (v_mode == 2 && v_pos != 0) s.freeze_rows = v_pos;
          // Where the scrolled part stood, when not right past the frozen lines.
          if (h_mode == 2 && h_pos != 0 && right > h_pos) s.pane_left_col = right;
          if (v_mode == 2 && v_pos != 0 && bottom > v_pos) s.pane_top_row = bottom;
          if (zoom >= 10 && zoom <= 400 && zoom != 100) s.zoom = zoom;
          if (grid) {
            s.hide_grid = !*grid;
            own_grid[i] = true;
          }
          break;
        }
        entry.reset();
      }
    } else if (name == "config-item") {
      if (start) {
        item = get_attr(ev.tag, "name");
        item_text.clear();
      } else if (item) {
        const std::string_view text = trim(item_text);
        if (entry) {
          if (auto v = parse_u32(text)) {
            if (*item == "HorizontalSplitMode") h_mode = *v;
            else if (*item == "HorizontalSplitPosition") h_pos = *v;
            else if (*item == "VerticalSplitMode") v_mode = *v;
            else if (*item == "VerticalSplitPosition") v_pos = *v;
            else if (*item == "ZoomValue") zoom = *v;
            else if (*item == "PositionRight") right = *v;
            else if (*item == "PositionBottom") bottom = *v;
          }
          if (*item == "ShowGrid") grid = text == "true";
        } else if (*item == "ShowGrid" && !tables) {
          document_grid = text == "true";
        }
        item.reset();
      }
    }
  }
  if (document_grid && !*document_grid) {
    for (std::size_t i = 0; i < sheets.size(); ++i) {
      if (!own_grid[i]) sheets[i].hide_grid = true;
    }
  }
}

velmora_zipxml::ZipLimits ods_zip_limits() {
  velmora_zipxml::ZipLimits limits;
  limits.max_entry_size = limits.max_total_size;
  return limits;
}

OdfResult<Workbook> read_ods(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, ods_zip_limits()));
  return read_ods_archive(archive, warnings);
}

OdfResult<Workbook> read_ods_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  Workbook wb;
  wb.metadata = common::parse_odf_meta(archive);
  VZ_TRY_ASSIGN(auto content, archive.get_utf8_view("content.xml"));
  if (!content) return OdfError(velmora_zipxml::ZipXmlError::missing_entry("content.xml"));
  auto styles = archive.get_utf8_view("styles.xml");
  std::string_view styles_xml = styles.ok() && *styles ? **styles : std::string_view();
  VZ_TRY_ASSIGN(OdsContent parsed, parse_ods_content(*content, styles_xml));
  auto settings = archive.get_utf8_view("settings.xml");
  if (settings.ok() && settings.value()) parse_ods_settings(**settings, parsed.sheets);
  std::unordered_set<std::string> consumed{"mimetype",  "META-INF/manifest.xml", "content.xml",
                                           "styles.xml", "meta.xml",             "settings.xml"};
  detail::attach_charts(archive, parsed.frames, parsed.sheets);
  detail::attach_pictures(archive, parsed.frames, parsed.sheets, consumed);
  wb.passthrough = archive.collect_passthrough(consumed);
  if (parsed.sheets.empty()) parsed.sheets.push_back(Sheet::blank("sheet-1", "Sheet1"));
  wb.sheets = std::move(parsed.sheets);
  // The workbook opens on its first shown sheet.
  wb.active_sheet = 0;
  while (wb.active_sheet + 1 < wb.sheets.size() && wb.sheets[wb.active_sheet].state) ++wb.active_sheet;
  wb.defined_names = std::move(parsed.defined_names);
  wb.default_font_name = std::move(parsed.default_font_name);
  wb.default_font_pt = parsed.default_font_pt;
  wb.protection = std::move(parsed.protection);
  std::vector<std::size_t> counts;
  for (const Sheet& s : wb.sheets) counts.push_back(s.cells.size());
  const auto report = velmora_formula::engine::recalculate_workbook(wb);
  for (std::size_t i = 0; i < parsed.array_cells.size() && i < wb.sheets.size(); ++i) {
    velmora_model::calc::restore_array_cells(wb.sheets[i], parsed.array_cells[i], counts[i]);
  }
  if (warnings && report.kept_values > 0) {
    warnings->push_back(velmora_model::common::kept_formulas_warning(report.kept_values));
  }
  if (warnings && parsed.plain_arrays > 0) {
    warnings->push_back(velmora_model::common::plain_array_formulas_warning(parsed.plain_arrays));
  }
  return wb;
}

}  // namespace velmora_odf::ods
