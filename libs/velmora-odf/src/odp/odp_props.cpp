// Small readers of the presentation content pass: picture media types, shape types,
// transitions, rotations and graphic style properties.
#include <algorithm>
#include <cmath>

#include "odf_text.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odp {

using detail::parse_double;
using detail::trim;
using velmora_model::writer::TextAlign;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

}  // namespace

std::string odp_mime_from_path(std::string_view path) {
  const std::size_t dot = path.rfind('.');
  const std::string ext = ascii_lower(dot == std::string_view::npos ? path : path.substr(dot + 1));
  if (ext == "jpeg" || ext == "jpg") return "image/jpeg";
  if (ext == "webp") return "image/webp";
  if (ext == "gif") return "image/gif";
  if (ext == "svg") return "image/svg+xml";
  return "image/png";
}

ShapeKind parse_odp_shape_type(std::string_view t) {
  if (t == "round-rectangle") return ShapeKind::roundedRect;
  if (t == "ellipse") return ShapeKind::ellipse;
  if (t == "triangle" || t == "isosceles-triangle") return ShapeKind::triangle;
  if (t == "diamond") return ShapeKind::diamond;
  if (t == "right-arrow") return ShapeKind::arrowRight;
  if (t == "line") return ShapeKind::line;
  if (t == "star" || t == "star5") return ShapeKind::star;
  if (t == "rectangular-callout" || t == "round-rectangular-callout") return ShapeKind::callout;
  return ShapeKind::rect;
}

SlideTransition parse_odp_transition(std::string_view type) {
  const std::string t = ascii_lower(type);
  if (t == "fade") return SlideTransition::fade;
  if (t == "zoom" || t == "iriswipe") return SlideTransition::zoom;
  if (t == "barwipe" || t == "slidewipe" || t == "pushwipe") return SlideTransition::slideLeft;
  return SlideTransition::none;
}

double parse_odf_rotation_deg(std::string_view transform) {
  const std::string t = ascii_lower(transform);
  const std::size_t at = t.find("rotate(");
  if (at == std::string::npos) return 0;
  const std::size_t close = t.find(')', at);
  if (close == std::string::npos) return 0;
  const std::size_t from = at + 7;
  const double radians = parse_double(trim(std::string_view(t).substr(from, close - from))).value_or(0.0);
  double deg = std::fmod(radians * -57.29577951308232, 360.0);
  if (deg < 0) deg += 360.0;
  if (!std::isfinite(deg) || deg >= 360.0) deg = 0;
  return deg;
}

void apply_odp_graphic_props(ElementStyle& style, const Tag& tag) {
  // "none" also takes back a colour a parent style gave.
  auto fill = get_attr(tag, "fill");
  if (fill == "none") style.fill.reset();
  else if (auto c = get_attr(tag, "fill-color"); c && !c->empty() && c->front() == '#') style.fill = *c;
  auto stroke = get_attr(tag, "stroke");
  if (stroke == "none") style.stroke.reset();
  else if (auto c = get_attr(tag, "stroke-color"); c && !c->empty() && c->front() == '#') style.stroke = *c;
  if (auto v = get_attr(tag, "wrap-option")) style.no_wrap = *v == "no-wrap";
  if (auto v = get_attr(tag, "auto-grow-height")) style.auto_grow = *v == "true";
  if (auto w = get_attr(tag, "stroke-width")) {
    if (auto pt = parse_odf_length_pt(*w)) style.stroke_width_pt = *pt;
  }
  if (auto o = get_attr(tag, "opacity")) {
    std::string_view v = trim(*o);
    if (v.ends_with('%')) {
      if (auto n = parse_double(v.substr(0, v.size() - 1))) style.opacity = std::clamp(*n / 100.0, 0.05, 1.0);
    }
  }
}

void apply_odp_para_props(ElementStyle& style, const Tag& tag) {
  auto a = get_attr(tag, "text-align");
  if (!a) return;
  if (*a == "center") style.align = TextAlign::center;
  else if (*a == "end" || *a == "right") style.align = TextAlign::right;
  else if (*a == "justify") style.align = TextAlign::justify;
  else style.align = TextAlign::left;
}

void apply_odp_text_props(ElementStyle& style, const Tag& tag) {
  if (auto s = get_attr(tag, "font-size")) {
    std::string_view v = trim(*s);
    if (v.ends_with("pt")) {
      if (auto n = parse_double(v.substr(0, v.size() - 2))) style.font_size_pt = *n;
    }
  }
  if (auto c = get_attr(tag, "color"); c && !c->empty() && c->front() == '#') style.text_color = *c;
  if (auto w = get_attr(tag, "font-weight"); w && *w == "bold") style.bold = true;
  if (auto i = get_attr(tag, "font-style"); i && *i == "italic") style.italic = true;
  if (auto t = get_attr(tag, "text-transform")) style.all_caps = *t == "uppercase";
}

}  // namespace velmora_odf::odp
