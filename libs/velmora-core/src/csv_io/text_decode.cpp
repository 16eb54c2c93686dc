#include "velmora/core/text_decode.h"

#include <array>
#include <cstdint>

#include "utf8.h"
#include "velmora/json/utf8.h"

namespace velmora_core::csv_io {
namespace {

// 0x80..0x9F of Windows-1254 as the WHATWG Encoding Standard maps them.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x008E, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x009E, 0x0178};

constexpr char32_t kReplacement = 0xFFFD;

// Whether single-byte text is Turkish: it holds one of the letters only Windows-1254 has (ğ Ğ ı İ
// ş Ş). In Windows-1252 those bytes are Icelandic letters (ð Ð ý Ý þ Þ) that other western text
// seldom holds, so a file without them reads as 1252, as the everyday programs read it on a
// western system: "café", "naïve" and "€" are the same bytes in both.
bool is_turkish(std::string_view bytes) {
  for (char c : bytes) {
    switch (static_cast<unsigned char>(c)) {
      case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE: return true;
      default: break;
    }
  }
  return false;
}

char32_t windows_1252_code_point(unsigned char byte) {
  // The two slots where 1252 has letters and 1254 none; every other byte up to 0xCF is the same.
  if (byte == 0x8E) return 0x017D;  // Ž
  if (byte == 0x9E) return 0x017E;  // ž
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  return byte;
}


std::string decode_single_byte(std::string_view bytes, char32_t (*code_point)(unsigned char)) {
  std::string out;
  out.reserve(bytes.size() + bytes.size() / 4);
  for (char c : bytes) velmora_json::utf8::append(out, code_point(static_cast<unsigned char>(c)));
  return out;
}

std::string decode_utf8_lossy(std::string_view bytes) {
  std::string out;
  out.reserve(bytes.size());
  velmora_json::utf8::append_lossy(out, bytes);
  return out;
}

std::string decode_utf16(std::string_view bytes, bool little_endian) {
  std::string out;
  out.reserve(bytes.size());
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t units = bytes.size() / 2;
  auto unit_at = [&](std::size_t k) -> char16_t {
    unsigned a = p[2 * k], b = p[2 * k + 1];
    return static_cast<char16_t>(little_endian ? (a | (b << 8)) : ((a << 8) | b));
  };
  for (std::size_t k = 0; k < units; ++k) {
    char16_t u = unit_at(k);
    if (u >= 0xD800 && u <= 0xDBFF && k + 1 < units) {
      char16_t next = unit_at(k + 1);
      if (next >= 0xDC00 && next <= 0xDFFF) {
        velmora_json::utf8::append(out, 0x10000 + ((static_cast<char32_t>(u) - 0xD800) << 10) + (next - 0xDC00));
        ++k;
        continue;
      }
    }
    velmora_json::utf8::append(out, (u >= 0xD800 && u <= 0xDFFF) ? kReplacement : static_cast<char32_t>(u));
  }
  if (bytes.size() % 2 != 0) velmora_json::utf8::append(out, kReplacement);
  return out;
}

bool starts_with(std::string_view bytes, std::string_view prefix) {
  return bytes.substr(0, prefix.size()) == prefix;
}

}  // namespace

char32_t windows_1254_code_point(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kHighControls[byte - 0x80];
  switch (byte) {
    case 0xD0: return 0x011E;  // Ğ
    case 0xDD: return 0x0130;  // İ
    case 0xDE: return 0x015E;  // Ş
    case 0xF0: return 0x011F;  // ğ
    case 0xFD: return 0x0131;  // ı
    case 0xFE: return 0x015F;  // ş
    default: return byte;
  }
}

DecodedText decode_smart_text(std::string_view bytes) {
  constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
  const bool utf8_mark = starts_with(bytes, kUtf8Mark);
  if (utf8_mark && detail::is_valid_utf8(bytes.substr(3))) {
    return {std::string(bytes.substr(3)), kLabelUtf8Bom};
  }
  if (!utf8_mark && detail::is_valid_utf8(bytes)) return {std::string(bytes), kLabelUtf8};
  if (utf8_mark) return {decode_utf8_lossy(bytes.substr(3)), kLabelUtf8Lossy};
  if (starts_with(bytes, "\xFF\xFE")) return {decode_utf16(bytes.substr(2), true), kLabelUtf8Bom};
  if (starts_with(bytes, "\xFE\xFF")) return {decode_utf16(bytes.substr(2), false), kLabelUtf8Bom};
  if (!is_turkish(bytes)) return {decode_single_byte(bytes, windows_1252_code_point), kLabelWindows1252};
  return {decode_single_byte(bytes, windows_1254_code_point), kLabelWindows1254};
}

TextEncoding sniff_text_encoding(std::string_view head) {
  if (starts_with(head, "\xEF\xBB\xBF")) return TextEncoding::Utf8Bom;
  if (starts_with(head, "\xFF\xFE")) return TextEncoding::Utf16Le;
  if (starts_with(head, "\xFE\xFF")) return TextEncoding::Utf16Be;
  // A character cut at the end of the head is no sign of another encoding.
  for (std::size_t k = 1; k <= 3 && k <= head.size(); ++k) {
    const auto c = static_cast<unsigned char>(head[head.size() - k]);
    if (c < 0x80) break;
    if (c >= 0xC0) {
      const std::size_t len = c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : 2;
      if (len > k) head.remove_suffix(k);
      break;
    }
  }
  if (detail::is_valid_utf8(head)) return TextEncoding::Utf8;
  return is_turkish(head) ? TextEncoding::Windows1254 : TextEncoding::Windows1252;
}

std::string encode_text(std::string_view text, TextEncoding encoding) {
  if (encoding == TextEncoding::Utf8) return std::string(text);
  std::string out;
  if (encoding == TextEncoding::Windows1254 || encoding == TextEncoding::Windows1252) {
    const auto code_point = encoding == TextEncoding::Windows1254 ? windows_1254_code_point : windows_1252_code_point;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size();) {
      std::uint32_t cp = 0;
      const std::size_t len = velmora_json::utf8::decode(text, i, cp);
      if (len == 0) return encode_text(text, TextEncoding::Utf8Bom);
      i += len;
      if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
        continue;
      }
      int byte = 0x80;
      while (byte <= 0xFF && code_point(static_cast<unsigned char>(byte)) != cp) ++byte;
      if (byte > 0xFF) return encode_text(text, TextEncoding::Utf8Bom);
      out.push_back(static_cast<char>(byte));
    }
    return out;
  }
  if (encoding == TextEncoding::Utf8Bom) {
    out.reserve(text.size() + 3);
    out.append("\xEF\xBB\xBF");
    out.append(text);
    return out;
  }
  const bool little = encoding == TextEncoding::Utf16Le;
  out.reserve(2 * text.size() + 2);
  auto unit = [&out, little](std::uint32_t u) {
    const char lo = static_cast<char>(u & 0xFF), hi = static_cast<char>(u >> 8);
    out.push_back(little ? lo : hi);
    out.push_back(little ? hi : lo);
  };
  unit(0xFEFF);
  for (std::size_t i = 0; i < text.size();) {
    std::uint32_t cp = kReplacement;
    const std::size_t len = velmora_json::utf8::decode(text, i, cp);
    i += len == 0 ? 1 : len;
    if (len == 0) cp = kReplacement;
    if (cp >= 0x10000) {
      unit(0xD800 + ((cp - 0x10000) >> 10));
      unit(0xDC00 + ((cp - 0x10000) & 0x3FF));
    } else {
      unit(cp);
    }
  }
  return out;
}

bool is_windows_1254_label(std::string_view label) {
  return label.find("Windows-1254") != std::string_view::npos;
}

}  // namespace velmora_core::csv_io
