#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "velmora/model/writer/writer_json.h"
#include "writer/json_test_support.h"

namespace velmora_model::writer {
namespace {

using test::read_three;

const test::PayloadReaders<WriterDocument> kReaders{read_writer_document_json,
                                                    read_writer_document_buffered,
                                                    read_writer_document_value};

std::string write(const WriterDocument& doc) {
  std::string out;
  write_writer_document_json(doc, out);
  return out;
}

constexpr const char* kEmptyDocument =
    R"({"metadata":{"title":"","author":"","subject":"","keywords":"","createdAt":null,)"
    R"("modifiedAt":null,"language":null},"pageSetup":{"size":"a4","widthPt":595.28,)"
    R"("heightPt":841.89,"landscape":false,"margins":{"topPt":72.0,"bottomPt":72.0,)"
    R"("leftPt":72.0,"rightPt":72.0},"watermark":null,"columns":1},"header":{"left":"",)"
    R"("center":"","right":"","showPageNumber":false},"footer":{"left":"","center":"",)"
    R"("right":"","showPageNumber":false},"blocks":[],"comments":[],"passthrough":[]})";

using test::Case;

void expect_case(const Case& c) { test::expect_case(kReaders, c); }

TEST(WriterDocumentJsonTest, DocumentLevelCases) {
  const Case cases[] = {
      {R"({"blocks":[]})", "ok"},
      {R"({})", "missing field `blocks`", nullptr, "missing field `blocks` at line 1 column 2"},
      {R"({"Blocks":[]})", "missing field `blocks`"},
      {R"({"version":3,"blocks":[],"extra":{"deep":[[{"x":null}]]}})", "ok"},
      {R"({"header":null,"blocks":[]})", "invalid type: null, expected struct HeaderFooter"},
      {R"({"blocks":[],"header":{"left":"","center":"","right":""}})",
       "missing field `showPageNumber`"},
      {R"({"blocks":[],"comments":[{"id":"c","author":"a","createdAt":"t","quote":"q","text":"x"}]})",
       "missing field `resolved`"},
      {R"({"blocks":[],"blocks":[]})", "ok", "duplicate field `blocks`",
       "duplicate field `blocks` at line 1 column 21"},
      {R"(5)", "invalid type: integer `5`, expected struct WriterDocument"},
      {R"(null)", "invalid type: null, expected struct WriterDocument"},
      {R"([])", "invalid length 4, expected struct WriterDocument with 7 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":""}])",
       "invalid length 4, expected struct WriterDocument with 7 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":""},)"
       R"(["a4",595.28,841.89,false,[72,72,72,72]],["","","",false],["","","",true],[]])",
       "ok"},
      {R"([null,null,null,null,[],[],[],1])", "invalid type: null, expected struct DocumentMetadata"},
      {R"([{"title":"","author":"","subject":"","keywords":""},)"
       R"(["a4",595.28,841.89,false,[72,72,72,72]],["","","",false],["","","",true],[],[],[],1])",
       "invalid length 8, expected fewer elements in array",
       "invalid length 8, expected 7 elements in sequence",
       "trailing characters at line 1 column 137"},
      {R"({"blocks":[],"pageSetup":{"size":"legal","widthPt":612,"heightPt":1008,)"
       R"("landscape":false,"margins":[72,72,72,72]}})",
       "unknown variant `legal`, expected one of `a4`, `letter`, `a5`, `custom`"},
      // A Legal page travels as a custom size; the word "legal" itself is refused above.
      {R"({"blocks":[],"pageSetup":{"size":"custom","widthPt":612,"heightPt":1008,)"
       R"("landscape":false,"margins":[72,72,72,72]}})",
       "ok"},
      {R"({"blocks":{}})", "invalid type: map, expected a sequence"},
  };
  for (const Case& c : cases) expect_case(c);
}

TEST(WriterDocumentJsonTest, MinimalDocumentTakesDefaultsAndWritesEveryKey) {
  WriterDocument from_text;
  const auto o = read_three(kReaders, R"({"blocks":[]})", &from_text);
  ASSERT_EQ(o.text, "ok");
  EXPECT_EQ(from_text, WriterDocument{});
  EXPECT_FALSE(from_text.footer.show_page_number);
  EXPECT_EQ(write(from_text), kEmptyDocument);
}

TEST(WriterDocumentJsonTest, KeyOrderDoesNotMatter) {
  const std::string forward =
      R"({"metadata":{"title":"T","author":"A","subject":"","keywords":""},)"
      R"("header":{"left":"l","center":"c","right":"r","showPageNumber":true},)"
      R"("blocks":[{"type":"pageBreak"}],)"
      R"("comments":[{"id":"c1","author":"Ayşe","createdAt":"2024","quote":"q","text":"t","resolved":true}]})";
  const std::string reverse =
      R"({"comments":[{"resolved":true,"text":"t","quote":"q","createdAt":"2024","author":"Ayşe","id":"c1"}],)"
      R"("blocks":[{"type":"pageBreak"}],)"
      R"("header":{"showPageNumber":true,"right":"r","center":"c","left":"l"},)"
      R"("metadata":{"keywords":"","subject":"","author":"A","title":"T"}})";
  WriterDocument a, b, c;
  ASSERT_EQ(read_three(kReaders, forward, &a).text, "ok");
  ASSERT_EQ(read_three(kReaders, reverse, &b, &c).text, "ok");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a.comments.at(0).author, "Ayşe");
  EXPECT_TRUE(a.header.show_page_number);
}

TEST(WriterDocumentJsonTest, BlankDocumentRoundTripsByteForByte) {
  const WriterDocument blank = WriterDocument::blank("");
  const std::string text = write(blank);
  EXPECT_NE(text.find(R"("footer":{"left":"","center":"","right":"","showPageNumber":true})"),
            std::string::npos);
  EXPECT_NE(text.find(
                R"("blocks":[{"type":"paragraph","align":"left","runs":[{"type":"text","text":"",)"
                R"("marks":{"bold":false,"italic":false,"underline":false,"strike":false,)"
                R"("code":false,"superscript":false,"subscript":false,"revision":null,)"
                R"("fontFamily":null,"fontSizePt":null,"color":null,"highlight":null}}]}])"),
            std::string::npos);
  WriterDocument t, v, c;
  const auto o = read_three(kReaders, text, &t, &v, &c);
  ASSERT_EQ(o.text, "ok");
  ASSERT_EQ(o.value, "ok");
  ASSERT_EQ(o.content, "ok");
  EXPECT_EQ(t, blank);
  EXPECT_EQ(v, blank);
  EXPECT_EQ(c, blank);
  EXPECT_EQ(write(v), text);
}

TEST(WriterDocumentJsonTest, NonFiniteNumbersNeverMakeTheTextUnreadable) {
  WriterDocument doc = WriterDocument::blank("n");
  doc.page_setup.width_pt = std::numeric_limits<double>::quiet_NaN();
  doc.page_setup.margins.left_pt = std::numeric_limits<double>::infinity();
  WriterBlock::Image image;
  image.data_url = "data:image/png;base64,AA==";
  image.width_pt = std::numeric_limits<double>::infinity();
  image.height_pt = 40.0;
  doc.blocks.push_back(WriterBlock{image});
  auto& run = std::get<InlineNode::Text>(
      std::get<WriterBlock::Paragraph>(doc.blocks[0].value).runs[0].value);
  run.marks.font_size_pt = std::numeric_limits<double>::quiet_NaN();

  const std::string text = write(doc);
  WriterDocument back;
  ASSERT_EQ(read_three(kReaders, text, &back).text, "ok") << text;
  EXPECT_EQ(back.page_setup.width_pt, 595.28);
  EXPECT_EQ(back.page_setup.margins.left_pt, 72.0);
  const auto& read_image = std::get<WriterBlock::Image>(back.blocks[1].value);
  EXPECT_FALSE(read_image.width_pt.has_value());
  EXPECT_EQ(read_image.height_pt, 40.0);
  EXPECT_FALSE(std::get<InlineNode::Text>(
                   std::get<WriterBlock::Paragraph>(back.blocks[0].value).runs[0].value)
                   .marks.font_size_pt.has_value());
}

TEST(WriterDocumentJsonTest, NumbersInPointsAreWrittenWithAFraction) {
  const std::string text =
      R"({"blocks":[{"type":"image","dataUrl":"d","alt":"","widthPt":100,"heightPt":2.5}],)"
      R"("pageSetup":{"size":"custom","widthPt":600,"heightPt":800,"landscape":true,)"
      R"("margins":{"topPt":10,"bottomPt":10,"leftPt":10,"rightPt":10},"columns":0}})";
  WriterDocument doc;
  ASSERT_EQ(read_three<WriterDocument>(kReaders, text, nullptr, &doc).value, "ok");
  const std::string written = write(doc);
  EXPECT_NE(written.find(R"("widthPt":100.0,"heightPt":2.5,"align":"left")"), std::string::npos);
  EXPECT_NE(written.find(R"("size":"custom","widthPt":600.0,"heightPt":800.0,"landscape":true)"),
            std::string::npos);
  EXPECT_NE(written.find(R"("watermark":null,"columns":0})"), std::string::npos);
}

TEST(WriterDocumentJsonTest, DeepNestingIsRefusedInsteadOfOverflowing) {
  std::string text = R"({"blocks":)";
  const int depth = 200;
  for (int i = 0; i < depth; ++i) text += R"([{"type":"blockquote","blocks":)";
  text += "[]";
  for (int i = 0; i < depth; ++i) text += "}]";
  text += "}";
  velmora_json::Reader r(text);
  auto result = read_writer_document_json(r);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message().rfind("recursion limit exceeded", 0), 0u);
}

TEST(WriterDocumentJsonTest, ModerateNestingReadsOnEverySide) {
  std::string text = R"({"blocks":)";
  const int depth = 40;
  for (int i = 0; i < depth; ++i) text += R"([{"type":"blockquote","blocks":)";
  text += "[]";
  for (int i = 0; i < depth; ++i) text += "}]";
  text += "}";
  WriterDocument t, v, c;
  const auto o = read_three(kReaders, text, &t, &v, &c);
  EXPECT_EQ(o.text, "ok");
  EXPECT_EQ(o.value, "ok");
  EXPECT_EQ(o.content, "ok");
  EXPECT_EQ(t, v);
  EXPECT_EQ(t, c);
}

}  // namespace
}  // namespace velmora_model::writer
