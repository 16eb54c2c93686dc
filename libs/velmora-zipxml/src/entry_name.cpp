// Entry-name decoding (CP437 or UTF-8) and the entry-name guard.
#include "central_directory.h"
#include "velmora/json/utf8.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_zipxml {
namespace {

// Code page 437, bytes 0x80-0xFF; the lower half is ASCII for ZIP names.
constexpr std::uint16_t kCp437High[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

}  // namespace

namespace detail {

// With utf8 set, valid sequences are copied unchanged and a byte that starts none becomes U+FFFD.
// Without it each high byte is looked up in the table, so the result is valid UTF-8 either way and
// decoding cannot fail.
std::string decode_entry_name(std::string_view raw, bool utf8) {
  std::string out;
  out.reserve(raw.size());
  for (std::size_t i = 0; i < raw.size();) {
    const auto c = static_cast<unsigned char>(raw[i]);
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
      ++i;
    } else if (!utf8) {
      // Byte 0x81 picks index 1, U+00FC, which takes two bytes in the output.
      velmora_json::utf8::append(out, kCp437High[c - 0x80]);
      ++i;
    } else {
      std::uint32_t cp = 0;
      const std::size_t len = velmora_json::utf8::decode(raw, i, cp);
      if (len == 0) {
        velmora_json::utf8::append(out, 0xFFFD);
        // Only one byte is passed over, so a valid sequence right after the bad byte is still
        // decoded.
        ++i;
      } else {
        out.append(raw.substr(i, len));
        i += len;
      }
    }
  }
  return out;
}

}  // namespace detail

namespace safe_zip {

// Returns the name with forward slashes, the form under which the archive stores it, or an error
// carrying the name as given.
Result<std::string> validate_entry_path(std::string_view name) {
  auto refuse = [&] { return ZipXmlError::unsafe_path(std::string(name)); };
  if (name.empty() || name.find('\0') != std::string_view::npos) return refuse();
  std::string normalised(name);
  for (char& c : normalised) {
    // Done before the checks below, so that "..\x" and "\x" are judged like "../x" and "/x".
    if (c == '\\') c = '/';
  }
  // Refusing every colon covers drive prefixes such as "C:/x" as well as a colon further on.
  if (normalised.front() == '/' || normalised.find(':') != std::string::npos) return refuse();
  std::size_t start = 0;
  while (true) {
    const std::size_t slash = normalised.find('/', start);
    const std::size_t end = slash == std::string::npos ? normalised.size() : slash;
    // Compares whole components: "a/../b" and "a/.." are refused, while "a..b/c" passes. Empty and
    // "." components are let through as they are.
    if (std::string_view(normalised).substr(start, end - start) == "..") return refuse();
    if (slash == std::string::npos) break;
    start = slash + 1;
  }
  return normalised;
}

}  // namespace safe_zip
}  // namespace velmora_zipxml
