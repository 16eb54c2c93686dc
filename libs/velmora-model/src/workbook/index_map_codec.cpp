// `colWidths` and `rowHeights`: objects keyed by the decimal text of a u32 index. On every
// path the key text is read by the grammar of a JSON number, so "-1", "4294967296" and "1.5"
// fail as those numbers would in a u32 field.
#include "velmora/model/workbook/workbook_codecs.h"

#include <charconv>
#include <cmath>

namespace velmora_model::calc::json_detail {
namespace {

using velmora_json::Error;
using velmora_json::Number;
using velmora_json::Reader;
using velmora_json::Status;
namespace code = velmora_json::code;

constexpr std::string_view kNumericKey = "invalid value: expected key to be a number in quotes";
constexpr std::string_view kExpectedQuote = "expected `\"`";
constexpr std::string_view kIndex = "u32";

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// The number a key text spells, by the grammar of a JSON number, as the reader would classify
// it: non-negative integers that fit as U64, negative ones as I64, the rest as F64. Gives false
// when the text is not exactly one number.
bool key_number(std::string_view s, Number& out) {
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && s[i] == '-') {
    negative = true;
    ++i;
  }
  std::size_t int_start = i;
  if (i < s.size() && s[i] == '0') {
    ++i;
  } else {
    while (i < s.size() && is_digit(s[i])) ++i;
  }
  if (i == int_start) return false;
  bool is_float = false;
  if (i < s.size() && s[i] == '.') {
    is_float = true;
    std::size_t frac = ++i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == frac) return false;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    is_float = true;
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    std::size_t exp = i;
    while (i < s.size() && is_digit(s[i])) ++i;
    if (i == exp) return false;
  }
  if (i != s.size()) return false;

  std::string_view digits = s.substr(int_start);
  if (!is_float) {
    std::uint64_t u = 0;
    auto res = std::from_chars(digits.data(), digits.data() + digits.size(), u);
    if (res.ec == std::errc()) {
      if (!negative) {
        out = Number::from_u64(u);
        return true;
      }
      if (u != 0 && u <= std::uint64_t{1} << 63) {
        out = Number::from_i64(static_cast<std::int64_t>(0 - u));
        return true;
      }
    }
  }
  double d = 0;
  auto res = std::from_chars(s.data(), s.data() + s.size(), d);
  if (res.ec == std::errc::result_out_of_range) d = negative ? -HUGE_VAL : HUGE_VAL;
  out = Number::from_f64(d);
  return true;
}

// A key from a tree: its whole text must be one number that fits a u32.
Status tree_key(std::string_view key, std::uint32_t& out) {
  if (key.empty() || !(is_digit(key[0]) || key[0] == '-')) return Error(kNumericKey);
  Number n;
  if (!key_number(key, n)) {
    // A well-formed number followed by anything else, or a malformed number.
    return Error(kNumericKey);
  }
  return velmora_json::detail::integer_from(n, out, kIndex);
}

template <class Tag>
Status read_tree(const velmora_json::BasicTree<Tag>& v, IndexMapCodec::Map& out) {
  if (!v.is_object()) {
    return Error(velmora_json::msg_invalid_type(v.unexpected(), IndexMapCodec::expecting));
  }
  out.clear();
  for (const auto& [key, item] : v.as_object()) {
    std::uint32_t index = 0;
    VJ_TRY(tree_key(key, index));
    double size = 0;
    VJ_TRY(velmora_json::Codec<double>::read(item, size));
    out.insert_or_assign(index, size);
  }
  return velmora_json::ok();
}

// One member from text: the key is read from the raw bytes after its opening quote.
Status text_member(Reader& r, IndexMapCodec::Map& out) {
  r.eat();  // the opening quote
  int c = r.peek();
  if (!(c == '-' || (c >= '0' && c <= '9'))) return r.error(kNumericKey);
  bool positive = c != '-';
  if (!positive) r.eat();
  Number n;
  VJ_TRY(r.parse_number_at(positive, n));
  std::uint32_t index = 0;
  Status st = velmora_json::detail::integer_from(n, index, kIndex);
  if (!st.ok()) return r.locate(std::move(st).error());
  if (r.peek() != '"') return r.peek_error(kExpectedQuote);
  r.eat();
  VJ_TRY(r.colon());
  double size = 0;
  VJ_TRY(velmora_json::Codec<double>::read(r, size));
  out.insert_or_assign(index, size);
  return velmora_json::ok();
}

// The members loop of Reader::next_key, with the key left for text_member.
Status text_members(Reader& r, IndexMapCodec::Map& out) {
  bool first = true;
  for (;;) {
    int c = r.peek_ws();
    if (c == '}') return velmora_json::ok();
    if (c == ',' && !first) {
      r.eat();
      c = r.peek_ws();
    } else if (c < 0) {
      return r.peek_error(code::kEofObject);
    } else if (first) {
      first = false;
    } else {
      return r.peek_error(code::kExpectedObjectCommaOrEnd);
    }
    if (c == '}') return r.peek_error(code::kTrailingComma);
    if (c < 0) return r.peek_error(code::kEofValue);
    if (c != '"') return r.peek_error(code::kKeyMustBeString);
    VJ_TRY(text_member(r, out));
  }
}

}  // namespace

Status IndexMapCodec::read(Reader& r, Map& out) {
  int c = r.peek_ws();
  if (c < 0) return r.peek_error(code::kEofValue);
  if (c != '{') return r.invalid_type(expecting);
  return r.in_object([&] {
    out.clear();
    return text_members(r, out);
  });
}

Status IndexMapCodec::read(const velmora_json::Value& v, Map& out) { return read_tree(v, out); }
Status IndexMapCodec::read(const velmora_json::Content& v, Map& out) { return read_tree(v, out); }

void IndexMapCodec::write(velmora_json::Writer& w, const Map& v) {
  w.begin_object();
  char buf[16];
  for (const auto& [index, size] : v) {
    if (!std::isfinite(size)) continue;
    auto res = std::to_chars(buf, buf + sizeof buf, index);
    w.key(std::string_view(buf, static_cast<std::size_t>(res.ptr - buf)));
    w.f64(size);
  }
  w.end_object();
}

Status UsizeCodec::read(Reader& r, std::uint64_t& out) {
  Number n;
  VJ_TRY(r.read_number(n, expecting));
  Status st = velmora_json::detail::integer_from(n, out, expecting);
  if (!st.ok()) return r.locate(std::move(st).error());
  return velmora_json::ok();
}

}  // namespace velmora_model::calc::json_detail
