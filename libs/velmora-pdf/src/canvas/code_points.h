// Walking UTF-8 text by code point; a byte that is not well-formed UTF-8 counts as U+FFFD.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "velmora/json/utf8.h"
#include "velmora/json/whitespace.h"

namespace velmora_pdf::canvas::detail {

template <class F>
void for_each_code_point(std::string_view text, F&& f) {
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = 0;
    std::size_t len = velmora_json::utf8::decode(text, i, cp);
    if (len == 0) {
      cp = 0xFFFD;
      len = 1;
    }
    f(cp, text.substr(i, len));
    i += len;
  }
}

inline std::size_t count_code_points(std::string_view text) {
  std::size_t n = 0;
  for_each_code_point(text, [&](std::uint32_t, std::string_view) { ++n; });
  return n;
}

// Han, kana, Hangul and their punctuation and full-width forms: scripts written without spaces,
// where a line may break after any character.
inline bool breaks_anywhere(std::uint32_t cp) {
  return (cp >= 0x2E80 && cp <= 0x9FFF) || (cp >= 0xAC00 && cp <= 0xD7AF) || (cp >= 0xF900 && cp <= 0xFAFF) ||
         (cp >= 0xFF00 && cp <= 0xFFEF) || (cp >= 0x20000 && cp <= 0x3FFFF);
}

// The maximal runs of characters that are not Unicode White_Space.
inline std::vector<std::string_view> split_whitespace(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = std::string_view::npos;
  std::size_t pos = 0;
  for_each_code_point(text, [&](std::uint32_t cp, std::string_view bytes) {
    if (velmora_json::is_unicode_whitespace(cp)) {
      if (start != std::string_view::npos) words.push_back(text.substr(start, pos - start));
      start = std::string_view::npos;
    } else if (start == std::string_view::npos) {
      start = pos;
    }
    pos += bytes.size();
  });
  if (start != std::string_view::npos) words.push_back(text.substr(start));
  return words;
}

}  // namespace velmora_pdf::canvas::detail
