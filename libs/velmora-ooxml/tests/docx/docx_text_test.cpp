// What a person wrote comes through a docx unchanged: tabs and breaks, notes, comment ranges,
// tracked changes, list levels, and the look the file's own parts give it.
#include <gtest/gtest.h>

#include "docx/docx_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/model/writer/comment_anchors.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/docx_writer.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

using namespace velmora_ooxml::docx;
using velmora_model::writer::InlineNode;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;
using velmora_model::writer::WriterComment;
using velmora_model::writer::WriterDocument;

InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), m}}; }
WriterBlock para(std::vector<InlineNode> runs) { return WriterBlock{WriterBlock::Paragraph{TextAlign::left, std::move(runs)}}; }
TextMarks marks(bool bold, bool sup, std::optional<std::string> revision = std::nullopt) {
  TextMarks m;
  m.bold = bold;
  m.superscript = sup;
  m.revision = std::move(revision);
  return m;
}

// A note's marker: superscript, naming the note's kind.
TextMarks marker(std::string kind) {
  TextMarks m;
  m.superscript = true;
  m.note = std::move(kind);
  return m;
}

WriterDocument read(const std::map<std::string, std::string>& parts, std::vector<std::string>* warnings = nullptr) {
  auto doc = read_docx(docx_test::package(parts), warnings);
  EXPECT_TRUE(doc.ok()) << (doc.ok() ? "" : doc.error().message());
  return doc.ok() ? doc.value() : WriterDocument{};
}

std::string part(const std::string& bytes, std::string_view name) {
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
  if (!archive.ok()) return {};
  auto got = archive.value().get_utf8(name);
  return got.ok() && got.value() ? *got.value() : std::string();
}

const std::string kLinkRels =
    docx_test::rels_xml("<Relationship Id=\"rId9\" Type=\"hyperlink\" Target=\"https://e.org\" TargetMode=\"External\"/>");

TEST(DocxText, RunsKeepTheirWords) {
  struct Case {
    const char* name;
    std::string body;
    std::vector<InlineNode> runs;
    bool saved = false;
    // The dropped capitals the paragraph opens with.
    std::optional<velmora_model::writer::DropCap> drop = std::nullopt;
  };
  const std::vector<Case> cases = {
      {"tab between words", "<w:r><w:t>a)</w:t><w:tab/><w:t>Membros</w:t></w:r>", {text("a)\tMembros")}},
      {"two tabs", "<w:r><w:t>Время</w:t><w:tab/><w:tab/><w:t>новостей</w:t></w:r>", {text("Время\t\tновостей")}},
      {"tab inside a hyperlink",
       "<w:hyperlink r:id=\"rId9\"><w:r><w:t>x</w:t><w:tab/><w:t>y</w:t></w:r></w:hyperlink>",
       {InlineNode{InlineNode::Link{"x\ty", "https://e.org", {}}}}},
      {"line break and carriage return keep their places",
       "<w:r><w:t>a</w:t><w:br/><w:t>b</w:t><w:cr/><w:t>c</w:t></w:r>",
       {text("a"), InlineNode{InlineNode::LineBreak{}}, text("b"), InlineNode{InlineNode::LineBreak{}}, text("c")}},
      {"non-breaking and soft hyphens",
       "<w:r><w:t>well</w:t><w:noBreakHyphen/><w:t>known hy</w:t><w:softHyphen/><w:t>phen</w:t></w:r>",
       {text("well\u2011known hy\u00ADphen")}, true},
      {"emoji", "<w:r><w:t>Colored:\u2764\uFE0F\U0001F60F\U0001F4D6</w:t></w:r>", {text("Colored:\u2764\uFE0F\U0001F60F\U0001F4D6")}, true},
      {"a drop cap's letter begins the word of the paragraph after it",
       "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"3\"/></w:pPr><w:r><w:t>W</w:t></w:r></w:p><w:p><w:r><w:t>ord goes on</w:t></w:r></w:p>",
       {text("W"), text("ord goes on")}, false, velmora_model::writer::DropCap{3, 1}},
      {"two letters dropped two lines with a gap count as two",
       "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"2\" w:hSpace=\"113\"/></w:pPr><w:r><w:t>Wö</w:t></w:r></w:p>"
       "<w:p><w:r><w:t>rd goes on</w:t></w:r></w:p>",
       {text("Wö"), text("rd goes on")}, false, velmora_model::writer::DropCap{2, 2, 5.65}},
      {"a drop cap one line tall drops nothing",
       "<w:p><w:pPr><w:framePr w:dropCap=\"drop\" w:lines=\"1\"/></w:pPr><w:r><w:t>W</w:t></w:r></w:p><w:p><w:r><w:t>ord</w:t></w:r></w:p>",
       {text("W"), text("ord")}},
      {"a drop cap ending the text stays", "<w:p><w:pPr><w:framePr w:dropCap=\"margin\"/></w:pPr><w:r><w:t>Z</w:t></w:r></w:p>", {text("Z")}},
      {"spaces stay as written", "<w:r><w:t xml:space=\"preserve\">  a   b </w:t></w:r>", {text("  a   b ")}},
      {"deletion inside an insertion reads deleted, the rest inserted",
       "<w:ins w:id=\"1\"><w:r><w:t>in</w:t></w:r><w:del w:id=\"2\"><w:r><w:delText>out</w:delText></w:r></w:del>"
       "<w:r><w:t>more</w:t></w:r></w:ins>",
       {text("in", marks(false, false, "ins")), text("out", marks(false, false, "del")), text("more", marks(false, false, "ins"))}},
      {"a move is deleted where it left and inserted where it landed",
       "<w:moveFrom w:id=\"1\"><w:r><w:t>m</w:t></w:r></w:moveFrom><w:moveTo w:id=\"2\"><w:r><w:t>m</w:t></w:r></w:moveTo>",
       {text("m", marks(false, false, "del")), text("m", marks(false, false, "ins"))}},
  };
  for (const auto& c : cases) {
    const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(c.body.starts_with("<w:p>") ? c.body : "<w:p>" + c.body + "</w:p>")},
                                     {"word/_rels/document.xml.rels", kLinkRels}});
    ASSERT_EQ(doc.blocks.size(), 1u) << c.name;
    WriterBlock want = para(c.runs);
    if (c.drop) std::get<WriterBlock::Paragraph>(want.value).look = velmora_model::writer::ParagraphLook{.drop_cap = c.drop};
    EXPECT_EQ(doc.blocks[0], want) << c.name;
    if (!c.saved) continue;
    // and a save writes them back as they were read.
    auto again = read_docx(write_docx(doc).value());
    ASSERT_TRUE(again.ok()) << c.name;
    EXPECT_EQ(again.value().blocks, doc.blocks) << c.name;
  }
}

TEST(DocxText, NotesStayWithTheirParagraph) {
  const std::string footnotes =
      "<w:footnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:footnote w:type=\"separator\" w:id=\"-1\"><w:p><w:r><w:separator/></w:r></w:p></w:footnote>"
      "<w:footnote w:id=\"2\"><w:p><w:r><w:footnoteRef/></w:r><w:r><w:t xml:space=\"preserve\"> First note.</w:t></w:r></w:p>"
      "<w:p><w:r><w:t>More of it.</w:t></w:r></w:p></w:footnote></w:footnotes>";
  const std::string endnotes =
      "<w:endnotes xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:endnote w:id=\"1\"><w:p><w:r><w:t>End.</w:t></w:r></w:p></w:endnote></w:endnotes>";
  const std::string body =
      "<w:p><w:r><w:t>Opening words</w:t></w:r><w:r><w:rPr><w:vertAlign w:val=\"superscript\"/></w:rPr>"
      "<w:footnoteReference w:id=\"2\"/></w:r><w:r><w:t xml:space=\"preserve\"> go on.</w:t></w:r></w:p>"
      "<w:tbl><w:tr><w:tc><w:p><w:r><w:t>cell</w:t></w:r><w:r><w:endnoteReference w:id=\"1\"/></w:r>"
      "<w:r><w:footnoteReference w:id=\"77\"/></w:r></w:p></w:tc></w:tr></w:tbl>";
  std::vector<std::string> warnings;
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)},
                                   {"word/footnotes.xml", footnotes},
                                   {"word/endnotes.xml", endnotes}},
                                  &warnings);
  // A reference to a note the part does not hold leaves no marker, and the open says so.
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::missing_notes_warning(1)});
  ASSERT_EQ(doc.blocks.size(), 6u);
  EXPECT_EQ(doc.blocks[0], para({text("Opening words"), text("[1]", marker("footnote")), text(" go on.")}));
  const auto& table = std::get<WriterBlock::Table>(doc.blocks[1].value);
  EXPECT_EQ(table.rows[0].cells[0].blocks[0],
            para({text("cell"), text("[2]", marker("endnote"))}));
  EXPECT_TRUE(std::holds_alternative<WriterBlock::HorizontalRule>(doc.blocks[2].value));
  EXPECT_EQ(doc.blocks[3], para({text("[1] ", marks(true, false)), text("First note.")}));
  EXPECT_EQ(doc.blocks[4], para({text("More of it.")}));
  EXPECT_EQ(doc.blocks[5], para({text("[2] ", marks(true, false)), text("End.")}));
}

// A paragraph numbered by a list the numbering part does not define reads unnumbered, and the
// open says so.
TEST(DocxText, ListsTheFileDoesNotDefineAreWarnedOf) {
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  const auto numbered = [](const char* id, const char* t) {
    return std::string("<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"") + id +
           "\"/></w:numPr></w:pPr><w:r><w:t>" + t + "</w:t></w:r></w:p>";
  };
  std::vector<std::string> warnings;
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(numbered("1", "a") + numbered("5", "b") + numbered("6", "c"))},
                                   {"word/numbering.xml", numbering}},
                                  &warnings);
  EXPECT_EQ(warnings, std::vector<std::string>{velmora_model::common::missing_lists_warning(2)});
  ASSERT_FALSE(doc.blocks.empty());
  EXPECT_EQ(doc.blocks.back(), para({text("c")}));
}

TEST(DocxText, CommentRangesGiveTheQuote) {
  const std::string comments =
      "<w:comments xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:comment w:id=\"0\" w:author=\"A\"><w:p><w:r><w:t>one</w:t></w:r></w:p></w:comment>"
      "<w:comment w:id=\"1\" w:author=\"B\"><w:p><w:r><w:t>two</w:t></w:r></w:p></w:comment>"
      "<w:comment w:id=\"2\" w:author=\"C\"><w:p><w:r><w:t>three</w:t></w:r></w:p></w:comment></w:comments>";
  const std::string body =
      "<w:commentRangeStart w:id=\"1\"/><w:p><w:r><w:t>Alpha </w:t></w:r><w:commentRangeStart w:id=\"0\"/>"
      "<w:r><w:t>beta</w:t></w:r><w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r></w:p>"
      "<w:p><w:r><w:t>gamma</w:t></w:r><w:commentRangeEnd w:id=\"1\"/><w:commentRangeStart w:id=\"2\"/>"
      "<w:r><w:t>delta</w:t></w:r></w:p>";
  const WriterDocument doc =
      read({{"word/document.xml", docx_test::document_xml(body)}, {"word/comments.xml", comments}});
  ASSERT_EQ(doc.comments.size(), 3u);
  EXPECT_EQ(doc.comments[0].quote, "beta");
  EXPECT_EQ(doc.comments[1].quote, "Alpha beta gamma");
  // A range that never ends quotes nothing, and the text around it stays.
  EXPECT_EQ(doc.comments[2].quote, "");
  EXPECT_EQ(doc.blocks[1], para({text("gamma"), text("delta")}));
}

TEST(DocxText, ListsKeepKindLevelAndHeadings) {
  auto abstract = [](int id, std::string_view fmt0, std::string_view fmt1) {
    return "<w:abstractNum w:abstractNumId=\"" + std::to_string(id) + "\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"" +
           std::string(fmt0) + "\"/></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"" + std::string(fmt1) +
           "\"/></w:lvl></w:abstractNum>";
  };
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
      abstract(10, "decimal", "bullet") + abstract(11, "none", "none") + abstract(12, "bullet", "bullet") +
      "<w:num w:numId=\"5\"><w:abstractNumId w:val=\"10\"/></w:num><w:num w:numId=\"6\"><w:abstractNumId w:val=\"11\"/></w:num>"
      "<w:num w:numId=\"7\"><w:abstractNumId w:val=\"12\"/><w:lvlOverride w:ilvl=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt "
      "w:val=\"lowerLetter\"/></w:lvl></w:lvlOverride></w:num></w:numbering>";
  // Heading 1 is numbered through its style; Heading 2's style numbering shows nothing.
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:pPr><w:numPr><w:numId w:val=\"5\"/></w:numPr></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Heading2\"><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"6\"/>"
      "</w:numPr></w:pPr></w:style></w:styles>";
  auto item = [](std::string_view num, int level, std::string_view t) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) + "\"/><w:numId w:val=\"" + std::string(num) +
           "\"/></w:numPr></w:pPr><w:r><w:t>" + std::string(t) + "</w:t></w:r></w:p>";
  };
  const std::string body = item("5", 0, "one") + item("5", 1, "inner") + item("5", 4, "deeper") +
                           "<w:p><w:pPr><w:pStyle w:val=\"Heading1\"/></w:pPr><w:r><w:t>Chapter</w:t></w:r></w:p>" +
                           "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/></w:pPr><w:r><w:t>Section</w:t></w:r></w:p>" +
                           item("7", 0, "letter");
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)},
                                   {"word/numbering.xml", numbering},
                                   {"word/styles.xml", styles}});
  ASSERT_EQ(doc.blocks.size(), 3u);
  const auto& numbered = std::get<WriterBlock::OrderedList>(doc.blocks[0].value);
  ASSERT_EQ(numbered.items.size(), 2u);
  // Level 4 straight after level 1 nests one further, inside the level-1 item.
  const auto& inner = std::get<WriterBlock::BulletList>(numbered.items[0].at(1).value);
  ASSERT_EQ(inner.items.size(), 1u);
  const auto& deeper = std::get<WriterBlock::BulletList>(inner.items[0].at(1).value);
  EXPECT_EQ(deeper.items[0][0], para({text("deeper")}));
  EXPECT_EQ(numbered.items[1][0], (WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("Chapter")}}}));
  EXPECT_EQ(doc.blocks[1], (WriterBlock{WriterBlock::Heading{2, TextAlign::left, {text("Section")}}}));
  EXPECT_TRUE(std::holds_alternative<WriterBlock::OrderedList>(doc.blocks[2].value));

  // In a table cell, items keep their labels: a list per run of items, deeper levels nested, the
  // numbering going on in a later cell.
  const std::string table = "<w:tbl><w:tr><w:tc>" + item("7", 0, "a") + item("7", 1, "a1") + item("7", 0, "b") +
                            "<w:p><w:r><w:t>plain</w:t></w:r></w:p></w:tc><w:tc>" + item("7", 0, "c") + "</w:tc></w:tr></w:tbl>";
  const WriterDocument in_cell = read({{"word/document.xml", docx_test::document_xml(table)}, {"word/numbering.xml", numbering}});
  const auto& cells = std::get<WriterBlock::Table>(in_cell.blocks.at(0).value).rows.at(0).cells;
  ASSERT_EQ(cells.size(), 2u);
  ASSERT_EQ(cells[0].blocks.size(), 2u);
  const auto& first = std::get<WriterBlock::OrderedList>(cells[0].blocks[0].value);
  EXPECT_EQ(first.format, "lowerLetter");
  ASSERT_EQ(first.items.size(), 2u);
  EXPECT_EQ(std::get<WriterBlock::BulletList>(first.items[0].at(1).value).items.at(0).at(0), para({text("a1")}));
  EXPECT_EQ(cells[0].blocks[1], para({text("plain")}));
  EXPECT_EQ(std::get<WriterBlock::OrderedList>(cells[1].blocks.at(0).value).start, 3u);
}

TEST(DocxText, WriterKeepsTabsBreaksAndCommentAnchors) {
  WriterDocument doc;
  doc.blocks = {para({text("a)\tMembros"), text("x\ny", marks(false, false, "del"))}), para({text("second one")})};
  doc.comments = {WriterComment{"c1", "A", "", "Membros", "first", false},
                  WriterComment{"7", "B", "", "y second", "spans", false},
                  WriterComment{"c3", "C", "", "not there", "lost", false}};
  const std::string bytes = write_docx(doc).value();
  const std::string body = part(bytes, "word/document.xml");
  // Runs are cut where a range starts or ends.
  EXPECT_NE(body.find("<w:t xml:space=\"preserve\">a)</w:t><w:tab/></w:r><w:commentRangeStart w:id=\"0\"/><w:r><w:t "
                      "xml:space=\"preserve\">Membros</w:t>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<w:delText xml:space=\"preserve\">x</w:delText><w:br/></w:r></w:del><w:commentRangeStart w:id=\"7\"/>"),
            std::string::npos);
  // The first comment around its word, the second over the paragraph break, the third at the start.
  EXPECT_NE(body.find("</w:pPr><w:commentRangeStart w:id=\"2\"/><w:commentRangeEnd w:id=\"2\"/><w:r><w:commentReference "
                      "w:id=\"2\"/></w:r>"),
            std::string::npos)
      << body;
  EXPECT_NE(body.find("<w:commentRangeEnd w:id=\"0\"/><w:r><w:commentReference w:id=\"0\"/></w:r><w:del"), std::string::npos);
  EXPECT_LT(body.find("<w:commentRangeStart w:id=\"7\"/>"), body.find("<w:commentRangeEnd w:id=\"7\"/>"));
  // Read back, every comment quotes what it covers.
  const WriterDocument back = read_docx(bytes).value();
  ASSERT_EQ(back.comments.size(), 3u);
  EXPECT_EQ(back.comments[0].quote, "Membros");
  EXPECT_EQ(back.comments[1].quote, "y second");
  ASSERT_EQ(back.blocks.size(), 2u);
  EXPECT_EQ(velmora_model::writer::inline_plain_text(std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs),
            "a)\tMembrosx y");
  EXPECT_EQ(velmora_model::writer::inline_plain_text(std::get<WriterBlock::Paragraph>(back.blocks[1].value).runs),
            "second one");
}

// A paragraph in a named style of the file's own names it again on save while the saved style
// sheet has it; the sheet's default style is the body text's and is not named.
TEST(DocxText, ParagraphsKeepTheirNamedStyles) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Standard\"/>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Address\"><w:name w:val=\"Address\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Mark\"/></w:styles>";
  auto styled = [](std::string_view style, std::string_view t) {
    return "<w:p><w:pPr><w:pStyle w:val=\"" + std::string(style) + "\"/></w:pPr><w:r><w:t>" + std::string(t) +
           "</w:t></w:r></w:p>";
  };
  const std::string body = styled("Address", "a") + styled("Standard", "b") + styled("Mark", "c");
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)}, {"word/styles.xml", styles}});
  auto style_of = [](const WriterDocument& d, std::size_t i) {
    const auto& p = std::get<WriterBlock::Paragraph>(d.blocks.at(i).value);
    return p.style_name ? *p.style_name : std::string("-");
  };
  ASSERT_EQ(doc.blocks.size(), 3u);
  EXPECT_EQ(style_of(doc, 0), "Address");
  EXPECT_EQ(style_of(doc, 1), "-");
  EXPECT_EQ(style_of(doc, 2), "Mark");

  const std::string saved = part(write_docx(doc).value(), "word/document.xml");
  EXPECT_NE(saved.find("<w:pStyle w:val=\"Address\"/></w:pPr><w:r><w:t xml:space=\"preserve\">a"), std::string::npos) << saved;
  // No paragraph style of that name in the sheet: the paragraph is saved in the body style.
  EXPECT_EQ(saved.find("Mark"), std::string::npos) << saved;
  EXPECT_EQ(saved.find("Standard"), std::string::npos) << saved;
  // A document with no sheet of its own (a new one, or one from odt) names no such style.
  WriterDocument fresh;
  fresh.blocks = doc.blocks;
  EXPECT_EQ(part(write_docx(fresh).value(), "word/document.xml").find("Address"), std::string::npos);
}

// Words in a fixed-width face, a code character style or a code paragraph style read as code;
// the face stays, and the writer's own code runs come back as code.
// Words in a character style show its look, and the styles it is based on, under their own
// properties.
TEST(DocxText, CharacterStylesGiveTheirLookToTheirWords) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"character\" w:styleId=\"Emphasis\"><w:name w:val=\"Emphasis\"/><w:rPr><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Loud\"><w:basedOn w:val=\"Strong\"/><w:rPr><w:color w:val=\"C00000\"/>"
      "<w:sz w:val=\"28\"/><w:u w:val=\"single\"/><w:rPrChange w:id=\"1\"><w:rPr><w:strike/></w:rPr></w:rPrChange></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"A\"><w:basedOn w:val=\"B\"/><w:rPr><w:i/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"B\"><w:basedOn w:val=\"A\"/><w:rPr><w:caps/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Italic\"><w:rPr><w:i/></w:rPr></w:style>"
      "</w:styles>";
  TextMarks italic, bold, loud, looped;
  italic.italic = true;
  bold.bold = true;
  loud.bold = loud.underline = true;
  loud.color = "#C00000";
  loud.font_size_pt = 14;
  looped.italic = looped.caps = true;
  // The run keeps the name of the style it is in, beside the look the style gives it.
  auto in = [](TextMarks marks, const char* style) {
    marks.char_style = style;
    return marks;
  };
  struct Case {
    const char* name;
    std::string run_props;
    TextMarks marks;
  };
  const Case cases[] = {
      {"Emphasis", "<w:rStyle w:val=\"Emphasis\"/>", in(italic, "Emphasis")},
      {"Strong", "<w:rStyle w:val=\"Strong\"/>", in(bold, "Strong")},
      {"a style on the style it is based on, not its tracked change", "<w:rStyle w:val=\"Loud\"/>", in(loud, "Loud")},
      {"the run's own property over the style's", "<w:rStyle w:val=\"Strong\"/><w:b w:val=\"0\"/><w:i/>", in(italic, "Strong")},
      {"styles based on each other", "<w:rStyle w:val=\"A\"/>", in(looped, "A")},
      {"a paragraph style named as a character style", "<w:rStyle w:val=\"Italic\"/>", {}},
      {"an undefined style", "<w:rStyle w:val=\"Nowhere\"/>", {}},
  };
  for (const Case& c : cases) {
    const std::string body = "<w:p><w:r><w:rPr>" + c.run_props + "</w:rPr><w:t>x</w:t></w:r></w:p>";
    const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)}, {"word/styles.xml", styles}});
    EXPECT_EQ(doc.blocks.at(0), para({text("x", c.marks)})) << c.name;
  }
}

TEST(DocxText, CodeFacesAndStylesReadAsCode) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"character\" w:styleId=\"SourceText\"><w:name w:val=\"Source Text\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"HTMLCode\"><w:name w:val=\"HTML Code\"/></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Mine\"><w:name w:val=\"Mine\"/><w:rPr><w:rFonts "
      "w:ascii=\"Consolas\" w:hAnsi=\"Consolas\"/></w:rPr></w:style>"
      "<w:style w:type=\"character\" w:styleId=\"Strong\"><w:name w:val=\"Strong\"/><w:rPr><w:b/></w:rPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"PreformattedText\"><w:name w:val=\"Preformatted Text\"/></w:style>"
      "</w:styles>";
  struct Case {
    const char* name;
    std::string paragraph_props;
    std::string run_props;
    bool code;
    std::optional<std::string> face;
  };
  const Case cases[] = {
      {"plain", "", "", false, std::nullopt},
      {"Courier New", "", "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>", true, "Courier New"},
      {"Liberation Mono in hAnsi", "", "<w:rFonts w:hAnsi=\"Liberation Mono\"/>", true, "Liberation Mono"},
      {"a proportional face", "", "<w:rFonts w:ascii=\"Arial\"/>", false, "Arial"},
      {"Source Text", "", "<w:rStyle w:val=\"SourceText\"/>", true, std::nullopt},
      {"HTML Code", "", "<w:rStyle w:val=\"HTMLCode\"/>", true, std::nullopt},
      {"a style in a fixed-width face", "", "<w:rStyle w:val=\"Mine\"/>", true, "Consolas"},
      {"another character style", "", "<w:rStyle w:val=\"Strong\"/>", false, std::nullopt},
      {"an undefined style", "", "<w:rStyle w:val=\"Nowhere\"/>", false, std::nullopt},
      {"Preformatted Text paragraph", "<w:pStyle w:val=\"PreformattedText\"/>", "", true, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string body = "<w:p><w:pPr>" + c.paragraph_props + "</w:pPr><w:r><w:rPr>" + c.run_props +
                             "</w:rPr><w:t>x = 1</w:t></w:r></w:p>";
    const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)}, {"word/styles.xml", styles}});
    const auto& p = std::get<WriterBlock::Paragraph>(doc.blocks.at(0).value);
    const auto& t = std::get<InlineNode::Text>(p.runs.at(0).value);
    EXPECT_EQ(t.marks.code, c.code);
    EXPECT_EQ(t.marks.font_family, c.face);
  }
  // The writer's code: a code run and a code block come back as code.
  WriterDocument doc;
  TextMarks code;
  code.code = true;
  doc.blocks = {para({text("a", code)}), WriterBlock{WriterBlock::CodeBlock{std::nullopt, "int x;"}}};
  const WriterDocument back = read_docx(write_docx(doc).value()).value();
  ASSERT_EQ(back.blocks.size(), 2u);
  for (const auto& block : back.blocks) {
    const auto& runs = std::get<WriterBlock::Paragraph>(block.value).runs;
    ASSERT_FALSE(runs.empty());
    EXPECT_TRUE(std::get<InlineNode::Text>(runs[0].value).marks.code);
  }
}

// A paragraph's own spacing is written in its properties, each line rule as its own, and reads back
// the same, in a list item, a quote and a heading too; a paragraph with none gets no spacing element.
TEST(DocxText, ParagraphsKeepTheirOwnSpacing) {
  using velmora_model::writer::ParagraphSpacing;
  auto spaced = [](std::string t, ParagraphSpacing s) {
    return WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text(std::move(t))}, std::nullopt, std::nullopt, s}};
  };
  WriterDocument doc;
  WriterBlock::Blockquote quote;
  quote.blocks.push_back(spaced("quoted", {std::nullopt, 3.0}));
  doc.blocks = {spaced("a", {6.0, 0.0, 1.15}), spaced("b", {std::nullopt, std::nullopt, std::nullopt, 15.5}),
                spaced("c", {12.0, std::nullopt, std::nullopt, std::nullopt, 14.0}), para({text("plain")}),
                WriterBlock{WriterBlock::BulletList{{{spaced("item", {2.0, 2.0})}}}}, WriterBlock{std::move(quote)},
                WriterBlock{WriterBlock::Heading{2, TextAlign::center, {text("title")}, std::nullopt, ParagraphSpacing{18.0, 9.0}}}};
  const auto saved = write_docx(doc);
  ASSERT_TRUE(saved.ok());
  const std::string xml = part(saved.value(), "word/document.xml");
  for (const std::string expected :
       {"<w:spacing w:before=\"120\" w:after=\"0\" w:line=\"276\" w:lineRule=\"auto\"/>",
        "<w:spacing w:line=\"310\" w:lineRule=\"exact\"/>", "<w:spacing w:before=\"240\" w:line=\"280\" w:lineRule=\"atLeast\"/>",
        "</w:numPr><w:spacing w:before=\"40\" w:after=\"40\"/>", "<w:spacing w:after=\"60\"/><w:ind",
        "<w:pStyle w:val=\"Heading2\"/><w:spacing w:before=\"360\" w:after=\"180\"/><w:jc w:val=\"center\"/>"}) {
    EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
  }
  const std::size_t plain = xml.find(">plain<");
  ASSERT_NE(plain, std::string::npos);
  const std::size_t plain_start = xml.rfind("<w:p>", plain);
  EXPECT_EQ(xml.substr(plain_start, plain - plain_start).find("w:spacing"), std::string::npos) << xml;
  const auto reread = read_docx(saved.value());
  ASSERT_TRUE(reread.ok());
  EXPECT_EQ(reread.value().blocks, doc.blocks);
}

// Page breaks stand where the page shows them: a break run between words ends its paragraph
// there, one before any word or a paragraph's own break starts the paragraph's page, one after the
// last word ends its page. A paragraph's indents read as its own, a hanging first line as a
// negative one. All of it is saved as read, each break as the next paragraph's own.
TEST(DocxText, PageBreaksAndIndentsStandWhereThePageShowsThem) {
  using velmora_model::writer::ParagraphSpacing;
  const WriterBlock brk{WriterBlock::PageBreak{}};
  auto indented = [](std::string t, ParagraphSpacing s) {
    return WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text(std::move(t))}, std::nullopt, std::nullopt, s}};
  };
  ParagraphSpacing hanging, first;
  hanging.indent_left_pt = 36;
  hanging.indent_right_pt = 18;
  hanging.first_line_indent_pt = -18;
  first.indent_left_pt = 56.7;
  first.first_line_indent_pt = 28.35;
  struct Case {
    const char* name;
    std::string body;
    std::vector<WriterBlock> blocks;
  };
  const std::vector<Case> cases = {
      {"a break between words", "<w:p><w:r><w:t>a</w:t></w:r><w:r><w:br w:type=\"page\"/><w:t>b</w:t></w:r></w:p>",
       {para({text("a")}), brk, para({text("b")})}},
      {"a break before any word", "<w:p><w:r><w:br w:type=\"page\"/></w:r><w:r><w:t>c</w:t></w:r></w:p>", {brk, para({text("c")})}},
      {"a break alone", "<w:p><w:r><w:t>d</w:t></w:r></w:p><w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>", {para({text("d")}), brk}},
      {"a break after the last word", "<w:p><w:r><w:t>e</w:t><w:br w:type=\"page\"/></w:r></w:p><w:p><w:r><w:t>f</w:t></w:r></w:p>",
       {para({text("e")}), brk, para({text("f")})}},
      {"a paragraph starting its page", "<w:p><w:pPr><w:pageBreakBefore/></w:pPr><w:r><w:t>g</w:t></w:r></w:p>", {brk, para({text("g")})}},
      {"a paragraph's break turned off", "<w:p><w:pPr><w:pageBreakBefore w:val=\"0\"/></w:pPr><w:r><w:t>h</w:t></w:r></w:p>", {para({text("h")})}},
      {"a hanging indent", "<w:p><w:pPr><w:ind w:left=\"720\" w:right=\"360\" w:hanging=\"360\"/></w:pPr><w:r><w:t>i</w:t></w:r></w:p>",
       {indented("i", hanging)}},
      {"a first line further in", "<w:p><w:pPr><w:ind w:start=\"1134\" w:firstLine=\"567\"/></w:pPr><w:r><w:t>j</w:t></w:r></w:p>",
       {indented("j", first)}},
  };
  for (const auto& c : cases) {
    const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(c.body)}});
    EXPECT_EQ(doc.blocks, c.blocks) << c.name;
    auto again = read_docx(write_docx(doc).value());
    ASSERT_TRUE(again.ok()) << c.name;
    EXPECT_EQ(again.value().blocks, doc.blocks) << c.name;
  }
  // The paragraph after a break starts its page; a table or the end get a paragraph of the break.
  WriterDocument doc;
  WriterBlock::Table table;
  velmora_model::writer::TableCellData cell;
  cell.blocks = {para({text("cell")})};
  table.rows.emplace_back().cells = {cell};
  doc.blocks = {para({text("x")}), brk, indented("y", hanging), brk, WriterBlock{table}, brk};
  const std::string xml = part(write_docx(doc).value(), "word/document.xml");
  for (const std::string expected : {"<w:pPr><w:pageBreakBefore/><w:ind w:left=\"720\" w:right=\"360\" w:hanging=\"360\"/></w:pPr>",
                                     "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p><w:tbl>",
                                     "</w:tbl><w:p><w:r><w:br w:type=\"page\"/></w:r></w:p><w:sectPr"}) {
    EXPECT_NE(xml.find(expected), std::string::npos) << expected << "\n" << xml;
  }
}

// A file's own style sheet, numbering, settings and unchanged footer are written back, the
// writer's own styles and lists added once; a second save repeats the first byte for byte.
TEST(DocxText, KeptPartsAndRepeatedSaves) {
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:docDefaults><w:rPrDefault>"
      "<w:rPr><w:sz w:val=\"24\"/></w:rPr></w:rPrDefault><w:pPrDefault><w:pPr><w:spacing w:after=\"240\"/></w:pPr>"
      "</w:pPrDefault></w:docDefaults><w:style w:type=\"paragraph\" w:styleId=\"Heading1\"><w:name w:val=\"heading 1\"/>"
      "</w:style></w:styles>";
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:abstractNum "
      "w:abstractNumId=\"3\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"upperRoman\"/></w:lvl></w:abstractNum><w:num "
      "w:numId=\"4\"><w:abstractNumId w:val=\"3\"/></w:num></w:numbering>";
  const std::string footer =
      "<w:ftr xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>Page </w:t></w:r>"
      "<w:fldSimple w:instr=\" PAGE \"><w:r><w:t>1</w:t></w:r></w:fldSimple><w:r><w:t> of </w:t></w:r><w:fldSimple "
      "w:instr=\" NUMPAGES \"><w:r><w:t>7</w:t></w:r></w:fldSimple></w:p></w:ftr>";
  const std::string body =
      "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"4\"/></w:numPr></w:pPr><w:r><w:t>roman</w:t></w:r></w:p>"
      "<w:sectPr><w:footerReference w:type=\"default\" r:id=\"rId8\"/></w:sectPr>";
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(body)},
                                   {"word/_rels/document.xml.rels",
                                    docx_test::rels_xml("<Relationship Id=\"rId8\" Type=\"footer\" Target=\"footer3.xml\"/>")},
                                   {"word/styles.xml", styles},
                                   {"word/numbering.xml", numbering},
                                   {"word/settings.xml", "<w:settings/>"},
                                   {"word/footer3.xml", footer}});
  ASSERT_TRUE(std::holds_alternative<WriterBlock::OrderedList>(doc.blocks[0].value));
  const std::string first = write_docx(doc).value();
  const std::string written_styles = part(first, "word/styles.xml");
  EXPECT_TRUE(written_styles.starts_with(styles.substr(0, styles.size() - 11))) << written_styles;
  EXPECT_NE(written_styles.find("w:styleId=\"Quote\""), std::string::npos);
  EXPECT_EQ(written_styles.find("w:styleId=\"Heading1\"", written_styles.find("w:styleId=\"Heading1\"") + 1), std::string::npos);
  EXPECT_EQ(part(first, "word/footer3.xml"), footer);
  EXPECT_EQ(part(first, "word/footer1.xml"), "");
  const std::string rels = part(first, "word/_rels/document.xml.rels");
  EXPECT_NE(rels.find("Target=\"footer3.xml\""), std::string::npos) << rels;
  EXPECT_NE(rels.find("relationships/settings\" Target=\"settings.xml\""), std::string::npos) << rels;
  const std::string types = part(first, "[Content_Types].xml");
  EXPECT_NE(types.find("PartName=\"/word/footer3.xml\" ContentType=\"application/vnd.openxmlformats-officedocument."
                       "wordprocessingml.footer+xml\""),
            std::string::npos);
  const std::string written_numbering = part(first, "word/numbering.xml");
  EXPECT_NE(written_numbering.find("upperRoman"), std::string::npos);
  EXPECT_NE(written_numbering.find("<w:num w:numId=\"5\"><w:abstractNumId w:val=\"4\"/>"), std::string::npos)
      << written_numbering;

  const WriterDocument again = read_docx(first).value();
  EXPECT_EQ(again.blocks, doc.blocks);
  EXPECT_EQ(write_docx(again).value(), first);
  // An edited footer is the writer's own again.
  WriterDocument edited = again;
  edited.footer.center = "Changed";
  const std::string third = write_docx(edited).value();
  EXPECT_NE(part(third, "word/footer1.xml").find("Changed"), std::string::npos);
  EXPECT_NE(part(third, "word/_rels/document.xml.rels").find("Target=\"footer1.xml\""), std::string::npos);
}

}  // namespace

namespace {

// A list item's further paragraphs, as Word ("List Continue" styles, w:ind) and LibreOffice
// (numbering id 0 with w:ind) write them, stay in their item; a save numbers only the item's first
// paragraph and sets the others where the item's text starts.
// An item repeating its level's indents on its paragraph (LibreOffice writes them on each one)
// leaves them to the list, which the page and the saves place once; other indents stay its own.
TEST(DocxText, ItemsRepeatingTheirLevelsIndentsLeaveThemToTheList) {
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"bullet\"/><w:lvlText w:val=\"-\"/>"
      "<w:pPr><w:ind w:left=\"709\" w:hanging=\"283\"/></w:pPr></w:lvl></w:abstractNum>"
      "<w:num w:numId=\"1\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  const struct {
    const char* name;
    const char* ind;
    std::optional<double> left, first;
  } cases[] = {
      {"the level's own", "<w:ind w:left=\"709\" w:hanging=\"283\"/>", std::nullopt, std::nullopt},
      {"further in", "<w:ind w:left=\"1418\" w:hanging=\"283\"/>", 70.9, -14.15},
      {"the level's left, no hanging", "<w:ind w:left=\"709\" w:hanging=\"0\"/>", 35.45, std::nullopt},
      {"none", "", std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(
                                                                "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr>" +
                                                                std::string(c.ind) + "</w:pPr><w:r><w:t>a</w:t></w:r></w:p>")},
                                     {"word/numbering.xml", numbering}});
    ASSERT_EQ(doc.blocks.size(), 1u) << c.name;
    const auto* list = std::get_if<WriterBlock::BulletList>(&doc.blocks[0].value);
    ASSERT_TRUE(list && list->look && list->items.size() == 1) << c.name;
    EXPECT_EQ(list->look->indent_pt, 35.45) << c.name;
    const auto& p = std::get<WriterBlock::Paragraph>(list->items[0].at(0).value);
    EXPECT_EQ(p.spacing ? p.spacing->indent_left_pt : std::nullopt, c.left) << c.name;
    EXPECT_EQ(p.spacing ? p.spacing->first_line_indent_pt : std::nullopt, c.first) << c.name;
  }
}

TEST(DocxText, ContinuationParagraphsStayInTheirItem) {
  const std::string numbering =
      "<w:numbering xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:abstractNum w:abstractNumId=\"0\"><w:lvl w:ilvl=\"0\"><w:numFmt w:val=\"decimal\"/><w:pPr><w:ind w:left=\"360\" "
      "w:hanging=\"360\"/></w:pPr></w:lvl><w:lvl w:ilvl=\"1\"><w:numFmt w:val=\"bullet\"/><w:pPr><w:ind w:start=\"1080\" "
      "w:hanging=\"360\"/></w:pPr></w:lvl></w:abstractNum><w:num w:numId=\"3\"><w:abstractNumId w:val=\"0\"/></w:num></w:numbering>";
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"paragraph\" w:styleId=\"ListContinue\"><w:pPr><w:ind w:left=\"360\"/></w:pPr></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"MyContinue\"><w:basedOn w:val=\"ListContinue\"/></w:style>"
      "<w:style w:type=\"paragraph\" w:styleId=\"Loop\"><w:basedOn w:val=\"Loop\"/></w:style></w:styles>";
  auto item = [](int level, std::string_view t) {
    return "<w:p><w:pPr><w:numPr><w:ilvl w:val=\"" + std::to_string(level) +
           "\"/><w:numId w:val=\"3\"/></w:numPr></w:pPr><w:r><w:t>" + std::string(t) + "</w:t></w:r></w:p>";
  };
  auto plain = [](std::string_view ppr, std::string_view t) {
    return "<w:p><w:pPr>" + std::string(ppr) + "</w:pPr><w:r><w:t>" + std::string(t) + "</w:t></w:r></w:p>";
  };
  // The top-level paragraphs' words and, per list, the words of each item's paragraphs.
  auto describe = [](const std::vector<WriterBlock>& blocks) {
    std::vector<std::string> out;
    for (const auto& block : blocks) {
      if (const auto* list = std::get_if<WriterBlock::OrderedList>(&block.value)) {
        std::string items = "list from " + std::to_string(list->start) + ":";
        for (const auto& it : list->items) {
          items += " [";
          for (const auto& b : it) {
            if (const auto* p = std::get_if<WriterBlock::Paragraph>(&b.value)) items += velmora_model::writer::inline_plain_text(p->runs) + ";";
            else if (const auto* inner = std::get_if<WriterBlock::BulletList>(&b.value)) items += "inner " + std::to_string(inner->items.size()) + ";";
          }
          items += "]";
        }
        out.push_back(items);
      } else if (const auto* p = std::get_if<WriterBlock::Paragraph>(&block.value)) {
        out.push_back(velmora_model::writer::inline_plain_text(p->runs));
      }
    }
    return out;
  };
  auto shape = [&](const std::string& body) {
    return describe(read({{"word/document.xml", docx_test::document_xml(body)},
                          {"word/numbering.xml", numbering},
                          {"word/styles.xml", styles}})
                        .blocks);
  };
  struct Case {
    const char* name;
    std::string body;
    std::vector<std::string> expected;
  };
  const std::vector<Case> cases = {
      {"a List Continue paragraph (the style's indent, through basedOn)",
       item(0, "a") + plain("<w:pStyle w:val=\"ListContinue\"/>", "more") + plain("<w:pStyle w:val=\"MyContinue\"/>", "again") + item(0, "b"),
       {"list from 1: [a;more;again;] [b;]"}},
      {"numbering id 0 with the item's indent", item(0, "a") + plain("<w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"0\"/></w:numPr><w:ind w:left=\"720\" w:hanging=\"0\"/>", "more") + item(0, "b"),
       {"list from 1: [a;more;] [b;]"}},
      {"the level-0 indent after a level-1 item continues the level-0 item",
       item(0, "a") + item(1, "a1") + plain("<w:ind w:left=\"360\"/>", "more") + item(0, "b"),
       {"list from 1: [a;inner 1;more;] [b;]"}},
      {"an unindented paragraph ends the list, which counts on after it",
       item(0, "a") + plain("", "body") + plain("<w:pStyle w:val=\"Loop\"/>", "loop") + item(0, "b"),
       {"list from 1: [a;]", "body", "loop", "list from 2: [b;]"}},
      {"a paragraph set in less than the list's text ends the list",
       item(0, "a") + item(1, "a1") + plain("<w:ind w:left=\"120\"/>", "less") + item(0, "b"),
       {"list from 1: [a;inner 1;]", "less", "list from 2: [b;]"}},
      {"an indented paragraph with no list before it is a paragraph", plain("<w:ind w:left=\"720\"/>", "alone"), {"alone"}},
  };
  for (const Case& c : cases) EXPECT_EQ(shape(c.body), c.expected) << c.name;
  // In a table cell alike.
  const WriterDocument table = read({{"word/document.xml", docx_test::document_xml("<w:tbl><w:tr><w:tc>" + cases[0].body +
                                                                                    plain("", "after") + "</w:tc></w:tr></w:tbl>")},
                                     {"word/numbering.xml", numbering},
                                     {"word/styles.xml", styles}});
  EXPECT_EQ(describe(std::get<WriterBlock::Table>(table.blocks.at(0).value).rows.at(0).cells.at(0).blocks),
            (std::vector<std::string>{"list from 1: [a;more;again;] [b;]", "after"}));

  // Written back: one number per item, the further paragraph at the item's text.
  const WriterDocument doc = read({{"word/document.xml", docx_test::document_xml(cases[0].body)},
                                   {"word/numbering.xml", numbering},
                                   {"word/styles.xml", styles}});
  auto saved = write_docx(doc);
  ASSERT_TRUE(saved.ok());
  const std::string xml = part(saved.value(), "word/document.xml");
  std::size_t numbered = 0;
  for (std::size_t at = xml.find("<w:numPr>"); at != std::string::npos; at = xml.find("<w:numPr>", at + 1)) ++numbered;
  EXPECT_EQ(numbered, 2u) << xml;
  const std::size_t more = xml.find(">more<");
  ASSERT_NE(more, std::string::npos);
  const std::size_t para_start = xml.rfind("<w:p>", more);
  EXPECT_NE(xml.substr(para_start, more - para_start).find("<w:ind w:left=\"360\"/>"), std::string::npos) << xml;
  EXPECT_EQ(describe(read_docx(saved.value()).value().blocks), cases[0].expected);
}

}  // namespace
