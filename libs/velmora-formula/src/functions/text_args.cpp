#include "text_args.h"

#include "../number_text.h"
#include "../text_case.h"
#include "../unicode.h"

namespace velmora_formula::functions {

Or<double> num_at(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size()) return CellError::Value;
  return arg_as_number(args[i]);
}

Or<std::string> display_text(const CellValue& v) {
  if (v.is_error()) return v.error();
  return value_text(v);
}

Or<std::vector<std::string>> cell_texts(const ArgValue& arg) {
  std::vector<std::string> out;
  std::optional<CellError> failure;
  arg.for_each([&](const CellValue& v) {
    if (failure) return;
    if (v.is_error()) {
      failure = v.error();
      return;
    }
    out.push_back(value_text(v));
  });
  if (failure) return *failure;
  return out;
}

Or<std::string> text_at(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size()) return CellError::Value;
  return display_text(args[i].scalar_ref());
}

std::u32string to_u32(std::string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    out.push_back(d.cp);
    pos += d.size;
  }
  return out;
}

std::string to_utf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t cp : text) unicode::append_utf8(out, cp);
  return out;
}

std::size_t char_count(std::string_view text) {
  std::size_t n = 0;
  for (std::size_t pos = 0; pos < text.size(); ++n) pos += unicode::decode_at(text, pos).size;
  return n;
}

FnResult text_result(std::string text) {
  // Each character takes at least one byte, so only long texts need counting.
  if (text.size() > kMaxTextChars && char_count(text) > kMaxTextChars) return CellError::Value;
  return value_result(CellValue::from_text(std::move(text)));
}

namespace {

void append_lower(std::u32string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(cp >= 'A' && cp <= 'Z' ? cp + 32 : cp);
    return;
  }
  std::string one;
  unicode::append_utf8(one, cp);
  out += to_u32(detail::lower_text(one));
}

}  // namespace

LoweredText lower_chars(std::u32string_view text) {
  LoweredText out;
  out.cps.reserve(text.size());
  out.origin.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    append_lower(out.cps, text[i]);
    out.origin.resize(out.cps.size(), i);
  }
  return out;
}

LoweredText searched_chars(std::u32string_view text, bool insensitive) {
  if (insensitive) return lower_chars(text);
  LoweredText out;
  out.cps = text;
  out.origin.resize(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) out.origin[i] = i;
  return out;
}

std::u32string lower_u32(std::u32string_view text) {
  std::u32string out;
  out.reserve(text.size());
  for (char32_t cp : text) append_lower(out, cp);
  return out;
}

}  // namespace velmora_formula::functions
