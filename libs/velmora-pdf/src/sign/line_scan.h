// Finding marker lines in a file's bytes without a text copy of the file. Lines end at line
// feeds (a carriage return before one belongs to the line end; a lone one ends nothing), and a
// marker counts only at a line's first byte.
#pragma once

#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#include <string>
#include <string_view>

#include "velmora/json/utf8.h"

namespace velmora_pdf::sign::detail {

// Where `needle` next occurs in `hay` from `from`, or npos. The scans of a large file call this
// over hundreds of megabytes: sixteen places at a time are tested for the needle's first and
// last bytes together, which in binary data leaves about one candidate in 65,536 to compare.
inline std::size_t find_bytes(std::string_view hay, std::string_view needle, std::size_t from) {
  const std::size_t k = needle.size();
  if (from > hay.size() || k == 0 || hay.size() - from < k) return std::string_view::npos;
  const char* base = hay.data();
  std::size_t i = from;
#if defined(__SSE2__)
  if (k >= 2) {
    const std::size_t starts_end = hay.size() - k + 1;  // one past the last place it could start
    const __m128i first = _mm_set1_epi8(needle[0]);
    const __m128i last = _mm_set1_epi8(needle[k - 1]);
    for (; starts_end - i >= 16; i += 16) {
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i));
      const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base + i + k - 1));
      auto mask = static_cast<unsigned>(
          _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
      while (mask != 0) {
        const auto bit = static_cast<std::size_t>(__builtin_ctz(mask));
        if (std::memcmp(base + i + bit + 1, needle.data() + 1, k - 2) == 0) return i + bit;
        mask &= mask - 1;
      }
    }
  }
#endif
  const void* hit = ::memmem(base + i, hay.size() - i, needle.data(), k);
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - base) : std::string_view::npos;
}

// Calls fn(text) for every line that begins with `marker`, in file order; `text` is the rest of
// the line as UTF-8 (invalid sequences replaced, as the line scan reads it), valid only during
// the call.
template <class Fn>
void for_each_marker_line(std::string_view bytes, std::string_view marker, Fn&& fn) {
  std::string lossy;
  std::size_t from = 0;
  for (;;) {
    std::size_t at = find_bytes(bytes, marker, from);
    if (at == std::string_view::npos) return;
    from = at + 1;
    if (at != 0 && bytes[at - 1] != '\n') continue;
    std::size_t begin = at + marker.size();
    const void* lf = std::memchr(bytes.data() + begin, '\n', bytes.size() - begin);
    std::size_t end = lf ? static_cast<std::size_t>(static_cast<const char*>(lf) - bytes.data())
                         : bytes.size();
    from = end;
    if (lf && end > begin && bytes[end - 1] == '\r') --end;
    std::string_view text = bytes.substr(begin, end - begin);
    if (!velmora_json::utf8::valid(text)) {
      lossy.clear();
      velmora_json::utf8::append_lossy(lossy, text);
      text = lossy;
    }
    fn(text);
  }
}

}  // namespace velmora_pdf::sign::detail
