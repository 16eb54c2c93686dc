// LibreOffice opens what the odt writer writes: the text of our blocks in order, our comments
// and tracked changes; also a LibreOffice file read and saved again. Needs soffice (label interop).
#include <gtest/gtest.h>

#include "interop_util.h"
#include "test_needs.h"
#include "velmora/json/base64.h"
#include "velmora/odf/odt.h"

namespace velmora_odf::odt {
namespace {

using namespace velmora_odf::interop;
using velmora_model::writer::InlineNode;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;

InlineNode text(std::string t, TextMarks m = {}) { return InlineNode{InlineNode::Text{std::move(t), std::move(m)}}; }
WriterBlock para(std::vector<InlineNode> runs) { return WriterBlock{WriterBlock::Paragraph{TextAlign::left, std::move(runs)}}; }
TableCellData cell(std::string t) { return TableCellData{{para({text(std::move(t))})}}; }

WriterDocument ours() {
  TextMarks bold, ins, del;
  bold.bold = true;
  ins.revision = "ins";
  del.revision = "del";
  WriterDocument d;
  d.metadata.title = "Interop";
  d.metadata.author = "Writer Person";
  d.blocks = {
      WriterBlock{WriterBlock::Heading{1, TextAlign::left, {text("Interop heading")}}},
      para({text("Alpha "), text("bold & <escaped>", bold), text(" paragraph")}),
      WriterBlock{WriterBlock::BulletList{{{para({text("List item one")}),
                                            WriterBlock{WriterBlock::BulletList{{{para({text("Nested item")})}}}}},
                                           {para({text("List item two")})}}}},
      WriterBlock{WriterBlock::Table{{TableRowData{{cell("Cell one"), cell("Cell two")}, true},
                                      TableRowData{{cell("Cell three"), cell("Cell four")}, false}}}},
      para({text("Kept "), text("Inserted text", ins), text(" and "), text("Deleted text", del)}),
      WriterBlock{WriterBlock::Image{"data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=",
                                     "", 72.0, 72.0}},
      WriterBlock{WriterBlock::PageBreak{}},
      para({text("Closing paragraph")}),
  };
  d.comments = {{"c1", "Reviewer", "2024-05-01T10:00:00", "", "Interop comment", false}};
  d.footer = {"", "Foot", "", true};
  return d;
}

TEST(OdtInterop, LibreOfficeShowsOurTextCommentsAndChanges) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odt-interop");
  auto written = write_odt(ours());
  ASSERT_TRUE(written.ok());
  spit(dir / "ours.odt", *written);

  auto lo = read_odt(slurp(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/tests/odt/fixtures/lo_text.odt"));
  ASSERT_TRUE(lo.ok());
  auto resaved = write_odt(*lo);
  ASSERT_TRUE(resaved.ok());
  spit(dir / "resaved.odt", *resaved);

  ASSERT_TRUE(convert(dir, "txt:Text (encoded):UTF8", {"ours.odt", "resaved.odt"}));
  ASSERT_TRUE(convert(dir, "fodt", {"ours.odt", "resaved.odt"}));

  const std::string ours_txt = slurp(dir / "out/ours.txt");
  EXPECT_EQ(missing_in_order(ours_txt, {"Interop heading", "Alpha bold & <escaped> paragraph", "List item one",
                                        "Nested item", "List item two", "Cell one", "Cell two", "Cell three",
                                        "Cell four", "Kept Inserted text", "Closing paragraph"}),
            std::vector<std::string>{})
      << ours_txt;
  const std::string ours_flat = slurp(dir / "out/ours.fodt");
  for (const char* needle : {"<office:annotation", "<dc:creator>Reviewer</dc:creator>", "Interop comment",
                             "<text:insertion>", "<text:deletion>", "Writer Person"})
    EXPECT_NE(ours_flat.find(needle), std::string::npos) << needle;

  const std::string lo_txt = slurp(dir / "out/resaved.txt");
  EXPECT_EQ(missing_in_order(lo_txt, {"First heading", "Plain bold and red italic text.", "Outer one", "Inner one",
                                      "Inner two", "Outer two", "Cell A1", "Cell B1", "Cell A2", "Cell B2",
                                      "Picture follows", "Second heading", "Commented paragraph", "ends here.",
                                      "Changed inserted words stay.", "Last paragraph"}),
            std::vector<std::string>{})
      << lo_txt;
  const std::string lo_flat = slurp(dir / "out/resaved.fodt");
  for (const char* needle : {"<office:annotation", "A remark", "<text:insertion>", "<text:deletion>", "deleted words",
                             "Fixture header", "Fixture footer"})
    EXPECT_NE(lo_flat.find(needle), std::string::npos) << needle;
  EXPECT_NE(lo_flat.find("style:print-orientation=\"landscape\""), std::string::npos);
  fs::remove_all(dir);
}

// Heading levels and texts of the top-level blocks, "" for other blocks.
std::vector<std::pair<int, std::string>> headings(const std::vector<WriterBlock>& blocks) {
  std::vector<std::pair<int, std::string>> out;
  for (const WriterBlock& b : blocks) {
    std::string t;
    int level = 0;
    const std::vector<InlineNode>* runs = nullptr;
    if (const auto* h = std::get_if<WriterBlock::Heading>(&b.value)) {
      level = h->level;
      runs = &h->runs;
    } else if (const auto* p = std::get_if<WriterBlock::Paragraph>(&b.value)) {
      runs = &p->runs;
    }
    if (runs) {
      for (const auto& r : *runs)
        if (const auto* x = std::get_if<InlineNode::Text>(&r.value)) t += x->text;
    }
    out.emplace_back(level, t);
  }
  return out;
}

TEST(OdtInterop, HeadingsOfLibreOfficesHtmlImportStayHeadings) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  // LibreOffice writes the first of these headings as a plain paragraph of a "Heading 1" style.
  const fs::path dir = scratch("odt-html-headings");
  spit(dir / "page.html",
       "<html><body><h1>Main title</h1><p>Body text.</p><h2 style=\"text-align:center\">Sub</h2><h3>Third</h3>"
       "<p>More.</p></body></html>");
  ASSERT_TRUE(convert(dir, "odt", {"page.html"}));
  auto read = read_odt(slurp(dir / "out/page.odt"));
  ASSERT_TRUE(read.ok());
  const std::vector<std::pair<int, std::string>> want = {
      {1, "Main title"}, {0, "Body text."}, {2, "Sub"}, {3, "Third"}, {0, "More."}};
  EXPECT_EQ(headings(read->blocks), want);
  // Our own save keeps them headings.
  auto written = write_odt(*read);
  ASSERT_TRUE(written.ok());
  auto again = read_odt(*written);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(headings(again->blocks), want);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odt
