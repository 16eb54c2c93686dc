/*
 * Saves in-memory WriterDocument values with write_odt, reopens the resulting zip and searches its
 * XML parts for exact literal text, so attribute order and spacing count as part of the expected
 * output. Input comes from small builders for documents, paragraphs and runs; output passes
 * through write_ok, which unpacks the parts, and body_of, which cuts out the document body. The
 * two break tests also feed the bytes to read_odt to see what survives a round trip. Cases that
 * must fail call write_odt directly, because write_ok treats a failed save as a test failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "odt/odt_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::odt {
namespace {

using velmora_model::common::PassthroughPart;
using velmora_model::writer::InlineNode;

// The three XML parts are held as text for substring searches; the archive stays alongside for
// entries that are compared byte for byte, such as pictures and preserved parts.
struct Written {
  std::string content, styles, manifest;
  velmora_zipxml::SafeZipArchive archive;
};

// Uses EXPECT rather than ASSERT because gtest's ASSERT macros return without a value and so do
// not compile in a function that returns one. The error message is evaluated only when the
// expectation fails.
Written write_ok(const WriterDocument& doc) {
  auto bytes = write_odt(doc);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, {});
  EXPECT_TRUE(archive.ok());
  // Members of a braced initialiser are evaluated left to right, so the three texts are read
  // before the archive is moved into the last member. Moving it earlier in the list would read
  // from a moved-from archive.
  Written w{**archive->get_utf8("content.xml"), **archive->get_utf8("styles.xml"),
            **archive->get_utf8("META-INF/manifest.xml"), std::move(*archive)};
  return w;
}

// Needs both tags in the content, the opening one without attributes. 13 is the length of
// "<office:text>": with the tag at 100 and the closing tag at 120, the body starts at 113 and is 7
// characters long.
std::string body_of(const std::string& content) {
  auto a = content.find("<office:text>"), b = content.find("</office:text>");
  return content.substr(a + 13, b - a - 13);
}

// Fields other than the blocks keep their defaults, so a test sets metadata, comments or
// passthrough on the result itself.
WriterDocument doc_with(std::vector<WriterBlock> blocks) {
  WriterDocument d;
  d.blocks = std::move(blocks);
  return d;
}

// A left-aligned paragraph is expected as a bare text:p with no style name, while a centred one
// gets P_center, so the default alignment keeps expected strings short.
WriterBlock para(std::vector<InlineNode> runs, TextAlign align = TextAlign::left) {
  return WriterBlock{WriterBlock::Paragraph{align, std::move(runs)}};
}
// Without marks the run is expected as plain characters with no text:span around it.
InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), std::move(m)}}; }

// The body must still be an opening and a closing office:text tag with nothing between them, since
// body_of looks for both.
TEST(OdtWriter, EmptyDocumentWritesAnEmptyBody) {
  Written w = write_ok(WriterDocument{});
  EXPECT_EQ(body_of(w.content), "");
  EXPECT_TRUE(w.content.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content"));
  EXPECT_EQ(w.archive.entries().begin()->first, "META-INF/manifest.xml");
}

// The name becomes the suffix of the generated test's name, so it must be unique and limited to
// letters, digits and underscores. The two lists are substrings that styles.xml must and must not
// contain.
struct PageCase {
  const char* name;
  PageSetup page;
  std::vector<const char*> present;
  std::vector<const char*> absent;
};

// Holds no state of its own; it exists to hand a PageCase to the test body through GetParam.
class OdtWriterPage : public ::testing::TestWithParam<PageCase> {};

TEST_P(OdtWriterPage, StylesXml) {
  WriterDocument d;
  d.page_setup = GetParam().page;
  d.footer.show_page_number = false;
  Written w = write_ok(d);
  for (const char* s : GetParam().present) EXPECT_NE(w.styles.find(s), std::string::npos) << s << "\n" << w.styles;
  for (const char* s : GetParam().absent) EXPECT_EQ(w.styles.find(s), std::string::npos) << s << "\n" << w.styles;
}

// Sets neither paper size nor margins, so the A4 size and the 2.54cm margin expected by
// landscape_a4 are what a document gets when those are left alone.
PageSetup page_with(bool landscape, std::uint8_t columns, std::optional<std::string> watermark = std::nullopt) {
  PageSetup p;
  p.landscape = landscape;
  p.columns = columns;
  p.watermark = std::move(watermark);
  return p;
}

// Landscape swaps the sides, so the 29.70cm edge becomes the width. A single column writes no
// style:columns element, and five columns come out as three, the upper bound. Watermark text is
// trimmed: " DRAFT " becomes DRAFT, and a text of spaces alone counts as no watermark, so not even
// a header is written. A real watermark brings a header with it, although the document has no
// header text.
INSTANTIATE_TEST_SUITE_P(
    Cases, OdtWriterPage,
    ::testing::Values(
        PageCase{"landscape_a4",
                 page_with(true, 1),
                 {"fo:page-width=\"29.70cm\" fo:page-height=\"21.00cm\" style:print-orientation=\"landscape\" "
                  "fo:margin-top=\"2.54cm\""},
                 {"style:columns"}},
        PageCase{"five_columns", page_with(false, 5), {"<style:columns fo:column-count=\"3\" fo:column-gap=\"0.7cm\"/>"}, {}},
        PageCase{"blank_watermark", page_with(false, 1, "   "), {}, {"custom-shape", "style:header"}},
        PageCase{"watermark", page_with(false, 1, " DRAFT "),
                 {"<style:header><draw:custom-shape draw:name=\"PowerPlusWaterMarkObject\" svg:width=\"14cm\" "
                  "svg:height=\"3cm\"><text:p>DRAFT</text:p></draw:custom-shape></style:header>"},
                 {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The filled slot picks the paragraph style: left, centre or right. A page number follows the text
// after one space, so "Page" gives "Page <text:page-number/>"; with no text it stands alone,
// centred and without the space. Slot text is escaped, so a&b is written as a&amp;b.
TEST(OdtWriter, HeaderAndFooterParagraphs) {
  // HeaderFooter values are given by position: left, centre and right text, then whether to show
  // the page number. Swapping two of them would still compile.
  struct Case {
    HeaderFooter header, footer;
    const char* expected;
  };
  const Case cases[] = {
      {{"", "Mid", "", false}, {}, "<style:header><text:p text:style-name=\"VmHfCentre\">Mid</text:p></style:header>"},
      {{"", "", "R", false}, {}, "<style:header><text:p text:style-name=\"VmHfRight\">R</text:p></style:header>"},
      {{}, {"", "", "", true}, "<style:footer><text:p text:style-name=\"VmHfCentre\"><text:page-number/></text:p></style:footer>"},
      {{}, {"", "Page", "", true}, "<style:footer><text:p text:style-name=\"VmHfCentre\">Page <text:page-number/></text:p></style:footer>"},
      {{"a&b", "", "", true}, {}, "<style:header><text:p text:style-name=\"VmHfLeft\">a&amp;b <text:page-number/></text:p></style:header>"},
      {{"", "", "", true}, {}, "<style:header><text:p text:style-name=\"VmHfCentre\"><text:page-number/></text:p></style:header>"},
  };
  for (const Case& c : cases) {
    WriterDocument d;
    d.header = c.header;
    d.footer = c.footer;
    Written w = write_ok(d);
    EXPECT_NE(w.styles.find(c.expected), std::string::npos) << c.expected << "\n" << w.styles;
  }
}

// A docx's first-page and even-page headers and footers, kept for its next save, show on those
// pages of the odt: each case's master page from its header on.
TEST(OdtWriter, FirstAndEvenPageHeadersOfADocx) {
  // Wraps the paragraphs in the root element of a header (hdr) or footer (ftr) part.
  auto part = [](const char* root, const std::string& paragraphs) {
    return std::string("<w:") + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
           paragraphs + "</w:" + root + ">";
  };
  auto words = [](const char* t) { return std::string("<w:p><w:r><w:t>") + t + "</w:t></w:r></w:p>"; };
  // These ids tie a section's references to the part files: a first-page header reference to rId1
  // leads to header2.xml, whose text is "first".
  const std::string rels =
      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
      "<Relationship Id=\"rId1\" Type=\"header\" Target=\"header2.xml\"/>"
      "<Relationship Id=\"rId2\" Type=\"footer\" Target=\"footer2.xml\"/>"
      "<Relationship Id=\"rId3\" Type=\"header\" Target=\"header3.xml\"/></Relationships>";
  const std::string first = "<w:headerReference w:type=\"first\" r:id=\"rId1\"/><w:footerReference w:type=\"first\" r:id=\"rId2\"/>";
  const std::string even = "<w:headerReference w:type=\"even\" r:id=\"rId3\"/>";
  // Even-page headers depend on this document-wide setting, whereas first-page ones depend on
  // titlePg inside the section itself.
  const std::string even_on = "<w:settings xmlns:w=\"w\"><w:evenAndOddHeaders/></w:settings>";
  // The section text goes inside w:sectPr, and empty settings mean that no settings part is kept
  // at all.
  struct Case {
    const char* name;
    std::string section;
    std::string settings;
    const char* expected;
  };
  // A reference alone shows nothing: titlePg or evenAndOddHeaders must also be on, and a value of
  // "0" or "false" turns it off. In the two cases that are off, the footer follows the header
  // directly, which proves that no first or left variant was written between them. A page kind
  // that is on but lacks its own header or footer gets an empty paragraph, as in footer-left and
  // the last case, so that the ordinary "H" does not appear there.
  const Case cases[] = {
      {"first page", first + "<w:titlePg/>", "",
       "<style:header><text:p text:style-name=\"VmHfCentre\">H</text:p></style:header><style:header-first><text:p>first</text:p></style:header-first>"
       "<style:footer><text:p text:style-name=\"VmHfCentre\"></text:p></style:footer><style:footer-first><text:p>page <text:page-number>7</text:page-number> of"
       "<text:page-count>9</text:page-count></text:p></style:footer-first>"},
      {"first page turned off", first + "<w:titlePg w:val=\"0\"/>", "",
       "<style:header><text:p text:style-name=\"VmHfCentre\">H</text:p></style:header><style:footer style:display=\"false\">"},
      {"even pages", even, even_on,
       "<style:header><text:p text:style-name=\"VmHfCentre\">H</text:p></style:header><style:header-left><text:p text:style-name=\"VmHfTabs\">even<text:tab/>right</text:p>"
       "<text:p/></style:header-left><style:footer><text:p text:style-name=\"VmHfCentre\"></text:p></style:footer><style:footer-left><text:p/>"
       "</style:footer-left>"},
      {"even pages not shown", even, "<w:settings xmlns:w=\"w\"><w:evenAndOddHeaders w:val=\"false\"/></w:settings>",
       "<style:header><text:p text:style-name=\"VmHfCentre\">H</text:p></style:header><style:footer style:display=\"false\">"},
      {"a first page without its own", "<w:titlePg/>", "",
       "<style:header><text:p text:style-name=\"VmHfCentre\">H</text:p></style:header><style:header-first><text:p/></style:header-first>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriterDocument d;
    // This is the header of the ordinary pages, which the first and even pages must replace with
    // their own.
    d.header.center = "H";
    // Stores a part the way the document carries preserved parts, as a path and base64 text. It
    // captures d by reference, so it has to be made anew for each case's document.
    auto keep = [&](const char* path, const std::string& text) {
      d.passthrough.push_back({path, velmora_json::base64_encode(text)});
    };
    keep("word/document.xml", "<w:document xmlns:w=\"w\" xmlns:r=\"r\"><w:body><w:sectPr>" + c.section +
                                  "</w:sectPr></w:body></w:document>");
    // The relationships and all three header and footer parts are kept in each case, so only the
    // section and the settings decide what is shown.
    keep("word/_rels/document.xml.rels", rels);
    keep("word/header2.xml", part("hdr", words("first")));
    // A complex page field: its shown result stays inside the field, not beside it.
    keep("word/footer2.xml", part("ftr", "<w:p><w:r><w:t xml:space=\"preserve\">page </w:t></w:r><w:r><w:fldChar "
                                         "w:fldCharType=\"begin\"/></w:r><w:r><w:instrText> PAGE </w:instrText></w:r><w:r>"
                                         "<w:fldChar w:fldCharType=\"separate\"/></w:r><w:r><w:t>7</w:t></w:r><w:r><w:fldChar "
                                         "w:fldCharType=\"end\"/></w:r><w:r><w:t xml:space=\"preserve\"> of</w:t></w:r>"
                                         "<w:fldSimple w:instr=\" NUMPAGES \\* MERGEFORMAT \"><w:r><w:t>9</w:t></w:r></w:fldSimple>"
                                         "</w:p>"));
    // The paragraph's tab stops are no tabs of its text.
    keep("word/header3.xml", part("hdr", "<w:p><w:pPr><w:tabs><w:tab w:val=\"right\" w:pos=\"9026\"/></w:tabs></w:pPr>"
                                         "<w:r><w:t>even</w:t><w:tab/><w:t>right</w:t></w:r></w:p><w:p/>"));
    if (!c.settings.empty()) keep("word/settings.xml", c.settings);
    Written w = write_ok(d);
    EXPECT_NE(w.styles.find(c.expected), std::string::npos) << c.expected << "\n" << w.styles;
  }
}

// Style names follow the order of marked runs: a, b, s, i, j and the link take T1 to T6. Runs with
// equal marks are neither merged nor given a shared style, and the last run takes no number.
TEST(OdtWriter, RunStylesAndChanges) {
  TextMarks bold;
  bold.bold = true;
  TextMarks both;
  // With both marks set superscript wins, which the check on T3 shows as "super 58%".
  both.superscript = both.subscript = true;
  TextMarks ins = bold;
  ins.revision = "ins";
  TextMarks odd;
  // Only "ins" and "del" are used as tracked changes in these tests; with "format" the run is
  // expected as plain text, without a span or a change id.
  odd.revision = "format";
  InlineNode link{InlineNode::Link{"site", "http://a?b&c", bold}};
  WriterDocument d = doc_with({para({text("a", bold), text("b", bold), text("s", both), text("i", ins), text("j", ins),
                                     link, text("o", odd)})});
  // The author and the modification time are what each change's dc:creator and dc:date are filled
  // from.
  d.metadata.author = "Ann";
  d.metadata.modified_at = "2024-05-06T07:08:09";
  Written w = write_ok(d);
  const std::string body = body_of(w.content);
  EXPECT_NE(w.content.find("<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties "
                           "fo:font-weight=\"bold\"/></style:style><style:style style:name=\"T2\" style:family=\"text\">"
                           "<style:text-properties fo:font-weight=\"bold\"/></style:style>"),
            std::string::npos);
  EXPECT_NE(w.content.find("name=\"T3\" style:family=\"text\"><style:text-properties style:text-position=\"super 58%\"/>"),
            std::string::npos);
  // Two neighbouring insertions stay two changes: ct2 opens right where ct1 closes.
  EXPECT_NE(body.find("<text:change-start text:change-id=\"ct1\"/><text:span text:style-name=\"T4\">i</text:span>"
                      "<text:change-end text:change-id=\"ct1\"/><text:change-start text:change-id=\"ct2\"/>"),
            std::string::npos);
  // A link's marks stand inside it, as LibreOffice writes them.
  EXPECT_NE(body.find("<text:a xlink:type=\"simple\" xlink:href=\"http://a?b&amp;c\"><text:span text:style-name=\"T6\">"
                      "site</text:span></text:a>o</text:p>"),
            std::string::npos);
  // The list of changes is searched in the body because ODF puts text:tracked-changes inside
  // office:text; the ids there must match those on the change marks.
  EXPECT_NE(body.find("<text:tracked-changes><text:changed-region xml:id=\"ct1\" text:id=\"ct1\"><text:insertion>"
                      "<office:change-info><dc:creator>Ann</dc:creator><dc:date>2024-05-06T07:08:09</dc:date>"
                      "</office:change-info></text:insertion></text:changed-region>"),
            std::string::npos);
  // The two insertions use up ct1 and ct2, so a ct3 could only come from the "format" run.
  EXPECT_EQ(body.find("ct3"), std::string::npos);
}

// With no author set, the creator falls back to "Velmora". The date comes from the clock, so only
// its shape can be checked, not its value.
TEST(OdtWriter, ChangesWithoutModificationTimeCarryTheSaveTime) {
  TextMarks del;
  del.revision = "del";
  Written w = write_ok(doc_with({para({text("x", del)})}));
  auto at = w.content.find("<dc:creator>Velmora</dc:creator><dc:date>");
  // Must stop here on failure: npos + 41 wraps round to 40, and the checks below would then read
  // unrelated text.
  ASSERT_NE(at, std::string::npos);
  // 41 is the length of the searched text, 12 for the creator's opening tag, 7 for the name, 13
  // for its closing tag and 9 for the date tag. 19 is the length of a time such as
  // 2024-05-06T07:08:09, with '-' at index 4 and 'T' at index 10.
  std::string date = w.content.substr(at + 41, 19);
  EXPECT_EQ(date.size(), 19u);
  EXPECT_EQ(date[4], '-');
  EXPECT_EQ(date[10], 'T');
  EXPECT_NE(w.content.find("<text:deletion>"), std::string::npos);
}

TEST(OdtWriter, PicturesAndTables) {
  // The width is in points: 72pt is one inch, or 2.54cm. The height is left unset and is expected
  // as 7.06cm, which is 200pt.
  WriterBlock gif{WriterBlock::Image{"data:image/gif;base64," + velmora_json::base64_encode("GIF89a"), "", 72.0, {}}};
  // This payload does not decode, so the picture is left out without failing the save. It stands
  // first in the document and yet uses up no number, since the gif after it is img1.
  WriterBlock broken{WriterBlock::Image{"data:image/png;base64,@@@", "", {}, {}}};
  // Spaces around the base64 text are accepted. With neither size set, the picture is expected at
  // 11.29cm by 7.06cm, that is 320pt by 200pt.
  WriterBlock jpeg{WriterBlock::Image{"data:image/jpeg;base64, " + velmora_json::base64_encode("JJ") + " ", "", {}, {}}};
  // A table without rows is still written, with a single column.
  WriterBlock table{WriterBlock::Table{}};
  Written w = write_ok(doc_with({broken, gif, jpeg, table, table, table}));
  const std::string body = body_of(w.content);
  EXPECT_NE(body.find("<text:p><draw:frame text:anchor-type=\"as-char\" svg:width=\"2.54cm\" svg:height=\"7.06cm\"><draw:image "
                      "xlink:href=\"Pictures/img1.png\" xlink:type=\"simple\" xlink:show=\"embed\" "
                      "xlink:actuate=\"onLoad\"/></draw:frame></text:p>"),
            std::string::npos);
  EXPECT_NE(body.find("svg:width=\"11.29cm\" svg:height=\"7.06cm\"><draw:image xlink:href=\"Pictures/img2.jpg\""),
            std::string::npos);
  EXPECT_EQ(w.archive.get_bytes("Pictures/img1.png"), "GIF89a");
  EXPECT_NE(w.manifest.find("manifest:full-path=\"Pictures/img1.png\" manifest:media-type=\"image/png\""),
            std::string::npos);
  EXPECT_NE(w.manifest.find("manifest:full-path=\"Pictures/img2.jpg\" manifest:media-type=\"image/jpeg\""),
            std::string::npos);
  // The first search wants Table1 with its one-column declaration, and the later ones any numbered
  // table after it; at + 1 steps past the current match. If Table1 were missing, the loop would
  // not run and the count would stay 0.
  std::size_t tables = 0;
  for (auto at = body.find("<table:table table:name=\"Table1\"><table:table-column table:number-columns-repeated=\"1\"/>");
       at != std::string::npos; at = body.find("<table:table table:name=\"Table", at + 1))
    ++tables;
  EXPECT_EQ(tables, 3u);
}

// A heading is in its heading style; a page break starts the page of the block after it (a
// paragraph's, a heading's or a table's own style says so) and is an empty paragraph only where
// nothing follows; a paragraph's indents are its style's margins. It all reads back as written.
TEST(OdtWriter, BreaksHeadingsAndIndents) {
  using velmora_model::writer::ParagraphSpacing;
  ParagraphSpacing hanging;
  hanging.indent_left_pt = 36;
  hanging.first_line_indent_pt = -18;
  const WriterBlock brk{WriterBlock::PageBreak{}};
  WriterBlock::Table table;
  velmora_model::writer::TableCellData cell;
  cell.blocks = {para({text("cell")})};
  // emplace_back returns the new row, so the cell goes straight into it.
  table.rows.emplace_back().cells = {cell};
  // Each break is absorbed by what follows it: "a" gets P_own1, which also holds its indents, "g"
  // gets P_own2, which keeps Heading_20_1 as its parent, and the table gets Tb_pagebreak. The last
  // break has nothing after it and becomes an empty P_pagebreak paragraph.
  const std::vector<WriterBlock> blocks = {
      WriterBlock{WriterBlock::Heading{2, TextAlign::left, {text("h")}}}, brk,
      WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text("a")}, std::nullopt, std::nullopt, hanging}}, brk,
      WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("g")}}}, brk, WriterBlock{table}, brk};
  Written w = write_ok(doc_with(blocks));
  const std::string body = body_of(w.content);
  // The first string has "h" and "a" side by side, which shows that no extra paragraph was written
  // for the break. The search covers the whole content because the automatic styles stand outside
  // the body.
  for (const std::string expected :
       {"<text:h text:outline-level=\"2\" text:style-name=\"Heading_20_2\">h</text:h><text:p text:style-name=\"P_own1\">a</text:p>",
        "<style:style style:name=\"P_own1\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-left=\"36pt\" "
        "fo:text-indent=\"-18pt\" fo:break-before=\"page\"/></style:style>",
        "<style:style style:name=\"P_own2\" style:family=\"paragraph\" style:parent-style-name=\"Heading_20_1\">"
        "<style:paragraph-properties fo:break-before=\"page\"/></style:style>",
        "<table:table table:name=\"Table1\" table:style-name=\"Tb_pagebreak\">",
        "</table:table><text:p text:style-name=\"P_pagebreak\"/>"}) {
    EXPECT_NE((w.content).find(expected), std::string::npos) << expected << "\n" << w.content;
  }
  // The first P_pagebreak paragraph is also the last paragraph of any kind, so there is exactly
  // one and it closes the document.
  EXPECT_EQ(body.find("<text:p text:style-name=\"P_pagebreak\"/>"), body.rfind("<text:p")) << body;
  // The document is saved again because Written does not keep the raw bytes that read_odt takes.
  auto back = read_odt(write_odt(doc_with(blocks)).value());
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(back->blocks, blocks);
}

// A column break opening a paragraph is its style's break; one further on ends the paragraph there
// and the rest goes on in one like it that starts the next column, as LibreOffice splits it.
TEST(OdtWriter, ColumnBreaksStartTheirParagraphsColumn) {
  // The flag makes this a column break; without it, as in the next line, it is an ordinary line
  // break within the paragraph.
  const InlineNode column{InlineNode::LineBreak{true}};
  const InlineNode line{InlineNode::LineBreak{}};
  // read_back is in the notation of testing::outline, where P and H2 are a paragraph and a level 2
  // heading and [C] is a column break. In "inside", only the column break splits the paragraph,
  // while the line break stays within its second half. In "closing", nothing follows the break, so
  // an empty paragraph opens the next column. A split heading goes on as a heading of the same
  // level.
  const struct {
    const char* name;
    WriterBlock block;
    const char* body;
    const char* read_back;
  } cases[] = {
      {"opening", para({column, text("a")}), "<text:p text:style-name=\"P_own1\">a</text:p>", "P([C]a)"},
      {"inside", para({text("a"), column, text("b"), line, text("c")}, TextAlign::center),
       "<text:p text:style-name=\"P_center\">a</text:p><text:p text:style-name=\"P_own1\">b<text:line-break/>c</text:p>",
       "P(a) P([C]b\nc)"},
      {"closing", para({text("a"), column}), "<text:p>a</text:p><text:p text:style-name=\"P_own1\"></text:p>", "P(a) P([C])"},
      {"heading", WriterBlock{WriterBlock::Heading{2, TextAlign::left, {text("h"), column, text("i")}}},
       "<text:h text:outline-level=\"2\" text:style-name=\"Heading_20_2\">h</text:h><text:h text:outline-level=\"2\" "
       "text:style-name=\"P_own1\">i</text:h>",
       "H2(h) H2([C]i)"},
  };
  for (const auto& c : cases) {
    Written w = write_ok(doc_with({c.block}));
    EXPECT_NE(body_of(w.content).find(c.body), std::string::npos) << c.name << "\n" << body_of(w.content);
    EXPECT_NE(w.content.find("style:name=\"P_own1\""), std::string::npos) << c.name;
    EXPECT_NE(w.content.find("fo:break-before=\"column\""), std::string::npos) << c.name;
    auto back = read_odt(write_odt(doc_with({c.block})).value());
    ASSERT_TRUE(back.ok()) << c.name;
    // Outlines are compared rather than blocks, because a paragraph split at a break reads back as
    // two and no longer equals the block that was written.
    EXPECT_EQ(testing::outline(back->blocks), c.read_back) << c.name;
  }
}

TEST(OdtWriter, CommentsStandAroundTheirQuote) {
  // The quote runs across two paragraphs, with the space in "st la" matching the boundary between
  // "first" and "last". The annotation therefore opens after "fir" and ends after "la". The
  // newline closing the comment's text gives a second, empty paragraph inside the annotation.
  WriterComment c{"x", "Ann", "2024-01-01T00:00:00", "st la", "line\n", false};
  WriterDocument d = doc_with({para({text("first")}), para({text("last")}), WriterBlock{WriterBlock::Table{}}});
  d.comments = {c};
  Written w = write_ok(d);
  EXPECT_NE(body_of(w.content).find("<text:p>fir<office:annotation office:name=\"__Annotation__1\"><dc:creator>Ann</dc:creator>"
                                    "<dc:date>2024-01-01T00:00:00</dc:date><text:p>line</text:p><text:p></text:p>"
                                    "</office:annotation>st</text:p><text:p>la<office:annotation-end "
                                    "office:name=\"__Annotation__1\"/>st</text:p>"),
            std::string::npos)
      << body_of(w.content);
  // A quote that is not in the text marks the start of the first paragraph.
  d.comments[0].quote = "elsewhere";
  // Such a comment has no range, so it is written without a name and no annotation-end is needed.
  EXPECT_NE(body_of(write_ok(d).content).find("<text:p><office:annotation><dc:creator>Ann"), std::string::npos);

  // With no paragraph in the document to hold the comment, one is added after the table.
  WriterDocument only_table = doc_with({WriterBlock{WriterBlock::Table{}}});
  only_table.comments = {c};
  std::string body = body_of(write_ok(only_table).content);
  EXPECT_TRUE(body.ends_with("</table:table><text:p><office:annotation><dc:creator>Ann</dc:creator><dc:date>"
                             "2024-01-01T00:00:00</dc:date><text:p>line</text:p><text:p></text:p></office:annotation>"
                             "</text:p>"))
      << body;
}

TEST(OdtWriter, PreservedParts) {
  // The payload is a single letter and not a real picture, so this case relies on the decoded
  // bytes being stored without a look at their format.
  WriterDocument d = doc_with({WriterBlock{WriterBlock::Image{"data:image/png;base64," + velmora_json::base64_encode("P"), "", {}, {}}}});
  // The first two paths are ones the writer produces itself, and its fresh parts must win over the
  // preserved ones. settings.xml is not produced here, so it is carried over and listed in the
  // manifest. The last two belong to a docx package and must stay out of the odt.
  d.passthrough = {{"content.xml", velmora_json::base64_encode("stale")},
                   {"Pictures/img1.png", velmora_json::base64_encode("old")},
                   {"settings.xml", velmora_json::base64_encode("<s/>")},
                   {"word/document.xml", velmora_json::base64_encode("<w/>")},
                   {"[Content_Types].xml", velmora_json::base64_encode("<t/>")}};
  Written w = write_ok(d);
  EXPECT_NE(w.content, "stale");
  EXPECT_EQ(w.archive.get_bytes("Pictures/img1.png"), "P");
  EXPECT_EQ(w.archive.get_bytes("settings.xml"), "<s/>");
  EXPECT_NE(w.manifest.find("manifest:full-path=\"settings.xml\" manifest:media-type=\"text/xml\""), std::string::npos);
  EXPECT_FALSE(w.archive.get_bytes("word/document.xml"));
  EXPECT_FALSE(w.archive.get_bytes("[Content_Types].xml"));

  // A path that climbs out of the archive fails the whole save instead of being skipped. The
  // second one starts inside a folder, but its two ".." steps lead from a to the root and then
  // above it. The message must name the rejected path.
  for (const char* bad : {"../evil.xml", "a/../../b"}) {
    WriterDocument u;
    u.passthrough = {{bad, velmora_json::base64_encode("x")}};
    auto r = write_odt(u);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().message(), std::string("ZIP/XML error: Unsafe archive path rejected (Zip-Slip guard): ") + bad);
  }
  // A preserved part that does not decode is an error, unlike a picture with broken data, which is
  // merely left out.
  WriterDocument nb;
  nb.passthrough = {{"extra.bin", "not base64!"}};
  EXPECT_FALSE(write_odt(nb).ok());
}

// The style sheet of the file a document came from: kept when it fits our root, our own when it
// does not; a docx's heading styles found by their names also where their ids are another
// language's.
TEST(OdtWriter, NamedStylesOfTheSourceFile) {
  // The start of the writer's own style sheet, recognised by its 11pt default; finding it shows
  // that the source file's sheet was not used.
  const std::string own = "<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"11pt\"/>";
  struct Case {
    const char* name;
    const char* path;
    std::string xml;
    std::vector<std::string> present;
  };
  // The root tag is left open so that each case can bind the fo prefix in its own way, or not at
  // all, and then close the tag.
  const std::string odf_root =
      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" xmlns:loext=\"urn:x\" ";
  // When this sheet is accepted, its extra namespace and its fonts move into the new file along
  // with it. When fo is bound to another namespace, its names would mean something else under our
  // root, so the sheet is dropped, as is one whose root is not closed.
  const std::string sheet = "<office:styles><style:style style:name=\"Standard\"/></office:styles>";
  // In the docx case font sizes are half-points, so 24 gives 12pt, and spacings are twentieths of
  // a point, so 120 gives 6pt and "atLeast" 300 gives 15pt. A line value without a rule counts in
  // 240ths of a line: 360 is 150%. The heading is found by its name "heading 2" despite its id. It
  // inherits the 6pt bottom margin and the contextual spacing from Standard, while its own line
  // height replaces the inherited one.
  const std::vector<Case> cases = {
      {"odt sheet", "styles.xml",
       odf_root + "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\">"
                  "<office:font-face-decls><style:font-face style:name=\"A\"/></office:font-face-decls>" + sheet +
           "<office:master-styles/></office:document-styles>",
       {" xmlns:loext=\"urn:x\" office:version", "\n  <office:font-face-decls><style:font-face style:name=\"A\"/>"
                                                "</office:font-face-decls>\n  " + sheet + "\n  <office:automatic-styles>"}},
      {"odt prefix bound elsewhere", "styles.xml", odf_root + "xmlns:fo=\"urn:other\">" + sheet + "</office:document-styles>",
       {own}},
      {"odt not well formed", "styles.xml", odf_root + ">" + sheet, {own}},
      {"docx localized heading", "word/styles.xml",
       "<w:styles xmlns:w=\"w\"><w:docDefaults><w:rPrDefault><w:rPr><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault>"
       "</w:docDefaults><w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"><w:pPr><w:spacing "
       "w:after=\"120\" w:line=\"300\" w:lineRule=\"atLeast\"/><w:contextualSpacing/></w:pPr></w:style>"
       "<w:style w:type=\"paragraph\" w:styleId=\"berschrift2\"><w:name w:val=\"heading 2\"/><w:basedOn "
       "w:val=\"Standard\"/><w:pPr><w:spacing w:before=\"240\" w:line=\"360\"/></w:pPr><w:rPr><w:b/><w:i "
       "w:val=\"0\"/><w:color w:val=\"auto\"/></w:rPr></w:style></w:styles>",
       {"<style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/>",
        "<style:style style:name=\"Standard\" style:family=\"paragraph\"><style:paragraph-properties "
        "fo:margin-bottom=\"6pt\" style:line-height-at-least=\"15pt\" style:contextual-spacing=\"true\"/>",
        "style:default-outline-level=\"2\"><style:paragraph-properties fo:margin-top=\"12pt\" fo:margin-bottom=\"6pt\" "
        "fo:line-height=\"150%\" style:contextual-spacing=\"true\"/><style:text-properties fo:font-weight=\"bold\" "
        "fo:font-style=\"normal\" fo:font-size=\"12pt\"/>"}},
  };
  for (const Case& c : cases) {
    WriterDocument d = doc_with({para({text("x")})});
    // Only one style part is preserved per case, so its path alone tells the writer whether it
    // came from an odt or a docx.
    d.passthrough = {{c.path, velmora_json::base64_encode(c.xml)}};
    const std::string styles = write_ok(d).styles;
    for (const std::string& want : c.present) EXPECT_NE(styles.find(want), std::string::npos) << c.name << "\n" << styles;
  }
}

}  // namespace
}  // namespace velmora_odf::odt
