#include "text_case.h"

#include <algorithm>

#include <unicode/locid.h>
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace velmora_formula::detail {

std::string lower_text(std::string_view text) {
  bool ascii = true;
  for (unsigned char c : text) {
    if (c >= 0x80) {
      ascii = false;
      break;
    }
  }
  if (ascii) {
    std::string out(text);
    for (char& c : out) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
  }
  icu::UnicodeString u = icu::UnicodeString::fromUTF8(
      icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  u.toLower(icu::Locale::getRoot());
  std::string out;
  u.toUTF8String(out);
  return out;
}

namespace {

bool is_ascii(std::string_view text) {
  for (unsigned char c : text) {
    if (c >= 0x80) return false;
  }
  return true;
}

// The text decomposed with its combining marks left out: é gives e, Å gives A.
std::string base_letters(std::string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfd = icu::Normalizer2::getNFDInstance(status);
  const icu::UnicodeString u =
      icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  if (U_FAILURE(status)) return std::string(text);
  const icu::UnicodeString decomposed = nfd->normalize(u, status);
  if (U_FAILURE(status)) return std::string(text);
  icu::UnicodeString kept;
  for (int32_t i = 0; i < decomposed.length();) {
    const UChar32 cp = decomposed.char32At(i);
    if (u_charType(cp) != U_NON_SPACING_MARK) kept.append(cp);
    i += U16_LENGTH(cp);
  }
  std::string out;
  kept.toUTF8String(out);
  return out;
}

}  // namespace

namespace {

// Byte order, except that { | } ~ come after the other signs and before the letters, as
// spreadsheets sort them: "~x" is less than "abc".
int ordered(std::string_view a, std::string_view b) {
  const auto [ia, ib] = std::mismatch(a.begin(), a.end(), b.begin(), b.end());
  if (ia == a.end()) return ib == b.end() ? 0 : -1;
  if (ib == b.end()) return 1;
  const auto rank = [](unsigned char c) {
    if (c >= 'a' && c <= 'z') return c + 4;
    if (c >= '{' && c <= '~') return c - '{' + 'a';
    return static_cast<int>(c);
  };
  return rank(static_cast<unsigned char>(*ia)) < rank(static_cast<unsigned char>(*ib)) ? -1 : 1;
}

}  // namespace

int compare_lowered_text(std::string_view a, std::string_view b) {
  if (is_ascii(a) && is_ascii(b)) return ordered(a, b);
  if (const int c = ordered(base_letters(a), base_letters(b))) return c;
  return ordered(a, b);
}

int compare_text(std::string_view a, std::string_view b) { return compare_lowered_text(lower_text(a), lower_text(b)); }

}  // namespace velmora_formula::detail
