// A text document saved by LibreOffice 7.4 (fixtures/lo_text.odt, made from lo_text.fodt) opens with
// its text in order, its marks, comment, tracked insertion and deletion, landscape page, header and footer.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "odt/odt_fixture.h"

namespace velmora_odf::odt {
namespace {

using testing::outline;
using velmora_model::writer::InlineNode;

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OdtLibreOfficeFixture, OpensWithTextInOrder) {
  auto doc = read_odt(slurp(std::filesystem::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/tests/odt/fixtures/lo_text.odt"));
  ASSERT_TRUE(doc.ok()) << doc.error().message();
  EXPECT_EQ(outline(doc->blocks),
            "H1(First heading) P(Plain bold and red italic text.) "
            "L[[P(Outer one) L[[P(Inner one)],[P(Inner two)]]],[P(Outer two)]] "
            "T[[P(Cell A1)|P(Cell B1)],[P(Cell A2)|P(Cell B2)]] P(Picture follows[I]) H2(Second heading) "
            "P(Commented paragraph ends here.) P(Changed inserted words stay.) P(Before deleted words after.) "
            "P(Last paragraph)");
  EXPECT_EQ(doc->metadata.title, "Fixture text");

  const auto& styled = std::get<WriterBlock::Paragraph>(doc->blocks[1].value);
  EXPECT_EQ(styled.align, TextAlign::center);
  EXPECT_TRUE(std::get<InlineNode::Text>(styled.runs[1].value).marks.bold);
  const auto& italic = std::get<InlineNode::Text>(styled.runs[3].value).marks;
  EXPECT_TRUE(italic.italic);
  EXPECT_EQ(italic.color, "#c9211e");

  // The picture anchored as a character stays in its paragraph's line, after its words.
  const auto& picture_runs = std::get<WriterBlock::Paragraph>(doc->blocks[4].value).runs;
  ASSERT_EQ(picture_runs.size(), 2u);
  const auto& image = std::get<InlineNode::Image>(picture_runs[1].value);
  EXPECT_TRUE(image.data_url.starts_with("data:image/png;base64,iVBORw0KGgo"));
  EXPECT_NEAR(*image.width_pt, 4 / 2.54 * 72, 0.1);
  EXPECT_NEAR(*image.height_pt, 3 / 2.54 * 72, 0.1);

  const auto& changed = std::get<WriterBlock::Paragraph>(doc->blocks[7].value).runs;
  EXPECT_FALSE(std::get<InlineNode::Text>(changed[0].value).marks.revision);
  EXPECT_EQ(std::get<InlineNode::Text>(changed[1].value).text, "inserted words");
  EXPECT_EQ(std::get<InlineNode::Text>(changed[1].value).marks.revision, "ins");
  EXPECT_FALSE(std::get<InlineNode::Text>(changed[2].value).marks.revision);
  const auto& deleted = std::get<WriterBlock::Paragraph>(doc->blocks[8].value).runs;
  EXPECT_EQ(std::get<InlineNode::Text>(deleted[1].value).text, "deleted words ");
  EXPECT_EQ(std::get<InlineNode::Text>(deleted[1].value).marks.revision, "del");

  ASSERT_EQ(doc->comments.size(), 1u);
  EXPECT_EQ(doc->comments[0].author, "Commenter");
  EXPECT_EQ(doc->comments[0].created_at, "2024-03-02T11:00:00");
  EXPECT_EQ(doc->comments[0].text, "A remark");

  EXPECT_TRUE(doc->page_setup.landscape);
  EXPECT_NEAR(doc->page_setup.width_pt, 595.3, 0.1);
  EXPECT_NEAR(doc->page_setup.height_pt, 841.9, 0.1);
  EXPECT_NEAR(doc->page_setup.margins.top_pt, 56.7, 0.1);
  EXPECT_EQ(doc->header.left, "Fixture header");  // its style sets no alignment: LibreOffice shows it at the left
  EXPECT_EQ(doc->footer.left, "Fixture footer");
  EXPECT_FALSE(doc->footer.show_page_number);
  EXPECT_FALSE(doc->passthrough.empty());
}

}  // namespace
}  // namespace velmora_odf::odt
