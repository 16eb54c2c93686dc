// content.xml of a text document in one forward pass. Open lists and tables are kept on a
// stack, so nested lists and tables land in the items and cells that hold them.
#include <algorithm>
#include <numeric>
#include <cmath>
#include <optional>
#include <unordered_map>
#include <unordered_set>

#include "odf_text.h"
#include "odt/odt_anchor.h"
#include "velmora/json/base64.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/inline_pictures.h"
#include "velmora/model/writer/notes.h"
#include "velmora/odf/odp.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odt {

using detail::parse_u32;
using velmora_model::common::BoxedOptional;
using velmora_model::writer::InlineNode;
using velmora_model::writer::ParagraphMarkRevision;
using velmora_model::writer::ParagraphSpacing;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

// Deeper lists and tables are read into the innermost one kept: their text stays in order,
// and the model never nests deeper than its writers and exports can walk.
constexpr std::size_t kMaxNesting = 32;
constexpr std::uint32_t kMaxSpaces = 256;
// A span no table needs; a larger one would only make writers fill it with covered cells.
constexpr std::uint32_t kMaxSpan = 1024;

// The level of a paragraph style named "Heading N" as files store it ("Heading_20_N"), else 0.
// LibreOffice writes some headings as plain paragraphs of such a style (an HTML import's first
// heading, for one), so the style's name is what makes them headings.
std::uint8_t heading_style_level(std::string_view name) {
  constexpr std::string_view kPrefix = "Heading_20_";
  if (!name.starts_with(kPrefix)) return 0;
  auto v = parse_u32(name.substr(kPrefix.size()));
  if (!v || *v == 0 || *v > 255) return 0;
  return static_cast<std::uint8_t>(std::min<std::uint32_t>(*v, 6));
}

// The spacing an automatic paragraph style sets: its margins above and below, its line height as a
// share of single spacing, a length or a least length, and its indents. Nothing when it sets none.
std::optional<ParagraphSpacing> paragraph_spacing(const Tag& tag) {
  auto length = [&](std::string_view attr) -> std::optional<double> {
    const auto v = get_attr(tag, attr);
    const auto pt = v ? parse_odf_length_pt(*v) : std::nullopt;
    return pt && *pt >= 0 ? pt : std::nullopt;
  };
  ParagraphSpacing s;
  s.before_pt = length("margin-top");
  s.after_pt = length("margin-bottom");
  if (auto line = get_attr(tag, "line-height"); line && line->ends_with('%')) {
    if (auto share = detail::parse_double(std::string_view(*line).substr(0, line->size() - 1)); share && *share > 0) {
      s.line_spacing = *share / 100.0;
    }
  } else if (line) {
    s.line_height_pt = length("line-height");
  } else {
    s.min_line_height_pt = length("line-height-at-least");
  }
  s.indent_left_pt = length("margin-left");
  s.indent_right_pt = length("margin-right");
  if (auto v = get_attr(tag, "text-indent")) s.first_line_indent_pt = parse_odf_length_pt(*v);
  if (s == ParagraphSpacing{}) return std::nullopt;
  return s;
}

// The border lines a style's properties set, by side ("none" kept); nothing for sides it leaves.
velmora_model::writer::BorderSides border_sides(const Tag& tag) {
  velmora_model::writer::BorderSides s;
  if (auto all = get_attr(tag, "border")) s.top = s.bottom = s.left = s.right = *all;
  if (auto v = get_attr(tag, "border-top")) s.top = *v;
  if (auto v = get_attr(tag, "border-bottom")) s.bottom = *v;
  if (auto v = get_attr(tag, "border-left")) s.left = *v;
  if (auto v = get_attr(tag, "border-right")) s.right = *v;
  return s;
}

// The room a cell style leaves around the text, side by side; nothing where it sets none or
// only the room every cell of our own saves leaves.
std::optional<velmora_model::writer::CellPadding> cell_padding(const Tag& tag) {
  const auto all = get_attr(tag, "padding");
  const std::optional<std::string> sides[] = {get_attr(tag, "padding-top"), get_attr(tag, "padding-bottom"),
                                              get_attr(tag, "padding-left"), get_attr(tag, "padding-right")};
  const bool own_sides = std::any_of(std::begin(sides), std::end(sides), [](const auto& v) { return v.has_value(); });
  if (!own_sides && (!all || *all == detail::kCellPadding)) return std::nullopt;
  auto side = [&](const std::optional<std::string>& v) {
    const std::optional<std::string>& text = v ? v : all;
    const auto pt = text ? parse_odf_length_pt(*text) : std::nullopt;
    return pt && std::isfinite(*pt) && *pt > 0 ? *pt : 0.0;
  };
  return velmora_model::writer::CellPadding{side(sides[0]), side(sides[1]), side(sides[2]), side(sides[3])};
}

// A style:tab-stop as the model's tab stop; nothing without a place.
std::optional<velmora_model::writer::TabStop> tab_stop(const Tag& tag) {
  const auto at = get_attr(tag, "position");
  const auto pt = at ? parse_odf_length_pt(*at) : std::nullopt;
  if (!pt) return std::nullopt;
  velmora_model::writer::TabStop stop;
  stop.position_pt = *pt;
  const std::string type = get_attr(tag, "type").value_or("left");
  stop.align = type == "center" ? "center" : type == "right" ? "right" : type == "char" ? "decimal" : "left";
  const std::string style = get_attr(tag, "leader-style").value_or("none");
  const auto text = get_attr(tag, "leader-text");
  if (text && !text->empty() && *text != " ") {
    stop.leader = *text == "-" || *text == "_" || *text == "\u00B7" ? *text : std::string(".");
  } else if (style != "none") {
    stop.leader = style == "solid" ? "_" : style == "dash" || style == "long-dash" ? "-" : ".";
  }
  return stop;
}

struct Container {
  bool table = false;
  // A table's columns' relative widths (style:rel-column-width; 0: none).
  std::vector<double> rel_widths;
  // A list's own style, when it names one, and how many lists hold it.
  std::optional<std::string> style;
  std::size_t list_depth = 0;
  // A number the list's first item restarts at, and whether it goes on from the list before.
  std::optional<std::uint32_t> start;
  bool continues = false;
  // A list's items; whether the item read now has no block yet, and whether its header (an
  // entry without a number) is being read.
  std::vector<std::vector<WriterBlock>> items;
  bool fresh_item = false;
  bool in_header = false;
  // A table's rows, the cells of the row being read and the open cell.
  std::vector<TableRowData> rows;
  std::vector<TableCellData> cells;
  bool row_open = false;
  bool cell_open = false;
  // The height the open row's style gives it.
  velmora_model::writer::RowHeight row_height;
  // Rows repeated at the top of each page are the ones the file groups as header rows.
  bool in_header_rows = false;
  // Whether any cell of the table draws a border.
  bool bordered = false;
  std::vector<WriterBlock> cell_blocks;
  std::uint32_t cell_colspan = 1;
  std::uint32_t cell_rowspan = 1;
  std::optional<std::string> cell_background;
  BoxedOptional<velmora_model::writer::BorderSides> cell_borders;
  std::optional<std::string> cell_vertical_align;
  std::optional<velmora_model::writer::CellPadding> cell_padding;
  // The table's width, place and column widths.
  velmora_model::writer::TableLook look;
};

// The paragraph (and everything around it) that a note or a text box interrupts.
struct Interrupted {
  bool note = false;
  bool endnote = false;
  bool para_open = false;
  bool heading = false;
  std::uint8_t level = 1;
  TextAlign align = TextAlign::left;
  BoxedOptional<std::string> style_name;
  BoxedOptional<ParagraphSpacing> spacing;
  BoxedOptional<velmora_model::writer::ParagraphLook> look;
  bool indented = false;
  std::vector<InlineNode> runs;
  TextMarks marks;
  TextMarks para_marks;
  std::vector<TextMarks> span_marks;
  std::optional<std::string> link;
  std::vector<Container> stack;
  std::size_t depth_overflow = 0;
  std::vector<WriterBlock> blocks;
  std::vector<WriterBlock> after;
  std::vector<WriterBlock> images;
};

bool cell_border_shows(const Tag& tag) {
  for (std::string_view side : {"border", "border-top", "border-bottom", "border-left", "border-right"}) {
    const auto v = get_attr(tag, side);
    if (v && *v != "none" && !v->starts_with("0pt") && !v->starts_with("0cm") && !v->starts_with("0in")) return true;
  }
  return false;
}

class ContentPass {
 public:
  ContentPass(const SafeZipArchive* archive, const OdtListStyles* list_styles, const OdtParagraphStyles* paragraph_styles,
              const OdtTextStyles* text_styles)
      : archive_(archive), named_styles_(paragraph_styles), named_text_styles_(text_styles) {
    if (list_styles) list_styles_ = *list_styles;
  }

  OdtContent run(std::string_view xml) {
    XmlReader reader(xml);
    for (;;) {
      Event ev = reader.next();
      if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
      if (skip_depth_ > 0) {
        if (ev.kind == EventKind::Start) ++skip_depth_;
        if (ev.kind == EventKind::End) --skip_depth_;
        continue;
      }
      switch (ev.kind) {
        case EventKind::Start: on_start(ev.tag, false); break;
        case EventKind::Empty: on_start(ev.tag, true); break;
        case EventKind::End: on_end(ev.tag); break;
        case EventKind::Text: on_text(decode_text(ev.text)); break;
        case EventKind::GeneralRef: on_text(decode_general_ref(ev.text)); break;
        default: break;
      }
    }
    // A pass cut short inside a note or text box keeps the text around it.
    place_picture();
    while (!interrupted_.empty()) resume();
    velmora_model::writer::append_notes(blocks_, std::move(notes_));
    return OdtContent{std::move(blocks_), std::move(comments_), missing_changes_, {}, unresolved_styles_, records_changes_,
                      std::move(out_section_masters_), std::move(section_columns_), std::move(section_column_styles_)};
  }

 private:
  enum class Target { none, creator, date, text };

  void on_start(const Tag& tag, bool empty) {
    const std::string_view name = tag.local_name();
    if (tracked_) {
      if (name == "changed-region" && !empty) {
        change_id_ = get_attr(tag, "id");
        in_deletion_ = in_deleted_para_ = false;
      } else if ((name == "insertion" || name == "deletion") && change_id_) {
        changes_[*change_id_] = Change{name == "insertion" ? "ins" : "del", {}, {}};
        if (name == "deletion" && !empty) {
          in_deletion_ = true;
          deleted_[*change_id_].clear();
        }
      } else if ((name == "creator" || name == "date") && change_id_ && !empty && !in_deleted_para_) {
        if (auto it = changes_.find(*change_id_); it != changes_.end()) {
          change_field_ = name == "creator" ? &it->second.author : &it->second.date;
          change_field_->emplace();
        }
      } else if ((name == "p" || name == "h") && in_deletion_ && change_id_) {
        deleted_[*change_id_].emplace_back();
        in_deleted_para_ = !empty;
      } else if (in_deleted_para_ && change_id_ && empty && (name == "s" || name == "tab" || name == "line-break")) {
        std::uint32_t n = 1;
        if (auto c = get_attr(tag, "c"); c && name == "s") n = std::min(parse_u32(*c).value_or(1), kMaxSpaces);
        on_text(name == "s" ? std::string(n, ' ') : name == "tab" ? std::string("\t") : std::string(" "));
      }
      return;
    }
    if (annotation_) {
      if (empty) return;
      if (name == "note" || name == "text-box") {
        skip_depth_ = 1;
        return;
      }
      if (name == "creator") target_ = Target::creator;
      else if (name == "date") target_ = Target::date;
      else if (name == "p") target_ = Target::text;
      return;
    }
    if (list_style_start(tag, name, empty, list_styles_, current_list_style_)) return;
    if (name == "style") {
      auto style = get_attr(tag, "name");
      if (style) {
        auto parent = get_attr(tag, "parent-style-name");
        if (parent) {
          if (std::uint8_t level = heading_style_level(*parent)) heading_styles_[*style] = level;
        }
        if (get_attr(tag, "family") == std::optional<std::string>("paragraph")) auto_parents_[*style] = parent.value_or(std::string());
        if (get_attr(tag, "family") == std::optional<std::string>("text") && parent) text_parents_[*style] = *parent;
        if (auto master = get_attr(tag, "master-page-name"); master && !master->empty()) style_masters_[*style] = *master;
      }
      if (!empty) current_style_ = std::move(style);
    } else if (name == "columns") {
      // A section style's columns (a page layout's are the page's own).
      const auto count = get_attr(tag, "column-count");
      const auto n = count ? parse_u32(*count) : std::nullopt;
      if (current_style_ && n && *n >= 2) section_styles_columns_[*current_style_] = static_cast<std::uint8_t>(std::min<std::uint32_t>(*n, 3));
    } else if (name == "section" && !empty) {
      const auto style = get_attr(tag, "style-name");
      const auto it = style ? section_styles_columns_.find(*style) : section_styles_columns_.end();
      // A text section in columns among the body's own text is a section of its own on the
      // same page: its first block starts it, and the block after it the next one.
      const bool top = stack_.empty() && interrupted_.empty() && tag.name == "text:section";
      text_sections_.push_back(top && it != section_styles_columns_.end());
      if (text_sections_.back()) {
        columns_opening_ = it->second;
        columns_style_ = it->first;
        columns_closed_ = false;
      } else if (it != section_styles_columns_.end()) {
        note_columns(it->second, it->first);
      }
    } else if (name == "graphic-properties") {
      if (current_style_) graphic_places_[*current_style_] = detail::graphic_place(tag);
    } else if (name == "text-properties") {
      if (current_style_) text_styles_[*current_style_] = parse_odf_text_style(tag);
    } else if (name == "table-properties") {
      if (auto b = get_attr(tag, "break-before"); current_style_ && b && *b == "page") page_breaks_.insert(*current_style_);
      if (current_style_) table_properties(*current_style_, tag);
    } else if (name == "table-column-properties") {
      const auto w = get_attr(tag, "column-width");
      const auto pt = w ? parse_odf_length_pt(*w) : std::nullopt;
      if (current_style_ && pt && *pt > 0) column_widths_[*current_style_] = *pt;
      // "1000*": a share of the table's width.
      if (auto rel = get_attr(tag, "rel-column-width"); current_style_ && rel && rel->ends_with('*')) {
        const auto n = detail::parse_double(std::string_view(*rel).substr(0, rel->size() - 1));
        if (n && std::isfinite(*n) && *n > 0) rel_widths_[*current_style_] = *n;
      }
    } else if (name == "table-row-properties") {
      // A row's height is exact, or a least height its text may pass.
      const auto exact = get_attr(tag, "row-height");
      const auto least = get_attr(tag, "min-row-height");
      const auto pt = exact ? parse_odf_length_pt(*exact) : least ? parse_odf_length_pt(*least) : std::nullopt;
      if (current_style_ && pt && std::isfinite(*pt) && *pt > 0) row_heights_[*current_style_] = {*pt, exact.has_value()};
    } else if (name == "table-cell-properties") {
      if (current_style_ && cell_border_shows(tag)) bordered_cells_.insert(*current_style_);
      if (auto fill = get_attr(tag, "background-color"); current_style_ && fill && fill->starts_with('#')) {
        cell_fills_[*current_style_] = *fill;
      }
      if (current_style_) {
        // The editor's own grid on every side is the grid a table without lines of its own gets.
        const std::optional<std::string> grid(velmora_model::writer::kGridLine);
        if (auto sides = border_sides(tag);
            sides != velmora_model::writer::BorderSides{} && sides != velmora_model::writer::BorderSides{grid, grid, grid, grid}) {
          cell_borders_[*current_style_] = std::move(sides);
        }
        const std::string v = get_attr(tag, "vertical-align").value_or(std::string());
        if (v == "middle" || v == "bottom" || v == "top") cell_vertical_[*current_style_] = v;
        if (auto pad = cell_padding(tag)) cell_paddings_[*current_style_] = *pad;
      }
    } else if (name == "drop-cap") {
      if (current_style_ && auto_parents_.contains(*current_style_)) {
        velmora_model::writer::DropCap cap;
        const auto lines = get_attr(tag, "lines");
        const auto count = lines ? parse_u32(*lines) : std::nullopt;
        // One line tall drops nothing.
        if (count && *count > 1) {
          cap.lines = std::min<std::uint32_t>(*count, 20);
          const std::string length = get_attr(tag, "length").value_or("1");
          cap.length = length == "word" ? 0 : std::min<std::uint32_t>(parse_u32(length).value_or(1), 255);
          if (auto d = get_attr(tag, "distance")) {
            if (auto pt = parse_odf_length_pt(*d); pt && std::isfinite(*pt) && *pt > 0) cap.distance_pt = *pt;
          }
          if (cap.length > 0 || length == "word") style_look(*current_style_).drop_cap = cap;
        }
      }
    } else if (name == "tab-stop") {
      if (auto stop = tab_stop(tag); current_style_ && stop && auto_parents_.contains(*current_style_)) {
        style_look(*current_style_).tab_stops.push_back(std::move(*stop));
      }
    } else if (name == "paragraph-properties") {
      if (current_style_) {
        if (auto a = get_attr(tag, "text-align")) para_align_[*current_style_] = parse_odf_align(*a);
        if (auto m = get_attr(tag, "margin-left")) para_margin_left_[*current_style_] = parse_odf_length_pt(*m);
        if (auto b = get_attr(tag, "break-before"); b && *b == "page") page_breaks_.insert(*current_style_);
        if (auto b = get_attr(tag, "break-after"); b && *b == "page") breaks_after_.insert(*current_style_);
        if (auto b = get_attr(tag, "break-before"); b && *b == "column") column_breaks_.insert(*current_style_);
        if (auto b = get_attr(tag, "break-after"); b && *b == "column") column_breaks_after_.insert(*current_style_);
        // The paragraph's own spacing is that of its automatic style.
        if (auto_parents_.contains(*current_style_)) {
          if (auto s = paragraph_spacing(tag)) para_spacing_[*current_style_] = *s;
          // Its own border lines, fill and direction.
          if (auto sides = border_sides(tag); sides != velmora_model::writer::BorderSides{}) style_look(*current_style_).borders = std::move(sides);
          if (auto rtl = odf_right_to_left(get_attr(tag, "writing-mode"))) {
            own_direction_[*current_style_] = *rtl;
            if (*rtl) style_look(*current_style_).right_to_left = true;
          }
          if (auto fill = get_attr(tag, "background-color"); fill && fill->starts_with('#')) style_look(*current_style_).background = *fill;
        }
      }
    } else if (name == "text") {
      if (!empty) in_body_ = true;
    } else if (!in_body_) {
      return;
    } else if (name == "p" || name == "h") {
      start_paragraph(tag, name == "h", empty);
    } else if (name == "tracked-changes") {
      records_changes_ = get_attr(tag, "track-changes") == "true";
      if (!empty) {
        tracked_ = true;
        change_id_.reset();
      }
    } else if (name == "annotation") {
      if (!empty) {
        annotation_ = true;
        target_ = Target::none;
        creator_.clear();
        date_.clear();
        note_.clear();
        annotation_name_ = get_attr(tag, "name");
      }
    } else if (name == "annotation-end") {
      if (auto n = get_attr(tag, "name")) close_quote(*n);
    } else if (name == "note" && !empty) {
      interrupt(true, get_attr(tag, "note-class") == std::optional<std::string>("endnote"));
    } else if (name == "note-citation" && !empty) {
      // The number the producer showed; the note gets its own.
      skip_depth_ = 1;
    } else if (name == "text-box" && !empty) {
      interrupt(false);
    } else if (name == "list") {
      if (!empty) {
        open_container(false);
        if (depth_overflow_ == 0 && !stack_.empty()) {
          Container& list = stack_.back();
          list.style = get_attr(tag, "style-name");
          list.continues = get_attr(tag, "continue-numbering") == std::optional<std::string>("true") ||
                           get_attr(tag, "continue-list").has_value();
          for (const Container& c : stack_) list.list_depth += c.table ? 0 : 1;
        }
      }
    } else if (name == "list-item" || name == "list-header") {
      if (depth_overflow_ == 0 && !stack_.empty() && !stack_.back().table) {
        stack_.back().fresh_item = name == "list-item";
        stack_.back().in_header = name == "list-header" && !empty;
      }
      if (auto v = get_attr(tag, "start-value"); v && depth_overflow_ == 0 && !stack_.empty()) {
        Container& list = stack_.back();
        if (!list.table && list.items.empty()) {
          if (auto n = parse_u32(*v); n && *n > 0) list.start = *n;
        }
      }
    } else if (name == "table") {
      if (auto style = get_attr(tag, "style-name"); stack_.empty()) top_block_break(style);
      if (!empty) {
        open_container(true);
        if (auto style = get_attr(tag, "style-name"); style && depth_overflow_ == 0) {
          if (auto it = table_looks_.find(*style); it != table_looks_.end()) stack_.back().look = it->second;
        }
      }
    } else if (name == "table-column") {
      if (Container* t = innermost_table(); t && t->rows.empty()) {
        const auto style = get_attr(tag, "style-name");
        const auto width = style ? column_widths_.find(*style) : column_widths_.end();
        const std::uint32_t repeated = std::min<std::uint32_t>(parse_u32(get_attr(tag, "number-columns-repeated").value_or("1")).value_or(1), kMaxSpan);
        // A column without a width of its own leaves the table's grid to the page.
        for (std::uint32_t i = 0; i < std::max<std::uint32_t>(repeated, 1); ++i) {
          t->look.column_widths_pt.push_back(width == column_widths_.end() ? 0.0 : width->second);
          const auto rel = style ? rel_widths_.find(*style) : rel_widths_.end();
          t->rel_widths.push_back(rel == rel_widths_.end() ? 0.0 : rel->second);
        }
      }
    } else if (name == "table-header-rows") {
      if (Container* t = innermost_table()) t->in_header_rows = !empty;
    } else if (name == "table-row") {
      if (Container* t = innermost_table()) {
        t->cells.clear();
        t->row_open = !empty;
        const auto style = get_attr(tag, "style-name");
        const auto height = style ? row_heights_.find(*style) : row_heights_.end();
        t->row_height = height == row_heights_.end() ? velmora_model::writer::RowHeight{} : height->second;
        if (empty) end_row(*t);
      }
    } else if (name == "table-cell") {
      if (Container* t = innermost_table()) {
        t->cell_blocks.clear();
        t->cell_open = !empty;
        auto span = [&](std::string_view attr) {
          const auto n = parse_u32(get_attr(tag, attr).value_or("1"));
          return n && *n > 0 ? std::min<std::uint32_t>(*n, kMaxSpan) : 1;
        };
        t->cell_background.reset();
        t->cell_borders.reset();
        t->cell_vertical_align.reset();
        t->cell_padding.reset();
        if (auto style = get_attr(tag, "style-name")) {
          if (bordered_cells_.contains(*style)) t->bordered = true;
          if (auto fill = cell_fills_.find(*style); fill != cell_fills_.end()) t->cell_background = fill->second;
          // Cells of one style share one record of its lines.
          if (auto lines = cell_borders_.find(*style); lines != cell_borders_.end()) {
            auto& shared = shared_borders_[*style];
            if (!shared) shared = lines->second;
            t->cell_borders = shared;
          }
          if (auto v = cell_vertical_.find(*style); v != cell_vertical_.end()) t->cell_vertical_align = v->second;
          // The table's cells leave the room its first cell with a room of its own leaves.
          // Each cell's room; the table's is settled once its rows are read.
          if (auto pad = cell_paddings_.find(*style); pad != cell_paddings_.end()) t->cell_padding = pad->second;
        }
        t->cell_colspan = span("number-columns-spanned");
        t->cell_rowspan = span("number-rows-spanned");
        if (empty) end_cell(*t);
      }
    } else if (name == "frame") {
      frame_w_ = length_attr(tag, "width");
      frame_h_ = length_attr(tag, "height");
      const auto anchor = get_attr(tag, "anchor-type");
      frame_in_line_ = anchor == std::optional<std::string>("as-char") || anchor == std::optional<std::string>("char");
      // A frame its style or offsets place floats there; it keeps that place.
      frame_anchor_.reset();
      const auto style = get_attr(tag, "style-name");
      const auto place = style ? graphic_places_.find(*style) : graphic_places_.end();
      const auto x = length_attr(tag, "x"), y = length_attr(tag, "y");
      if (anchor && (*anchor == "paragraph" || *anchor == "char" || *anchor == "page") &&
          (place != graphic_places_.end() || x || y)) {
        frame_anchor_ = detail::picture_anchor(*anchor, place != graphic_places_.end() ? place->second : detail::GraphicPlace{}, x, y);
        frame_in_line_ = false;
      }
      if (!empty) ++frame_depth_;
    } else if (frame_depth_ > 0 && !empty && (tag.name == "svg:title" || tag.name == "svg:desc")) {
      // A picture's alternative text, never text of the page.
      described_ = tag.name == "svg:title" ? &frame_title_ : &frame_desc_;
      described_->clear();
    } else if (name == "image") {
      picture(tag);
    } else if (para_open_) {
      inline_start(tag, name, empty);
    }
  }

  void on_end(const Tag& tag) {
    const std::string_view name = tag.local_name();
    if (tracked_) {
      if (name == "creator" || name == "date") change_field_ = nullptr;
      if (name == "changed-region") change_id_.reset();
      else if (name == "deletion") in_deletion_ = false;
      else if (name == "p" || name == "h") in_deleted_para_ = false;
      else if (name == "tracked-changes") tracked_ = false;
      return;
    }
    if (annotation_) {
      if (name == "creator" || name == "date") {
        target_ = Target::none;
      } else if (name == "p") {
        if (!note_.empty() && note_.back() != '\n') note_ += '\n';
        target_ = Target::none;
      } else if (name == "annotation") {
        end_annotation();
      }
      return;
    }
    if (name == "list-style") {
      current_list_style_.reset();
    } else if (name == "section" && tag.name == "text:section" && !text_sections_.empty()) {
      if (text_sections_.back()) {
        // An empty one starts nothing.
        columns_closed_ = columns_opening_ == 0;
        columns_opening_ = 0;
      }
      text_sections_.pop_back();
    } else if (name == "style") {
      current_style_.reset();
    } else if (name == "note" || name == "text-box") {
      if (!interrupted_.empty()) resume();
    } else if (described_ && (tag.name == "svg:title" || tag.name == "svg:desc")) {
      described_ = nullptr;
    } else if (name == "frame" && frame_depth_ > 0) {
      --frame_depth_;
      place_picture();
    } else if (name == "text") {
      in_body_ = false;
    } else if (!in_body_) {
      return;
    } else if (name == "p" || name == "h") {
      end_paragraph();
      para_indented_ = false;
    } else if (name == "span") {
      if (para_open_ && !span_marks_.empty()) {
        marks_ = std::move(span_marks_.back());
        span_marks_.pop_back();
      }
    } else if (name == "a") {
      if (para_open_) link_.reset();
    } else if (name == "list-header") {
      if (depth_overflow_ == 0 && !stack_.empty() && !stack_.back().table) stack_.back().in_header = false;
    } else if (name == "list") {
      if (!stack_.empty() && !stack_.back().table && depth_overflow_ == 0) {
        Container c = std::move(stack_.back());
        stack_.pop_back();
        sink(list_block(c), false);
      } else if (depth_overflow_ > 0) {
        --depth_overflow_;
      }
    } else if (name == "table") {
      if (!stack_.empty() && stack_.back().table && depth_overflow_ == 0) {
        Container c = std::move(stack_.back());
        stack_.pop_back();
        sink(table_block(c), false);
      } else if (depth_overflow_ > 0) {
        --depth_overflow_;
      }
    } else if (name == "table-header-rows") {
      if (Container* t = innermost_table()) t->in_header_rows = false;
    } else if (name == "table-row") {
      if (Container* t = innermost_table(); t && t->row_open) end_row(*t);
    } else if (name == "table-cell") {
      if (Container* t = innermost_table(); t && t->cell_open) end_cell(*t);
    }
  }

  void on_text(std::string text) {
    if (tracked_) {
      if (change_field_) {
        **change_field_ += text;
        return;
      }
      if (in_deleted_para_ && change_id_) {
        auto& pieces = deleted_[*change_id_];
        if (!pieces.empty()) pieces.back() += text;
      }
      return;
    }
    if (annotation_) {
      if (target_ == Target::creator) creator_ += text;
      else if (target_ == Target::date) date_ += text;
      else if (target_ == Target::text) note_ += text;
      return;
    }
    if (described_) {
      *described_ += text;
      return;
    }
    if (!para_open_ || text.empty()) return;
    quote_text(text);
    TextMarks m = marks_;
    if (!m.revision && revision_) {
      m.revision = revision_->kind;
      m.revision_author = revision_->author;
      m.revision_date = revision_->date;
    }
    if (link_) runs_.push_back(InlineNode{InlineNode::Link{std::move(text), *link_, std::move(m)}});
    else runs_.push_back(InlineNode{InlineNode::Text{std::move(text), std::move(m)}});
  }

  void inline_start(const Tag& tag, std::string_view name, bool empty) {
    if (name == "span") {
      // A span's style sets what it sets over the spans around it.
      if (empty) return;
      span_marks_.push_back(marks_);
      if (auto s = get_attr(tag, "style-name")) {
        text_style(*s).apply(marks_);
        if (auto named = named_text_style(*s)) marks_.char_style = std::move(*named);
      }
    } else if (name == "a") {
      if (!empty) link_ = get_attr(tag, "href");
    } else if (name == "s" && empty) {
      std::uint32_t n = 1;
      if (auto c = get_attr(tag, "c")) n = parse_u32(*c).value_or(1);
      n = std::min(n, kMaxSpaces);
      quote_text(std::string(n, ' '));
      runs_.push_back(InlineNode{InlineNode::Text{std::string(n, ' '), marks_}});
    } else if (name == "tab" && empty) {
      quote_text("\t");
      runs_.push_back(InlineNode{InlineNode::Text{"\t", marks_}});
    } else if (name == "line-break" && empty) {
      quote_text(" ");
      runs_.push_back(InlineNode{InlineNode::LineBreak{}});
    } else if (name == "change-start" && empty) {
      if (auto id = get_attr(tag, "change-id")) {
        if (auto it = changes_.find(*id); it != changes_.end()) {
          revision_ = it->second;
        } else {
          ++missing_changes_;
        }
      }
    } else if (name == "change-end" && empty) {
      revision_.reset();
    } else if (name == "change" && empty) {
      deleted_text(tag);
    }
  }

  // A deletion as LibreOffice marks it: one point in the text, the removed paragraphs kept in
  // the change record. They come back as deleted runs; where the removed text spans paragraphs
  // the paragraph is split there, each part but the last ending in a deleted mark.
  void deleted_text(const Tag& tag) {
    auto id = get_attr(tag, "change-id");
    if (!id) return;
    auto it = deleted_.find(*id);
    if (it == deleted_.end()) {
      if (!changes_.contains(*id)) ++missing_changes_;
      return;
    }
    // Each deletion is placed once, so a file cannot multiply its text by repeating the mark.
    std::vector<std::string> pieces = std::move(it->second);
    deleted_.erase(it);
    TextMarks m = marks_;
    m.revision = "del";
    if (auto change = changes_.find(*id); change != changes_.end()) {
      m.revision_author = change->second.author;
      m.revision_date = change->second.date;
    }
    bool first = true;
    for (std::string& piece : pieces) {
      if (!first) {
        split_paragraph({"del", m.revision_author ? std::optional(*m.revision_author) : std::nullopt,
                         m.revision_date ? std::optional(*m.revision_date) : std::nullopt});
      }
      first = false;
      if (!piece.empty()) runs_.push_back(InlineNode{InlineNode::Text{std::move(piece), m}});
    }
  }

  // Ends the open paragraph here with the given mark and goes on in one like it.
  void split_paragraph(ParagraphMarkRevision mark) {
    if (!para_open_) return;
    split_mark_ = std::move(mark);
    const bool break_after = std::exchange(break_after_, false);
    const bool column_after = std::exchange(column_after_, false);
    end_paragraph();
    break_after_ = break_after;
    column_after_ = column_after;
    para_open_ = true;
  }

  // The heading level a paragraph's style gives it (its own name or its parent's), else 0.
  std::uint8_t style_heading_level(const std::optional<std::string>& style) const {
    if (!style) return 0;
    if (auto it = heading_styles_.find(*style); it != heading_styles_.end()) return it->second;
    return heading_style_level(*style);
  }

  // The break before a block of the body: a page of another master page starts a section (its
  // page is filled in from the style sheet), a break of the style a page; the first block's master
  // page is the document's first page and no break.
  void top_block_break(const std::optional<std::string>& style) {
    const bool first = !std::exchange(body_started_, true);
    const auto master = style ? style_masters_.find(*style) : style_masters_.end();
    const bool columns_change = std::exchange(columns_closed_, false) || columns_opening_ > 0;
    if (master != style_masters_.end() && !first) {
      blocks_.push_back(WriterBlock{WriterBlock::PageBreak{velmora_model::common::PageSetup{}}});
      out_section_masters_.push_back(master->second);
    } else if (columns_change && !first) {
      // On the same page: no master page of its own.
      blocks_.push_back(WriterBlock{WriterBlock::PageBreak{velmora_model::common::PageSetup{}, std::nullopt, std::nullopt,
                                                           velmora_model::writer::SectionStart::continuous}});
      out_section_masters_.emplace_back();
      if (style && page_breaks_.contains(*style)) blocks_.push_back(WriterBlock{WriterBlock::PageBreak{}});
    } else if (style && page_breaks_.contains(*style)) {
      blocks_.push_back(WriterBlock{WriterBlock::PageBreak{}});
    }
    if (columns_opening_ > 0) note_columns(std::exchange(columns_opening_, 0), columns_style_);
  }

  // The page section being read lays text in `count` columns of `style`: it keeps the most.
  void note_columns(std::uint8_t count, const std::string& style) {
    const std::size_t page_section = out_section_masters_.size();
    if (section_columns_.size() <= page_section) section_columns_.resize(page_section + 1, 0);
    if (section_column_styles_.size() <= page_section) section_column_styles_.resize(page_section + 1);
    if (count > section_columns_[page_section]) section_column_styles_[page_section] = style;
    section_columns_[page_section] = std::max(section_columns_[page_section], count);
  }

  void start_paragraph(const Tag& tag, bool heading, bool empty) {
    auto style = get_attr(tag, "style-name");
    // Breaks between the body's own paragraphs; those of paragraphs in lists and tables are not kept.
    const bool top = stack_.empty() && interrupted_.empty();
    if (top) top_block_break(style);
    break_after_ = top && style && breaks_after_.contains(*style);
    // A column break has no place in a table: the cell's paragraphs keep none.
    const bool in_table = std::any_of(stack_.begin(), stack_.end(), [](const Container& c) { return c.table; });
    if (style && !in_table && column_breaks_.contains(*style)) column_before_ = true;
    column_after_ = style && !in_table && column_breaks_after_.contains(*style);
    // An empty paragraph starting a column stays: its line stands at the column's top.
    if (empty && (column_before_ || column_after_)) {
      open_paragraph(tag, style, heading);
      end_paragraph();
      return;
    }
    if (empty) {
      if (std::exchange(break_after_, false)) blocks_.push_back(WriterBlock{WriterBlock::PageBreak{}});
      return;
    }
    if (style) {
      if (auto it = list_styles_.by_paragraph_style.find(*style); it != list_styles_.by_paragraph_style.end()) {
        // A list without a style of its own takes the one its paragraphs name.
        for (auto c = stack_.rbegin(); c != stack_.rend(); ++c) {
          if (c->table) break;
          if (!c->style) c->style = it->second;
          break;
        }
      }
    }
    open_paragraph(tag, style, heading);
  }

  void open_paragraph(const Tag& tag, const std::optional<std::string>& style, bool heading) {
    para_open_ = true;
    heading_ = heading;
    runs_.clear();
    link_.reset();
    // A paragraph its style starts in the next column opens with a column break, as a docx one does.
    if (std::exchange(column_before_, false)) {
      quote_text(" ");
      runs_.push_back(InlineNode{InlineNode::LineBreak{true}});
    }
    align_ = TextAlign::left;
    spacing_ = std::nullopt;
    if (style) {
      if (auto it = para_align_.find(*style); it != para_align_.end()) {
        align_ = it->second;
      } else if (auto named = resolved(*style).align) {
        align_ = *named;
      }
      if (auto it = para_spacing_.find(*style); it != para_spacing_.end()) spacing_ = it->second;
    }
    // Paragraphs of one style share its look.
    look_ = std::nullopt;
    if (style && !para_look_.empty()) {
      if (auto it = para_look_.find(*style); it != para_look_.end()) look_ = it->second;
    }
    // A direction the named style gives is kept as the paragraph's own.
    if (style && !own_direction_.contains(*style) && resolved(*style).right_to_left) {
      if (!look_) look_.emplace();
      look_->right_to_left = true;
    }
    para_indented_ = false;
    if (style) {
      const ResolvedStyle& r = resolved(*style);
      if (r.unresolved) ++unresolved_styles_;
      para_indented_ = !heading && r.indented;
      para_marks_ = heading || r.heading ? r.own : r.marks;
    } else {
      para_marks_ = TextMarks{};
    }
    marks_ = para_marks_;
    span_marks_.clear();
    last_align_ = align_;
    level_ = 1;
    const std::uint8_t style_level = style_heading_level(style);
    if (heading) {
      auto l = get_attr(tag, "outline-level");
      if (l) {
        auto v = parse_u32(*l);
        if (v && *v <= 255) level_ = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(*v, 1, 6));
      } else if (style_level) {
        level_ = style_level;
      }
    } else if (style_level) {
      heading_ = true;
      level_ = style_level;
    }
    // A named style other than the default, named directly or by the automatic style standing on it.
    style_name_ = std::nullopt;
    if (!heading_ && style) {
      auto parent = auto_parents_.find(*style);
      std::string named = parent == auto_parents_.end() ? *style : parent->second;
      if (!named.empty() && named != "Standard") style_name_ = std::move(named);
    }
  }

  // The named style an automatic paragraph style stands on, or the style itself.
  const std::string& named_of(const std::string& style) const {
    auto parent = auto_parents_.find(style);
    return parent == auto_parents_.end() || parent->second.empty() ? style : parent->second;
  }
  // Walks a named style and those it stands on, nearest first; false when the chain loops.
  template <class F>
  bool walk_named(const std::string& style, F&& f) const {
    if (!named_styles_) return true;
    const std::string* name = &style;
    for (int steps = 0; steps < 32; ++steps) {
      auto it = named_styles_->find(*name);
      if (it == named_styles_->end() || !f(it->second)) return true;
      name = &it->second.parent;
    }
    return false;
  }
  // What a paragraph style gives its paragraphs, worked out once per style: the character
  // formatting of its named styles (nearest last) under its automatic style's own, that of the
  // automatic style alone (for headings, which show their level), and the alignment of its named
  // styles. A style the file lacks, or one whose chain loops, gives the default look.
  struct ResolvedStyle {
    TextMarks marks;
    TextMarks own;
    std::optional<TextAlign> align;
    // Whether the style sets the paragraph in from the left.
    bool indented = false;
    // Whether its named styles run its lines from right to left.
    bool right_to_left = false;
    bool heading = false;
    bool unresolved = false;
  };
  // What a span's text style sets: an automatic style's own over the named style it stands on, or
  // a named style of styles.xml.
  OdtTextProps text_style(const std::string& style) const {
    OdtTextProps props;
    auto named = [&](const std::string& name) {
      if (!named_text_styles_) return;
      if (auto it = named_text_styles_->find(name); it != named_text_styles_->end()) it->second.apply(props);
    };
    if (auto it = text_styles_.find(style); it != text_styles_.end()) {
      if (auto p = text_parents_.find(style); p != text_parents_.end()) named(p->second);
      it->second.apply(props);
    } else {
      named(style);
    }
    return props;
  }

  // The named text style of styles.xml a span's style is, or stands on.
  std::optional<std::string> named_text_style(const std::string& style) const {
    const std::string* name = &style;
    if (text_styles_.contains(style)) {
      const auto parent = text_parents_.find(style);
      if (parent == text_parents_.end()) return std::nullopt;
      name = &parent->second;
    }
    if (!named_text_styles_ || !named_text_styles_->contains(*name)) return std::nullopt;
    return *name;
  }

  const ResolvedStyle& resolved(const std::string& style) {
    if (auto it = resolved_.find(style); it != resolved_.end()) return it->second;
    ResolvedStyle r;
    const std::string& named = named_of(style);
    const bool automatic = auto_parents_.contains(style);
    std::vector<const OdtParagraphStyle*> chain;
    // Standard and the heading styles are the program's own: a file may use them without defining them.
    if (named_styles_ && !automatic && !named_styles_->contains(named) && named != "Standard" &&
        heading_style_level(named) == 0) {
      r.unresolved = true;
    } else if (!walk_named(named, [&](const OdtParagraphStyle& s) {
                 chain.push_back(&s);
                 return true;
               })) {
      r.unresolved = true;
      chain.clear();
    }
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->text.apply(r.marks);
    for (const OdtParagraphStyle* s : chain) {
      if (s->align) {
        r.align = s->align;
        break;
      }
    }
    std::optional<double> margin;
    if (auto it = para_margin_left_.find(style); it != para_margin_left_.end()) margin = it->second;
    for (const OdtParagraphStyle* s : chain) {
      if (margin) break;
      margin = s->margin_left_pt;
    }
    r.indented = margin && *margin > 0;
    for (const OdtParagraphStyle* s : chain) {
      if (s->right_to_left) {
        r.right_to_left = *s->right_to_left;
        break;
      }
    }
    if (automatic) {
      if (auto it = text_styles_.find(style); it != text_styles_.end()) {
        it->second.apply(r.marks);
        it->second.apply(r.own);
      }
    }
    const std::optional<std::string> as_optional(style);
    r.heading = heading_styles_.contains(style) || style_heading_level(as_optional) != 0;
    return resolved_.emplace(style, std::move(r)).first->second;
  }

  void end_paragraph() {
    if (!para_open_) return;
    para_open_ = false;
    if (std::exchange(column_after_, false)) runs_.push_back(InlineNode{InlineNode::LineBreak{true}});
    for (auto& [name, q] : open_quotes_) q.separate = true;
    // Pictures anchored in the paragraph and the words before each come first, in their order;
    // a paragraph that only held pictures is them.
    for (auto& b : velmora_model::writer::take_pictures_without_words(runs_, align_)) images_.push_back(std::move(b));
    const bool only_pictures = !images_.empty() && !velmora_model::writer::shows_words(runs_);
    // Floating pictures come first; a paragraph that only anchors them keeps its line.
    for (auto& img : floats_) sink(std::move(img), true);
    floats_.clear();
    for (auto& img : images_) sink(std::move(img), true);
    images_.clear();
    // A paragraph ending inside an insertion or deletion has its mark inserted or deleted.
    BoxedOptional<ParagraphMarkRevision> mark = std::exchange(split_mark_, std::nullopt);
    if (!mark && revision_ && (revision_->kind == "ins" || revision_->kind == "del")) {
      mark = ParagraphMarkRevision{revision_->kind, revision_->author, revision_->date};
    }
    if (!only_pictures) {
      WriterBlock b = heading_ ? WriterBlock{WriterBlock::Heading{level_, align_, std::move(runs_), std::move(mark), spacing_, look_}}
                               : WriterBlock{WriterBlock::Paragraph{align_, std::move(runs_), std::move(mark), style_name_, spacing_, look_}};
      sink(std::move(b), true);
    }
    runs_.clear();
    // Text boxes anchored in the paragraph follow it.
    for (auto& b : after_) sink(std::move(b), true);
    after_.clear();
    if (std::exchange(break_after_, false)) blocks_.push_back(WriterBlock{WriterBlock::PageBreak{}});
  }

  // Where a finished block goes: the open cell of the innermost table, else an item of the
  // innermost list (the first paragraph of a list item opens an item, its further paragraphs
  // join it; a nested list or table joins the item before it), else the top level.
  void sink(WriterBlock block, bool own_item) {
    // A list closing stands between no two paragraphs: its last paragraph and the next one meet.
    // Its buffers move with it, so the paragraph kept from inside it stays where it is; any other
    // may move as the list joins its item.
    if (std::holds_alternative<WriterBlock::BulletList>(block.value) || std::holds_alternative<WriterBlock::OrderedList>(block.value)) {
      if (last_item_para_ && last_paragraph(block) != last_item_para_) last_item_para_ = nullptr;
    } else {
      ++sunk_;
    }
    for (auto it = stack_.rbegin(); it != stack_.rend(); ++it) {
      if (it->table) {
        if (!it->cell_open) continue;
        settle(it->cell_blocks, std::move(block), own_item);
        return;
      }
      // A list item's style is the list's, unless the list is in a list style of the file's own,
      // whose paragraphs keep their own.
      bool contextual = false;
      if (auto* p = std::get_if<WriterBlock::Paragraph>(&block.value)) {
        contextual = contextual_spacing(*p);
        if (!in_file_list_style(it)) p->style_name = std::nullopt;
      }
      std::vector<WriterBlock>* into = nullptr;
      if (it->in_header && it->items.empty()) {
        // An entry without a number heading a list: LibreOffice splits a list there, so it goes
        // on the item before when a list stands just before, else it stands on its own.
        std::vector<WriterBlock>& outer = outer_blocks(std::next(it));
        into = last_item(outer);
        if (!into) into = &outer;
      } else {
        if (it->items.empty() || (own_item && it->fresh_item)) it->items.emplace_back();
        if (own_item) it->fresh_item = false;
        into = &it->items.back();
      }
      into->push_back(std::move(block));
      // Kept where it is stored: the next item's paragraph may take the space below it away.
      if (contextual) last_item_para_ = &std::get<WriterBlock::Paragraph>(into->back().value);
      return;
    }
    settle(blocks_, std::move(block), own_item);
  }

  // Items in a style that leaves out the space between its paragraphs (Word's "List
  // Paragraph") stand without it, as the file shows them, also where their style becomes the
  // list's: the item before (the paragraph sunk last, while only paragraphs followed) loses the
  // space below it and this one the space above.
  bool contextual_spacing(WriterBlock::Paragraph& p) {
    WriterBlock::Paragraph* before = std::exchange(last_item_para_, nullptr);
    if (!p.style_name || !style_contextual(*p.style_name)) return false;
    if (before && before_style_ == *p.style_name && sunk_ == before_sunk_ + 1) {
      ParagraphSpacing below = before->spacing ? *before->spacing : ParagraphSpacing{};
      below.after_pt = 0;
      before->spacing = std::move(below);
      ParagraphSpacing above = p.spacing ? *p.spacing : ParagraphSpacing{};
      above.before_pt = 0;
      p.spacing = std::move(above);
    }
    before_style_ = *p.style_name;
    before_sunk_ = sunk_;
    return true;
  }
  // The paragraph a list ends with, through the lists it ends with.
  static WriterBlock::Paragraph* last_paragraph(WriterBlock& block) {
    WriterBlock* at = &block;
    for (int depth = 0; depth < 64; ++depth) {
      if (auto* p = std::get_if<WriterBlock::Paragraph>(&at->value)) return p;
      std::vector<std::vector<WriterBlock>>* items = nullptr;
      if (auto* b = std::get_if<WriterBlock::BulletList>(&at->value)) items = &b->items;
      if (auto* o = std::get_if<WriterBlock::OrderedList>(&at->value)) items = &o->items;
      if (!items || items->empty() || items->back().empty()) return nullptr;
      at = &items->back().back();
    }
    return nullptr;
  }
  bool style_contextual(const std::string& style) const {
    std::optional<bool> on;
    walk_named(style, [&](const OdtParagraphStyle& s) {
      on = s.contextual;
      return !on.has_value();
    });
    return on.value_or(false);
  }

  // A paragraph outside lists whose style indents it, straight after a list, is a further
  // paragraph of the list's last item (as LibreOffice writes Word's list continuations).
  void settle(std::vector<WriterBlock>& into, WriterBlock block, bool own_item) {
    if (own_item && para_indented_) {
      if (auto* item = last_item(into)) {
        if (auto* p = std::get_if<WriterBlock::Paragraph>(&block.value)) {
          p->style_name = std::nullopt;
          velmora_model::writer::drop_indents(p->spacing);
        }
        item->push_back(std::move(block));
        return;
      }
    }
    into.push_back(std::move(block));
  }

  static std::vector<WriterBlock>* last_item(std::vector<WriterBlock>& blocks) {
    if (blocks.empty()) return nullptr;
    std::vector<std::vector<WriterBlock>>* items = nullptr;
    if (auto* o = std::get_if<WriterBlock::OrderedList>(&blocks.back().value)) items = &o->items;
    if (auto* b = std::get_if<WriterBlock::BulletList>(&blocks.back().value)) items = &b->items;
    return items && !items->empty() ? &items->back() : nullptr;
  }

  // The blocks a container outward of `it` takes in: the open cell of a table, the last item of
  // a list, else the top level.
  std::vector<WriterBlock>& outer_blocks(std::vector<Container>::reverse_iterator it) {
    for (; it != stack_.rend(); ++it) {
      if (it->table) {
        if (it->cell_open) return it->cell_blocks;
        continue;
      }
      if (it->items.empty()) it->items.emplace_back();
      return it->items.back();
    }
    return blocks_;
  }

  void open_container(bool table) {
    if (stack_.size() >= kMaxNesting || depth_overflow_ > 0) {
      ++depth_overflow_;
      return;
    }
    Container c;
    c.table = table;
    stack_.push_back(std::move(c));
  }

  Container* innermost_table() {
    if (depth_overflow_ > 0 || stack_.empty() || !stack_.back().table) return nullptr;
    return &stack_.back();
  }

  void end_cell(Container& t) {
    t.cell_open = false;
    TableCellData cell;
    cell.blocks = std::move(t.cell_blocks);
    cell.colspan = t.cell_colspan;
    cell.rowspan = t.cell_rowspan;
    cell.background = std::move(t.cell_background);
    cell.borders = std::move(t.cell_borders);
    cell.vertical_align = std::move(t.cell_vertical_align);
    if (t.cell_padding) cell.padding = *t.cell_padding;
    t.cell_blocks.clear();
    t.cells.push_back(std::move(cell));
  }

  void end_row(Container& t) {
    t.row_open = false;
    TableRowData row;
    row.cells = std::move(t.cells);
    t.cells.clear();
    row.is_header = t.in_header_rows;
    t.rows.push_back(std::move(row));
    t.look.row_heights.push_back(t.row_height);
  }

  void end_annotation() {
    annotation_ = false;
    if (annotation_name_ && open_quotes_.size() < kMaxOpenQuotes) {
      open_quotes_.insert_or_assign(*annotation_name_, OpenQuote{comments_.size(), {}, false});
    }
    annotation_name_.reset();
    WriterComment c;
    c.id = "odt-cmt-" + std::to_string(comments_.size() + 1);
    // Where the annotation stands tells which occurrence of its words it is on.
    if (para_open_) runs_.push_back(velmora_model::writer::comment_place(c.id));
    c.author = detail::is_blank(creator_) ? "Author" : creator_;
    c.created_at = date_;
    while (!note_.empty() && note_.back() == '\n') note_.pop_back();
    c.text = std::move(note_);
    note_.clear();
    comments_.push_back(std::move(c));
  }

  static std::optional<double> length_attr(const Tag& tag, std::string_view name) {
    auto v = get_attr(tag, name);
    return v ? parse_odf_length_pt(*v) : std::nullopt;
  }

  void picture(const Tag& tag) {
    if (!archive_) return;
    auto href = get_attr(tag, "href");
    if (!href) return;
    std::string_view path = *href;
    while (path.starts_with("./")) path.remove_prefix(2);
    auto bytes = archive_->get_bytes(path);
    if (!bytes) return;
    WriterBlock::Image img;
    img.data_url = "data:" + odp::odp_mime_from_path(*href) + ";base64," + velmora_json::base64_encode(*bytes);
    img.width_pt = frame_w_;
    img.height_pt = frame_h_;
    img.align = last_align_;
    frame_w_.reset();
    frame_h_.reset();
    const bool in_line = std::exchange(frame_in_line_, false);
    pictures_used_.insert(std::string(path));
    place_picture();
    frame_title_.clear();
    frame_desc_.clear();
    if (frame_anchor_) img.anchor = std::move(*std::exchange(frame_anchor_, std::nullopt));
    // Its frame's title and description may still follow.
    picture_ = std::move(img);
    picture_in_line_ = in_line;
    if (frame_depth_ == 0) place_picture();
  }

  void place_picture() {
    if (!picture_) return;
    WriterBlock::Image img = std::move(*picture_);
    picture_.reset();
    img.alt = std::move(frame_desc_);
    if (!frame_title_.empty()) img.title = std::move(frame_title_);
    frame_desc_.clear();
    frame_title_.clear();
    if (para_open_ && img.anchor) {
      // It floats where its place says: it goes before its paragraph's block, which stays whole.
      floats_.push_back(WriterBlock{std::move(img)});
    } else if (para_open_ && picture_in_line_) {
      // Anchored to a character, the picture stands among the words.
      runs_.push_back(InlineNode{velmora_model::writer::inline_picture(std::move(img))});
    } else if (para_open_) {
      // A picture anchored to the paragraph or page stands as a block: the words before it go in
      // a block of their own.
      if (velmora_model::writer::shows_words(runs_)) {
        images_.push_back(heading_ ? WriterBlock{WriterBlock::Heading{level_, align_, std::move(runs_), std::nullopt, spacing_, look_}}
                                   : WriterBlock{WriterBlock::Paragraph{align_, std::move(runs_), std::nullopt, style_name_, spacing_, look_}});
      } else {
        for (auto& b : velmora_model::writer::take_pictures_without_words(runs_, align_)) images_.push_back(std::move(b));
      }
      runs_.clear();
      images_.push_back(WriterBlock{std::move(img)});
    } else {
      sink(WriterBlock{std::move(img)}, true);
    }
  }

  // The look of an automatic paragraph style, made at its first part.
  velmora_model::writer::ParagraphLook& style_look(const std::string& style) {
    auto& look = para_look_[style];
    if (!look) look.emplace();
    return *look;
  }

  void table_properties(const std::string& style, const Tag& tag) {
    velmora_model::writer::TableLook look;
    const auto w = get_attr(tag, "width");
    if (auto pt = w ? parse_odf_length_pt(*w) : std::nullopt; pt && *pt > 0) look.width_pt = pt;
    const std::string align = get_attr(tag, "align").value_or(std::string());
    if (align == "center") look.align = TextAlign::center;
    if (align == "right") look.align = TextAlign::right;
    if (align == "left") look.align = TextAlign::left;
    const auto margin = get_attr(tag, "margin-left");
    if (auto pt = margin ? parse_odf_length_pt(*margin) : std::nullopt; pt && std::isfinite(*pt) && *pt != 0) look.margin_left_pt = pt;
    if (look != velmora_model::writer::TableLook{}) table_looks_[style] = std::move(look);
  }

  // A table none of whose cells draws a border is drawn without any.
  static WriterBlock table_block(Container& c) {
    WriterBlock::Table t{std::move(c.rows)};
    if (!c.bordered) t.borders = std::string("none");
    // Columns without a width of their own give no grid, unless they all give their share of the
    // table's width.
    auto& widths = c.look.column_widths_pt;
    const double rel_sum = std::accumulate(c.rel_widths.begin(), c.rel_widths.end(), 0.0);
    if (std::find(widths.begin(), widths.end(), 0.0) != widths.end() && c.look.width_pt && c.rel_widths.size() == widths.size() &&
        std::find(c.rel_widths.begin(), c.rel_widths.end(), 0.0) == c.rel_widths.end() && rel_sum > 0) {
      for (std::size_t i = 0; i < widths.size(); ++i) widths[i] = c.rel_widths[i] / rel_sum * *c.look.width_pt;
    }
    if (std::find(widths.begin(), widths.end(), 0.0) != widths.end()) widths.clear();
    // The room most of its cells leave is the table's; a cell leaving another keeps its own.
    std::vector<std::pair<velmora_model::writer::CellPadding, std::size_t>> rooms;
    for (const auto& row : t.rows) {
      for (const auto& cell : row.cells) {
        if (!cell.padding) continue;
        auto it = std::find_if(rooms.begin(), rooms.end(), [&](const auto& r) { return r.first == *cell.padding; });
        if (it == rooms.end()) rooms.emplace_back(*cell.padding, 1);
        else ++it->second;
      }
    }
    if (!rooms.empty() && !c.look.cell_padding) {
      c.look.cell_padding = std::max_element(rooms.begin(), rooms.end(), [](const auto& a, const auto& b) {
                              return a.second < b.second;
                            })->first;
    }
    for (auto& row : t.rows) {
      for (auto& cell : row.cells) {
        if (cell.padding && (!c.look.cell_padding || *cell.padding == *c.look.cell_padding)) cell.padding = std::nullopt;
      }
    }
    // Rows whose text alone sets their height need no list.
    auto& heights = c.look.row_heights;
    if (std::all_of(heights.begin(), heights.end(), [](const auto& h) { return h.height_pt <= 0; })) heights.clear();
    if (c.look != velmora_model::writer::TableLook{}) t.look = std::move(c.look);
    return WriterBlock{std::move(t)};
  }

  // The kind of a finished list: what its style (or the nearest enclosing list's) shows at its level.
  WriterBlock list_block(Container& c) {
    std::optional<std::string> style = c.style;
    for (auto it = stack_.rbegin(); !style && it != stack_.rend(); ++it) {
      if (!it->table) style = it->style;
    }
    OdtListLevel level;
    if (style) {
      if (auto it = list_styles_.levels.find(*style); it != list_styles_.levels.end()) {
        const std::size_t l = std::max<std::size_t>(c.list_depth, 1);
        if (auto lv = it->second.find(l); lv != it->second.end()) level = lv->second;
      }
    }
    if (level.ordered) {
      std::uint32_t start = c.start.value_or(level.start);
      // An outline interrupted by text goes on counting where its style's last list stopped.
      if (style && c.list_depth <= 1) {
        if (auto next = next_number_.find(*style); next != next_number_.end() && c.continues && !c.start) start = next->second;
        next_number_[*style] = start + static_cast<std::uint32_t>(c.items.size());
      }
      WriterBlock::OrderedList list{start, std::move(c.items)};
      const std::size_t depth = std::max<std::size_t>(c.list_depth, 1);
      label_of(level, depth, list);
      list.style_name = file_list_style(c.style);
      return WriterBlock{std::move(list)};
    }
    return WriterBlock{WriterBlock::BulletList{std::move(c.items), file_list_style(c.style)}};
  }

  // Whether the list (and those around it up to a table) is in a list style of the file's own.
  bool in_file_list_style(std::vector<Container>::reverse_iterator list) const {
    for (; list != stack_.rend() && !list->table; ++list) {
      if (list->style) return file_list_style(list->style).has_value();
    }
    return false;
  }

  // A list style of the file's own; the ones our save makes stand for what the list block says.
  static std::optional<std::string> file_list_style(const std::optional<std::string>& style) {
    if (!style || *style == "L_bullet") return std::nullopt;
    if (style->starts_with("L_number") &&
        std::all_of(style->begin() + 8, style->end(), [](char ch) { return ch >= '0' && ch <= '9'; })) {
      return std::nullopt;
    }
    return style;
  }

  // The list's label in the model's terms; a plain "1." label says nothing.
  static void label_of(const OdtListLevel& level, std::size_t depth, WriterBlock::OrderedList& list) {
    static const std::pair<std::string_view, std::string_view> kFormats[] = {
        {"a", "lowerLetter"}, {"A", "upperLetter"}, {"i", "lowerRoman"}, {"I", "upperRoman"}};
    for (const auto& [odf, name] : kFormats) {
      if (level.format == odf) list.format = std::string(name);
    }
    std::string text = level.prefix;
    for (std::size_t k = depth + 1 - std::min<std::size_t>(level.shown, depth); k <= depth; ++k) {
      text += "%" + std::to_string(k);
      if (k < depth) text += ".";
    }
    text += level.suffix;
    if (text != "%" + std::to_string(depth) + ".") list.level_text = std::move(text);
  }

  // A note or a text box stops the paragraph around it; its own blocks are read apart.
  void interrupt(bool note, bool endnote = false) {
    if (interrupted_.size() >= kMaxInterrupts) {
      skip_depth_ = 1;
      return;
    }
    Interrupted saved;
    saved.note = note;
    saved.endnote = endnote;
    saved.para_open = std::exchange(para_open_, false);
    saved.heading = heading_;
    saved.level = level_;
    saved.align = align_;
    saved.style_name = std::move(style_name_);
    saved.spacing = std::move(spacing_);
    saved.look = std::move(look_);
    saved.indented = std::exchange(para_indented_, false);
    saved.runs = std::move(runs_);
    saved.marks = marks_;
    saved.para_marks = para_marks_;
    saved.span_marks = std::move(span_marks_);
    saved.link = std::move(link_);
    saved.stack = std::move(stack_);
    saved.depth_overflow = std::exchange(depth_overflow_, 0);
    saved.blocks = std::move(blocks_);
    saved.after = std::move(after_);
    saved.images = std::move(images_);
    interrupted_.push_back(std::move(saved));
    runs_.clear();
    stack_.clear();
    blocks_.clear();
    after_.clear();
    images_.clear();
    marks_ = para_marks_ = TextMarks{};
    span_marks_.clear();
    link_.reset();
  }

  void resume() {
    end_paragraph();
    while (!stack_.empty()) {
      Container c = std::move(stack_.back());
      stack_.pop_back();
      sink(c.table ? table_block(c) : list_block(c), false);
    }
    std::vector<WriterBlock> inner = std::move(blocks_);
    Interrupted saved = std::move(interrupted_.back());
    interrupted_.pop_back();
    para_open_ = saved.para_open;
    heading_ = saved.heading;
    level_ = saved.level;
    align_ = saved.align;
    style_name_ = std::move(saved.style_name);
    spacing_ = std::move(saved.spacing);
    look_ = std::move(saved.look);
    para_indented_ = saved.indented;
    runs_ = std::move(saved.runs);
    marks_ = saved.marks;
    para_marks_ = saved.para_marks;
    span_marks_ = std::move(saved.span_marks);
    link_ = std::move(saved.link);
    stack_ = std::move(saved.stack);
    depth_overflow_ = saved.depth_overflow;
    blocks_ = std::move(saved.blocks);
    after_ = std::move(saved.after);
    images_ = std::move(saved.images);
    if (saved.note) {
      notes_.push_back(std::move(inner));
      InlineNode marker = velmora_model::writer::note_marker(
          notes_.size(), marks_, saved.endnote ? velmora_model::writer::kEndnote : velmora_model::writer::kFootnote);
      quote_text(std::get<InlineNode::Text>(marker.value).text);
      if (para_open_) runs_.push_back(std::move(marker));
    } else if (para_open_) {
      for (auto& b : inner) after_.push_back(std::move(b));
    } else {
      for (auto& b : inner) sink(std::move(b), true);
    }
  }

  void quote_text(std::string_view text) {
    for (auto& [name, q] : open_quotes_) {
      if (q.text.size() >= kMaxQuote) continue;
      if (q.separate && !q.text.empty()) q.text += ' ';
      q.separate = false;
      q.text += text;
    }
  }

  void close_quote(std::string_view name) {
    auto it = open_quotes_.find(std::string(name));
    if (it == open_quotes_.end()) return;
    if (it->second.comment < comments_.size()) comments_[it->second.comment].quote = std::move(it->second.text);
    open_quotes_.erase(it);
  }

  static constexpr std::size_t kMaxInterrupts = 8;
  static constexpr std::size_t kMaxOpenQuotes = 256;
  static constexpr std::size_t kMaxQuote = 1u << 16;

  const SafeZipArchive* archive_;
  std::vector<WriterBlock> blocks_;
  std::vector<WriterComment> comments_;
  std::size_t skip_depth_ = 0;
  OdtListStyles list_styles_;
  std::optional<std::string> current_list_style_;
  std::vector<Interrupted> interrupted_;
  std::vector<std::vector<WriterBlock>> notes_;
  std::vector<WriterBlock> after_;
  std::vector<WriterBlock> images_;
  struct OpenQuote {
    std::size_t comment = 0;
    std::string text;
    bool separate = false;
  };
  std::unordered_map<std::string, OpenQuote> open_quotes_;
  std::optional<std::string> annotation_name_;

 public:
  std::unordered_set<std::string> pictures_used_;

 private:

  std::unordered_map<std::string, OdtTextProps> text_styles_;
  // Automatic cell styles that draw a border on some side.
  std::unordered_set<std::string> bordered_cells_;
  const OdtParagraphStyles* named_styles_ = nullptr;
  const OdtTextStyles* named_text_styles_ = nullptr;
  // Automatic text styles and the named ones they stand on.
  std::unordered_map<std::string, std::string> text_parents_;
  std::unordered_map<std::string, ResolvedStyle> resolved_;
  std::unordered_map<std::string, TextAlign> para_align_;
  std::unordered_set<std::string> page_breaks_, breaks_after_;
  // Paragraph styles starting their paragraphs in the next column, or the text after them; and
  // whether the paragraph being read starts or ends with such a break.
  std::unordered_set<std::string> column_breaks_, column_breaks_after_;
  bool column_before_ = false, column_after_ = false;
  // Automatic styles that start a page of a master page, by name; the master page of each section
  // after the first, in order.
  std::unordered_map<std::string, std::string> style_masters_;
  std::vector<std::string> out_section_masters_;
  // Section styles laying their text in columns: how many; and the most of a text section in each
  // page section so far.
  std::unordered_map<std::string, std::uint8_t> section_styles_columns_;
  std::vector<std::uint8_t> section_columns_;
  // Of each open text section, whether it is one in columns among the body's text; the columns
  // of such a section until its first block, and whether one ended since the last block.
  std::vector<bool> text_sections_;
  std::uint8_t columns_opening_ = 0;
  std::string columns_style_;
  std::vector<std::string> section_column_styles_;
  bool columns_closed_ = false;
  bool body_started_ = false;
  // Table cell styles' fill colours.
  std::unordered_map<std::string, std::string> cell_fills_;
  bool break_after_ = false;
  // Automatic paragraph styles whose parent is a "Heading N" style, with N.
  std::unordered_map<std::string, std::uint8_t> heading_styles_;
  // Automatic paragraph styles, with the named style each stands on (empty: none).
  std::unordered_map<std::string, std::string> auto_parents_;
  // The list item paragraph sunk last in a style leaving out the space between its paragraphs,
  // its style and its count of blocks sunk.
  WriterBlock::Paragraph* last_item_para_ = nullptr;
  std::string before_style_;
  std::size_t before_sunk_ = 0;
  std::size_t sunk_ = 0;
  // The named style of the open paragraph, and the spacing it sets for itself.
  BoxedOptional<std::string> style_name_;
  BoxedOptional<ParagraphSpacing> spacing_;
  std::unordered_map<std::string, ParagraphSpacing> para_spacing_;
  // The open paragraph's own look, and that of each automatic paragraph style.
  BoxedOptional<velmora_model::writer::ParagraphLook> look_;
  std::unordered_map<std::string, BoxedOptional<velmora_model::writer::ParagraphLook>> para_look_;
  // Automatic paragraph style -> the direction it sets itself (style:writing-mode), right to left or not.
  std::unordered_map<std::string, bool> own_direction_;
  // Table styles' width and place, column styles' widths, cell styles' lines and vertical places.
  std::unordered_map<std::string, velmora_model::writer::TableLook> table_looks_;
  std::unordered_map<std::string, double> column_widths_;
  std::unordered_map<std::string, double> rel_widths_;
  std::unordered_map<std::string, velmora_model::writer::RowHeight> row_heights_;
  std::unordered_map<std::string, velmora_model::writer::BorderSides> cell_borders_;
  std::unordered_map<std::string, BoxedOptional<velmora_model::writer::BorderSides>> shared_borders_;
  std::unordered_map<std::string, std::string> cell_vertical_;
  std::unordered_map<std::string, velmora_model::writer::CellPadding> cell_paddings_;
  std::unordered_map<std::string, std::optional<double>> para_margin_left_;
  // The paragraph being read is set in from the left by its style.
  bool para_indented_ = false;
  // Each change: its kind ("ins" or "del"), who made it and when.
  struct Change {
    std::string kind;
    std::optional<std::string> author;
    std::optional<std::string> date;
  };
  std::unordered_map<std::string, Change> changes_;
  // By list style, the number after the last item of its last top-level list.
  std::unordered_map<std::string, std::uint32_t> next_number_;
  std::size_t missing_changes_ = 0;
  std::size_t unresolved_styles_ = 0;
  bool records_changes_ = false;
  std::optional<std::string>* change_field_ = nullptr;
  std::optional<std::string> current_style_;

  bool in_body_ = false;
  bool tracked_ = false;
  bool annotation_ = false;

  bool para_open_ = false;
  bool heading_ = false;
  std::uint8_t level_ = 1;
  TextAlign align_ = TextAlign::left;
  TextAlign last_align_ = TextAlign::left;
  std::vector<InlineNode> runs_;
  TextMarks marks_;
  // What the open paragraph's styles give its words, under what its spans give them.
  TextMarks para_marks_;
  // The marks outside each open span, outermost first.
  std::vector<TextMarks> span_marks_;
  std::optional<std::string> link_;
  std::optional<Change> revision_;
  std::optional<ParagraphMarkRevision> split_mark_;

  std::vector<Container> stack_;
  std::size_t depth_overflow_ = 0;

  std::optional<double> frame_w_;
  std::optional<double> frame_h_;
  std::size_t frame_depth_ = 0;
  // The last frame, and the picture waiting for its frame's end, are anchored to a character.
  bool frame_in_line_ = false;
  bool picture_in_line_ = false;
  std::optional<WriterBlock::Image> picture_;
  // Where the last frame floats, and the floating pictures of the open paragraph.
  std::optional<velmora_model::writer::PictureAnchor> frame_anchor_;
  std::vector<WriterBlock> floats_;
  // The place and wrap each graphic style gives its frames.
  std::unordered_map<std::string, detail::GraphicPlace> graphic_places_;
  std::string frame_title_, frame_desc_;
  std::string* described_ = nullptr;

  Target target_ = Target::none;
  std::string creator_, date_, note_;
  std::optional<std::string> change_id_;
  bool in_deletion_ = false;
  bool in_deleted_para_ = false;
  // The removed text of each deletion, one piece per paragraph.
  std::unordered_map<std::string, std::vector<std::string>> deleted_;
};

}  // namespace

OdtContent parse_odt_content(std::string_view xml, const SafeZipArchive* archive, const OdtListStyles* list_styles,
                              const OdtParagraphStyles* paragraph_styles, const OdtTextStyles* text_styles) {
  ContentPass pass(archive, list_styles, paragraph_styles, text_styles);
  OdtContent out = pass.run(xml);
  velmora_model::writer::settle_comment_places(out.blocks, out.comments);
  out.pictures.assign(pass.pictures_used_.begin(), pass.pictures_used_.end());
  return out;
}

}  // namespace velmora_odf::odt
