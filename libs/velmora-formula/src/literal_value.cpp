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
