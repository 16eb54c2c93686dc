// Record, enumeration and primitive field readers over the three sources.
#include <gtest/gtest.h>

#include <string>

#include "example_record.h"

namespace vj = velmora_json;
using example::PageMargins;
using example::Sample;

namespace {

// "ok" in a message column means the read must succeed. A "-" marks a text that is not valid JSON,
// so no tree can be built from it and just the direct read is tested; check itself does not know
// this mark, so the caller must filter such rows out.
struct Case {
  const char* text;
  const char* text_message;     // reading the text directly (with position)
  const char* value_message;    // reading the parsed Value (command side)
  const char* content_message;  // reading buffered Content
};

// Reads one text by three routes, straight from the text, through a Value and through Content, and
// compares each outcome with its own column. The routes need separate messages because a Value has
// sorted keys without repeats, Content keeps order and repeats, and only the direct read knows
// positions.
template <class T>
void check(const Case& c) {
  auto direct = vj::parse_json<T>(c.text);
  EXPECT_EQ(direct.ok() ? "ok" : direct.error().message(), c.text_message) << "text: " << c.text;

  auto value = vj::parse_value(c.text);
  // ASSERT returns from check alone, so the caller's loop still goes on to the next row.
  ASSERT_TRUE(value.ok()) << c.text;
  // The braces start the target from its default member values, which a defaulted field keeps when
  // its key is absent.
  T from_value{};
  vj::Status sv = vj::from_value(*value, from_value);
  EXPECT_EQ(sv.ok() ? "ok" : sv.error().message(), c.value_message) << "value: " << c.text;
  if (!sv.ok()) {
    // A tree carries no line or column, so a fault found in it must not claim a position. This is
    // asked only after a failure, when there is an error to look at.
    EXPECT_FALSE(sv.error().located());
  }

  // Content is built from the text again and not from the Value, which has already dropped
  // repeated keys.
  auto content = vj::parse_content(c.text);
  ASSERT_TRUE(content.ok()) << c.text;
  T from_content{};
  vj::Status sc = vj::from_content(*content, from_content);
  EXPECT_EQ(sc.ok() ? "ok" : sc.error().message(), c.content_message) << "content: " << c.text;
}

// The tail of the unknown variant message, in the order the names are listed. The table rows spell
// it out themselves, so a change to the names must be made in both places.
constexpr const char* kSizes = "one of `a4`, `letter`, `legal`, `custom`";

}  // namespace

TEST(Record, ObjectAndArrayFormsOfADefaultedRecord) {
  // Missing fields keep their defaults in the object form and at the end of the array form, and
  // unknown keys are skipped along with whatever they hold. A repeated key is a fault in the text
  // and in Content, at column 18 for the second topPt, the closing quote of that key. The Value
  // holds just the last repeat, so it reads well even when the first one was null. A fifth array
  // element fails on all three routes, but with three different messages.
  const Case cases[] = {
      {R"({"topPt":1,"bottomPt":2,"leftPt":3,"rightPt":4})", "ok", "ok", "ok"},
      {R"({})", "ok", "ok", "ok"},
      {R"({"rightPt":4,"other":{"deep":[1,2,{"x":null}]},"topPt":1})", "ok", "ok", "ok"},
      {R"([1,2])", "ok", "ok", "ok"},
      {R"([])", "ok", "ok", "ok"},
      {R"({"topPt":1,"topPt":2})", "duplicate field `topPt` at line 1 column 18", "ok",
       "duplicate field `topPt`"},
      {R"({"topPt":null,"topPt":2})", "invalid type: null, expected f64 at line 1 column 13",
       "ok", "invalid type: null, expected f64"},
      {R"({"topPt":"1"})", "invalid type: string \"1\", expected f64 at line 1 column 12",
       "invalid type: string \"1\", expected f64", "invalid type: string \"1\", expected f64"},
      {R"([1,2,3,4,5])", "trailing characters at line 1 column 10",
       "invalid length 5, expected fewer elements in array",
       "invalid length 5, expected 4 elements in sequence"},
      {R"("x")", "invalid type: string \"x\", expected struct PageMargins at line 1 column 3",
       "invalid type: string \"x\", expected struct PageMargins",
       "invalid type: string \"x\", expected struct PageMargins"},
      {R"(null)", "invalid type: null, expected struct PageMargins at line 1 column 4",
       "invalid type: null, expected struct PageMargins",
       "invalid type: null, expected struct PageMargins"},
      {R"(30.0)", "invalid type: floating point `30.0`, expected struct PageMargins at line 1 column 4",
       "invalid type: floating point `30.0`, expected struct PageMargins",
       "invalid type: floating point `30.0`, expected struct PageMargins"},
  };
  for (const auto& c : cases) check<PageMargins>(c);
}

TEST(Record, RequiredOptionalAndNestedFields) {
  const Case cases[] = {
      {R"({"title":"t","size":"a4","margins":{}})", "ok", "ok", "ok"},
      {R"({})", "missing field `title` at line 1 column 2", "missing field `title`",
       "missing field `title`"},
      {"{\"title\":\"t\",\n \"margins\":{}\n}", "missing field `size` at line 3 column 1",
       "missing field `size`", "missing field `size`"},
      {R"({"title":"t","size":"a4","margins":{},"watermark":null,"watermark":"w"})",
       "duplicate field `watermark` at line 1 column 66", "ok", "duplicate field `watermark`"},
      {R"({"title":null,"size":"a4","margins":{}})",
       "invalid type: null, expected a string at line 1 column 13",
       "invalid type: null, expected a string", "invalid type: null, expected a string"},
      {R"({"title":"t","size":"A4","margins":{}})",
       "unknown variant `A4`, expected one of `a4`, `letter`, `legal`, `custom` at line 1 column 24",
       "unknown variant `A4`, expected one of `a4`, `letter`, `legal`, `custom`",
       "unknown variant `A4`, expected one of `a4`, `letter`, `legal`, `custom`"},
      {R"({"title":"t","size":"a4","margins":[1,"x"]})",
       "invalid type: string \"x\", expected f64 at line 1 column 41",
       "invalid type: string \"x\", expected f64", "invalid type: string \"x\", expected f64"},
      {R"({"title":"t","size":"a4","margins":{},"columns":300})",
       "invalid value: integer `300`, expected u8 at line 1 column 51",
       "invalid value: integer `300`, expected u8", "invalid value: integer `300`, expected u8"},
      {R"({"title":"t","size":"a4","margins":{},"columns":-1})",
       "invalid value: integer `-1`, expected u8 at line 1 column 50",
       "invalid value: integer `-1`, expected u8", "invalid value: integer `-1`, expected u8"},
      {R"({"title":"t","size":"a4","margins":{},"columns":2.0})",
       "invalid type: floating point `2.0`, expected u8 at line 1 column 51",
       "invalid type: floating point `2.0`, expected u8",
       "invalid type: floating point `2.0`, expected u8"},
      // Several faults: the text reports the first in text order, the Value the first key in
      // byte order.
      {R"({"title":5,"size":"bogus","margins":{}})",
       "invalid type: integer `5`, expected a string at line 1 column 10",
       "unknown variant `bogus`, expected one of `a4`, `letter`, `legal`, `custom`",
       "invalid type: integer `5`, expected a string"},
      {R"(["t","legal",[],"w",3])", "ok", "ok", "ok"},
      {R"(["t","legal",[],null])", "ok", "ok", "ok"},
      // An optional field without a default may not be left off in the array form.
      {R"(["t","legal",[]])", "invalid length 3, expected struct Sample with 5 elements at line 1 column 16",
       "invalid length 3, expected struct Sample with 5 elements",
       "invalid length 3, expected struct Sample with 5 elements"},
      {R"(["t"])", "invalid length 1, expected struct Sample with 5 elements at line 1 column 5",
       "invalid length 1, expected struct Sample with 5 elements",
       "invalid length 1, expected struct Sample with 5 elements"},
      {R"([])", "invalid length 0, expected struct Sample with 5 elements at line 1 column 2",
       "invalid length 0, expected struct Sample with 5 elements",
       "invalid length 0, expected struct Sample with 5 elements"},
  };
  for (const auto& c : cases) check<Sample>(c);
}

TEST(Record, TrailingCommaInArrayForm) {
  // All four fields are filled when the comma is read, yet the fault is still a trailing comma at
  // the bracket in column 10. A fifth value in the same place gives "trailing characters" instead.
  EXPECT_EQ(vj::parse_json<PageMargins>("[1,2,3,4,]").error().message(),
            "trailing comma at line 1 column 10");
  // Here two defaulted fields are still open when the bracket comes; having defaults does not
  // excuse the comma before it.
  EXPECT_EQ(vj::parse_json<PageMargins>("[1,2,]").error().message(),
            "trailing comma at line 1 column 6");
}

TEST(Record, MissingOptionalIsEmptyAndDefaultsKeepTheirValue) {
  auto s = vj::parse_json<Sample>(R"({"title":"t","size":"custom","margins":{"leftPt":5}})");
  ASSERT_TRUE(s.ok()) << s.message();
  // An optional field may be absent from the object form and is then empty, although the array
  // form requires its place to be filled.
  EXPECT_FALSE(s->watermark.has_value());
  EXPECT_EQ(s->columns, 1);
  // The nested object named just leftPt, so the other three margins keep their default of 72.
  EXPECT_EQ(s->margins, (PageMargins{72, 72, 5, 72}));
  EXPECT_EQ(s->size, example::PageSizeKind::Custom);
}

TEST(Enum, TextAndTreeForms) {
  // A variant is written as its name or as an object with that name as its single key and null as
  // the value. The name is checked before the value, so {"bogus":1} reports the unknown name and
  // not the 1. For a wrong shape the direct read says "expected value" with a position, while both
  // trees describe what they found, such as a sequence or null.
  const Case cases[] = {
      {R"("letter")", "ok", "ok", "ok"},
      {R"({"letter":null})", "ok", "ok", "ok"},
      {R"( { "letter" : null } )", "ok", "ok", "ok"},
      {R"("Letter")", "unknown variant `Letter`, expected one of `a4`, `letter`, `legal`, `custom` at line 1 column 8",
       "unknown variant `Letter`, expected one of `a4`, `letter`, `legal`, `custom`",
       "unknown variant `Letter`, expected one of `a4`, `letter`, `legal`, `custom`"},
      {R"({"letter":1})", "invalid type: integer `1`, expected unit at line 1 column 11",
       "invalid type: integer `1`, expected unit", "invalid type: integer `1`, expected unit"},
      {R"({"bogus":1})", "unknown variant `bogus`, expected one of `a4`, `letter`, `legal`, `custom` at line 1 column 8",
       "unknown variant `bogus`, expected one of `a4`, `letter`, `legal`, `custom`",
       "unknown variant `bogus`, expected one of `a4`, `letter`, `legal`, `custom`"},
      {R"({})", "expected value at line 1 column 2",
       "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key"},
      {R"({"a4":null,"legal":null})", "expected value at line 1 column 10",
       "invalid value: map, expected map with a single key",
       "invalid value: map, expected map with a single key"},
      {R"({"a4":null)", "EOF while parsing an object at line 1 column 10", "-", "-"},
      {R"(1)", "expected value at line 1 column 1", "invalid type: integer `1`, expected string or map",
       "invalid type: integer `1`, expected string or map"},
      {R"(null)", "expected value at line 1 column 1", "invalid type: null, expected string or map",
       "invalid type: null, expected string or map"},
      {R"(["a4"])", "expected value at line 1 column 1", "invalid type: sequence, expected string or map",
       "invalid type: sequence, expected string or map"},
      {R"({5:null})", "invalid type: integer `5`, expected variant identifier at line 1 column 2", "-", "-"},
  };
  for (const auto& c : cases) {
    // The column is turned into a std::string because == on two C strings would compare addresses
    // and not text.
    if (std::string(c.value_message) == "-") {
      auto direct = vj::parse_json<example::PageSizeKind>(c.text);
      EXPECT_EQ(direct.ok() ? "ok" : direct.error().message(), c.text_message) << c.text;
      // check must not run for this row: its assertion that the text parses into a Value would
      // fail.
      continue;
    }
    check<example::PageSizeKind>(c);
  }
}

TEST(Enum, NameListsAndWriting) {
  constexpr std::string_view one[] = {"a"};
  constexpr std::string_view two[] = {"en", "tr"};
  // The wording depends on how many names there are: one is given alone, two are joined with "or",
  // and a longer list starts with "one of" as in kSizes.
  EXPECT_EQ(vj::msg_unknown_variant("x", one), "unknown variant `x`, expected `a`");
  EXPECT_EQ(vj::msg_unknown_variant("de", two), "unknown variant `de`, expected `en` or `tr`");
  // Writing uses the plain name, not the object form that reading also accepts.
  EXPECT_EQ(vj::to_json(example::PageSizeKind::Legal), "\"legal\"");
  EXPECT_EQ(vj::EnumCodec<example::PageSizeKind>::from_name("custom").value(),
            example::PageSizeKind::Custom);
  // from_name gets a bare name and no reader, so its message ends without a position.
  EXPECT_EQ(vj::EnumCodec<example::PageSizeKind>::from_name("x").error().message(),
            std::string("unknown variant `x`, expected ") + kSizes);
}

TEST(Primitives, IntegerAndFloatRules) {
  // One message column per target type, so a row shows how the same text fares as u32, i64 and
  // f64.
  struct NumCase {
    const char* text;
    const char* u32_message;
    const char* i64_message;
    const char* f64_message;
  };
  // Integers are refused in two ways. A number out of range is an "invalid value": 4294967296 is
  // 2^32, one above the u32 maximum, and 9223372036854775808 is 2^63, one above the i64 maximum. A
  // number with a fraction or exponent is an "invalid type" even when it is whole, like 30.0 or
  // 1e3, and so is -0, which reads as a float. A double takes integers too. 1e400 fails as a
  // number before the target type matters, so its three messages are the same. For an array or
  // object the position is column 0, before the opening bracket.
  const NumCase cases[] = {
      {"5", "ok", "ok", "ok"},
      {"4294967295", "ok", "ok", "ok"},
      {"4294967296", "invalid value: integer `4294967296`, expected u32 at line 1 column 10", "ok", "ok"},
      {"-1", "invalid value: integer `-1`, expected u32 at line 1 column 2", "ok", "ok"},
      {"30.0", "invalid type: floating point `30.0`, expected u32 at line 1 column 4",
       "invalid type: floating point `30.0`, expected i64 at line 1 column 4", "ok"},
      {"-0", "invalid type: floating point `-0.0`, expected u32 at line 1 column 2",
       "invalid type: floating point `-0.0`, expected i64 at line 1 column 2", "ok"},
      {"1e3", "invalid type: floating point `1000.0`, expected u32 at line 1 column 3",
       "invalid type: floating point `1000.0`, expected i64 at line 1 column 3", "ok"},
      {"1e300", "invalid type: floating point `1e300`, expected u32 at line 1 column 5",
       "invalid type: floating point `1e300`, expected i64 at line 1 column 5", "ok"},
      {"9223372036854775808", "invalid value: integer `9223372036854775808`, expected u32 at line 1 column 19",
       "invalid value: integer `9223372036854775808`, expected i64 at line 1 column 19", "ok"},
      {"1e400", "number out of range at line 1 column 5", "number out of range at line 1 column 5",
       "number out of range at line 1 column 5"},
      {"true", "invalid type: boolean `true`, expected u32 at line 1 column 4",
       "invalid type: boolean `true`, expected i64 at line 1 column 4",
       "invalid type: boolean `true`, expected f64 at line 1 column 4"},
      {"\"7\"", "invalid type: string \"7\", expected u32 at line 1 column 3",
       "invalid type: string \"7\", expected i64 at line 1 column 3",
       "invalid type: string \"7\", expected f64 at line 1 column 3"},
      {"[7]", "invalid type: sequence, expected u32 at line 1 column 0",
       "invalid type: sequence, expected i64 at line 1 column 0",
       "invalid type: sequence, expected f64 at line 1 column 0"},
      {"{}", "invalid type: map, expected u32 at line 1 column 0",
       "invalid type: map, expected i64 at line 1 column 0",
       "invalid type: map, expected f64 at line 1 column 0"},
  };
  // Takes the result by its deduced type, so one helper serves the three result types parsed
  // below.
  auto msg = [](auto r) { return r.ok() ? std::string("ok") : r.error().message(); };
  for (const auto& c : cases) {
    EXPECT_EQ(msg(vj::parse_json<std::uint32_t>(c.text)), c.u32_message) << c.text;
    EXPECT_EQ(msg(vj::parse_json<std::int64_t>(c.text)), c.i64_message) << c.text;
    EXPECT_EQ(msg(vj::parse_json<double>(c.text)), c.f64_message) << c.text;
  }
  // The same rules on a tree, without the position.
  auto v = vj::parse_value("[30.0,-1,300]");
  // The reads below are all expected to fail, so one variable can serve them and its value is not
  // looked at.
  std::uint8_t u8 = 0;
  EXPECT_EQ(vj::from_value(v->as_array()[0], u8).error().message(),
            "invalid type: floating point `30.0`, expected u8");
  EXPECT_EQ(vj::from_value(v->as_array()[1], u8).error().message(),
            "invalid value: integer `-1`, expected u8");
  // The largest u8 is 255, so 300 is an integer of the right type with a value out of range.
  EXPECT_EQ(vj::from_value(v->as_array()[2], u8).error().message(),
            "invalid value: integer `300`, expected u8");
}

TEST(Primitives, ValueDescriptionsInMessages) {
  struct DescCase {
    const char* text;
    const char* message;
  };
  const DescCase cases[] = {
      {"null", "invalid type: null, expected u32 at line 1 column 4"},
      {"false", "invalid type: boolean `false`, expected u32 at line 1 column 5"},
      {"0.1", "invalid type: floating point `0.1`, expected u32 at line 1 column 3"},
      {"1.5e-7", "invalid type: floating point `1.5e-7`, expected u32 at line 1 column 6"},
      {R"("a\"b\\c\nd")", "invalid type: string \"a\\\"b\\\\c\\nd\", expected u32 at line 1 column 12"},
      {"\"\\u0001\"", "invalid type: string \"\\u{1}\", expected u32 at line 1 column 8"},
  };
  for (const auto& c : cases) {
    auto r = vj::parse_json<std::uint32_t>(c.text);
    // Stops here if the text was accepted, since there would be no error to read on the next line.
    ASSERT_FALSE(r.ok()) << c.text;
    EXPECT_EQ(r.error().message(), c.message) << c.text;
  }
}

TEST(Primitives, ContainersAndMaps) {
  auto v = vj::parse_json<std::vector<std::optional<double>>>("[1, null, 2.5]");
  ASSERT_TRUE(v.ok());
  // The null takes up a place in the vector as an empty optional and is not dropped.
  EXPECT_EQ(v->size(), 3u);
  EXPECT_FALSE((*v)[1].has_value());
  // The elements are doubles, so the 1 from the text is written back as 1.0.
  EXPECT_EQ(vj::to_json(*v), "[1.0,null,2.5]");

  // The fault is located at the element, on the closing quote of "x" in column 6, and not at the
  // start of the array.
  EXPECT_EQ(vj::parse_json<std::vector<int64_t>>("[1,\"x\"]").error().message(),
            "invalid type: string \"x\", expected i64 at line 1 column 6");
  EXPECT_EQ(vj::parse_json<std::vector<int64_t>>("{}").error().message(),
            "invalid type: map, expected a sequence at line 1 column 0");

  auto m = vj::parse_json<std::map<std::string, std::uint32_t>>(R"({"b":1,"a":2,"b":3})");
  ASSERT_TRUE(m.ok());
  // A map takes a repeated key and keeps the last value, where a record reports a duplicate field.
  // The output is sorted because std::map orders its keys.
  EXPECT_EQ(vj::to_json(*m), R"({"a":2,"b":3})");
  using Map = std::map<std::string, std::uint32_t>;
  // The alias keeps the comma between the template arguments out of the macro call, where the
  // preprocessor would take it as separating macro arguments.
  EXPECT_EQ(vj::parse_json<Map>("[]").error().message(),
            "invalid type: sequence, expected a map at line 1 column 0");
}
