// What a person wrote comes through an odt unchanged: paragraphs that hold notes or text boxes,
// list kinds, comment ranges, tabs and spaces, deletions, and saves that repeat themselves.
#include <gtest/gtest.h>

#include "odt/odt_fixture.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/json/base64.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

using namespace velmora_odf::odt;
using namespace velmora_odf::odt::testing;
using velmora_model::writer::WriterComment;

// With no marks given, the run has the default look, so expectations such as text("looped") also
// assert that no formatting was applied.
InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), m}}; }
WriterBlock para(std::vector<InlineNode> runs) { return WriterBlock{WriterBlock::Paragraph{TextAlign::left, std::move(runs)}}; }

// Returns an empty string when the archive doesn't open, when the read fails and when the entry is
// absent. The caller's own expectation then fails on the content, and an empty result is never
// dereferenced.
std::string entry(const std::string& bytes, std::string_view name) {
  auto archive = SafeZipArchive::from_bytes_with_limits(bytes, {});
  if (!archive.ok()) return {};
  auto got = archive.value().get_utf8(name);
  return got.ok() && got.value() ? *got.value() : std::string();
}

TEST(OdtText, ParagraphsAroundNotesAndTextBoxesKeepTheirText) {
  struct Case {
    const char* name;
    std::string body;
    std::string outline;
  };
  // The citation here says 1, but the endnote and nested cases below carry no citation and still
  // expect numbers, so the marker can't depend on this element being present.
  const std::string note = "<text:note text:note-class=\"footnote\"><text:note-citation>1</text:note-citation>"
                           "<text:note-body><text:p>The note.</text:p></text:note-body></text:note>";
  // In the expected outlines, "?" stands for the one block that separates the body from the
  // collected notes, and a note's number leads only its first paragraph: "[1] one" is followed by
  // a plain list. Numbers follow the order in which notes are completed, so a note nested in
  // another takes 1 and the outer one 2. A text box leaves no gap in its host paragraph: "before"
  // and "after" join, and the boxed paragraph comes next as a block of its own.
  const std::vector<Case> cases = {
      {"footnote in the opening paragraph",
       "<text:p>Opening words" + note + " go on.</text:p><text:p>next</text:p>",
       "P(Opening words[1] go on.) P(next) ? P([1] The note.)"},
      {"endnote with two paragraphs and a list",
       "<text:p>a<text:note text:note-class=\"endnote\"><text:note-body><text:p>one</text:p><text:list><text:list-item>"
       "<text:p>x</text:p></text:list-item></text:list></text:note-body></text:note>b</text:p>",
       "P(a[1]b) ? P([1] one) L[[P(x)]]"},
      {"footnote in a table cell",
       "<table:table><table:table-row><table:table-cell><text:p>cell" + note +
           "</text:p></table:table-cell></table:table-row></table:table>",
       "T[[P(cell[1])]] ? P([1] The note.)"},
      {"note inside a note is numbered after it",
       "<text:p>t<text:note><text:note-body><text:p>outer<text:note><text:note-body><text:p>inner</text:p>"
       "</text:note-body></text:note></text:p></text:note-body></text:note></text:p>",
       "P(t[2]) ? P([1] inner) P([2] outer[1])"},
      {"text box follows the paragraph that holds it",
       "<text:p>before<draw:frame><draw:text-box><text:p>boxed</text:p></draw:text-box></draw:frame>after</text:p>",
       "P(beforeafter) P(boxed)"},
      {"tabs, spaces and breaks",
       "<text:p>a)<text:tab/>Membros<text:s text:c=\"2\"/>x<text:line-break/>y</text:p>",
       "P(a)\tMembros  x\ny)"},
  };
  for (const auto& c : cases) {
    OdtContent got = parse_odt_content(content_doc("", c.body), nullptr);
    // A non-fatal check, so one failing case doesn't hide the rest; the case name tells which row
    // failed.
    EXPECT_EQ(outline(got.blocks), c.outline) << c.name;
  }
  // The marker is a superscript of the text around it; the note's number leads its first line.
  OdtContent got = parse_odt_content(content_doc("", "<text:p>w" + note + "</text:p>"), nullptr);
  // The paragraph splits into "w" at index 0 and the marker at index 1, because the marker needs
  // marks of its own.
  const auto& runs = std::get<WriterBlock::Paragraph>(got.blocks[0].value).runs;
  EXPECT_TRUE(std::get<InlineNode::Text>(runs[1].value).marks.superscript);
  // Index 2 is the note's paragraph: 0 is the body paragraph and 1 the separator block. std::get
  // throws if the block there is of another kind, which fails the test.
  const auto& lead = std::get<WriterBlock::Paragraph>(got.blocks[2].value).runs[0];
  EXPECT_TRUE(std::get<InlineNode::Text>(lead.value).marks.bold);
}

TEST(OdtText, ListKindsFromTheirStyles) {
  // This list style sits in styles.xml while L1 and L2 are automatic styles in content.xml, so the
  // test reads a whole package to have both sources resolved. The paragraph style Numbered points
  // to the list style, which gives a list without a style name its kind.
  const std::string styles_xml =
      "<office:document-styles><office:styles><text:list-style style:name=\"Numbering_20_123\"><text:list-level-style-number "
      "text:level=\"1\" style:num-format=\"1\" text:start-value=\"3\"/></text:list-style><style:style "
      "style:name=\"Numbered\" style:family=\"paragraph\" style:list-style-name=\"Numbering_20_123\"/></office:styles>"
      "</office:document-styles>";
  // L1 changes kind by depth, a bullet at level 1 and a number at level 2, so the kind has to be
  // looked up per level. L2 is declared as a number but has an empty format, meaning no visible
  // number, and is expected to read as an unnumbered list.
  const std::string automatic =
      "<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"•\"/>"
      "<text:list-level-style-number text:level=\"2\" style:num-format=\"a\"/></text:list-style>"
      "<text:list-style style:name=\"L2\"><text:list-level-style-number text:level=\"1\" style:num-format=\"\"/>"
      "</text:list-style>";
  const std::string body =
      "<text:list text:style-name=\"L1\"><text:list-item><text:p>b</text:p><text:list><text:list-item><text:p>n</text:p>"
      "</text:list-item></text:list></text:list-item></text:list>"
      "<text:list text:style-name=\"Numbering_20_123\"><text:list-item><text:h text:outline-level=\"1\">Chapter</text:h>"
      "</text:list-item></text:list>"
      "<text:list><text:list-item><text:p text:style-name=\"Numbered\">by paragraph style</text:p></text:list-item></text:list>"
      "<text:list text:style-name=\"L2\"><text:list-item><text:p>no marks</text:p></text:list-item></text:list>";
  const std::string bytes = package({{"content.xml", content_doc(automatic, body)}, {"styles.xml", styles_xml}});
  auto doc = read_odt(bytes);
  ASSERT_TRUE(doc.ok());
  // N carries the start value: the nested level sets none and gives N1, while Numbering_20_123
  // starts at 3 and gives N3. The third list gets the same N3 purely through its paragraph's
  // style.
  EXPECT_EQ(outline(doc->blocks), "L[[P(b) N1[[P(n)]]]] N3[[H1(Chapter)]] N3[[P(by paragraph style)]] L[[P(no marks)]]");
}

TEST(OdtText, AnnotationRangesGiveTheQuote) {
  // Three forms of annotation: a named one whose end lies in the next paragraph, one without a
  // name that marks just a point, and a named one that is never closed.
  const std::string body =
      "<text:p>Alpha <office:annotation office:name=\"a1\"><dc:creator>A</dc:creator><text:p>one</text:p>"
      "</office:annotation>beta</text:p><text:p>gamma<office:annotation-end office:name=\"a1\"/> delta"
      "<office:annotation><dc:creator>B</dc:creator><text:p>point</text:p></office:annotation></text:p>"
      "<text:p><office:annotation office:name=\"open\"><text:p>never ends</text:p></office:annotation>x</text:p>";
  OdtContent got = parse_odt_content(content_doc("", body), nullptr);
  // Fatal on a mismatch, since the lines below index all three comments.
  ASSERT_EQ(got.comments.size(), 3u);
  // The range covers "beta" in one paragraph and "gamma" in the next; the paragraph break becomes
  // a single space in the quote.
  EXPECT_EQ(got.comments[0].quote, "beta gamma");
  EXPECT_EQ(got.comments[1].quote, "");
  EXPECT_EQ(got.comments[2].quote, "");
  // The text inside the annotations belongs to the comments and must not leak into the paragraphs
  // around them.
  EXPECT_EQ(outline(got.blocks), "P(Alpha beta) P(gamma delta) P(x)");
}

TEST(OdtText, WriterKeepsSpacesTabsAndDeletions) {
  WriterDocument d;
  TextMarks del;
  del.revision = "del";
  // The runs are chosen so that spaces meet every awkward spot: at the start of the paragraph,
  // three in a row, inside deleted text, and on both sides of a deletion.
  d.blocks = {para({text("  lead\tx   y "), text("gone  now", del), text(" end")})};
  const std::string content = entry(write_odt(d).value(), "content.xml");
  // ODF readers collapse runs of plain spaces and drop leading ones, so the extra spaces must be
  // written as elements. Three spaces between x and y become one literal space plus a count of 2.
  // The space before "end" also needs an element, because the literal space before the change mark
  // would otherwise absorb it.
  EXPECT_NE(content.find("<text:p><text:s text:c=\"2\"/>lead<text:tab/>x <text:s text:c=\"2\"/>y <text:change "
                         "text:change-id=\"ct1\"/><text:s/>end</text:p>"),
            std::string::npos)
      << content;
  // The deleted words move out of the paragraph into the change record, leaving only the ct1 mark
  // behind. The run sets no author or date, and the writer fills in constants; a clock value here
  // would make each save differ.
  EXPECT_NE(content.find("<text:deletion><office:change-info><dc:creator>Velmora</dc:creator><dc:date>2000-01-01T00:00:00"
                         "</dc:date></office:change-info><text:p>gone <text:s/>now</text:p></text:deletion>"),
            std::string::npos)
      << content;
  auto back = read_odt(write_odt(d).value());
  ASSERT_TRUE(back.ok());
  const auto& runs = std::get<WriterBlock::Paragraph>(back->blocks[0].value).runs;
  // Reading puts the deleted words back at their mark, so the joined text equals the three
  // original runs with every space and the tab intact.
  EXPECT_EQ(runs_text(runs), "  lead\tx   y gone  now end");
}

// An unchanged document saves to the same bytes, pictures and all, and keeps its blocks.
TEST(OdtText, RepeatedSavesAreIdentical) {
  WriterDocument d;
  const std::string png = "data:image/png;base64," + velmora_json::base64_encode("PNGDATA");
  TextMarks ins;
  ins.revision = "ins";
  // The same picture appears twice, and an inserted run lies between, so the picture entries and
  // the change record both have to come out the same on each save.
  d.blocks = {para({text("a")}), WriterBlock{WriterBlock::Image{png, "", 40.0, 20.0, TextAlign::left}},
              para({text("b", ins)}), WriterBlock{WriterBlock::Image{png, "", 40.0, 20.0, TextAlign::left}}};
  d.comments = {WriterComment{"c", "A", "2024-01-01T00:00:00", "b", "note", false}};
  const std::string first = write_odt(d).value();
  auto once = read_odt(first);
  ASSERT_TRUE(once.ok());
  EXPECT_EQ(outline(once->blocks), "P(a) I P(b) I");
  // Saved from the document just read, not from d, so whatever the reader changes or loses would
  // show up as a difference in the bytes.
  const std::string second = write_odt(*once).value();
  // Comparing the entries one by one first lets a failure name the part that changed.
  for (const char* name : {"content.xml", "styles.xml", "META-INF/manifest.xml", "meta.xml"}) {
    EXPECT_EQ(entry(second, name), entry(first, name)) << name;
  }
  // Covers what the loop leaves out: the picture entries, the order of entries and the zip
  // headers.
  EXPECT_EQ(second, first);
  auto twice = read_odt(second);
  ASSERT_TRUE(twice.ok());
  EXPECT_EQ(twice->blocks, once->blocks);
  EXPECT_EQ(twice->comments[0].quote, "b");
}

}  // namespace

namespace {

// A paragraph's styles give its words their formatting and the paragraph its alignment: the named
// styles it stands on, nearest last, then its automatic style; a span's style goes over them, a
// heading shows its level rather than its style's look, and a style that loops gives none.
TEST(OdtText, ParagraphStylesFormatTheirWords) {
  // Title draws on two levels: the font comes from Heading, while its own 26pt replaces Heading's
  // 14pt. Loop names itself as its parent, the shortest possible cycle.
  const std::string styles =
      "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\"><office:styles>"
      "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:text-properties style:font-name=\"Liberation Sans\" "
      "fo:font-size=\"14pt\"/></style:style>"
      "<style:style style:name=\"Title\" style:family=\"paragraph\" style:parent-style-name=\"Heading\">"
      "<style:paragraph-properties fo:text-align=\"center\"/><style:text-properties fo:font-size=\"26pt\" fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"Loop\" style:family=\"paragraph\" style:parent-style-name=\"Loop\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
      "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\"><style:text-properties fo:color=\"#ff0000\"/></style:style>"
      "</office:styles></office:document-styles>";
  // P1 stands on Standard, which neither part defines; its own bold must still apply. T1 sets the
  // weight to normal explicitly, which has to cancel the paragraph's bold and is not the same as
  // leaving the weight unset.
  const std::string automatic =
      "<style:style style:name=\"P1\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
      "<style:text-properties fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\"><style:text-properties fo:font-weight=\"normal\" fo:font-style=\"italic\"/></style:style>";
  const std::string body =
      "<text:p text:style-name=\"Title\">Report</text:p>"
      "<text:p text:style-name=\"P1\">Subject: <text:span text:style-name=\"T1\">offer</text:span> now</text:p>"
      "<text:p text:style-name=\"Loop\">looped</text:p>"
      "<text:h text:style-name=\"Heading_20_1\" text:outline-level=\"1\">Head</text:h>";
  std::vector<std::string> warnings;
  auto doc = read_odt(package({{"content.xml", content_doc(automatic, body)}, {"styles.xml", styles}}), &warnings);
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  // A style whose chain loops reads in the default look, and the open says so.
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::unresolved_styles_warning(1)});
  ASSERT_EQ(doc->blocks.size(), 4u);
  TextMarks title;
  title.bold = true;
  title.font_size_pt = 26;
  title.font_family = "Liberation Sans";
  const auto& first = std::get<WriterBlock::Paragraph>(doc->blocks[0].value);
  EXPECT_EQ(first.align, TextAlign::center);
  EXPECT_EQ(first.runs, std::vector<InlineNode>{text("Report", title)});
  TextMarks bold, italic;
  bold.bold = true;
  italic.italic = true;
  // "offer" is italic without bold, and the bold returns for " now", so the span's style ends with
  // the span.
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(doc->blocks[1].value).runs,
            (std::vector<InlineNode>{text("Subject: ", bold), text("offer", italic), text(" now", bold)}));
  // Even the italic that Loop sets itself is dropped, not only what it would inherit.
  EXPECT_EQ(std::get<WriterBlock::Paragraph>(doc->blocks[2].value).runs, std::vector<InlineNode>{text("looped")});
  // The red of Heading_20_1 doesn't reach the run.
  EXPECT_EQ(std::get<WriterBlock::Heading>(doc->blocks[3].value).runs, std::vector<InlineNode>{text("Head")});
}

}  // namespace
