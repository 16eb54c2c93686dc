// Random documents and random corruptions of them: the reader agrees with an independent
// parser on every valid text, never crashes on a broken one, and always locates its errors.
#include <gtest/gtest.h>

#include <cmath>
#include <nlohmann/json.hpp>
#include <random>
#include <string>

#include "example_record.h"

namespace vj = velmora_json;

namespace {

class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  std::string document() {
    std::string out;
    value(out, 0);
    return out;
  }

 private:
  int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }

  void ws(std::string& out) {
    static const char* kWs[] = {"", "", "", " ", "\n", "\t", "  \r\n"};
    out += kWs[pick(7)];
  }

  void string(std::string& out) {
    static const char* kPieces[] = {"a", "key", "\\n", "\\\"", "\\\\", "\\/", "\\u00e9", "\\u20AC",
                                    "\\ud83d\\ude00", "\xc3\xa7", "\xe2\x82\xac", " ", "\\t", "\\u0000"};
    out += '"';
    for (int i = pick(5); i > 0; --i) out += kPieces[pick(14)];
    out += '"';
  }

  void number(std::string& out) {
    static const char* kNumbers[] = {"0", "-0", "1", "-1", "42", "3.25", "-0.5", "1e10", "2E-3",
                                     "1.5e+300", "123456789012345678", "18446744073709551615",
                                     "18446744073709551616", "-9223372036854775808", "0.1", "5e-324",
                                     "1e-400", "99999999999999999999999"};
    out += kNumbers[pick(18)];
  }

  void value(std::string& out, int depth) {
    ws(out);
    int kind = depth > 4 ? pick(5) : pick(7);
    switch (kind) {
      case 0: out += "null"; break;
      case 1: out += pick(2) ? "true" : "false"; break;
      case 2:
      case 3: number(out); break;
      case 4: string(out); break;
      case 5: {
        out += '[';
        int n = pick(4);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          value(out, depth + 1);
        }
        ws(out);
        out += ']';
        break;
      }
      default: {
        out += '{';
        int n = pick(4);
        for (int i = 0; i < n; ++i) {
          if (i) out += ',';
          ws(out);
          string(out);
          ws(out);
          out += ':';
          value(out, depth + 1);
        }
        ws(out);
        out += '}';
      }
    }
    ws(out);
  }

  std::mt19937 rng_;
};

// Compares our tree with nlohmann's (which keeps the last of repeated keys too).
void expect_same(const vj::Value& ours, const nlohmann::json& theirs, const std::string& text) {
  using K = vj::Value::Kind;
  switch (ours.kind()) {
    case K::Null: EXPECT_TRUE(theirs.is_null()) << text; break;
    case K::Bool: EXPECT_EQ(ours.as_bool(), theirs.get<bool>()) << text; break;
    case K::U64:
      ASSERT_TRUE(theirs.is_number_unsigned()) << text;
      EXPECT_EQ(ours.as_u64(), theirs.get<std::uint64_t>()) << text;
      break;
    case K::I64:
      ASSERT_TRUE(theirs.is_number_integer()) << text;
      EXPECT_EQ(ours.as_i64(), theirs.get<std::int64_t>()) << text;
      break;
    case K::F64:
      ASSERT_TRUE(theirs.is_number()) << text;
      EXPECT_EQ(ours.as_f64_exact(), theirs.get<double>()) << text;
      break;
    case K::String: EXPECT_EQ(ours.as_string(), theirs.get<std::string>()) << text; break;
    case K::Array:
      ASSERT_TRUE(theirs.is_array()) << text;
      ASSERT_EQ(ours.as_array().size(), theirs.size()) << text;
      for (std::size_t i = 0; i < theirs.size(); ++i) expect_same(ours.as_array()[i], theirs[i], text);
      break;
    case K::Object:
      ASSERT_TRUE(theirs.is_object()) << text;
      ASSERT_EQ(ours.as_object().size(), theirs.size()) << text;
      for (const auto& [key, item] : ours.as_object()) {
        ASSERT_TRUE(theirs.contains(key)) << text;
        expect_same(item, theirs[key], text);
      }
      break;
  }
}

bool mentions_position(const std::string& message) {
  return message.find(" at line ") != std::string::npos;
}

}  // namespace

TEST(ReaderDifferential, ValidDocumentsMatchAnIndependentParser) {
  Generator gen(7);
  for (int i = 0; i < 3000; ++i) {
    std::string text = gen.document();
    auto theirs = nlohmann::json::parse(text, nullptr, false);
    auto ours = vj::parse_value(text);
    // Out-of-range numbers are refused here and turned into infinity there.
    if (!ours.ok()) {
      EXPECT_NE(ours.error().message().find("number out of range"), std::string::npos) << text;
      continue;
    }
    ASSERT_FALSE(theirs.is_discarded()) << text;
    expect_same(*ours, theirs, text);
    // Writing and reading back gives the same tree.
    std::string written = vj::to_json_text(*ours);
    auto again = vj::parse_value(written);
    ASSERT_TRUE(again.ok()) << written;
    EXPECT_TRUE(*again == *ours) << text;
    EXPECT_EQ(vj::to_json_text(*ours, true).find_first_of("\t\r"), std::string::npos);
    vj::Reader r(text);
    EXPECT_TRUE(r.skip_value().ok() && r.finish().ok()) << text;
  }
}

TEST(ReaderDifferential, CorruptedDocumentsFailCleanly) {
  Generator gen(11);
  std::mt19937 rng(3);
  const std::string bytes = "{}[],:\"\\0123456789-+.eEnulltruefalse \n\x01\xff\xc3";
  for (int i = 0; i < 3000; ++i) {
    std::string text = gen.document();
    if (text.empty()) continue;
    int edits = 1 + static_cast<int>(rng() % 3);
    for (int e = 0; e < edits; ++e) {
      std::size_t at = rng() % text.size();
      switch (rng() % 3) {
        case 0: text[at] = bytes[rng() % bytes.size()]; break;
        case 1: text.erase(at, 1 + rng() % 3); break;
        default: text.insert(at, 1, bytes[rng() % bytes.size()]);
      }
      if (text.empty()) text = "[";
    }
    auto value = vj::parse_value(text);
    auto content = vj::parse_content(text);
    EXPECT_EQ(value.ok(), content.ok()) << text;
    if (!value.ok()) {
      EXPECT_TRUE(mentions_position(value.error().message())) << text;
      EXPECT_EQ(value.error().message(), content.error().message()) << text;
    }
    auto theirs = nlohmann::json::parse(text, nullptr, false);
    if (value.ok()) {
      EXPECT_FALSE(theirs.is_discarded()) << text;
    }
    auto record = vj::parse_json<example::Sample>(text);
    if (!record.ok()) {
      EXPECT_TRUE(mentions_position(record.error().message())) << text;
    }
  }
}
