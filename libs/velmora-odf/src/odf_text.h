// Number, picture and character texts shared by the text and presentation readers and writers.
#pragma once

#include <charconv>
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

// A <style:font-face> declaring `face`, its family quoted as LibreOffice quotes a name with
// spaces; `generic` ("roman", "swiss", "modern") and a fixed pitch only when given.
inline std::string font_face_decl(const std::string& face, std::string_view generic = {}, bool fixed_pitch = false) {
  using velmora_zipxml::xml_utils::xml_escape;
  std::string out = "<style:font-face style:name=\"" + xml_escape(face) + "\" svg:font-family=\"" +
                    xml_escape(face.find(' ') == std::string::npos ? face : "'" + face + "'") + "\"";
  if (!generic.empty()) out += " style:font-family-generic=\"" + std::string(generic) + "\"";
  if (fixed_pitch) out += " style:font-pitch=\"fixed\"";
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
