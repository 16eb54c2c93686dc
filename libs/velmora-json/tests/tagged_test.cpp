// A union tagged by "type" inside its object, read through held content.
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "velmora/json/json.h"

namespace vj = velmora_json;

namespace {

// The order of the enumerators is tied to the names array in the codec, which is used in both
// directions: index 1 is Number and "number". Adding or moving one means changing both. The number
// has meaning for Number alone, and the text for Text alone.
struct CellValue {
  enum Kind { Empty, Number, Text } kind = Empty;
  double number = 0;
  std::string text;
};
// Holds just what a Number object has besides its tag, so the plain record reader can handle it.
// The initial 0 does not make the field optional: an object without "v" is a fault.
struct NumberVariant { double v = 0; };
struct TextVariant { std::string v; };
struct Entry {
  std::uint32_t row = 0;
  CellValue value;
};

}  // namespace

template <>
struct vj::Codec<NumberVariant> : vj::RecordCodec<NumberVariant> {
  static constexpr std::string_view expecting = "struct variant CellValue::Number";
  static constexpr auto fields = std::make_tuple(vj::field("v", &NumberVariant::v));
};
template <>
struct vj::Codec<TextVariant> : vj::RecordCodec<TextVariant> {
  static constexpr std::string_view expecting = "struct variant CellValue::Text";
  static constexpr auto fields = std::make_tuple(vj::field("v", &TextVariant::v));
};

template <>
struct vj::Codec<CellValue> {
  // The position in this array is the variant index that from_tagged casts to Kind.
  static constexpr std::array<std::string_view, 3> names = {"empty", "number", "text"};
  static constexpr std::string_view expecting = "internally tagged enum CellValue";
  // Shared last step of both read functions: t.variant picks the kind and t.rest holds the other
  // fields. The kind is set before the fields are read, so after a failure out may already have
  // the new kind. Members that belong to another kind keep their old content.
  static vj::Status from_tagged(const vj::Tagged& t, CellValue& out) {
    out.kind = static_cast<CellValue::Kind>(t.variant);
    // Empty has no fields of its own, but extra ones are let through: {"type":"empty","v":5} is
    // accepted.
    if (out.kind == CellValue::Empty) return vj::read_unit_variant(t.rest, expecting);
    if (out.kind == CellValue::Number) {
      NumberVariant n;
      // Returns at once on a failure, so out.number changes only after a good read.
      VJ_TRY(vj::from_content(t.rest, n));
      out.number = n.v;
      return vj::ok();
    }
    TextVariant s;
    VJ_TRY(vj::from_content(t.rest, s));
    out.text = s.v;
    return vj::ok();
  }
  // The tag may come after the other fields, so the object is first gathered into t and its fields
  // are read from there once the variant is known.
  static vj::Status read(vj::Reader& r, CellValue& out) {
    vj::Tagged t;
    VJ_TRY(vj::read_tagged(r, "type", names, expecting, t));
    return from_tagged(t, out);
  }
  // One template serves both kinds of tree, Value and Content.
  template <class Tag>
  static vj::Status read(const vj::BasicTree<Tag>& v, CellValue& out) {
    vj::Tagged t;
    VJ_TRY(vj::read_tagged(v, "type", names, expecting, t));
    return from_tagged(t, out);
  }
  static void write(vj::Writer& w, const CellValue& v) {
    w.begin_object();
    w.key("type");
    // Reverse of the cast in from_tagged: the kind is the index of its name.
    w.string(names[v.kind]);
    if (v.kind == CellValue::Number) {
      w.key("v");
      w.f64(v.number);
    } else if (v.kind == CellValue::Text) {
      w.key("v");
      w.string(v.text);
    }
    w.end_object();
  }
};

template <>
struct vj::Codec<Entry> : vj::RecordCodec<Entry> {
  static constexpr std::string_view expecting = "struct CellEntry";
  static constexpr auto fields =
      std::make_tuple(vj::field("row", &Entry::row), vj::field("value", &Entry::value));
};

TEST(Tagged, TagAnywhereInTheObject) {
  struct Case {
    const char* text;
    CellValue::Kind kind;
    double number;
  };
  // The tag may stand last, first, or as the first element of an array, where the values of the
  // fields follow it.
  const Case cases[] = {
      {R"({"row":0,"value":{"v":2,"type":"number"}})", CellValue::Number, 2},
      {R"({"row":0,"value":{"type":"number","v":3}})", CellValue::Number, 3},
      {R"({"row":0,"value":{"type":"empty","v":5}})", CellValue::Empty, 0},
      {R"({"row":0,"value":["number",4.5]})", CellValue::Number, 4.5},
  };
  for (const auto& c : cases) {
    auto e = vj::parse_json<Entry>(c.text);
    ASSERT_TRUE(e.ok()) << c.text << ": " << e.message();
    EXPECT_EQ(e->value.kind, c.kind) << c.text;
    EXPECT_EQ(e->value.number, c.number) << c.text;
    auto v = vj::parse_value(c.text);
    Entry from_value;
    ASSERT_TRUE(vj::from_value(*v, from_value).ok()) << c.text;
    EXPECT_EQ(from_value.value.kind, c.kind) << c.text;
  }
  // Writing puts the tag first, whatever order was read.
  Entry e;
  e.value.kind = CellValue::Text;
  e.value.text = "x";
  EXPECT_EQ(vj::to_json(e), R"({"row":0,"value":{"type":"text","v":"x"}})");
}

TEST(Tagged, FaultsInsideTheVariantAreLocatedAfterTheEnclosingObject) {
  struct Case {
    const char* text;
    const char* message;
    const char* value_message;
  };
  // Faults in the variant's fields are found after the whole inner object was gathered, so they
  // are located late: a missing "v" is placed at column 35, the outer brace, or at 34, the inner
  // one, when a comma follows. Faults of the tag are found while gathering and point at the tag
  // itself, such as column 31 for "nope".
  const Case cases[] = {
      {R"({"row":0,"value":{"type":"number"}})", "missing field `v` at line 1 column 35",
       "missing field `v`"},
      {R"({"row":0,"value":{"type":"number"},"row":1})", "missing field `v` at line 1 column 34",
       "missing field `v`"},
      {R"({"row":0,"value":{"type":"number","v":1,"v":2}})",
       "duplicate field `v` at line 1 column 47", "-"},
      {R"({"row":0,"value":{"type":"number","v":"1"}})",
       "invalid type: string \"1\", expected f64 at line 1 column 43",
       "invalid type: string \"1\", expected f64"},
      {R"({"row":0,"value":{"type":"nope"}})",
       "unknown variant `nope`, expected one of `empty`, `number`, `text` at line 1 column 31",
       "unknown variant `nope`, expected one of `empty`, `number`, `text`"},
      {R"({"row":0,"value":{"type":5}})",
       "invalid type: integer `5`, expected variant identifier at line 1 column 26",
       "invalid type: integer `5`, expected variant identifier"},
      {R"({"row":0,"value":{"v":1}})", "missing field `type` at line 1 column 24",
       "missing field `type`"},
      {R"({"row":0,"value":{"type":"number","type":"text"}})",
       "duplicate field `type` at line 1 column 40", "-"},
      {R"({"row":0,"value":5})",
       "invalid type: integer `5`, expected internally tagged enum CellValue at line 1 column 18",
       "invalid type: integer `5`, expected internally tagged enum CellValue"},
      {R"({"row":0,"value":[]})", "missing field `type` at line 1 column 19",
       "missing field `type`"},
  };
  for (const auto& c : cases) {
    auto e = vj::parse_json<Entry>(c.text);
    EXPECT_EQ(e.ok() ? "ok" : e.error().message(), c.message) << c.text;
    // A Value holds one entry per key, so the duplicate cannot show up there and the tree check is
    // left out.
    if (std::string(c.value_message) == "-") continue;
    auto v = vj::parse_value(c.text);
    Entry from_value;
    vj::Status st = vj::from_value(*v, from_value);
    EXPECT_EQ(st.ok() ? "ok" : st.error().message(), c.value_message) << c.text;
  }
}

TEST(Tagged, BufferedTagMayBeTheVariantIndex) {
  auto c = vj::parse_content(R"({"type":1,"v":2.5})");
  CellValue out;
  ASSERT_TRUE(vj::from_content(*c, out).ok());
  EXPECT_EQ(out.kind, CellValue::Number);
  // The three names allow the indexes 0 to 2, so 3 is one too many.
  EXPECT_EQ(vj::from_content(*vj::parse_content(R"({"type":3})"), out).error().message(),
            "invalid value: integer `3`, expected variant index 0 <= i < 3");
  // Unlike Content, a Value accepts the tag as a name only, even when the index is in range.
  EXPECT_EQ(vj::from_value(*vj::parse_value(R"({"type":1,"v":2.5})"), out).error().message(),
            "invalid type: integer `1`, expected variant identifier");
}
