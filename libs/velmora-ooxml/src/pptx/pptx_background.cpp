// Slide backgrounds from their CSS-like text: a colour becomes a solid fill, a linear gradient
// a DrawingML gradient (whose angle counts from a different origin: DrawingML 0 is CSS 90).
#include <cmath>

#include "pptx/pptx_shared.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx {
namespace {

using detail::parse_float;
using detail::trim_ws;
using velmora_zipxml::xml_utils::normalize_hex_bare;

// The inside of a gradient split at commas, each piece trimmed, empty pieces dropped.
std::vector<std::string_view> parse_css_linear_gradient(std::string_view inside) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  while (start <= inside.size()) {
    const std::size_t comma = inside.find(',', start);
    const std::string_view piece =
        trim_ws(inside.substr(start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
    if (!piece.empty()) pieces.push_back(piece);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return pieces;
}

double wrap360(double v) {
  double r = std::fmod(v, 360.0);
  if (r < 0) r += 360.0;
  return r;
}

std::string gradient_xml(std::string_view text) {
  const std::vector<std::string_view> pieces = parse_css_linear_gradient(text.substr(16, text.size() - 17));
  if (pieces.empty()) return {};
  double angle = 45;
  std::size_t first_stop = 0;
  if (const std::string_view p = pieces[0]; p.size() > 2 && p.ends_with("deg")) {
    if (auto v = parse_float(trim_ws(p.substr(0, p.size() - 3)))) {
      angle = wrap360(*v) - 90;
      first_stop = 1;
    }
  }
  const std::size_t count = pieces.size() - first_stop;
  if (count < 2) return {};
  std::string stops;
  std::size_t kept = 0;
  for (std::size_t j = 0; j < count; ++j) {
    std::optional<std::string> colour;
    std::optional<double> position;
    std::string_view rest = pieces[first_stop + j];
    while (!rest.empty()) {
      std::size_t end = 0;
      while (end < rest.size() && rest[end] != ' ' && rest[end] != '\t' && rest[end] != '\n' && rest[end] != '\r') ++end;
      const std::string_view token = rest.substr(0, end);
      rest = trim_ws(rest.substr(end));
      if (token.empty()) continue;
      if (auto hex = normalize_hex_bare(token)) {
        colour = std::move(hex);
      } else if (token.size() > 1 && token.back() == '%') {
        if (auto v = parse_float(token.substr(0, token.size() - 1))) position = std::clamp(*v, 0.0, 100.0);
      }
    }
    if (!colour) continue;
    const double pos = position ? *position : static_cast<double>(j) / static_cast<double>(count - 1) * 100.0;
    stops += "<a:gs pos=\"" + std::to_string(detail::round_clamped(pos * 1000.0, 0, 100000)) + "\"><a:srgbClr val=\"" +
             *colour + "\"/></a:gs>";
    ++kept;
  }
  if (kept < 2) return {};
  const std::int64_t ang = detail::round_clamped(wrap360(angle) * 60000.0, 0, 21599999);
  return "<p:bg><p:bgPr><a:gradFill><a:gsLst>" + stops + "</a:gsLst><a:lin ang=\"" + std::to_string(ang) +
         "\" scaled=\"1\"/></a:gradFill><a:effectLst/></p:bgPr></p:bg>";
}

}  // namespace

std::string build_slide_bg_xml(std::string_view background) {
  const std::string_view text = trim_ws(background);
  if (text.size() > 16 && text.starts_with("linear-gradient(") && text.ends_with(")")) {
    std::string out = gradient_xml(text);
    if (!out.empty()) return out;
  }
  if (auto hex = normalize_hex_bare(background)) {
    return "<p:bg><p:bgPr><a:solidFill><a:srgbClr val=\"" + *hex + "\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg>";
  }
  return {};
}

}  // namespace velmora_ooxml::pptx
