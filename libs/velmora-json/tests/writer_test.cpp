#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "velmora/json/json.h"

namespace vj = velmora_json;

TEST(Writer, DoublesInShortestRoundTripLayout) {
  struct Case {
    double v;
    const char* text;
  };
  const Case cases[] = {
      {0.0, "0.0"},
      {-0.0, "-0.0"},
      {1.0, "1.0"},
      {100.0, "100.0"},
      {0.1, "0.1"},
      {0.3, "0.3"},
      {-2.5, "-2.5"},
      {595.28, "595.28"},
      {123456.789, "123456.789"},
      {1e15, "1000000000000000.0"},
      {-7.0, "-7.0"},
      {9007199254740991.0, "9007199254740991.0"},
      {-9007199254740991.0, "-9007199254740991.0"},
      {9007199254740992.0, "9007199254740992.0"},
      {9007199254740994.0, "9007199254740994.0"},
      {9999999999999998.0, "9999999999999998.0"},
      {4503599627370495.5, "4503599627370495.5"},
      {1e16, "1e16"},
      {1.5e16, "1.5e16"},
      {1.234e33, "1.234e33"},
      {1234567890123456.7, "1234567890123456.8"},
      {0.00001, "0.00001"},
      {2.5e-5, "0.000025"},
      {1e-7, "1e-7"},
      {1.5e-7, "1.5e-7"},
      {5e-324, "5e-324"},
      {1.7976931348623157e308, "1.7976931348623157e308"},
      {std::numeric_limits<double>::quiet_NaN(), "null"},
      {std::numeric_limits<double>::infinity(), "null"},
      {-std::numeric_limits<double>::infinity(), "null"},
  };
  for (const auto& c : cases) EXPECT_EQ(vj::format_f64(c.v), c.text) << c.text;
  // Every finite text reads back to the same double.
  for (const auto& c : cases) {
    if (!std::isfinite(c.v)) continue;
    auto back = vj::parse_json<double>(c.text);
    ASSERT_TRUE(back.ok()) << c.text;
    EXPECT_EQ(*back, c.v) << c.text;
  }
}

TEST(Writer, StringEscaping) {
  std::string out;
  vj::append_json_string(out, std::string("a\"b\\c/\n\t\r\b\f\x01\x1f\x7f \xc3\xa7\xe2\x80\xa8"));
  EXPECT_EQ(out, "\"a\\\"b\\\\c/\\n\\t\\r\\b\\f\\u0001\\u001f\x7f \xc3\xa7\xe2\x80\xa8\"");
  // Escaped text reads back to the original bytes.
  auto back = vj::parse_json<std::string>(out);
  ASSERT_TRUE(back.ok());
  EXPECT_EQ(*back, std::string("a\"b\\c/\n\t\r\b\f\x01\x1f\x7f \xc3\xa7\xe2\x80\xa8"));
}

TEST(Writer, StringSizeIsWhatEscapingAppends) {
  // Escapes at each place of an eight-byte word and past it, beside plain and non-ASCII bytes.
  const std::string texts[] = {"", "plain", "=SUM(A1:A100)", std::string("a\0b", 3), "tab\there",
                               "\"quoted\" and \\ back", "\x01\x1f\x7f\xc3\xa7 \xe2\x80\xa8 twelve bytes\n",
                               "0123456\"", "01234567\"", "0123456789abcdef\\"};
  for (const std::string& t : texts) {
    std::string out = "x";
    vj::append_json_string(out, t);
    EXPECT_EQ(vj::json_string_size(t), out.size() - 1) << out;
  }
}

// Long runs are passed over eight bytes at a time: a byte to escape at any place in a word,
// next to the word's edges or in the short tail, is still escaped, and bytes from 0x20 up
// (0x7f and those beyond ASCII among them) are kept as they are.
TEST(Writer, StringEscapingAtEveryPlaceOfALongRun) {
  const std::pair<char, std::string> specials[] = {
      {'"', "\\\""}, {'\\', "\\\\"}, {'\n', "\\n"}, {'\x1f', "\\u001f"}, {'\0', "\\u0000"},
      {' ', " "},    {'\x7f', "\x7f"}, {'\x80', "\x80"},  {'\xff', "\xff"}};
  for (std::size_t length : {std::size_t{23}, std::size_t{5000}}) {
    for (const auto& [c, escaped] : specials) {
      for (std::size_t at = 0; at < 23; ++at) {
        std::string text(length, 'x');
        const std::size_t place = at < 12 ? at : length - 23 + at;
        text[place] = c;
        std::string out;
        vj::append_json_string(out, text);
        EXPECT_EQ(out, "\"" + text.substr(0, place) + escaped + text.substr(place + 1) + "\"")
            << int(c) << " at " << place << " of " << length;
      }
    }
  }
}

TEST(Writer, CompactAndPrettyLayouts) {
  auto v = vj::parse_value(R"({"b":[1,{"c":null},[]],"a":{},"d":"x","e":-3,"f":true})");
  ASSERT_TRUE(v.ok());
  EXPECT_EQ(vj::to_json_text(*v), R"({"a":{},"b":[1,{"c":null},[]],"d":"x","e":-3,"f":true})");
  EXPECT_EQ(vj::to_json_text(*v, true),
            "{\n"
            "  \"a\": {},\n"
            "  \"b\": [\n"
            "    1,\n"
            "    {\n"
            "      \"c\": null\n"
            "    },\n"
            "    []\n"
            "  ],\n"
            "  \"d\": \"x\",\n"
            "  \"e\": -3,\n"
            "  \"f\": true\n"
            "}");
  EXPECT_EQ(vj::to_json_text(vj::Value(vj::Value::Array{}), true), "[]");
}

TEST(Writer, ContentKeepsOrderAndRepeats) {
  auto c = vj::parse_content(R"({"b":1,"a":2.0,"b":-0})");
  ASSERT_TRUE(c.ok());
  std::string out;
  vj::Writer w(out);
  vj::write_tree(w, *c);
  EXPECT_EQ(out, R"({"b":1,"a":2.0,"b":-0.0})");
}
