// Finding marker lines in a file's bytes without a text copy of the file. Lines end at line
// feeds (a carriage return before one belongs to the line end; a lone one ends nothing), and a
// marker counts only at a line's first byte.
#pragma once

#include <cstring>
#include <string>
#include <string_view>

#include "velmora/json/utf8.h"

namespace velmora_pdf::sign::detail {

// Where `needle` next occurs in `hay` from `from`, or npos.
inline std::size_t find_bytes(std::string_view hay, std::string_view needle, std::size_t from) {
  if (from > hay.size() || needle.empty()) return std::string_view::npos;
  const void* hit = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data())
             : std::string_view::npos;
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
