#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "odt/odt_fixture.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/json/base64.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::odt {
namespace {

using testing::content_doc;
using testing::outline;
using testing::package;
using velmora_model::writer::InlineNode;
using velmora_model::writer::SectionStart;
using velmora_model::writer::ParagraphMarkRevision;

struct OutlineCase {
  const char* name;
  const char* styles;
  const char* body;
  const char* expected;
};

class OdtBodyOutline : public ::testing::TestWithParam<OutlineCase> {};

TEST_P(OdtBodyOutline, ReadsBlocksInDocumentOrder) {
  const OutlineCase& c = GetParam();
  OdtContent got = parse_odt_content(content_doc(c.styles, c.body), nullptr);
  EXPECT_EQ(outline(got.blocks), c.expected);
}

const char* kPageBreakStyle =
    "<style:style style:name=\"PB\" style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/>"
    "</style:style>";

INSTANTIATE_TEST_SUITE_P(
    Cases, OdtBodyOutline,
    ::testing::Values(
        OutlineCase{"empty_body", "", "", ""},
        OutlineCase{"heading_levels", "",
                    "<text:h text:outline-level=\"0\">a</text:h><text:h text:outline-level=\"9\">b</text:h>"
                    "<text:h text:outline-level=\"x\">c</text:h><text:h/>",
                    "H1(a) H6(b) H1(c)"},
        OutlineCase{"heading_styles",
                    "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\" "
                    "style:master-page-name=\"HTML\"><style:paragraph-properties/></style:style>"
                    "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_2\"/>"
                    "<style:style style:name=\"P3\" style:family=\"paragraph\" style:parent-style-name=\"Text_20_body\"/>",
                    "<text:p text:style-name=\"P1\">a</text:p><text:p text:style-name=\"P2\">b</text:p>"
                    "<text:p text:style-name=\"Heading_20_3\">c</text:p><text:h text:style-name=\"Heading_20_4\">d</text:h>"
                    "<text:h text:style-name=\"P2\" text:outline-level=\"5\">e</text:h>"
                    "<text:p text:style-name=\"Heading_20_12\">f</text:p><text:p text:style-name=\"P3\">g</text:p>"
                    "<text:p text:style-name=\"Heading\">h</text:p><text:p text:style-name=\"Heading_20_0\">i</text:p>"
                    "<text:p text:style-name=\"Heading_20_1x\">j</text:p>",
                    "H1(a) H2(b) H3(c) H4(d) H5(e) H6(f) P(g) P(h) P(i) P(j)"},
        OutlineCase{"page_break_before", kPageBreakStyle,
                    "<text:p text:style-name=\"PB\">a</text:p><text:p text:style-name=\"PB\"/>", "BR P(a) BR"},
        // Breaks before headings and tables and after paragraphs; one in a cell is no break of the body.
        OutlineCase{"page_breaks_of_headings_tables_and_after",
                    "<style:style style:name=\"HB\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
                    "<style:paragraph-properties fo:break-before=\"page\"/></style:style>"
                    "<style:style style:name=\"PA\" style:family=\"paragraph\"><style:paragraph-properties "
                    "fo:break-after=\"page\"/></style:style><style:style style:name=\"TB\" style:family=\"table\">"
                    "<style:table-properties fo:break-before=\"page\"/></style:style><style:style style:name=\"PB\" "
                    "style:family=\"paragraph\"><style:paragraph-properties fo:break-before=\"page\"/></style:style>",
                    "<text:h text:style-name=\"HB\" text:outline-level=\"1\">h</text:h><text:p text:style-name=\"PA\">a</text:p>"
                    "<text:p>b</text:p><table:table table:style-name=\"TB\"><table:table-row><table:table-cell>"
                    "<text:p text:style-name=\"PB\">c</text:p></table:table-cell></table:table-row></table:table>",
                    "BR H1(h) P(a) BR P(b) BR T[[P(c)]]"},
        // A paragraph starting the next column opens with a column break, one its style ends it
        // with closes with one; an empty one keeps its line there; a cell's paragraphs keep none.
        OutlineCase{"column_breaks_before_and_after",
                    "<style:style style:name=\"CB\" style:family=\"paragraph\"><style:paragraph-properties "
                    "fo:break-before=\"column\"/></style:style><style:style style:name=\"CA\" style:family=\"paragraph\">"
                    "<style:paragraph-properties fo:break-after=\"column\"/></style:style>",
                    "<text:p>a</text:p><text:p text:style-name=\"CB\">b</text:p><text:p text:style-name=\"CA\">c</text:p>"
                    "<text:p>d</text:p><text:p text:style-name=\"CB\"/><text:h text:style-name=\"CB\">e</text:h>"
                    "<text:list><text:list-item><text:p text:style-name=\"CB\">f</text:p></text:list-item></text:list>"
                    "<table:table><table:table-row><table:table-cell><text:p text:style-name=\"CB\">g</text:p>"
                    "</table:table-cell></table:table-row></table:table>",
                    "P(a) P([C]b) P(c[C]) P(d) P([C]) H1([C]e) L[[P([C]f)]] T[[P(g)]]"},
        OutlineCase{"further_paragraphs_stay_in_their_item", "",
                    "<text:list><text:list-item><text:p>a</text:p><text:p>b</text:p></text:list-item>"
                    "<text:list-item><text:p>c</text:p></text:list-item></text:list>",
                    "L[[P(a) P(b)],[P(c)]]"},
        OutlineCase{"a_header_goes_on_the_item_of_the_list_before", "",
                    "<text:list><text:list-item><text:p>a</text:p></text:list-item></text:list><text:list>"
                    "<text:list-header><text:p>h</text:p></text:list-header><text:list-item><text:p>b</text:p>"
                    "</text:list-item></text:list>",
                    "L[[P(a) P(h)]] L[[P(b)]]"},
        OutlineCase{"a_header_with_no_list_before_is_a_paragraph", "",
                    "<text:p>x</text:p><text:list><text:list-header><text:p>h</text:p></text:list-header>"
                    "<text:list-item><text:p>b</text:p></text:list-item></text:list>",
                    "P(x) P(h) L[[P(b)]]"},
        OutlineCase{"an_indented_paragraph_after_a_list_continues_its_last_item",
                    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
                    "fo:margin-left=\"0.635cm\"/></style:style><style:style style:name=\"P2\" style:family=\"paragraph\">"
                    "<style:paragraph-properties fo:margin-left=\"0cm\"/></style:style>",
                    "<text:p text:style-name=\"P1\">alone</text:p><text:list><text:list-item><text:p>a</text:p>"
                    "</text:list-item></text:list><text:p text:style-name=\"P1\">more</text:p>"
                    "<text:p text:style-name=\"P1\">again</text:p><text:p text:style-name=\"P2\">after</text:p>",
                    "P(alone) L[[P(a) P(more) P(again)]] P(after)"},
        OutlineCase{"nested_list_joins_its_item", "",
                    "<text:list><text:list-item><text:p>a</text:p><text:list><text:list-item><text:p>b</text:p>"
                    "</text:list-item></text:list></text:list-item><text:list-item><text:p>c</text:p></text:list-item>"
                    "</text:list><text:p>after</text:p>",
                    "L[[P(a) L[[P(b)]]],[P(c)]] P(after)"},
        OutlineCase{"list_in_cell_stays_in_cell", "",
                    "<table:table><table:table-row><table:table-cell><text:list><text:list-item><text:p>x</text:p>"
                    "</text:list-item></text:list></table:table-cell></table:table-row></table:table>",
                    "T[[L[[P(x)]]]]"},
        OutlineCase{"table_in_cell_stays_in_cell", "",
                    "<table:table><table:table-row><table:table-cell><text:p>a</text:p></table:table-cell>"
                    "<table:table-cell><table:table><table:table-row><table:table-cell><text:p>in</text:p>"
                    "</table:table-cell></table:table-row></table:table><text:p>b</text:p></table:table-cell>"
                    "</table:table-row><table:table-row><table:table-cell table:number-columns-spanned=\"2\">"
                    "<text:p>c</text:p></table:table-cell><table:covered-table-cell/></table:table-row></table:table>",
                    "T[[P(a)|T[[P(in)]] P(b)],[P(c)]]"},
        OutlineCase{"broken_third_paragraph", "", "<text:p>1</text:p><text:p>2</text:p><text:p>3<text:span>",
                    "P(1) P(2)"},
        OutlineCase{"mismatched_end_keeps_earlier", "", "<text:p>1</text:p><text:p>2</text:h><text:p>3</text:p>",
                    "P(1)"}),
    [](const auto& info) { return std::string(info.param.name); });

// Paragraphs anywhere below the blocks, and the deepest nesting of lists.
void count(const std::vector<WriterBlock>& blocks, std::size_t depth, std::size_t& paragraphs, std::size_t& deepest) {
  deepest = std::max(deepest, depth);
  for (const WriterBlock& b : blocks) {
    if (std::holds_alternative<WriterBlock::Paragraph>(b.value)) ++paragraphs;
    if (const auto* l = std::get_if<WriterBlock::BulletList>(&b.value))
      for (const auto& item : l->items) count(item, depth + 1, paragraphs, deepest);
  }
}

// LibreOffice lays a docx's columns out in a text section of columns: each page section takes
// the most columns a section in it has, and one among the body's own text is a section of its
// own on the same page.
TEST(OdtReader, TextSectionsInColumnsGiveTheirPageSectionColumns) {
  const std::string styles =
      "<style:style style:name=\"S2\" style:family=\"section\"><style:section-properties><style:columns "
      "fo:column-count=\"2\" fo:column-gap=\"0.5in\"/></style:section-properties></style:style>"
      "<style:style style:name=\"S5\" style:family=\"section\"><style:section-properties><style:columns "
      "fo:column-count=\"5\"/></style:section-properties></style:style>"
      "<style:style style:name=\"S1\" style:family=\"section\"><style:section-properties><style:columns "
      "fo:column-count=\"1\"/></style:section-properties></style:style>"
      "<style:style style:name=\"PM\" style:family=\"paragraph\" style:master-page-name=\"Landscape\"/>";
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::uint8_t> columns;
    std::vector<SectionStart> starts;  // of the sections after the first
  };
  constexpr SectionStart kSamePage = SectionStart::continuous, kNewPage = SectionStart::next_page;
  const Case cases[] = {
      {"the whole text in two columns", "<text:section text:style-name=\"S2\" text:name=\"A\"><text:p>a</text:p></text:section>", {2}, {}},
      {"more columns than a page takes", "<text:section text:style-name=\"S5\"><text:p>a</text:p></text:section>", {3}, {}},
      {"one column, or a style of no columns", "<text:section text:style-name=\"S1\"><text:p>a</text:p></text:section>"
                                               "<text:section text:style-name=\"Nowhere\"><text:p>b</text:p></text:section>", {}, {}},
      {"a one-column part before a two-column one",
       "<text:p>t</text:p><text:section text:style-name=\"S2\"><text:p>a</text:p></text:section>", {0, 2}, {kSamePage}},
      {"a one-column part after a two-column one",
       "<text:section text:style-name=\"S2\"><text:p>a</text:p></text:section><text:p>t</text:p>", {2}, {kSamePage}},
      {"the page section after a section break",
       "<text:p>a</text:p><text:p text:style-name=\"PM\">b</text:p><text:section text:style-name=\"S2\"><text:p>c</text:p></text:section>",
       {0, 0, 2}, {kNewPage, kSamePage}},
      {"a text section beginning on a master page of its own",
       "<text:p>a</text:p><text:section text:style-name=\"S2\"><text:p text:style-name=\"PM\">c</text:p></text:section>",
       {0, 2}, {kNewPage}},
  };
  for (const Case& c : cases) {
    const OdtContent got = parse_odt_content(content_doc(styles, c.body), nullptr);
    EXPECT_EQ(got.section_columns, c.columns) << c.name;
    std::vector<SectionStart> starts;
    for (const WriterBlock& b : got.blocks) {
      const auto* brk = std::get_if<WriterBlock::PageBreak>(&b.value);
      if (brk && brk->section) starts.push_back(brk->start);
    }
    EXPECT_EQ(starts, c.starts) << c.name;
  }
}

TEST(OdtReader, DeepNestingKeepsEveryParagraph) {
  std::string body;
  for (int i = 0; i < 5000; ++i) body += "<text:list><text:list-item><text:p>x</text:p>";
  for (int i = 0; i < 5000; ++i) body += "</text:list-item></text:list>";
  body += "<text:p>end</text:p>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  std::size_t paragraphs = 0, deepest = 0;
  count(got.blocks, 0, paragraphs, deepest);
  EXPECT_EQ(paragraphs, 5001u);
  EXPECT_LE(deepest, 32u);
  EXPECT_EQ(outline(got.blocks.back()), "P(end)");
}

// A paragraph's own spacing is that of its automatic style, by each line rule, also around a note
// inside it (which keeps the paragraph's named style too); a style giving none, or a cell's, gives
// none.
TEST(OdtReader, AutomaticStylesGiveTheParagraphsOwnSpacing) {
  using velmora_model::writer::ParagraphSpacing;
  const std::string styles =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
      "<style:paragraph-properties fo:margin-top=\"6pt\" fo:margin-bottom=\"0.1in\" fo:line-height=\"150%\"/></style:style>"
      "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Text_20_body\">"
      "<style:paragraph-properties fo:line-height=\"18pt\" fo:margin-bottom=\"-2pt\"/></style:style>"
      "<style:style style:name=\"P3\" style:family=\"paragraph\"><style:paragraph-properties "
      "style:line-height-at-least=\"16pt\"/></style:style>"
      "<style:style style:name=\"P4\" style:family=\"paragraph\"><style:paragraph-properties fo:line-height=\"normal\" "
      "fo:text-align=\"center\"/></style:style>"
      "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:paragraph-properties fo:margin-top=\"9pt\"/>"
      "</style:style>";
  const std::string body =
      "<text:p text:style-name=\"P1\">a</text:p>"
      "<text:p text:style-name=\"P2\">b<text:note text:note-class=\"footnote\"><text:note-body><text:p>n</text:p>"
      "</text:note-body></text:note> after</text:p>"
      "<text:p text:style-name=\"P3\">c</text:p><text:p text:style-name=\"P4\">d</text:p><text:p text:style-name=\"C1\">e</text:p>";
  OdtContent got = parse_odt_content(content_doc(styles, body), nullptr);
  ASSERT_GE(got.blocks.size(), 5u);
  auto paragraph = [&](std::size_t i) { return std::get<WriterBlock::Paragraph>(got.blocks[i].value); };
  EXPECT_EQ(paragraph(0).spacing, (ParagraphSpacing{6.0, 7.2, 1.5}));
  EXPECT_EQ(paragraph(1).spacing, (ParagraphSpacing{std::nullopt, std::nullopt, std::nullopt, 18.0}));
  EXPECT_EQ(paragraph(1).style_name, std::string("Text_20_body"));
  EXPECT_EQ(paragraph(2).spacing, (ParagraphSpacing{std::nullopt, std::nullopt, std::nullopt, std::nullopt, 16.0}));
  EXPECT_EQ(paragraph(3).spacing, std::nullopt);
  EXPECT_EQ(paragraph(3).align, TextAlign::center);
  EXPECT_EQ(paragraph(4).spacing, std::nullopt);
}

// A paragraph's indents are its automatic style's margins and first-line indent (a negative one
// hangs); a table cell's fill is its style's background, none where that is transparent.
TEST(OdtReader, IndentsAndCellFills) {
  using velmora_model::writer::ParagraphSpacing;
  const std::string styles =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
      "<style:paragraph-properties fo:margin-left=\"2.54cm\" fo:margin-right=\"0.5in\" fo:text-indent=\"-18pt\" "
      "style:auto-text-indent=\"false\"/></style:style>"
      "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:table-cell-properties "
      "fo:background-color=\"#ffd966\"/></style:style><style:style style:name=\"C2\" style:family=\"table-cell\">"
      "<style:table-cell-properties fo:background-color=\"transparent\"/></style:style>";
  const std::string body =
      "<text:p text:style-name=\"P1\">a</text:p><table:table><table:table-row><table:table-cell table:style-name=\"C1\">"
      "<text:p>b</text:p></table:table-cell><table:table-cell table:style-name=\"C2\"><text:p>c</text:p></table:table-cell>"
      "</table:table-row></table:table>";
  OdtContent got = parse_odt_content(content_doc(styles, body), nullptr);
  ASSERT_EQ(got.blocks.size(), 2u);
  const auto& p = std::get<WriterBlock::Paragraph>(got.blocks[0].value);
  ASSERT_TRUE(p.spacing);
  EXPECT_NEAR(*p.spacing->indent_left_pt, 72, 1e-9);
  EXPECT_NEAR(*p.spacing->indent_right_pt, 36, 1e-9);
  EXPECT_NEAR(*p.spacing->first_line_indent_pt, -18, 1e-9);
  const auto& row = std::get<WriterBlock::Table>(got.blocks[1].value).rows.at(0);
  EXPECT_EQ(row.cells.at(0).background, std::string("#ffd966"));
  EXPECT_EQ(row.cells.at(1).background, std::nullopt);
}

// A table's cells leave the room around their text that its first cell with a room of its own
// sets, side by side or all at once; the room every cell of our own saves leaves is none of the
// file's, and a save gives the room back, read the same.
TEST(OdtReader, TablesKeepTheRoomTheirCellsLeave) {
  using velmora_model::writer::CellPadding;
  struct Case {
    const char* name;
    std::string first, second;
    std::optional<CellPadding> padding;
  };
  const std::vector<Case> cases = {
      {"sides of their own", "fo:padding-left=\"0.075in\" fo:padding-right=\"0.075in\" fo:padding-top=\"0in\" fo:padding-bottom=\"0in\"",
       "fo:padding=\"1cm\"", CellPadding{0, 0, 5.4, 5.4}},
      {"all sides at once, one side its own", "fo:padding=\"2pt\" fo:padding-bottom=\"6pt\"", "", CellPadding{2, 6, 2, 2}},
      {"a later cell's when the first sets none", "", "fo:padding=\"3pt\"", CellPadding{3, 3, 3, 3}},
      {"our own saves' room", "fo:padding=\"0.1cm\"", "", std::nullopt},
      {"no room anywhere", "", "", std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string styles =
        "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:table-cell-properties " + c.first +
        "/></style:style><style:style style:name=\"C2\" style:family=\"table-cell\"><style:table-cell-properties " +
        c.second + "/></style:style>";
    const std::string body =
        "<table:table><table:table-row><table:table-cell table:style-name=\"C1\"><text:p>a</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"C2\"><text:p>b</text:p></table:table-cell></table:table-row></table:table>";
    OdtContent got = parse_odt_content(content_doc(styles, body), nullptr);
    ASSERT_EQ(got.blocks.size(), 1u) << c.name;
    const auto& look = std::get<WriterBlock::Table>(got.blocks[0].value).look;
    const std::optional<CellPadding> padding = look ? look->cell_padding : std::nullopt;
    ASSERT_EQ(padding.has_value(), c.padding.has_value()) << c.name;
    if (!padding) continue;
    EXPECT_NEAR(padding->top_pt, c.padding->top_pt, 1e-9) << c.name;
    EXPECT_NEAR(padding->bottom_pt, c.padding->bottom_pt, 1e-9) << c.name;
    EXPECT_NEAR(padding->left_pt, c.padding->left_pt, 1e-9) << c.name;
    EXPECT_NEAR(padding->right_pt, c.padding->right_pt, 1e-9) << c.name;
    velmora_model::writer::WriterDocument d;
    d.blocks = got.blocks;
    auto saved = write_odt(d);
    ASSERT_TRUE(saved.ok()) << c.name;
    auto back = read_odt(saved.value());
    ASSERT_TRUE(back.ok()) << c.name;
    const auto& again = std::get<WriterBlock::Table>(back.value().blocks.at(0).value).look;
    ASSERT_TRUE(again && again->cell_padding) << c.name;
    EXPECT_NEAR(again->cell_padding->left_pt, c.padding->left_pt, 1e-3) << c.name;
    EXPECT_NEAR(again->cell_padding->bottom_pt, c.padding->bottom_pt, 1e-3) << c.name;
  }
}

// A heading keeps the spacing its automatic style sets, as a paragraph does, whether it is a
// heading element or a paragraph in a heading style.
TEST(OdtReader, HeadingsKeepTheirOwnSpacing) {
  using velmora_model::writer::ParagraphSpacing;
  const std::string styles =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
      "<style:paragraph-properties fo:margin-top=\"20pt\" fo:margin-bottom=\"4pt\"/></style:style>"
      "<style:style style:name=\"P2\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_2\">"
      "<style:paragraph-properties fo:line-height=\"18pt\"/></style:style>";
  const std::string body =
      "<text:h text:style-name=\"P1\" text:outline-level=\"1\">a</text:h><text:p text:style-name=\"P2\">b</text:p>"
      "<text:h text:style-name=\"Heading_20_3\" text:outline-level=\"3\">c</text:h>";
  OdtContent got = parse_odt_content(content_doc(styles, body), nullptr);
  ASSERT_EQ(outline(got.blocks), "H1(a) H2(b) H3(c)");
  auto heading = [&](std::size_t i) { return std::get<WriterBlock::Heading>(got.blocks[i].value); };
  EXPECT_EQ(heading(0).spacing, (ParagraphSpacing{20.0, 4.0}));
  EXPECT_EQ(heading(1).spacing, (ParagraphSpacing{std::nullopt, std::nullopt, std::nullopt, 18.0}));
  EXPECT_EQ(heading(2).spacing, std::nullopt);
}

// Only the rows a table groups as header rows are header rows, a nested table's apart from its
// outer table's.
TEST(OdtReader, HeaderRowsAreTheGroupedOnes) {
  auto row = [](const std::string& cell) {
    return "<table:table-row><table:table-cell>" + cell + "</table:table-cell></table:table-row>";
  };
  const std::string inner = "<table:table>" + row("<text:p>i1</text:p>") + row("<text:p>i2</text:p>") + "</table:table>";
  const std::string body =
      "<table:table>" + row("<text:p>a</text:p>") + row("<text:p>b</text:p>") + "</table:table>"
      "<table:table><table:table-header-rows>" + row(inner) + "</table:table-header-rows><table:table-rows>" +
      row("<text:p>c</text:p>") + "</table:table-rows></table:table>"
      "<table:table><table:table-header-rows>" + row("<text:p>d</text:p>") + row("<text:p>e</text:p>") +
      "</table:table-header-rows>" + row("<text:p>f</text:p>") + "</table:table>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  ASSERT_EQ(got.blocks.size(), 3u);
  auto headers = [](const WriterBlock& b) {
    std::vector<bool> out;
    for (const auto& r : std::get<WriterBlock::Table>(b.value).rows) out.push_back(r.is_header);
    return out;
  };
  EXPECT_EQ(headers(got.blocks[0]), (std::vector<bool>{false, false}));
  EXPECT_EQ(headers(got.blocks[1]), (std::vector<bool>{true, false}));
  const auto& nested = std::get<WriterBlock::Table>(got.blocks[1].value).rows[0].cells.at(0).blocks.at(0);
  EXPECT_EQ(headers(nested), (std::vector<bool>{false, false}));
  EXPECT_EQ(headers(got.blocks[2]), (std::vector<bool>{true, true, false}));
}

TEST(OdtReader, InlineRuns) {
  const std::string styles =
      "<style:style style:name=\"PBold\" style:family=\"paragraph\"><style:text-properties fo:font-weight=\"bold\"/>"
      "</style:style><style:style style:name=\"TB\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\" fo:font-size=\"10.5pt\" fo:color=\"#ff0000\" fo:background-color=\"transparent\" "
      "style:text-position=\"Super 58%\"/></style:style>";
  const std::string body =
      "<text:p text:style-name=\"PBold\">plain<text:span text:style-name=\"TB\">bold</text:span>"
      "<text:s text:c=\"3\"/><text:s text:c=\"1000\"/><text:s text:c=\"0\"/><text:s/><text:tab/><text:line-break/>"
      "<text:a xlink:href=\"http://x\">one &amp; two</text:a></text:p>";
  OdtContent got = parse_odt_content(content_doc(styles, body), nullptr);
  ASSERT_EQ(got.blocks.size(), 1u);
  const auto& runs = std::get<WriterBlock::Paragraph>(got.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 11u);
  const auto& plain = std::get<InlineNode::Text>(runs[0].value);
  EXPECT_EQ(plain.text, "plain");
  EXPECT_TRUE(plain.marks.bold);  // the paragraph style's marks reach its runs
  const auto& bold = std::get<InlineNode::Text>(runs[1].value);
  EXPECT_TRUE(bold.marks.bold);
  EXPECT_TRUE(bold.marks.superscript);
  EXPECT_EQ(bold.marks.font_size_pt, 10.5);
  EXPECT_EQ(bold.marks.color, "#ff0000");
  EXPECT_FALSE(bold.marks.highlight);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[2].value).text, "   ");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[3].value).text, std::string(256, ' '));
  EXPECT_EQ(std::get<InlineNode::Text>(runs[4].value).text, "");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[5].value).text, " ");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[6].value).text, "\t");
  EXPECT_TRUE(std::holds_alternative<InlineNode::LineBreak>(runs[7].value));
  EXPECT_EQ(std::get<InlineNode::Link>(runs[8].value).text, "one ");
  EXPECT_EQ(std::get<InlineNode::Link>(runs[9].value).text, "&");
  EXPECT_EQ(std::get<InlineNode::Link>(runs[10].value).text, " two");
  EXPECT_EQ(std::get<InlineNode::Link>(runs[10].value).href, "http://x");
}

// Spans inside spans and links, and spans in styles.xml's named text styles: each run's marks as
// "text:marks" with the link's target before a run that links.
TEST(OdtReader, SpansNestAndNamedTextStylesApply) {
  const std::string automatic =
      "<style:style style:name=\"B\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"IR\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\" "
      "fo:color=\"#c00000\"/></style:style>"
      "<style:style style:name=\"BS\" style:family=\"text\" style:parent-style-name=\"Source_20_Text\">"
      "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"CN\" style:family=\"text\"><style:text-properties style:font-name=\"Courier New\"/></style:style>";
  const std::string named =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles><office:font-face-decls>"
      "<style:font-face style:name=\"Liberation Mono\" svg:font-family=\"&apos;Liberation Mono&apos;\"/>"
      "</office:font-face-decls><office:styles>"
      "<style:style style:name=\"Source_20_Text\" style:family=\"text\"><style:text-properties "
      "style:font-name=\"Liberation Mono\"/></style:style>"
      "<style:style style:name=\"HTML_20_Code\" style:family=\"text\"/>"
      "<style:style style:name=\"Strong_20_Emphasis\" style:family=\"text\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"Red\" style:family=\"text\" style:parent-style-name=\"Strong_20_Emphasis\">"
      "<style:text-properties fo:color=\"#ff0000\"/></style:style>"
      "</office:styles></office:document-styles>";
  auto marks = [](const TextMarks& m) {
    std::string out;
    if (m.bold) out += "b";
    if (m.italic) out += "i";
    if (m.code) out += "c";
    if (m.color) out += *m.color;
    if (m.font_family) out += "/" + *m.font_family;
    return out;
  };
  struct Case {
    const char* body;
    const char* expected;
  };
  const Case cases[] = {
      {"<text:a xlink:href=\"u\"><text:span text:style-name=\"B\">x</text:span></text:a>", "u>x:b"},
      {"<text:span text:style-name=\"IR\"><text:a xlink:href=\"u\">x</text:a></text:span>", "u>x:i#c00000"},
      {"<text:span text:style-name=\"IR\">o<text:span text:style-name=\"B\">i</text:span>a</text:span>z",
       "o:i#c00000 i:bi#c00000 a:i#c00000 z:"},
      {"<text:span>o<text:span text:style-name=\"B\">i</text:span><text:span>a</text:span></text:span>", "o: i:b a:"},
      {"<text:span text:style-name=\"Source_20_Text\">c</text:span>", "c:c/Liberation Mono"},
      {"<text:span text:style-name=\"Source_20_Text\"><text:span text:style-name=\"B\">c</text:span></text:span>",
       "c:bc/Liberation Mono"},
      {"<text:span text:style-name=\"BS\">c</text:span>", "c:bc/Liberation Mono"},
      // Other code styles and fixed-width faces are code too.
      {"<text:span text:style-name=\"HTML_20_Code\">c</text:span>", "c:c"},
      {"<text:span text:style-name=\"CN\">c</text:span>", "c:c/Courier New"},
      {"<text:span text:style-name=\"Red\">r</text:span><text:span text:style-name=\"Nowhere\">n</text:span>",
       "r:b#ff0000 n:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto doc = read_odt(package({{"content.xml", content_doc(automatic, std::string("<text:p>") + c.body + "</text:p>")},
                                 {"styles.xml", named}}));
    ASSERT_TRUE(doc.ok()) << doc.error().message();
    std::string got;
    for (const auto& run : std::get<WriterBlock::Paragraph>(doc.value().blocks[0].value).runs) {
      if (!got.empty()) got += " ";
      if (const auto* t = std::get_if<InlineNode::Text>(&run.value)) got += t->text + ":" + marks(t->marks);
      if (const auto* l = std::get_if<InlineNode::Link>(&run.value)) got += l->href + ">" + l->text + ":" + marks(l->marks);
    }
    EXPECT_EQ(got, c.expected);
  }
}

TEST(OdtReader, RunsTakeTheFamilyTheirFaceDeclares) {
  // A face LibreOffice numbers, one declared in styles.xml, one declared nowhere.
  const std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:font-face-decls>"
      "<style:font-face style:name=\"Liberation Serif1\" svg:font-family=\"&apos;Liberation Serif&apos;\"/>"
      "</office:font-face-decls><office:automatic-styles>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties style:font-name=\"Liberation Serif1\"/></style:style>"
      "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties style:font-name=\"Sheet Face\"/></style:style>"
      "<style:style style:name=\"T3\" style:family=\"text\"><style:text-properties style:font-name=\"Nowhere\"/></style:style>"
      "</office:automatic-styles><office:body><office:text><text:p><text:span text:style-name=\"T1\">a</text:span>"
      "<text:span text:style-name=\"T2\">b</text:span><text:span text:style-name=\"T3\">c</text:span></text:p>"
      "</office:text></office:body></office:document-content>";
  const std::string styles =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles><office:font-face-decls>"
      "<style:font-face style:name=\"Sheet Face\" svg:font-family=\"DejaVu Sans, sans-serif\"/>"
      "</office:font-face-decls></office:document-styles>";
  auto doc = read_odt(package({{"content.xml", content}, {"styles.xml", styles}}));
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  const auto& runs = std::get<WriterBlock::Paragraph>(doc.value().blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[0].value).marks.font_family, "Liberation Serif");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[1].value).marks.font_family, "DejaVu Sans");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[2].value).marks.font_family, "Nowhere");
}

TEST(OdtReader, TrackedChangesAndAnnotations) {
  const std::string body =
      "<text:tracked-changes><text:changed-region xml:id=\"c1\" text:id=\"c1\"><text:insertion><office:change-info>"
      "<dc:creator>A</dc:creator></office:change-info></text:insertion></text:changed-region>"
      "<text:changed-region text:id=\"c2\"><text:deletion><text:p>gone</text:p></text:deletion></text:changed-region>"
      "</text:tracked-changes>"
      "<text:p>a<text:change-start text:change-id=\"c1\"/>new<text:s/>x<text:change-end text:change-id=\"c1\"/>b"
      "<office:annotation><dc:creator> </dc:creator><dc:date>2024-01-02T03:04:05</dc:date><text:p>one</text:p>"
      "<text:p/><text:p>two</text:p></office:annotation>c</text:p>"
      "<text:p><text:change-start text:change-id=\"c2\"/>old<text:change-end text:change-id=\"c2\"/></text:p>"
      "<office:annotation><dc:creator>Zed</dc:creator><text:p>top</text:p></office:annotation>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  ASSERT_EQ(got.blocks.size(), 2u);
  const auto& runs = std::get<WriterBlock::Paragraph>(got.blocks[0].value).runs;
  ASSERT_EQ(runs.size(), 6u);
  EXPECT_FALSE(std::get<InlineNode::Text>(runs[0].value).marks.revision);
  EXPECT_EQ(std::get<InlineNode::Text>(runs[1].value).marks.revision, "ins");
  EXPECT_FALSE(std::get<InlineNode::Text>(runs[2].value).marks.revision);  // text:s
  EXPECT_EQ(std::get<InlineNode::Text>(runs[3].value).marks.revision, "ins");
  EXPECT_EQ(std::get<InlineNode::Text>(runs[5].value).text, "c");  // the paragraph goes on after the comment
  const auto& del = std::get<WriterBlock::Paragraph>(got.blocks[1].value).runs;
  EXPECT_EQ(std::get<InlineNode::Text>(del[0].value).marks.revision, "del");

  ASSERT_EQ(got.comments.size(), 2u);
  EXPECT_EQ(got.comments[0].id, "odt-cmt-1");
  EXPECT_EQ(got.comments[0].author, "Author");
  EXPECT_EQ(got.comments[0].created_at, "2024-01-02T03:04:05");
  EXPECT_EQ(got.comments[0].text, "one\ntwo");
  EXPECT_EQ(got.comments[1].id, "odt-cmt-2");
  EXPECT_EQ(got.comments[1].author, "Zed");
  EXPECT_EQ(got.comments[1].text, "top");
}

// Change marks whose record the file lacks read as plain text, and the open says how many.
TEST(OdtReader, ChangeMarksWithoutTheirRecordAreWarnedOf) {
  const std::string body =
      "<text:tracked-changes><text:changed-region text:id=\"c1\"><text:insertion/></text:changed-region></text:tracked-changes>"
      "<text:p>a<text:change-start text:change-id=\"c1\"/>kept<text:change-end text:change-id=\"c1\"/>"
      "<text:change-start text:change-id=\"nowhere\"/>plain<text:change-end text:change-id=\"nowhere\"/>"
      "<text:change text:change-id=\"gone\"/></text:p>";
  std::vector<std::string> warnings;
  auto doc = read_odt(package({{"content.xml", content_doc("", body)}}), &warnings);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::missing_changes_warning(2)});
  const auto& runs = std::get<WriterBlock::Paragraph>(doc->blocks.at(0).value).runs;
  ASSERT_EQ(runs.size(), 3u);
  EXPECT_FALSE(std::get<InlineNode::Text>(runs[2].value).marks.revision);
}

TEST(OdtReader, PointDeletionsBringBackTheirText) {
  const std::string body =
      "<text:tracked-changes><text:changed-region text:id=\"d1\"><text:deletion><office:change-info>"
      "<dc:creator>A</dc:creator></office:change-info><text:p>gone &amp; <text:span>away</text:span></text:p>"
      "<text:p>second</text:p></text:deletion></text:changed-region><text:changed-region text:id=\"i1\">"
      "<text:insertion/></text:changed-region></text:tracked-changes>"
      "<text:p>a<text:change text:change-id=\"d1\"/>b<text:change text:change-id=\"i1\"/>"
      "<text:change text:change-id=\"zz\"/><text:change text:change-id=\"d1\"/></text:p>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  // Removed text spanning two paragraphs splits its paragraph there, at a deleted mark.
  ASSERT_EQ(got.blocks.size(), 2u);
  const auto& first = std::get<WriterBlock::Paragraph>(got.blocks[0].value);
  ASSERT_EQ(first.runs.size(), 2u);
  EXPECT_EQ(std::get<InlineNode::Text>(first.runs[1].value).text, "gone & away");
  EXPECT_EQ(std::get<InlineNode::Text>(first.runs[1].value).marks.revision, "del");
  EXPECT_EQ(first.mark_revision, (ParagraphMarkRevision{"del", "A", std::nullopt}));
  const auto& second = std::get<WriterBlock::Paragraph>(got.blocks[1].value);
  ASSERT_EQ(second.runs.size(), 2u);
  EXPECT_EQ(std::get<InlineNode::Text>(second.runs[0].value).text, "second");
  EXPECT_EQ(std::get<InlineNode::Text>(second.runs[1].value).text, "b");
  EXPECT_FALSE(std::get<InlineNode::Text>(second.runs[1].value).marks.revision);  // a second mark adds nothing
  EXPECT_FALSE(second.mark_revision);
}

TEST(OdtReader, AnInsertionAcrossAParagraphEndInsertsItsMark) {
  const std::string body =
      "<text:tracked-changes><text:changed-region text:id=\"i1\"><text:insertion><office:change-info>"
      "<dc:creator>Ayşe</dc:creator><dc:date>2024-05-01T10:00:00</dc:date></office:change-info></text:insertion>"
      "</text:changed-region></text:tracked-changes>"
      "<text:h text:outline-level=\"2\">First<text:change-start text:change-id=\"i1\"/></text:h>"
      "<text:p><text:change-end text:change-id=\"i1\"/>second</text:p><text:p>third</text:p>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  ASSERT_EQ(got.blocks.size(), 3u);
  EXPECT_EQ(std::get<WriterBlock::Heading>(got.blocks[0].value).mark_revision,
            (ParagraphMarkRevision{"ins", "Ayşe", "2024-05-01T10:00:00"}));
  EXPECT_FALSE(std::get<InlineNode::Text>(std::get<WriterBlock::Paragraph>(got.blocks[1].value).runs[0].value).marks.revision);
  EXPECT_FALSE(std::get<WriterBlock::Paragraph>(got.blocks[1].value).mark_revision);
}

TEST(OdtReader, PicturesFromThePackage) {
  const std::string body =
      "<text:p text:style-name=\"C\"><draw:frame svg:width=\"2in\" svg:height=\"1in\"><draw:image "
      "xlink:href=\"./Pictures/a.JPG\"/></draw:frame></text:p>"
      "<text:p><draw:frame><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame></text:p>"
      "<text:p>An inline <draw:frame text:anchor-type=\"as-char\" svg:width=\"1in\"><draw:image xlink:href=\"Pictures/a.JPG\"/>"
      "<svg:desc>A dot</svg:desc></draw:frame> picture</text:p>"
      "<text:p>By <draw:frame text:anchor-type=\"char\"><draw:image xlink:href=\"Pictures/a.JPG\"/></draw:frame>char</text:p>"
      "<text:p>Floating <draw:frame text:anchor-type=\"paragraph\"><draw:image xlink:href=\"Pictures/a.JPG\"/></draw:frame>"
      "words</text:p>"
      "<text:p><draw:frame text:anchor-type=\"as-char\"><draw:image xlink:href=\"Pictures/a.JPG\"/></draw:frame></text:p>";
  const std::string styles =
      "<style:style style:name=\"C\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/>"
      "</style:style>";
  std::string bytes = package({{"content.xml", content_doc(styles, body)}, {"Pictures/a.JPG", "JPEGDATA"}});
  auto doc = read_odt(bytes);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  // A paragraph that only held a picture is the picture; one whose picture is missing stays; a
  // picture anchored as or to a character stands among the words; a floating one beside them.
  EXPECT_EQ(outline(doc->blocks), "I P() P(An inline [I] picture) P(By [I]char) P(Floating ) I P(words) I");
  const auto& in_line = std::get<WriterBlock::Paragraph>(doc->blocks[2].value).runs;
  const auto& picture = std::get<InlineNode::Image>(in_line[1].value);
  EXPECT_EQ(picture.data_url, "data:image/jpeg;base64," + velmora_json::base64_encode("JPEGDATA"));
  EXPECT_EQ(picture.width_pt, 72.0);
  EXPECT_FALSE(picture.height_pt);
  EXPECT_EQ(picture.alt, "A dot");
  const auto& img = std::get<WriterBlock::Image>(doc->blocks[0].value);
  EXPECT_EQ(img.data_url, "data:image/jpeg;base64," + velmora_json::base64_encode("JPEGDATA"));
  EXPECT_EQ(img.width_pt, 144.0);
  EXPECT_EQ(img.height_pt, 72.0);
  EXPECT_EQ(img.align, TextAlign::center);
  EXPECT_TRUE(doc->passthrough.empty());
}

TEST(OdtReader, PackageFailuresAndDefaults) {
  auto missing = read_odt(package({{"styles.xml", "<x/>"}}));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "ZIP/XML error: Missing required container entry: content.xml");

  velmora_zipxml::ZipBuilder b;
  ASSERT_TRUE(b.add_bytes("content.xml", std::string("<a>\xff</a>")).ok());
  auto bad = read_odt(std::move(b).finish().value());
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().zip_xml()->kind(), velmora_zipxml::ZipXmlError::Kind::InvalidUtf8);

  EXPECT_FALSE(read_odt("not a zip").ok());

  auto empty = read_odt(package({{"content.xml", content_doc("", "")}}));
  ASSERT_TRUE(empty.ok());
  EXPECT_EQ(outline(empty->blocks), "P()");
  ASSERT_EQ(std::get<WriterBlock::Paragraph>(empty->blocks[0].value).runs.size(), 1u);
  EXPECT_EQ(empty->page_setup, PageSetup{});
  EXPECT_EQ(empty->header, HeaderFooter{});
  // No footer: no page number (LibreOffice shows none).
  EXPECT_FALSE(empty->footer.show_page_number);
  EXPECT_TRUE(empty->passthrough.empty());
}

std::string styles_doc(std::string_view layout, std::string_view master) {
  return std::string("<office:document-styles><office:automatic-styles><style:page-layout style:name=\"pm1\">") +
         std::string(layout) + "</style:page-layout></office:automatic-styles><office:master-styles>"
         "<style:master-page style:name=\"Standard\">" + std::string(master) +
         "</style:master-page></office:master-styles></office:document-styles>";
}

struct PageCase {
  const char* name;
  const char* layout;
  double width, height;
  bool landscape;
  int columns;
};

class OdtPageLayout : public ::testing::TestWithParam<PageCase> {};

TEST_P(OdtPageLayout, ReadsSizeOrientationAndColumns) {
  const PageCase& c = GetParam();
  PageSetup page;
  HeaderFooter h, f;
  parse_odt_styles_xml(styles_doc(c.layout, ""), page, h, f);
  EXPECT_NEAR(page.width_pt, c.width, 0.05);
  EXPECT_NEAR(page.height_pt, c.height, 0.05);
  EXPECT_EQ(page.landscape, c.landscape);
  EXPECT_EQ(page.columns, c.columns);
  EXPECT_EQ(page.size, velmora_model::common::PageSizeKind::a4);
  EXPECT_FALSE(f.show_page_number);  // no footer element
}

INSTANTIATE_TEST_SUITE_P(
    Cases, OdtPageLayout,
    ::testing::Values(
        PageCase{"landscape_a4",
                 "<style:page-layout-properties fo:page-width=\"29.70cm\" fo:page-height=\"21.00cm\" "
                 "style:print-orientation=\"Landscape\"/>",
                 595.28, 841.89, true, 1},
        PageCase{"letter_in_inches",
                 "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\"/>", 612, 792, false, 1},
        PageCase{"zero_columns",
                 "<style:page-layout-properties><style:columns fo:column-count=\"0\"/></style:page-layout-properties>",
                 595.28, 841.89, false, 1},
        PageCase{"five_columns",
                 "<style:page-layout-properties><style:columns fo:column-count=\"5\"/></style:page-layout-properties>",
                 595.28, 841.89, false, 3},
        PageCase{"unreadable_lengths_and_count",
                 "<style:page-layout-properties fo:page-width=\"wide\" fo:page-height=\"1e999cm\"><style:columns "
                 "fo:column-count=\"two\"/></style:page-layout-properties>",
                 595.28, 841.89, false, 1}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdtStyles, HeaderFooterAndWatermark) {
  PageSetup page;
  HeaderFooter h, f;
  parse_odt_styles_xml(
      styles_doc("", "<style:header><draw:custom-shape draw:name=\"PowerPlusWaterMarkObject\"><text:p> DRAFT </text:p>"
                     "</draw:custom-shape><text:p>Head</text:p></style:header><style:footer><text:p>A<text:tab/>B"
                     "<text:tab/>C<text:tab/>D</text:p></style:footer>"),
      page, h, f);
  EXPECT_EQ(page.watermark, "DRAFT");
  EXPECT_EQ(h.center, "Head");
  EXPECT_EQ(f.left, "A");
  EXPECT_EQ(f.center, "B");
  EXPECT_EQ(f.right, "C D");
  EXPECT_FALSE(f.show_page_number);

  HeaderFooter h2, f2;
  parse_odt_styles_xml(styles_doc("", "<style:footer><text:p>Page <text:page-number/></text:p></style:footer>"), page,
                       h2, f2);
  EXPECT_EQ(f2.center, "Page");
  EXPECT_TRUE(f2.show_page_number);

  // LibreOffice writes the field with the number it showed; that number is not footer text.
  HeaderFooter h3, f3;
  parse_odt_styles_xml(styles_doc("", "<style:footer><text:p>Page <text:page-number text:select-page=\"current\">1"
                                      "</text:page-number> end</text:p></style:footer>"),
                       page, h3, f3);
  EXPECT_EQ(f3.center, "Page  end");
  EXPECT_TRUE(f3.show_page_number);
}

// Fields stand where they are in the footer's words, a page number showing none; the author who
// edits the file now (author-name) has no field of its own and is the words it showed.
TEST(OdtStyles, FooterFieldsStandWhereTheyAre) {
  const struct {
    const char* paragraph;
    const char* center;
    std::vector<std::string> fields;  // "at code=shown"
  } cases[] = {
      {"Page <text:page-number text:select-page=\"current\">3</text:page-number><text:s/>of <text:page-count>3</text:page-count>",
       "Page  of 3", {"5 PAGE=", "9 NUMPAGES=3"}},
      {"<text:date style:data-style-name=\"N1\">17.12.2026</text:date> · <text:initial-creator>Ece</text:initial-creator>",
       "17.12.2026 · Ece", {"0 DATE=17.12.2026", "13 AUTHOR=Ece"}},
      {"<text:author-name>Can</text:author-name>, <text:title>Plan</text:title>", "Can, Plan", {"5 TITLE=Plan"}},
      {"Sayfa <text:page-number/>", "Sayfa", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.paragraph);
    PageSetup page;
    HeaderFooter h, f;
    parse_odt_styles_xml(styles_doc("", std::string("<style:footer><text:p>") + c.paragraph + "</text:p></style:footer>"), page, h, f);
    EXPECT_EQ(f.center, c.center);
    std::vector<std::string> fields;
    for (const auto& field : f.fields) fields.push_back(std::to_string(field.at) + " " + field.code + "=" + field.shown);
    EXPECT_EQ(fields, c.fields);
  }
}

// A header's page number is a field there too; and of several page styles, the document's gives
// the page, header and footer, not the last one in the file.
TEST(OdtStyles, TheDocumentsPageStyleAndItsPageNumbers) {
  const std::string styles =
      "<office:document-styles><office:automatic-styles><style:page-layout style:name=\"pm1\">"
      "<style:page-layout-properties fo:page-width=\"8.5in\" fo:page-height=\"11in\"/></style:page-layout>"
      "<style:page-layout style:name=\"pm2\"><style:page-layout-properties fo:page-width=\"10cm\" "
      "fo:page-height=\"10cm\"/></style:page-layout></office:automatic-styles><office:master-styles>"
      "<style:master-page style:name=\"Standard\" style:page-layout-name=\"pm1\"><style:header><text:p>Head "
      "<text:page-number>4</text:page-number></text:p></style:header></style:master-page>"
      "<style:master-page style:name=\"Endnote\" style:page-layout-name=\"pm2\"><style:header><text:p>Notes</text:p>"
      "</style:header><style:footer><text:p>x</text:p></style:footer></style:master-page></office:master-styles>"
      "</office:document-styles>";
  PageSetup page;
  HeaderFooter h, f;
  parse_odt_styles_xml(styles, page, h, f, "Standard", "pm1");
  EXPECT_NEAR(page.width_pt, 612, 0.05);
  EXPECT_EQ(h.center, "Head");
  EXPECT_TRUE(h.show_page_number);
  EXPECT_EQ(f, HeaderFooter{});
}

}  // namespace
}  // namespace velmora_odf::odt
