/*
 * Saves document models with write_docx and checks the result in two ways: by searching the raw
 * XML of single package parts for exact fragments, and by reading the bytes back with read_docx
 * and comparing models. Several tests then save the model they read a second time and require
 * identical bytes, so output has to be repeatable and reading must not drift. Other tests go the
 * opposite way, starting from hand-written docx XML or from odt parts carried in the passthrough
 * list, to see how foreign input shapes the save. The small builders at the top make the blocks,
 * and the part helper pulls one part's text out of a saved package. Parts in the passthrough list
 * are a path with base64 data, and they both travel through a save and influence what the writer
 * produces.
 */
#include "velmora/ooxml/docx_writer.h"

#include <gtest/gtest.h>

#include <array>

#include <regex>

#include "docx/docx_fixture.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/json/base64.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/zip_builder.h"

namespace {

using namespace velmora_ooxml::docx;
using velmora_model::writer::HeaderFooter;
using velmora_model::writer::InlineNode;
using velmora_model::writer::ParagraphMarkRevision;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;
using velmora_model::writer::WriterComment;
using velmora_model::writer::WriterDocument;

InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), m}}; }
WriterBlock para(std::vector<InlineNode> runs, TextAlign align = TextAlign::left) {
  return WriterBlock{WriterBlock::Paragraph{align, std::move(runs)}};
}
// The span counts grid columns, so a cell of span 3 beside a plain one makes a four-column grid.
TableCellData cell(std::vector<WriterBlock> blocks, std::uint32_t colspan = 1) {
  TableCellData c;
  c.blocks = std::move(blocks);
  c.colspan = colspan;
  return c;
}

// A document holding every block and mark the reader gives back unchanged.
WriterDocument rich_document() {
  WriterDocument doc;
  doc.metadata.title = "Rapor";
  doc.metadata.author = "Ayşe";
  // Letter paper: 8.5 in x 72 = 612 pt and 11 in x 72 = 792 pt. The width stays the smaller number
  // although the page is landscape, because the model keeps the turn in its own flag and the whole
  // setup is compared after reading.
  doc.page_setup.width_pt = 612;
  doc.page_setup.height_pt = 792;
  doc.page_setup.size = velmora_model::common::PageSizeKind::letter;
  doc.page_setup.landscape = true;
  // Four different margins, so that two sides swapped in the writer or the reader would show in
  // the comparison.
  doc.page_setup.margins = {36, 54, 72, 90};
  doc.page_setup.columns = 2;
  doc.page_setup.watermark = "TASLAK";
  // The fields are left, centre, right and whether a page number is shown. The footer below covers
  // empty outer parts together with a page number.
  doc.header = {"sol", "orta", "sağ", false};
  doc.footer = {"", "Sayfa", "", true};
  TextMarks bold;
  bold.bold = true;
  TextMarks rich;
  // Superscript is left out on purpose of the round trip: a run with both set is written as
  // superscript alone, so subscript would not come back.
  rich.italic = rich.underline = rich.strike = rich.subscript = true;
  rich.font_family = "Georgia";
  // Word stores sizes in half points, so 13.5 pt is 27 and survives exactly. A size such as 10.25
  // would be rounded and would fail the comparison.
  rich.font_size_pt = 13.5;
  rich.color = "#112233";
  // Word's highlight is a colour name, not a value. A colour survives here only if the reader
  // gives back this same value for the name the writer picked.
  rich.highlight = "#BBF7D0";
  TextMarks ins, del;
  ins.revision = "ins";
  ins.revision_author = "Editor A";
  ins.revision_date = "2026-01-03T10:00:00Z";
  // This revision has an author but no date, so the optional date has to stay unset through the
  // save as well.
  del.revision = "del";
  del.revision_author = "Editor B";
  TextMarks link_marks;
  link_marks.underline = true;
  link_marks.color = "#0E6785";
  // The ampersand and angle brackets have to be escaped in the XML and come back as plain
  // characters.
  doc.blocks.push_back(WriterBlock{WriterBlock::Heading{1, TextAlign::center, {text("Başlık & <özet>")}}});
  // Paragraph marks inserted and deleted under tracking, in a heading, a list item and a quote.
  doc.blocks.push_back(WriterBlock{WriterBlock::Heading{5, TextAlign::left, {text("beş")}, ParagraphMarkRevision{"ins", "Editor A", "2026-01-03T10:00:00Z"}}});
  // A picture among the words, with its size, description and title.
  InlineNode picture{InlineNode::Image{"data:image/png;base64,iVBORw0KGgpmYWtl", "nokta", 24.0, 18.0, std::string("başlık")}};
  // One paragraph mixes each kind of inline node used here, so their order is tested along with
  // their content. The link's address holds an ampersand, which needs escaping in the
  // relationships part too, as hyperlink targets are stored there and not in the body.
  doc.blocks.push_back(para({text("kalın", bold), picture, text(" zengin", rich), InlineNode{InlineNode::LineBreak{}},
                             InlineNode{InlineNode::Link{"bağ", "https://example.com/?a=1&b=2", link_marks}},
                             text("eklendi", ins), text("silindi", del)},
                            TextAlign::justify));
  WriterBlock::Blockquote quote;
  quote.blocks.push_back(
      WriterBlock{WriterBlock::Paragraph{TextAlign::right, {text("alıntı")}, ParagraphMarkRevision{"del", "Editor B", std::nullopt}}});
  doc.blocks.push_back(WriterBlock{std::move(quote)});
  // A bullet list directly followed by a numbered one: the two must come back as separate blocks,
  // since the block count is compared.
  doc.blocks.push_back(WriterBlock{WriterBlock::BulletList{
      {{WriterBlock{WriterBlock::Paragraph{TextAlign::left, {text("a")}, ParagraphMarkRevision{"del", "Ayşe & Ali", "2026-02-01T08:00:00Z"}}}},
       {para({text("b")})}}}});
  doc.blocks.push_back(WriterBlock{WriterBlock::OrderedList{1, {{para({text("bir")})}}}});
  doc.blocks.push_back(WriterBlock{WriterBlock::PageBreak{}});
  WriterBlock::Image image;
  image.data_url = "data:image/png;base64,iVBORw0KGgpmYWtl";
  image.width_pt = 120;
  image.height_pt = 80;
  image.align = TextAlign::center;
  doc.blocks.push_back(WriterBlock{image});
  WriterBlock::Table inner{{TableRowData{{cell({para({text("iç")})})}, false}}};
  // The header cell spans two columns and the row below has two single cells, so the grid the
  // reader reports must have two columns.
  TableRowData head{{cell({para({text("A")})}, 2)}, true};
  head.cells[0].background = "#E2E8F0";
  // The nested table is the second block of the first cell, and the round-trip test reaches for it
  // at that index. A cell must end with a paragraph in WordprocessingML, so one has to follow the
  // nested table in the file without coming back as a block. The other cell's empty paragraph is
  // real content and must come back.
  TableRowData row{{cell({para({text("x")}), WriterBlock{inner}}), cell({para({})})}, false};
  // Keep this table as the last block: the round-trip test finds it with blocks.back().
  doc.blocks.push_back(WriterBlock{WriterBlock::Table{{head, row}}});
  // The id is numeric because ids that are not numbers are replaced on save. The text splits at
  // line breaks into four paragraphs, "bir", an empty one, "iki" and an empty one, so both the
  // blank line and the trailing break must survive. The last field marks the comment as resolved.
  doc.comments.push_back(WriterComment{"3", "Ali", "2024-05-06T07:08:09Z", "seçili", "bir\n\niki\n", true});
  doc.comments.push_back(WriterComment{"7", "Veli", "", "", "", false});
  doc.passthrough.push_back({"word/settings.xml", "PHc6c2V0dGluZ3MvPg=="});
  return doc;
}

// Gives the text of one part. A package that does not open, a name that is not in it, or a part
// that cannot be had as UTF-8 gives an empty string, so a caller looking for expected XML fails
// its check instead of reading through an empty result. The inner test is needed because a
// successful lookup may still hold no value.
std::string part(const std::string& bytes, std::string_view name) {
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
  if (!archive.ok()) return {};
  auto text = archive.value().get_utf8(name);
  return text.ok() && text.value() ? *text.value() : std::string();
}

// Compares field by field and not as whole documents, because two things legitimately differ after
// reading: the passthrough list gains the parts the save wrote, and tables gain a look with the
// grid they were given.
TEST(DocxWriter, RoundTripKeepsTheDocumentAndRepeatsItsBytes) {
  const WriterDocument doc = rich_document();
  auto bytes = write_docx(doc);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message();
  auto read = read_docx(bytes.value());
  ASSERT_TRUE(read.ok()) << read.error().message();
  // The only loss here: the core properties come back without the stamps they never had.
  EXPECT_EQ(read.value().metadata.title, doc.metadata.title);
  EXPECT_EQ(read.value().metadata.author, doc.metadata.author);
  EXPECT_EQ(read.value().page_setup, doc.page_setup);
  EXPECT_EQ(read.value().header, doc.header);
  EXPECT_EQ(read.value().footer, doc.footer);
  EXPECT_EQ(read.value().comments, doc.comments);
  // The kept parts come back, with the style sheet, numbering, header and footer the save wrote.
  for (const auto& kept : doc.passthrough) {
    // Only membership is checked, as the list read back may hold more parts than the one saved.
    EXPECT_NE(std::find(read.value().passthrough.begin(), read.value().passthrough.end(), kept),
              read.value().passthrough.end())
        << kept.path;
  }
  // Has to stop the test on a mismatch, since the loop further down indexes both block lists with
  // one counter.
  ASSERT_EQ(read.value().blocks.size(), doc.blocks.size());
  // The tables come back with the grid the save gave them, the width shared alike.
  WriterDocument without_looks = read.value();
  // The looks are cleared on a copy, because the untouched reading is saved again at the end and
  // must still hold its grid.
  auto& table = std::get<WriterBlock::Table>(without_looks.blocks.back().value);
  auto& inner = std::get<WriterBlock::Table>(table.rows[1].cells[0].blocks[1].value);
  for (auto* t : {&table, &inner}) {
    ASSERT_TRUE(t->look);
    // Two columns for the outer table, from its spanning header cell, and one for the nested
    // table. Comparing first and last width then shows the even split; for a single column both
    // are the same element.
    EXPECT_EQ(t->look->column_widths_pt.size(), t == &table ? 2u : 1u);
    EXPECT_EQ(t->look->column_widths_pt.front(), t->look->column_widths_pt.back());
    EXPECT_FALSE(t->look->borders);
    // The source tables carry no look, so it is removed before the blocks are compared for
    // equality.
    t->look = std::nullopt;
  }
  for (std::size_t i = 0; i < doc.blocks.size(); ++i) EXPECT_EQ(without_looks.blocks[i], doc.blocks[i]) << "block " << i;

  // Saving what was read must give the very same bytes. This holds only while the writer puts
  // nothing in the package that changes between runs, such as the current time, and while the kept
  // parts are not added a second time beside freshly written ones.
  auto again = write_docx(read.value());
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again.value(), bytes.value());
}

// Pins down what a save and a read do not preserve, so that a change in these losses is noticed.
// Seven blocks go in and six come out: heading levels are clamped to 1 to 6, so 0 becomes 1 and 9
// becomes 6, the empty run and the page number vanish from their paragraph, and the table without
// rows is dropped. The numbered list keeps its start at 4.
TEST(DocxWriter, KnownLossesOnReadBack) {
  WriterDocument doc;
  TextMarks code;
  code.code = true;
  doc.blocks = {
      WriterBlock{WriterBlock::Heading{0, TextAlign::left, {text("h0")}}},
      WriterBlock{WriterBlock::Heading{9, TextAlign::left, {text("h9")}}},
      WriterBlock{WriterBlock::HorizontalRule{}},
      WriterBlock{WriterBlock::CodeBlock{"cpp", "int x;"}},
      para({text(""), InlineNode{InlineNode::PageNumber{}}, text("p")}),
      WriterBlock{WriterBlock::OrderedList{4, {{para({text("x")})}}}},
      WriterBlock{WriterBlock::Table{}},
  };
  auto read = read_docx(write_docx(doc).value());
  ASSERT_TRUE(read.ok());
  // A code block comes back as a paragraph of code in its face; its language is lost.
  TextMarks courier;
  courier.code = true;
  courier.font_family = "Courier New";
  courier.font_size_pt = 10;
  // A rule comes back as an empty paragraph drawing its line below it.
  WriterBlock rule = para({});
  velmora_model::writer::ParagraphLook line_below;
  // The second of the four sides is the bottom one. Word counts border widths in eighths of a
  // point, so 0.75 pt is 6 there and comes back without rounding.
  line_below.borders = velmora_model::writer::BorderSides{std::nullopt, "0.75pt solid #94A3B8", std::nullopt, std::nullopt};
  std::get<WriterBlock::Paragraph>(rule.value).look = line_below;
  const std::vector<WriterBlock> expected = {
      WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("h0")}}},
      WriterBlock{WriterBlock::Heading{6, TextAlign::left, {text("h9")}}},
      rule,
      para({text("int x;", courier)}),
      para({text("p")}),
      WriterBlock{WriterBlock::OrderedList{4, {{para({text("x")})}}}},
  };
  EXPECT_EQ(read.value().blocks, expected);
}

// Puts many edge cases in one document: a picture whose data cannot be decoded, adjacent
// insertions, a repeated link address, a table without rows, a page width that is no number, too
// many columns and a name clash with a kept part. The checks on relationship ids depend on the
// order of the blocks, so adding a link or picture before the others shifts the expected numbers.
TEST(DocxWriter, PackageParts) {
  WriterDocument doc;
  WriterBlock::Image webp;
  webp.data_url = "data:image/webp;base64,UklGRg==";
  WriterBlock::Image broken;
  // This data is not valid base64. The save still succeeds, and the picture takes no relationship
  // id: the link before it has rId5 and the picture after it has rId6.
  broken.data_url = "data:image/png;base64,!!!";
  TextMarks ins;
  // No author is given, so the writer has to fill in its own default name, and no date attribute
  // is written.
  ins.revision = "ins";
  doc.blocks = {
      para({InlineNode{InlineNode::Link{"a", "https://x.example", {}}}, text("r1", ins), text("r2", ins),
            InlineNode{InlineNode::PageNumber{}}}),
      WriterBlock{broken},
      WriterBlock{webp},
      para({InlineNode{InlineNode::Link{"b", "https://x.example", {}}}}),
      WriterBlock{WriterBlock::Table{{TableRowData{{cell({WriterBlock{WriterBlock::Table{}}}), cell({}, 3)}, false}}}},
  };
  doc.page_setup.landscape = true;
  doc.page_setup.columns = 5;
  // A value that is not a number compares false with everything, so a plain range check can let it
  // through. It must be caught before it reaches the XML, where "nan" would be no valid measure.
  doc.page_setup.width_pt = std::numeric_limits<double>::quiet_NaN();
  doc.comments.push_back(WriterComment{"c1", "A", "", " ", "x", false});
  // The extension of this kept part must get a content type of its own, which is checked further
  // down.
  doc.passthrough.push_back({"word/fonts/f.odttf", "AAAA"});
  // Takes the name the new webp picture would otherwise get, as picture names follow the number of
  // their relationship: rId6 gives image6.
  doc.passthrough.push_back({"word/media/image6.webp", "AAAA"});
  auto bytes = write_docx(doc);
  ASSERT_TRUE(bytes.ok()) << bytes.error().message();

  const std::string rels = part(bytes.value(), "word/_rels/document.xml.rels");
  // The first link in the body gets rId5. Its target is marked External, without which the address
  // would be taken as a path inside the package.
  EXPECT_NE(rels.find("Id=\"rId5\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink\" "
                      "Target=\"https://x.example\" TargetMode=\"External\""),
            std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId6\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
                      "Target=\"media/image6_2.webp\""),
            std::string::npos);
  // With the picture at rId6 and the comments at rId8, the id between them is left for the second
  // link. The repeated address is therefore not folded into the first link's relationship.
  EXPECT_NE(rels.find("Id=\"rId7\""), std::string::npos);
  EXPECT_NE(rels.find("Id=\"rId8\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/comments\""),
            std::string::npos);

  const std::string body = part(bytes.value(), "word/document.xml");
  // A run whose marks change nothing in its look still gets an empty property element. The two
  // neighbouring insertions have equal marks but are wrapped one by one, with ids 1 and 2.
  EXPECT_NE(body.find("<w:ins w:id=\"1\" w:author=\"Velmora\"><w:r><w:rPr></w:rPr>"), std::string::npos);
  EXPECT_NE(body.find("<w:ins w:id=\"2\""), std::string::npos);
  EXPECT_NE(body.find("</w:ins><w:fldSimple w:instr=\"PAGE\"/></w:p>"), std::string::npos);
  // Not-a-number width falls back, the page lies landscape, columns stop at 3.
  EXPECT_NE(body.find("<w:pgSz w:w=\"16838\" w:h=\"11906\" w:orient=\"landscape\"/>"), std::string::npos);
  // The default margin of 72 pt is 1440 twentieths of a point. With it on both sides the text is
  // 16838 - 2 x 1440 = 13958 wide, and over four columns that is 3489.5, written as 3489 in the
  // grid below.
  EXPECT_NE(body.find("w:top=\"1440\""), std::string::npos);
  EXPECT_NE(body.find("<w:cols w:num=\"3\" w:space=\"720\"/>"), std::string::npos);
  // The rowless table is left out, its cell still ends with a paragraph; the grid has 4 columns.
  EXPECT_NE(body.find("<w:tblGrid><w:gridCol w:w=\"3489\"/><w:gridCol w:w=\"3489\"/><w:gridCol w:w=\"3489\"/>"
                      "<w:gridCol w:w=\"3489\"/></w:tblGrid>"),
            std::string::npos);
  // Leaving out the rowless table empties this cell, and a cell without any paragraph would make
  // Word refuse the file, hence the bare paragraph.
  EXPECT_NE(body.find("<w:tc><w:tcPr><w:tcW w:w=\"3489\" w:type=\"dxa\"/></w:tcPr><w:p/></w:tc>"), std::string::npos);
  // This is the text an empty table would have with the writer's default borders; it must not
  // appear, since a table needs rows.
  EXPECT_EQ(body.find("<w:tbl><w:tblPr><w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:color=\"CBD5E1\"/><w:left "
                      "w:val=\"single\" w:sz=\"4\" w:color=\"CBD5E1\"/><w:bottom w:val=\"single\" w:sz=\"4\" "
                      "w:color=\"CBD5E1\"/><w:right w:val=\"single\" w:sz=\"4\" w:color=\"CBD5E1\"/><w:insideH "
                      "w:val=\"single\" w:sz=\"4\" w:color=\"CBD5E1\"/><w:insideV w:val=\"single\" w:sz=\"4\" "
                      "w:color=\"CBD5E1\"/></w:tblBorders></w:tblPr></w:tbl>"),
            std::string::npos);
  EXPECT_EQ(body.find("nan"), std::string::npos);

  const std::string types = part(bytes.value(), "[Content_Types].xml");
  // A package names the type of its parts either by extension, as for the picture and the font, or
  // by the exact part name, as for the comments and styles. A part covered by neither makes the
  // package invalid.
  for (const char* needle : {"Extension=\"webp\" ContentType=\"image/webp\"", "Extension=\"odttf\"",
                             "PartName=\"/word/comments.xml\"", "PartName=\"/word/styles.xml\""}) {
    EXPECT_NE(types.find(needle), std::string::npos) << needle;
  }
  // The new picture takes a name of its own beside a kept part of the name it would have had.
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes.value(), {});
  EXPECT_EQ(archive.value().get_bytes("word/media/image6_2.webp"), std::optional<std::string_view>("RIFF"));
  // The length is given explicitly because the three bytes are zeros, and a view made from the
  // literal alone would end at the first of them. The kept part must still hold its own bytes and
  // not those of the new picture.
  EXPECT_EQ(archive.value().get_bytes("word/media/image6.webp"), std::optional<std::string_view>(std::string_view("\0\0\0", 3)));
  EXPECT_NE(part(bytes.value(), "word/styles.xml").find("w:styleId=\"Heading6\""), std::string::npos);
  // The id "c1" is not a number, which the format requires, so the comment is renumbered from 0.
  // An open comment carries the initials VM, a resolved one DONE.
  EXPECT_NE(part(bytes.value(), "word/comments.xml").find("<w:comment w:id=\"0\" w:author=\"A\" w:date=\"\" w:initials=\"VM\"><w:p><w:r>"),
            std::string::npos);
}

// A table names its style, with the parts of it that show, only where the saved style sheet has
// it; its rows keep their heights only while it has as many rows as heights.
TEST(DocxWriter, TableStylesAndRowHeights) {
  using velmora_model::writer::RowHeight;
  // The strings in found must all appear in the body and those in absent must not.
  struct Case {
    const char* name;
    std::optional<std::string> style;
    // Each height is in points, with a flag for exact. In twentieths of a point 28.35 becomes 567
    // with the rule "exact", and 20 becomes 400 with "atLeast".
    std::vector<RowHeight> heights;
    std::vector<std::string> found;
    std::vector<std::string> absent;
  };
  // Three heights for a table of two rows cannot be matched to rows, so none is written. A height
  // of 0 also writes nothing, even when marked exact, as it would hide the row. Without a usable
  // style the look options are left out together with the style name.
  const std::vector<Case> cases = {
      {"kept style and heights", "Grid", {{28.35, true}, {20, false}},
       {"<w:tbl><w:tblPr><w:tblStyle w:val=\"Grid\"/>",
        "<w:tblLook w:val=\"04A0\" w:firstRow=\"1\" w:lastRow=\"0\" w:firstColumn=\"1\" w:lastColumn=\"0\" w:noHBand=\"0\" "
        "w:noVBand=\"1\"/></w:tblPr>",
        "<w:tr><w:trPr><w:trHeight w:val=\"567\" w:hRule=\"exact\"/><w:tblHeader/></w:trPr>",
        "<w:tr><w:trPr><w:trHeight w:val=\"400\" w:hRule=\"atLeast\"/></w:trPr>"},
       {}},
      {"a style the sheet lacks", "Gone", {}, {}, {"tblStyle", "tblLook"}},
      {"heights of other rows", std::nullopt, {{20, false}, {20, false}, {20, false}}, {}, {"trHeight"}},
      {"no height of its own", std::nullopt, {{0, true}, {}}, {"<w:tr><w:trPr><w:tblHeader/></w:trPr>"}, {"trHeight"}},
  };
  for (const Case& c : cases) {
    WriterDocument doc;
    // The first row is a header row, which shows that the height comes before the header mark
    // inside the row properties.
    WriterBlock::Table table{{TableRowData{{cell({para({text("a")})})}, true}, TableRowData{{cell({para({text("b")})})}, false}}};
    velmora_model::writer::TableLook look;
    look.style = c.style;
    // The bits add up as 0x0020 for the first row, 0x0080 for the first column and 0x0400 for no
    // vertical bands. The writer gives both the hex value and one attribute for each option, and
    // the two forms must agree.
    look.style_options = 0x4A0;
    look.row_heights = c.heights;
    table.look = look;
    doc.blocks = {WriterBlock{table}};
    // The kept style sheet is what decides whether a style name may be used. This one defines Grid
    // alone, so "Gone" has nothing to refer to.
    doc.passthrough.push_back({"word/styles.xml", velmora_json::base64_encode(
                                                      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                                      "<w:style w:type=\"table\" w:styleId=\"Grid\"/></w:styles>")});
    auto bytes = write_docx(doc);
    ASSERT_TRUE(bytes.ok()) << c.name;
    const std::string body = part(bytes.value(), "word/document.xml");
    for (const auto& needle : c.found) EXPECT_NE(body.find(needle), std::string::npos) << c.name << ": " << needle;
    for (const auto& needle : c.absent) EXPECT_EQ(body.find(needle), std::string::npos) << c.name << ": " << needle;
    // What the save wrote reads back as it was.
    auto read = read_docx(bytes.value());
    ASSERT_TRUE(read.ok()) << c.name;
    auto again = write_docx(read.value());
    ASSERT_TRUE(again.ok()) << c.name;
    EXPECT_EQ(again.value(), bytes.value()) << c.name;
  }
}

// A table out into the left margin or in from it keeps its indent, where Word looks for it.
TEST(DocxWriter, TablesKeepTheirLeftIndent) {
  // In twentieths of a point -28.35 is -567 and 42.5 is 850. The expected fragment also fixes the
  // order of alignment, indent and borders, which the schema prescribes.
  for (const auto& [pt, xml] : {std::pair{-28.35, "<w:jc w:val=\"center\"/><w:tblInd w:w=\"-567\" w:type=\"dxa\"/><w:tblBorders>"},
                                std::pair{42.5, "<w:jc w:val=\"center\"/><w:tblInd w:w=\"850\" w:type=\"dxa\"/><w:tblBorders>"}}) {
    WriterDocument doc;
    WriterBlock::Table table{{TableRowData{{cell({para({text("a")})})}, false}}};
    velmora_model::writer::TableLook look;
    look.align = TextAlign::center;
    look.margin_left_pt = pt;
    table.look = look;
    doc.blocks = {WriterBlock{table}};
    auto bytes = write_docx(doc);
    ASSERT_TRUE(bytes.ok());
    EXPECT_NE(part(bytes.value(), "word/document.xml").find(xml), std::string::npos) << xml;
    auto read = read_docx(bytes.value());
    ASSERT_TRUE(read.ok());
    const auto& back = std::get<WriterBlock::Table>(read.value().blocks.at(0).value).look;
    ASSERT_TRUE(back);
    // Exact equality is possible because the whole number in the file divided by 20 gives the same
    // double as the literal. The table is centred, so no cell margin is taken off on reading, as
    // the centred case of the next test shows too.
    EXPECT_EQ(back->margin_left_pt, pt);
  }
}

// Word before 2013 (and a file naming no version) sets a table's first cell's text at its indent,
// so its border stands out by the cell's left margin: the table's own, else its style's, else
// Word's. The model keeps where the border stands; a save gives the file its indent and margins
// back as they were.
TEST(DocxWriter, TablesStandWhereTheirWordVersionSetsThem) {
  // Three left margins compete here: 108 (5.4 pt) from the default table style, 200 (10 pt) from
  // Wide, which is based on it, and 900 (45 pt) from Wide's formatting for first rows. The last
  // must never count for where the table stands.
  const std::string styles =
      "<w:styles xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
      "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:tblPr><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
      "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
      "</w:tblCellMar></w:tblPr></w:style><w:style w:type=\"table\" w:styleId=\"Wide\"><w:basedOn w:val=\"TableNormal\"/>"
      "<w:tblPr><w:tblCellMar><w:left w:w=\"200\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
      "<w:tblStylePr w:type=\"firstRow\"><w:tblPr><w:tblCellMar><w:left w:w=\"900\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr>"
      "</w:tblStylePr></w:style></w:styles>";
  // Builds a settings part with the given compatibility mode. A null mode gives settings that name
  // no version, which the reader treats like the older ones.
  auto settings = [](const char* mode) {
    return std::string("<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:compat>") +
           (mode ? std::string("<w:compatSetting w:name=\"compatibilityMode\" w:uri=\"http://schemas.microsoft.com/office/word\" w:val=\"") +
                       mode + "\"/>"
                 : std::string()) +
           "</w:compat></w:settings>";
  };
  struct Case {
    const char* name;
    const char* mode;
    std::string props;
    bool sheet;
    // The expected left edge of the border in the model, or nothing where the table should have no
    // margin set. The field after it is the left cell padding that must have been found, in
    // points.
    std::optional<double> margin;
    double left;
  };
  // 850 twentieths of a point, or 42.5 pt.
  const std::string indent = "<w:tblInd w:w=\"850\" w:type=\"dxa\"/>";
  // In the older modes the margin is the indent less the left cell margin: 42.5 - 5.4 = 37.1 with
  // the default style, 42.5 - 15 = 27.5 with the table's own 300, and 42.5 - 10 = 32.5 with Wide.
  // No indent counts as 0, which gives -5.4. From mode 15 on the indent is taken as it is, and no
  // indent leaves the margin unset.
  const std::vector<Case> cases = {
      {"2010, no indent", "14", "", true, -5.4, 5.4},
      {"2010, an indent", "14", indent, true, 37.1, 5.4},
      {"2010, a left margin of its own", "14", "<w:tblCellMar><w:left w:w=\"300\" w:type=\"dxa\"/></w:tblCellMar>" + indent, true, 27.5, 15},
      {"2010, its style's left margin, not its first row's", "14", "<w:tblStyle w:val=\"Wide\"/>" + indent, true, 32.5, 10},
      {"2010, no style sheet: Word's margin", "14", indent, false, 37.1, 5.4},
      {"2010, centred: the indent is not used", "14", "<w:jc w:val=\"center\"/>" + indent, true, 42.5, 5.4},
      {"no version named", nullptr, indent, true, 37.1, 5.4},
      {"2013, an indent", "15", indent, true, 42.5, 5.4},
      {"2013, no indent", "15", "", true, std::nullopt, 5.4},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> parts = {
        {"word/document.xml", docx_test::document_xml("<w:tbl><w:tblPr>" + c.props + "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
                                                      "</w:tblGrid><w:tr><w:tc><w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc></w:tr></w:tbl>")},
        {"word/settings.xml", settings(c.mode)}};
    if (c.sheet) parts["word/styles.xml"] = styles;
    auto doc = read_docx(docx_test::package(parts));
    ASSERT_TRUE(doc.ok()) << c.name;
    const auto& look = std::get<WriterBlock::Table>(doc.value().blocks.at(0).value).look;
    // The cell padding has to be known even where the table and the file give none, since the
    // shift is worked out from it.
    ASSERT_TRUE(look && look->cell_padding) << c.name;
    EXPECT_EQ(look->margin_left_pt.has_value(), c.margin.has_value()) << c.name;
    // Compared with a tolerance, as 42.5 - 5.4 in doubles need not equal the literal 37.1.
    if (look->margin_left_pt && c.margin) EXPECT_NEAR(*look->margin_left_pt, *c.margin, 1e-9) << c.name;
    EXPECT_NEAR(look->cell_padding->left_pt, c.left, 1e-9) << c.name;
    auto saved = write_docx(doc.value());
    ASSERT_TRUE(saved.ok()) << c.name;
    const std::string body = part(saved.value(), "word/document.xml");
    // An indent appears in the save exactly where the source had one. The margin of -5.4 that the
    // older mode gives a table without indent must therefore not turn into an indent element.
    EXPECT_EQ(body.find("<w:tblInd") != std::string::npos, c.props.find("<w:tblInd") != std::string::npos) << c.name << body;
    // The writer has to undo the shift: 37.1 + 5.4 = 42.5 pt, which is 850 again. If it wrote 37.1
    // instead, the table would move left by 5.4 pt at each save.
    if (c.props.find("<w:tblInd") != std::string::npos) EXPECT_NE(body.find(indent), std::string::npos) << c.name << body;
    // Only a margin of the table's own is written with it.
    EXPECT_EQ(body.find("<w:tblCellMar>") != std::string::npos, c.props.find("<w:tblCellMar>") != std::string::npos) << c.name << body;
    auto back = read_docx(saved.value());
    ASSERT_TRUE(back.ok()) << c.name;
    const auto& again = std::get<WriterBlock::Table>(back.value().blocks.at(0).value).look;
    ASSERT_TRUE(again) << c.name;
    // The second reading must agree exactly with the first. That needs the compatibility mode to
    // survive the save too, because the same indent means another place under another mode.
    EXPECT_EQ(again->margin_left_pt, look->margin_left_pt) << c.name;
    EXPECT_EQ(again->cell_padding, look->cell_padding) << c.name;
    EXPECT_EQ(again->style, look->style) << c.name;
  }
}

TEST(DocxWriter, RunProperties) {
  struct Case {
    TextMarks marks;
    const char* expected;
  };
  // Applies a setter to fresh marks, so each case below lists only what differs from an
  // unformatted run.
  auto with = [](auto set) {
    TextMarks m;
    set(m);
    return m;
  };
  // Sizes are rounded to half points with halves going up: 10.25 pt is 20.5 and becomes 21, 10.75
  // pt is 21.5 and becomes 22, and a negative size stops at 0. Highlights ignore case and
  // surrounding spaces and map to one of Word's names, also for shades that have no exact name,
  // such as #7f7f7f. A colour that is not in hex form is left out, and deleted text needs its own
  // element, delText, in place of the usual one.
  const std::vector<Case> cases = {
      {with([](TextMarks& m) { m.font_size_pt = 10.25; }), "<w:sz w:val=\"21\"/><w:szCs w:val=\"21\"/>"},
      {with([](TextMarks& m) { m.font_size_pt = 10.75; }), "<w:sz w:val=\"22\"/>"},
      {with([](TextMarks& m) { m.font_size_pt = -3; }), "<w:sz w:val=\"0\"/>"},
      {with([](TextMarks& m) { m.highlight = "#fef08a"; }), "<w:highlight w:val=\"yellow\"/>"},
      {with([](TextMarks& m) { m.highlight = " #bfdbfe "; }), "<w:highlight w:val=\"blue\"/>"},
      {with([](TextMarks& m) { m.highlight = "#A5F3FC"; }), "<w:highlight w:val=\"cyan\"/>"},
      {with([](TextMarks& m) { m.highlight = "#008000"; }), "<w:highlight w:val=\"darkGreen\"/>"},
      {with([](TextMarks& m) { m.highlight = "#ffff00"; }), "<w:highlight w:val=\"yellow\"/>"},
      {with([](TextMarks& m) { m.highlight = "#7f7f7f"; }), "<w:highlight w:val=\"darkGray\"/>"},
      {with([](TextMarks& m) { m.code = true; }), "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>"},
      {with([](TextMarks& m) { m.superscript = m.subscript = true; }), "<w:vertAlign w:val=\"superscript\"/></w:rPr>"},
      {with([](TextMarks& m) { m.color = "teal"; }), "<w:rPr></w:rPr>"},
      {with([](TextMarks& m) { m.revision = "del"; }), "<w:delText xml:space=\"preserve\">"},
      // Every property in the order Word requires of them.
      {with([](TextMarks& m) {
         // The setters run in another order than the expected XML, since the output order must
         // come from the writer alone. Engrave has a case of its own because the format does not
         // let it stand together with emboss.
         m.bold = m.italic = m.caps = m.small_caps = m.strike = m.double_strike = m.outline = m.shadow = m.emboss = true;
         m.hidden = m.underline = m.subscript = true;
         m.color = "#FF0000";
         m.font_size_pt = 9;
         m.highlight = "#fef08a";
       }),
       "<w:rPr><w:b/><w:i/><w:caps/><w:smallCaps/><w:strike/><w:dstrike/><w:outline/><w:shadow/><w:emboss/><w:vanish/>"
       "<w:color w:val=\"FF0000\"/><w:sz w:val=\"18\"/><w:szCs w:val=\"18\"/><w:highlight w:val=\"yellow\"/>"
       "<w:u w:val=\"single\"/><w:vertAlign w:val=\"subscript\"/></w:rPr>"},
      {with([](TextMarks& m) { m.engrave = true; }), "<w:rPr><w:imprint/></w:rPr>"},
  };
  // A fragment that includes the closing tag of the properties also proves that nothing else was
  // written after the listed ones.
  for (const Case& c : cases) {
    WriterDocument doc;
    doc.blocks = {para({text("t", c.marks)})};
    const std::string body = part(write_docx(doc).value(), "word/document.xml");
    EXPECT_NE(body.find(c.expected), std::string::npos) << c.expected << "\n" << body;
  }
}

// Shows how nesting is expressed: Word has no list elements, so each item is a paragraph naming a
// list id and a level. In this document bullets use id 1 and the numbered list id 2, and the level
// is the nesting depth.
TEST(DocxWriter, NestedListsKeepTheirLevelAndHeadingItems) {
  WriterDocument doc;
  WriterBlock::BulletList inner{{{para({text("b")})}}};
  doc.blocks = {WriterBlock{WriterBlock::OrderedList{1, {{para({text("a")}), WriterBlock{inner}},
                                                          {WriterBlock{WriterBlock::Heading{2, TextAlign::left, {text("h")}}}}}}}};
  const std::string body = part(write_docx(doc).value(), "word/document.xml");
  // Builds the end of a numbered paragraph from the list properties to the closing tag, with the
  // text as its single run.
  auto numbered = [](std::string_view level, std::string_view id, std::string_view t) {
    return "<w:numPr><w:ilvl w:val=\"" + std::string(level) + "\"/><w:numId w:val=\"" + std::string(id) +
           "\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">" + std::string(t) + "</w:t></w:r></w:p>";
  };
  // Searched as one unbroken string, so the three items must follow one another directly. The
  // heading item keeps its style, which stands before the list properties, and takes the number of
  // the outer list at level 0.
  EXPECT_NE(body.find("<w:p><w:pPr>" + numbered("0", "2", "a") + "<w:p><w:pPr>" + numbered("1", "1", "b") +
                      "<w:p><w:pPr><w:pStyle w:val=\"Heading2\"/>" + numbered("0", "2", "h")),
            std::string::npos)
      << body;
}

// An odt's headings numbered by its outline take the outline's labels; levels it leaves without
// numbers, and headings already in a list, take none of it.
TEST(DocxWriter, HeadingsOfAnOdtOutline) {
  WriterDocument doc;
  auto heading = [](std::uint8_t level, const char* t) {
    return WriterBlock{WriterBlock::Heading{level, TextAlign::left, {text(t)}}};
  };
  // One heading for each outline level of the style sheet below: the first two have numbers, the
  // third has an empty number format and so gets none.
  doc.blocks = {heading(1, "a"), heading(2, "b"), heading(3, "c")};
  // The path has no "word/" in front: it is the style sheet of the odt package, not the one of a
  // docx, and serves as input for the numbering.
  doc.passthrough.push_back(
      {"styles.xml", velmora_json::base64_encode(
                         "<office:document-styles><office:styles><text:outline-style style:name=\"Outline\">"
                         "<text:outline-level-style text:level=\"1\" style:num-format=\"I\" style:num-prefix=\"&lt;\"/>"
                         "<text:outline-level-style text:level=\"2\" style:num-format=\"1\" style:num-suffix=\")\" "
                         "text:display-levels=\"5\"/><text:outline-level-style text:level=\"3\" style:num-format=\"\"/>"
                         "</text:outline-style></office:styles></office:document-styles>")});
  auto bytes = write_docx(doc);
  ASSERT_TRUE(bytes.ok());
  const std::string body = part(*bytes, "word/document.xml");
  const std::string numbering = part(*bytes, "word/numbering.xml");
  // Heading levels count from 1 and list levels from 0, so heading 1 uses level 0 and heading 2
  // uses level 1 of the same list.
  EXPECT_NE(body.find("<w:pStyle w:val=\"Heading1\"/><w:numPr><w:ilvl w:val=\"0\"/><w:numId w:val=\"2\"/>"), std::string::npos) << body;
  EXPECT_NE(body.find("<w:pStyle w:val=\"Heading2\"/><w:numPr><w:ilvl w:val=\"1\"/><w:numId w:val=\"2\"/>"), std::string::npos) << body;
  EXPECT_EQ(body.find("<w:pStyle w:val=\"Heading3\"/><w:numPr>"), std::string::npos) << body;
  // The prefix is an angle bracket, so it must be escaped again when it becomes part of the label
  // text.
  EXPECT_NE(numbering.find("<w:numFmt w:val=\"upperRoman\"/><w:suff w:val=\"space\"/><w:lvlText w:val=\"&lt;%1\"/>"),
            std::string::npos) << numbering;
  // The style asks for five levels in the label, but at level 2 there are only two to show, so the
  // label stops at "%1.%2" followed by the suffix.
  EXPECT_NE(numbering.find("<w:lvlText w:val=\"%1.%2)\"/>"), std::string::npos) << numbering;
  EXPECT_NE(numbering.find("<w:num w:numId=\"2\"><w:abstractNumId w:val=\"2\"/></w:num>"), std::string::npos) << numbering;
}

// An odt's lists keep its list styles' bullets and indents, in either way the style places its
// labels; its headings keep the space their styles (or the styles they are based on) give them.
TEST(DocxWriter, ListsAndHeadingsOfAnOdtKeepTheirLooks) {
  // Heading 1 has a top margin of its own and is based on Heading, which gives the bottom one;
  // "_20_" stands for a space in odt style names. Level 1 of Dashes and the Steps list place
  // labels by alignment, with a margin and a text indent. Level 2 of Dashes uses the older way,
  // with the space before and a label width.
  const std::string sheet =
      "<office:document-styles><office:styles>"
      "<style:style style:name=\"Heading\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"12pt\" "
      "fo:margin-bottom=\"6pt\"/></style:style>"
      "<style:style style:name=\"Heading_20_1\" style:family=\"paragraph\" style:parent-style-name=\"Heading\">"
      "<style:paragraph-properties fo:margin-top=\"1in\"/></style:style>"
      "<text:list-style style:name=\"Dashes\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"–\">"
      "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
      "<style:list-level-label-alignment fo:margin-left=\"1cm\" fo:text-indent=\"-0.5cm\"/></style:list-level-properties>"
      "</text:list-level-style-bullet><text:list-level-style-bullet text:level=\"2\" text:bullet-char=\"■\">"
      "<style:list-level-properties text:space-before=\"2cm\" text:min-label-width=\"1cm\"/>"
      "</text:list-level-style-bullet></text:list-style>"
      "<text:list-style style:name=\"Steps\"><text:list-level-style-number text:level=\"1\" style:num-format=\"1\" "
      "style:num-suffix=\")\"><style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
      "<style:list-level-label-alignment fo:margin-left=\"3cm\" fo:text-indent=\"-1cm\"/></style:list-level-properties>"
      "</text:list-level-style-number></text:list-style></office:styles></office:document-styles>";
  auto item = [](const char* t) { return std::vector<WriterBlock>{para({text(t)})}; };
  // Both lists name the same style. The inner one must take its second level, the square bullet,
  // because the level follows from nesting and not from the name.
  WriterBlock::BulletList inner{{item("square")}, std::string("Dashes")};
  WriterBlock::BulletList dashes{{{para({text("dash")}), WriterBlock{inner}}}, std::string("Dashes")};
  WriterBlock::OrderedList steps{1, {item("one")}};
  steps.level_text = "%1)";
  steps.style_name = std::string("Steps");
  // No style of this name exists in the sheet, so the list must fall back to the writer's own
  // bullets instead of failing.
  WriterBlock::BulletList unknown{{item("plain")}, std::string("Nowhere")};
  WriterDocument doc;
  doc.blocks = {WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("h")}}}, WriterBlock{dashes}, WriterBlock{steps},
                WriterBlock{unknown}};
  doc.passthrough.push_back({"styles.xml", velmora_json::base64_encode(sheet)});
  auto bytes = write_docx(doc);
  ASSERT_TRUE(bytes.ok());
  const std::string numbering = part(*bytes, "word/numbering.xml");
  const std::string body = part(*bytes, "word/document.xml");
  struct Want {
    const char* what;
    // Points to the part the text is searched in, so numbering and body checks can share one
    // table. Both strings have to outlive the loop below.
    const std::string* in;
    std::string text;
  };
  // One centimetre is 566.9 twentieths of a point, so 1 cm becomes 567 and 0.5 cm becomes 283. In
  // the older placing the text starts after space and label together, 2 cm + 1 cm = 3 cm or 1701,
  // and the label hangs by its width of 567. The nested item shares list id 2 with its outer list,
  // while the unknown style ends up at id 1.
  const Want wants[] = {
      {"dash level", &numbering, "<w:lvlText w:val=\"–\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"567\" w:hanging=\"283\"/>"},
      {"older placing", &numbering, "<w:lvlText w:val=\"■\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"1701\" w:hanging=\"567\"/>"},
      {"numbered indent", &numbering, "<w:lvlText w:val=\"%1)\"/><w:lvlJc w:val=\"left\"/><w:pPr><w:ind w:left=\"1701\" w:hanging=\"567\"/>"},
      {"nested item one level in", &body, "<w:ilvl w:val=\"1\"/><w:numId w:val=\"2\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">square"},
      {"unknown style: the writer's bullets", &body, "<w:ilvl w:val=\"0\"/><w:numId w:val=\"1\"/></w:numPr></w:pPr><w:r><w:t xml:space=\"preserve\">plain"},
  };
  for (const Want& w : wants) EXPECT_NE(w.in->find(w.text), std::string::npos) << w.what << "\n" << *w.in;
  const std::string styles = part(*bytes, "word/styles.xml");
  // The top margin of 1 in is 1440 and replaces the 12 pt of the parent style, whose bottom margin
  // of 6 pt is inherited and gives 120.
  EXPECT_NE(styles.find("<w:name w:val=\"heading 1\"/><w:pPr><w:spacing w:before=\"1440\" w:after=\"120\"/></w:pPr>"),
            std::string::npos) << styles;
  // A level without a heading style of its own takes nothing of the others'.
  EXPECT_NE(styles.find("<w:name w:val=\"heading 2\"/><w:rPr>"), std::string::npos) << styles;
}

TEST(DocxWriter, HeaderFooterAndComments) {
  // A header holding only a centre part is centred by its paragraph and not by a tab. The last
  // argument is made of blanks and must add nothing between that paragraph and the end of the
  // header.
  EXPECT_NE(build_hf_xml("hdr", {"", "c", "", false}, std::string("   ")).find(
                "<w:p><w:pPr><w:jc w:val=\"center\"/></w:pPr><w:r><w:t xml:space=\"preserve\">c</w:t></w:r></w:p>\n</w:hdr>"),
            std::string::npos);
  // An empty left part still writes its run, with the tab after it leading on to the next place.
  EXPECT_NE(build_hf_xml("ftr", {"", "", "r", true}, std::nullopt)
                .find("<w:r><w:t xml:space=\"preserve\"></w:t></w:r><w:r><w:tab/></w:r>"),
            std::string::npos);
  // Ids must be unique whole numbers in the file. The third comment repeats the id "c1" and still
  // gets a number of its own, 2, while "17" is already a number and is kept.
  const std::string comments = build_comments_xml(
      {{"c1", "A", "", "", "", false}, {"x", "B", "", "", "", false}, {"c1", "C", "", "", "a\n", false}, {"17", "D", "", "", "", true}});
  EXPECT_NE(comments.find("<w:comment w:id=\"2\" w:author=\"C\""), std::string::npos);
  EXPECT_NE(comments.find("<w:comment w:id=\"17\" w:author=\"D\" w:date=\"\" w:initials=\"DONE\">"), std::string::npos);
  // A trailing line break makes a second, empty paragraph, so the text "a\n" can be put together
  // again when read.
  EXPECT_NE(comments.find("<w:p><w:r><w:t xml:space=\"preserve\">a</w:t></w:r></w:p><w:p><w:r><w:t "
                          "xml:space=\"preserve\"></w:t></w:r></w:p></w:comment>"),
            std::string::npos);
}

// A header's text as another reader takes it (its runs' text, a tab as "\t"): tabs stand only
// before a part that holds something, or the page number at the right; our reader finds each part
// again.
TEST(DocxWriter, HeaderTabsStandOnlyBeforeWhatFollowsThem) {
  // The expected text shows the three places as tab stops: the right part needs two tabs even when
  // the centre is empty, and nothing on the right means no trailing tabs. With a page number alone
  // at the right, two tabs lead to it and a single space is the only text found there.
  const struct {
    HeaderFooter hf;
    const char* text;
  } cases[] = {
      {{"Left", "", "", false}, "Left"},
      {{"Left", "Mid", "", false}, "Left\tMid"},
      {{"Left", "", "Right", false}, "Left\t\tRight"},
      {{"Left", "", "", true}, "Left\t\t "},
      {{"", "Mid", "Right", false}, "\tMid\tRight"},
  };
  for (const auto& c : cases) {
    const std::string xml = build_hf_xml("hdr", c.hf, std::nullopt);
    std::string text;
    // Walks through the opening tags in order, moving one character on after each hit. The space
    // in "<w:t " keeps tabs from being taken for text, and the closed form "<w:tab/>" leaves out
    // the tab stop definitions, which have attributes.
    for (std::size_t at = 0; (at = xml.find("<w:", at)) != std::string::npos; ++at) {
      if (xml.compare(at, 8, "<w:tab/>") == 0) text += '\t';
      if (xml.compare(at, 5, "<w:t ") == 0) {
        const std::size_t from = xml.find('>', at) + 1;
        text += xml.substr(from, xml.find("</w:t>", from) - from);
      }
    }
    EXPECT_EQ(text, c.text) << xml;
    const HeaderFooter back = parse_simple_hf(xml).first;
    EXPECT_EQ(back.left, c.hf.left) << c.text;
    EXPECT_EQ(back.center, c.hf.center) << c.text;
    EXPECT_EQ(back.right, c.hf.right) << c.text;
    EXPECT_EQ(back.show_page_number, c.hf.show_page_number) << c.text;
  }
}

// The headers and footers of a file's first page and even pages, which the model does not hold,
// stay referenced through a save: each case's saved section as "kind type=text of its part", plus
// "title" where the first page shows its own.
TEST(DocxWriter, FirstAndEvenPageHeadersStayReferenced) {
  // Makes the smallest header or footer part, one paragraph with one word, so that each part can
  // be told apart by its text.
  auto hf = [](const char* root, const char* text) {
    return std::string("<w:") + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\"><w:p><w:r><w:t>" +
           text + "</w:t></w:r></w:p></w:" + root + ">";
  };
  auto rel = [](const char* id, const char* kind, const char* target) {
    return std::string("<Relationship Id=\"") + id + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" +
           kind + "\" Target=\"" + target + "\"/>";
  };
  // Numbers and texts go together in the source package: rId1 is H1, rId2 is F1, rId3 is H2, rId4
  // is F2 and rId5 is H3. The target of rId6 is not put in the package at all.
  const std::string rels = rel("rId1", "header", "header1.xml") + rel("rId2", "footer", "footer1.xml") +
                           rel("rId3", "header", "header2.xml") + rel("rId4", "footer", "footer2.xml") +
                           rel("rId5", "header", "header3.xml") + rel("rId6", "header", "missing.xml");
  const std::string defaults = "<w:headerReference w:type=\"default\" r:id=\"rId1\"/><w:footerReference w:type=\"default\" r:id=\"rId2\"/>";
  const std::string first = "<w:headerReference w:type=\"first\" r:id=\"rId3\"/><w:footerReference w:type=\"first\" r:id=\"rId4\"/>";
  struct Case {
    const char* name;
    std::string body;
    bool edit_header;  // the document's header changed before the save
    const char* expected;
  };
  // Only the body's last section counts, so references in an earlier section or inside a change
  // record are ignored. A first page switched off keeps its references but no title mark, and a
  // reference to an absent part is dropped while the mark stays. In the last two cases the default
  // header is H2 and H1 serves the first or even pages, so writing the edited header must not
  // overwrite the part that holds H1.
  const Case cases[] = {
      {"first and even pages", "<w:p/><w:sectPr>" + defaults + first +
                                   "<w:headerReference w:type=\"even\" r:id=\"rId5\"/><w:titlePg/></w:sectPr>",
       false, "header first=H2 footer first=F2 header even=H3 title"},
      {"first page turned off", "<w:p/><w:sectPr>" + defaults + first + "<w:titlePg w:val=\"0\"/></w:sectPr>", false,
       "header first=H2 footer first=F2"},
      {"an earlier section's", "<w:p><w:pPr><w:sectPr>" + first + "<w:titlePg/></w:sectPr></w:pPr></w:p><w:sectPr>" +
                                   defaults + "</w:sectPr>",
       false, ""},
      {"a change record's", "<w:p/><w:sectPr>" + defaults + "<w:sectPrChange><w:sectPr>" + first +
                                "<w:titlePg/></w:sectPr></w:sectPrChange></w:sectPr>",
       false, ""},
      {"a missing part", "<w:p/><w:sectPr>" + defaults + "<w:headerReference w:type=\"first\" r:id=\"rId6\"/><w:titlePg/></w:sectPr>",
       false, "title"},
      {"the edited header's part", "<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
                                   "<w:headerReference w:type=\"first\" r:id=\"rId1\"/><w:titlePg/></w:sectPr>",
       true, "header first=H1 title"},
      {"the edited header's and footer's parts", "<w:p/><w:sectPr><w:headerReference w:type=\"default\" r:id=\"rId3\"/>"
                                                 "<w:footerReference w:type=\"default\" r:id=\"rId4\"/>"
                                                 "<w:headerReference w:type=\"even\" r:id=\"rId1\"/>"
                                                 "<w:footerReference w:type=\"first\" r:id=\"rId2\"/><w:titlePg/></w:sectPr>",
       true, "header even=H1 footer first=F1 title"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = docx_test::package({{"word/document.xml", docx_test::document_xml(c.body)},
                                                  {"word/_rels/document.xml.rels", docx_test::rels_xml(rels)},
                                                  {"word/header1.xml", hf("hdr", "H1")},
                                                  {"word/footer1.xml", hf("ftr", "F1")},
                                                  {"word/header2.xml", hf("hdr", "H2")},
                                                  {"word/footer2.xml", hf("ftr", "F2")},
                                                  {"word/header3.xml", hf("hdr", "H3")}});
    auto doc = read_docx(bytes);
    ASSERT_TRUE(doc.ok());
    // Edits both at once, so each must get a part with the new text. The header case has no footer
    // in its source and still needs one after the edit.
    if (c.edit_header) doc.value().header.center = doc.value().footer.center = "new";
    auto saved = write_docx(doc.value());
    ASSERT_TRUE(saved.ok());
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*saved, {});
    ASSERT_TRUE(archive.ok());
    const std::string document = *archive->get_utf8("word/document.xml").value();
    const std::string saved_rels = *archive->get_utf8("word/_rels/document.xml.rels").value();
    // Takes the last section, which belongs to the body as a whole. If the saved document had
    // none, substr would throw and the test would fail.
    const std::string section = document.substr(document.rfind("<w:sectPr>"));
    std::string got;
    // References of type "default" are not matched, as they belong to the document's own header
    // and footer and are checked separately.
    const std::regex ref("<w:(header|footer)Reference w:type=\"(first|even)\" r:id=\"([^\"]+)\"/>");
    for (std::sregex_iterator it(section.begin(), section.end(), ref), end; it != end; ++it) {
      std::smatch target;
      // Follows the reference as Word would, from id to target to part. The pattern relies on the
      // writer's attribute order of Id, Type and Target.
      const std::string pattern = "Id=\"" + (*it)[3].str() + "\" Type=\"[^\"]+\" Target=\"([^\"]+)\"";
      ASSERT_TRUE(std::regex_search(saved_rels, target, std::regex(pattern))) << (*it)[3];
      auto part = archive->get_utf8("word/" + target[1].str()).value();
      ASSERT_TRUE(part) << target[1];
      std::smatch words;
      std::regex_search(*part, words, std::regex("<w:t[^>]*>([^<]*)</w:t>"));
      // Joins the entries with spaces, in the order the references stand in the section, so the
      // expected strings check that order too.
      got += (got.empty() ? "" : " ") + (*it)[1].str() + " " + (*it)[2].str() + "=" + words[1].str();
    }
    // Looks for the bare element only; one with a value of 0 would mean the first page is not
    // special.
    if (section.find("<w:titlePg/>") != std::string::npos) got += got.empty() ? "title" : " title";
    EXPECT_EQ(got, c.expected);
    // The document's own header and footer are the ones it shows on the other pages.
    for (const char* id : {"rId3", "rId4"}) {
      // These are ids of the saved package, where the writer uses them for its own header and
      // footer. They have nothing to do with the rId3 and rId4 of the source above.
      std::smatch target;
      ASSERT_TRUE(std::regex_search(saved_rels, target, std::regex(std::string("Id=\"") + id + "\" Type=\"[^\"]+\" Target=\"([^\"]+)\"")));
      const auto own = archive->get_utf8("word/" + target[1].str()).value();
      ASSERT_TRUE(own) << target[1];
      if (c.edit_header) EXPECT_NE(own->find(">new<"), std::string::npos) << id << " " << *own;
    }
    // What was read saves to the same bytes.
    auto again = read_docx(*saved);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(*write_docx(again.value()), *saved);
  }
}

// A cell's own margins: the sides it leaves unset are the table's; a cell whose margins are the
// table's has none of its own. Each case's cell padding (top bottom left right), and whether a
// save writes it back and reads it again the same.
TEST(DocxWriter, CellsKeepTheirOwnMargins) {
  struct Case {
    const char* name;
    std::string table_margins;
    std::string cell_margins;
    // In the order top, bottom, left, right, in points. An empty value means the cell should have
    // no padding of its own.
    std::optional<std::array<double, 4>> expected;
  };
  const std::string table = "<w:tblCellMar><w:left w:w=\"200\" w:type=\"dxa\"/></w:tblCellMar>";
  // Unset sides come from the table and otherwise from Word's defaults of 5.4 pt at the sides and
  // 0 above and below. In the second case 720 gives 36 on top and 1440 gives 72 at the left, with
  // 5.4 left over at the right. The table's 200 gives the 10 in the fourth case, and its 100 at
  // the bottom gives 5. Type "nil" means zero, but a percentage is not used at all.
  const std::vector<Case> cases = {
      {"none", "", "", std::nullopt},
      {"left and top", "", "<w:top w:w=\"720\" w:type=\"dxa\"/><w:left w:w=\"1440\" w:type=\"dxa\"/>",
       std::array<double, 4>{36, 0, 72, 5.4}},
      {"start and end over the table's", table, "<w:start w:w=\"400\" w:type=\"dxa\"/><w:end w:w=\"0\" w:type=\"nil\"/>",
       std::array<double, 4>{0, 0, 20, 0}},
      {"the table's own bottom only", table, "<w:bottom w:w=\"100\" w:type=\"dxa\"/>", std::array<double, 4>{0, 5, 10, 5.4}},
      {"a width in other units", "", "<w:left w:w=\"50\" w:type=\"pct\"/>", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string cell_props = c.cell_margins.empty() ? "" : "<w:tcPr><w:tcMar>" + c.cell_margins + "</w:tcMar></w:tcPr>";
    const std::string body = "<w:tbl><w:tblPr>" + c.table_margins + "</w:tblPr><w:tblGrid><w:gridCol w:w=\"2000\"/>"
                             "<w:gridCol w:w=\"2000\"/></w:tblGrid><w:tr><w:tc>" + cell_props +
                             "<w:p><w:r><w:t>x</w:t></w:r></w:p></w:tc><w:tc><w:p><w:r><w:t>y</w:t></w:r></w:p></w:tc></w:tr></w:tbl>";
    auto doc = read_docx(docx_test::package({{"word/document.xml", docx_test::document_xml(body)}}));
    ASSERT_TRUE(doc.ok());
    const auto& cells = std::get<WriterBlock::Table>(doc.value().blocks.at(0).value).rows.at(0).cells;
    ASSERT_EQ(cells.size(), 2u);
    // The neighbour sets no margins, so it must stay without padding even when the cell beside it
    // has some.
    EXPECT_FALSE(cells[1].padding);
    ASSERT_EQ(cells[0].padding.has_value(), c.expected.has_value());
    if (c.expected) {
      const auto& p = *cells[0].padding;
      // The extra parentheses are needed: the commas inside the braces would otherwise split the
      // macro's arguments.
      EXPECT_EQ((std::array<double, 4>{p.top_pt, p.bottom_pt, p.left_pt, p.right_pt}), *c.expected);
    }
    auto saved = write_docx(doc.value());
    ASSERT_TRUE(saved.ok());
    auto back = read_docx(*saved);
    ASSERT_TRUE(back.ok());
    const auto& again = std::get<WriterBlock::Table>(back.value().blocks.at(0).value).rows.at(0).cells;
    // Margins equal to the table's are the table's once saved.
    const bool own = c.expected && cells[0].padding != std::get<WriterBlock::Table>(doc.value().blocks.at(0).value).look->cell_padding;
    EXPECT_EQ(again.at(0).padding, own ? cells[0].padding : std::nullopt);
    // The margin element is written exactly for a cell that differs from its table, so a cell that
    // merely repeats the table's margins gains none.
    EXPECT_EQ(part(*saved, "word/document.xml").find("<w:tcMar>") != std::string::npos, own);
  }
}

// A kept part that cannot be written fails the whole save, unlike a picture with undecodable data,
// which is skipped. Leaving the part out silently would lose content the user never sees.
TEST(DocxWriter, BadPassthroughFails) {
  WriterDocument doc = WriterDocument::blank("x");
  doc.passthrough.push_back({"../evil.xml", "AAAA"});
  EXPECT_EQ(write_docx(doc).error().zip_xml()->kind(), velmora_zipxml::ZipXmlError::Kind::UnsafePath);
  // Replaces the list, so the path from before no longer plays a part and the error can come only
  // from the data. A space inside base64 is an error and is not skipped.
  doc.passthrough = {{"word/x.bin", "A A="}};
  EXPECT_EQ(write_docx(doc).error().zip_xml()->kind(), velmora_zipxml::ZipXmlError::Kind::Base64);
}

// Damaged copies of a real package give a document or an error, never a crash.
TEST(DocxReader, DamagedPackages) {
  const std::string good = write_docx(rich_document()).value();
  // Cuts the package at every 97th byte, starting with an empty input. The results are discarded
  // because a document and an error are both acceptable; the test is that each call returns.
  for (std::size_t cut = 0; cut < good.size(); cut += 97) (void)read_docx(good.substr(0, cut));
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(good, {});
  std::uint32_t seed = 12345;
  // A small generator with a fixed seed, so a failing run can be repeated exactly. Unsigned
  // overflow wraps by definition, and the low eight bits are dropped because they repeat quickly
  // in this kind of generator.
  auto rnd = [&] { return seed = seed * 1103515245u + 12345u, (seed >> 8); };
  for (const auto& [name, data] : archive.value().entries()) {
    // Matches the relationship parts as well, since their names end in ".xml.rels".
    if (name.find(".xml") == std::string::npos) continue;
    for (int round = 0; round < 40; ++round) {
      std::string mutated = data;
      for (int k = 0; k < 4; ++k) {
        const std::size_t at = rnd() % mutated.size();
        // Mostly characters that carry meaning in XML, plus letters found in Word's tag names and
        // a lone byte that is not valid UTF-8. The size less one leaves out the terminating zero.
        const char pool[] = "<>/\"&;:= wpbtr\x80";
        mutated[at] = pool[rnd() % (sizeof pool - 1)];
      }
      velmora_zipxml::ZipBuilder zip;
      // Builds a new archive around the one changed part instead of altering the zip bytes. Its
      // checksums are then right, and the damage reaches the XML reading rather than being stopped
      // at the archive.
      for (const auto& [other, bytes] : archive.value().entries()) ASSERT_TRUE(zip.add_bytes(other, other == name ? mutated : bytes).ok());
      (void)read_docx(std::move(zip).finish().value());
    }
  }
}

// A document from an odt that was recording changes gets settings that record them; one that
// was not gets none.
TEST(DocxWriter, RecordingFromAnOdtBecomesTrackRevisions) {
  // The same settings are tried with both values, so each check below proves presence for one and
  // absence for the other.
  for (const bool on : {true, false}) {
    WriterDocument doc;
    doc.blocks.push_back(WriterBlock{WriterBlock::Paragraph{TextAlign::left, {InlineNode{InlineNode::Text{"x"}}}}});
    const std::string settings = std::string(
        "<office:document-settings><office:settings><config:config-item-set config:name=\"ooo:configuration-settings\">"
        "<config:config-item config:name=\"RecordChanges\" config:type=\"boolean\">") + (on ? "true" : "false") +
        "</config:config-item></config:config-item-set></office:settings></office:document-settings>";
    // As with the style sheet, the path without "word/" marks the odt's own settings.
    doc.passthrough.push_back({"settings.xml", velmora_json::base64_encode(settings)});
    auto bytes = write_docx(doc);
    ASSERT_TRUE(bytes.ok());
    EXPECT_EQ(part(*bytes, "word/settings.xml").find("<w:trackRevisions/>") != std::string::npos, on);
    // The settings part takes effect only when all three agree: the part itself, a relationship
    // from the document and an entry in the content types. When nothing is recorded, none of the
    // three may appear.
    EXPECT_EQ(part(*bytes, "word/_rels/document.xml.rels").find("Target=\"settings.xml\"") != std::string::npos, on);
    EXPECT_EQ(part(*bytes, "[Content_Types].xml").find("/word/settings.xml") != std::string::npos, on);
  }
}

}  // namespace

namespace {

using velmora_model::writer::PictureAnchor;

// The distances to the text are the same for each case and are set below, while the arguments
// cover what varies.
PictureAnchor anchor_of(std::string wrap, std::string side, bool behind, std::string h_rel, std::optional<std::string> h_align,
                        double x, std::string v_rel, std::optional<std::string> v_align, double y) {
  PictureAnchor a;
  a.wrap = std::move(wrap);
  a.wrap_side = std::move(side);
  a.behind = behind;
  a.h_rel = std::move(h_rel);
  a.h_align = std::move(h_align);
  a.x_pt = x;
  a.v_rel = std::move(v_rel);
  a.v_align = std::move(v_align);
  a.y_pt = y;
  // Four different values, so swapped sides would show. Drawings measure in 12700 units to the
  // point, so even 4.5 pt is a whole number, 57150, and comes back exactly.
  a.dist_top_pt = 9;
  a.dist_bottom_pt = 4.5;
  a.dist_left_pt = 2;
  a.dist_right_pt = 12;
  return a;
}

// Every wrap, side, place and alignment a floating picture may have comes back as saved, the
// picture still floating from the paragraph after it, which stays whole.
TEST(DocxWriter, FloatingPicturesKeepTheirPlaceAndWrap) {
  // A position is either an alignment or an offset in the file, never both, so the offset is 0
  // wherever an alignment is given. Likewise the side is "both" for "topAndBottom" and "none",
  // which have no side to store.
  const std::vector<PictureAnchor> cases = {
      anchor_of("square", "both", false, "column", std::nullopt, 120.5, "paragraph", std::nullopt, 10),
      anchor_of("square", "left", false, "margin", "right", 0, "margin", "top", 0),
      anchor_of("tight", "largest", false, "page", std::nullopt, 30, "page", std::nullopt, 400),
      anchor_of("through", "right", false, "character", std::nullopt, 0, "line", std::nullopt, -5),
      anchor_of("topAndBottom", "both", false, "page", "center", 0, "page", "bottom", 0),
      anchor_of("none", "both", true, "leftMargin", std::nullopt, 10, "topMargin", std::nullopt, 20),
      anchor_of("none", "both", false, "rightMargin", "inside", 0, "bottomMargin", "center", 0),
  };
  for (const PictureAnchor& a : cases) {
    SCOPED_TRACE(a.wrap + " " + a.wrap_side + " " + a.h_rel + " " + a.v_rel);
    WriterBlock::Image picture{"data:image/png;base64,iVBORw0KGgpmYWtl", "", 90.0, 45.0, TextAlign::left};
    picture.anchor = a;
    WriterDocument doc;
    doc.blocks = {WriterBlock{picture}, para({text("words beside it")})};
    auto bytes = write_docx(doc);
    ASSERT_TRUE(bytes.ok());
    auto back = read_docx(bytes.value());
    ASSERT_TRUE(back.ok());
    // The picture is anchored in the paragraph that follows it, yet must come back as a block of
    // its own in front of it, with no empty paragraph added.
    ASSERT_EQ(back.value().blocks.size(), 2u);
    EXPECT_EQ(back.value().blocks[0], WriterBlock{picture});
    EXPECT_EQ(back.value().blocks[1], para({text("words beside it")}));
  }
}

// A list item whose paragraph a picture floats from keeps its number: the picture stands in the
// numbered paragraph, and reads back into that item.
TEST(DocxWriter, AFloatingPictureInAListItemStandsInItsNumberedParagraph) {
  WriterBlock::Image picture{"data:image/png;base64,iVBORw0KGgpmYWtl", "", 90.0, 45.0, TextAlign::left};
  picture.anchor = PictureAnchor{};
  WriterBlock::OrderedList list;
  // The picture is the first block of the second item. Written as a numbered paragraph of its own
  // it would take the number 2 and push the words to 3.
  list.items = {{para({text("first")})}, {WriterBlock{picture}, para({text("second")})}, {para({text("third")})}};
  WriterDocument doc;
  doc.blocks = {WriterBlock{list}};
  auto bytes = write_docx(doc);
  ASSERT_TRUE(bytes.ok());
  const std::string xml = part(bytes.value(), "word/document.xml");
  // The lazy matches keep each hit within one paragraph: the first stops at the end of its
  // properties, the second captures the runs up to the closing tag.
  const std::regex numbered("<w:p><w:pPr><w:numPr>.*?</w:pPr>(.*?)</w:p>");
  std::vector<std::string> items;
  for (auto it = std::sregex_iterator(xml.begin(), xml.end(), numbered); it != std::sregex_iterator(); ++it) {
    const std::string runs = (*it)[1];
    // The drawing is removed whole before the remaining tags are stripped, so nothing inside it
    // can be mistaken for the item's words.
    items.push_back((runs.find("<wp:anchor") != std::string::npos ? "[picture]" : "") +
                    std::regex_replace(std::regex_replace(runs, std::regex("<w:drawing>.*?</w:drawing>"), ""), std::regex("<[^>]*>"), ""));
  }
  // Exactly three numbered paragraphs, so the picture neither has a number of its own nor takes
  // the one from its item.
  EXPECT_EQ(items, (std::vector<std::string>{"first", "[picture]second", "third"}));
  // Read back, the list is whole, the picture in the item it floats from.
  auto back = read_docx(bytes.value());
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back.value().blocks.size(), 1u);
  const auto* got = std::get_if<WriterBlock::OrderedList>(&back.value().blocks[0].value);
  ASSERT_TRUE(got);
  // Compares whole items, including the picture's anchor with its default values, so the picture
  // must return to the second item ahead of its paragraph.
  EXPECT_EQ(got->items, list.items);
}

}  // namespace
