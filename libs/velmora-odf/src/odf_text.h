// Number, picture and character texts shared by the text and presentation readers and writers.
#pragma once

#include <charconv>
#include <cstdint>
#include <utility>
#include <optional>
#include <string>
#include <string_view>

#include "ods/ods_numbers.h"
#include "velmora/json/base64.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::detail {

using ods::detail::format_number;
using ods::detail::parse_double;
using ods::detail::parse_u32;
using ods::detail::trim;

// A fixed number of decimals, locale-free.
inline std::string fixed(double v, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// The room our text documents' cells leave around their text unless the table has its own.
inline constexpr std::string_view kCellPadding = "0.1cm";

// Points as centimetres with two decimals ("21.00cm"); a length that is not finite counts as 0.
inline std::string pt_to_cm(double pt) {
  double cm = pt * 2.54 / 72.0;
  if (!(cm == cm) || cm > 1e300 || cm < -1e300) cm = 0;
  return fixed(cm, 2) + "cm";
}

// The fixed-width face code runs are set in; a run in it reads back as code.
inline constexpr std::string_view kCodeFace = "Liberation Mono";

// Faces whose characters are symbols placed at U+F020 to U+F0FF, not the letters of their codes.
inline bool symbol_face(std::string_view face) {
  std::string f;
  for (const char c : face) f += static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return f == "symbol" || f == "webdings" || f == "wingdings" || f == "wingdings 2" || f == "wingdings 3";
}

// A <style:font-face> declaring `face`, its family quoted as LibreOffice quotes a name with
// spaces; `generic` ("roman", "swiss", "modern") and a fixed pitch only when given.
inline std::string font_face_decl(const std::string& face, std::string_view generic = {}, bool fixed_pitch = false) {
  using velmora_zipxml::xml_utils::xml_escape;
  std::string out = "<style:font-face style:name=\"" + xml_escape(face) + "\" svg:font-family=\"" +
                    xml_escape(face.find(' ') == std::string::npos ? face : "'" + face + "'") + "\"";
  if (!generic.empty()) out += " style:font-family-generic=\"" + std::string(generic) + "\"";
  if (fixed_pitch) out += " style:font-pitch=\"fixed\"";
  // Without the symbol character set LibreOffice draws such a face's characters (Word's bullets
  // U+F0B7 and U+F0A7 among them) from a font that lacks them: blank.
  if (symbol_face(face)) out += " style:font-charset=\"x-symbol\"";
  return out + "/>";
}

// An image data URL's bytes with the package extension and media type it is stored under;
// nothing when it is no "data:…,<base64>" text.
struct Picture {
  std::string extension;
  std::string media_type;
  std::string bytes;
};
inline std::optional<Picture> decode_picture(std::string_view data_url) {
  constexpr std::string_view kScheme = "data:";
  if (!data_url.starts_with(kScheme)) return std::nullopt;
  const std::size_t comma = data_url.find(',', kScheme.size());
  if (comma == std::string_view::npos) return std::nullopt;
  auto bytes = velmora_json::base64_decode(trim(data_url.substr(comma + 1)));
  if (!bytes.ok()) return std::nullopt;
  const std::string_view header = data_url.substr(kScheme.size(), comma - kScheme.size());
  auto has = [&](std::string_view s) { return header.find(s) != std::string_view::npos; };
  Picture p;
  if (has("jpeg") || has("jpg")) p = {"jpg", "image/jpeg", {}};
  else if (has("svg")) p = {"svg", "image/svg+xml", {}};
  else p = {"png", "image/png", {}};
  p.bytes = std::move(bytes.value());
  return p;
}

// A PNG's or JPEG's size in centimetres as LibreOffice measures it: at the resolution its file
// gives, else at 96 pixels an inch; nothing for other bytes.
inline std::optional<std::pair<double, double>> picture_cm(std::string_view b) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k])); };
  auto be16 = [&](std::size_t k) { return byte(k) << 8 | byte(k + 1); };
  auto be32 = [&](std::size_t k) { return be16(k) << 16 | be16(k + 2); };
  double w = 0, h = 0, dpi_x = 96, dpi_y = 96;
  if (b.size() >= 24 && b.starts_with("\x89PNG") && b.substr(12, 4) == "IHDR") {
    w = be32(16);
    h = be32(20);
    for (std::size_t k = 8; k + 12 <= b.size();) {
      const std::uint32_t n = be32(k);
      if (b.substr(k + 4, 4) == "IDAT" || n > b.size()) break;
      if (b.substr(k + 4, 4) == "pHYs" && n >= 9 && k + 17 <= b.size() && byte(k + 16) == 1 && be32(k + 8) > 0 && be32(k + 12) > 0) {
        dpi_x = be32(k + 8) * 0.0254;
        dpi_y = be32(k + 12) * 0.0254;
      }
      k += 12 + n;
    }
  } else if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
    for (std::size_t k = 2; k + 9 < b.size() && byte(k) == 0xFF;) {
      const std::uint32_t marker = byte(k + 1);
      if (marker == 0xE0 && k + 17 < b.size() && b.substr(k + 4, 5) == std::string_view("JFIF\0", 5) && be16(k + 12) > 0 && be16(k + 14) > 0) {
        const std::uint32_t unit = byte(k + 11);
        if (unit == 1 || unit == 2) {
          dpi_x = be16(k + 12) * (unit == 2 ? 2.54 : 1.0);
          dpi_y = be16(k + 14) * (unit == 2 ? 2.54 : 1.0);
        }
      }
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        h = be16(k + 5);
        w = be16(k + 7);
        break;
      }
      k += 2 + be16(k + 2);
    }
  }
  if (w <= 0 || h <= 0) return std::nullopt;
  return std::pair{w / dpi_x * 2.54, h / dpi_y * 2.54};
}

inline bool is_blank(std::string_view s) { return trim(s).empty(); }

// Text as ODF character content: tabs and line feeds as their elements, and every space that
// a reader would fold away (at a paragraph's start, after another space, a tab or a break) as a
// space element. `after_space` carries the state from one piece of a paragraph to the next.
inline std::string odf_text(std::string_view text, bool& after_space) {
  // Most text has single spaces between words only: it goes over whole.
  if (text.empty()) return {};
  bool plain = !(after_space && text.front() == ' ');
  for (std::size_t i = 0; plain && i < text.size(); ++i) {
    const char c = text[i];
    plain = c != '\t' && c != '\n' && !(c == ' ' && i + 1 < text.size() && text[i + 1] == ' ');
  }
  if (plain) {
    after_space = text.back() == ' ';
    return velmora_zipxml::xml_utils::xml_escape(text);
  }
  std::string out;
  std::size_t i = 0;
  while (i < text.size()) {
    const char c = text[i];
    if (c == '\t') {
      out += "<text:tab/>";
      after_space = true;
      ++i;
    } else if (c == '\n') {
      out += "<text:line-break/>";
      after_space = true;
      ++i;
    } else if (c == ' ') {
      std::size_t n = 0;
      while (i + n < text.size() && text[i + n] == ' ') ++n;
      i += n;
      if (!after_space) {
        out += ' ';
        --n;
      }
      if (n == 1) out += "<text:s/>";
      if (n > 1) out += "<text:s text:c=\"" + std::to_string(n) + "\"/>";
      after_space = true;
    } else {
      std::size_t n = 0;
      while (i + n < text.size() && text[i + n] != '\t' && text[i + n] != '\n' && text[i + n] != ' ') ++n;
      out += velmora_zipxml::xml_utils::xml_escape(text.substr(i, n));
      i += n;
      after_space = false;
    }
  }
  return out;
}

}  // namespace velmora_odf::detail
