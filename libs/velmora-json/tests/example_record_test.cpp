// The worked example: one field table, four ways in and out.
#include <gtest/gtest.h>

#include "example_record.h"

namespace vj = velmora_json;
using example::PageMargins;
using example::Sample;

TEST(ExampleRecord, ReadsFromTextValueAndContentAlike) {
  const std::string text = R"({"topPt":10,"bottomPt":20.5,"leftPt":30,"rightPt":40})";
  const PageMargins want{10, 20.5, 30, 40};

  // File side: straight from the text.
  auto direct = vj::parse_json<PageMargins>(text);
  ASSERT_TRUE(direct.ok()) << direct.message();
  EXPECT_EQ(*direct, want);

  // Command side: from the argument tree.
  auto value = vj::parse_value(text);
  ASSERT_TRUE(value.ok());
  PageMargins from_value{};
  ASSERT_TRUE(vj::from_value(*value, from_value).ok());
  EXPECT_EQ(from_value, want);

  // Buffered: held as content first.
  auto content = vj::parse_content(text);
  ASSERT_TRUE(content.ok());
  PageMargins from_content{};
  ASSERT_TRUE(vj::from_content(*content, from_content).ok());
  EXPECT_EQ(from_content, want);

  EXPECT_EQ(vj::to_json(want), R"({"topPt":10.0,"bottomPt":20.5,"leftPt":30.0,"rightPt":40.0})");
}

TEST(ExampleRecord, NestedRecordRoundTrips) {
  Sample s;
  s.title = "Rapor";
  s.size = example::PageSizeKind::Legal;
  s.margins = {1, 2, 3, 4};
  s.columns = 2;
  std::string text = vj::to_json(s);
  EXPECT_EQ(text,
            R"({"title":"Rapor","size":"legal","margins":{"topPt":1.0,"bottomPt":2.0,"leftPt":3.0,"rightPt":4.0},"watermark":null,"columns":2})");
  auto back = vj::parse_json<Sample>(text);
  ASSERT_TRUE(back.ok()) << back.message();
  EXPECT_EQ(*back, s);
}

TEST(ExampleRecord, AccessorFields) {
  auto c = vj::parse_json<example::Counter>(R"({"count":3})");
  ASSERT_TRUE(c.ok()) << c.message();
  EXPECT_EQ(c->count(), 3u);
  EXPECT_FALSE(c->label().has_value());  // a missing optional is empty
  EXPECT_EQ(vj::to_json(*c), R"({"count":3,"label":null})");
  EXPECT_EQ(vj::parse_json<example::Counter>(R"({"label":"x"})").error().message(),
            "missing field `count` at line 1 column 13");
  auto v = vj::parse_value(R"([7,"x"])");
  example::Counter from_value;
  ASSERT_TRUE(vj::from_value(*v, from_value).ok());
  EXPECT_EQ(from_value.label(), std::optional<std::string>("x"));
}

// A check-only read keeps one element of each sequence but must judge every text exactly as
// the full read does, message and position included.
TEST(ExampleRecord, CheckOnlyReadJudgesLikeTheFullRead) {
  const std::string good = R"({"title":"a","size":"a4","margins":{"topPt":1},"watermark":null})";
  const std::string texts[] = {
      "[" + good + "," + good + "," + good + "]",
      "[" + good + R"(,{"size":"a4","margins":{},"watermark":null}])",
      "[" + good + "," + good + R"(,{"title":5,"size":"a4","margins":{},"watermark":null}])",
      "[" + good + "," + good + R"(,{"title":"x","size":"b9","margins":{},"watermark":null}])",
      "[" + good + "," + good + R"(,{"title":"x","title":"y","size":"a4","margins":{},"watermark":null}])",
      "[" + good + "," + good,
      "[[" + good + "],[" + good + "," + good + "]]",
      "[[" + good + "],[" + good + R"(,{"title":"x"}]])",
  };
  for (const std::string& text : texts) {
    const bool nested = text.starts_with("[[");
    auto judge = [&] {
      return nested ? vj::parse_json<std::vector<std::vector<Sample>>>(text).message()
                    : vj::parse_json<std::vector<Sample>>(text).message();
    };
    const std::string full = judge();
    vj::CheckOnlyScope check_only;
    EXPECT_EQ(judge(), full) << text;
  }
  auto kept = [&] {
    vj::CheckOnlyScope check_only;
    return vj::parse_json<std::vector<Sample>>(texts[0]);
  }();
  ASSERT_TRUE(kept.ok());
  EXPECT_EQ(kept->size(), 1u);
  EXPECT_EQ(vj::parse_json<std::vector<Sample>>(texts[0])->size(), 3u);
}
