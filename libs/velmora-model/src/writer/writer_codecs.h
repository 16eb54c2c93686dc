#pragma once
// The JSON form of the text-document records, declared once for the file side, the buffered
// payload and the command side.

#include <array>
#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/common/common_codecs.h"
#include "velmora/model/writer/writer_document.h"
#include "writer/json_support.h"

namespace velmora_json {

namespace vw = velmora_model::writer;

template <>
struct Codec<vw::TextAlign> : EnumCodec<vw::TextAlign> {
  static constexpr std::array<std::string_view, 4> names = {"left", "center", "right", "justify"};
};

template <>
struct Codec<vw::TextMarks> : RecordCodec<vw::TextMarks> {
  using T = vw::TextMarks;
  static constexpr std::string_view expecting = "struct TextMarks";
  static constexpr auto fields = std::make_tuple(
      field("bold", &T::bold, kDefault), field("italic", &T::italic, kDefault),
      field("underline", &T::underline, kDefault), field("strike", &T::strike, kDefault),
      field("code", &T::code, kDefault), field("superscript", &T::superscript, kDefault),
      field("subscript", &T::subscript, kDefault), field("revision", &T::revision, kDefault),
      field("fontFamily", &T::font_family, kDefault),
      field("fontSizePt", &T::font_size_pt, kDefault), field("color", &T::color, kDefault),
      field("highlight", &T::highlight, kDefault),
      field("revisionAuthor", &T::revision_author, kDefault),
      field("revisionDate", &T::revision_date, kDefault), field("note", &T::note, kDefault),
      field("hidden", &T::hidden, kDefault), field("caps", &T::caps, kDefault),
      field("smallCaps", &T::small_caps, kDefault), field("shadow", &T::shadow, kDefault),
      field("outline", &T::outline, kDefault), field("emboss", &T::emboss, kDefault),
      field("engrave", &T::engrave, kDefault), field("doubleStrike", &T::double_strike, kDefault),
      field("letterSpacingPt", &T::letter_spacing_pt, kDefault), field("charStyle", &T::char_style, kDefault));
  // Who made a change and when, a note marker's kind, hidden text, the letters' effects, their
  // spacing and the character style (the fields from "revisionAuthor" on) are written only where a
  // run has them: few runs do, and a long document's reply stays as large as before.
  static void write(Writer& w, const T& v) {
    write_without_tail(w, v,
                       std::array<bool, 13>{!v.revision_author, !v.revision_date, !v.note, !v.hidden, !v.caps,
                                            !v.small_caps, !v.shadow, !v.outline, !v.emboss, !v.engrave,
                                            !v.double_strike, !v.letter_spacing_pt, !v.char_style});
  }
};

template <>
struct Codec<vw::InlineNode::Text> : RecordCodec<vw::InlineNode::Text> {
  using T = vw::InlineNode::Text;
  static constexpr std::string_view expecting = "struct variant InlineNode::Text";
  static constexpr auto fields =
      std::make_tuple(field("text", &T::text), field("marks", &T::marks, kDefault));
};

template <>
struct Codec<vw::InlineNode::Link> : RecordCodec<vw::InlineNode::Link> {
  using T = vw::InlineNode::Link;
  static constexpr std::string_view expecting = "struct variant InlineNode::Link";
  static constexpr auto fields = std::make_tuple(field("text", &T::text), field("href", &T::href),
                                                 field("marks", &T::marks, kDefault));
};

template <>
struct Codec<vw::InlineNode::Image> : RecordCodec<vw::InlineNode::Image> {
  using T = vw::InlineNode::Image;
  static constexpr std::string_view expecting = "struct variant InlineNode::Image";
  static constexpr auto fields =
      std::make_tuple(field("dataUrl", &T::data_url), field("alt", &T::alt, kDefault),
                      field("widthPt", &T::width_pt, kDefault), field("heightPt", &T::height_pt, kDefault),
                      field("title", &T::title, kDefault));
  static bool omitted(std::string_view name, const T& v) { return name == "title" && !v.title; }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::InlineNode::LineBreak> : RecordCodec<vw::InlineNode::LineBreak> {
  using T = vw::InlineNode::LineBreak;
  static constexpr std::string_view expecting = "struct variant InlineNode::LineBreak";
  static constexpr auto fields = std::make_tuple(field("column", &T::column, kDefault));
  static bool omitted(std::string_view name, const T& v) { return name == "column" && !v.column; }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::InlineNode> : velmora_model::json_support::TaggedUnionCodec<vw::InlineNode> {
  static constexpr std::string_view expecting = "internally tagged enum InlineNode";
  static constexpr std::array<std::string_view, 5> names = {"text", "link", "lineBreak",
                                                            "pageNumber", "image"};
};

template <>
struct Codec<vw::WriterBlock> : velmora_model::json_support::TaggedUnionCodec<vw::WriterBlock> {
  static constexpr std::string_view expecting = "internally tagged enum WriterBlock";
  static constexpr std::array<std::string_view, 10> names = {
      "paragraph", "heading", "bulletList", "orderedList",    "blockquote",
      "codeBlock", "table",   "image",      "horizontalRule", "pageBreak"};
};

template <>
struct Codec<vw::ParagraphMarkRevision> : RecordCodec<vw::ParagraphMarkRevision> {
  using T = vw::ParagraphMarkRevision;
  static constexpr std::string_view expecting = "struct ParagraphMarkRevision";
  static constexpr auto fields = std::make_tuple(field("kind", &T::kind),
                                                 field("author", &T::author, kDefault),
                                                 field("date", &T::date, kDefault));
};

template <>
struct Codec<vw::ParagraphSpacing> : RecordCodec<vw::ParagraphSpacing> {
  using T = vw::ParagraphSpacing;
  static constexpr std::string_view expecting = "struct ParagraphSpacing";
  static constexpr auto fields = std::make_tuple(
      field("beforePt", &T::before_pt, kDefault), field("afterPt", &T::after_pt, kDefault),
      field("lineSpacing", &T::line_spacing, kDefault), field("lineHeightPt", &T::line_height_pt, kDefault),
      field("minLineHeightPt", &T::min_line_height_pt, kDefault), field("indentLeftPt", &T::indent_left_pt, kDefault),
      field("indentRightPt", &T::indent_right_pt, kDefault), field("firstLineIndentPt", &T::first_line_indent_pt, kDefault));
};

template <>
struct Codec<vw::BorderSides> : RecordCodec<vw::BorderSides> {
  using T = vw::BorderSides;
  static constexpr std::string_view expecting = "struct BorderSides";
  static constexpr auto fields = std::make_tuple(field("top", &T::top, kDefault), field("bottom", &T::bottom, kDefault),
                                                 field("left", &T::left, kDefault), field("right", &T::right, kDefault));
};

template <>
struct Codec<vw::TabStop> : RecordCodec<vw::TabStop> {
  using T = vw::TabStop;
  static constexpr std::string_view expecting = "struct TabStop";
  static constexpr auto fields = std::make_tuple(field<velmora_model::json_support::FiniteF64<0>>("positionPt", &T::position_pt),
                                                 field("align", &T::align, kDefault), field("leader", &T::leader, kDefault));
};

template <>
struct Codec<vw::DropCap> : RecordCodec<vw::DropCap> {
  using T = vw::DropCap;
  static constexpr std::string_view expecting = "struct DropCap";
  static constexpr auto fields = std::make_tuple(field("lines", &T::lines, kDefault), field("length", &T::length, kDefault),
                                                 field("distancePt", &T::distance_pt, kDefault));
};

template <>
struct Codec<vw::ParagraphLook> : RecordCodec<vw::ParagraphLook> {
  using T = vw::ParagraphLook;
  static constexpr std::string_view expecting = "struct ParagraphLook";
  static constexpr auto fields = std::make_tuple(field("tabStops", &T::tab_stops, kDefault), field("borders", &T::borders, kDefault),
                                                 field("background", &T::background, kDefault),
                                                 field("rightToLeft", &T::right_to_left, kDefault),
                                                 field("dropCap", &T::drop_cap, kDefault));
  // Written only where a paragraph has them: the replies of other documents stay as they were.
  static void write(Writer& w, const T& v) { write_without_tail(w, v, std::array<bool, 2>{!v.right_to_left, !v.drop_cap}); }
};

template <>
struct Codec<vw::ListLook> : RecordCodec<vw::ListLook> {
  using T = vw::ListLook;
  static constexpr std::string_view expecting = "struct ListLook";
  static constexpr auto fields = std::make_tuple(field("bullet", &T::bullet, kDefault), field("bulletFont", &T::bullet_font, kDefault),
                                                 field("indentPt", &T::indent_pt, kDefault), field("hangingPt", &T::hanging_pt, kDefault),
                                                 field("labelSizePt", &T::label_size_pt, kDefault));
  // Written only where a list's labels have a size of their own.
  static bool omitted(std::string_view name, const T& v) { return name == "labelSizePt" && !v.label_size_pt; }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::RowHeight> : RecordCodec<vw::RowHeight> {
  using T = vw::RowHeight;
  static constexpr std::string_view expecting = "struct RowHeight";
  static constexpr auto fields = std::make_tuple(field<velmora_model::json_support::FiniteF64<0>>("heightPt", &T::height_pt),
                                                 field("exact", &T::exact, kDefault));
};

template <>
struct Codec<vw::CellPadding> : RecordCodec<vw::CellPadding> {
  using T = vw::CellPadding;
  static constexpr std::string_view expecting = "struct CellPadding";
  static constexpr auto fields = std::make_tuple(field<velmora_model::json_support::FiniteF64<0>>("topPt", &T::top_pt, kDefault),
                                                 field<velmora_model::json_support::FiniteF64<0>>("bottomPt", &T::bottom_pt, kDefault),
                                                 field<velmora_model::json_support::FiniteF64<0>>("leftPt", &T::left_pt, kDefault),
                                                 field<velmora_model::json_support::FiniteF64<0>>("rightPt", &T::right_pt, kDefault));
};

template <>
struct Codec<vw::TableLook> : RecordCodec<vw::TableLook> {
  using T = vw::TableLook;
  static constexpr std::string_view expecting = "struct TableLook";
  static constexpr auto fields =
      std::make_tuple(field<velmora_model::json_support::FiniteF64List>("columnWidthsPt", &T::column_widths_pt, kDefault),
                      field("borders", &T::borders, kDefault), field("insideH", &T::inside_h, kDefault),
                      field("insideV", &T::inside_v, kDefault), field("widthPt", &T::width_pt, kDefault),
                      field("align", &T::align, kDefault), field("style", &T::style, kDefault),
                      field("styleOptions", &T::style_options, kDefault), field("rowHeights", &T::row_heights, kDefault),
                      field("marginLeftPt", &T::margin_left_pt, kDefault), field("cellPaddingPt", &T::cell_padding, kDefault));
  // Written only where a table has them, so looks read as they always did.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "style" && !v.style) || (name == "styleOptions" && !v.style_options) ||
           (name == "rowHeights" && v.row_heights.empty()) || (name == "marginLeftPt" && !v.margin_left_pt) ||
           (name == "cellPaddingPt" && !v.cell_padding);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

// "markRevision", "styleName", "spacing" and "look" are written only where a paragraph or heading has
// one, so both read as they always did.
template <class Block>
struct MarkRevisionBlockCodec : RecordCodec<Block> {
  static bool omitted(std::string_view name, const Block& v) {
    if constexpr (requires { v.style_name; }) {
      if (name == "styleName") return !v.style_name;
    }
    if constexpr (requires { v.spacing; }) {
      if (name == "spacing") return !v.spacing;
    }
    if constexpr (requires { v.look; }) {
      if (name == "look") return !v.look;
    }
    return name == "markRevision" && !v.mark_revision;
  }
  static void write(Writer& w, const Block& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::WriterBlock::Paragraph> : MarkRevisionBlockCodec<vw::WriterBlock::Paragraph> {
  using T = vw::WriterBlock::Paragraph;
  static constexpr std::string_view expecting = "struct variant WriterBlock::Paragraph";
  static constexpr auto fields =
      std::make_tuple(field("align", &T::align, kDefault), field("runs", &T::runs),
                      field("markRevision", &T::mark_revision, kDefault),
                      field("styleName", &T::style_name, kDefault),
                      field("spacing", &T::spacing, kDefault), field("look", &T::look, kDefault));
};

template <>
struct Codec<vw::WriterBlock::Heading> : MarkRevisionBlockCodec<vw::WriterBlock::Heading> {
  using T = vw::WriterBlock::Heading;
  static constexpr std::string_view expecting = "struct variant WriterBlock::Heading";
  static constexpr auto fields =
      std::make_tuple(field("level", &T::level), field("align", &T::align, kDefault),
                      field("runs", &T::runs), field("markRevision", &T::mark_revision, kDefault),
                      field("spacing", &T::spacing, kDefault), field("look", &T::look, kDefault),
                      field("styleName", &T::style_name, kDefault));
};

template <>
struct Codec<vw::WriterBlock::BulletList> : RecordCodec<vw::WriterBlock::BulletList> {
  using T = vw::WriterBlock::BulletList;
  static constexpr std::string_view expecting = "struct variant WriterBlock::BulletList";
  static constexpr auto fields = std::make_tuple(field("items", &T::items), field("styleName", &T::style_name, kDefault),
                                                 field("look", &T::look, kDefault));
  // Written only where a list has them, so lists read as they always did.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "styleName" && !v.style_name) || (name == "look" && !v.look);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::WriterBlock::OrderedList> : RecordCodec<vw::WriterBlock::OrderedList> {
  using T = vw::WriterBlock::OrderedList;
  static constexpr std::string_view expecting = "struct variant WriterBlock::OrderedList";
  static constexpr auto fields =
      std::make_tuple(field("start", &T::start, kDefault), field("items", &T::items),
                      field("format", &T::format, kDefault), field("levelText", &T::level_text, kDefault),
                      field("styleName", &T::style_name, kDefault), field("look", &T::look, kDefault));
  static bool omitted(std::string_view name, const T& v) {
    return (name == "styleName" && !v.style_name) || (name == "look" && !v.look);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::WriterBlock::Blockquote> : RecordCodec<vw::WriterBlock::Blockquote> {
  using T = vw::WriterBlock::Blockquote;
  static constexpr std::string_view expecting = "struct variant WriterBlock::Blockquote";
  static constexpr auto fields = std::make_tuple(field("blocks", &T::blocks));
};

template <>
struct Codec<vw::WriterBlock::CodeBlock> : RecordCodec<vw::WriterBlock::CodeBlock> {
  using T = vw::WriterBlock::CodeBlock;
  static constexpr std::string_view expecting = "struct variant WriterBlock::CodeBlock";
  static constexpr auto fields =
      std::make_tuple(field("language", &T::language, kDefault), field("code", &T::code));
};

template <>
struct Codec<vw::WriterBlock::Table> : RecordCodec<vw::WriterBlock::Table> {
  using T = vw::WriterBlock::Table;
  // Written only where a table has them, so tables read as they always did.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "borders" && !v.borders) || (name == "look" && !v.look);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
  static constexpr std::string_view expecting = "struct variant WriterBlock::Table";
  static constexpr auto fields =
      std::make_tuple(field("rows", &T::rows), field("borders", &T::borders, kDefault), field("look", &T::look, kDefault));
};

template <>
struct Codec<vw::PictureAnchor> : RecordCodec<vw::PictureAnchor> {
  using T = vw::PictureAnchor;
  static constexpr std::string_view expecting = "struct PictureAnchor";
  static constexpr auto fields = std::make_tuple(
      field("anchorTo", &T::anchor_to, kDefault), field("wrap", &T::wrap, kDefault), field("wrapSide", &T::wrap_side, kDefault),
      field("behind", &T::behind, kDefault), field("hRel", &T::h_rel, kDefault), field("hAlign", &T::h_align, kDefault),
      field("xPt", &T::x_pt, kDefault), field("vRel", &T::v_rel, kDefault), field("vAlign", &T::v_align, kDefault),
      field("yPt", &T::y_pt, kDefault), field("distTopPt", &T::dist_top_pt, kDefault),
      field("distBottomPt", &T::dist_bottom_pt, kDefault), field("distLeftPt", &T::dist_left_pt, kDefault),
      field("distRightPt", &T::dist_right_pt, kDefault));
};

template <>
struct Codec<vw::WriterBlock::Image> : RecordCodec<vw::WriterBlock::Image> {
  using T = vw::WriterBlock::Image;
  static constexpr std::string_view expecting = "struct variant WriterBlock::Image";
  static constexpr auto fields =
      std::make_tuple(field("dataUrl", &T::data_url), field("alt", &T::alt),
                      field("widthPt", &T::width_pt), field("heightPt", &T::height_pt),
                      field("align", &T::align, kDefault), field("title", &T::title, kDefault),
                      field("anchor", &T::anchor, kDefault));
  // Most images have no title and float nowhere; documents saved before these came have no key for them.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "title" && !v.title) || (name == "anchor" && !v.anchor);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::HeaderField> : RecordCodec<vw::HeaderField> {
  using T = vw::HeaderField;
  static constexpr std::string_view expecting = "struct HeaderField";
  static constexpr auto fields = std::make_tuple(field("part", &T::part), field("at", &T::at), field("code", &T::code),
                                                 field("shown", &T::shown, kDefault));
};

template <>
struct Codec<vw::HeaderFooter> : RecordCodec<vw::HeaderFooter> {
  using T = vw::HeaderFooter;
  static constexpr std::string_view expecting = "struct HeaderFooter";
  static constexpr auto fields =
      std::make_tuple(field("left", &T::left), field("center", &T::center),
                      field("right", &T::right), field("showPageNumber", &T::show_page_number),
                      field("fields", &T::fields, kDefault));
  // Headers without fields keep the four keys they always had.
  static bool omitted(std::string_view name, const T& v) { return name == "fields" && v.fields.empty(); }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::SectionStart> : EnumCodec<vw::SectionStart> {
  static constexpr std::array<std::string_view, 4> names = {"nextPage", "continuous", "evenPage", "oddPage"};
};

template <>
struct Codec<vw::WriterBlock::PageBreak> : RecordCodec<vw::WriterBlock::PageBreak> {
  using T = vw::WriterBlock::PageBreak;
  static constexpr std::string_view expecting = "struct variant WriterBlock::PageBreak";
  static constexpr auto fields = std::make_tuple(field("section", &T::section, kDefault), field("header", &T::header, kDefault),
                                                 field("footer", &T::footer, kDefault), field("start", &T::start, kDefault));
  // A plain page break stays the bare {"type":"pageBreak"} it always was.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "section" && !v.section) || (name == "header" && !v.header) || (name == "footer" && !v.footer) ||
           (name == "start" && v.start == vw::SectionStart::next_page);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::TableCellData> : RecordCodec<vw::TableCellData> {
  using T = vw::TableCellData;
  static constexpr std::string_view expecting = "struct TableCellData";
  static constexpr auto fields = std::make_tuple(
      field("blocks", &T::blocks), field("colspan", &T::colspan, kDefault),
      field("rowspan", &T::rowspan, kDefault), field("background", &T::background, kDefault),
      field("align", &T::align, kDefault), field("borders", &T::borders, kDefault),
      field("verticalAlign", &T::vertical_align, kDefault), field("paddingPt", &T::padding, kDefault));
  // A cell's own borders, vertical place and padding are written only where it has them.
  static bool omitted(std::string_view name, const T& v) {
    return (name == "borders" && !v.borders) || (name == "verticalAlign" && !v.vertical_align) ||
           (name == "paddingPt" && !v.padding);
  }
  static void write(Writer& w, const T& v) {
    w.begin_object();
    velmora_model::json_support::write_fields(w, v);
    w.end_object();
  }
};

template <>
struct Codec<vw::TableRowData> : RecordCodec<vw::TableRowData> {
  using T = vw::TableRowData;
  static constexpr std::string_view expecting = "struct TableRowData";
  static constexpr auto fields =
      std::make_tuple(field("cells", &T::cells), field("isHeader", &T::is_header, kDefault));
};

template <>
struct Codec<vw::WriterComment> : RecordCodec<vw::WriterComment> {
  using T = vw::WriterComment;
  static constexpr std::string_view expecting = "struct WriterComment";
  static constexpr auto fields = std::make_tuple(
      field("id", &T::id), field("author", &T::author), field("createdAt", &T::created_at),
      field("quote", &T::quote), field("text", &T::text), field("resolved", &T::resolved),
      field("occurrence", &T::occurrence, kDefault));
};

template <>
struct Codec<vw::WriterDocument> : RecordCodec<vw::WriterDocument> {
  using T = vw::WriterDocument;
  static constexpr std::string_view expecting = "struct WriterDocument";
  static constexpr auto fields = std::make_tuple(
      field("metadata", &T::metadata, kDefault), field("pageSetup", &T::page_setup, kDefault),
      field("header", &T::header, kDefault), field("footer", &T::footer, kDefault),
      field("blocks", &T::blocks), field("comments", &T::comments, kDefault),
      field("passthrough", &T::passthrough, kDefault));
};

}  // namespace velmora_json
