/*
 * Holds the JSON scanner to the same verdicts as the tree reader: both get the same texts, and
 * only their agreement is checked. Further tests fix the nesting limit and the decoding of string
 * escapes.
 */
#include "json_scan.h"

#include <gtest/gtest.h>

#include "velmora/json/tree.h"

namespace velmora_core::detail {
namespace {

// The end check matters as much as the skip: "1 2" starts with a valid value and fails only
// because text is left over.
bool scans(std::string_view text, int open_around = 0) {
  JsonScanner s(text);
  return s.skip_value(open_around) && s.at_end_after_ws();
}

TEST(JsonScanner, AgreesWithTheReaderOnValidity) {
  const char* cases[] = {
      "null", "true", "false", "0", "-0", "12.5e-3", "1E+2", "\"\"", "\"a\\\"b\\\\c\\/\\n\\u00e9\"",
      "\"\\ud83d\\ude00\"", "\"ğüş😀\"", "[]", "{}", " [1, {\"a\": [true, null]}, \"x\"] ",
      "{\"a\":1,\"a\":2}",
      // invalid
      "", "nul", "tru", "01", "1.", ".5", "-", "1e", "+1", "[1,]", "[1 2]", "{\"a\" 1}", "{\"a\":1,}",
      "{1:2}", "[", "{\"a\":", "\"abc", "\"a\tb\"", "\"\\x\"", "\"\\u12g4\"", "\"\\ud800\"",
      "\"\\udc00\"", "\"\\ud800\\u0041\"", "\"\xff\"", "\"\xc0\xaf\"", "\"\xed\xa0\x80\"", "1 2",
      "[1]]", "NaN", "'a'",
  };
  for (const char* text : cases) {
    bool reader_ok = velmora_json::parse_value(text).ok();
    EXPECT_EQ(scans(text), reader_ok) << text;
  }
}

TEST(JsonScanner, DepthLimitCountsTheContainersAround) {
  auto nested = [](int depth) { return std::string(depth, '[') + std::string(depth, ']'); };
  EXPECT_TRUE(scans(nested(128)));
  EXPECT_FALSE(scans(nested(129)));
  // Two containers around plus 126 inside make 128, the deepest accepted; 127 inside make 129 and
  // are refused.
  EXPECT_TRUE(scans(nested(126), 2));
  EXPECT_FALSE(scans(nested(127), 2));
  EXPECT_FALSE(scans(nested(100000)));  // no stack overflow either
}

TEST(JsonScanner, ReadStringDecodesEscapes) {
  JsonScanner s(" \"k\\u0065y\\n\" ");
  std::string out;
  ASSERT_TRUE(s.read_string(out));
  EXPECT_EQ(out, "key\n");
}

}  // namespace
}  // namespace velmora_core::detail
