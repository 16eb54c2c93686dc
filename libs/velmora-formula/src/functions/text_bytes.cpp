// LENB, LEFTB, RIGHTB, MIDB, FINDB, SEARCHB and REPLACEB, which count in bytes of a double-byte
// character set: an East Asian character (CJK, kana, hangul, full- and half-width forms) is two
// bytes, any other one, and a character beyond the basic plane four (two UTF-16 halves). They
// follow their character versions' rules otherwise; a cut through a wide character leaves a
// space for each of its bytes taken. ASC and JIS turn full-width letters, digits and katakana
// into half-width ones and back.
#include <algorithm>
#include <cmath>
#include <vector>

#include "../unicode.h"
#include "families.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {

std::size_t byte_width(char32_t c) {
  if (c <= 0x7F) return 1;
  if (c > 0xFFFF) return 4;
  const bool wide = (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x4DBF) ||
                    (c >= 0x4E00 && c <= 0xA4CF) || (c >= 0xAC00 && c <= 0xD7AF) ||
                    (c >= 0xE000 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
                    (c >= 0xFF00 && c <= 0xFFEF);
  return wide ? 2 : 1;
}

// A text's characters and the byte each one starts at; starts.back() is the byte length.
struct ByteText {
  std::u32string chars;
  std::vector<std::size_t> starts;
};

ByteText byte_text(std::string_view text) {
  ByteText t{to_u32(text), {}};
  t.starts.reserve(t.chars.size() + 1);
  std::size_t at = 0;
  for (char32_t c : t.chars) {
    t.starts.push_back(at);
    at += byte_width(c);
  }
  t.starts.push_back(at);
  return t;
}

// Bytes [from, to) of the text: whole characters as they are, a part of one as spaces.
std::string byte_slice(const ByteText& t, std::size_t from, std::size_t to) {
  std::string out;
  for (std::size_t i = 0; i < t.chars.size(); ++i) {
    const std::size_t a = std::max(from, t.starts[i]), b = std::min(to, t.starts[i + 1]);
    if (a >= b) continue;
    if (a == t.starts[i] && b == t.starts[i + 1]) {
      unicode::append_utf8(out, t.chars[i]);
    } else {
      out.append(b - a, ' ');
    }
  }
  return out;
}

// A count or position argument made whole, clamped to what a text can hold.
std::size_t whole_count(double x) {
  if (!(x > 0)) return 0;
  return static_cast<std::size_t>(std::min(std::trunc(x), 1e15));
}

FnResult lenb(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  return number_result(static_cast<double>(byte_text(text).starts.back()));
}

FnResult left_right_b(std::string_view name, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  double n = 1;
  if (args.size() > 1) {
    FN_TRY(given, arg_as_number(args[1]));
    n = given;
  }
  if (n < 0) return CellError::Value;
  const ByteText t = byte_text(text);
  const std::size_t total = t.starts.back(), count = std::min(whole_count(n), total);
  if (name == "LEFTB") return text_result(byte_slice(t, 0, count));
  return text_result(byte_slice(t, total - count, total));
}

FnResult midb(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  FN_TRY(start, num_at(args, 1));
  FN_TRY(count, num_at(args, 2));
  if (count < 0 || std::trunc(start) < 1) return CellError::Value;
  const ByteText t = byte_text(text);
  const std::size_t from = std::min(whole_count(start) - 1, t.starts.back());
  return text_result(byte_slice(t, from, from + std::min(whole_count(count), t.starts.back() - from)));
}

// FIND or SEARCH from the first character starting at or after the byte asked for; the place
// found is counted in bytes as well.
FnResult find_search_b(std::string_view name, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  FN_TRY(within, text_at(args, 1));
  const ByteText t = byte_text(within);
  double start = 1;
  if (args.size() > 2) {
    FN_TRY(x, arg_as_number(args[2]));
    if (x < 1) return CellError::Value;
    start = x;
  }
  const std::size_t byte = whole_count(start) - 1;
  if (!t.chars.empty() && byte >= t.starts.back()) return CellError::Value;
  const auto first = std::lower_bound(t.starts.begin(), t.starts.end(), byte);
  const auto k = static_cast<std::size_t>(first - t.starts.begin());
  if (!t.chars.empty() && k >= t.chars.size()) return CellError::Value;  // the start cuts the last character
  std::vector<ArgValue> by_chars(args.begin(), args.begin() + 2);
  by_chars.emplace_back(CellValue::from_number(t.chars.empty() ? start : static_cast<double>(k + 1)));
  const FunctionRow& row = function_row(find_function(name == "FINDB" ? "FIND" : "SEARCH"));
  FnResult r = row.kernel(name == "FINDB" ? "FIND" : "SEARCH", by_chars);
  const auto* found = std::get_if<ArgValue>(&r);
  if (!found || !found->is_scalar() || !found->scalar().is_number()) return r;
  const CellValue* v = &found->scalar();
  const auto at = static_cast<std::size_t>(v->number()) - 1;
  return number_result(t.chars.empty() ? v->number() : static_cast<double>(t.starts[std::min(at, t.chars.size())] + 1));
}

FnResult replaceb(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(old_text, text_at(args, 0));
  FN_TRY(start, num_at(args, 1));
  FN_TRY(count, num_at(args, 2));
  FN_TRY(new_text, text_at(args, 3));
  if (count < 0 || start < 1) return CellError::Value;
  const ByteText t = byte_text(old_text);
  const std::size_t total = t.starts.back();
  const std::size_t a = std::min(whole_count(start) - 1, total);
  const std::size_t b = a + std::min(whole_count(count), total - a);
  return text_result(byte_slice(t, 0, a) + new_text + byte_slice(t, b, total));
}

// Half-width katakana from U+FF66 (ｦ) to U+FF9D (ﾝ) and the full-width ones they stand for.
constexpr char16_t kKatakana[] = {
    0x30F2, 0x30A1, 0x30A3, 0x30A5, 0x30A7, 0x30A9, 0x30E3, 0x30E5, 0x30E7, 0x30C3, 0x30FC, 0x30A2,
    0x30A4, 0x30A6, 0x30A8, 0x30AA, 0x30AB, 0x30AD, 0x30AF, 0x30B1, 0x30B3, 0x30B5, 0x30B7, 0x30B9,
    0x30BB, 0x30BD, 0x30BF, 0x30C1, 0x30C4, 0x30C6, 0x30C8, 0x30CA, 0x30CB, 0x30CC, 0x30CD, 0x30CE,
    0x30CF, 0x30D2, 0x30D5, 0x30D8, 0x30DB, 0x30DE, 0x30DF, 0x30E0, 0x30E1, 0x30E2, 0x30E4, 0x30E6,
    0x30E8, 0x30E9, 0x30EA, 0x30EB, 0x30EC, 0x30ED, 0x30EF, 0x30F3};
constexpr char32_t kFirstHalfKana = 0xFF66;
// Punctuation of the same two widths: ｡ ｢ ｣ ､ ･ and the two sound marks.
constexpr std::pair<char32_t, char32_t> kMarks[] = {{0xFF61, 0x3002}, {0xFF62, 0x300C}, {0xFF63, 0x300D},
                                                   {0xFF64, 0x3001}, {0xFF65, 0x30FB}, {0xFF9E, 0x309B},
                                                   {0xFF9F, 0x309C}};
constexpr char32_t kVoiced = 0xFF9E, kSemiVoiced = 0xFF9F;

// The half-width kana a full-width one is written with and the sound mark after it (0: none).
std::pair<char32_t, char32_t> half_kana(char32_t c) {
  for (std::size_t i = 0; i < std::size(kKatakana); ++i) {
    const char32_t base = kKatakana[i], half = kFirstHalfKana + static_cast<char32_t>(i);
    if (c == base) return {half, 0};
    // Voiced kana follow their plain ones (カ ガ), half-voiced ones the voiced (ハ バ パ).
    const bool voices = (half >= 0xFF76 && half <= 0xFF84) || (half >= 0xFF8A && half <= 0xFF8E);
    if (voices && c == base + 1) return {half, kVoiced};
    if (half >= 0xFF8A && half <= 0xFF8E && c == base + 2) return {half, kSemiVoiced};
  }
  if (c == 0x30F4) return {0xFF73, kVoiced};  // ヴ
  if (c == 0x30F7) return {0xFF9C, kVoiced};  // ヷ
  if (c == 0x30FA) return {0xFF66, kVoiced};  // ヺ
  return {0, 0};
}

FnResult asc(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  std::string out;
  for (char32_t c : to_u32(text)) {
    if (c >= 0xFF01 && c <= 0xFF5E) {
      c -= 0xFEE0;
    } else if (c == 0x3000) {
      c = ' ';
    } else if (c == 0xFFE5) {
      c = '\\';
    } else if (auto [half, mark] = half_kana(c); half) {
      unicode::append_utf8(out, half);
      c = mark;
      if (!c) continue;
    } else {
      for (auto [h, full] : kMarks) {
        if (c == full) c = h;
      }
    }
    unicode::append_utf8(out, c);
  }
  return text_result(std::move(out));
}

FnResult jis(std::string_view, std::span<const ArgValue> args) {
  FN_TRY(text, text_at(args, 0));
  const std::u32string chars = to_u32(text);
  std::string out;
  for (std::size_t i = 0; i < chars.size(); ++i) {
    char32_t c = chars[i];
    if (c == '\\') {
      c = 0xFFE5;
    } else if (c == ' ') {
      c = 0x3000;
    } else if (c >= 0x21 && c <= 0x7E) {
      c += 0xFEE0;
    } else if (c >= kFirstHalfKana && c < kFirstHalfKana + std::size(kKatakana)) {
      const char32_t half = c;
      c = kKatakana[half - kFirstHalfKana];
      // A sound mark after a kana that takes it joins it.
      const char32_t next = i + 1 < chars.size() ? chars[i + 1] : 0;
      char32_t joined = 0;
      if (next == kVoiced || next == kSemiVoiced) {
        for (char32_t full : {char32_t(c + 1), char32_t(c + 2), char32_t{0x30F4}, char32_t{0x30F7}, char32_t{0x30FA}}) {
          if (!joined && half_kana(full) == std::pair<char32_t, char32_t>{half, next}) joined = full;
        }
      }
      if (joined) {
        c = joined;
        ++i;
      }
    } else {
      for (auto [h, full] : kMarks) {
        if (c == h) c = full;
      }
    }
    unicode::append_utf8(out, c);
  }
  return text_result(std::move(out));
}

constexpr FunctionRow kRows[] = {
    {"ASC", Level::Extra, 0, Shape::Scalar, false, asc, "v"},
    {"FINDB", Level::Extra, 0, Shape::Scalar, false, find_search_b, "v"},
    {"JIS", Level::Extra, 0, Shape::Scalar, false, jis, "v"},
    {"DBCS", Level::Extra, 0, Shape::Scalar, false, jis, "v"},
    {"LEFTB", Level::Extra, 0, Shape::Scalar, false, left_right_b, "v"},
    {"LENB", Level::Extra, 0, Shape::Scalar, false, lenb, "v"},
    {"MIDB", Level::Extra, 0, Shape::Scalar, false, midb, "v"},
    {"REPLACEB", Level::Extra, 0, Shape::Scalar, false, replaceb, "v"},
    {"RIGHTB", Level::Extra, 0, Shape::Scalar, false, left_right_b, "v"},
    {"SEARCHB", Level::Extra, 0, Shape::Scalar, false, find_search_b, "v"},
};

}  // namespace

std::span<const FunctionRow> byte_text_functions() { return kRows; }

}  // namespace velmora_formula::functions
