#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

#include "velmora/json/base64.h"
#include "velmora/json/rfc3339.h"
#include "velmora/json/uuid.h"
#include "velmora/json/whitespace.h"

namespace vj = velmora_json;

TEST(Base64, EncodesWithPadding) {
  EXPECT_EQ(vj::base64_encode(""), "");
  EXPECT_EQ(vj::base64_encode("f"), "Zg==");
  EXPECT_EQ(vj::base64_encode("fo"), "Zm8=");
  EXPECT_EQ(vj::base64_encode("foo"), "Zm9v");
  EXPECT_EQ(vj::base64_encode(std::string("\xff\xfe\x00", 3)), "//4A");
  std::string all;
  for (int i = 0; i < 256; ++i) all.push_back(static_cast<char>(i));
  EXPECT_EQ(vj::base64_decode(vj::base64_encode(all)).value(), all);
  for (const std::string& tail : {std::string(), std::string("f"), std::string("fo"), std::string("foob"),
                                   std::string(3072, 'x'), all + all + all + all + all + all + all + all + all + all + all + all + all}) {
    std::string out = "data:,";
    vj::base64_encode_append(tail, out);
    EXPECT_EQ(out, "data:," + vj::base64_encode(tail));
  }
}

TEST(Base64, DecodesCanonicalTextOnly) {
  struct Case {
    const char* text;
    const char* result;  // decoded bytes, or the message
    bool ok;
  };
  const Case cases[] = {
      {"", "", true},
      {"Zg==", "f", true},
      {"Zm8=", "fo", true},
      {"Zm9vYmFy", "foobar", true},
      {"Zg", "Invalid padding", false},
      {"Zg=", "Invalid padding", false},
      {"Zm8", "Invalid padding", false},
      {"Z", "Invalid input length: 1", false},
      {"Zm9vZ", "Invalid input length: 5", false},
      {"Zh==", "Invalid last symbol 104, offset 1.", false},
      {"Zm9=", "Invalid last symbol 57, offset 2.", false},
      {"Zm9v\n", "Invalid symbol 10, offset 4.", false},
      {"Zm 9v", "Invalid symbol 32, offset 2.", false},
      {"Zm9v Zm9v", "Invalid symbol 32, offset 4.", false},
      {"Zg=a", "Invalid symbol 61, offset 2.", false},
      {"=AAA", "Invalid symbol 61, offset 0.", false},
      {"Z===", "Invalid symbol 61, offset 1.", false},
      {"Zm8==", "Invalid symbol 61, offset 3.", false},
      {"Zg==Zg==", "Invalid symbol 61, offset 2.", false},
      {"Zm9v-_==", "Invalid symbol 45, offset 4.", false},
  };
  for (const auto& c : cases) {
    auto r = vj::base64_decode(c.text);
    ASSERT_EQ(r.ok(), c.ok) << c.text << " " << r.message();
    EXPECT_EQ(r.ok() ? *r : r.error().message(), c.result) << c.text;
  }
}

TEST(Rfc3339, FractionUsesFewestGroupsOfThreeDigits) {
  using namespace std::chrono;
  const vj::SystemTime base = sys_days{year{2024} / 5 / 1} + hours{12} + minutes{30} + seconds{5};
  EXPECT_EQ(vj::format_rfc3339(base), "2024-05-01T12:30:05+00:00");
  EXPECT_EQ(vj::format_rfc3339(base + milliseconds{100}), "2024-05-01T12:30:05.100+00:00");
  EXPECT_EQ(vj::format_rfc3339(base + microseconds{1500}), "2024-05-01T12:30:05.001500+00:00");
  EXPECT_EQ(vj::format_rfc3339(base + nanoseconds{1}), "2024-05-01T12:30:05.000000001+00:00");
  EXPECT_EQ(vj::format_rfc3339(vj::SystemTime{}), "1970-01-01T00:00:00+00:00");
  EXPECT_EQ(vj::format_rfc3339(sys_days{year{1969} / 12 / 31} + hours{23} + minutes{59} + seconds{59}),
            "1969-12-31T23:59:59+00:00");
}

TEST(Rfc3339, ParsesOffsetsIntoUtc) {
  using namespace std::chrono;
  const vj::SystemTime want = sys_days{year{2024} / 5 / 1} + hours{12} + milliseconds{250};
  for (const char* text : {"2024-05-01T12:00:00.250+00:00", "2024-05-01T12:00:00.25Z",
                           "2024-05-01T15:00:00.250+03:00", "2024-05-01t11:30:00.250-00:30"}) {
    auto t = vj::parse_rfc3339(text);
    ASSERT_TRUE(t.ok()) << text;
    EXPECT_EQ(*t, want) << text;
  }
  for (const char* bad : {"", "2024-05-01", "2024-13-01T00:00:00Z", "2024-05-01T12:00:00",
                          "2024-05-01T12:00:00+0300", "2024-05-01T12:00:00Zx", "2024-02-30T00:00:00Z"})
    EXPECT_FALSE(vj::parse_rfc3339(bad).ok()) << bad;
  auto now = vj::now_rfc3339();
  EXPECT_EQ(vj::format_rfc3339(*vj::parse_rfc3339(now)), now);
}

TEST(Uuid, RandomVersion4) {
  const std::regex form("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}");
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    std::string id = vj::new_uuid_v4();
    EXPECT_TRUE(std::regex_match(id, form)) << id;
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 50u);
}

TEST(Whitespace, TrimsUnicodeWhiteSpaceAtBothEndsOnly) {
  struct Case {
    std::string text;
    std::string want;
  };
  const Case cases[] = {
      {" \t\n\v\f\rabc \r\n", "abc"},
      {"\xc2\xa0\xe3\x80\x80x y\xe2\x80\xa8\xc2\x85", "x y"},
      {"\xe2\x80\x80\xe2\x80\x8a a\xe1\x9a\x80", "a"},
      {"\xe2\x80\x8bzero-width\xe2\x80\x8b", "\xe2\x80\x8bzero-width\xe2\x80\x8b"},
      {"  ", ""},
      {"a \xe2\x80\xaf b", "a \xe2\x80\xaf b"},
      {"\xff ", "\xff"},
      // Ending in printable ASCII, beginning beyond it: white space or not by its first byte.
      {"\xc3\xa7" "al\xc4\xb1\xc5\x9fma", "\xc3\xa7" "al\xc4\xb1\xc5\x9fma"},
      {"\xc2\xa0x", "x"},
      {"\xe3\x80\x80x", "x"},
      {"\xe2\x80\x8bx", "\xe2\x80\x8bx"},
  };
  for (const auto& c : cases) EXPECT_EQ(vj::trim_unicode_whitespace(c.text), c.want) << c.text;
  EXPECT_TRUE(vj::is_blank(" \xe2\x81\x9f\t"));
  EXPECT_FALSE(vj::is_blank(" x "));
}
