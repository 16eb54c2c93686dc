// A document written as .odt and read back: what is kept and what changes, one test per kind.
#include <gtest/gtest.h>

#include "odt/odt_fixture.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/change_recording.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::odt {
namespace {

using testing::outline;
using velmora_model::writer::InlineNode;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;

WriterDocument round_trip(const WriterDocument& d) {
  auto bytes = write_odt(d);
  EXPECT_TRUE(bytes.ok());
  auto back = read_odt(*bytes);
  EXPECT_TRUE(back.ok()) << back.error().message();
  return std::move(back).value();
}

WriterDocument doc_with(std::vector<WriterBlock> blocks) {
  WriterDocument d;
  d.blocks = std::move(blocks);
  return d;
}
WriterBlock para(std::vector<InlineNode> runs, TextAlign align = TextAlign::left) {
  return WriterBlock{WriterBlock::Paragraph{align, std::move(runs)}};
}
InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), std::move(m)}}; }

TEST(OdtRoundTrip, TextLevelsAlignmentAndPageSize) {
  WriterDocument d = doc_with({WriterBlock{WriterBlock::Heading{3, TextAlign::right, {text("Title")}}},
                               para({text("body <&> text")}, TextAlign::justify), para({}, TextAlign::center)});
  d.page_setup.size = velmora_model::common::PageSizeKind::letter;
  d.page_setup.margins.left_pt = 50;
  WriterDocument back = round_trip(d);
  EXPECT_EQ(outline(back.blocks), "H3(Title) P(body <&> text) P()");
  EXPECT_EQ(std::get<WriterBlock::Heading>(back.blocks[0].value).align, TextAlign::right);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(back.blocks[1].value).align, TextAlign::justify);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(back.blocks[2].value).align, TextAlign::center);
  EXPECT_EQ(back.page_setup.size, velmora_model::common::PageSizeKind::a4);
  EXPECT_NEAR(back.page_setup.width_pt, 595.2756, 1e-3);
  EXPECT_NEAR(back.page_setup.height_pt, 841.8898, 1e-3);
  EXPECT_NEAR(back.page_setup.margins.left_pt, 49.89, 0.01);
}

TEST(OdtRoundTrip, MarksOfTextRunsAndLinks) {
  TextMarks m;
  m.bold = m.italic = m.underline = m.strike = m.superscript = true;
  m.color = "#112233";
  m.highlight = "#ffff00";
  m.font_size_pt = 10.5;
  TextMarks sub;
  sub.subscript = true;
  TextMarks faced = m;
  faced.font_family = "Inter";
  faced.code = true;
  // Effects on the letters; a double line through stands for the single one.
  TextMarks effects;
  effects.caps = effects.small_caps = effects.shadow = effects.outline = effects.engrave = effects.double_strike = true;
  TextMarks raised;
  raised.emboss = raised.strike = true;
  WriterDocument d = doc_with({para({text("a", m), text("b", sub), text("c", faced),
                                     InlineNode{InlineNode::Link{"l", "http://x", m}}, text("d", effects), text("e", raised)})});
  WriterDocument back = round_trip(d);
  const auto& runs = std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[4].value).marks, effects);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[5].value).marks, raised);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[0].value).marks, m);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[1].value).marks, sub);
  faced.code = false;  // the face stays; the code mark only where it is the code face
  EXPECT_EQ(std::get<InlineNode::Text>(runs[2].value).marks, faced);
  EXPECT_EQ(std::get<InlineNode::Link>(runs[3].value).marks, m);
}

// Links keep their own marks and changes, and code comes back as code in the face it is set in.
TEST(OdtRoundTrip, LinksAndCodeKeepTheirMarks) {
  TextMarks bold, styled, code, code_back, ins, del;
  bold.bold = true;
  styled.italic = styled.underline = true;
  styled.color = "#c00000";
  code.code = true;
  code_back = code;
  code_back.font_family = "Liberation Mono";
  ins.revision = "ins";
  ins.revision_author = "Editor A";
  ins.revision_date = "2026-01-03T10:00:00";
  del = ins;
  del.revision = "del";
  TextMarks bold_code = code_back;
  bold_code.bold = true;
  auto link = [](std::string t, TextMarks m) { return InlineNode{InlineNode::Link{std::move(t), "https://x.org/?a=1&b=2", m}}; };
  struct Case {
    const char* name;
    InlineNode in;
    InlineNode back;
  };
  const Case cases[] = {
      {"bold link", link("bold link", bold), link("bold link", bold)},
      {"styled link", link("red words", styled), link("red words", styled)},
      {"link in code", link("f()", code), link("f()", code_back)},
      {"inserted link", link("new", ins), link("new", ins)},
      // A deleted link stands in its change record, which keeps only words.
      {"deleted link", link("old", del), text("old", del)},
      {"code", text("run()", code), text("run()", code_back)},
      {"code in its face", text("run()", code_back), text("run()", code_back)},
      {"bold code", text("run()", bold_code), text("run()", bold_code)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WriterDocument d = doc_with({para({text("a "), c.in, text(".")})});
    const WriterDocument back = round_trip(d);
    const auto& runs = std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[1], c.back);
    // What was read saves to the same bytes.
    EXPECT_EQ(*write_odt(round_trip(back)), *write_odt(back));
  }
}

TEST(OdtRoundTrip, RunsKeepTheirFace) {
  struct Case {
    std::optional<std::string> family;
    bool code;
    std::string back;  // the face read back
    std::string declared;  // its font-family as declared in content.xml
  };
  const Case cases[] = {
      {"Inter", false, "Inter", "svg:font-family=\"Inter\""},
      {"Liberation Serif", false, "Liberation Serif", "svg:font-family=\"&apos;Liberation Serif&apos;\""},
      {"Q&A Sans", true, "Q&A Sans", "svg:font-family=\"&apos;Q&amp;A Sans&apos;\""},
      {std::nullopt, true, "Liberation Mono", "style:name=\"Liberation Mono\" svg:font-family=\"&apos;Liberation Mono&apos;\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.back);
    TextMarks m;
    m.font_family = c.family;
    m.code = c.code;
    // The same face twice is declared once.
    const WriterDocument d = doc_with({para({text("a", m), text("b"), text("c", m)})});
    auto bytes = write_odt(d);
    ASSERT_TRUE(bytes.ok());
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, {});
    ASSERT_TRUE(archive.ok());
    const std::optional<std::string> content = archive->get_utf8("content.xml").value();
    ASSERT_TRUE(content);
    const std::size_t decl = content->find(c.declared);
    EXPECT_NE(decl, std::string::npos) << *content;
    EXPECT_EQ(content->find(c.declared, decl + 1), std::string::npos);
    EXPECT_LT(content->find("<office:font-face-decls>"), content->find("<office:automatic-styles>"));
    const WriterDocument back = round_trip(d);
    const auto& runs = std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs;
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(std::get<InlineNode::Text>(runs[0].value).marks.font_family, c.back);
    EXPECT_EQ(std::get<InlineNode::Text>(runs[1].value).marks.font_family, std::nullopt);
    EXPECT_EQ(std::get<InlineNode::Text>(runs[2].value).marks.font_family, c.back);
  }
}

TEST(OdtRoundTrip, ParagraphMarksInsertedAndDeletedUnderTracking) {
  using velmora_model::writer::ParagraphMarkRevision;
  auto marked = [](std::string t, ParagraphMarkRevision mark) {
    return WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text(std::move(t))}, std::move(mark)}};
  };
  const ParagraphMarkRevision ins{"ins", "Ayşe", "2024-05-01T10:00:00"};
  const ParagraphMarkRevision del{"del", "Editor A", "2026-01-03T09:30:00"};
  WriterDocument d = doc_with({
      marked("split", ins), para({text("off")}),
      // Two deleted marks in a row join three paragraphs into one.
      marked("one ", del), marked("two ", del), para({text("three")}),
      // Before a table nothing joins: the deletion stands at the paragraph's end, and reads back
      // as the end of a paragraph followed by an empty one, as LibreOffice shows it. An inserted
      // mark ending the text has no paragraph to reach into and is an insertion of nothing.
      marked("before table", del), WriterBlock{WriterBlock::Table{{TableRowData{{TableCellData{{para({text("c")})}}}, false}}}},
      marked("last", ins),
  });
  const auto bytes = write_odt(d);
  ASSERT_TRUE(bytes.ok());
  WriterDocument back = round_trip(d);
  EXPECT_EQ(outline(back.blocks), "P(split) P(off) P(one ) P(two ) P(three) P(before table) P() T[[P(c)]] P(last)");
  auto mark = [&](std::size_t i) { return std::get<WriterBlock::Paragraph>(back.blocks[i].value).mark_revision; };
  EXPECT_EQ(mark(0), ins);
  EXPECT_FALSE(mark(1));
  EXPECT_EQ(mark(2), del);
  EXPECT_EQ(mark(3), del);
  EXPECT_FALSE(mark(4));
  EXPECT_EQ(mark(5), del);
  EXPECT_FALSE(mark(6));
  EXPECT_FALSE(mark(8));
  auto again = write_odt(back);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(*write_odt(round_trip(back)), *again);
}

TEST(OdtRoundTrip, LineBreaksLinksAndRevisionsButNotPageNumbers) {
  TextMarks ins, del;
  ins.revision = "ins";
  ins.revision_author = "Editor A";
  ins.revision_date = "2026-01-03T10:00:00";
  del.revision = "del";
  del.revision_author = "Editor B";
  del.revision_date = "2026-01-04T11:00:00";
  WriterDocument d = doc_with({para({text("a"), InlineNode{InlineNode::LineBreak{}}, InlineNode{InlineNode::Link{"t", "u", {}}},
                                     text("new", ins), text("old", del), InlineNode{InlineNode::PageNumber{}}})});
  std::vector<InlineNode> expected = std::get<WriterBlock::Paragraph>(d.blocks[0].value).runs;
  expected.pop_back();
  WriterDocument back = round_trip(d);
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs, expected);
}

TEST(OdtRoundTrip, PageBreaks) {
  WriterDocument d = doc_with({para({text("a")}), WriterBlock{WriterBlock::PageBreak{}}, para({text("b")})});
  EXPECT_EQ(outline(round_trip(d).blocks), "P(a) BR P(b)");
}

TEST(OdtRoundTrip, ListsQuotesCodeAndRules) {
  WriterBlock inner{WriterBlock::BulletList{{{para({text("in")})}}}};
  WriterDocument d = doc_with(
      {WriterBlock{WriterBlock::OrderedList{5, {{para({text("one")}), para({text("two")}), inner}, {para({text("three")})}}}},
       WriterBlock{WriterBlock::Blockquote{{para({text("q")})}}}, WriterBlock{WriterBlock::CodeBlock{"cpp", "x < 1\ny"}},
       WriterBlock{WriterBlock::HorizontalRule{}}});
  const WriterDocument back = round_trip(d);
  EXPECT_EQ(outline(back.blocks),
            "N5[[P(one) P(two) L[[P(in)]]],[P(three)]] P(q) P(x < 1\ny) P(\u2500\u2500\u2500\u2500\u2500\u2500\u2500"
            "\u2500\u2500\u2500)");
  // The code comes back as code, in the fixed-width face it was set in.
  const auto& code = std::get<WriterBlock::Paragraph>(back.blocks.at(2).value).runs;
  ASSERT_FALSE(code.empty());
  EXPECT_TRUE(std::get<InlineNode::Text>(code[0].value).marks.code);
}

TEST(OdtRoundTrip, TablesKeepCellBlocksSpansAndFillsButNotAlignment) {
  TableCellData a{{para({text("a")})}, 2, 3, "#eeeeee", TextAlign::center};
  TableCellData b{{para({text("b")}), para({text("b2")})}};
  WriterBlock t{WriterBlock::Table{{TableRowData{{a, b}, false}, TableRowData{{b}, false}}}};
  WriterDocument back = round_trip(doc_with({t}));
  const auto& rows = std::get<WriterBlock::Table>(back.blocks[0].value).rows;
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].cells[0], (TableCellData{{para({text("a")})}, 2, 3, "#EEEEEE"}));
  EXPECT_EQ(rows[0].cells[1], b);
  EXPECT_EQ(rows[1].cells[0], b);
}

// A cell leaving another room than its table's keeps it through an odt save; one leaving the
// table's has none of its own.
TEST(OdtRoundTrip, CellsKeepTheirOwnPadding) {
  TableCellData own{{para({text("a")})}};
  own.padding = velmora_model::writer::CellPadding{36, 0, 72, 5.4};
  TableCellData same{{para({text("b")})}};
  same.padding = velmora_model::writer::CellPadding{0, 0, 5.4, 5.4};
  TableCellData plain{{para({text("c")})}};
  WriterBlock::Table t{{TableRowData{{own, same, plain}, false}}};
  velmora_model::writer::TableLook look;
  look.cell_padding = velmora_model::writer::CellPadding{0, 0, 5.4, 5.4};
  t.look = look;
  const WriterDocument back = round_trip(doc_with({WriterBlock{t}}));
  const auto& cells = std::get<WriterBlock::Table>(back.blocks.at(0).value).rows.at(0).cells;
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_EQ(cells[0].padding, own.padding);
  EXPECT_FALSE(cells[1].padding);
  EXPECT_FALSE(cells[2].padding);
}

// Only leading header rows repeat on each page; a table without them gets none.
TEST(OdtRoundTrip, HeaderRowsAreTheLeadingOnesMarked) {
  struct Case {
    const char* name;
    std::vector<bool> marked;
    std::vector<bool> read_back;
  };
  const std::vector<Case> cases = {
      {"none", {false, false}, {false, false}},
      {"first", {true, false, false}, {true, false, false}},
      {"first two", {true, true, false}, {true, true, false}},
      {"all", {true, true}, {true, true}},
      {"below a plain row", {false, true}, {false, false}},
  };
  for (const Case& c : cases) {
    WriterBlock::Table t;
    for (bool header : c.marked) t.rows.push_back(TableRowData{{TableCellData{{para({text("x")})}}}, header});
    WriterDocument back = round_trip(doc_with({WriterBlock{t}}));
    std::vector<bool> got;
    for (const auto& row : std::get<WriterBlock::Table>(back.blocks.at(0).value).rows) got.push_back(row.is_header);
    EXPECT_EQ(got, c.read_back) << c.name;
  }
}

TEST(OdtRoundTrip, PicturesWithSizes) {
  const std::string url = "data:image/png;base64," + velmora_json::base64_encode("PNGDATA");
  WriterBlock img{WriterBlock::Image{url, "alt", 144.0, 72.0, TextAlign::right}};
  WriterBlock cell_table{WriterBlock::Table{{TableRowData{{TableCellData{{img}}}, false}}}};
  // Pictures among the words of a paragraph and of a heading stay in their lines.
  InlineNode dot{InlineNode::Image{url, "dot", 24.0, 12.0, std::string("title")}};
  WriterBlock in_line = para({text("Before "), dot, text(" after")});
  WriterBlock heading{WriterBlock::Heading{2, TextAlign::left, {dot, text("Heading")}}};
  WriterDocument back = round_trip(doc_with({img, cell_table, in_line, heading}));
  EXPECT_EQ(outline(back.blocks), "I T[[I]] P(Before [I] after) H2([I]Heading)");
  const auto& line = std::get<WriterBlock::Paragraph>(back.blocks[2].value).runs;
  ASSERT_EQ(line.size(), 3u);
  const auto& got_dot = std::get<InlineNode::Image>(line[1].value);
  EXPECT_EQ(got_dot.data_url, url);
  EXPECT_EQ(got_dot.alt, "dot");
  EXPECT_EQ(got_dot.title, std::optional<std::string>("title"));
  EXPECT_NEAR(*got_dot.width_pt, 24.0, 0.2);
  EXPECT_NEAR(*got_dot.height_pt, 12.0, 0.2);
  const auto& got = std::get<WriterBlock::Image>(back.blocks[0].value);
  EXPECT_EQ(got.data_url, url);
  EXPECT_EQ(got.alt, "alt");
  EXPECT_EQ(got.align, TextAlign::left);
  EXPECT_NEAR(*got.width_pt, 144.0, 0.2);
  EXPECT_NEAR(*got.height_pt, 72.0, 0.2);
  // The pictures live in their blocks; only the style sheet is kept.
  ASSERT_EQ(back.passthrough.size(), 1u);
  EXPECT_EQ(back.passthrough[0].path, "styles.xml");
}

// A paragraph names its named style again where the kept style sheet has it, an aligned one
// through an automatic style standing on it; a list item's and an unknown style are not kept.
TEST(OdtRoundTrip, NamedParagraphStylesOfTheKeptSheet) {
  auto styled = [](std::string t, std::string style, TextAlign align = TextAlign::left) {
    return WriterBlock{WriterBlock::Paragraph{align, {text(std::move(t))}, std::nullopt, std::move(style)}};
  };
  WriterDocument d = doc_with({styled("a", "Address"), styled("b", "Address", TextAlign::center), styled("c", "Gone"),
                               WriterBlock{WriterBlock::BulletList{{{styled("d", "Address")}}}}});
  auto style_of = [](const WriterBlock& b) {
    const auto& p = std::get<WriterBlock::Paragraph>(b.value);
    return p.style_name ? *p.style_name : std::string("-");
  };
  // Without a sheet of its own (a new document, or one from docx) every paragraph is in the default style.
  WriterDocument plain = round_trip(d);
  EXPECT_EQ(style_of(plain.blocks[0]), "-");

  d.passthrough = {{"styles.xml", velmora_json::base64_encode(
                                      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"><office:styles>"
                                      "<style:style style:name=\"Standard\" style:family=\"paragraph\"/>"
                                      "<style:style style:name=\"Address\" style:family=\"paragraph\"/>"
                                      "<style:style style:name=\"Gone\" style:family=\"text\"/>"
                                      "</office:styles></office:document-styles>")}};
  WriterDocument back = round_trip(d);
  ASSERT_EQ(outline(back.blocks), "P(a) P(b) P(c) L[[P(d)]]");
  EXPECT_EQ(style_of(back.blocks[0]), "Address");
  EXPECT_EQ(style_of(back.blocks[1]), "Address");
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(back.blocks[1].value).align, TextAlign::center);
  EXPECT_EQ(style_of(back.blocks[2]), "-");
  EXPECT_EQ(style_of(std::get<WriterBlock::BulletList>(back.blocks[3].value).items[0][0]), "-");
}

// A list names its own list style where the kept sheet has it, and the lists in it take their
// levels of that style; our own list styles are not taken for the file's. Rows keep their heights.
TEST(OdtRoundTrip, ListStylesOfTheKeptSheetAndRowHeights) {
  auto style_of = [](const WriterBlock& b) {
    const auto* bullets = std::get_if<WriterBlock::BulletList>(&b.value);
    const auto* numbers = std::get_if<WriterBlock::OrderedList>(&b.value);
    const auto& name = bullets ? bullets->style_name : numbers->style_name;
    return name ? *name : std::string("-");
  };
  WriterBlock::BulletList nested{{{para({text("in")})}}};
  WriterBlock::BulletList dashes{{{para({text("a")}), WriterBlock{nested}}}, std::string("Dashes")};
  WriterBlock::OrderedList gone{1, {{para({text("b")})}}};
  gone.style_name = std::string("Gone");
  WriterBlock::Table table{{TableRowData{{TableCellData{{para({text("t")})}}}, false},
                            TableRowData{{TableCellData{{para({text("u")})}}}, false}}};
  table.look = velmora_model::writer::TableLook{};
  table.look->row_heights = {{28.5, true}, {14.25, false}};
  table.look->margin_left_pt = -5.4;
  WriterDocument d = doc_with({WriterBlock{dashes}, WriterBlock{gone}, WriterBlock{table}});
  d.passthrough = {{"styles.xml", velmora_json::base64_encode(
                            "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                            "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
                            "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\"><office:styles>"
                            "<text:list-style style:name=\"Dashes\"><text:list-level-style-bullet text:level=\"1\" "
                            "text:bullet-char=\"-\"/></text:list-style></office:styles></office:document-styles>")}};
  auto bytes = write_odt(d);
  ASSERT_TRUE(bytes.ok());
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes.value(), {});
  const std::string content = *archive.value().get_utf8("content.xml").value();
  EXPECT_NE(content.find("<text:list text:style-name=\"Dashes\"><text:list-item><text:p"), std::string::npos);
  EXPECT_NE(content.find("<text:list><text:list-item><text:p"), std::string::npos) << "the nested list takes level 2 of Dashes";
  auto back = read_odt(bytes.value());
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(outline(back.value().blocks), "L[[P(a) L[[P(in)]]]] N1[[P(b)]] T[[P(t)],[P(u)]]");
  EXPECT_EQ(style_of(back.value().blocks[0]), "Dashes");
  EXPECT_EQ(style_of(std::get<WriterBlock::BulletList>(back.value().blocks[0].value).items[0][1]), "-");
  EXPECT_EQ(style_of(back.value().blocks[1]), "-");
  const auto& look = std::get<WriterBlock::Table>(back.value().blocks[2].value).look;
  ASSERT_TRUE(look);
  EXPECT_EQ(look->row_heights, table.look->row_heights);
  EXPECT_EQ(look->margin_left_pt, -5.4);
  auto again = write_odt(back.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), bytes.value());
}

// A paragraph's own spacing is saved in an automatic style (standing on its named style, with its
// alignment) and reads back the same, in a list item, a table cell and a heading too; a second
// save gives the same bytes.
TEST(OdtRoundTrip, ParagraphsKeepTheirOwnSpacing) {
  using velmora_model::writer::ParagraphSpacing;
  auto spaced = [](std::string t, ParagraphSpacing s, TextAlign align = TextAlign::left, std::optional<std::string> style = std::nullopt) {
    return WriterBlock{WriterBlock::Paragraph{align, {text(std::move(t))}, std::nullopt, std::move(style), s}};
  };
  const ParagraphSpacing around{6.0, 0.0, 1.15};
  TableRowData row;
  row.cells.push_back(TableCellData{{spaced("cell", {4.0})}});
  row.is_header = true;
  WriterDocument d = doc_with({spaced("a", around), spaced("b", {std::nullopt, 14.148, std::nullopt, 18.0}, TextAlign::center),
                               spaced("c", {std::nullopt, std::nullopt, std::nullopt, std::nullopt, 16.5}, TextAlign::left, "Address"),
                               spaced("d", around, TextAlign::right, "Address"), spaced("e", around),
                               WriterBlock{WriterBlock::BulletList{{{spaced("item", {2.0, 2.0})}}}},
                               WriterBlock{WriterBlock::Table{{row}}},
                               WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("h")}, std::nullopt, around}},
                               WriterBlock{WriterBlock::Heading{3, TextAlign::center, {text("h3")}, std::nullopt, ParagraphSpacing{0.0, 12.0}}}});
  d.passthrough = {{"styles.xml", velmora_json::base64_encode(
                                      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
                                      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\"><office:styles>"
                                      "<style:style style:name=\"Address\" style:family=\"paragraph\"/>"
                                      "</office:styles></office:document-styles>")}};
  auto saved = write_odt(d);
  ASSERT_TRUE(saved.ok());
  auto back = read_odt(*saved);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->blocks, d.blocks);
  auto again = write_odt(*back);
  ASSERT_TRUE(again.ok());
  EXPECT_TRUE(*again == *saved) << "a second save differs";
}

TEST(OdtRoundTrip, CommentsByPosition) {
  WriterDocument d = doc_with({para({text("x")})});
  d.comments = {{"c-9", "Ann", "2024-01-01T00:00:00", "quote", "a\n\nb", true}, {"c-1", "Bo", "", "", "", false}};
  WriterDocument back = round_trip(d);
  ASSERT_EQ(back.comments.size(), 2u);
  EXPECT_EQ(back.comments[0], (WriterComment{"odt-cmt-1", "Ann", "2024-01-01T00:00:00", "", "a\nb", false}));
  EXPECT_EQ(back.comments[1], (WriterComment{"odt-cmt-2", "Bo", "", "", "", false}));
  EXPECT_EQ(outline(back.blocks), "P(x)");
}

TEST(OdtRoundTrip, HeaderFooterWatermarkColumnsOrientation) {
  WriterDocument d;
  d.header = {"L", "C", "R", true};
  d.footer = {"", "Page", "", true};
  d.page_setup.watermark = "DRAFT";
  d.page_setup.columns = 2;
  d.page_setup.landscape = true;
  WriterDocument back = round_trip(d);
  EXPECT_EQ(back.header, d.header);
  EXPECT_EQ(back.footer, d.footer);
  EXPECT_EQ(back.page_setup.watermark, "DRAFT");
  EXPECT_EQ(back.page_setup.columns, 2);
  EXPECT_TRUE(back.page_setup.landscape);
  EXPECT_LT(back.page_setup.width_pt, back.page_setup.height_pt);
}

TEST(OdtRoundTrip, MetadataButNotTimesOrLanguage) {
  WriterDocument d;
  d.metadata = {"T", "", "S", "k1, k2", "2024-01-01", "2024-02-02", "tr"};
  WriterDocument back = round_trip(d);
  EXPECT_EQ(back.metadata.title, "T");
  EXPECT_EQ(back.metadata.subject, "S");
  EXPECT_EQ(back.metadata.keywords, "k1, k2");
  EXPECT_EQ(back.metadata.author, "Velmora");
  EXPECT_FALSE(back.metadata.created_at);
  EXPECT_FALSE(back.metadata.modified_at);
}

velmora_model::common::PassthroughPart kept_xml(std::string path, std::string_view xml) {
  return {std::move(path), velmora_json::base64_encode(xml)};
}

// Recording changes rides in the kept settings, from either family, and LibreOffice's own
// content.xml attribute is what the file says.
TEST(OdtRoundTrip, RecordingChangesStaysAsSet) {
  const std::string odf_item = "<office:document-settings><office:settings><config:config-item-set "
                               "config:name=\"ooo:configuration-settings\"><config:config-item config:name=\"RecordChanges\" "
                               "config:type=\"boolean\">";
  const std::string odf_end = "</config:config-item></config:config-item-set></office:settings></office:document-settings>";
  struct Case {
    const char* name;
    std::vector<velmora_model::common::PassthroughPart> parts;
    bool on;
  };
  const Case cases[] = {
      {"no settings", {}, false},
      {"docx recording", {kept_xml("word/settings.xml", "<w:settings><w:zoom/><w:trackRevisions/></w:settings>")}, true},
      {"docx off", {kept_xml("word/settings.xml", "<w:settings><w:trackRevisions w:val=\"false\"/></w:settings>")}, false},
      {"odt recording", {kept_xml("settings.xml", odf_item + "true" + odf_end)}, true},
      {"odt off beats docx", {kept_xml("settings.xml", odf_item + "false" + odf_end), kept_xml("word/settings.xml", "<w:trackRevisions/>")}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterDocument d = doc_with({para({InlineNode{InlineNode::Text{"x"}}})});
    d.passthrough = c.parts;
    auto bytes = write_odt(d);
    ASSERT_TRUE(bytes.ok());
    auto zip = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, {});
    ASSERT_TRUE(zip.ok());
    const std::string content = **zip->get_utf8("content.xml");
    EXPECT_EQ(content.find("text:track-changes=\"true\"") != std::string::npos, c.on);
    auto back = read_odt(*bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(velmora_model::common::records_changes(back->passthrough), c.on);
    if (c.parts.empty()) EXPECT_FALSE(velmora_model::common::odf_recording(back->passthrough));
  }
}

TEST(OdtRoundTrip, TheFilesRecordingBeatsAKeptSetting) {
  const std::string stale = "<office:document-settings><office:settings><config:config-item-set "
                            "config:name=\"ooo:configuration-settings\"><config:config-item config:name=\"RecordChanges\" "
                            "config:type=\"boolean\">true</config:config-item></config:config-item-set></office:settings>"
                            "</office:document-settings>";
  for (const bool on : {true, false}) {
    const std::string changes = on ? "<text:tracked-changes text:track-changes=\"true\"/>" : "";
    auto doc = read_odt(testing::package({{"content.xml", testing::content_doc("", changes + "<text:p>x</text:p>")},
                                          {"settings.xml", on ? std::string("<office:document-settings><office:settings></office:settings></office:document-settings>") : stale}}));
    ASSERT_TRUE(doc.ok());
    EXPECT_EQ(velmora_model::common::records_changes(doc->passthrough), on);
  }
}

}  // namespace
}  // namespace velmora_odf::odt

namespace velmora_odf::odt {
namespace {

// Header and footer fields beyond the page number stay fields through a save while the texts
// still read as the file's; an edited header is written as the edit says. Spaces the file keeps
// as space elements are part of the texts.
TEST(OdtRoundTrip, HeaderFieldsStayWhileTheHeaderIsUntouched) {
  const std::string styles =
      "<office:document-styles><office:master-styles><style:master-page style:name=\"Standard\">"
      "<style:header><text:p><text:title>Plan</text:title><text:s/>/ <text:file-name>a.odt</text:file-name></text:p></style:header>"
      "<style:footer><text:p><text:date>01/02/03</text:date><text:s text:c=\"2\"/><text:page-number>4</text:page-number> of "
      "<text:page-count>9</text:page-count></text:p></style:footer>"
      "</style:master-page></office:master-styles></office:document-styles>";
  auto read = read_odt(testing::package({{"content.xml", testing::content_doc("", "<text:p>x</text:p>")}, {"styles.xml", styles}}));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read->header.center, "Plan / a.odt");
  EXPECT_EQ(read->footer.center, "01/02/03   of 9");
  struct Case {
    const char* name;
    std::string header;  // the header's text at save time
    std::vector<const char*> written;
    std::vector<const char*> not_written;
  };
  const Case cases[] = {
      {"untouched", "Plan / a.odt",
       {"<style:header><text:p><text:title>Plan</text:title> / <text:file-name text:display=\"name-and-extension\">a.odt</text:file-name></text:p>",
        "<text:date>01/02/03</text:date> <text:s/><text:page-number>4</text:page-number> of <text:page-count>9</text:page-count>"},
       {}},
      // Words edited around the fields: written anew, the fields with them.
      {"words around the fields edited", "Plan – a.odt",
       {"<style:header><text:p text:style-name=\"VmHfCentre\"><text:title>Plan</text:title> – <text:file-name "
        "text:display=\"name-and-extension\">a.odt</text:file-name></text:p></style:header>"},
       {}},
      {"header edited", "New words",
       {"<style:header><text:p text:style-name=\"VmHfCentre\">New words</text:p></style:header>", "<text:date>01/02/03</text:date>"},
       {"<text:title>"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterDocument d = *read;
    velmora_model::writer::set_part_text(d.header, "center", c.header);
    auto bytes = write_odt(d);
    ASSERT_TRUE(bytes.ok());
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, velmora_zipxml::ZipLimits{});
    ASSERT_TRUE(archive.ok());
    const std::string written = archive->get_utf8("styles.xml").value().value_or("");
    for (const char* w : c.written) EXPECT_NE(written.find(w), std::string::npos) << w << "\n" << written;
    for (const char* w : c.not_written) EXPECT_EQ(written.find(w), std::string::npos) << w << "\n" << written;
    auto back = read_odt(*bytes);
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back->header, d.header);
    EXPECT_EQ(back->footer, d.footer);
  }
}


// A floating picture's place and wrap come back as saved, floating from the paragraph after it,
// which stays whole; where OpenDocument has no like of a place the nearest one is read.
TEST(OdtRoundTrip, FloatingPicturesKeepTheirPlaceAndWrap) {
  using velmora_model::writer::PictureAnchor;
  struct Case {
    std::string wrap, side;
    bool behind;
    std::string h_rel;
    std::optional<std::string> h_align;
    std::string v_rel;
    std::optional<std::string> v_align;
    // What reads back where it is not what was saved.
    std::string wrap_back, h_rel_back, v_rel_back, anchor_back;
  };
  const Case cases[] = {
      {"square", "both", false, "column", std::nullopt, "paragraph", std::nullopt, "", "", "", ""},
      {"square", "left", false, "margin", "right", "margin", "top", "", "", "", ""},
      {"square", "right", false, "page", "center", "page", "center", "", "", "", ""},
      {"tight", "largest", false, "leftMargin", std::nullopt, "page", "bottom", "", "", "", ""},
      {"through", "both", false, "rightMargin", "left", "topMargin", std::nullopt, "tight", "", "page", ""},
      // Placed from its character and line, it is anchored to that character.
      {"topAndBottom", "both", false, "character", std::nullopt, "line", std::nullopt, "", "", "", "char"},
      {"none", "both", true, "insideMargin", std::nullopt, "bottomMargin", std::nullopt, "", "margin", "page", ""},
      {"none", "both", false, "page", "outside", "margin", "top", "", "", "", ""},
  };
  const std::string url = "data:image/png;base64," + velmora_json::base64_encode("PNGDATA");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.wrap + " " + c.side + " " + c.h_rel + " " + c.v_rel);
    PictureAnchor a;
    a.wrap = c.wrap;
    a.wrap_side = c.side;
    a.behind = c.behind;
    a.h_rel = c.h_rel;
    a.h_align = c.h_align;
    a.x_pt = c.h_align ? 0 : 120.5;
    a.v_rel = c.v_rel;
    a.v_align = c.v_align;
    a.y_pt = c.v_align ? 0 : -7.25;
    a.dist_top_pt = 9;
    a.dist_bottom_pt = 4.5;
    a.dist_left_pt = 2;
    a.dist_right_pt = 12;
    WriterBlock::Image picture{url, "", 90.0, 45.0, TextAlign::left};
    picture.anchor = a;
    WriterDocument back = round_trip(doc_with({WriterBlock{picture}, para({text("words beside it")})}));
    ASSERT_EQ(outline(back.blocks), "I P(words beside it)");
    const auto& got = std::get<WriterBlock::Image>(back.blocks[0].value);
    ASSERT_TRUE(got.anchor);
    PictureAnchor want = a;
    if (!c.wrap_back.empty()) want.wrap = c.wrap_back;
    if (!c.h_rel_back.empty()) want.h_rel = c.h_rel_back;
    if (!c.v_rel_back.empty()) want.v_rel = c.v_rel_back;
    if (!c.anchor_back.empty()) want.anchor_to = c.anchor_back;
    // Lengths go through centimetres with two decimals.
    PictureAnchor seen = *got.anchor;
    for (auto [w, g] : {std::pair{&want.x_pt, &seen.x_pt}, {&want.y_pt, &seen.y_pt}, {&want.dist_top_pt, &seen.dist_top_pt},
                        {&want.dist_bottom_pt, &seen.dist_bottom_pt}, {&want.dist_left_pt, &seen.dist_left_pt},
                        {&want.dist_right_pt, &seen.dist_right_pt}}) {
      EXPECT_NEAR(*g, *w, 0.2);
      *g = *w;
    }
    EXPECT_EQ(seen, want);
  }
}

}  // namespace
}  // namespace velmora_odf::odt
