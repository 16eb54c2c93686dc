#include "line_scan.h"
#include "velmora/json/utf8.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {

std::uint32_t count_pdf_pages(std::string_view bytes) {
  constexpr std::string_view kType = "/Type";
  constexpr std::string_view kPage = "/Page";
  std::uint32_t pages = 0;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = detail::find_bytes(bytes, kType, from);
    if (at == std::string_view::npos) break;
    from = at + kType.size();
    // Only the white space after the token is decoded; a byte that does not start a
    // well-formed sequence reads as U+FFFD, which is not white space.
    std::size_t i = from;
    while (i < bytes.size()) {
      std::uint32_t cp = 0;
      std::size_t len = velmora_json::utf8::decode(bytes, i, cp);
      if (len == 0 || !velmora_json::is_unicode_whitespace(cp)) break;
      i += len;
    }
    if (bytes.substr(i, kPage.size()) != kPage) continue;
    std::size_t next = i + kPage.size();
    if (next < bytes.size()) {
      char c = bytes[next];
      if (c == 'L' || c == 'M' || c == 'S' || c == 's') continue;
    }
    if (pages < UINT32_MAX) ++pages;
  }
  return pages == 0 ? 1 : pages;
}

}  // namespace velmora_pdf::sign
