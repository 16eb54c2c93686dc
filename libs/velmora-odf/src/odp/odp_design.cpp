// Named styles with their parents, master pages, and chart objects of a presentation.
#include "odp/odp_design.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "odf_text.h"
#include "odp/odp_lists.h"
#include "velmora/json/base64.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/model/slides/stroke_dash.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odp::design {
namespace {

using velmora_model::calc::ChartKind;
using velmora_model::slides::SlideChartData;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;
using velmora_zipxml::xml_utils::xml_escape;

// Parent chains longer than this are taken to loop.
constexpr int kMaxDepth = 32;

std::string key(std::string_view family, std::string_view name) {
  return std::string(family) + ":" + std::string(name);
}

double length(const Tag& tag, std::string_view attr) {
  auto v = get_attr(tag, attr);
  auto pt = v ? parse_odf_length_pt(*v) : std::nullopt;
  return pt && std::isfinite(*pt) ? *pt : 0.0;
}

// An ODF angle in degrees: "deg" says degrees, a bare number is tenths of a degree (as LibreOffice
// wrote it before it wrote units); 0 when it does not read.
double odf_angle_degrees(std::string_view odf) {
  while (!odf.empty() && odf.front() == ' ') odf.remove_prefix(1);
  while (!odf.empty() && odf.back() == ' ') odf.remove_suffix(1);
  const bool degrees = odf.ends_with("deg");
  if (degrees) odf.remove_suffix(3);
  double v = 0;
  auto [end, ec] = std::from_chars(odf.data(), odf.data() + odf.size(), v);
  if (ec != std::errc() || !std::isfinite(v)) v = 0;
  return degrees ? v : v / 10;
}

// "45%" as 0.45; nothing for any other text or a share no program draws.
std::optional<double> percent_share(std::string_view text) {
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  if (!text.ends_with('%')) return std::nullopt;
  text.remove_suffix(1);
  double v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return velmora_model::slides::label_scale_of(v / 100);
}

// A list level's label look from its text properties: a relative size, a colour unless the
// label follows the text's, a face unless it only serves the bullet's private code point.
void label_look(const Tag& tag, OdpDesign::ListLevel& look) {
  if (auto size = get_attr(tag, "font-size")) {
    if (auto share = percent_share(*size)) look.label_scale = share;
  }
  const bool text_colour = get_attr(tag, "use-window-font-color") == std::optional<std::string>("true");
  if (auto c = get_attr(tag, "color"); c && !text_colour && c->size() == 7 && c->front() == '#') look.label_color = *c;
  auto face = get_attr(tag, "font-name");
  if (!face) face = get_attr(tag, "font-family");
  if (face) {
    std::string f;
    for (char ch : *face) {
      if (ch != '\'' && ch != '"') f += ch;
    }
    if (!f.empty() && !velmora_model::slides::symbol_face(f)) look.label_font = f;
  }
}

}  // namespace

void OdpDesign::read(std::string_view xml) {
  XmlReader reader(xml);
  Style* current = nullptr;
  Master* master = nullptr;
  int notes_depth = 0;  // inside a master page's notes, whose frames are not the slide's
  FillImage* image = nullptr;  // a fill image whose picture is written inside it
  std::vector<std::pair<int, ListLevel>>* list = nullptr;  // the list style being read
  std::string style_name;  // of the style:style being read
  std::string template_name;  // of the table:table-template being read
  for (Event ev = reader.next(); ev.kind != EventKind::Eof && ev.kind != EventKind::Error; ev = reader.next()) {
    const std::string_view name = ev.tag.local_name();
    if (ev.kind == EventKind::Text && image) {
      if (image->data.size() < (std::size_t{64} << 20)) image->data += ev.text;
      continue;
    }
    if (ev.kind == EventKind::End) {
      if (name == "fill-image") image = nullptr;
      if (name == "style" || name == "default-style") current = nullptr;
      if (name == "list-style") list = nullptr;
      if (name == "master-page") master = nullptr;
      if (name == "notes" && notes_depth > 0) --notes_depth;
      continue;
    }
    if (ev.kind != EventKind::Start && ev.kind != EventKind::Empty) continue;
    if (ev.tag.name.starts_with("table:")) {
      if (name == "table-template") {
        template_name = std::string(get_attr(ev.tag, "name").value_or(""));
        if (!template_name.empty()) templates_[template_name] = {};
      } else if (!template_name.empty() && (name == "first-row" || name == "body" || name == "odd-rows")) {
        Template& t = templates_[template_name];
        (name == "first-row" ? t.first_row : name == "body" ? t.body : t.odd_rows) = std::string(get_attr(ev.tag, "style-name").value_or(""));
      }
      continue;
    }
    if (name == "body") break;
    if (name == "gradient" && ev.tag.name.starts_with("draw:")) {
      if (auto n = get_attr(ev.tag, "name")) {
        gradients_[*n] = {get_attr(ev.tag, "style").value_or("linear"), get_attr(ev.tag, "start-color").value_or(""),
                          get_attr(ev.tag, "end-color").value_or(""), get_attr(ev.tag, "angle").value_or("0")};
      }
    } else if (name == "hatch" && ev.tag.name.starts_with("draw:")) {
      if (auto n = get_attr(ev.tag, "name")) {
        hatches_[*n] = {get_attr(ev.tag, "style").value_or("single"), get_attr(ev.tag, "color").value_or("#000000"),
                        get_attr(ev.tag, "rotation").value_or("0")};
      }
    } else if (name == "stroke-dash" && ev.tag.name.starts_with("draw:")) {
      if (auto n = get_attr(ev.tag, "name")) {
        dashes_[*n] = {get_attr(ev.tag, "dots1").value_or(""), get_attr(ev.tag, "dots1-length").value_or(""),
                       get_attr(ev.tag, "dots2").value_or(""), get_attr(ev.tag, "dots2-length").value_or(""),
                       get_attr(ev.tag, "distance").value_or("")};
      }
    } else if (name == "marker" && ev.tag.name.starts_with("draw:")) {
      if (auto n = get_attr(ev.tag, "name")) {
        markers_[*n] = {get_attr(ev.tag, "viewBox").value_or(""), get_attr(ev.tag, "d").value_or("")};
      }
    } else if (name == "font-face" && ev.tag.name.starts_with("style:")) {
      if (auto n = get_attr(ev.tag, "name")) {
        std::string family = odf_font_family(get_attr(ev.tag, "font-family").value_or(*n));
        // The kind of face stands after it, as a page names a font to fall back on.
        static constexpr std::pair<std::string_view, std::string_view> kGeneric[] = {
            {"roman", "serif"}, {"swiss", "sans-serif"}, {"modern", "monospace"}};
        const auto generic = get_attr(ev.tag, "font-family-generic");
        for (const auto& [odf, css] : kGeneric) {
          if (generic == odf && family.find(',') == std::string::npos) family += ", " + std::string(css);
        }
        font_faces_[*n] = std::move(family);
      }
    } else if (name == "fill-image") {
      if (auto n = get_attr(ev.tag, "name")) {
        FillImage& f = fill_images_[*n];
        f = {get_attr(ev.tag, "href").value_or(""), ""};
        image = ev.kind == EventKind::Start ? &f : nullptr;
      }
    } else if (name == "list-style" && ev.kind == EventKind::Start) {
      // A list style inside a presentation style is that style's own.
      auto n = get_attr(ev.tag, "name");
      if (current && !style_name.empty()) list = &list_styles_["presentation:" + style_name];
      else if (n) list = &list_styles_[std::string(*n)];
      else continue;
      list->clear();
    } else if (list && name.starts_with("list-level-style-")) {
      const int level = static_cast<int>(velmora_odf::detail::parse_u32(get_attr(ev.tag, "level").value_or("1")).value_or(1)) - 1;
      ListLevel look;
      if (name == "list-level-style-number") {
        const auto format = get_attr(ev.tag, "num-format").value_or("");
        if (!format.empty()) {
          look.numbering = lists::numbering_scheme(format, get_attr(ev.tag, "num-prefix").value_or(""),
                                                   get_attr(ev.tag, "num-suffix").value_or(""));
        }
        const auto start = velmora_odf::detail::parse_u32(get_attr(ev.tag, "start-value").value_or(""));
        if (start && *start >= 2 && *start <= 32767) look.start = static_cast<std::int32_t>(*start);
      } else if (name == "list-level-style-bullet") {
        if (auto c = get_attr(ev.tag, "bullet-char"); c && !c->empty()) look.bullet = velmora_model::slides::shown_bullet(*c);
        if (auto rel = get_attr(ev.tag, "bullet-relative-size")) look.label_scale = percent_share(*rel);
      } else {
        // A picture bullet shows as a round one.
        look.bullet = "\xE2\x80\xA2";
        ++picture_bullets_;
      }
      list->emplace_back(level, std::move(look));
    } else if (list && !list->empty() && name == "list-level-properties") {
      // The older form: the label from space-before, the text past the label's least width.
      ListLevel& look = list->back().second;
      const auto before = get_attr(ev.tag, "space-before");
      const auto label = get_attr(ev.tag, "min-label-width");
      if (before || label) {
        look.hang_pt = length(ev.tag, "min-label-width");
        look.indent_pt = length(ev.tag, "space-before") + *look.hang_pt;
      }
    } else if (list && !list->empty() && name == "text-properties") {
      label_look(ev.tag, list->back().second);
    } else if (list && !list->empty() && name == "list-level-label-alignment") {
      ListLevel& look = list->back().second;
      if (get_attr(ev.tag, "margin-left")) {
        look.indent_pt = length(ev.tag, "margin-left");
        look.hang_pt = -length(ev.tag, "text-indent");
      }
    } else if (name == "default-style") {
      if (get_attr(ev.tag, "family") != "graphic") continue;
      style_name.clear();
      graphic_default_ = Style{};
      current = ev.kind == EventKind::Start ? &graphic_default_ : nullptr;
    } else if (name == "style") {
      auto style_name_attr = get_attr(ev.tag, "name");
      auto family = get_attr(ev.tag, "family");
      if (!style_name_attr || !family) continue;
      style_name = *family == "presentation" ? std::string(*style_name_attr) : std::string();
      Style& s = styles_[key(*family, *style_name_attr)];
      s = Style{};
      s.parent = get_attr(ev.tag, "parent-style-name").value_or("");
      current = ev.kind == EventKind::Start ? &s : nullptr;
    } else if (current && !list && (name == "graphic-properties" || name == "paragraph-properties" ||
                           name == "text-properties" || name == "drawing-page-properties" ||
                           name == "table-cell-properties")) {
      current->props.emplace_back(std::string(name), std::string(ev.tag.attrs));
    } else if (name == "master-page") {
      auto n = get_attr(ev.tag, "name");
      if (!n) continue;
      if (first_master_.empty()) first_master_ = *n;
      Master& m = masters_[*n];
      m.page_style = get_attr(ev.tag, "style-name").value_or("");
      m.display_name = get_attr(ev.tag, "display-name").value_or("");
      master = ev.kind == EventKind::Start ? &m : nullptr;
    } else if (name == "notes" && master) {
      if (ev.kind == EventKind::Start) ++notes_depth;
    } else if (name == "frame" && master && notes_depth == 0) {
      auto cls = get_attr(ev.tag, "class");
      if (!cls) continue;
      master->frames.push_back({*cls,
                                {length(ev.tag, "x"), length(ev.tag, "y"), length(ev.tag, "width"), length(ev.tag, "height")},
                                get_attr(ev.tag, "style-name").value_or("")});
    }
  }
}

std::optional<OdpDesign::ListLevel> OdpDesign::list_level(std::string_view name, std::string_view presentation_style,
                                                          int level) const {
  const std::vector<std::pair<int, ListLevel>>* levels = nullptr;
  if (!name.empty()) {
    if (auto it = list_styles_.find(name); it != list_styles_.end()) levels = &it->second;
  } else {
    int depth = 0;
    for (const Style* s = find("presentation", presentation_style); s && depth < kMaxDepth && !levels; ++depth) {
      auto it = list_styles_.find("presentation:" + std::string(presentation_style));
      if (it != list_styles_.end()) levels = &it->second;
      presentation_style = s->parent;
      s = s->parent.empty() ? nullptr : find("presentation", s->parent);
    }
  }
  if (!levels) return std::nullopt;
  for (const auto& [l, look] : *levels) {
    if (l == level) return look;
  }
  return ListLevel{};
}

std::string OdpDesign::font_family(std::string_view face) const {
  auto it = font_faces_.find(face);
  return it == font_faces_.end() ? std::string(face) : it->second;
}

const OdpDesign::Style* OdpDesign::find(std::string_view family, std::string_view name) const {
  auto it = styles_.find(key(family, name));
  return it == styles_.end() ? nullptr : &it->second;
}

bool OdpDesign::has(std::string_view family, std::string_view name) const { return find(family, name) != nullptr; }

std::optional<std::string> OdpDesign::clip(std::string_view name) const {
  int depth = 0;
  for (const Style* s = find("graphic", name); s && depth < kMaxDepth; s = s->parent.empty() ? nullptr : find("graphic", s->parent), ++depth) {
    for (auto it = s->props.rbegin(); it != s->props.rend(); ++it) {
      if (it->first != "graphic-properties") continue;
      if (auto c = get_attr(Tag{it->first, it->second}, "clip")) return c;
    }
  }
  return std::nullopt;
}

bool OdpDesign::shrinks_text(std::string_view family, std::string_view name) const {
  int depth = 0;
  for (const Style* s = find(family, name); s && depth < kMaxDepth; s = s->parent.empty() ? nullptr : find(family, s->parent), ++depth) {
    // The nearest style that says anything decides.
    for (auto it = s->props.rbegin(); it != s->props.rend(); ++it) {
      if (it->first != "graphic-properties") continue;
      const Tag tag{it->first, it->second};
      const auto shrink = get_attr(tag, "shrink-to-fit");
      const auto fit = get_attr(tag, "fit-to-size");
      if (shrink == "true" || fit == "true" || fit == "shrink-to-fit") return true;
      if (shrink || fit) return false;
    }
  }
  return false;
}

namespace {

bool is_hex_colour(std::string_view c) {
  return c.size() == 7 && c.front() == '#' && c.find_first_not_of("0123456789abcdefABCDEF", 1) == std::string_view::npos;
}

}  // namespace

std::string OdpDesign::cell_vertical_align(std::string_view name) const {
  int depth = 0;
  for (const Style* s = find("table-cell", name); s && depth < kMaxDepth;
       s = s->parent.empty() ? nullptr : find("table-cell", s->parent), ++depth) {
    // The nearest style that says anything decides; cells may say it as a text area or a cell.
    for (auto it = s->props.rbegin(); it != s->props.rend(); ++it) {
      const Tag tag{it->first, it->second};
      auto at = it->first == "graphic-properties"      ? get_attr(tag, "textarea-vertical-align")
                : it->first == "table-cell-properties" ? get_attr(tag, "vertical-align")
                                                       : std::nullopt;
      if (at) return *at == "middle" || *at == "bottom" ? *at : std::string();
    }
  }
  return {};
}

std::optional<OdpDesign::CellPaint> OdpDesign::cell_paint(std::string_view name) const {
  std::vector<const Style*> chain;
  for (const Style* s = find("table-cell", name); s && chain.size() < kMaxDepth;
       s = s->parent.empty() ? nullptr : find("table-cell", s->parent)) {
    chain.push_back(s);
  }
  if (chain.empty()) return std::nullopt;
  CellPaint paint;
  ElementStyle fill;
  fill.fill.reset();
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& [element, attrs] : (*it)->props) {
      const Tag tag{element, attrs};
      if (element == "graphic-properties") apply_odp_graphic_props(fill, tag);
      if (element != "paragraph-properties" && element != "table-cell-properties") continue;
      // A cell shows an outline where any side has one; its colour is the last word of the side.
      for (std::string_view side : {"border", "border-top", "border-bottom", "border-left", "border-right"}) {
        auto b = get_attr(tag, side);
        if (!b) continue;
        const std::string_view v = velmora_odf::detail::trim(*b);
        const auto hash = v.rfind('#');
        if (v == "none" || v.empty() || v.starts_with("0cm") || v.starts_with("0pt")) {
          if (side == "border") paint.border.reset();
        } else if (hash != std::string_view::npos && is_hex_colour(v.substr(hash, 7))) {
          paint.border = std::string(v.substr(hash, 7));
          const std::string_view width = v.substr(0, v.find(' '));
          if (auto pt = parse_odf_length_pt(width); pt && *pt > 0) paint.border_width_pt = *pt;
        }
      }
    }
  }
  paint.fill = fill.fill;
  paint.padding = fill.insets;
  return paint;
}

std::optional<OdpDesign::TableDesign> OdpDesign::table_design(std::string_view name, bool first_row, bool banded) const {
  const auto it = templates_.find(name);
  if (it == templates_.end()) return std::nullopt;
  const Template& t = it->second;
  auto words = [&](const std::string& style) {
    ElementStyle look;
    look.text_color.reset();
    apply("table-cell", style, look);
    return look.text_color;
  };
  auto fill = [&](const std::string& style) { return style.empty() ? std::nullopt : cell_paint(style).value_or(CellPaint{}).fill; };
  TableDesign d;
  d.look.header_row = first_row && !t.first_row.empty();
  d.look.banded_rows = banded && !t.odd_rows.empty();
  if (d.look.header_row) {
    d.look.header_fill = fill(t.first_row);
    d.look.header_text = words(t.first_row);
  }
  if (d.look.banded_rows) d.look.band_fill = fill(t.odd_rows);
  if (!t.body.empty()) {
    d.body_fill = fill(t.body);
    d.body_text = words(t.body);
  }
  return d;
}

std::string OdpDesign::text_highlight(std::string_view family, std::string_view name) const {
  int depth = 0;
  for (const Style* s = find(family, name); s && depth < kMaxDepth; s = s->parent.empty() ? nullptr : find(family, s->parent), ++depth) {
    for (auto it = s->props.rbegin(); it != s->props.rend(); ++it) {
      if (it->first != "text-properties") continue;
      auto at = get_attr(Tag{it->first, it->second}, "background-color");
      if (!at) continue;
      // "transparent" clears a parent's colour.
      return at->size() == 7 && at->front() == '#' ? *at : std::string();
    }
  }
  return {};
}

std::optional<std::string> OdpDesign::text_underline(std::string_view family, std::string_view name) const {
  int depth = 0;
  for (const Style* s = find(family, name); s && depth < kMaxDepth; s = s->parent.empty() ? nullptr : find(family, s->parent), ++depth) {
    for (auto it = s->props.rbegin(); it != s->props.rend(); ++it) {
      if (it->first != "text-properties") continue;
      const Tag tag{it->first, it->second};
      auto line = get_attr(tag, "text-underline-style");
      if (!line) continue;
      if (*line == "none") return std::string();
      // Dotted, dashed, wavy and bold lines are still lines under the words.
      return get_attr(tag, "text-underline-type") == std::optional<std::string_view>("double") ? "double" : "single";
    }
  }
  return std::nullopt;
}

void OdpDesign::apply_defaults(ElementStyle& style) const {
  // Only the text: the default's fill, outline and wrapping are no element's until a style of
  // its own names them, and its colour is the deck's text colour, which the theme carries.
  const auto colour = style.text_color;
  for (const auto& [element, attrs] : graphic_default_.props) {
    if (element == "text-properties") apply_odp_text_props(style, Tag{element, attrs});
  }
  style.text_color = colour;
}

void OdpDesign::apply(std::string_view family, std::string_view name, ElementStyle& style) const {
  std::vector<const Style*> chain;
  for (const Style* s = find(family, name); s && chain.size() < kMaxDepth; s = s->parent.empty() ? nullptr : find(family, s->parent)) {
    chain.push_back(s);
  }
  // The farthest parent first, so that each style overrides what it inherits.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& [element, attrs] : (*it)->props) {
      const Tag tag{element, attrs};
      if (element == "graphic-properties") {
        apply_odp_graphic_props(style, tag);
        // A gradient fill as its CSS text; one not found leaves a plain fill.
        if (get_attr(tag, "fill") == "gradient") {
          if (auto name = get_attr(tag, "fill-gradient-name")) {
            if (auto css = gradient_css(*name)) style.fill = std::move(css);
            else ++missing_gradients_;
          }
        }
        // Hatch lines as the pattern of lines that way, over the fill colour where the hatch is
        // filled beneath, else over white.
        if (get_attr(tag, "fill") == "hatch") {
          auto h = hatches_.end();
          if (auto name = get_attr(tag, "fill-hatch-name")) h = hatches_.find(*name);
          if (h != hatches_.end() && is_hex_colour(h->second.colour)) {
            const double degrees = odf_angle_degrees(h->second.rotation);
            const long turn = ((std::lround(degrees / 45.0) % 4) + 4) % 4;  // nearest eighth of a turn
            const bool crossed = h->second.style != "single";
            static constexpr std::string_view kSingle[] = {"horz", "upDiag", "vert", "dnDiag"};
            const std::string preset = crossed ? (turn % 2 ? "diagCross" : "cross") : std::string(kSingle[turn]);
            const auto under = get_attr(tag, "fill-hatch-solid") == "true" ? get_attr(tag, "fill-color") : std::nullopt;
            style.fill = velmora_model::slides::pattern_paint_text(
                {preset, h->second.colour, under && is_hex_colour(*under) ? *under : std::string("#ffffff")});
          } else {
            ++missing_gradients_;
          }
        }
        // A picture fill as the picture, stretched unless it repeats at a size; one the package
        // lacks leaves a plain fill.
        if (get_attr(tag, "fill") == "bitmap") {
          if (auto name = get_attr(tag, "fill-image-name")) {
            auto css = fill_image_css(*name, get_attr(tag, "repeat"), get_attr(tag, "fill-image-width"),
                                      get_attr(tag, "fill-image-height"), archive_, scale_);
            if (css) style.fill = std::move(css);
            else ++missing_gradients_;
          }
        }
      }
      else if (element == "paragraph-properties") apply_odp_para_props(style, tag);
      else if (element == "text-properties") apply_odp_text_props(style, tag);
    }
  }
}

namespace {

// An ODF gradient angle (counter-clockwise from a top-down gradient) as a CSS angle (clockwise
// from bottom-up).
long css_angle(std::string_view odf) {
  long css = std::lround(std::fmod(180.0 - odf_angle_degrees(odf), 360.0));
  return css < 0 ? css + 360 : css;
}


}  // namespace

std::optional<std::string> OdpDesign::gradient_css(std::string_view name) const {
  auto g = gradients_.find(name);
  if (g == gradients_.end() || !is_hex_colour(g->second.start) || !is_hex_colour(g->second.end)) return std::nullopt;
  const std::string angle = std::to_string(css_angle(g->second.angle)) + "deg, ";
  // An axial gradient runs from its start colour at both edges to its end colour in the middle.
  if (g->second.style == "axial") {
    return "linear-gradient(" + angle + g->second.start + " 0%, " + g->second.end + " 50%, " + g->second.start +
           " 100%)";
  }
  return "linear-gradient(" + angle + g->second.start + " 0%, " + g->second.end + " 100%)";
}

std::optional<std::string> OdpDesign::fill_image_css(std::string_view image, const std::optional<std::string>& repeat,
                                                     const std::optional<std::string>& tile_w,
                                                     const std::optional<std::string>& tile_h,
                                                     const velmora_zipxml::SafeZipArchive* archive, double scale) const {
  auto f = fill_images_.find(image);
  if (f == fill_images_.end()) return std::nullopt;
  std::string data;
  std::string mime = "image/png";
  if (!f->second.href.empty()) {
    std::string_view path = f->second.href;
    while (path.starts_with("./")) path.remove_prefix(2);
    auto bytes = archive ? archive->get_bytes(path) : std::nullopt;
    if (!bytes) return std::nullopt;
    data = velmora_json::base64_encode(*bytes);
    mime = odp_mime_from_path(path);
  } else {
    for (char c : f->second.data) {
      if (c != ' ' && c != '\n' && c != '\r' && c != '\t') data.push_back(c);
    }
    // A picture written inside the style part: its kind from its first bytes.
    if (data.starts_with("/9j/")) mime = "image/jpeg";
    if (data.starts_with("R0lG")) mime = "image/gif";
  }
  if (data.empty()) return std::nullopt;
  // Repeating is the default; a tile needs its size, else the picture covers the page.
  std::string tile;
  const auto w = tile_w ? parse_odf_length_pt(*tile_w) : std::nullopt;
  const auto h = tile_h ? parse_odf_length_pt(*tile_h) : std::nullopt;
  if (repeat.value_or("repeat") == "repeat" && w && h && *w * scale > 0 && *h * scale > 0 && *w * scale < 1e6 &&
      *h * scale < 1e6) {
    tile = ";tile=" + velmora_odf::detail::fixed(*w * scale, 2) + "x" + velmora_odf::detail::fixed(*h * scale, 2);
  }
  return "url(data:" + mime + tile + ";base64," + data + ")";
}

std::optional<std::string> OdpDesign::page_background(std::string_view name,
                                                      const velmora_zipxml::SafeZipArchive* archive,
                                                      double scale) const {
  std::optional<std::string> kind, colour, gradient, image, repeat, tile_w, tile_h;
  std::vector<const Style*> chain;
  for (const Style* s = find("drawing-page", name); s && chain.size() < kMaxDepth;
       s = s->parent.empty() ? nullptr : find("drawing-page", s->parent)) {
    chain.push_back(s);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& [element, attrs] : (*it)->props) {
      if (element != "drawing-page-properties") continue;
      const Tag tag{element, attrs};
      if (auto v = get_attr(tag, "fill")) kind = *v;
      if (auto v = get_attr(tag, "fill-color")) colour = *v;
      if (auto v = get_attr(tag, "fill-gradient-name")) gradient = *v;
      if (auto v = get_attr(tag, "fill-image-name")) image = *v;
      if (auto v = get_attr(tag, "repeat")) repeat = *v;
      if (auto v = get_attr(tag, "fill-image-width")) tile_w = *v;
      if (auto v = get_attr(tag, "fill-image-height")) tile_h = *v;
    }
  }
  if (!kind || *kind == "solid") {
    if (colour && !colour->empty() && colour->front() == '#') return colour;
    return std::nullopt;
  }
  if (*kind == "gradient" && gradient) return gradient_css(*gradient);
  if (*kind == "bitmap" && image) return fill_image_css(*image, repeat, tile_w, tile_h, archive, scale);
  return std::nullopt;
}

std::optional<std::string> OdpDesign::page_fill(std::string_view name) const {
  std::optional<std::string> fill;
  int depth = 0;
  std::vector<const Style*> chain;
  for (const Style* s = find("drawing-page", name); s && depth < kMaxDepth; ++depth, s = s->parent.empty() ? nullptr : find("drawing-page", s->parent)) {
    chain.push_back(s);
  }
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    for (const auto& [element, attrs] : (*it)->props) {
      if (element != "drawing-page-properties") continue;
      const Tag tag{element, attrs};
      auto kind = get_attr(tag, "fill");
      auto colour = get_attr(tag, "fill-color");
      if (kind && *kind != "solid") {
        fill.reset();
      } else if (colour && !colour->empty() && colour->front() == '#') {
        fill = *colour;
      }
    }
  }
  return fill;
}

std::string OdpDesign::dash(std::string_view name, double width_pt) const {
  auto it = dashes_.find(name);
  if (it == dashes_.end()) return velmora_model::slides::dash_pattern(name).empty() ? "dash" : std::string(name);
  // Lengths in percent are of the line's width; others are measured, over a line at least a
  // point wide. A dot without a length is as long as the line is wide.
  const double w = std::max(std::isfinite(width_pt) ? width_pt : 0.0, 1.0);
  auto widths = [&](std::string_view v) {
    v = detail::trim(v);
    if (v.empty()) return 1.0;
    if (v.ends_with('%')) return detail::parse_double(v.substr(0, v.size() - 1)).value_or(100) / 100;
    return parse_odf_length_pt(v).value_or(w) / w;
  };
  auto count = [](std::string_view v) { return std::clamp(static_cast<int>(detail::parse_double(v).value_or(0)), 0, 16); };
  const Dash& d = it->second;
  const double gap = widths(d.distance);
  std::vector<double> pattern;
  for (int i = count(d.dots1); i > 0; --i) pattern.insert(pattern.end(), {widths(d.dots1_length), gap});
  for (int i = count(d.dots2); i > 0; --i) pattern.insert(pattern.end(), {widths(d.dots2_length), gap});
  const std::string named = velmora_model::slides::nearest_dash(pattern);
  return named.empty() ? "dash" : named;
}

std::optional<std::pair<std::string, std::string>> OdpDesign::marker(std::string_view name) const {
  auto it = markers_.find(name);
  if (it == markers_.end()) return std::nullopt;
  return it->second;
}

const OdpDesign::Master* OdpDesign::master(std::string_view name) const {
  auto it = masters_.find(name);
  return it == masters_.end() ? nullptr : &it->second;
}

std::optional<SlideChartData> parse_odp_chart(std::string_view xml) {
  SlideChartData chart;
  std::vector<std::vector<std::pair<std::string, std::optional<double>>>> rows;
  bool in_title = false, in_table = false, in_cell = false, in_p = false;
  std::string text;
  std::optional<double> value;
  std::size_t repeat = 1;
  bool vertical = false;
  XmlReader reader(xml);
  for (Event ev = reader.next(); ev.kind != EventKind::Eof && ev.kind != EventKind::Error; ev = reader.next()) {
    const std::string_view name = ev.tag.local_name();
    switch (ev.kind) {
      case EventKind::Start:
      case EventKind::Empty:
        if (name == "chart" && ev.tag.name.starts_with("chart:")) {
          const std::string cls = get_attr(ev.tag, "class").value_or("");
          chart.kind = cls.ends_with("line") ? ChartKind::Line
                       : cls.ends_with("area") ? ChartKind::Area
                       : cls.ends_with("circle") || cls.ends_with("ring") ? ChartKind::Pie
                       : cls.ends_with("scatter") ? ChartKind::Scatter
                                                  : ChartKind::Bar;
        } else if (name == "chart-properties") {
          // Bars along the value axis; only bar charts say so.
          if (get_attr(ev.tag, "vertical") == "true") vertical = true;
        } else if (name == "legend" && ev.tag.name.starts_with("chart:")) {
          // A corner counts as its side; no position means the end.
          const std::string at = get_attr(ev.tag, "legend-position").value_or("end");
          chart.legend = at == "top" || at == "bottom"               ? at
                         : at == "start" || at.ends_with("-start") ? "left"
                                                                   : "right";
        } else if (name == "title" && ev.kind == EventKind::Start) {
          in_title = true;
        } else if (name == "table" && ev.kind == EventKind::Start) {
          in_table = true;
        } else if (name == "table-row" && in_table) {
          rows.emplace_back();
        } else if ((name == "table-cell" || name == "covered-table-cell") && in_table && !rows.empty()) {
          text.clear();
          value.reset();
          repeat = 1;
          if (auto r = get_attr(ev.tag, "number-columns-repeated")) {
            repeat = std::clamp<std::size_t>(static_cast<std::size_t>(velmora_odf::detail::parse_double(*r).value_or(1)), 1, 64);
          }
          if (auto v = get_attr(ev.tag, "value")) {
            auto d = velmora_odf::detail::parse_double(*v);
            if (d && std::isfinite(*d)) value = d;
          }
          if (ev.kind == EventKind::Empty) {
            for (std::size_t k = 0; k < repeat; ++k) rows.back().emplace_back(std::string(), value);
          } else {
            in_cell = true;
          }
        } else if (name == "p" && ev.kind == EventKind::Start && (in_title || in_cell)) {
          in_p = true;
        }
        break;
      case EventKind::End:
        if (name == "title") in_title = false;
        if (name == "table") in_table = false;
        if (name == "p") in_p = false;
        if ((name == "table-cell" || name == "covered-table-cell") && in_cell) {
          for (std::size_t k = 0; k < repeat; ++k) rows.back().emplace_back(text, value);
          in_cell = false;
        }
        break;
      case EventKind::Text:
      case EventKind::GeneralRef:
        if (in_p) {
          std::string piece = ev.kind == EventKind::Text ? decode_text(ev.text) : decode_general_ref(ev.text);
          (in_cell ? text : chart.title) += piece;
        }
        break;
      default:
        break;
    }
  }
  // The local table: a header row of series names, then one row per category, its name first.
  std::vector<std::string> names;
  for (std::size_t column = 1; !rows.empty(); ++column) {
    bool any = false;
    for (std::size_t r = 1; r < rows.size(); ++r) {
      if (column >= rows[r].size()) continue;
      any = true;
      chart.labels.push_back(rows[r].empty() ? std::string() : rows[r][0].first);
      if (rows[r][column].second) chart.values.push_back(*rows[r][column].second);
    }
    if (!any) break;
    names.push_back(column < rows[0].size() ? rows[0][column].first : std::string());
  }
  if (names.size() > 1) chart.series_names = std::move(names);
  if (chart.labels.empty() && chart.values.empty()) return std::nullopt;
  if (chart.title.empty()) chart.title = "Chart";
  chart.horizontal = vertical && chart.kind == ChartKind::Bar;
  return chart;
}

std::string build_odp_chart(const SlideChartData& chart) {
  std::string_view cls = "chart:bar";
  switch (chart.kind) {
    case ChartKind::Bar: break;
    case ChartKind::Line: cls = "chart:line"; break;
    case ChartKind::Area: cls = "chart:area"; break;
    case ChartKind::Pie: cls = "chart:circle"; break;
    case ChartKind::Scatter: cls = "chart:scatter"; break;
  }
  // A column of the local table per series, a row per category.
  const std::size_t count = velmora_model::slides::chart_series_count(chart);
  const std::size_t n = count > 1 ? chart.values.size() / count : std::min(chart.labels.size(), chart.values.size());
  const std::string last = std::to_string(n + 1);
  const auto column = [](std::size_t k) { return velmora_model::calc::col_index_to_label(static_cast<std::uint32_t>(k + 1)); };
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\" "
      "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" office:version=\"1.3\">";
  const bool across = chart.horizontal && chart.kind == ChartKind::Bar;
  if (across) {
    out += "<office:automatic-styles><style:style style:name=\"plot\" style:family=\"chart\"><style:chart-properties "
           "chart:vertical=\"true\"/></style:style></office:automatic-styles>";
  }
  out += "<office:body><office:chart><chart:chart chart:class=\"";
  out += cls;
  out += "\"><chart:title><text:p>" + xml_escape(chart.title) + "</text:p></chart:title>";
  if (!chart.legend.empty()) {
    const std::string_view at = chart.legend == "left"   ? "start"
                                : chart.legend == "top"    ? "top"
                                : chart.legend == "bottom" ? "bottom"
                                                           : "end";
    out += "<chart:legend chart:legend-position=\"";
    out += at;
    out += "\"/>";
  }
  out += "<chart:plot-area" + std::string(across ? " chart:style-name=\"plot\"" : "") +
         " table:cell-range-address=\"local-table.$A$1:.$" + column(count - 1) + "$" + last +
         "\" chart:data-source-has-labels=\"both\"><chart:axis chart:dimension=\"x\" chart:name=\"primary-x\">"
         "<chart:categories table:cell-range-address=\"local-table.$A$2:.$A$" + last +
         "\"/></chart:axis><chart:axis chart:dimension=\"y\" chart:name=\"primary-y\"/>";
  for (std::size_t k = 0; k < count; ++k) {
    const std::string c = column(k);
    out += "<chart:series chart:values-cell-range-address=\"local-table.$" + c + "$2:.$" + c + "$" + last +
           "\" chart:label-cell-address=\"local-table.$" + c + "$1\" chart:class=\"";
    out += cls;
    out += "\"/>";
  }
  out += "</chart:plot-area><table:table table:name=\"local-table\"><table:table-header-columns><table:table-column/>"
         "</table:table-header-columns><table:table-columns><table:table-column table:number-columns-repeated=\"" +
         std::to_string(count) +
         "\"/></table:table-columns><table:table-header-rows><table:table-row><table:table-cell><text:p/></table:table-cell>";
  for (std::size_t k = 0; k < count; ++k) {
    out += "<table:table-cell office:value-type=\"string\"><text:p>" +
           xml_escape(count > 1 ? chart.series_names[k] : chart.title) + "</text:p></table:table-cell>";
  }
  out += "</table:table-row></table:table-header-rows><table:table-rows>";
  for (std::size_t r = 0; r < n; ++r) {
    out += "<table:table-row><table:table-cell office:value-type=\"string\"><text:p>" + xml_escape(chart.labels[r]) +
           "</text:p></table:table-cell>";
    for (std::size_t k = 0; k < count; ++k) {
      const double v = std::isfinite(chart.values[k * n + r]) ? chart.values[k * n + r] : 0.0;
      char buf[64];
      auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
      const std::string number = ec == std::errc() ? std::string(buf, end) : std::string("0");
      out += "<table:table-cell office:value-type=\"float\" office:value=\"" + number + "\"><text:p>" + number +
             "</text:p></table:table-cell>";
    }
    out += "</table:table-row>";
  }
  out += "</table:table-rows></table:table></chart:chart></office:chart></office:body></office:document-content>";
  return out;
}

}  // namespace velmora_odf::odp::design
