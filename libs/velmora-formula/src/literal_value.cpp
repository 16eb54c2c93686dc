#include "velmora/formula/literal_value.h"

#include <cmath>
#include <string>

#include "decimal.h"
#include "unicode.h"

namespace velmora_formula::engine {

namespace {

using velmora_model::calc::CellValue;

// Byte comparison where ASCII letters match in either case and every other
// byte must match exactly.
bool matches_word(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char a = text[i];
    if (a >= 'a' && a <= 'z') a = static_cast<char>(a - 32);
    if (a != word[i]) return false;
  }
  return true;
}

}  // namespace

CellValue parse_literal_value(std::string_view text) {
  // The common shapes, decided without the Unicode trim: a word that starts with a letter no
  // truth value starts with, and a text that begins and ends with a digit.
  if (!text.empty()) {
    const char first = text.front();
    const char lower = static_cast<char>(first | 0x20);
    if (lower >= 'a' && lower <= 'z' && lower != 't' && lower != 'f' && lower != 'd' && lower != 'y') {
      return CellValue::from_text(std::string(text));
    }
    if (first >= '0' && first <= '9' && text.back() >= '0' && text.back() <= '9') {
      if (const auto number = detail::parse_decimal(text, true); number && std::isfinite(*number)) {
        return CellValue::from_number(*number);
      }
      return CellValue::from_text(std::string(text));
    }
  }
  const std::string_view t = unicode::trim_white_space(text);
  if (t.empty()) return CellValue();
  if (matches_word(t, "TRUE") || matches_word(t, "DOĞRU")) return CellValue::from_bool(true);
  if (matches_word(t, "FALSE") || matches_word(t, "YANLIŞ")) return CellValue::from_bool(false);
  if (const auto number = detail::parse_decimal(t, true); number && std::isfinite(*number)) {
    return CellValue::from_number(*number);
  }
  return CellValue::from_text(std::string(text));
}

}  // namespace velmora_formula::engine
