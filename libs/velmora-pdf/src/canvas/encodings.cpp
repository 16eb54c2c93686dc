// The two ways text enters a PDF file: a one-byte literal in the fonts' encoding (WinAnsi
// with Ğ İ Ş ğ ı ş in place of Ð Ý Þ ð ý þ), and UTF-16BE hex for outline and info strings.
#include <algorithm>

#include "canvas/code_points.h"
#include "canvas/literal.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::canvas {

namespace {

void append_octal(std::string& out, unsigned code) {
  out.push_back('\\');
  out.push_back(static_cast<char>('0' + ((code >> 6) & 7)));
  out.push_back(static_cast<char>('0' + ((code >> 3) & 7)));
  out.push_back(static_cast<char>('0' + (code & 7)));
}

}  // namespace

int detail::encoded_code(std::uint32_t cp) {
  switch (cp) {
    case 0x011E: return 208;  // Ğ
    case 0x011F: return 240;  // ğ
    case 0x0130: return 221;  // İ
    case 0x0131: return 253;  // ı
    case 0x015E: return 222;  // Ş
    case 0x015F: return 254;  // ş
    // Their Latin-1 places hold the Turkish letters: the embedded fonts draw these.
    case 0xD0: case 0xDD: case 0xDE: case 0xF0: case 0xFD: case 0xFE: return -1;
    default: break;
  }
  if (cp >= 0xA0 && cp <= 0xFF) return static_cast<int>(cp);
  // WinAnsi's own characters between 128 and 159.
  switch (cp) {
    case 0x20AC: return 128;
    case 0x201A: return 130;
    case 0x0192: return 131;
    case 0x201E: return 132;
    case 0x2026: return 133;
    case 0x2020: return 134;
    case 0x2021: return 135;
    case 0x02C6: return 136;
    case 0x2030: return 137;
    case 0x0160: return 138;
    case 0x2039: return 139;
    case 0x0152: return 140;
    case 0x017D: return 142;
    case 0x2018: return 145;
    case 0x2019: return 146;
    case 0x201C: return 147;
    case 0x201D: return 148;
    case 0x2022: return 149;
    case 0x2013: return 150;
    case 0x2014: return 151;
    case 0x02DC: return 152;
    case 0x2122: return 153;
    case 0x0161: return 154;
    case 0x203A: return 155;
    case 0x0153: return 156;
    case 0x017E: return 158;
    case 0x0178: return 159;
    default: break;
  }
  return -1;
}

std::string encode_turkish_pdf_literal(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 8);
  detail::append_turkish_pdf_literal(out, text);
  return out;
}

bool detail::append_standard_pdf_literal(std::string& out, std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 32 && c <= 126) {
      if (c == '(' || c == ')' || c == '\\') out.push_back('\\');
      out.push_back(static_cast<char>(c));
      ++i;
      continue;
    }
    std::uint32_t cp = 0;
    const std::size_t len = velmora_json::utf8::decode(text, i, cp);
    if (len == 0 || cp < 32) return false;
    const int code = cp == 0x20BA ? -1 : detail::encoded_code(cp);
    if (code < 0) return false;
    append_octal(out, static_cast<unsigned>(code));
    i += len;
  }
  return true;
}

bool detail::needs_system_font(std::string_view text) {
  if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) return false;
  bool found = false;
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) {
    if (cp > 0x9F && cp != 0x20BA && detail::encoded_code(cp) < 0) found = true;
  });
  return found;
}

void detail::append_turkish_pdf_literal(std::string& out, std::string_view text) {
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) {
    if (cp == '(' || cp == ')' || cp == '\\') {
      out.push_back('\\');
      out.push_back(static_cast<char>(cp));
    } else if (cp >= 32 && cp <= 126) {
      out.push_back(static_cast<char>(cp));
    } else if (cp == 0x20BA) {
      out.append("TL");
    } else if (int code = detail::encoded_code(cp); code >= 0) {
      append_octal(out, static_cast<unsigned>(code));
    } else {
      out.push_back('?');
    }
  });
}

std::string encode_pdf_text_string(std::string_view text) {
  const bool printable = std::all_of(text.begin(), text.end(), [](char c) { return c >= 32 && c <= 126; });
  if (printable) return "(" + encode_turkish_pdf_literal(text) + ")";
  return encode_pdf_utf16be_hex(text);
}

std::string encode_pdf_utf16be_hex(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out = "<FEFF";
  auto unit = [&](std::uint32_t u) {
    for (int shift = 12; shift >= 0; shift -= 4) out.push_back(kHex[(u >> shift) & 0xF]);
  };
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view) {
    if (cp >= 0x10000) {
      const std::uint32_t v = cp - 0x10000;
      unit(0xD800 + (v >> 10));
      unit(0xDC00 + (v & 0x3FF));
    } else {
      unit(cp);
    }
  });
  out.push_back('>');
  return out;
}

}  // namespace velmora_pdf::canvas
