// The body pass over word/document.xml. Open paragraphs and tables are kept on stacks, so a
// table inside a cell stays in that cell and a text box's paragraphs follow the paragraph
// that holds them; nothing recurses, and the stacks stop growing at a fixed depth.
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <utility>
#include <vector>

#include "docx/docx_shared.h"
#include "velmora/json/base64.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/inline_pictures.h"
#include "velmora/model/writer/notes.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::docx {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::common::PageSetup;
using velmora_model::common::PageSizeKind;
using velmora_model::writer::InlineNode;
using velmora_model::writer::SectionStart;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using namespace detail;

// Deeper paragraphs (text boxes in text boxes) and tables are read into the innermost kept one.
constexpr std::size_t kMaxParagraphDepth = 16;
constexpr std::size_t kMaxTableDepth = 64;
// Every picture block holds its own copy of the data URL; a file naming one large picture over
// and over stops getting pictures (they read as their paragraph's text) once the copies reach
// about the base64 size of the archive's own limit.
constexpr std::size_t kImageTextBudget = 384u << 20;

struct ParaState {
  // Pictures of the paragraph and the text before each, in their order; the runs after the
  // last picture make the paragraph's own block.
  std::vector<WriterBlock> pieces;
  bool has_picture = false;
  std::vector<InlineNode> runs;
  std::optional<std::string> num_id;
  std::optional<int> list_level;
  std::optional<std::string> style_id;
  // The paragraph's own left indent (w:ind), in twentieths of a point.
  std::optional<int> indent;
  bool is_heading = false;
  std::uint8_t heading_level = 1;
  bool is_list = false;
  // A page break before the paragraph (its own property, or a break run before its words), and
  // where in its runs a break run stands after words: the paragraph is split there.
  bool page_break = false;
  std::optional<std::size_t> break_at;
  bool is_quote = false;
  // A drop cap: a frame holding the first letters of the paragraph after it, and how they drop
  // into its lines (length unset) where they do.
  bool drop_cap = false;
  std::optional<velmora_model::writer::DropCap> drop_look;
  // Whether the paragraph sets its direction itself (w:bidi), over its style's.
  std::optional<bool> own_bidi;
  // A named style of the file's own that no other block stands for.
  velmora_model::common::BoxedOptional<std::string> style_name;
  velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphSpacing> spacing;
  // Its own tab stops (from the margin until the paragraph ends), border lines and fill; boxed
  // only once the paragraph sets one, as most set none.
  velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphLook> look;
  TextAlign align = TextAlign::left;
  // The run being read.
  bool in_run = false;
  bool in_text = false;
  std::string text_buffer;
  TextMarks run_marks;
  std::optional<std::string> href;
  // Open change wrappers, innermost last: a deletion inside an insertion reads as deleted.
  struct Revision {
    velmora_model::common::BoxedOptional<std::string> kind;
    // Boxed once here, shared by every run of the change.
    velmora_model::common::BoxedOptional<std::string> author;
    velmora_model::common::BoxedOptional<std::string> date;
  };
  std::vector<Revision> revisions;
  // Inside the paragraph's own properties, where a change marks the paragraph's end.
  std::uint8_t props_depth = 0;
  // The paragraph ends a section that starts the next one on a new page.
  bool section_ends = false;
  velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphMarkRevision> mark_revision;
  // Blocks of text boxes anchored in this paragraph; they follow its own block.
  std::vector<WriterBlock> after;
  // Pictures floating from this paragraph; they go before its own block.
  std::vector<WriterBlock> floats;
};

struct CellState {
  std::vector<WriterBlock> blocks;
  std::uint32_t colspan = 1;
  // Merged downwards: the first cell of a merge, or a part of the one above.
  bool restarts = false;
  bool continues = false;
  std::optional<std::string> background;
  velmora_model::common::BoxedOptional<velmora_model::writer::BorderSides> borders;
  std::optional<std::string> vertical_align;
  // Its own margins (top, bottom, left, right) in twentieths of a point.
  std::array<std::optional<double>, 4> margins;
  // Its own width in points, where the file gives one in twentieths, or as a share of the table's.
  std::optional<double> width_pt;
  std::optional<double> width_share;
};

struct TableState {
  std::vector<TableRowData> rows;
  std::vector<TableCellData> cells;
  bool row_is_header = false;
  velmora_model::writer::RowHeight row_height;
  std::optional<CellState> cell;
  // The grid column the next cell of the row starts at, and the cells merged downwards by the
  // grid column they start at (row and index in it).
  std::size_t grid_column = 0;
  std::map<std::size_t, std::pair<std::size_t, std::size_t>> merges;
  // The table's own borders (whether any draws a line) and its style.
  std::optional<bool> borders;
  std::optional<std::string> style;
  // Its own border lines by side (in kTableSides' order), grid and place.
  std::array<std::optional<std::string>, 6> lines;
  // Its own cell margins (top, bottom, left, right) in twentieths of a point.
  std::array<std::optional<double>, 4> margins;
  velmora_model::writer::TableLook look;
  // Per grid column, the width the first cell of that column alone gives (0: none yet): the
  // columns' widths where the grid gives none.
  std::vector<double> cell_widths;
  // The same for cells whose widths are shares of the table's, and the table's own share of the
  // text's width where it gives one.
  std::vector<double> cell_shares;
  std::optional<double> width_share;
};

// The sides a table's borders name, in the order TableState keeps their lines.
constexpr std::string_view kTableSides[] = {"top", "left", "bottom", "right", "insideH", "insideV"};

// Sets a side of `sides` from a border element named for it; false for other elements.
bool set_side(velmora_model::writer::BorderSides& sides, std::string_view name, std::string line) {
  const std::string_view which = detail::border_side(name);
  std::optional<std::string>* side = which == "top"      ? &sides.top
                                     : which == "bottom" ? &sides.bottom
                                     : which == "left"   ? &sides.left
                                     : which == "right"  ? &sides.right
                                                         : nullptr;
  if (!side) return false;
  *side = std::move(line);
  return true;
}

bool on_off(const xml::Tag& tag) {
  const auto val = get_attr(tag, "val");
  return !(val && (*val == "0" || *val == "false" || *val == "off"));
}

class BodyPass {
 public:
  BodyPass(const rels::RelationshipMap& rels, const velmora_zipxml::SafeZipArchive* archive,
           const DocxNumbering& numbering, bool notes = false, const DocxNotes* known_notes = nullptr)
      : rels_(rels), archive_(archive), numbering_(numbering), notes_mode_(notes), known_notes_(known_notes) {}

  DocxBody run(std::string_view text) {
    xml::XmlReader reader(text);
    for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
         e = reader.next()) {
      if (skip_depth_ > 0) {
        if (e.kind == xml::EventKind::Start) ++skip_depth_;
        if (e.kind == xml::EventKind::End) --skip_depth_;
        continue;
      }
      switch (e.kind) {
        case xml::EventKind::Start:
          start(e.tag);
          break;
        case xml::EventKind::Empty:
          empty(e.tag);
          break;
        case xml::EventKind::End:
          end(e.tag.local_name());
          break;
        case xml::EventKind::Text:
          if (anchor_field_ != 0) anchor_text_.append(e.text);
          if (in_text()) {
            // Only line ends change in decoding; most text goes over as it stands.
            std::string& buffer = paras_.back().text_buffer;
            if (e.text.find('\r') == std::string_view::npos) {
              buffer.append(e.text);
            } else {
              buffer += velmora_zipxml::xml_utils::decode_text(e.text);
            }
          }
          break;
        case xml::EventKind::GeneralRef:
          if (in_text()) paras_.back().text_buffer += velmora_zipxml::xml_utils::decode_general_ref(e.text);
          break;
        default:
          break;
      }
    }
    // A pass cut short keeps the list it was collecting, and a drop cap no paragraph followed.
    flush_list();
    if (!drop_cap_.empty()) blocks_.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, std::move(drop_cap_)}});
    settle_lists(blocks_, 0);
    // Each section's break begins the next section the way that section's properties say.
    std::size_t ended = 0;
    for (WriterBlock& block : blocks_) {
      auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
      if (!brk || !brk->section || ended >= break_next_sections_.size()) continue;
      const std::size_t next = break_next_sections_[ended++];
      if (next < section_starts_.size()) brk->start = section_starts_[next];
    }
    settle_shares(blocks_, std::max((page_.landscape ? page_.height_pt : page_.width_pt) - page_.margins.left_pt - page_.margins.right_pt, 72.0), true);
    out_.blocks = std::move(blocks_);
    out_.page = page_;
    return std::move(out_);
  }

 private:
  enum class Where { Body, Paragraph, Cell };
  // Where a finished block goes: the innermost open paragraph (a text box's content), the
  // innermost open cell, or the body.
  Where where() const {
    if (frames_.empty()) return Where::Body;
    if (frames_.back() == Frame::Paragraph) return Where::Paragraph;
    return tables_.back().cell ? Where::Cell : Where::Body;
  }
  bool in_run() const { return !paras_.empty() && paras_.back().in_run; }
  bool in_text() const { return in_run() && paras_.back().in_text; }
  bool in_table() const { return !tables_.empty(); }
  CellState* open_cell() {
    if (tables_.empty() || !tables_.back().cell) return nullptr;
    return &*tables_.back().cell;
  }

  void start(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (name == "AlternateContent") {
      alternates_.push_back(false);
      return;
    }
    if (name == "Choice" || name == "Fallback") {
      // Only the first choice is read: the others and the fallback repeat its content.
      if (name == "Choice" && !alternates_.empty() && !alternates_.back()) {
        alternates_.back() = true;
      } else {
        skip_depth_ = 1;
      }
      return;
    }
    if (name == "trPrChange" || name == "sectPrChange") {
      // A row's or section's properties before a tracked change: not what they are now.
      skip_depth_ = 1;
      return;
    }
    // Each section sets its own page: what it leaves out is not the section before's.
    if (name == "sectPr" && in_body_ && !notes_mode_) {
      page_ = PageSetup{};
      section_starts_.push_back(SectionStart::next_page);
      in_section_ = true;
    }
    if (name == "body" && !notes_mode_) {
      in_body_ = true;
    } else if ((name == "footnote" || name == "endnote") && notes_mode_) {
      in_body_ = true;
      note_id_ = get_attr(tag, "id");
      // Separators only draw the line above the notes.
      const std::string type = get_attr(tag, "type").value_or("normal");
      if (type != "normal") note_id_.reset();
    } else if (name == "p") {
      if (!in_body_) return;
      if (paras_.size() >= kMaxParagraphDepth) {
        ++ignored_paras_;
        return;
      }
      paras_.emplace_back();
      if (!spare_runs_.empty()) {
        paras_.back().runs = std::move(spare_runs_.back());
        spare_runs_.pop_back();
      }
      frames_.push_back(Frame::Paragraph);
      for (const std::string& id : pending_places_) paras_.back().runs.push_back(velmora_model::writer::comment_place(id));
      pending_places_.clear();
      if (paras_.size() == 1 && !drop_cap_.empty()) {
        auto& runs = paras_.back().runs;
        runs.insert(runs.end(), std::make_move_iterator(drop_cap_.begin()), std::make_move_iterator(drop_cap_.end()));
        drop_cap_.clear();
        if (auto look = std::exchange(drop_cap_look_, std::nullopt)) own_look(paras_.back()).drop_cap = *look;
      }
    } else if (name == "r") {
      if (paras_.empty()) return;
      ParaState& p = paras_.back();
      p.run_marks = TextMarks{};
      // Words of a paragraph in a code style (Preformatted Text) are code.
      if (p.style_id && numbering_.code_styles.contains(*p.style_id)) p.run_marks.code = true;
      if (!p.revisions.empty()) {
        p.run_marks.revision = p.revisions.back().kind;
        p.run_marks.revision_author = p.revisions.back().author;
        p.run_marks.revision_date = p.revisions.back().date;
      }
      p.text_buffer.clear();
      p.in_run = true;
    } else if (name == "t" || name == "delText") {
      if (in_run()) paras_.back().in_text = true;
    } else if (name == "hyperlink") {
      if (paras_.empty()) return;
      if (auto id = get_attr(tag, "id")) {
        if (auto it = rels_.find(*id); it != rels_.end()) paras_.back().href = it->second.target;
      }
    } else if (name == "pPr") {
      if (!paras_.empty() && !paras_.back().in_run) ++paras_.back().props_depth;
    } else if (is_change(name) && in_paragraph_props()) {
      mark_change(tag, name);
    } else if (is_change(name)) {
      // A move is a deletion at its source and an insertion where it lands.
      const bool del = name == "del" || name == "moveFrom";
      if (!paras_.empty()) {
        paras_.back().revisions.push_back({std::string(del ? "del" : "ins"), get_attr(tag, "author"), get_attr(tag, "date")});
      }
    } else if (name == "tbl") {
      if (!in_body_) return;
      if (tables_.size() >= kMaxTableDepth) {
        ++ignored_tables_;
        return;
      }
      if (where() == Where::Body) {
        flush_list();
        if (tables_.empty() && std::exchange(section_break_, false)) {
          section_paragraph_.reset();
          blocks_.push_back(WriterBlock{WriterBlock::PageBreak{std::exchange(ended_section_, std::nullopt)}});
          out_.section_rel_ids.push_back(std::move(ended_rels_));
          break_next_sections_.push_back(ended_next_);
        }
      }
      tables_.emplace_back();
      frames_.push_back(Frame::Table);
    } else if (name == "tr") {
      if (!in_table() || ignored_tables_ > 0) return;
      tables_.back().cells.clear();
      tables_.back().row_is_header = false;
      tables_.back().row_height = {};
      tables_.back().grid_column = 0;
    } else if (name == "tc") {
      if (!in_table() || ignored_tables_ > 0) return;
      tables_.back().cell.emplace();
    } else if (name == "tblHeader") {
      if (in_table() && ignored_tables_ == 0) tables_.back().row_is_header = on_off(tag);
    } else if (name == "tblBorders" || name == "tblPrChange") {
      table_borders(tag, name, true);
    } else if (name == "tblGridChange" || name == "tcPrChange") {
      // Earlier properties a tracked change replaced.
      skip_depth_ = 1;
    } else if (name == "tblPr" || name == "tblGrid") {
      if (in_table() && ignored_tables_ == 0 && !tables_.back().cell && tables_.back().rows.empty()) {
        (name == "tblPr" ? in_table_props_ : in_table_grid_) = true;
      }
    } else if (name == "tblCellMar") {
      in_table_margins_ = in_table_props_;
    } else if (name == "tcMar") {
      in_cell_margins_ = in_cell_props_;
    } else if (name == "tcPr") {
      in_cell_props_ = open_cell() && ignored_tables_ == 0 && (paras_.empty() || frames_.back() == Frame::Table);
    } else if (name == "tcBorders") {
      in_cell_borders_ = in_cell_props_;
    } else if (name == "pBdr") {
      in_paragraph_borders_ = in_paragraph_props() && paras_.back().props_depth == 1;
    } else if (name == "rPr" && in_paragraph_props()) {
      // The properties of the mark ending the paragraph, not the paragraph's.
      in_mark_props_ = true;
    } else {
      property(tag, name);
    }
  }

  // The table's own border lines, read before its rows; a change's earlier properties are not
  // what the table is now.
  void table_borders(const xml::Tag& tag, std::string_view name, bool opens) {
    if (!in_table() || ignored_tables_ > 0 || tables_.back().cell || !tables_.back().rows.empty()) return;
    if (name == "tblPrChange") {
      if (opens) skip_depth_ = 1;
      return;
    }
    if (!tables_.back().borders) tables_.back().borders = false;
    in_table_borders_ = opens;
    (void)tag;
  }

  static bool is_change(std::string_view name) {
    return name == "ins" || name == "del" || name == "moveTo" || name == "moveFrom";
  }
  bool in_paragraph_props() const { return !paras_.empty() && !paras_.back().in_run && paras_.back().props_depth > 0; }
  // A change in the paragraph's properties is one of the mark that ends it.
  void mark_change(const xml::Tag& tag, std::string_view name) {
    const bool del = name == "del" || name == "moveFrom";
    paras_.back().mark_revision =
        velmora_model::writer::ParagraphMarkRevision{del ? "del" : "ins", get_attr(tag, "author"), get_attr(tag, "date")};
  }

  void empty(const xml::Tag& tag) {
    const std::string_view name = tag.local_name();
    if (is_change(name) && in_paragraph_props()) {
      mark_change(tag, name);
      return;
    }
    if (name == "tblHeader") {
      if (in_table() && ignored_tables_ == 0) tables_.back().row_is_header = on_off(tag);
      return;
    }
    if (name == "tblBorders") {
      table_borders(tag, name, false);
      return;
    }
    if (in_table_margins_) {
      if (auto side = detail::cell_margin_side(name)) tables_.back().margins[*side] = detail::cell_margin_twips(tag);
      return;
    }
    if (in_cell_margins_) {
      if (auto side = detail::cell_margin_side(name)) tables_.back().cell->margins[*side] = detail::cell_margin_twips(tag);
      return;
    }
    if (in_table_borders_) {
      if (detail::border_shows(tag) && in_table()) tables_.back().borders = true;
      if (auto line = detail::border_line(tag); line && in_table()) {
        const std::string_view side = detail::border_side(name);
        for (std::size_t i = 0; i < std::size(kTableSides); ++i) {
          if (kTableSides[i] == side) tables_.back().lines[i] = std::move(*line);
        }
      }
      return;
    }
    if (table_look(tag, name)) return;
    if (name == "tblStyle" && in_table() && ignored_tables_ == 0 && !tables_.back().cell && tables_.back().rows.empty()) {
      tables_.back().style = get_attr(tag, "val");
      return;
    }
    // An empty paragraph is a blank line of the document, however it is written.
    if (name == "p") {
      start(tag);
      end(name);
      return;
    }
    property(tag, name);
  }

  void end(std::string_view name) {
    if (name == "AlternateContent") {
      if (!alternates_.empty()) alternates_.pop_back();
    } else if (name == "sectPr") {
      in_section_ = false;
    } else if (name == "body" && !notes_mode_) {
      flush_list();
      if (section_paragraph_) blocks_.push_back(std::move(*section_paragraph_));
      section_paragraph_.reset();
      in_body_ = false;
    } else if ((name == "footnote" || name == "endnote") && notes_mode_) {
      flush_list();
      settle_lists(blocks_, 0);
      if (note_id_) out_.notes.insert_or_assign(*note_id_, std::move(blocks_));
      blocks_.clear();
      note_id_.reset();
      in_body_ = false;
    } else if (name == "p") {
      if (ignored_paras_ > 0) {
        --ignored_paras_;
      } else if (!paras_.empty()) {
        complete_paragraph();
      }
    } else if (name == "r") {
      if (!in_run()) return;
      flush_run_text();
      paras_.back().in_run = false;
    } else if (name == "t" || name == "delText") {
      if (!paras_.empty()) paras_.back().in_text = false;
    } else if (name == "posOffset" || name == "align") {
      anchor_position();
    } else if (name == "hyperlink") {
      if (!paras_.empty()) paras_.back().href.reset();
    } else if (name == "pPr") {
      if (!paras_.empty() && paras_.back().props_depth > 0 && !paras_.back().in_run && --paras_.back().props_depth == 0) {
        // Word counts a right-to-left paragraph's alignment from its start, the right; the model
        // keeps the side it stands at.
        ParaState& p = paras_.back();
        // A direction its style gives is kept as the paragraph's own: the odt save and the PDF
        // export do not read the docx style sheet.
        if (!p.own_bidi && p.style_id && numbering_.style_right_to_left(*p.style_id)) own_look(p).right_to_left = true;
        if (p.look && p.look->right_to_left) p.align = velmora_model::writer::mirrored(p.align);
      }
    } else if (is_change(name)) {
      if (in_paragraph_props()) return;
      if (!paras_.empty() && !paras_.back().revisions.empty()) paras_.back().revisions.pop_back();
    } else if (name == "tblBorders") {
      in_table_borders_ = false;
    } else if (name == "tblCellMar") {
      in_table_margins_ = false;
    } else if (name == "tblPr") {
      in_table_props_ = false;
    } else if (name == "tblGrid") {
      in_table_grid_ = false;
    } else if (name == "tcMar") {
      in_cell_margins_ = false;
    } else if (name == "tcPr") {
      in_cell_props_ = in_cell_borders_ = in_cell_margins_ = false;
    } else if (name == "tcBorders") {
      in_cell_borders_ = false;
    } else if (name == "pBdr") {
      in_paragraph_borders_ = false;
    } else if (name == "rPr") {
      in_mark_props_ = false;
    } else if (name == "tbl") {
      if (ignored_tables_ > 0) {
        --ignored_tables_;
      } else if (in_table()) {
        const TableState& done = tables_.back();
        std::optional<bool> styled = done.borders ? done.borders : numbering_.table_style_borders(done.style);
        // A style that cannot be resolved gives the default table: no borders.
        if (!styled) ++out_.unresolved_styles;
        const bool borders = styled.value_or(false);
        WriterBlock table{WriterBlock::Table{std::move(tables_.back().rows)}};
        if (!borders) std::get<WriterBlock::Table>(table.value).borders = std::string("none");
        settle_look(std::get<WriterBlock::Table>(table.value), tables_.back());
        tables_.pop_back();
        frames_.pop_back();
        switch (where()) {
          case Where::Cell:
            tables_.back().cell->blocks.push_back(std::move(table));
            break;
          case Where::Paragraph:
            paras_.back().after.push_back(std::move(table));
            break;
          case Where::Body:
            flush_list();
            blocks_.push_back(std::move(table));
            break;
        }
      }
    } else if (name == "tr") {
      if (!in_table() || ignored_tables_ > 0) return;
      TableState& t = tables_.back();
      t.rows.push_back(TableRowData{std::move(t.cells), t.row_is_header});
      t.look.row_heights.push_back(t.row_height);
      t.cells.clear();
    } else if (name == "tc") {
      if (!in_table() || ignored_tables_ > 0 || !tables_.back().cell) return;
      TableState& t = tables_.back();
      CellState& c = *t.cell;
      // The paragraph that must close a cell after a table carries nothing of its own.
      if (c.blocks.size() >= 2 && std::holds_alternative<WriterBlock::Table>(c.blocks[c.blocks.size() - 2].value)) {
        const auto* para = std::get_if<WriterBlock::Paragraph>(&c.blocks.back().value);
        if (para && para->runs.empty()) c.blocks.pop_back();
      }
      if (c.blocks.empty()) c.blocks.push_back(WriterBlock{WriterBlock::Paragraph{}});
      TableCellData cell;
      cell.blocks = std::move(c.blocks);
      cell.colspan = c.colspan;
      cell.background = std::move(c.background);
      cell.borders = std::move(c.borders);
      cell.vertical_align = std::move(c.vertical_align);
      if (std::any_of(c.margins.begin(), c.margins.end(), [](const auto& m) { return m.has_value(); })) {
        // The sides the cell leaves unset are the table's.
        velmora_model::writer::CellPadding padding = table_padding(t);
        double* sides[] = {&padding.top_pt, &padding.bottom_pt, &padding.left_pt, &padding.right_pt};
        for (std::size_t i = 0; i < c.margins.size(); ++i) {
          if (c.margins[i]) *sides[i] = *c.margins[i] / 20.0;
        }
        cell.padding = padding;
      }
      const std::size_t column = t.grid_column;
      t.grid_column += cell.colspan;
      if (c.width_pt && cell.colspan == 1) {
        if (t.cell_widths.size() <= column) t.cell_widths.resize(column + 1, 0.0);
        if (t.cell_widths[column] == 0.0) t.cell_widths[column] = *c.width_pt;
      }
      if (c.width_share && cell.colspan == 1) {
        if (t.cell_shares.size() <= column) t.cell_shares.resize(column + 1, 0.0);
        if (t.cell_shares[column] == 0.0) t.cell_shares[column] = *c.width_share;
      }
      if (c.continues && merge_into_above(t, column, cell)) {
        t.cell.reset();
        return;
      }
      if (c.restarts) {
        t.merges.insert_or_assign(column, std::pair{t.rows.size(), t.cells.size()});
      } else {
        t.merges.erase(column);
      }
      t.cells.push_back(std::move(cell));
      t.cell.reset();
    }
  }

  // The room a table's cells leave around their text: its own, else its style's, else Word's.
  velmora_model::writer::CellPadding table_padding(const TableState& t) const {
    velmora_model::writer::CellPadding padding = numbering_.table_cell_padding(t.style);
    double* sides[] = {&padding.top_pt, &padding.bottom_pt, &padding.left_pt, &padding.right_pt};
    for (std::size_t i = 0; i < t.margins.size(); ++i) {
      if (t.margins[i]) *sides[i] = *t.margins[i] / 20.0;
    }
    return padding;
  }

  // The table's grid, width and place, and the border lines of cells that set none (its own, else
  // its style's), once its rows are read.
  void settle_look(WriterBlock::Table& table, TableState& t) const {
    velmora_model::writer::TableLook look = std::move(t.look);
    // A grid without widths (or none at all) leaves the columns as wide as their cells say;
    // LibreOffice lays a table without a grid out so.
    auto& widths = look.column_widths_pt;
    if (std::any_of(widths.begin(), widths.end(), [](double w) { return w <= 0; }) || widths.empty()) {
      if (widths.size() < t.cell_widths.size()) widths.resize(t.cell_widths.size(), 0.0);
      for (std::size_t c = 0; c < widths.size() && c < t.cell_widths.size(); ++c) {
        if (widths[c] <= 0) widths[c] = t.cell_widths[c];
      }
    }
    // Where the cells give shares instead, the columns take them of the table's width, known once
    // the section's page is: until then each stands as its share of the text's width, negated.
    if (std::all_of(widths.begin(), widths.end(), [](double w) { return w <= 0; }) && !t.cell_shares.empty()) {
      const double whole = t.width_share.value_or(1.0);
      widths.resize(std::max(widths.size(), t.cell_shares.size()), 0.0);
      for (std::size_t c = 0; c < t.cell_shares.size(); ++c) widths[c] = -t.cell_shares[c] * whole;
    }
    // Rows whose text alone sets their height need no list.
    if (std::all_of(look.row_heights.begin(), look.row_heights.end(), [](const auto& h) { return h.height_pt <= 0; })) {
      look.row_heights.clear();
    }
    const velmora_model::writer::CellPadding padding = table_padding(t);
    look.cell_padding = padding;
    // Word before 2013 sets a table in so far that its first cell's text, not its border, stands
    // at the indent: the border stands out by the cell's margin.
    if (numbering_.compatibility_mode < 15 && (!look.align || *look.align == TextAlign::left)) {
      const double border = look.margin_left_pt.value_or(0) - padding.left_pt;
      look.margin_left_pt = border != 0 ? std::optional<double>(border) : std::nullopt;
    }
    // The style also draws bands, fills and fonts: a save names it again where the sheet has it.
    look.style = t.style;
    if (!look.style) look.style_options.reset();
    const auto* styled = numbering_.table_style_lines(t.style);
    std::array<const std::string*, 6> lines{};
    for (std::size_t i = 0; i < lines.size(); ++i) {
      if (t.lines[i]) {
        lines[i] = &*t.lines[i];
      } else if (styled) {
        if (auto it = styled->find(kTableSides[i]); it != styled->end()) lines[i] = &it->second;
      }
    }
    auto line = [&](std::size_t i) { return lines[i] ? std::optional<std::string>(*lines[i]) : std::nullopt; };
    // The editor's own grid on every side is the grid a table without lines of its own gets.
    const bool editor_grid = std::all_of(lines.begin(), lines.end(), [](const std::string* l) {
      return l && *l == velmora_model::writer::kGridLine;
    });
    if ((lines[0] || lines[1] || lines[2] || lines[3]) && !editor_grid) {
      look.borders = velmora_model::writer::BorderSides{line(0), line(2), line(1), line(3)};
      look.inside_h = line(4);
      look.inside_v = line(5);
    }
    if (look != velmora_model::writer::TableLook{}) table.look = std::move(look);
  }

  // A table property of its own (its grid's columns, width and alignment): true when it was one.
  bool table_look(const xml::Tag& tag, std::string_view name) {
    if (!in_table() || ignored_tables_ > 0) return false;
    if (name == "trHeight" && !tables_.back().cell) {
      // "auto" leaves the height to the text; a height without a rule is a least height.
      const std::string rule = get_attr(tag, "hRule").value_or("atLeast");
      const auto v = get_attr(tag, "val");
      const auto twips = v ? parse_decimal(*v) : std::nullopt;
      if (rule != "auto" && twips && *twips > 0 && std::isfinite(*twips)) {
        tables_.back().row_height = {*twips / 20.0, rule == "exact"};
      }
      return true;
    }
    if (in_table_grid_ && name == "gridCol") {
      const auto w = get_attr(tag, "w");
      const auto twips = w ? parse_decimal(*w) : std::nullopt;
      tables_.back().look.column_widths_pt.push_back(twips && *twips > 0 ? *twips / 20.0 : 0.0);
      return true;
    }
    if (!in_table_props_) return false;
    if (name == "tblW") {
      const auto w = get_attr(tag, "w");
      const auto twips = w ? parse_decimal(*w) : std::nullopt;
      if (get_attr(tag, "type").value_or("dxa") == "dxa" && twips && *twips > 0) tables_.back().look.width_pt = *twips / 20.0;
      if (get_attr(tag, "type") == std::optional<std::string>("pct")) tables_.back().width_share = share(w);
    } else if (name == "jc") {
      const std::string v = get_attr(tag, "val").value_or(std::string());
      tables_.back().look.align = v == "center" ? TextAlign::center : (v == "right" || v == "end") ? TextAlign::right : TextAlign::left;
    } else if (name == "tblInd") {
      const auto w = get_attr(tag, "w");
      const auto twips = w ? parse_decimal(*w) : std::nullopt;
      if (get_attr(tag, "type").value_or("dxa") == "dxa" && twips && std::isfinite(*twips) && *twips != 0) {
        tables_.back().look.margin_left_pt = *twips / 20.0;
      }
    } else if (name == "tblLook") {
      tables_.back().look.style_options = table_style_options(tag);
    }
    // Other table properties (its style, look and cell margins) are not the paragraphs'.
    return name != "tblStyle";
  }

  // Which parts of its style a table shows: the named flags where the file gives any, else the
  // bits of the older hexadecimal value.
  static std::uint32_t table_style_options(const xml::Tag& tag) {
    std::uint32_t bits = 0;
    bool named = false;
    for (const auto& [flag, bit] : detail::kTableLookFlags) {
      if (auto v = get_attr(tag, flag)) {
        named = true;
        if (*v == "1" || *v == "true" || *v == "on") bits |= bit;
      }
    }
    if (named) return bits;
    std::uint32_t hex = 0;
    const std::string v = get_attr(tag, "val").value_or(std::string());
    std::from_chars(v.data(), v.data() + v.size(), hex, 16);
    return hex & 0x7E0;
  }

  // A continued cell grows the merge that starts above it in the same grid column and spans
  // the same columns; its own text (normally none) joins the merged cell. Without such a merge
  // it stays a cell of its own.
  static bool merge_into_above(TableState& t, std::size_t column, TableCellData& cell) {
    const auto it = t.merges.find(column);
    if (it == t.merges.end()) return false;
    const auto [row, index] = it->second;
    TableCellData& first = t.rows[row].cells[index];
    if (first.colspan != cell.colspan || row + first.rowspan != t.rows.size()) return false;
    first.rowspan += 1;
    const auto* p = cell.blocks.size() == 1 ? std::get_if<WriterBlock::Paragraph>(&cell.blocks.front().value) : nullptr;
    if (!p || !p->runs.empty()) {
      for (auto& b : cell.blocks) first.blocks.push_back(std::move(b));
    }
    return true;
  }

  void append_text_node(ParaState& p) {
    if (p.text_buffer.empty()) return;
    quote_text(p.text_buffer);
    if (p.href) {
      p.runs.push_back(InlineNode{InlineNode::Link{std::move(p.text_buffer), *p.href, p.run_marks}});
    } else {
      p.runs.push_back(InlineNode{InlineNode::Text{std::move(p.text_buffer), p.run_marks}});
    }
    p.text_buffer.clear();
  }
  void flush_run_text() { append_text_node(paras_.back()); }

  void property(const xml::Tag& tag, std::string_view name) {
    if (in_run()) {
      ParaState& p = paras_.back();
      TextMarks& m = p.run_marks;
      // Properties that are on or off, each a flag of the marks.
      static constexpr std::pair<std::string_view, bool TextMarks::*> kFlags[] = {
          {"b", &TextMarks::bold},         {"i", &TextMarks::italic},           {"strike", &TextMarks::strike},
          {"vanish", &TextMarks::hidden},  {"caps", &TextMarks::caps},          {"smallCaps", &TextMarks::small_caps},
          {"dstrike", &TextMarks::double_strike}, {"shadow", &TextMarks::shadow}, {"outline", &TextMarks::outline},
          {"emboss", &TextMarks::emboss},  {"imprint", &TextMarks::engrave}};
      const auto flag = std::find_if(std::begin(kFlags), std::end(kFlags), [&](const auto& f) { return f.first == name; });
      if (flag != std::end(kFlags)) {
        m.*(flag->second) = on_off(tag);
      } else if (name == "u") {
        m.underline = get_attr(tag, "val") != std::optional<std::string>("none");
      } else if (name == "spacing") {
        // Twentieths of a point between the letters.
        if (auto v = get_attr(tag, "val")) {
          const auto n = parse_decimal(*v);
          m.letter_spacing_pt = n && *n != 0 && std::abs(*n) <= 31680 ? std::optional<double>(*n / 20.0) : std::nullopt;
        }
      } else if (name == "position") {
        // Words raised or lowered by a number of half points (how LibreOffice writes its raised
        // text) are superscript or subscript, as an odt's raise in percent is; a dropped capital
        // is only set on its lines so.
        if (auto v = get_attr(tag, "val"); v && !p.drop_cap) {
          if (auto n = parse_decimal(*v); n && *n != 0 && !m.superscript && !m.subscript) (*n > 0 ? m.superscript : m.subscript) = true;
        }
      } else if (name == "vertAlign") {
        const auto v = get_attr(tag, "val");
        if (v == "superscript") m.superscript = true;
        if (v == "subscript") m.subscript = true;
      } else if (name == "sz") {
        if (auto v = get_attr(tag, "val")) {
          if (auto n = parse_decimal(*v)) m.font_size_pt = *n * 0.5;
        }
      } else if (name == "color") {
        if (auto v = get_attr(tag, "val")) {
          if (auto hex = normalize_hex_bare(*v)) m.color = "#" + *hex;
        }
      } else if (name == "highlight") {
        if (auto v = get_attr(tag, "val")) m.highlight = highlight_name_to_hex(*v);
      } else if (name == "shd") {
        // Shading behind the words (LibreOffice's character background) shows as a highlight,
        // under a highlight of the run's own.
        const auto fill = get_attr(tag, "fill");
        if (!m.highlight && fill && get_attr(tag, "val") != std::optional<std::string>("nil")) {
          if (auto hex = normalize_hex_bare(*fill)) m.highlight = "#" + *hex;
        }
      } else if (name == "rFonts") {
        auto f = get_attr(tag, "ascii");
        if (!f) f = get_attr(tag, "hAnsi");
        if (f) {
          // Words in a fixed-width face are code; they keep the face.
          if (velmora_model::writer::is_code_face(*f)) m.code = true;
          m.font_family = std::move(*f);
        }
      } else if (name == "rStyle") {
        const std::string id = get_attr(tag, "val").value_or(std::string());
        if (numbering_.code_styles.contains(id)) m.code = true;
        if (numbering_.character_styles.contains(id)) m.char_style = id;
        // The style's look under the run's own properties, which follow it; a link keeps the
        // editor's link look.
        if (!p.href) character_style(id);
      } else if (name == "tab") {
        p.text_buffer += '\t';
      } else if (name == "noBreakHyphen") {
        p.text_buffer += "\u2011";
      } else if (name == "softHyphen") {
        p.text_buffer += "\u00AD";
      } else if (name == "br" || name == "cr") {
        if (name == "br" && get_attr(tag, "type") == std::optional<std::string>("page")) {
          append_text_node(p);
          if (!p.break_at) p.break_at = p.runs.size();
        } else {
          append_text_node(p);
          quote_text(" ");
          p.runs.push_back(InlineNode{InlineNode::LineBreak{name == "br" && get_attr(tag, "type") == std::optional<std::string>("column")}});
        }
      } else if ((name == "footnoteReference" || name == "endnoteReference") && !notes_mode_) {
        note_reference(p, name == "endnoteReference", get_attr(tag, "id").value_or(std::string()));
      } else if (name == "extent") {
        image_width_ = extent(tag, "cx");
        image_height_ = extent(tag, "cy");
      } else if (name == "docPr") {
        image_alt_ = get_attr(tag, "descr").value_or(std::string());
        image_title_ = get_attr(tag, "title");
      } else if (name == "drawing" || name == "anchor") {
        // A drawing stands in the line unless it is anchored to float.
        picture_inline_ = name == "drawing";
        anchor_.reset();
        if (name == "anchor") floating(tag);
      } else if (anchor_ && (name == "positionH" || name == "positionV")) {
        anchor_vertical_ = name == "positionV";
        const std::string rel = get_attr(tag, "relativeFrom").value_or(anchor_vertical_ ? "paragraph" : "column");
        (anchor_vertical_ ? anchor_->v_rel : anchor_->h_rel) = rel;
      } else if (anchor_ && (name == "posOffset" || name == "align")) {
        anchor_field_ = name == "align" ? 2 : 1;
        anchor_text_.clear();
      } else if (anchor_ && name.starts_with("wrap") && name != "wrapPolygon") {
        wrap_kind(tag, name);
      } else if (name == "blip") {
        image(tag);
      }
    }
    if (in_paragraph_borders_ && !paras_.empty()) {
      if (auto line = detail::border_line(tag)) {
        auto& borders = own_look(paras_.back()).borders;
        if (!borders) borders.emplace();
        set_side(*borders, name, std::move(*line));
      }
      return;
    }
    if (in_cell_borders_) {
      if (auto line = detail::border_line(tag)) {
        auto& borders = open_cell()->borders;
        velmora_model::writer::BorderSides sides = borders ? *borders : velmora_model::writer::BorderSides{};
        if (set_side(sides, name, std::move(*line))) borders = std::move(sides);
      }
      return;
    }
    if (in_cell_props_) {
      CellState& cell = *open_cell();
      if (name == "shd") {
        if (auto fill = get_attr(tag, "fill")) {
          if (auto hex = normalize_hex_bare(*fill)) cell.background = "#" + *hex;
        }
      } else if (name == "tcW") {
        const auto w = get_attr(tag, "w");
        const auto twips = w ? parse_decimal(*w) : std::nullopt;
        if (get_attr(tag, "type").value_or("dxa") == "dxa" && twips && std::isfinite(*twips) && *twips > 0) cell.width_pt = *twips / 20.0;
        if (get_attr(tag, "type") == std::optional<std::string>("pct")) cell.width_share = share(w);
      } else if (name == "vAlign") {
        const std::string v = get_attr(tag, "val").value_or("top");
        cell.vertical_align = v == "center" ? "middle" : v == "bottom" ? "bottom" : "top";
      }
    }
    if (in_paragraph_props() && paras_.back().props_depth == 1 && !in_mark_props_) {
      ParaState& p = paras_.back();
      if (name == "tab") {
        if (auto stop = detail::tab_stop(tag, 0)) own_look(p).tab_stops.push_back(std::move(*stop));
        return;
      }
      if (name == "shd") {
        if (auto fill = get_attr(tag, "fill")) {
          if (auto hex = normalize_hex_bare(*fill)) own_look(p).background = "#" + *hex;
        }
        return;
      }
      if (name == "bidi") {
        p.own_bidi = on_off(tag);
        if (*p.own_bidi) own_look(p).right_to_left = true;
        return;
      }
    }
    if (!paras_.empty()) {
      ParaState& p = paras_.back();
      if (name == "jc") {
        const std::string v = get_attr(tag, "val").value_or(std::string());
        p.align = v == "center"                      ? TextAlign::center
                  : (v == "right" || v == "end")     ? TextAlign::right
                  : (v == "both" || v == "distribute") ? TextAlign::justify
                                                       : TextAlign::left;
      } else if (name == "pStyle") {
        paragraph_style(p, get_attr(tag, "val").value_or(std::string()));
      } else if (name == "framePr" && p.props_depth == 1) {
        const auto cap = get_attr(tag, "dropCap");
        p.drop_cap = cap && *cap != "none";
        const auto lines = get_attr(tag, "lines");
        const auto count = lines ? parse_integer<std::uint32_t>(*lines) : std::nullopt;
        // Letters in the margin beside the text have no like in the model: they stay its first letters.
        if (cap == std::optional<std::string>("drop") && count && *count > 1) {
          velmora_model::writer::DropCap look;
          look.lines = std::min<std::uint32_t>(*count, 20);
          const auto space = get_attr(tag, "hSpace");
          if (const auto twips = space ? parse_decimal(*space) : std::nullopt; twips && std::isfinite(*twips) && *twips > 0) {
            look.distance_pt = *twips / 20.0;
          }
          p.drop_look = look;
        }
      } else if (name == "ind" && p.props_depth == 1) {
        auto v = get_attr(tag, "start");
        if (!v) v = get_attr(tag, "left");
        if (v) p.indent = parse_integer<int>(*v);
        own_indent(p, tag);
      } else if (name == "pageBreakBefore" && p.props_depth == 1) {
        if (on_off(tag)) p.page_break = true;
      } else if (name == "sectPr") {
        p.section_ends = true;
      } else if (name == "spacing" && p.props_depth == 1) {
        // Only the paragraph's own properties: deeper ones are those a tracked change replaced.
        own_spacing(p, tag);
      } else if (name == "numId") {
        p.is_list = true;
        p.num_id = get_attr(tag, "val");
      } else if (name == "ilvl") {
        if (auto v = get_attr(tag, "val")) {
          if (auto n = parse_integer<int>(*v); n && *n >= 0 && *n <= 8) p.list_level = *n;
        }
      }
    }
    if (name == "commentRangeStart") {
      if (auto id = get_attr(tag, "id"); id && open_quotes_.size() < kMaxOpenQuotes) {
        open_quotes_.insert_or_assign(*id, OpenQuote{});
        // Where the range starts tells which occurrence of its words the comment is on.
        if (paras_.empty()) {
          pending_places_.push_back(*id);
        } else if (!paras_.back().in_run) {
          paras_.back().runs.push_back(velmora_model::writer::comment_place(*id));
        }
      }
    } else if (name == "commentRangeEnd") {
      if (auto id = get_attr(tag, "id")) {
        if (auto it = open_quotes_.find(*id); it != open_quotes_.end()) {
          out_.comment_quotes.insert_or_assign(*id, std::move(it->second.text));
          open_quotes_.erase(it);
        }
      }
    }
    if (CellState* cell = open_cell(); cell && ignored_tables_ == 0) {
      if (name == "vMerge") {
        // "restart" on the first cell of a merge; a bare element continues it.
        cell->continues = get_attr(tag, "val").value_or("continue") == "continue";
        cell->restarts = !cell->continues;
      } else if (name == "gridSpan") {
        if (auto v = get_attr(tag, "val")) {
          if (auto n = parse_integer<std::uint32_t>(*v)) cell->colspan = *n == 0 ? 1 : *n;
        }
      }
    }
    if (name == "type" && in_section_) {
      // How this section begins after the one before; in a new column is on the same page here.
      const std::string kind = get_attr(tag, "val").value_or("nextPage");
      section_starts_.back() = kind == "continuous" || kind == "nextColumn" ? SectionStart::continuous
                               : kind == "evenPage" ? SectionStart::even_page
                               : kind == "oddPage"  ? SectionStart::odd_page
                                                    : SectionStart::next_page;
    } else if (name == "pgSz") {
      page_size(tag);
    } else if (name == "pgMar") {
      auto side = [&](std::string_view attr) {
        const auto v = get_attr(tag, attr);
        const auto n = v ? parse_decimal(*v) : std::nullopt;
        return n ? *n / 20.0 : 72.0;
      };
      page_.margins = {side("top"), side("bottom"), side("left"), side("right")};
    } else if (name == "cols") {
      if (auto v = get_attr(tag, "num")) {
        if (auto n = parse_integer<std::uint8_t>(*v)) page_.columns = *n == 0 ? 1 : (*n > 3 ? 3 : *n);
      }
    } else if (name == "headerReference" || name == "footerReference") {
      if (get_attr(tag, "type").value_or("default") != "default") return;
      auto id = get_attr(tag, "id");
      if (!id) return;
      (name == "headerReference" ? out_.header_rel_id : out_.footer_rel_id) = std::move(*id);
    }
  }

  // The run properties of a character style and of the styles it is based on, nearest last.
  void character_style(const std::string& id) {
    std::vector<const DocxNumbering::CharacterStyle*> chain;
    for (auto it = numbering_.character_styles.find(id); it != numbering_.character_styles.end() && chain.size() < 32;
         it = numbering_.character_styles.find(it->second.based_on)) {
      chain.push_back(&it->second);
      if (it->second.based_on.empty()) break;
    }
    for (auto style = chain.rbegin(); style != chain.rend(); ++style) {
      for (const auto& [qualified, attrs] : (*style)->properties) {
        const xml::Tag tag{qualified, attrs};
        property(tag, tag.local_name());
      }
    }
  }

  // Text read while comment ranges are open belongs to their quotes.
  void quote_text(std::string_view text) {
    for (auto& [id, q] : open_quotes_) {
      if (q.text.size() >= kMaxQuote) continue;
      if (q.separate && !q.text.empty()) q.text += ' ';
      q.separate = false;
      q.text += text;
    }
  }

  void note_reference(ParaState& p, bool endnote, std::string id) {
    append_text_node(p);
    if (known_notes_ && !known_notes_->bodies[endnote ? 1 : 0].contains(id)) {
      ++out_.missing_notes;
      return;
    }
    out_.note_refs.emplace_back(endnote, std::move(id));
    InlineNode marker = velmora_model::writer::note_marker(
        out_.note_refs.size(), p.run_marks, endnote ? velmora_model::writer::kEndnote : velmora_model::writer::kFootnote);
    quote_text(std::get<InlineNode::Text>(marker.value).text);
    p.runs.push_back(std::move(marker));
  }

  // A width given as a share: fiftieths of a percent, or a percentage ("50%").
  static std::optional<double> share(const std::optional<std::string>& w) {
    if (!w) return std::nullopt;
    std::string_view v = *w;
    const bool percent = v.ends_with('%');
    if (percent) v.remove_suffix(1);
    const auto n = parse_decimal(v);
    if (!n || !std::isfinite(*n) || *n <= 0) return std::nullopt;
    const double fraction = percent ? *n / 100.0 : *n / 5000.0;
    return fraction > 0 && fraction <= 1.0 ? std::optional<double>(fraction) : std::nullopt;
  }

  // Columns standing as shares of the text's width (negated) take them of the page's; a table in
  // a cell, whose width that is not, keeps none.
  static void settle_shares(std::vector<WriterBlock>& blocks, double text_width, bool top) {
    for (WriterBlock& block : blocks) {
      if (auto* table = std::get_if<WriterBlock::Table>(&block.value)) {
        if (table->look) {
          for (double& w : table->look->column_widths_pt) {
            if (w < 0) w = top ? -w * text_width : 0.0;
          }
        }
        for (auto& row : table->rows) {
          for (auto& cell : row.cells) settle_shares(cell.blocks, text_width, false);
        }
      } else if (auto* quote = std::get_if<WriterBlock::Blockquote>(&block.value)) {
        settle_shares(quote->blocks, text_width, top);
      } else if (auto* bullets = std::get_if<WriterBlock::BulletList>(&block.value)) {
        for (auto& item : bullets->items) settle_shares(item, text_width, top);
      } else if (auto* numbered = std::get_if<WriterBlock::OrderedList>(&block.value)) {
        for (auto& item : numbered->items) settle_shares(item, text_width, top);
      }
    }
  }

  static std::optional<double> extent(const xml::Tag& tag, std::string_view attr) {
    const auto v = get_attr(tag, attr);
    const auto n = v ? parse_integer<std::int64_t>(*v) : std::nullopt;
    if (!n || *n <= 0) return std::nullopt;
    return static_cast<double>(*n) / 12700.0;
  }

  void paragraph_style(ParaState& p, const std::string& val) {
    p.style_id = val;
    // A style the sheet lacks gives nothing of its own look (a save does not name it); the open
    // says how many paragraphs name one.
    if (numbering_.paragraph_styles && !val.empty() && !numbering_.paragraph_styles->contains(val) && !notes_mode_) {
      ++out_.unresolved_styles;
    }
    const std::string lower = ascii_lower(val);
    if (lower == "title") {
      p.is_heading = true;
      p.heading_level = 1;
      // A save names the title as a title, not as the first heading.
      p.style_name = val;
      return;
    }
    if (lower.size() > 6 && lower.rfind("heading", 0) == 0) {
      if (auto n = parse_integer<std::uint8_t>(trim_ascii(std::string_view(lower).substr(7)))) {
        p.is_heading = true;
        p.heading_level = *n == 0 ? 1 : (*n > 6 ? 6 : *n);
        return;
      }
    }
    if (lower.find("quote") != std::string::npos) {
      p.is_quote = true;
      // Which of the file's quote styles ("Intense Quote") goes back on a save; "Quote" is
      // every quote's.
      if (val != "Quote") p.style_name = val;
      return;
    }
    const bool body = numbering_.default_paragraph_style ? val == *numbering_.default_paragraph_style : lower == "normal";
    if (body || val.empty()) {
      p.style_name = std::nullopt;
    } else {
      p.style_name = val;
    }
  }

  // Twentieths of a point, and a line rule of "auto" counting 240 to single spacing. A run's
  // spacing (in the mark's run properties) has none of these attributes.
  static void own_spacing(ParaState& p, const xml::Tag& tag) {
    velmora_model::writer::ParagraphSpacing s = p.spacing ? *p.spacing : velmora_model::writer::ParagraphSpacing{};
    auto units = [&](std::string_view attr) -> std::optional<double> {
      const auto v = get_attr(tag, attr);
      const auto n = v ? parse_decimal(*v) : std::nullopt;
      if (!n || *n < 0) return std::nullopt;
      return n;
    };
    if (auto v = units("before")) s.before_pt = *v / 20.0;
    if (auto v = units("after")) s.after_pt = *v / 20.0;
    if (auto line = units("line")) {
      const std::string rule = get_attr(tag, "lineRule").value_or("auto");
      s.line_spacing = s.line_height_pt = s.min_line_height_pt = std::nullopt;
      if (rule == "exact") {
        s.line_height_pt = *line / 20.0;
      } else if (rule == "atLeast") {
        s.min_line_height_pt = *line / 20.0;
      } else if (*line > 0) {
        s.line_spacing = *line / 240.0;
      }
    }
    if (s != velmora_model::writer::ParagraphSpacing{}) p.spacing = std::move(s);
  }

  // The paragraph's own indents, twentieths of a point: a hanging indent is a negative first line.
  static void own_indent(ParaState& p, const xml::Tag& tag) {
    velmora_model::writer::ParagraphSpacing s = p.spacing ? *p.spacing : velmora_model::writer::ParagraphSpacing{};
    auto points = [&](std::string_view a, std::string_view b) -> std::optional<double> {
      auto v = get_attr(tag, a);
      if (!v) v = get_attr(tag, b);
      const auto n = v ? parse_decimal(*v) : std::nullopt;
      if (!n) return std::nullopt;
      return *n / 20.0;
    };
    if (auto v = points("start", "left")) s.indent_left_pt = *v;
    if (auto v = points("end", "right")) s.indent_right_pt = *v;
    if (auto v = points("hanging", "hanging"); v && *v != 0) {
      s.first_line_indent_pt = -*v;
    } else if (auto f = points("firstLine", "firstLine")) {
      s.first_line_indent_pt = *f;
    }
    if (s != velmora_model::writer::ParagraphSpacing{}) p.spacing = std::move(s);
  }

  void page_size(const xml::Tag& tag) {
    const auto w = get_attr(tag, "w");
    const auto h = get_attr(tag, "h");
    const auto wn = w ? parse_decimal(*w) : std::nullopt;
    const auto hn = h ? parse_decimal(*h) : std::nullopt;
    if (!wn || !hn || *wn <= 0 || *hn <= 0) return;
    double width = *wn / 20.0;
    double height = *hn / 20.0;
    // The model keeps the shorter side as the width, whichever way the page is turned.
    page_.landscape = get_attr(tag, "orient") == std::optional<std::string>("landscape") || width > height;
    if (width > height) std::swap(width, height);
    page_.width_pt = width;
    page_.height_pt = height;
    auto near = [&](double w2, double h2) { return std::abs(width - w2) < 4 && std::abs(height - h2) < 4; };
    page_.size = near(612, 792) ? PageSizeKind::letter : near(595.28, 841.89) ? PageSizeKind::a4 : PageSizeKind::custom;
  }

  // A floating drawing's room around it, in English Metric Units, and whether it lies under the text.
  void floating(const xml::Tag& tag) {
    anchor_.emplace();
    auto room = [&](std::string_view attr) {
      const auto v = get_attr(tag, attr);
      const auto n = v ? parse_decimal(*v) : std::nullopt;
      return n && std::isfinite(*n) && *n > 0 ? *n / 12700.0 : 0.0;
    };
    anchor_->dist_top_pt = room("distT");
    anchor_->dist_bottom_pt = room("distB");
    anchor_->dist_left_pt = room("distL");
    anchor_->dist_right_pt = room("distR");
    anchor_->behind = on_off_value(get_attr(tag, "behindDoc"));
  }
  static bool on_off_value(const std::optional<std::string>& v) { return v && (*v == "1" || *v == "true" || *v == "on"); }
  void wrap_kind(const xml::Tag& tag, std::string_view name) {
    if (name == "wrapSquare" || name == "wrapTight" || name == "wrapThrough") {
      anchor_->wrap = name == "wrapSquare" ? "square" : name == "wrapTight" ? "tight" : "through";
      const std::string side = get_attr(tag, "wrapText").value_or("bothSides");
      anchor_->wrap_side = side == "left" || side == "right" || side == "largest" ? side : "both";
    } else if (name == "wrapTopAndBottom") {
      anchor_->wrap = "topAndBottom";
    } else if (name == "wrapNone") {
      anchor_->wrap = "none";
    }
  }
  // The offset or alignment of the position just read.
  void anchor_position() {
    if (!anchor_ || anchor_field_ == 0) return;
    const std::string text(trim_ascii(anchor_text_));
    if (anchor_field_ == 2) {
      (anchor_vertical_ ? anchor_->v_align : anchor_->h_align) = text;
    } else if (const auto n = parse_decimal(text); n && std::isfinite(*n)) {
      (anchor_vertical_ ? anchor_->y_pt : anchor_->x_pt) = *n / 12700.0;
    }
    anchor_field_ = 0;
    anchor_text_.clear();
  }

  void image(const xml::Tag& tag) {
    const auto embed = get_attr(tag, "embed");
    if (!embed || !archive_) return;
    const auto rel = rels_.find(*embed);
    if (rel == rels_.end() || rel->second.target_mode == std::optional<std::string>("External")) return;
    const std::string path = rels::resolve_rel_path("word", rel->second.target);
    auto cached = data_urls_.find(path);
    if (cached == data_urls_.end()) {
      const auto bytes = archive_->get_bytes(path);
      if (!bytes) return;
      std::string url = "data:" + rels::mime_from_ext(path) + ";base64," + velmora_json::base64_encode(*bytes);
      cached = data_urls_.emplace(path, std::move(url)).first;
      out_.media_used.push_back(path);
    }
    if (cached->second.size() > image_text_left_) return;
    image_text_left_ -= cached->second.size();
    ParaState& p = paras_.back();
    WriterBlock::Image img;
    img.data_url = cached->second;
    img.width_pt = std::exchange(image_width_, std::nullopt);
    img.height_pt = std::exchange(image_height_, std::nullopt);
    img.alt = std::exchange(image_alt_, std::string());
    img.title = std::exchange(image_title_, std::nullopt);
    img.align = p.align;
    // The run's text so far stands before the picture.
    append_text_node(p);
    if (picture_inline_) {
      p.runs.push_back(InlineNode{velmora_model::writer::inline_picture(std::move(img))});
      return;
    }
    if (anchor_) {
      // It floats where its position says, whatever the words round its anchor: it goes before
      // the block of the paragraph it is anchored in, which stays whole.
      img.anchor = std::move(*anchor_);
      anchor_.reset();
      p.floats.push_back(WriterBlock{std::move(img)});
      return;
    }
    // A floating picture stands as a block: the words before it go in a block of their own.
    if (velmora_model::writer::shows_words(p.runs)) {
      // The mark that ends the paragraph ends its last block.
      auto mark = std::move(p.mark_revision);
      p.pieces.push_back(text_block(p));
      p.mark_revision = std::move(mark);
    } else {
      for (auto& b : velmora_model::writer::take_pictures_without_words(p.runs, p.align)) p.pieces.push_back(std::move(b));
    }
    p.runs.clear();
    p.pieces.push_back(WriterBlock{std::move(img)});
    p.has_picture = true;
  }

  // The paragraph's runs so far as the block its style makes of them.
  static WriterBlock text_block(ParaState& p) {
    velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphLook> look = look_from_indent(p);
    if (p.is_heading) {
      return WriterBlock{WriterBlock::Heading{p.heading_level, p.align, take_runs(p), std::move(p.mark_revision), p.spacing,
                                              std::move(look), p.style_name}};
    }
    if (p.is_quote) {
      // A quote stands in as a quote does: its own indents are the quote's.
      auto spacing = p.spacing;
      velmora_model::writer::drop_indents(spacing);
      WriterBlock::Blockquote quote;
      quote.blocks.push_back(WriterBlock{
          WriterBlock::Paragraph{p.align, take_runs(p), std::move(p.mark_revision), p.style_name, std::move(spacing), std::move(look)}});
      return WriterBlock{std::move(quote)};
    }
    return WriterBlock{WriterBlock::Paragraph{p.align, take_runs(p), std::move(p.mark_revision), p.style_name, p.spacing, std::move(look)}};
  }

  // The runs read so far, held in a list of their own size; the paragraph's list keeps its room
  // for the next paragraph.
  static std::vector<InlineNode> take_runs(ParaState& p) {
    std::vector<InlineNode> runs(std::make_move_iterator(p.runs.begin()), std::make_move_iterator(p.runs.end()));
    p.runs.clear();
    return runs;
  }

  // The paragraph's own look, boxed at its first part.
  static velmora_model::writer::ParagraphLook& own_look(ParaState& p) {
    if (!p.look) p.look.emplace();
    return *p.look;
  }
  // The paragraph's own look, its tab stops measured from its own left indent (the writer adds it back).
  static velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphLook> look_from_indent(const ParaState& p) {
    if (!p.look || *p.look == velmora_model::writer::ParagraphLook{}) return std::nullopt;
    const double indent = p.spacing && p.spacing->indent_left_pt ? *p.spacing->indent_left_pt : 0.0;
    if (indent == 0.0 || p.look->tab_stops.empty()) return p.look;
    velmora_model::writer::ParagraphLook look = *p.look;
    for (auto& stop : look.tab_stops) stop.position_pt -= indent;
    return look;
  }

  void label_list(WriterBlock::OrderedList& ordered, const std::string& num_id, int level) const {
    if (const DocxLevel* label = numbering_.label(num_id, level)) {
      // Decimal labels "%k." of the list's own level are what a list shows without saying so.
      if (label->format != "decimal" && !label->format.empty()) ordered.format = label->format;
      if (label->text && *label->text != "%" + std::to_string(level + 1) + ".") ordered.level_text = label->text;
    }
  }

  // The bullet and indents the numbering gives the list's level, so a save shows them again.
  velmora_model::common::BoxedOptional<velmora_model::writer::ListLook> list_look(const std::string& num_id, int level) const {
    const DocxLevel* label = numbering_.label(num_id, level);
    if (!label) return std::nullopt;
    velmora_model::writer::ListLook look;
    // What our own saves write for every list is no look of the list's own.
    if (label->format == "bullet" && (label->text != std::optional<std::string>("\xE2\x80\xA2") || label->font)) {
      look.bullet = label->text;
      look.bullet_font = label->font;
    }
    look.label_size_pt = label->size_pt;
    const int step = 720 * (std::clamp(level, 0, 8) + 1);  // the writer's half inch a level
    if (label->indent != std::optional<int>(step) || label->hanging != std::optional<int>(360)) {
      if (label->indent) look.indent_pt = *label->indent / 20.0;
      if (label->hanging) look.hanging_pt = *label->hanging / 20.0;
    }
    if (look == velmora_model::writer::ListLook{}) return std::nullopt;
    return look;
  }

  // Closes the innermost open list into the item that holds it, or into the body.
  void close_list() {
    OpenList list = std::move(lists_.back());
    lists_.pop_back();
    WriterBlock block;
    if (list.ordered) {
      WriterBlock::OrderedList ordered;
      ordered.start = list.start;
      ordered.items = std::move(list.items);
      label_list(ordered, list.num_id, list.level);
      if (!list.mixed) ordered.style_name = list.style;
      ordered.look = list_look(list.num_id, list.level);
      block = WriterBlock{std::move(ordered)};
    } else {
      block = WriterBlock{WriterBlock::BulletList{std::move(list.items), list.mixed ? std::nullopt : list.style,
                                                  list_look(list.num_id, list.level)}};
    }
    if (lists_.empty()) {
      blocks_.push_back(std::move(block));
    } else {
      lists_.back().items.back().push_back(std::move(block));
    }
  }
  void flush_list() {
    while (!lists_.empty()) close_list();
  }
  // A level deeper than one below the open ones nests just one below: an item holds its list.
  void add_list_item(bool ordered, int level, const std::string& num_id, std::vector<WriterBlock> item,
                     std::optional<std::string> style = std::nullopt) {
    const std::size_t depth = std::min<std::size_t>(static_cast<std::size_t>(level), lists_.size());
    while (lists_.size() > depth + 1) close_list();
    if (lists_.size() == depth + 1 && lists_.back().ordered != ordered) close_list();
    if (lists_.size() == depth + 1 && ordered && (lists_.back().num_id != num_id || lists_.back().level != level)) {
      close_list();
    }
    // Bullets of another look are another list.
    if (lists_.size() == depth + 1 && !ordered && lists_.back().num_id != num_id &&
        list_look(lists_.back().num_id, lists_.back().level) != list_look(num_id, level)) {
      close_list();
    }
    if (lists_.size() == depth) {
      OpenList list{ordered, {}, num_id, level, 1, style, false};
      if (ordered) {
        // A numbering goes on counting where it left off, across the text between its items.
        const DocxLevel* label = numbering_.label(num_id, level);
        list.start = (label ? label->start : 1) + counted_[num_id][static_cast<std::size_t>(level)];
      }
      lists_.push_back(std::move(list));
    }
    // A list is in a style when every item is one paragraph of that style alone.
    if (lists_.back().style && (lists_.back().style != style || item.size() != 1)) lists_.back().mixed = true;
    if (ordered) {
      auto& counts = counted_[num_id];
      ++counts[static_cast<std::size_t>(level)];
      // A level's numbers start again after an item of a level above it.
      for (std::size_t deeper = static_cast<std::size_t>(level) + 1; deeper < counts.size(); ++deeper) counts[deeper] = 0;
    }
    lists_.back().items.push_back(std::move(item));
  }

  void complete_paragraph() {
    ParaState p = std::move(paras_.back());
    // Its list of runs goes back for the next paragraph, however this one ends.
    struct Recycle {
      std::vector<std::vector<InlineNode>>& spare;
      std::vector<InlineNode>& runs;
      ~Recycle() {
        if (runs.capacity() == 0 || spare.size() >= kMaxParagraphDepth) return;
        runs.clear();
        spare.push_back(std::move(runs));
      }
    } recycle{spare_runs_, p.runs};
    paras_.pop_back();
    frames_.pop_back();
    if (p.in_run) append_text_node(p);
    if (p.break_at) {
      const auto cut = p.runs.begin() + static_cast<std::ptrdiff_t>(std::min(*p.break_at, p.runs.size()));
      // Words before a break in a body paragraph (not a list item) end a paragraph of their own,
      // as the page shows them; the rest goes on on the next page.
      std::vector<InlineNode> before(p.runs.begin(), cut);
      if (where() == Where::Body && tables_.empty() && !p.is_list && !p.has_picture && !p.drop_cap &&
          velmora_model::writer::shows_words(before)) {
        ParaState first;
        first.runs = std::move(before);
        p.runs.erase(p.runs.begin(), cut);
        first.style_id = p.style_id;
        first.indent = p.indent;
        first.is_heading = p.is_heading;
        first.heading_level = p.heading_level;
        first.is_quote = p.is_quote;
        first.style_name = p.style_name;
        first.spacing = p.spacing;
        first.look = p.look;
        first.align = p.align;
        first.page_break = std::exchange(p.page_break, true);
        paras_.push_back(std::move(first));
        frames_.push_back(Frame::Paragraph);
        complete_paragraph();
      } else {
        p.page_break = true;
      }
    }
    // Pictures in the line of a paragraph without words are picture blocks, as they always were.
    for (auto& b : velmora_model::writer::take_pictures_without_words(p.runs, p.align)) {
      p.pieces.push_back(std::move(b));
      p.has_picture = true;
    }
    // A paragraph that only anchors floating pictures still takes its line.
    const bool floats_only = !p.floats.empty() && !p.has_picture;
    if (!p.floats.empty()) {
      p.pieces.insert(p.pieces.begin(), std::make_move_iterator(p.floats.begin()), std::make_move_iterator(p.floats.end()));
      p.floats.clear();
      p.has_picture = true;
    }
    for (auto& [id, q] : open_quotes_) q.separate = true;
    const Where to = where();
    CellState* cell = to == Where::Cell ? open_cell() : nullptr;
    const bool nested = to == Where::Paragraph;
    // Where a section ended on its page, the next paragraph starts a page: the break carries the
    // ended section's page, and the next section's page is read afresh.
    std::optional<PageSetup> break_section;
    if (to == Where::Body && tables_.empty()) {
      if (std::exchange(section_break_, p.section_ends)) {
        p.page_break = true;
        break_section = std::exchange(ended_section_, std::nullopt);
        out_.section_rel_ids.push_back(std::move(ended_rels_));
        break_next_sections_.push_back(ended_next_);
        section_paragraph_.reset();
      }
      if (p.section_ends) {
        ended_section_ = page_;
        ended_next_ = section_starts_.size();
        ended_rels_ = {out_.header_rel_id, out_.footer_rel_id};
      }
    }
    // A drop cap's letters begin the next paragraph's word: they are kept for it.
    if (p.drop_cap && to == Where::Body && !p.has_picture && velmora_model::writer::shows_words(p.runs)) {
      drop_cap_look_ = p.drop_look;
      if (drop_cap_look_) {
        // As many characters as the frame holds drop.
        const std::string letters = velmora_model::writer::inline_plain_text(p.runs);
        drop_cap_look_->length = static_cast<std::uint32_t>(
            std::min<std::size_t>(255, std::count_if(letters.begin(), letters.end(), [](char c) { return (c & 0xC0) != 0x80; })));
        if (drop_cap_look_->length == 0) drop_cap_look_.reset();
      }
      drop_cap_ = std::move(p.runs);
      return;
    }
    if (p.page_break && to == Where::Body && tables_.empty()) {
      flush_list();
      blocks_.push_back(WriterBlock{WriterBlock::PageBreak{std::move(break_section)}});
      // A paragraph that only carries the break is the break.
      if (p.runs.empty() && !p.has_picture && !p.is_heading && !p.is_list && p.after.empty()) return;
    }
    // So is an empty paragraph that only ends a section, once the break follows it (the save
    // writes it again with the break); at the body's end it stays the blank line it is.
    if (p.section_ends && to == Where::Body && tables_.empty() && p.runs.empty() && !p.has_picture && !p.is_heading &&
        !p.is_list && p.after.empty()) {
      section_paragraph_ = text_block(p);
      return;
    }
    WriterBlock block;
    if (!p.has_picture) {
      block = text_block(p);
    } else {
      // The words after the last picture, where there are any, close the paragraph's blocks.
      if (velmora_model::writer::shows_words(p.runs) || floats_only) p.pieces.push_back(text_block(p));
      block = std::move(p.pieces.front());
      p.after.insert(p.after.begin(), std::make_move_iterator(p.pieces.begin() + 1), std::make_move_iterator(p.pieces.end()));
    }
    if (nested) {
      ParaState& outer = paras_.back();
      outer.after.push_back(std::move(block));
      for (auto& b : p.after) outer.after.push_back(std::move(b));
      return;
    }
    std::optional<std::string> num_id = p.num_id;
    bool is_list = p.is_list;
    std::optional<int> level = p.list_level;
    // The paragraph style that numbers the paragraph, when it is numbered by its style alone.
    std::optional<std::string> list_style;
    if (p.style_id) {
      if (!is_list) {
        if (auto styled = numbering_.style_num_id(*p.style_id)) {
          is_list = true;
          num_id = std::move(styled);
          if (!p.list_level) list_style = p.style_id;
        }
      }
      if (!level) {
        if (auto it = numbering_.level_by_style.find(*p.style_id); it != numbering_.level_by_style.end()) level = it->second;
      }
    }
    // Numbering id 0 takes numbering away.
    if (is_list && num_id == std::optional<std::string>("0")) is_list = false;
    // Pictures floating from a list's paragraph go in its item, before it.
    const WriterBlock* head = &block;
    for (std::size_t i = 0; floats(*head) && i < p.after.size(); ++i) head = &p.after[i];
    if (is_list && !std::holds_alternative<WriterBlock::Image>(head->value)) {
      DocxListKind kind = num_id == std::optional<std::string>(std::string(kOrderedNumId)) ? DocxListKind::ordered
                                                                                          : DocxListKind::bullet;
      if (num_id) {
        const auto defined = numbering_.kind(*num_id, level.value_or(0));
        // Numbering the file does not define leaves the paragraph as it reads.
        if (!defined) ++out_.missing_lists;
        kind = defined.value_or(DocxListKind::none);
      }
      // Numbering that shows nothing (a heading style's unnumbered outline) is no list.
      // An item's paragraph keeps its style until the lists are settled (settle_lists).
      if (kind != DocxListKind::none && cell) {
        std::vector<WriterBlock> item;
        item.push_back(std::move(block));
        for (auto& b : p.after) item.push_back(std::move(b));
        add_cell_list_item(*cell, kind == DocxListKind::ordered, level.value_or(0), num_id.value_or(std::string()), std::move(item));
        return;
      }
      if (kind != DocxListKind::none) {
        std::vector<WriterBlock> item;
        item.push_back(std::move(block));
        for (auto& b : p.after) item.push_back(std::move(b));
        add_list_item(kind == DocxListKind::ordered, level.value_or(0), num_id.value_or(std::string()), std::move(item),
                      std::move(list_style));
        return;
      }
    }
    if (cell) {
      // In a cell, an indented paragraph goes on the last item of a list the cell ends with.
      std::vector<WriterBlock>* into = &cell->blocks;
      if (!into->empty() && std::holds_alternative<WriterBlock::Paragraph>(block.value) && paragraph_indent(p) > 0) {
        auto* ordered = std::get_if<WriterBlock::OrderedList>(&into->back().value);
        auto* bullets = std::get_if<WriterBlock::BulletList>(&into->back().value);
        auto* items = ordered ? &ordered->items : bullets ? &bullets->items : nullptr;
        if (items && !items->empty()) {
          into = &items->back();
          auto& para = std::get<WriterBlock::Paragraph>(block.value);
          para.style_name = std::nullopt;
          velmora_model::writer::drop_indents(para.spacing);
        }
      }
      into->push_back(std::move(block));
      for (auto& b : p.after) into->push_back(std::move(b));
      return;
    }
    if (std::vector<WriterBlock>* item = continued_item(p, block)) {
      item->push_back(std::move(block));
      for (auto& b : p.after) item->push_back(std::move(b));
      return;
    }
    flush_list();
    blocks_.push_back(std::move(block));
    for (auto& b : p.after) blocks_.push_back(std::move(b));
  }

  static bool floats(const WriterBlock& b) {
    const auto* picture = std::get_if<WriterBlock::Image>(&b.value);
    return picture && picture->anchor;
  }

  // The paragraphs of a list, its nested lists' included, in reading order; `first` says which
  // begin their item (after the pictures floating from them).
  static void list_paragraphs(std::vector<std::vector<WriterBlock>>& items, std::vector<std::pair<WriterBlock::Paragraph*, bool>>& out,
                              std::size_t depth) {
    if (depth > kMaxParagraphDepth) return;
    for (auto& item : items) {
      std::size_t lead = 0;
      while (lead < item.size() && floats(item[lead])) ++lead;
      for (std::size_t k = 0; k < item.size(); ++k) {
        auto& value = item[k].value;
        if (auto* para = std::get_if<WriterBlock::Paragraph>(&value)) out.emplace_back(para, k == lead);
        if (auto* bullets = std::get_if<WriterBlock::BulletList>(&value)) list_paragraphs(bullets->items, out, depth + 1);
        if (auto* ordered = std::get_if<WriterBlock::OrderedList>(&value)) list_paragraphs(ordered->items, out, depth + 1);
      }
    }
  }

  // An item's first paragraph repeating its list level's indents (LibreOffice writes them on every
  // numbered paragraph) leaves them to the list: they are one setting, not two to add up.
  static void drop_list_indents(std::vector<std::vector<WriterBlock>>& items, const velmora_model::writer::ListLook* look) {
    if (look == nullptr || !look->indent_pt) return;
    const auto same = [](const std::optional<double>& a, double b) { return a && std::abs(*a - b) < 0.01; };
    for (auto& item : items) {
      std::size_t lead = 0;
      while (lead < item.size() && floats(item[lead])) ++lead;
      if (lead >= item.size()) continue;
      auto* para = std::get_if<WriterBlock::Paragraph>(&item[lead].value);
      if (para == nullptr || !para->spacing || !same(para->spacing->indent_left_pt, *look->indent_pt)) continue;
      const double hang = look->hanging_pt.value_or(0);
      if (para->spacing->first_line_indent_pt ? !same(para->spacing->first_line_indent_pt, -hang) : hang != 0) continue;
      velmora_model::writer::ParagraphSpacing own = *para->spacing;
      own.indent_left_pt = own.first_line_indent_pt = std::nullopt;
      if (own == velmora_model::writer::ParagraphSpacing{}) {
        para->spacing = std::nullopt;
      } else {
        para->spacing = std::move(own);
      }
    }
  }

  // Items whose paragraphs are in a style leaving out the space between its paragraphs (Word's
  // "List Paragraph") stand without space between them, as in the file; then an item's style is
  // the list's.
  void settle_lists(std::vector<WriterBlock>& blocks, std::size_t depth) {
    if (depth > kMaxParagraphDepth) return;
    for (auto& block : blocks) {
      auto* bullets = std::get_if<WriterBlock::BulletList>(&block.value);
      auto* ordered = std::get_if<WriterBlock::OrderedList>(&block.value);
      if (bullets || ordered) {
        auto& items = bullets ? bullets->items : ordered->items;
        std::vector<std::pair<WriterBlock::Paragraph*, bool>> paras;
        list_paragraphs(items, paras, 0);
        for (std::size_t k = 1; k < paras.size(); ++k) {
          WriterBlock::Paragraph& a = *paras[k - 1].first;
          WriterBlock::Paragraph& b = *paras[k].first;
          if (!a.style_name || a.style_name != b.style_name || !numbering_.style_contextual(*a.style_name)) continue;
          velmora_model::writer::ParagraphSpacing above = a.spacing ? *a.spacing : velmora_model::writer::ParagraphSpacing{};
          above.after_pt = 0;
          a.spacing = std::move(above);
          velmora_model::writer::ParagraphSpacing below = b.spacing ? *b.spacing : velmora_model::writer::ParagraphSpacing{};
          below.before_pt = 0;
          b.spacing = std::move(below);
        }
        for (auto& [para, first] : paras) {
          if (first) para->style_name = std::nullopt;
        }
        drop_list_indents(items, bullets ? bullets->look.get() : ordered->look.get());
        // Tables and quotes in items hold lists of their own.
        for (auto& item : items) settle_lists(item, depth + 1);
      } else if (auto* table = std::get_if<WriterBlock::Table>(&block.value)) {
        for (auto& row : table->rows) {
          for (auto& cell : row.cells) settle_lists(cell.blocks, depth + 1);
        }
      } else if (auto* quote = std::get_if<WriterBlock::Blockquote>(&block.value)) {
        settle_lists(quote->blocks, depth + 1);
      }
    }
  }

  // A paragraph's left indent in twentieths of a point: its own, else its style's, else 0.
  int paragraph_indent(const ParaState& p) const {
    if (p.indent) return *p.indent;
    if (p.style_id) return numbering_.style_indent(*p.style_id).value_or(0);
    return 0;
  }

  // An unnumbered paragraph indented under an open list (its own w:ind or its style's, as
  // Word's "List Continue" and LibreOffice's unnumbered entries are) is a further paragraph of
  // the last item of the deepest list whose text it is not left of; nothing otherwise, also when
  // it stands left of the outermost list's text.
  std::vector<WriterBlock>* continued_item(const ParaState& p, WriterBlock& block) {
    if (lists_.empty() || !std::holds_alternative<WriterBlock::Paragraph>(block.value)) return nullptr;
    const int indent = paragraph_indent(p);
    if (indent <= 0) return nullptr;
    // Set in no less than a list's text, give or take an eighth of an inch (where the level
    // says where its text starts).
    auto under = [&](const OpenList& list) {
      const DocxLevel* label = numbering_.label(list.num_id, list.level);
      return !label || !label->indent || indent + 180 >= *label->indent;
    };
    while (lists_.size() > 1 && !under(lists_.back())) close_list();
    if (!under(lists_.back()) || lists_.back().items.empty()) return nullptr;
    auto& para = std::get<WriterBlock::Paragraph>(block.value);
    para.style_name = std::nullopt;
    velmora_model::writer::drop_indents(para.spacing);
    return &lists_.back().items.back();
  }

  // A numbered or bulleted paragraph in a cell joins the list the cell's last block is, when that
  // list is of its kind and numbering, else starts one; deeper levels nest in the last item.
  void add_cell_list_item(CellState& cell, bool ordered, int level, const std::string& num_id, std::vector<WriterBlock> item) {
    std::vector<WriterBlock>* into = &cell.blocks;
    for (int depth = 0; depth <= level && depth < 9; ++depth) {
      const bool last_level = depth == level;
      WriterBlock* last = into->empty() ? nullptr : &into->back();
      auto* list_ordered = last ? std::get_if<WriterBlock::OrderedList>(&last->value) : nullptr;
      auto* list_bullet = last ? std::get_if<WriterBlock::BulletList>(&last->value) : nullptr;
      if (!last_level) {
        // A deeper item goes into the last item of the list at this depth, when there is one.
        auto* items = list_ordered ? &list_ordered->items : list_bullet ? &list_bullet->items : nullptr;
        if (!items || items->empty()) break;
        into = &items->back();
        continue;
      }
      break;
    }
    WriterBlock* last = into->empty() ? nullptr : &into->back();
    if (ordered) {
      auto& counts = counted_[num_id];
      const std::size_t l = static_cast<std::size_t>(std::clamp(level, 0, 8));
      auto* list = last ? std::get_if<WriterBlock::OrderedList>(&last->value) : nullptr;
      if (!list) {
        WriterBlock::OrderedList fresh;
        const DocxLevel* label = numbering_.label(num_id, level);
        fresh.start = (label ? label->start : 1) + counts[l];
        label_list(fresh, num_id, level);
        fresh.look = list_look(num_id, level);
        into->push_back(WriterBlock{std::move(fresh)});
        list = &std::get<WriterBlock::OrderedList>(into->back().value);
      }
      ++counts[l];
      for (std::size_t deeper = l + 1; deeper < counts.size(); ++deeper) counts[deeper] = 0;
      list->items.push_back(std::move(item));
    } else {
      auto* list = last ? std::get_if<WriterBlock::BulletList>(&last->value) : nullptr;
      if (!list) {
        into->push_back(WriterBlock{WriterBlock::BulletList{{}, std::nullopt, list_look(num_id, level)}});
        list = &std::get<WriterBlock::BulletList>(into->back().value);
      }
      list->items.push_back(std::move(item));
    }
  }

  const rels::RelationshipMap& rels_;
  const velmora_zipxml::SafeZipArchive* archive_;
  const DocxNumbering& numbering_;
  const bool notes_mode_;
  const DocxNotes* known_notes_;
  std::optional<std::string> note_id_;
  struct OpenQuote {
    std::string text;
    bool separate = false;
  };
  static constexpr std::size_t kMaxOpenQuotes = 256;
  static constexpr std::size_t kMaxQuote = 1u << 16;
  std::map<std::string, OpenQuote, std::less<>> open_quotes_;
  std::vector<std::string> pending_places_;
  std::vector<InlineNode> drop_cap_;
  std::optional<velmora_model::writer::DropCap> drop_cap_look_;
  // Lists of runs finished paragraphs left, kept for their room.
  std::vector<std::vector<InlineNode>> spare_runs_;

  bool in_body_ = false;
  std::vector<ParaState> paras_;
  std::size_t ignored_paras_ = 0;
  std::vector<TableState> tables_;
  std::size_t ignored_tables_ = 0;
  enum class Frame : std::uint8_t { Paragraph, Table };
  std::vector<Frame> frames_;
  std::vector<bool> alternates_;
  std::size_t skip_depth_ = 0;
  bool in_table_borders_ = false;
  // Inside the open table's own properties or grid, the open cell's properties or borders, or
  // the open paragraph's own borders.
  bool in_table_props_ = false;
  bool in_table_margins_ = false;
  bool in_table_grid_ = false;
  bool in_cell_props_ = false;
  bool in_cell_borders_ = false;
  bool in_cell_margins_ = false;
  bool in_paragraph_borders_ = false;
  bool in_mark_props_ = false;
  // The last paragraph at the top level ended a section on its page.
  bool section_break_ = false;
  std::optional<PageSetup> ended_section_;
  std::pair<std::optional<std::string>, std::optional<std::string>> ended_rels_;
  // How each section in the body begins, in order; which of them follows each section's break,
  // and the one that follows the section ended last.
  std::vector<SectionStart> section_starts_;
  std::vector<std::size_t> break_next_sections_;
  std::size_t ended_next_ = 0;
  bool in_section_ = false;
  // The empty paragraph that ended the last section, until a break for it follows.
  std::optional<WriterBlock> section_paragraph_;
  std::optional<double> image_width_;
  std::optional<double> image_height_;
  std::string image_alt_;
  std::optional<std::string> image_title_;
  // The drawing being read is set in the line (wp:inline), not floating (wp:anchor).
  bool picture_inline_ = false;
  // A floating drawing's place as read so far; the position being read is the vertical one, and
  // the text of its offset (1) or alignment (2) is being gathered.
  std::optional<velmora_model::writer::PictureAnchor> anchor_;
  bool anchor_vertical_ = false;
  int anchor_field_ = 0;
  std::string anchor_text_;
  struct OpenList {
    bool ordered = false;
    std::vector<std::vector<WriterBlock>> items;
    std::string num_id;
    int level = 0;
    std::uint32_t start = 1;
    // The paragraph style numbering its items, unless some item is more or other than a paragraph
    // of that style.
    std::optional<std::string> style;
    bool mixed = false;
  };
  // Items numbered so far by numbering instance and level.
  std::map<std::string, std::array<std::uint32_t, 9>, std::less<>> counted_;
  // Open lists from the outermost; each deeper one belongs to the last item of the one before.
  std::vector<OpenList> lists_;
  std::vector<WriterBlock> blocks_;
  PageSetup page_;
  std::map<std::string, std::string, std::less<>> data_urls_;
  std::size_t image_text_left_ = kImageTextBudget;
  DocxBody out_;
};

}  // namespace

DocxBody parse_document_xml(std::string_view xml, const rels::RelationshipMap& rels,
                            const velmora_zipxml::SafeZipArchive* archive, const DocxNumbering& numbering,
                            const DocxNotes* notes) {
  return BodyPass(rels, archive, numbering, false, notes).run(xml);
}

DocxBody parse_notes_xml(std::string_view xml, const rels::RelationshipMap& rels,
                         const velmora_zipxml::SafeZipArchive* archive, const DocxNumbering& numbering) {
  return BodyPass(rels, archive, numbering, true).run(xml);
}

std::optional<std::string> highlight_name_to_hex(std::string_view name) {
  const std::string lower = ascii_lower(trim_ascii(name));
  if (lower == "none") return std::nullopt;
  for (const auto& [n, hex] : kHighlightColours) {
    if (lower == ascii_lower(n)) return std::string(hex);
  }
  if (auto hex = normalize_hex_bare(name)) return "#" + *hex;
  return std::string(kHighlightColours[0].second);
}

}  // namespace velmora_ooxml::docx
