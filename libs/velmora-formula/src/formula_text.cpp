#include "formula_text.h"

#include "unicode.h"

namespace velmora_formula::detail {

bool starts_word(char32_t cp) {
  return unicode::is_ascii_letter(cp) || cp == '_' || unicode::is_alphabetic(cp);
}

bool continues_word(char32_t cp) {
  return unicode::is_ascii_letter(cp) || unicode::is_ascii_digit(cp) || cp == '_' || cp == '.' ||
         unicode::is_alphanumeric(cp);
}

std::size_t word_end(std::string_view text, std::size_t pos) {
  pos += unicode::decode_at(text, pos).size;
  while (pos < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (!continues_word(d.cp)) break;
    pos += d.size;
  }
  return pos;
}

std::size_t quoted_end(std::string_view text, std::size_t pos, char quote, bool doubled_escapes) {
  std::size_t i = pos + 1;
  while (i < text.size()) {
    if (text[i] == quote) {
      if (doubled_escapes && i + 1 < text.size() && text[i + 1] == quote) {
        i += 2;
        continue;
      }
      return i + 1;
    }
    ++i;
  }
  return text.size();
}

char32_t next_non_space(std::string_view text, std::size_t pos) {
  while (pos < text.size()) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    if (!unicode::is_white_space(d.cp)) return d.cp;
    pos += d.size;
  }
  return 0;
}

}  // namespace velmora_formula::detail
