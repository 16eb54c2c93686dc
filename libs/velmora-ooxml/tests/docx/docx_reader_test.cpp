#include "velmora/ooxml/docx_reader.h"

#include <gtest/gtest.h>

#include <set>

#include "docx/docx_fixture.h"
#include "velmora/model/common/open_warnings.h"

namespace {

using namespace velmora_ooxml::docx;
using velmora_model::common::PageSetup;
using velmora_model::common::PageSizeKind;
using velmora_model::writer::InlineNode;
using velmora_model::writer::ParagraphSpacing;
using velmora_model::writer::SectionStart;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;

// Numbering instance 1 shows bullets and 2 numbers, as the writer defines them.
std::vector<WriterBlock> body(std::string_view xml, const velmora_ooxml::rels::RelationshipMap& rels = {}) {
  velmora_ooxml::docx::DocxNumbering numbering;
  numbering.levels_by_num_id["1"][0] = velmora_ooxml::docx::DocxListKind::bullet;
  numbering.levels_by_num_id["2"][0] = velmora_ooxml::docx::DocxListKind::ordered;
  return parse_document_xml(docx_test::document_xml(xml), rels, nullptr, numbering).blocks;
}

WriterBlock para(std::vector<InlineNode> runs, TextAlign align = TextAlign::left) {
  return WriterBlock{WriterBlock::Paragraph{align, std::move(runs)}};
}
InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), m}}; }
std::string p(std::string_view inner, std::string_view ppr = "") {
  return "<w:p><w:pPr>" + std::string(ppr) + "</w:pPr>" + std::string(inner) + "</w:p>";
}
std::string r(std::string_view t, std::string_view rpr = "") {
  return "<w:r><w:rPr>" + std::string(rpr) + "</w:rPr><w:t>" + std::string(t) + "</w:t></w:r>";
}
std::string numbered(std::string_view id, std::string_view t) {
  return p(r(t), "<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"" + std::string(id) + "\"/></w:numPr>");
}

TEST(DocxReader, BlockShapes) {
  struct Case {
    const char* name;
    std::string xml;
    std::vector<WriterBlock> expected;
  };
  const WriterBlock empty_para = para({});
  // A table that says nothing of its cells' margins leaves Word's, and its border stands out by
  // the left one (a file naming no Word version is laid out as an older Word's).
  velmora_model::writer::TableLook word_table_look;
  word_table_look.cell_padding = velmora_model::writer::CellPadding{0, 0, 5.4, 5.4};
  word_table_look.margin_left_pt = -5.4;
  PageSetup turned_a4;
  turned_a4.width_pt = 595.3;
  turned_a4.height_pt = 841.9;
  turned_a4.landscape = true;
  turned_a4.margins = {36, 36, 54, 54};
  // The break ending a section of the default page, before one beginning as `start` says.
  auto continuing = [](SectionStart start) {
    return WriterBlock{WriterBlock::PageBreak{PageSetup{}, std::nullopt, std::nullopt, start}};
  };
  auto heading = [](std::uint8_t level, std::string t) {
    return WriterBlock{WriterBlock::Heading{level, TextAlign::left, {text(std::move(t))}}};
  };
  auto titled = [&](std::string t) {
    WriterBlock title = heading(1, std::move(t));
    std::get<WriterBlock::Heading>(title.value).style_name = "Title";
    return title;
  };
  auto quote = [](std::string t, std::optional<std::string> style = std::nullopt) {
    WriterBlock::Blockquote q;
    q.blocks.push_back(para({text(std::move(t))}));
    std::get<WriterBlock::Paragraph>(q.blocks.back().value).style_name = std::move(style);
    return WriterBlock{std::move(q)};
  };
  auto item = [](std::string t) { return std::vector<WriterBlock>{para({text(std::move(t))})}; };
  auto styled = [](std::string t, std::string style) {
    return WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text(std::move(t))}, std::nullopt, std::move(style)}};
  };
  auto spaced = [](std::string t, ParagraphSpacing s) {
    return WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text(std::move(t))}, std::nullopt, std::nullopt, s}};
  };
  const std::vector<Case> cases = {
      {"an empty paragraph is a paragraph however it is written", "<w:p/><w:p></w:p>", {empty_para, empty_para}},
      {"heading levels clamp; a title is a first heading that keeps its style",
       p(r("a"), "<w:pStyle w:val=\"Heading 9\"/>") + p(r("b"), "<w:pStyle w:val=\"heading0\"/>") +
           p(r("c"), "<w:pStyle w:val=\"Title\"/>") + p(r("d"), "<w:pStyle w:val=\"Heading\"/>"),
       {heading(6, "a"), heading(1, "b"), titled("c"), styled("d", "Heading")}},
      {"a named style of the file's own is kept; the body style and a list item's are not",
       p(r("a"), "<w:pStyle w:val=\"Address\"/>") + p(r("b"), "<w:pStyle w:val=\"Normal\"/>") +
           p(r("c"), "<w:pStyle w:val=\"ListParagraph\"/>") +
           p(r("d"), "<w:pStyle w:val=\"ListParagraph\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>"),
       {styled("a", "Address"), para({text("b")}), styled("c", "ListParagraph"),
        WriterBlock{WriterBlock::BulletList{{item("d")}}}}},
      {"a paragraph's own spacing, by each line rule; a run's spacing (its letters') and the spacing a tracked change replaced are not it",
       p(r("a"), "<w:spacing w:before=\"120\" w:after=\"0\" w:line=\"360\" w:lineRule=\"auto\"/>") +
           p(r("b"), "<w:spacing w:line=\"300\" w:lineRule=\"exact\"/>") +
           p(r("c"), "<w:spacing w:after=\"80\"/><w:spacing w:line=\"280\" w:lineRule=\"atLeast\"/><w:rPr><w:spacing w:val=\"20\"/></w:rPr>") +
           p(r("d", "<w:spacing w:val=\"40\"/>"),
             "<w:pPrChange w:id=\"1\" w:author=\"A\"><w:pPr><w:spacing w:before=\"240\"/></w:pPr></w:pPrChange>") +
           p(r("e"), "<w:spacing w:before=\"-20\" w:line=\"0\"/>"),
       {spaced("a", {6.0, 0.0, 1.5}), spaced("b", {std::nullopt, std::nullopt, std::nullopt, 15.0}),
        spaced("c", {std::nullopt, 4.0, std::nullopt, std::nullopt, 14.0}), para({text("d", TextMarks{.letter_spacing_pt = 2.0})}),
        para({text("e")})}},
      {"each quote paragraph is its own quote, in its own quote style",
       p(r("a"), "<w:pStyle w:val=\"IntenseQuote\"/>") + p(r("b"), "<w:pStyle w:val=\"Quote\"/>"),
       {quote("a", "IntenseQuote"), quote("b")}},
      {"lists split by kind",
       numbered("1", "a") + numbered("1", "b") + numbered("2", "c") + numbered("2", "d") + numbered("1", "e"),
       {WriterBlock{WriterBlock::BulletList{{item("a"), item("b")}}},
        WriterBlock{WriterBlock::OrderedList{1, {item("c"), item("d")}}},
        WriterBlock{WriterBlock::BulletList{{item("e")}}}}},
      {"numbering id 0 is no list", numbered("0", "a"), {para({text("a")})}},
      {"numbering the file does not define is no list", numbered("9", "a"), {para({text("a")})}},
      {"a line break ends the text before it",
       p("<w:r><w:t>a</w:t><w:br/><w:t>b</w:t></w:r>"),
       {para({text("a"), InlineNode{InlineNode::LineBreak{}}, text("b")})}},
      {"entity references join the text", p("<w:r><w:t>a&amp;b&#65;</w:t></w:r>"), {para({text("a&bA")})}},
      {"page break in a list closes it",
       numbered("1", "a") + p("<w:r><w:br w:type=\"page\"/><w:t>b</w:t></w:r>",
                              "<w:numPr><w:numId w:val=\"1\"/></w:numPr>"),
       {WriterBlock{WriterBlock::BulletList{{item("a")}}}, WriterBlock{WriterBlock::PageBreak{}},
        WriterBlock{WriterBlock::BulletList{{item("b")}}}}},
      // Where a section ends on its page, the next paragraph starts a page: the break carries the
      // ended section's page (all its own: what it leaves out is not the next section's).
      {"a turned section among upright ones",
       p(r("a"), "<w:sectPr><w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"
                 "<w:pgMar w:top=\"720\" w:bottom=\"720\" w:left=\"1080\" w:right=\"1080\"/></w:sectPr>") +
           p(r("b")) + "<w:sectPr/>",
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{turned_a4}}, para({text("b")})}},
      {"an empty paragraph ending a section is its break", p("", "<w:sectPr/>") + p(r("b")),
       {WriterBlock{WriterBlock::PageBreak{PageSetup{}}}, para({text("b")})}},
      {"an empty paragraph ending a section at the body's end stays", p(r("a")) + p("", "<w:sectPr/>"),
       {para({text("a")}), para({})}},
      {"a section ending on its page", p(r("a"), "<w:sectPr/>") + p(r("b")) + "<w:sectPr/>",
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{PageSetup{}}}, para({text("b")})}},
      // How a section begins is its own properties' type: the break before it carries it.
      {"a section ending on an odd page", p(r("a"), "<w:sectPr><w:type w:val=\"oddPage\"/></w:sectPr>") + p(r("b")),
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{PageSetup{}}}, para({text("b")})}},
      {"the next section beginning on the same page",
       p(r("a"), "<w:sectPr/>") + p(r("b")) + "<w:sectPr><w:type w:val=\"continuous\"/></w:sectPr>",
       {para({text("a")}), continuing(SectionStart::continuous), para({text("b")})}},
      {"the next section beginning in the next column, on the same page",
       p(r("a"), "<w:sectPr/>") + p(r("b")) + "<w:sectPr><w:type w:val=\"nextColumn\"/></w:sectPr>",
       {para({text("a")}), continuing(SectionStart::continuous), para({text("b")})}},
      {"sections beginning on an even page, then an odd one",
       p(r("a"), "<w:sectPr/>") + p(r("b"), "<w:sectPr><w:type w:val=\"evenPage\"/></w:sectPr>") + p(r("c")) +
           "<w:sectPr><w:type w:val=\"oddPage\"/></w:sectPr>",
       {para({text("a")}), continuing(SectionStart::even_page), para({text("b")}), continuing(SectionStart::odd_page),
        para({text("c")})}},
      {"a section ending before a table", p(r("a"), "<w:sectPr/>") + "<w:tbl><w:tr><w:tc>" + p(r("c")) + "</w:tc></w:tr></w:tbl>",
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{PageSetup{}}},
        WriterBlock{WriterBlock::Table{{velmora_model::writer::TableRowData{
            {velmora_model::writer::TableCellData{{para({text("c")})}}}, false}}, std::string("none"), word_table_look}}}},
      {"a section that began on the page before's still ends there",
       p(r("a"), "<w:sectPr><w:type w:val=\"continuous\"/></w:sectPr>") + p(r("b")),
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{PageSetup{}}}, para({text("b")})}},
      {"a section's end and a break before the next paragraph",
       p(r("a"), "<w:sectPr/>") + p(r("b"), "<w:pageBreakBefore/>"),
       {para({text("a")}), WriterBlock{WriterBlock::PageBreak{PageSetup{}}}, para({text("b")})}},
      {"only the first choice of alternate content is read",
       p("<w:r><w:t>x</w:t><mc:AlternateContent><mc:Choice Requires=\"wps\"><w:t>c</w:t></mc:Choice>"
         "<mc:Choice><w:t>d</w:t></mc:Choice><mc:Fallback><w:t>f</w:t></mc:Fallback></mc:AlternateContent></w:r>"),
       {para({text("xc")})}},
      {"a text box follows its paragraph, whose runs stay",
       p(r("before") + "<w:r><w:drawing><w:txbxContent>" + p(r("inside")) + "</w:txbxContent></w:drawing></w:r>" +
         r("after")),
       {para({text("before"), text("after")}), para({text("inside")})}},
      {"a list open when the XML breaks off is kept", numbered("2", "a") + "<w:p><w:r></w:p>",
       {WriterBlock{WriterBlock::OrderedList{1, {item("a")}}}}},
      {"a page break inside a table is ignored",
       "<w:tbl><w:tr><w:tc>" + p("<w:r><w:br w:type=\"page\"/><w:t>x</w:t></w:r>") + "</w:tc></w:tr></w:tbl>",
       {WriterBlock{WriterBlock::Table{{velmora_model::writer::TableRowData{
           {velmora_model::writer::TableCellData{{para({text("x")})}}}, false}}, std::string("none"), word_table_look}}}},
      {"justification", p(r("a"), "<w:jc w:val=\"distribute\"/>") + p(r("b"), "<w:jc w:val=\"end\"/>"),
       {para({text("a")}, TextAlign::justify), para({text("b")}, TextAlign::right)}},
  };
  for (const Case& c : cases) EXPECT_EQ(body(c.xml), c.expected) << c.name;
}

TEST(DocxReader, RunMarks) {
  const auto blocks = body(p(
      r("a", "<w:b w:val=\"false\"/><w:strike w:val=\"0\"/><w:u w:val=\"double\"/><w:color w:val=\"auto\"/>"
             "<w:highlight w:val=\"none\"/><w:sz w:val=\"21\"/>") +
      r("b", "<w:b/><w:i/><w:color w:val=\"ff8800\"/><w:highlight w:val=\"Cyan\"/><w:vertAlign "
             "w:val=\"superscript\"/><w:rFonts w:hAnsi=\"Arial\"/>") +
      "<w:ins w:id=\"1\">" + r("c") + "</w:ins><w:del w:id=\"2\"><w:r><w:delText>d</w:delText></w:r></w:del>" +
      r("e", "<w:caps/><w:smallCaps w:val=\"1\"/><w:dstrike/><w:outline/><w:shadow/><w:imprint/>") +
      r("f", "<w:caps w:val=\"0\"/><w:emboss w:val=\"true\"/><w:shadow w:val=\"false\"/>")));
  TextMarks a;
  a.underline = true;
  a.font_size_pt = 10.5;
  TextMarks b;
  b.bold = b.italic = b.superscript = true;
  b.color = "#FF8800";
  b.highlight = "#BAE6FD";
  b.font_family = "Arial";
  TextMarks c, d;
  c.revision = "ins";
  d.revision = "del";
  TextMarks e, f;
  e.caps = e.small_caps = e.double_strike = e.outline = e.shadow = e.engrave = true;
  f.emboss = true;
  EXPECT_EQ(blocks, std::vector<WriterBlock>{para({text("a", a), text("b", b), text("c", c), text("d", d), text("e", e), text("f", f)})});
}

// Words raised or lowered by half points read as superscript or subscript; vertAlign says first.
TEST(DocxReader, RaisedAndLoweredWords) {
  const struct {
    const char* name;
    const char* props;
    bool superscript, subscript;
  } cases[] = {
      {"raised", "<w:position w:val=\"8\"/><w:sz w:val=\"19\"/>", true, false},
      {"lowered", "<w:position w:val=\"-2\"/>", false, true},
      {"level", "<w:position w:val=\"0\"/>", false, false},
      {"vertAlign first", "<w:vertAlign w:val=\"subscript\"/><w:position w:val=\"6\"/>", false, true},
  };
  for (const auto& c : cases) {
    const auto blocks = body(p(r("x", c.props)));
    ASSERT_EQ(blocks.size(), 1u) << c.name;
    const auto& run = std::get<InlineNode::Text>(std::get<WriterBlock::Paragraph>(blocks[0].value).runs.at(0).value);
    EXPECT_EQ(run.marks.superscript, c.superscript) << c.name;
    EXPECT_EQ(run.marks.subscript, c.subscript) << c.name;
  }
}

// Shading behind a run's words (how LibreOffice writes a character background) reads as its
// highlight; the run's own highlight goes first, and no shading or "auto" leaves none.
TEST(DocxReader, RunShadingIsAHighlight) {
  const struct {
    const char* name;
    const char* props;
    std::optional<std::string> highlight;
  } cases[] = {
      {"clear shading", "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"FFFF00\"/>", "#FFFF00"},
      {"solid, lower case", "<w:shd w:val=\"solid\" w:fill=\"d9d9d9\"/>", "#D9D9D9"},
      {"under a highlight", "<w:highlight w:val=\"cyan\"/><w:shd w:val=\"clear\" w:fill=\"FFFF00\"/>", "#BAE6FD"},
      {"auto fill", "<w:shd w:val=\"clear\" w:fill=\"auto\"/>", std::nullopt},
      {"nil", "<w:shd w:val=\"nil\" w:fill=\"FFFF00\"/>", std::nullopt},
  };
  for (const auto& c : cases) {
    TextMarks want;
    want.highlight = c.highlight;
    EXPECT_EQ(body(p(r("x", c.props))), std::vector<WriterBlock>{para({text("x", want)})}) << c.name;
  }
}

TEST(DocxReader, EveryHighlightNameHasItsOwnColour) {
  const char* names[] = {"yellow", "red", "cyan", "blue", "green", "magenta", "black", "white",
                         "darkBlue", "darkCyan", "darkGreen", "darkMagenta", "darkRed", "darkYellow", "darkGray", "lightGray"};
  std::set<std::string> colours;
  for (const char* name : names) {
    const auto colour = highlight_name_to_hex(name);
    ASSERT_TRUE(colour) << name;
    colours.insert(*colour);
  }
  EXPECT_EQ(colours.size(), std::size(names));
  EXPECT_EQ(highlight_name_to_hex("darkGreen"), "#008000");
  EXPECT_EQ(highlight_name_to_hex("None"), std::nullopt);
}

// A table shows the borders its own properties give, else its style's (through the styles it is
// based on), else the default table style's; Word draws none where nothing says so.
TEST(DocxReader, TablesKeepTheBordersTheyHave) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"table\" w:styleId=\"Grid\"><w:tblPr><w:tblBorders><w:top w:val=\"single\"/></w:tblBorders></w:tblPr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"OnGrid\"><w:basedOn w:val=\"Grid\"/></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Plain\"><w:tblPr><w:tblBorders><w:top w:val=\"nil\"/></w:tblBorders></w:tblPr>"
      "<w:tblStylePr w:type=\"firstRow\"><w:tblPr><w:tblBorders><w:bottom w:val=\"single\"/></w:tblBorders></w:tblPr></w:tblStylePr></w:style>"
      "<w:style w:type=\"table\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style></w:styles>";
  struct Case {
    const char* name;
    std::string props;
    std::string default_style;
    std::optional<std::string> borders;
  };
  const std::vector<Case> cases = {
      {"nothing says", "", "", "none"},
      {"own lines", "<w:tblBorders><w:insideH w:val=\"single\"/></w:tblBorders>", "", std::nullopt},
      {"own none over a bordered style", "<w:tblStyle w:val=\"Grid\"/><w:tblBorders><w:top w:val=\"none\"/></w:tblBorders>", "", "none"},
      {"a bordered style", "<w:tblStyle w:val=\"Grid\"/>", "", std::nullopt},
      {"a style based on a bordered one", "<w:tblStyle w:val=\"OnGrid\"/>", "", std::nullopt},
      {"a header row's lines are not the table's", "<w:tblStyle w:val=\"Plain\"/>", "", "none"},
      {"a style the file lacks", "<w:tblStyle w:val=\"Missing\"/>", "", "none"},
      {"a loop of basedOn", "<w:tblStyle w:val=\"Loop\"/>", "", "none"},
      {"the default table style", "", "Grid", std::nullopt},
      {"an earlier look a change replaced", "<w:tblPrChange><w:tblPr><w:tblBorders><w:top w:val=\"single\"/></w:tblBorders></w:tblPr></w:tblPrChange>", "", "none"},
  };
  for (const Case& c : cases) {
    std::string sheet = styles;
    if (!c.default_style.empty()) {
      sheet.replace(sheet.find("w:styleId=\"" + c.default_style + "\""), 0, "w:default=\"1\" ");
    }
    auto doc = read_docx(docx_test::package(
        {{"word/document.xml", docx_test::document_xml("<w:tbl><w:tblPr>" + c.props + "</w:tblPr><w:tr><w:tc>" + p(r("x")) + "</w:tc></w:tr></w:tbl>")},
         {"word/styles.xml", sheet}}));
    ASSERT_TRUE(doc.ok()) << c.name;
    const auto& borders = std::get<WriterBlock::Table>(doc.value().blocks.at(0).value).borders;
    EXPECT_EQ(borders ? std::optional<std::string>(*borders) : std::nullopt, c.borders) << c.name;
  }
}

// Styles that cannot be resolved (missing, a loop of basedOn) leave the default look and are
// counted in the open's warning; the words stay.
TEST(DocxReader, UnresolvedStylesAreCountedAndTheTextKept) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"/>"
      "<w:style w:type=\"table\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style></w:styles>";
  const std::string body = p(r("ghost"), "<w:pStyle w:val=\"Ghost\"/>") + p(r("normal"), "<w:pStyle w:val=\"Normal\"/>") +
                           "<w:tbl><w:tblPr><w:tblStyle w:val=\"Loop\"/></w:tblPr><w:tr><w:tc>" + p(r("cell")) + "</w:tc></w:tr></w:tbl>";
  std::vector<std::string> warnings;
  auto doc = read_docx(docx_test::package({{"word/document.xml", docx_test::document_xml(body)}, {"word/styles.xml", styles}}), &warnings);
  ASSERT_TRUE(doc.ok());
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::unresolved_styles_warning(2)});
  ASSERT_EQ(doc.value().blocks.size(), 3u);
  EXPECT_EQ(doc.value().blocks[1], para({text("normal")}));
  const auto& table = std::get<WriterBlock::Table>(doc.value().blocks[2].value);
  EXPECT_EQ(table.rows.at(0).cells.at(0).blocks.at(0), para({text("cell")}));
}

TEST(DocxReader, Hyperlinks) {
  velmora_ooxml::rels::RelationshipMap rels;
  rels["rId9"] = {"hyperlink", "https://example.com/?a=1&b=2", "External"};
  const auto blocks = body(p("<w:hyperlink r:id=\"rId9\">" + r("x") + "</w:hyperlink><w:hyperlink r:id=\"rId8\">" +
                             r("y") + "</w:hyperlink>"),
                           rels);
  EXPECT_EQ(blocks, std::vector<WriterBlock>{para(
                        {InlineNode{InlineNode::Link{"x", "https://example.com/?a=1&b=2", {}}}, text("y")})});
}

// A paragraph's direction: on with the bare element or a true value, off with a false one. Word
// counts a right-to-left paragraph's alignment from its start: the model keeps the side it shows.
TEST(DocxReader, RightToLeftParagraphs) {
  struct Case {
    const char* ppr;
    bool right_to_left;
    TextAlign align;
  };
  for (const Case& c : {Case{"<w:bidi/>", true, TextAlign::right}, Case{"<w:bidi w:val=\"1\"/><w:jc w:val=\"left\"/>", true, TextAlign::right},
                        Case{"<w:bidi/><w:jc w:val=\"end\"/>", true, TextAlign::left}, Case{"<w:bidi/><w:jc w:val=\"center\"/>", true, TextAlign::center},
                        Case{"<w:bidi w:val=\"0\"/>", false, TextAlign::left}, Case{"<w:bidi w:val=\"false\"/><w:jc w:val=\"right\"/>", false, TextAlign::right}}) {
    SCOPED_TRACE(c.ppr);
    const auto blocks = body(p(r("x"), c.ppr));
    ASSERT_EQ(blocks.size(), 1u);
    const auto& para = std::get<WriterBlock::Paragraph>(blocks[0].value);
    EXPECT_EQ(para.look && para.look->right_to_left, c.right_to_left);
    EXPECT_EQ(para.align, c.align);
  }
}

TEST(DocxReader, Tables) {
  const std::string cell_with_table =
      "<w:tc>" + p(r("outer")) + "<w:tbl><w:tr><w:tc>" + p(r("inner")) + "</w:tc></w:tr></w:tbl><w:p/></w:tc>";
  const auto blocks = body(
      "<w:tbl><w:tr><w:trPr><w:tblHeader/></w:trPr><w:tc><w:tcPr><w:gridSpan w:val=\"2\"/><w:shd w:fill=\"a0b0c0\"/>"
      "</w:tcPr>" + p(r("h")) + "</w:tc></w:tr><w:tr>" + cell_with_table +
      "<w:tc></w:tc></w:tr></w:tbl>" + p(r("after")));
  ASSERT_EQ(blocks.size(), 2u);
  const auto& table = std::get<WriterBlock::Table>(blocks[0].value);
  ASSERT_EQ(table.rows.size(), 2u);
  EXPECT_TRUE(table.rows[0].is_header);
  EXPECT_FALSE(table.rows[1].is_header);
  EXPECT_EQ(table.rows[0].cells[0].colspan, 2u);
  EXPECT_EQ(table.rows[0].cells[0].background, "#A0B0C0");
  // The inner table stays in its cell, and the paragraph that closes the cell adds nothing.
  const auto& cell = table.rows[1].cells[0];
  ASSERT_EQ(cell.blocks.size(), 2u);
  EXPECT_EQ(cell.blocks[0], para({text("outer")}));
  const auto& inner = std::get<WriterBlock::Table>(cell.blocks[1].value);
  EXPECT_EQ(inner.rows.at(0).cells.at(0).blocks, std::vector<WriterBlock>{para({text("inner")})});
  EXPECT_EQ(table.rows[1].cells[1].blocks, std::vector<WriterBlock>{para({})});
  EXPECT_EQ(blocks[1], para({text("after")}));
}

// A grid without widths, or no grid, takes each column's width from the first cell that spans it
// alone and gives one in twentieths of a point; a column no such cell measures keeps none.
TEST(DocxReader, ColumnWidthsFromCellsWhereTheGridGivesNone) {
  struct Case {
    const char* name;
    std::string grid;
    std::string rows;
    std::vector<double> widths;
  };
  auto cell = [](std::string_view props) { return "<w:tc><w:tcPr>" + std::string(props) + "</w:tcPr>" + p(r("c")) + "</w:tc>"; };
  const std::string w400 = cell("<w:tcW w:w=\"400\" w:type=\"dxa\"/>");
  const std::string w1000 = cell("<w:tcW w:w=\"1000\"/>");
  const std::string pct = cell("<w:tcW w:w=\"2500\" w:type=\"pct\"/>");
  const std::string span = cell("<w:gridSpan w:val=\"2\"/><w:tcW w:w=\"3000\" w:type=\"dxa\"/>");
  const std::vector<Case> cases = {
      {"the grid's own widths stand", "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"600\"/></w:tblGrid>",
       "<w:tr>" + w400 + w1000 + "</w:tr>", {100, 30}},
      {"columns without widths", "<w:tblGrid><w:gridCol/><w:gridCol/></w:tblGrid>", "<w:tr>" + w400 + w1000 + "</w:tr>", {20, 50}},
      {"no grid", "", "<w:tr>" + w400 + w1000 + "</w:tr>", {20, 50}},
      {"one column of the grid without a width", "<w:tblGrid><w:gridCol w:w=\"2000\"/><w:gridCol w:w=\"0\"/></w:tblGrid>",
       "<w:tr>" + w400 + w1000 + "</w:tr>", {100, 50}},
      {"a spanning cell measures no column; the next row's cells do", "",
       "<w:tr>" + span + "</w:tr><w:tr>" + w1000 + w400 + "</w:tr>", {50, 20}},
      {"a share of the page measures nothing", "", "<w:tr>" + w400 + pct + "</w:tr>", {20}},
  };
  for (const Case& c : cases) {
    const auto blocks = body("<w:tbl><w:tblPr/>" + c.grid + c.rows + "</w:tbl>");
    ASSERT_FALSE(blocks.empty()) << c.name;
    const auto& look = std::get<WriterBlock::Table>(blocks[0].value).look;
    ASSERT_TRUE(look) << c.name;
    EXPECT_EQ(look->column_widths_pt, c.widths) << c.name;
  }
}

// A row's own height comes with its rule; "auto" and unreadable heights leave it to the text, and
// a table's style comes with which of its parts show, in either form of the table look.
TEST(DocxReader, RowHeightsAndTableStyleParts) {
  using velmora_model::writer::RowHeight;
  struct Case {
    const char* name;
    std::string row_props;
    std::vector<RowHeight> heights;
  };
  const std::vector<Case> cases = {
      {"exact", "<w:trHeight w:val=\"567\" w:hRule=\"exact\"/>", {{28.35, true}, {}}},
      {"at least", "<w:trHeight w:val=\"400\" w:hRule=\"atLeast\"/>", {{20, false}, {}}},
      {"no rule is a least height", "<w:tblHeader/><w:trHeight w:val=\"400\"/>", {{20, false}, {}}},
      {"auto", "<w:trHeight w:val=\"400\" w:hRule=\"auto\"/>", {}},
      {"unreadable", "<w:trHeight w:val=\"x\" w:hRule=\"exact\"/>", {}},
      {"an earlier height a change replaced", "<w:trPrChange><w:trPr><w:trHeight w:val=\"400\"/></w:trPr></w:trPrChange>", {}},
  };
  for (const Case& c : cases) {
    const auto blocks = body("<w:tbl><w:tr><w:trPr>" + c.row_props + "</w:trPr><w:tc>" + p(r("a")) + "</w:tc></w:tr><w:tr><w:tc>" +
                             p(r("b")) + "</w:tc></w:tr></w:tbl>");
    const auto& table = std::get<WriterBlock::Table>(blocks.at(0).value);
    EXPECT_EQ(table.look ? table.look->row_heights : std::vector<RowHeight>{}, c.heights) << c.name;
  }
  struct Look {
    const char* name;
    std::string props;
    std::optional<std::string> style;
    std::optional<std::uint32_t> options;
  };
  const std::vector<Look> looks = {
      {"flags", "<w:tblStyle w:val=\"Grid\"/><w:tblLook w:val=\"0000\" w:firstRow=\"1\" w:lastRow=\"0\" w:noVBand=\"1\"/>", "Grid", 0x420},
      {"the older value", "<w:tblStyle w:val=\"Grid\"/><w:tblLook w:val=\"04A0\"/>", "Grid", 0x4A0},
      {"a style alone", "<w:tblStyle w:val=\"Grid\"/>", "Grid", std::nullopt},
      {"parts without a style", "<w:tblLook w:val=\"04A0\"/>", std::nullopt, std::nullopt},
  };
  for (const Look& l : looks) {
    const auto blocks = body("<w:tbl><w:tblPr>" + l.props + "</w:tblPr><w:tr><w:tc>" + p(r("a")) + "</w:tc></w:tr></w:tbl>");
    const auto& look = std::get<WriterBlock::Table>(blocks.at(0).value).look;
    EXPECT_EQ(look ? look->style : std::nullopt, l.style) << l.name;
    EXPECT_EQ(look ? look->style_options : std::nullopt, l.options) << l.name;
  }
}

// A list numbered by a paragraph style alone keeps that style's name; one where an item is numbered
// on its own or is more than a paragraph does not.
TEST(DocxReader, ListsNumberedByAParagraphStyle) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:styleId=\"ListBullet\"><w:pPr><w:numPr><w:numId w:val=\"7\"/></w:numPr></w:pPr></w:style></w:styles>";
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:abstractNum w:abstractNumId=\"0\">"
      "<w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"-\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  const std::string styled = p(r("a"), "<w:pStyle w:val=\"ListBullet\"/>");
  const std::string own = p(r("b"), "<w:pStyle w:val=\"ListBullet\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"7\"/></w:numPr>");
  struct Case {
    const char* name;
    std::string body;
    std::optional<std::string> style;
  };
  const std::vector<Case> cases = {
      {"every item by the style", styled + styled, "ListBullet"},
      {"an item numbered on its own", styled + own, std::nullopt},
  };
  for (const Case& c : cases) {
    auto doc = read_docx(docx_test::package({{"word/document.xml", docx_test::document_xml(c.body)},
                                             {"word/styles.xml", styles},
                                             {"word/numbering.xml", numbering}}));
    ASSERT_TRUE(doc.ok()) << c.name;
    const auto* list = std::get_if<WriterBlock::BulletList>(&doc.value().blocks.at(0).value);
    ASSERT_TRUE(list) << c.name;
    EXPECT_EQ(list->style_name ? std::optional<std::string>(*list->style_name) : std::nullopt, c.style) << c.name;
  }
}

// A row is a header row by its own mark and its value, not by the mark a tracked change replaced.
TEST(DocxReader, HeaderRowMarkHonoursItsValue) {
  struct Case {
    std::string row_props;
    bool header;
  };
  const std::vector<Case> cases = {
      {"<w:tblHeader/>", true},
      {"<w:tblHeader w:val=\"1\"></w:tblHeader>", true},
      {"<w:tblHeader w:val=\"true\"/>", true},
      {"<w:tblHeader w:val=\"0\"/>", false},
      {"<w:tblHeader w:val=\"false\"></w:tblHeader>", false},
      {"<w:tblHeader w:val=\"off\"/>", false},
      {"", false},
      {"<w:trPrChange w:id=\"1\" w:author=\"A\"><w:trPr><w:tblHeader/></w:trPr></w:trPrChange>", false},
      {"<w:tblHeader/><w:trPrChange w:id=\"1\" w:author=\"A\"><w:trPr/></w:trPrChange>", true},
  };
  for (const Case& c : cases) {
    const auto blocks =
        body("<w:tbl><w:tr><w:trPr>" + c.row_props + "</w:trPr><w:tc>" + p(r("a")) + "</w:tc></w:tr></w:tbl>");
    ASSERT_EQ(blocks.size(), 1u) << c.row_props;
    EXPECT_EQ(std::get<WriterBlock::Table>(blocks[0].value).rows.at(0).is_header, c.header) << c.row_props;
  }
}

TEST(DocxReader, PageSetup) {
  struct Case {
    const char* name;
    std::string sect;
    double width, height;
    bool landscape;
    PageSizeKind size;
  };
  const std::vector<Case> cases = {
      {"letter", "<w:pgSz w:w=\"12240\" w:h=\"15840\"/>", 612, 792, false, PageSizeKind::letter},
      {"landscape A4 keeps the short side as width",
       "<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>", 595.3, 841.9, true, PageSizeKind::a4},
      {"zero size is unreadable", "<w:pgSz w:w=\"0\" w:h=\"15840\"/>", 595.28, 841.89, false, PageSizeKind::a4},
      {"non-finite size is unreadable", "<w:pgSz w:w=\"inf\" w:h=\"nan\"/>", 595.28, 841.89, false, PageSizeKind::a4},
      {"custom", "<w:pgSz w:w=\"+4000\" w:h=\"6000\"/>", 200, 300, false, PageSizeKind::custom},
  };
  for (const Case& c : cases) {
    const auto page = parse_document_xml(docx_test::document_xml("<w:sectPr>" + c.sect + "</w:sectPr>"), {}, nullptr).page;
    EXPECT_NEAR(page.width_pt, c.width, 1e-9) << c.name;
    EXPECT_NEAR(page.height_pt, c.height, 1e-9) << c.name;
    EXPECT_EQ(page.landscape, c.landscape) << c.name;
    EXPECT_EQ(page.size, c.size) << c.name;
  }
  const auto page = parse_document_xml(
      docx_test::document_xml("<w:sectPr><w:pgMar w:top=\"720\" w:bottom=\"x\" w:left=\"1e400\" w:right=\"2880\"/>"
                              "<w:cols w:num=\"7\"/></w:sectPr>"),
      {}, nullptr).page;
  EXPECT_EQ(page.margins.top_pt, 36);
  EXPECT_EQ(page.margins.bottom_pt, 72);
  EXPECT_EQ(page.margins.left_pt, 72);
  EXPECT_EQ(page.margins.right_pt, 144);
  EXPECT_EQ(page.columns, 3);
}

TEST(DocxReader, HeaderFooterParts) {
  auto [footer, none] = parse_simple_hf(
      "<w:ftr><w:p><w:r><w:t> Page </w:t></w:r><w:fldSimple w:instr=\" page \"><w:r><w:t>3</w:t></w:r>"
      "</w:fldSimple></w:p></w:ftr>");
  // The number Word left in the field is not footer text: the page field shows it.
  EXPECT_EQ(footer.left, "Page");
  EXPECT_TRUE(footer.show_page_number);
  EXPECT_FALSE(none);
  auto [header, watermark] = parse_simple_hf(
      "<w:hdr><w:p><w:r><w:t>L</w:t></w:r><w:r><w:tab/></w:r><w:r><w:t>C</w:t><w:tab/><w:t>R</w:t><w:tab/>"
      "<w:t>+</w:t></w:r></w:p><w:p><w:r><w:pict><v:textpath string=\"  DRAFT \"/></w:pict></w:r></w:p></w:hdr>");
  EXPECT_EQ(header.left, "L");
  EXPECT_EQ(header.center, "C");
  EXPECT_EQ(header.right, "R+");
  EXPECT_FALSE(header.show_page_number);
  EXPECT_EQ(watermark, "DRAFT");
  auto [two, _] = parse_simple_hf("<w:hdr><w:p><w:r><w:t>a</w:t><w:tab/><w:t>b</w:t></w:r></w:p></w:hdr>");
  EXPECT_EQ(two.left, "a");
  EXPECT_EQ(two.center, "b");
}

// A lone text stands where its paragraph aligns it, as both other word processors show it: a
// header typed without tabs is at the left margin, not in the middle.
TEST(DocxReader, ALoneHeaderTextStandsWhereItsParagraphAligns) {
  const struct {
    const char* ppr;
    const char* left;
    const char* center;
    const char* right;
  } cases[] = {
      {"", "Acme", "", ""},
      {"<w:pPr><w:pStyle w:val=\"Header\"/></w:pPr>", "Acme", "", ""},
      {"<w:pPr><w:jc w:val=\"left\"/></w:pPr>", "Acme", "", ""},
      {"<w:pPr><w:jc w:val=\"both\"/></w:pPr>", "Acme", "", ""},
      {"<w:pPr><w:jc w:val=\"center\"/></w:pPr>", "", "Acme", ""},
      {"<w:pPr><w:jc w:val=\"right\"/></w:pPr>", "", "", "Acme"},
      {"<w:pPr><w:jc w:val=\"end\"/></w:pPr>", "", "", "Acme"},
  };
  for (const auto& c : cases) {
    auto [hf, mark] = parse_simple_hf(std::string("<w:hdr><w:p>") + c.ppr + "<w:r><w:t>Acme</w:t></w:r></w:p></w:hdr>");
    EXPECT_EQ(hf.left, c.left) << c.ppr;
    EXPECT_EQ(hf.center, c.center) << c.ppr;
    EXPECT_EQ(hf.right, c.right) << c.ppr;
  }
}

// Fields keep the words they show and stand where they are; a page number shows none (each page
// prints its own), and ending the text it is the footer's trailing page number.
TEST(DocxReader, HeaderFieldsStandWhereTheyAre) {
  auto complex = [](const char* code, const char* shown) {
    return std::string("<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>") + code +
           "</w:instrText></w:r><w:r><w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>" + shown +
           "</w:t></w:r><w:r><w:fldChar w:fldCharType=\"end\"/></w:r>";
  };
  auto text = [](const char* t) { return std::string("<w:r><w:t xml:space=\"preserve\">") + t + "</w:t></w:r>"; };
  struct Case {
    std::string runs;
    const char* center;
    bool page;
    std::vector<std::string> fields;  // "at code=shown"
  };
  const Case cases[] = {
      {"<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>9</w:t></w:r></w:fldSimple>", "9", false, {"0 NUMPAGES=9"}},
      {complex(" DATE \\@ \"d.M.yyyy\" ", "1.2.2024"), "1.2.2024", false, {"0 DATE \\@ \"d.M.yyyy\"=1.2.2024"}},
      {complex(" PAGE \\* MERGEFORMAT ", "4") + text(" / ") + complex(" NUMPAGES ", "7"), " / 7", true,
       {"0 PAGE \\* MERGEFORMAT=", "3 NUMPAGES=7"}},
      {text("Page ") + "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple>" + text(" of ") +
           "<w:fldSimple w:instr=\" NUMPAGES \"><w:r><w:t>1</w:t></w:r></w:fldSimple>",
       "Page  of 1", true, {"5 PAGE=", "9 NUMPAGES=1"}},
      // Complex fields without a separate show nothing; the empty form of a simple one likewise.
      {text("Page ") + "<w:r><w:fldChar w:fldCharType=\"begin\"/></w:r><w:r><w:instrText>PAGE</w:instrText></w:r>"
                       "<w:r><w:fldChar w:fldCharType=\"end\"/></w:r>" + text(" of ") + "<w:fldSimple w:instr=\"SECTIONPAGES\"/>",
       "Page  of ", true, {"5 PAGE=", "9 SECTIONPAGES="}},
      // The footer this program writes: the page number last, after a space.
      {text("Sayfa") + text(" ") + "<w:fldSimple w:instr=\" PAGE \"/>", "Sayfa", true, {}},
      // Fields the model does not keep are their words.
      {complex(" STYLEREF 1 ", "Giriş") + text(" – ") + complex(" AUTHOR ", "Ayşe"), "Giriş – Ayşe", false, {"8 AUTHOR=Ayşe"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.runs);
    auto [hf, mark] = parse_simple_hf("<w:ftr><w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr>" + c.runs + "</w:p></w:ftr>");
    EXPECT_EQ(hf.center, c.center);
    EXPECT_EQ(hf.show_page_number, c.page);
    std::vector<std::string> fields;
    for (const auto& f : hf.fields) {
      EXPECT_EQ(f.part, "center");
      fields.push_back(std::to_string(f.at) + " " + f.code + "=" + f.shown);
    }
    EXPECT_EQ(fields, c.fields);
  }
}

TEST(DocxReader, Comments) {
  const auto comments = parse_comments_xml(
      "<w:comments><w:comment w:id=\"4\" w:author=\"Ana\" w:date=\"2024-01-02\" w:initials=\"DONE\">"
      "<w:p><w:pPr><w:pStyle w:val=\"CommentQuote\"/></w:pPr><w:r><w:t>q1</w:t></w:r></w:p>"
      "<w:p><w:pPr><w:pStyle w:val=\"CommentQuote\"/></w:pPr><w:r><w:t>q2</w:t></w:r></w:p>"
      "<w:p></w:p><w:p><w:r><w:t>a</w:t></w:r></w:p><w:p></w:p><w:p><w:r><w:t>b</w:t></w:r></w:p></w:comment>"
      "<w:comment><w:p><w:r><w:t>x</w:t></w:r></w:p></w:comment><w:comment w:id=\"9\">");
  ASSERT_EQ(comments.size(), 2u);
  EXPECT_EQ(comments[0].id, "4");
  EXPECT_EQ(comments[0].author, "Ana");
  EXPECT_EQ(comments[0].created_at, "2024-01-02");
  EXPECT_TRUE(comments[0].resolved);
  EXPECT_EQ(comments[0].quote, "q2");
  EXPECT_EQ(comments[0].text, "a\n\nb");
  EXPECT_EQ(comments[1].id, "cmt-2");
  EXPECT_EQ(comments[1].author, "Author");
  EXPECT_FALSE(comments[1].resolved);
}

TEST(DocxReader, Package) {
  using docx_test::package;
  EXPECT_EQ(read_docx(package({{"word/other.xml", "<x/>"}})).error().message(),
            "ZIP/XML error: Missing required container entry: word/document.xml");
  EXPECT_EQ(read_docx("PK\x03\x04").error().kind(), velmora_ooxml::OoxmlError::Kind::ZipXml);

  const std::string png = "\x89PNG\r\n\x1a\nfake";
  velmora_zipxml::ZipBuilder zip;
  ASSERT_TRUE(zip.add_utf8("word/document.xml",
                           docx_test::document_xml(
                               p("<w:r><w:t xml:space=\"preserve\">before </w:t></w:r><w:r><w:drawing><wp:inline><wp:extent "
                                 "cx=\"127000\" cy=\"-5\"/><wp:docPr id=\"1\" descr=\"A dot\"/><a:blip r:embed=\"rId5\"/>"
                                 "</wp:inline></w:drawing><w:t>after</w:t></w:r>",
                                 "<w:jc w:val=\"center\"/>") +
                               p("<w:r><w:drawing><a:blip r:embed=\"rId77\"/></w:drawing><w:t>kept</w:t></w:r>") +
                               p("<w:r><w:t>floating</w:t><w:drawing><wp:anchor><a:blip r:embed=\"rId5\"/></wp:anchor>"
                                 "</w:drawing><w:t>beside</w:t></w:r>") +
                               p("<w:r><w:drawing><wp:inline><a:blip r:embed=\"rId5\"/></wp:inline></w:drawing></w:r>",
                                 "<w:jc w:val=\"right\"/>") +
                               "<w:sectPr><w:headerReference w:type=\"first\" r:id=\"rId6\"/><w:headerReference "
                               "w:type=\"default\" r:id=\"rId7\"/></w:sectPr>"))
                  .ok());
  ASSERT_TRUE(zip.add_utf8("word/_rels/document.xml.rels",
                           docx_test::rels_xml("<Relationship Id=\"rId5\" Target=\"media/a.png\"/>"
                                               "<Relationship Id=\"rId6\" Target=\"header1.xml\"/>"
                                               "<Relationship Id=\"rId7\" Target=\"header2.xml\"/>"))
                  .ok());
  ASSERT_TRUE(zip.add_bytes("word/media/a.png", png).ok());
  ASSERT_TRUE(zip.add_utf8("word/header1.xml", "<w:hdr><w:p><w:r><w:t>first</w:t></w:r></w:p></w:hdr>").ok());
  ASSERT_TRUE(zip.add_utf8("word/header2.xml", "<w:hdr><w:p><w:r><w:t>default</w:t></w:r></w:p></w:hdr>").ok());
  ASSERT_TRUE(zip.add_utf8("word/settings.xml", "<w:settings/>").ok());
  auto read = read_docx(std::move(zip).finish().value());
  ASSERT_TRUE(read.ok()) << read.error().message();
  const auto& doc = read.value();
  ASSERT_EQ(doc.blocks.size(), 5u);
  // A picture set in the line stands among the words of its paragraph, in their order.
  const std::string url = "data:image/png;base64,iVBORw0KGgpmYWtl";
  InlineNode picture{InlineNode::Image{url, "A dot", 10.0, std::nullopt}};
  EXPECT_EQ(doc.blocks[0], para({text("before "), picture, text("after")}, TextAlign::center));
  // A picture whose part is missing leaves the words; a floating one stands as a block with its
  // place before its paragraph, which stays whole; one alone in its paragraph is a picture block
  // with the paragraph's alignment.
  EXPECT_EQ(doc.blocks[1], para({text("kept")}));
  WriterBlock::Image floating{url, "", std::nullopt, std::nullopt, TextAlign::left};
  floating.anchor = velmora_model::writer::PictureAnchor{};
  EXPECT_EQ(doc.blocks[2], WriterBlock{floating});
  EXPECT_EQ(doc.blocks[3], para({text("floating"), text("beside")}));
  EXPECT_EQ(doc.blocks[4], (WriterBlock{WriterBlock::Image{url, "", std::nullopt, std::nullopt, TextAlign::right}}));
  EXPECT_EQ(doc.header.left, "default");
  // The picture is in its block; the rest travels on, the default header first, and last what
  // refers to the first page's header.
  std::vector<std::string> kept;
  for (const auto& part : doc.passthrough) kept.push_back(part.path);
  EXPECT_EQ(kept, (std::vector<std::string>{"word/header2.xml", "word/header1.xml", "word/settings.xml", "word/document.xml",
                                            "word/_rels/document.xml.rels"}));
}

TEST(DocxReader, EmptyBodyGivesTheBlankParagraph) {
  auto read = read_docx(docx_test::package({{"word/document.xml", docx_test::document_xml("")}}));
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().blocks, velmora_model::writer::WriterDocument::blank("").blocks);
  EXPECT_EQ(read.value().footer.show_page_number, false);
}

TEST(DocxReader, DeepNestingIsBounded) {
  for (const std::string_view open : {"<w:tbl><w:tr><w:tc>", "<w:p><w:r><w:txbxContent>", "<mc:AlternateContent><mc:Choice>"}) {
    std::string xml;
    for (int i = 0; i < 200000; ++i) xml += open;
    xml += "<w:p><w:r><w:t>deep</w:t></w:r></w:p>";
    const auto blocks = body(xml);
    EXPECT_LE(blocks.size(), 1u) << open;
  }
}

}  // namespace
