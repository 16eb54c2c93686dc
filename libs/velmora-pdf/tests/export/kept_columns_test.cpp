#include "export/kept_columns.h"

#include <gtest/gtest.h>

#include "velmora/json/base64.h"

namespace velmora_pdf::exports::detail {
namespace {

using velmora_model::common::PassthroughPart;

std::string document(const std::string& sections) {
  return R"(<w:document xmlns:w="http://schemas.openxmlformats.org/wordprocessingml/2006/main"><w:body>)" + sections +
         "</w:body></w:document>";
}

// Each kept section's columns: their widths and the gaps after them in points, alike columns with
// no width of their own (0), and none where the count alone holds or the file says nothing sane.
TEST(KeptColumns, ReadsEachSectionsOwnWidthsAndGaps) {
  const struct {
    const char* name;
    std::string sections;
    std::vector<KeptColumns> expected;
  } cases[] = {
      {"unequal", R"(<w:sectPr><w:cols w:num="2" w:equalWidth="0"><w:col w:w="2000" w:space="400"/><w:col w:w="3000"/></w:cols></w:sectPr>)",
       {{{100, 150}, {20, 0}}}},
      {"alike with a gap", R"(<w:sectPr><w:cols w:num="3" w:space="360"/></w:sectPr>)", {{{0, 0, 0}, {18, 18, 0}}}},
      {"one column", R"(<w:sectPr><w:cols w:space="708"/></w:sectPr>)", {{}}},
      {"a column without a width", R"(<w:sectPr><w:cols w:num="2" w:equalWidth="0"><w:col w:w="2000"/><w:col/></w:cols></w:sectPr>)",
       {{}}},
      {"fewer columns than the count", R"(<w:sectPr><w:cols w:num="3" w:equalWidth="0"><w:col w:w="2000"/><w:col w:w="2000"/></w:cols></w:sectPr>)",
       {{}}},
      {"each section in order",
       R"(<w:p><w:pPr><w:sectPr><w:cols w:num="2" w:space="0"/></w:sectPr></w:pPr></w:p><w:sectPr/>)",
       {{{0, 0}, {0, 0}}, {}}},
  };
  for (const auto& c : cases) {
    const auto got = kept_columns({{"word/document.xml", velmora_json::base64_encode(document(c.sections))}});
    ASSERT_EQ(got.size(), c.expected.size()) << c.name;
    for (std::size_t i = 0; i < got.size(); ++i) {
      EXPECT_EQ(got[i].widths_pt, c.expected[i].widths_pt) << c.name << " section " << i;
      EXPECT_EQ(got[i].gaps_pt, c.expected[i].gaps_pt) << c.name << " section " << i;
    }
  }
  EXPECT_TRUE(kept_columns({PassthroughPart{"word/styles.xml", velmora_json::base64_encode("<w:styles/>")}}).empty());
}

}  // namespace
}  // namespace velmora_pdf::exports::detail
