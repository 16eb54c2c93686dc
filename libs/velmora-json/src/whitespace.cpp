#include "velmora/json/whitespace.h"

#include "velmora/json/utf8.h"

namespace velmora_json {

bool is_unicode_whitespace(std::uint32_t cp) {
  switch (cp) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029: case 0x202F:
    case 0x205F: case 0x3000:
      return true;
    default:
      return cp >= 0x2000 && cp <= 0x200A;
  }
}

std::string_view trim_unicode_whitespace_start(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::uint32_t cp;
    std::size_t len = utf8::decode(text, i, cp);
    if (len == 0 || !is_unicode_whitespace(cp)) break;
    i += len;
  }
  return text.substr(i);
}

std::string_view trim_unicode_whitespace_end(std::string_view text) {
  std::size_t end = text.size();
  while (end > 0) {
    // Step back to the first byte of the last sequence.
    std::size_t start = end - 1;
    while (start > 0 && end - start < 4 && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) --start;
    std::uint32_t cp;
    std::size_t len = utf8::decode(text, start, cp);
    if (len == 0 || start + len != end || !is_unicode_whitespace(cp)) break;
    end = start;
  }
  return text.substr(0, end);
}

std::string_view trim_unicode_whitespace(std::string_view text) {
  // Nothing to trim when the text ends in printable ASCII and begins with it or with a byte that
  // starts no white space (beyond ASCII only U+0085, U+00A0, U+1680 and U+2000 on are): most cell
  // texts, read by the million, need no decoding.
  if (!text.empty()) {
    const auto first = static_cast<unsigned char>(text.front());
    const auto last = static_cast<unsigned char>(text.back());
    const bool plain_first = first < 0x80 ? first > 0x20 : first != 0xC2 && first != 0xE1 && first != 0xE2 && first != 0xE3;
    if (plain_first && last > 0x20 && last < 0x80) return text;
  }
  return trim_unicode_whitespace_end(trim_unicode_whitespace_start(text));
}

bool is_blank(std::string_view text) { return trim_unicode_whitespace_start(text).empty(); }

}  // namespace velmora_json
