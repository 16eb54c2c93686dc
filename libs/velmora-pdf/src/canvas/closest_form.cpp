// What a character becomes when no system font can draw it: the nearest text the standard
// fonts have (Greek and Cyrillic spelled in Latin letters, accents dropped, arrows as ASCII).
#include <unicode/normalizer2.h>
#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <memory>
#include <mutex>

#include "canvas/closest_form.h"
#include "canvas/code_points.h"
#include "canvas/literal.h"

namespace velmora_pdf::canvas::detail {

namespace {

bool standard(std::uint32_t cp) { return (cp >= 32 && cp <= 126) || encoded_code(cp) >= 0; }

const char* symbol(std::uint32_t cp) {
  switch (cp) {
    case 0x2190: return "<-";
    case 0x2192: return "->";
    case 0x2194: return "<->";
    case 0x21D0: return "<=";
    case 0x21D2: return "=>";
    case 0x21D4: return "<=>";
    case 0x2212: return "-";
    case 0x2260: return "!=";
    case 0x2264: return "<=";
    case 0x2265: return ">=";
    case 0x2032: return "'";
    case 0x2033: return "\"";
    default: return nullptr;
  }
}

// Keeps what the standard fonts have of the compatibility decomposition; marks drop out.
void append_decomposed(std::string& out, std::uint32_t cp) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* nfkd = icu::Normalizer2::getNFKDInstance(status);
  if (U_FAILURE(status)) return;
  icu::UnicodeString decomposed;
  if (!nfkd->getDecomposition(static_cast<UChar32>(cp), decomposed)) return;
  for (int32_t i = 0; i < decomposed.length(); i = decomposed.moveIndex32(i, 1)) {
    const auto part = static_cast<std::uint32_t>(decomposed.char32At(i));
    if (standard(part)) velmora_json::utf8::append(out, part);
  }
}

}  // namespace

std::string closest_standard_form(std::string_view text) {
  static std::mutex mutex;
  static std::unique_ptr<icu::Transliterator> latin;
  static bool tried = false;
  std::string spelled;
  {
    // A transliterator is not safe to share between threads.
    std::lock_guard lock(mutex);
    if (!tried) {
      tried = true;
      UErrorCode status = U_ZERO_ERROR;
      latin.reset(icu::Transliterator::createInstance("Any-Latin", UTRANS_FORWARD, status));
      if (U_FAILURE(status)) latin.reset();
    }
    icu::UnicodeString u = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
    if (latin) latin->transliterate(u);
    u.toUTF8String(spelled);
  }
  std::string out;
  for_each_code_point(spelled, [&](std::uint32_t cp, std::string_view bytes) {
    if (standard(cp)) {
      out.append(bytes);
    } else if (const char* s = symbol(cp)) {
      out.append(s);
    } else {
      const std::size_t before = out.size();
      append_decomposed(out, cp);
      if (out.size() == before) out.push_back('?');
    }
  });
  return out;
}

}  // namespace velmora_pdf::canvas::detail
