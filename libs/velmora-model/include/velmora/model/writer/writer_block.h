#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "velmora/model/common/page_setup.h"
#include "velmora/model/writer/inline_node.h"

namespace velmora_model::writer {

struct WriterBlock;
struct TableRowData;

// The alternatives of WriterBlock stand outside it so that they are complete (with their
// member defaults) before the variant that holds them; WriterBlock names them as its members.
// A tracked change of the mark that ends a paragraph: "ins" where the paragraph was split off
// under tracking, "del" where it is to be joined with the next. Who and when as the file gave them.
struct ParagraphMarkRevision {
  std::string kind;
  std::optional<std::string> author = std::nullopt;
  std::optional<std::string> date = std::nullopt;
  bool operator==(const ParagraphMarkRevision&) const = default;
};

// Spacing a paragraph sets for itself over its style's, each absent where the style's holds: the
// space above and below it in points, and the height of its lines as a multiple of single
// spacing, as an exact height or as a least height in points (a file gives one of the three);
// its indents from the left and right in points, and its first line's further indent (negative
// for a hanging first line).
struct ParagraphSpacing {
  std::optional<double> before_pt = std::nullopt;
  std::optional<double> after_pt = std::nullopt;
  std::optional<double> line_spacing = std::nullopt;
  std::optional<double> line_height_pt = std::nullopt;
  std::optional<double> min_line_height_pt = std::nullopt;
  std::optional<double> indent_left_pt = std::nullopt;
  std::optional<double> indent_right_pt = std::nullopt;
  std::optional<double> first_line_indent_pt = std::nullopt;
  bool operator==(const ParagraphSpacing&) const = default;
};

// Takes a paragraph's own indents away (a list's further paragraph stands where its list's text
// does), and the spacing with them when nothing else is left of it.
inline void drop_indents(common::BoxedOptional<ParagraphSpacing>& spacing) {
  if (!spacing) return;
  ParagraphSpacing s = *spacing;
  s.indent_left_pt = s.indent_right_pt = s.first_line_indent_pt = std::nullopt;
  if (s == ParagraphSpacing{}) {
    spacing = std::nullopt;
  } else {
    spacing = std::move(s);
  }
}

// Border lines per side, each as the page draws it in the CSS border shorthand ODF also uses
// ("0.5pt solid #000000"; "none" draws no line). An absent side takes what the style or table gives.
struct BorderSides {
  std::optional<std::string> top = std::nullopt;
  std::optional<std::string> bottom = std::nullopt;
  std::optional<std::string> left = std::nullopt;
  std::optional<std::string> right = std::nullopt;
  bool operator==(const BorderSides&) const = default;
};

// The line the editor draws a table's grid with, and the saves write for a table without lines
// of its own: a file's lines equal to it are that grid again, not lines of the file's own.
inline constexpr std::string_view kGridLine = "0.5pt solid #CBD5E1";

// A tab stop a paragraph sets for itself: where, in points from the paragraph's left indent; how
// the text after a tab lines up at it ("left", "center", "right" or "decimal", on the decimal
// separator); and the character that fills the gap before it (".", "-", "_", "·"; absent: none).
struct TabStop {
  double position_pt = 0;
  std::string align = "left";
  std::optional<std::string> leader = std::nullopt;
  bool operator==(const TabStop&) const = default;
};

// Large letters that open a paragraph, sunk into its first lines: how many lines tall they are,
// how many characters drop (0: the whole first word) and the room between them and the text, in
// points (absent: none).
struct DropCap {
  std::uint32_t lines = 2;
  std::uint32_t length = 1;
  std::optional<double> distance_pt = std::nullopt;
  bool operator==(const DropCap&) const = default;
};

// What else a paragraph draws for itself over its style: its tab stops, border lines and fill,
// whether its lines run from right to left, and its dropped capitals. Its alignment names the side its lines stand at
// either way, as an odt file's does; a docx file counts it from the paragraph's start (`mirrored`).
struct ParagraphLook {
  std::vector<TabStop> tab_stops;
  std::optional<BorderSides> borders = std::nullopt;
  std::optional<std::string> background = std::nullopt;
  bool right_to_left = false;
  std::optional<DropCap> drop_cap = std::nullopt;
  bool operator==(const ParagraphLook&) const = default;
};

// The alignment seen from the other side: left and right change places.
inline TextAlign mirrored(TextAlign align) {
  return align == TextAlign::left ? TextAlign::right : align == TextAlign::right ? TextAlign::left : align;
}

struct ParagraphBlock {
  TextAlign align = TextAlign::left;
  std::vector<InlineNode> runs;
  // Boxed: few paragraphs carry one, and every paragraph would pay for it held inline.
  common::BoxedOptional<ParagraphMarkRevision> mark_revision = std::nullopt;
  // The file's own name of a named style the paragraph is in, other than the body, heading, quote
  // and list styles the other blocks stand for; written back where the saved file still has it.
  common::BoxedOptional<std::string> style_name = std::nullopt;
  common::BoxedOptional<ParagraphSpacing> spacing = std::nullopt;
  common::BoxedOptional<ParagraphLook> look = std::nullopt;
  bool operator==(const ParagraphBlock&) const = default;
};
struct HeadingBlock {
  std::uint8_t level = 1;  // kept as read; users clamp to 1..6 themselves
  TextAlign align = TextAlign::left;
  std::vector<InlineNode> runs;
  common::BoxedOptional<ParagraphMarkRevision> mark_revision = std::nullopt;
  // Spacing the heading sets for itself over its heading style's, as a paragraph's.
  common::BoxedOptional<ParagraphSpacing> spacing = std::nullopt;
  common::BoxedOptional<ParagraphLook> look = std::nullopt;
  // The file's own name of a style other than its heading styles that reads as a heading (a
  // docx "Title"); written back where the saved file still has it.
  common::BoxedOptional<std::string> style_name = std::nullopt;
  bool operator==(const HeadingBlock&) const = default;
};
// How a list's own level shows where its file sets it: its bullet (bullet lists) and the font the
// bullet is drawn in, where its items' text starts from the left margin and how far the label hangs
// out before that, in points. Absent parts take the editor's own.
struct ListLook {
  std::optional<std::string> bullet = std::nullopt;
  std::optional<std::string> bullet_font = std::nullopt;
  std::optional<double> indent_pt = std::nullopt;
  std::optional<double> hanging_pt = std::nullopt;
  // The size of the list's bullets or numbers where its level sets one of its own, in points.
  std::optional<double> label_size_pt = std::nullopt;
  bool operator==(const ListLook&) const = default;
};
// A list item is itself a list of blocks. `style_name` is the file's own list style (its bullets,
// numbers and indents), written back where the saved file still defines it.
struct BulletListBlock {
  std::vector<std::vector<WriterBlock>> items;
  common::BoxedOptional<std::string> style_name = std::nullopt;
  common::BoxedOptional<ListLook> look = std::nullopt;
  bool operator==(const BulletListBlock&) const;
};
// How a numbered list labels its items. `format` is "decimal", "lowerLetter", "upperLetter",
// "lowerRoman" or "upperRoman" (absent: decimal); `level_text` is the label with "%k" standing
// for the number of the k-th list level counted from the outermost list holding it (absent:
// "%k." for its own level k). Lists nested in it show their own levels' numbers in their own
// formats: "%1.%2." under a decimal list labels "1.1.", "1.2.".
struct OrderedListBlock {
  std::uint32_t start = 1;
  std::vector<std::vector<WriterBlock>> items;
  std::optional<std::string> format = std::nullopt;
  std::optional<std::string> level_text = std::nullopt;
  common::BoxedOptional<std::string> style_name = std::nullopt;
  common::BoxedOptional<ListLook> look = std::nullopt;
  bool operator==(const OrderedListBlock&) const;
};
struct BlockquoteBlock {
  std::vector<WriterBlock> blocks;
  bool operator==(const BlockquoteBlock&) const;
};
struct CodeBlockBlock {
  std::optional<std::string> language;
  std::string code;
  bool operator==(const CodeBlockBlock&) const = default;
};
// A row's own height in points: exactly that tall, or at least that tall (0: its text decides).
struct RowHeight {
  double height_pt = 0;
  bool exact = false;
  bool operator==(const RowHeight&) const = default;
};

// The room between a cell's edges and its text, in points, side by side.
struct CellPadding {
  double top_pt = 0;
  double bottom_pt = 0;
  double left_pt = 0;
  double right_pt = 0;
  bool operator==(const CellPadding&) const = default;
};

// A table's size and place as the file sets them: the widths of its grid columns in points, its
// whole width, and how it stands between the margins ("left", "center" or "right").
// Its border lines (outer sides, and `inside_h`/`inside_v` between rows and columns) are those of
// cells that set none of their own.
// `style` is the file's own table style (a docx styleId) and `style_options` which of its parts
// show (the docx table look's bits: 0x20 first row, 0x40 last row, 0x80 first column, 0x100 last
// column, 0x200 no row bands, 0x400 no column bands); both are written back where the saved file
// still defines the style. `row_heights` holds each row's own height, row by row, and is written
// back while the table still has that many rows. `margin_left_pt` is how far the table stands in
// from the left margin (negative: out into it) to its left border. `cell_padding` is the room its
// cells leave around their text, where the file sets one (absent: the writer's own).
struct TableLook {
  std::vector<double> column_widths_pt;
  std::optional<BorderSides> borders = std::nullopt;
  std::optional<std::string> inside_h = std::nullopt;
  std::optional<std::string> inside_v = std::nullopt;
  std::optional<double> width_pt = std::nullopt;
  std::optional<TextAlign> align = std::nullopt;
  std::optional<std::string> style = std::nullopt;
  std::optional<std::uint32_t> style_options = std::nullopt;
  std::vector<RowHeight> row_heights;
  std::optional<double> margin_left_pt = std::nullopt;
  std::optional<CellPadding> cell_padding = std::nullopt;
  bool operator==(const TableLook&) const = default;
};
struct TableBlock {
  std::vector<TableRowData> rows;
  // "none" for a table the file draws without borders; absent, the editor's grid.
  common::BoxedOptional<std::string> borders = std::nullopt;
  common::BoxedOptional<TableLook> look = std::nullopt;
  bool operator==(const TableBlock&) const;
};
// Where a picture floating over the page stands and how the text runs round it, as the file
// set it; the editor keeps it unchanged. `anchor_to` is what it moves with ("paragraph", "char"
// or "page"). `wrap`: "square" (text on the sides `wrap_side` names: "both", "left", "right" or
// "largest"), "tight", "through", "topAndBottom" (no text beside it) or "none" (over the text,
// or under it when `behind`). Across, it stands at `h_align` ("left", "center", "right",
// "inside", "outside") or, without one, `x_pt` from the left edge of `h_rel` ("page", "margin",
// "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"); down,
// at `v_align` ("top", "center", "bottom", "inside", "outside") or `y_pt` below the top of
// `v_rel` ("page", "margin", "paragraph", "line", "topMargin", "bottomMargin"). The room the
// text keeps from its sides is in points.
struct PictureAnchor {
  std::string anchor_to = "paragraph";
  std::string wrap = "square";
  std::string wrap_side = "both";
  bool behind = false;
  std::string h_rel = "column";
  std::optional<std::string> h_align = std::nullopt;
  double x_pt = 0;
  std::string v_rel = "paragraph";
  std::optional<std::string> v_align = std::nullopt;
  double y_pt = 0;
  double dist_top_pt = 0;
  double dist_bottom_pt = 0;
  double dist_left_pt = 0;
  double dist_right_pt = 0;
  bool operator==(const PictureAnchor&) const = default;
};

struct ImageBlock {
  std::string data_url;
  std::string alt;  // the description other programs read aloud
  std::optional<double> width_pt;
  std::optional<double> height_pt;
  TextAlign align = TextAlign::left;
  common::BoxedOptional<std::string> title = std::nullopt;  // boxed: every block is as large as a picture's
  // Absent for a picture standing in the text's flow.
  common::BoxedOptional<PictureAnchor> anchor = std::nullopt;
  bool operator==(const ImageBlock&) const = default;
};
struct HorizontalRuleBlock {
  bool operator==(const HorizontalRuleBlock&) const = default;
};
// A field standing in a header or footer text (the page number, the page count, a date, the
// author): `code` as word processors write it ("PAGE", "NUMPAGES", `DATE \@ "d MMMM yyyy"`),
// `part` "left", "center" or "right", and `at` where it stands there, in characters; the text
// holds what it showed when saved (`shown`), a page number nothing: each page prints its own.
struct HeaderField {
  std::string part;
  std::uint32_t at = 0;
  std::string code;
  std::string shown;
  bool operator==(const HeaderField&) const = default;
};

// The page header or footer: three text parts and an optional page number. A page number among
// `fields` stands where it is; otherwise the page number follows the texts.
struct HeaderFooter {
  std::string left;
  std::string center;
  std::string right;
  bool show_page_number = false;
  std::vector<HeaderField> fields;
  bool operator==(const HeaderFooter&) const = default;
};

// Where the section after a section's break begins: on a new page, on the same page (its own
// columns below the section before's), or on the next even or odd page.
enum class SectionStart : std::uint8_t { next_page, continuous, even_page, odd_page };

// A break that also ends a section of the document carries the page its section's pages had (a
// landscape page among upright ones, other margins); the pages after it take the next section's,
// and the last section's is the document's own page. Its `header` and `footer` are what its
// section's pages show where that is not the document's own header or footer; `start` is where
// the next section begins.
struct PageBreakBlock {
  common::BoxedOptional<common::PageSetup> section = std::nullopt;
  common::BoxedOptional<HeaderFooter> header = std::nullopt;
  common::BoxedOptional<HeaderFooter> footer = std::nullopt;
  SectionStart start = SectionStart::next_page;
  bool operator==(const PageBreakBlock&) const = default;
};

// One block of a text document's body. Lists, quotes and table cells nest further blocks.
struct WriterBlock {
  using Paragraph = ParagraphBlock;
  using Heading = HeadingBlock;
  using BulletList = BulletListBlock;
  using OrderedList = OrderedListBlock;
  using Blockquote = BlockquoteBlock;
  using CodeBlock = CodeBlockBlock;
  using Table = TableBlock;
  using Image = ImageBlock;
  using HorizontalRule = HorizontalRuleBlock;
  using PageBreak = PageBreakBlock;

  std::variant<Paragraph, Heading, BulletList, OrderedList, Blockquote, CodeBlock, Table, Image,
               HorizontalRule, PageBreak>
      value;

  bool operator==(const WriterBlock&) const = default;
};

struct TableCellData {
  std::vector<WriterBlock> blocks;
  std::uint32_t colspan = 1;
  std::uint32_t rowspan = 1;
  std::optional<std::string> background;
  std::optional<TextAlign> align;
  // The cell's own border lines (absent: the table's) and where its text stands from top to
  // bottom ("top", "middle" or "bottom"; absent: the top).
  common::BoxedOptional<BorderSides> borders = std::nullopt;
  std::optional<std::string> vertical_align = std::nullopt;
  // The room the cell leaves around its text where it sets its own (absent: the table's).
  common::BoxedOptional<CellPadding> padding = std::nullopt;
  bool operator==(const TableCellData&) const = default;
};

struct TableRowData {
  std::vector<TableCellData> cells;
  bool is_header = false;
  bool operator==(const TableRowData&) const = default;
};

inline bool BulletListBlock::operator==(const BulletListBlock& o) const {
  return items == o.items && style_name == o.style_name && look == o.look;
}
inline bool OrderedListBlock::operator==(const OrderedListBlock& o) const {
  return start == o.start && items == o.items && format == o.format && level_text == o.level_text && style_name == o.style_name &&
         look == o.look;
}
inline bool BlockquoteBlock::operator==(const BlockquoteBlock& o) const { return blocks == o.blocks; }
inline bool TableBlock::operator==(const TableBlock& o) const { return rows == o.rows && borders == o.borders && look == o.look; }

}  // namespace velmora_model::writer
