#include <gtest/gtest.h>

#include "velmora/model/writer/writer_document.h"

namespace velmora_model::writer {
namespace {

TEST(WriterBlankTest, BlankDocumentHasOneEmptyLeftParagraphAndNumberedFooter) {
  const WriterDocument doc = WriterDocument::blank("Rapor");
  EXPECT_EQ(doc.metadata.title, "Rapor");
  EXPECT_EQ(doc.metadata.author, "");
  EXPECT_FALSE(doc.metadata.created_at.has_value());
  EXPECT_EQ(doc.page_setup, common::PageSetup{});
  EXPECT_EQ(doc.header, HeaderFooter{});
  EXPECT_TRUE(doc.footer.show_page_number);
  EXPECT_EQ(doc.footer.left, "");
  ASSERT_EQ(doc.blocks.size(), 1u);
  const auto* paragraph = std::get_if<WriterBlock::Paragraph>(&doc.blocks[0].value);
  ASSERT_NE(paragraph, nullptr);
  EXPECT_EQ(paragraph->align, TextAlign::left);
  ASSERT_EQ(paragraph->runs.size(), 1u);
  const auto* run = std::get_if<InlineNode::Text>(&paragraph->runs[0].value);
  ASSERT_NE(run, nullptr);
  EXPECT_EQ(run->text, "");
  EXPECT_EQ(run->marks, TextMarks{});
  EXPECT_TRUE(doc.comments.empty());
  EXPECT_TRUE(doc.passthrough.empty());
}

}  // namespace
}  // namespace velmora_model::writer
