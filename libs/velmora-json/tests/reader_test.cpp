// Syntax faults of the text reader, with the exact message and position.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>

#include "velmora/json/json.h"

namespace vj = velmora_json;

namespace {

// "ok" as the message marks a text that must be accepted, so one table can mix good and faulty
// texts. The text is a C string and ends at its first zero byte, so a row cannot hold a raw zero.
struct Case {
  const char* text;
  const char* message;
};

std::string value_error(const std::string& text) {
  auto v = vj::parse_value(text);
  return v.ok() ? "ok" : v.error().message();
}

std::string content_error(const std::string& text) {
  auto v = vj::parse_content(text);
  return v.ok() ? "ok" : v.error().message();
}

// Skips one value without building a tree, and calls finish only if that went well, so the first
// fault met is the one reported.
std::string skip_error(const std::string& text) {
  vj::Reader r(text);
  vj::Status st = r.skip_value();
  if (st.ok()) st = r.finish();
  return st.ok() ? "ok" : st.error().message();
}

}  // namespace

TEST(Reader, SyntaxFaultsCarryMessageAndPosition) {
  const Case cases[] = {
      {"", "EOF while parsing a value at line 1 column 0"},
      {"   ", "EOF while parsing a value at line 1 column 3"},
      {"x", "expected value at line 1 column 1"},
      {"nul", "EOF while parsing a value at line 1 column 3"},
      {"nulx", "expected ident at line 1 column 4"},
      {"tru", "EOF while parsing a value at line 1 column 3"},
      {"1 2", "trailing characters at line 1 column 3"},
      {"[", "EOF while parsing a list at line 1 column 1"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"[1,", "EOF while parsing a value at line 1 column 3"},
      {"[1,]", "trailing comma at line 1 column 4"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"[}", "expected value at line 1 column 2"},
      {"{", "EOF while parsing an object at line 1 column 1"},
      {"{\"a\"", "EOF while parsing an object at line 1 column 4"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"{\"a\":", "EOF while parsing a value at line 1 column 5"},
      {"{1:1}", "key must be a string at line 1 column 2"},
      {"{\"a\":1,}", "trailing comma at line 1 column 8"},
      {"{\"a\":1 \"b\":2}", "expected `,` or `}` at line 1 column 8"},
      {"\"abc", "EOF while parsing a string at line 1 column 4"},
      {"\"a\\x\"", "invalid escape at line 1 column 4"},
      {"\"\\u12G4\"", "invalid escape at line 1 column 7"},
      {"\"\\u12", "EOF while parsing a string at line 1 column 5"},
      {"\"\\uDC00\"", "lone leading surrogate in hex escape at line 1 column 7"},
      {"\"\\uD800\"", "unexpected end of hex escape at line 1 column 8"},
      {"\"\\uD800\\u0041\"", "lone leading surrogate in hex escape at line 1 column 13"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 3"},
      {"\"a\nb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 2 column 0"},
      {"\"\xff\"", "invalid unicode code point at line 1 column 3"},
      {"\"\xed\xa0\x80\"", "invalid unicode code point at line 1 column 5"},
      {"01", "invalid number at line 1 column 2"},
      {"-", "EOF while parsing a value at line 1 column 1"},
      {"-x", "invalid number at line 1 column 2"},
      {"1.", "EOF while parsing a value at line 1 column 2"},
      {"1.x", "invalid number at line 1 column 3"},
      {"1e", "EOF while parsing a value at line 1 column 2"},
      {"1e+", "EOF while parsing a value at line 1 column 3"},
      {"1ex", "invalid number at line 1 column 3"},
      {"1e400", "number out of range at line 1 column 5"},
      {"-1e400", "number out of range at line 1 column 6"},
      {"[\n  1,\n  x]", "expected value at line 3 column 3"},
      {"{\n\"a\": [1,\n2,]}", "trailing comma at line 3 column 3"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value_error(c.text), c.message) << "text: " << c.text;
    // Content must give the same message and position as Value for each row, although the two
    // trees store objects differently.
    EXPECT_EQ(content_error(c.text), c.message) << "text: " << c.text;
  }
}

TEST(Reader, NestingLimitIs128Levels) {
  for (char open : {'[', '{'}) {
    // An object level needs a key before the next one can open, so it adds five bytes: a depth of
    // 2 gives {"k":{"k":1}}.
    auto nest = [&](int depth) {
      std::string s;
      for (int i = 0; i < depth; ++i) s += open == '[' ? "[" : "{\"k\":";
      s += "1";
      for (int i = 0; i < depth; ++i) s += open == '[' ? ']' : '}';
      return s;
    };
    EXPECT_EQ(value_error(nest(128)), "ok");
    std::string deep = nest(129);
    std::string msg = value_error(deep);
    // The fault sits on the 129th opening byte. For arrays that is column 129; for objects 128
    // full levels of 5 bytes come first, so it is 640 + 1 = 641.
    std::size_t column = open == '[' ? 129 : 128 * 5 + 1;
    EXPECT_EQ(msg, "recursion limit exceeded at line 1 column " + std::to_string(column));
    EXPECT_EQ(content_error(deep), msg);
  }
  // Far deeper input fails the same way instead of exhausting the stack.
  EXPECT_EQ(value_error(std::string(100000, '[')), "recursion limit exceeded at line 1 column 129");
}

TEST(Reader, SkippingChecksSyntaxButNotRangeOrDepth) {
  // Skipping words some faults differently from parsing: [1,] gives "expected value" instead of
  // "trailing comma", a raw tab in a string is located at column 2 instead of 3, and "1." is an
  // invalid number instead of an early end. 1e400 passes because the number's range is not
  // checked.
  const Case cases[] = {
      {"[1,{\"a\":[true,null,\"x\\n\"]},-2.5e3]", "ok"},
      {"1e400", "ok"},
      {"[1,]", "expected value at line 1 column 4"},
      {"{\"a\":1,}", "key must be a string at line 1 column 8"},
      {"{\"a\" 1}", "expected `:` at line 1 column 6"},
      {"[1 2]", "expected `,` or `]` at line 1 column 4"},
      {"{\"a\":1 2}", "expected `,` or `}` at line 1 column 8"},
      {"[1", "EOF while parsing a list at line 1 column 2"},
      {"\"a\tb\"", "control character (\\u0000-\\u001F) found while parsing a string at line 1 column 2"},
      {"1.", "invalid number at line 1 column 2"},
  };
  for (const auto& c : cases) EXPECT_EQ(skip_error(c.text), c.message) << "text: " << c.text;
  // 200 levels would break the limit of 128 that parsing keeps.
  EXPECT_EQ(skip_error(std::string(200, '[') + std::string(200, ']')), "ok");
}

TEST(Reader, StringsDecodeEscapesAndKeepRawUtf8) {
  struct StrCase {
    const char* text;
    std::string want;
  };
  const StrCase cases[] = {
      {R"("plain")", "plain"},
      {R"("a\"b\\c\/d\b\f\n\r\t")", "a\"b\\c/d\b\f\n\r\t"},
      {R"("\u0041\u00e9\u20AC")", "A\xc3\xa9\xe2\x82\xac"},
      {R"("\ud83d\ude00")", "\xf0\x9f\x98\x80"},
      {"\"\xc3\xa7ok \xe2\x82\xac\"", "\xc3\xa7ok \xe2\x82\xac"},
      {R"("\u0000")", std::string(1, '\0')},
      {R"("a long string without any escapes at all, more than eight bytes")",
       "a long string without any escapes at all, more than eight bytes"},
  };
  for (const auto& c : cases) {
    vj::Reader r(c.text);
    std::string out;
    ASSERT_TRUE(r.read_string(out).ok()) << c.text;
    EXPECT_EQ(out, c.want) << c.text;
  }
}

TEST(Reader, NumbersKeepIntegerKinds) {
  // The long numbers sit on the edges of the integer kinds: 2^64 - 1 is still U64 and one more
  // becomes F64; -2^63 is still an integer and one less becomes F64.
  auto v = vj::parse_value(
      "[0,-0,-1,18446744073709551615,18446744073709551616,-9223372036854775808,"
      "-9223372036854775809,1.5,1e-400,2E3]");
  ASSERT_TRUE(v.ok()) << v.message();
  const auto& a = v->as_array();
  using K = vj::Value::Kind;
  EXPECT_EQ(a[0].kind(), K::U64);
  EXPECT_EQ(a[1].kind(), K::F64);  // -0 is not an integer
  // -0.0 compares equal to 0.0, so the sign has to be tested by itself.
  EXPECT_TRUE(std::signbit(a[1].as_f64_exact()));
  EXPECT_EQ(a[2].as_i64(), -1);
  EXPECT_EQ(a[3].as_u64(), 18446744073709551615ULL);
  EXPECT_EQ(a[4].kind(), K::F64);
  // 2^64 is a power of two and exact as a double, so plain equality is valid here.
  EXPECT_EQ(a[4].as_f64_exact(), 18446744073709551616.0);
  EXPECT_EQ(a[5].as_i64(), INT64_MIN);
  EXPECT_EQ(a[6].kind(), K::F64);
  EXPECT_EQ(a[7].as_f64_exact(), 1.5);
  // A number too small for a double becomes zero and is accepted, whereas the too large 1e400 is
  // an error.
  EXPECT_EQ(a[8].as_f64_exact(), 0.0);
  EXPECT_EQ(a[9].as_f64_exact(), 2000.0);
}

TEST(Reader, ValueSortsKeysAndKeepsLastRepeat) {
  auto v = vj::parse_value(R"({"b":1,"a":2,"b":3,"A":4})");
  ASSERT_TRUE(v.ok());
  // Keys are written in byte order, so "A" (0x41) comes before "a" (0x61).
  EXPECT_EQ(vj::to_json_text(*v), R"({"A":4,"a":2,"b":3})");
  auto c = vj::parse_content(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(c.ok());
  // Content keeps both "b" entries in text order, and find returns the first one, 1, where the
  // Value kept the last, 3.
  ASSERT_EQ(c->as_object().size(), 3u);
  EXPECT_EQ(c->as_object()[0].first, "b");
  EXPECT_EQ(c->find("b")->as_u64(), 1u);
}

TEST(Tree, BuiltInCodeLikeParsed) {
  // The key "z" is given twice, and the later 2 wins just as it does in parsed text.
  vj::Value built(vj::Value::Object{{"z", 1LL}, {"a", vj::Value::Array{true, nullptr, 2.5, "s", -3}},
                                    {"z", 2ULL}});
  EXPECT_EQ(vj::to_json_text(built), R"({"a":[true,null,2.5,"s",-3],"z":2})");
  EXPECT_TRUE(built == vj::parse_value(vj::to_json_text(built)).value());
  EXPECT_EQ(built.find("z")->as_u64(), 2u);
  EXPECT_EQ(built.find("y"), nullptr);
}

namespace {

// What take gives for `literal` at the start of `text`, and where the reader then stands.
template <std::size_t N>
std::string taken(const std::string& text, const char (&literal)[N]) {
  // N is the array size and counts the closing zero, so "null" has an N of 5, yet a match moves
  // the reader by 4.
  vj::Reader r(text);
  const bool took = r.take(literal);
  return std::string(took ? "took" : "left") + " at " + std::to_string(r.offset());
}

}  // namespace

// Literals of every length around a word: a difference at the first, a middle or the last byte,
// or a text that ends before the literal, leaves the reader where it was.
TEST(Reader, TakesALiteralOnlyWhenEveryByteComesNext) {
  // The literal is 11 bytes long; the next four rows break it at the last byte, the first byte, in
  // the middle, and by ending the text one byte early.
  EXPECT_EQ(taken(",\"formula\":null", ",\"formula\":"), "took at 11");
  EXPECT_EQ(taken(",\"formula\"=null", ",\"formula\":"), "left at 0");
  EXPECT_EQ(taken(";\"formula\":null", ",\"formula\":"), "left at 0");
  EXPECT_EQ(taken(",\"formulb\":null", ",\"formula\":"), "left at 0");
  EXPECT_EQ(taken(",\"formula\"", ",\"formula\":"), "left at 0");
  // Here the literal is exactly 8 bytes; the rows below go on with 16, 20, 4 and 1.
  EXPECT_EQ(taken("abcdefgh!", "abcdefgh"), "took at 8");
  EXPECT_EQ(taken("abcdefgX", "abcdefgh"), "left at 0");
  EXPECT_EQ(taken("{\"type\":\"empty\"},", "{\"type\":\"empty\"}"), "took at 16");
  EXPECT_EQ(taken("{\"type\":\"empty\"]", "{\"type\":\"empty\"}"), "left at 0");
  EXPECT_EQ(taken("{\"type\":\"emptY\"}", "{\"type\":\"empty\"}"), "left at 0");
  EXPECT_EQ(taken(",\"dynamicArray\":true}", ",\"dynamicArray\":true"), "took at 20");
  EXPECT_EQ(taken(",\"dynamicArray\":truE}", ",\"dynamicArray\":true"), "left at 0");
  EXPECT_EQ(taken(",\"dynamicArrAy\":true}", ",\"dynamicArray\":true"), "left at 0");
  EXPECT_EQ(taken(",\"dynamicArray\":tru", ",\"dynamicArray\":true"), "left at 0");
  EXPECT_EQ(taken("null", "null"), "took at 4");
  EXPECT_EQ(taken("nul", "null"), "left at 0");
  EXPECT_EQ(taken("}", "}"), "took at 1");
}
