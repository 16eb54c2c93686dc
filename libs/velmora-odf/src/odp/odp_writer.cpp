// A presentation as an .odp package: one draw:page per slide on one master page of the deck's
// size, one automatic graphic style per element, pictures stored once under Pictures/.
#include <cmath>

#include <algorithm>
#include <map>
#include <set>

#include "odf_text.h"
#include "odp/odp_design.h"
#include "odp/odp_lists.h"
#include "velmora/odf/common.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/model/slides/stroke_dash.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odp {

using detail::fixed;
using detail::is_blank;
using detail::odf_text;
using detail::pt_to_cm;
using velmora_model::slides::LineEnd;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::writer::TextAlign;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

constexpr std::string_view kMasterPage = "Default";

struct StoredPicture {
  std::string path;
  std::string media_type;
  std::string bytes;
};

bool odp_word(std::string_view s, std::string_view also) {
  return !s.empty() && s.size() <= 256 && std::all_of(s.begin(), s.end(), [&](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || also.find(c) != std::string_view::npos;
  });
}

const char* shape_type(ShapeKind k);

// The shape's type and its modifiers, up to the closing quote: the file's own where it came from
// an odp, else the counterpart of its pptx preset, else its kind's.
std::string geometry_type(const SlideElement& e) {
  const ShapeKind kind = e.shape.value_or(ShapeKind::rect);
  const auto* g = velmora_model::slides::geometry_of(e);
  // A path the file drew itself, over a square of 100000 units stretched over the box.
  if (const auto steps = g && g->preset.empty() ? velmora_model::slides::parse_path(g->path) : std::vector<velmora_model::slides::PathStep>{};
      !steps.empty()) {
    std::string d;
    for (const auto& s : steps) {
      if (!d.empty()) d += ' ';
      d += s.op;
      for (const auto& [x, y] : s.points) d += ' ' + std::to_string(std::llround(x * 100000)) + ' ' + std::to_string(std::llround(y * 100000));
    }
    return "non-primitive\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"" + d + " N\"";
  }
  // A type LibreOffice draws by its name alone; "ooxml-" ones it draws only from their path.
  const auto named_preset = [](std::string_view type) {
    const auto preset = velmora_model::slides::preset_of_odp_type(type);
    return preset.empty() || !velmora_model::slides::odp_type_of_preset(preset).empty();
  };
  if (g && odp_word(g->odp_type, "-") && !g->odp_type.starts_with("ooxml-") && named_preset(g->odp_type)) {
    std::string out = g->odp_type + "\"";
    if (odp_word(g->odp_modifiers, " .-eE")) out += " draw:modifiers=\"" + g->odp_modifiers + "\"";
    return out;
  }
  if (g) {
    if (auto t = velmora_model::slides::odp_type_of_preset(g->preset); !t.empty()) {
      // The preset's adjust values as LibreOffice's type measures them.
      std::string out = std::string(t) + "\"";
      const std::string mods = velmora_model::slides::odp_modifiers_of_adjust(*g, e.width_pt, e.height_pt);
      if (odp_word(mods, " -")) out += " draw:modifiers=\"" + mods + "\"";
      return out;
    }
    // A preset with no type LibreOffice draws by name goes as LibreOffice writes one: under its
    // pptx name, drawn by its outline.
    const std::string_view preset = g->preset.empty() ? velmora_model::slides::preset_of_odp_type(g->odp_type) : std::string_view(g->preset);
    if (const auto rings = velmora_model::slides::geometry_outlines(*g, e.width_pt, e.height_pt); odp_word(preset, "") && !rings.empty()) {
      std::string d;
      for (const auto& ring : rings) {
        for (std::size_t i = 0; i < ring.size(); ++i) {
          d += (i == 0 ? (d.empty() ? "M " : " M ") : " L ") + std::to_string(std::llround(ring[i].first * 100000)) + ' ' +
               std::to_string(std::llround(ring[i].second * 100000));
        }
        d += " Z";
      }
      return "ooxml-" + std::string(preset) + "\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"" + d + " N\"";
    }
  }
  return std::string(shape_type(kind)) + "\"";
}

const char* shape_type(ShapeKind k) {
  switch (k) {
    case ShapeKind::rect: return "rectangle";
    case ShapeKind::roundedRect: return "round-rectangle";
    case ShapeKind::ellipse: return "ellipse";
    case ShapeKind::triangle: return "isosceles-triangle";
    case ShapeKind::diamond: return "diamond";
    case ShapeKind::arrowRight: return "right-arrow";
    case ShapeKind::line: return "line";
    case ShapeKind::star: return "star5";
    case ShapeKind::callout: return "round-rectangular-callout";
  }
  return "rectangle";
}

const char* align_value(TextAlign a) {
  switch (a) {
    case TextAlign::center: return "center";
    case TextAlign::right: return "end";
    case TextAlign::justify: return "justify";
    case TextAlign::left: break;
  }
  return "start";
}

// One text:p per line, in the paragraph style given (none when empty); a trailing line feed
// gives a last, empty paragraph. Tabs and runs of spaces stay, as readers fold bare ones.
void paragraphs(std::string& out, std::string_view text, std::string_view style) {
  lists::write_paragraphs(out, text, nullptr, style, nullptr);
}

// A colour of three or six hexadecimal digits as six, else nothing.
std::optional<std::string> hex_colour(std::string_view c) {
  c = detail::trim(c);
  if (c.empty() || c.front() != '#' || c.find_first_not_of("0123456789abcdefABCDEF", 1) != std::string_view::npos)
    return std::nullopt;
  if (c.size() == 7) return std::string(c);
  if (c.size() != 4) return std::nullopt;
  return std::string{'#', c[1], c[1], c[2], c[2], c[3], c[3]};
}

// A CSS linear gradient as its angle (degrees, clockwise from bottom-up) and colours; nothing
// for any other text or one whose colours are not hexadecimal.
struct LinearGradient {
  double angle = 180;
  std::vector<std::string> colours;
};
std::optional<LinearGradient> parse_linear_gradient(std::string_view t) {
  t = detail::trim(t);
  if (!t.starts_with("linear-gradient(") || !t.ends_with(")")) return std::nullopt;
  t = t.substr(16, t.size() - 17);
  LinearGradient g;
  bool first = true;
  while (!t.empty()) {
    const std::size_t comma = t.find(',');
    std::string_view part = detail::trim(t.substr(0, comma));
    t = comma == std::string_view::npos ? std::string_view() : t.substr(comma + 1);
    if (first && part.ends_with("deg")) {
      auto v = detail::parse_double(part.substr(0, part.size() - 3));
      if (!v) return std::nullopt;
      g.angle = *v;
    } else if (first && part.starts_with("to ")) {
      static const std::pair<std::string_view, double> sides[] = {{"to top", 0}, {"to right", 90}, {"to bottom", 180}, {"to left", 270}};
      for (const auto& [side, a] : sides) {
        if (part == side) g.angle = a;
      }
    } else {
      auto c = hex_colour(part.substr(0, part.find(' ')));
      if (!c) return std::nullopt;
      g.colours.push_back(std::move(*c));
    }
    first = false;
  }
  if (g.colours.size() < 2) return std::nullopt;
  return g;
}

// Chart objects the deck was read with: a chart unchanged since goes back as its own object.
struct KeptCharts {
  struct Object {
    std::string dir;
    velmora_model::slides::SlideChartData data;
    bool claimed = false;
  };
  std::vector<Object> objects;
  std::set<std::string> dirs;  // every object folder of the preserved parts

  explicit KeptCharts(const std::vector<velmora_model::common::PassthroughPart>& parts) {
    for (const auto& p : parts) {
      const std::size_t slash = p.path.find('/');
      if (slash == std::string::npos || p.path.substr(slash + 1) != "content.xml") continue;
      auto bytes = velmora_json::base64_decode(p.content_base64);
      if (!bytes.ok()) continue;
      auto chart = design::parse_odp_chart(bytes.value());
      if (!chart) continue;
      dirs.insert(p.path.substr(0, slash));
      objects.push_back({p.path.substr(0, slash), std::move(*chart)});
    }
  }
  std::optional<std::string> claim(const velmora_model::slides::SlideChartData& chart) {
    for (auto& o : objects) {
      if (!o.claimed && o.data == chart) {
        o.claimed = true;
        return o.dir;
      }
    }
    return std::nullopt;
  }
  // Parts of chart objects no element kept, with their preview pictures.
  bool dropped(std::string_view path) const {
    for (const auto& o : objects) {
      if (o.claimed) continue;
      if (path.starts_with(o.dir + "/") || path == "ObjectReplacements/" + o.dir) return true;
    }
    return false;
  }
};

class DeckWriter {
 public:
  std::string styles;
  std::string body;
  std::vector<StoredPicture> pictures;
  std::string fill_images;  // the bitmap and gradient fills of slide backgrounds, for styles.xml
  std::string font_face_decls;  // the faces the styles name, for content.xml
  // New chart objects: folder and content.
  std::vector<std::pair<std::string, std::string>> charts;
  KeptCharts* kept = nullptr;

  void slide(const Presentation& deck, const Slide& s, std::size_t index) {
    // Without a background of its own the slide shows its master page's, the deck's theme.
    std::string attrs = s.background ? page_fill(*s.background) : std::string();
    if (s.hidden) attrs += " presentation:visibility=\"hidden\"";
    if (deck.show_slide_numbers) attrs += " presentation:display-page-number=\"true\"";
    const bool footer = deck.footer_text && !is_blank(*deck.footer_text);
    if (footer) attrs += " presentation:display-footer=\"true\"";
    switch (s.transition) {
      case SlideTransition::none: break;
      case SlideTransition::fade: attrs += " smil:type=\"fade\""; break;
      case SlideTransition::slideLeft: attrs += " smil:type=\"pushWipe\" smil:direction=\"reverse\""; break;
      case SlideTransition::zoom: attrs += " smil:type=\"irisWipe\""; break;
    }
    const std::string index_text = std::to_string(index);
    body += "<draw:page draw:name=\"" + xml_escape(s.title.empty() ? "Slide " + index_text : s.title) + "\"";
    if (!attrs.empty()) {
      styles += "<style:style style:name=\"dp" + index_text +
                "\" style:family=\"drawing-page\"><style:drawing-page-properties" + attrs + "/></style:style>";
      body += " draw:style-name=\"dp" + index_text + "\"";
    }
    // Without a master page LibreOffice ignores the written page size.
    body += " draw:master-page-name=\"" + std::string(kMasterPage) + "\"";
    // The master page's footer shows the deck's footer text only on pages naming it.
    if (footer) body += " presentation:use-footer-name=\"ftr1\"";
    body += ">";
    // Elements standing together in a group go in it, groups nested as the names say.
    std::vector<std::string_view> open;
    for (const SlideElement& e : s.elements) {
      std::vector<std::string_view> path;
      for (std::string_view rest = e.group ? std::string_view(*e.group) : std::string_view(); !rest.empty();) {
        const std::size_t slash = rest.find('/');
        if (slash != 0) path.push_back(rest.substr(0, slash));
        if (slash == std::string_view::npos) break;
        rest.remove_prefix(slash + 1);
      }
      std::size_t common = 0;
      while (common < open.size() && common < path.size() && open[common] == path[common]) ++common;
      for (; open.size() > common; open.pop_back()) body += "</draw:g>";
      for (; open.size() < path.size(); open.push_back(path[open.size()])) body += "<draw:g>";
      element(e);
    }
    for (; !open.empty(); open.pop_back()) body += "</draw:g>";
    if (!is_blank(s.notes)) {
      body += "<presentation:notes><draw:frame svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"16cm\" svg:height=\"8cm\">"
              "<draw:text-box>";
      paragraphs(body, s.notes, "");
      body += "</draw:text-box></draw:frame></presentation:notes>";
    }
    body += "</draw:page>";
  }

 private:
  // `height_pt`: the element's height, the least a growing box keeps; `text_at`: where its text
  // sits between top and bottom, said for every text (LibreOffice's own is the top).
  std::string graphic_style(const ElementStyle& st, double height_pt, std::string_view text_at, bool picture_frame = false,
                            std::string_view clip = {}) {
    const std::string name = "gr" + std::to_string(++style_count_);
    styles += "<style:style style:name=\"" + name + "\" style:family=\"graphic\"><style:graphic-properties";
    // A gradient fill as a named gradient; any other paint as the colour it is.
    const auto gradient = st.fill ? parse_linear_gradient(*st.fill) : std::nullopt;
    const auto picture = st.fill && !gradient ? picture_fill(*st.fill) : std::nullopt;
    const auto pattern = st.fill ? velmora_model::slides::parse_pattern_paint(*st.fill) : std::nullopt;
    if (gradient) styles += gradient_fill(*gradient);
    else if (picture) styles += *picture;
    else if (pattern) styles += hatch_fill(*pattern);
    else if (st.fill) styles += " draw:fill=\"solid\" draw:fill-color=\"" + xml_escape(*st.fill) + "\"";
    else styles += " draw:fill=\"none\"";
    if (st.stroke) {
      double w = std::isnan(st.stroke_width_pt) ? 1.0 : std::max(st.stroke_width_pt, 1.0);
      const std::string dash = stroke_dash(st.stroke_dash);
      styles += std::string(" draw:stroke=\"") + (dash.empty() ? "solid" : "dash\" draw:stroke-dash=\"" + dash) +
                "\" svg:stroke-color=\"" + xml_escape(*st.stroke) + "\" svg:stroke-width=\"" + pt_to_cm(w) + "\"";
    } else {
      styles += " draw:stroke=\"none\"";
    }
    if (std::fabs(st.opacity - 1.0) > 0.01) styles += " draw:opacity=\"" + fixed(st.opacity * 100.0, 0) + "%\"";
    // A picture is mirrored by its style (a shape by its geometry).
    if (picture_frame && (st.flip_h || st.flip_v))
      styles += std::string(" style:mirror=\"") + (st.flip_h && st.flip_v ? "horizontal vertical" : st.flip_h ? "horizontal" : "vertical") + "\"";
    line_ends(st);
    // LibreOffice keeps text unwrapped only in a frame that widens with it, and widens it about its
    // centre unless the text area keeps to the text's side.
    if (st.no_wrap) {
      styles += " fo:wrap-option=\"no-wrap\" draw:auto-grow-width=\"true\" draw:textarea-horizontal-align=\"";
      styles += st.align == TextAlign::center ? "center" : st.align == TextAlign::right ? "right" : "left";
      styles += "\"";
    }
    // Said either way: left out, LibreOffice fits a shape's height to its text. A growing box keeps
    // its height as the least, or LibreOffice shrinks it to short text. The least is the text area's,
    // inside the padding (LibreOffice's own 0.125cm where the box gives none).
    // Text shrunk to fit its box shrinks in LibreOffice too, in a box that keeps its height.
    if (st.text_fit) styles += " draw:fit-to-size=\"false\" style:shrink-to-fit=\"true\"";
    if (st.auto_grow && !st.text_fit) {
      styles += " draw:auto-grow-height=\"true\"";
      const double padding =
          st.insets ? std::max(st.insets->top_pt, 0.0) + std::max(st.insets->bottom_pt, 0.0) : 2 * 0.125 * 72 / 2.54;
      if (std::isfinite(height_pt) && std::isfinite(padding) && height_pt > padding)
        styles += " fo:min-height=\"" + pt_to_cm(height_pt - padding) + "\"";
    } else {
      styles += " draw:auto-grow-height=\"false\"";
    }
    if (!text_at.empty()) styles += " draw:textarea-vertical-align=\"" + std::string(text_at) + "\"";
    if (st.insets) {
      const auto side = [](double pt) { return fixed(std::isfinite(pt) ? std::clamp(pt, 0.0, 2000.0) : 0.0, 2) + "pt"; };
      styles += " fo:padding-top=\"" + side(st.insets->top_pt) + "\" fo:padding-bottom=\"" + side(st.insets->bottom_pt) +
                "\" fo:padding-left=\"" + side(st.insets->left_pt) + "\" fo:padding-right=\"" + side(st.insets->right_pt) + "\"";
    }
    styles += clip;
    styles += "/>";
    text_look(st);
    return name;
  }

  // A named dash as a dash of styles.xml of that name, its lengths in line widths, so the dashes
  // keep their proportions at any width; nothing for a solid line.
  std::string stroke_dash(const std::string& name) {
    const std::vector<double> pattern = velmora_model::slides::dash_pattern(name);
    if (pattern.empty()) return {};
    if (dashes_.insert(name).second) {
      // A long dash (or the only kind), then the short ones; one gap for all.
      const std::size_t shorts = pattern.size() / 2 - 1;
      auto percent = [](double v) { return fixed(v * 100, 0) + "%"; };
      fill_images += "<draw:stroke-dash draw:name=\"" + name + "\" draw:style=\"rect\" draw:dots1=\"1\" draw:dots1-length=\"" +
                     percent(pattern[0]) + "\"";
      if (shorts > 0)
        fill_images += " draw:dots2=\"" + std::to_string(shorts) + "\" draw:dots2-length=\"" + percent(pattern[2]) + "\"";
      fill_images += " draw:distance=\"" + percent(pattern[1]) + "\"/>";
    }
    return name;
  }

  // A line's marks, each drawn by a marker of styles.xml of the name the file gave it.
  void line_ends(const ElementStyle& st) {
    for (auto [end, prefix] : {std::pair{&st.line_start, "marker-start"}, std::pair{&st.line_end, "marker-end"}}) {
      if (!*end || (*end)->path.empty()) continue;
      const LineEnd& e = **end;
      const std::string name = e.name.empty() ? "Mark" : e.name;
      styles += std::string(" draw:") + prefix + "=\"" + xml_escape(name) + "\"";
      if (e.width_pt > 0) styles += std::string(" draw:") + prefix + "-width=\"" + fixed(e.width_pt, 3) + "pt\"";
      if (e.center) styles += std::string(" draw:") + prefix + "-center=\"true\"";
      if (markers_.insert(name).second) {
        fill_images += "<draw:marker draw:name=\"" + xml_escape(name) + "\" svg:viewBox=\"" + xml_escape(e.view_box) +
                       "\" svg:d=\"" + xml_escape(e.path) + "\"/>";
      }
    }
  }

  // The paragraph and text properties of a style, and the style's end.
  void text_look(const ElementStyle& st) {
    styles += "<style:paragraph-properties fo:text-align=\"";
    styles += align_value(st.align);
    styles += "\"";
    if (st.line_height_pt && std::isfinite(*st.line_height_pt) && *st.line_height_pt > 0)
      styles += " fo:line-height=\"" + fixed(std::clamp(*st.line_height_pt, 1.0, 1584.0), 2) + "pt\"";
    else if (st.line_spacing && std::isfinite(*st.line_spacing) && *st.line_spacing > 0)
      styles += " fo:line-height=\"" + fixed(std::clamp(*st.line_spacing, 0.25, 10.0) * 100, 0) + "%\"";
    for (const auto& [space, name] : {std::pair{st.space_before_pt, "margin-top"}, std::pair{st.space_after_pt, "margin-bottom"}}) {
      if (space && std::isfinite(*space) && *space > 0) styles += std::string(" fo:") + name + "=\"" + fixed(std::min(*space, 1584.0), 2) + "pt\"";
    }
    // Text shrunk to fit goes at its own size, which LibreOffice shrinks as it shrank it before.
    double size = st.font_size_pt;
    if (st.text_fit) size /= std::clamp(st.text_fit->font_scale * (1.0 - std::clamp(st.text_fit->line_spacing_reduction, 0.0, 1.0)), 0.01, 1.0);
    styles += "/><style:text-properties fo:font-size=\"" + fixed(size, 1) + "pt\"";
    if (st.text_color) styles += " fo:color=\"" + xml_escape(*st.text_color) + "\"";
    if (st.bold) styles += " fo:font-weight=\"bold\"";
    if (st.italic) styles += " fo:font-style=\"italic\"";
    if (st.all_caps) styles += " fo:text-transform=\"uppercase\"";
    if (auto face = font_face(st)) styles += " style:font-name=\"" + xml_escape(*face) + "\"";
    styles += "/></style:style>";
  }

  // The face of a style's font list, declared once for content.xml; nothing without one.
  std::optional<std::string> font_face(const ElementStyle& st) {
    if (!st.font_family) return std::nullopt;
    const std::string list = odf_font_family(*st.font_family);
    const std::string face(detail::trim(std::string_view(list).substr(0, list.find(','))));
    if (face.empty()) return std::nullopt;
    if (font_faces_.insert(face).second) {
      static constexpr std::pair<std::string_view, std::string_view> kGeneric[] = {
          {"serif", "roman"}, {"sans-serif", "swiss"}, {"monospace", "modern"}};
      const std::size_t comma = list.find(',');
      const std::string_view kind = comma == std::string::npos ? std::string_view() : detail::trim(std::string_view(list).substr(comma + 1));
      std::string_view generic;
      for (const auto& [css, odf] : kGeneric) {
        if (kind == css) generic = odf;
      }
      font_face_decls += detail::font_face_decl(face, generic);
    }
    return face;
  }

  // An element's text as paragraphs, listed lines under a list style of the element's own.
  void text_paragraphs(const SlideElement& e) {
    const std::string pstyle = paragraph_style(e.style);
    lists::write_paragraphs(body, *e.text, e.paragraphs ? &*e.paragraphs : nullptr, pstyle,
                            [&](const std::vector<lists::SlideParagraph>& run) {
                              const std::string name = "L" + std::to_string(++list_count_);
                              styles += lists::list_style_xml(name, run, velmora_model::slides::list_step_pt(e));
                              return name;
                            },
                            e.text_marks ? &*e.text_marks : nullptr, [&](const velmora_model::slides::SlideTextMark& m) { return span_style(m); });
  }

  // A text style giving marked words their look and highlight, one per look; empty where the mark
  // only links.
  std::string span_style(const velmora_model::slides::SlideTextMark& m) {
    std::string props;
    if (m.font_size_pt && std::isfinite(*m.font_size_pt) && *m.font_size_pt > 0)
      props += " fo:font-size=\"" + fixed(std::clamp(*m.font_size_pt, 1.0, 999.0), 1) + "pt\"";
    if (m.color) props += " fo:color=\"" + xml_escape(*m.color) + "\"";
    if (m.bold) props += std::string(" fo:font-weight=\"") + (*m.bold ? "bold" : "normal") + "\"";
    if (m.italic) props += std::string(" fo:font-style=\"") + (*m.italic ? "italic" : "normal") + "\"";
    if (m.font_family) {
      ElementStyle face_of;
      face_of.font_family = m.font_family;
      if (auto face = font_face(face_of)) props += " style:font-name=\"" + xml_escape(*face) + "\"";
    }
    if (!m.highlight.empty()) props += " fo:background-color=\"" + xml_escape(m.highlight) + "\"";
    if (m.underline) {
      props += " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"";
      if (*m.underline == "double") props += " style:text-underline-type=\"double\"";
    }
    if (props.empty()) return {};
    std::string& name = span_styles_[props];
    if (name.empty()) {
      name = "TH" + std::to_string(span_styles_.size());
      styles += "<style:style style:name=\"" + name + "\" style:family=\"text\"><style:text-properties" + props + "/></style:style>";
    }
    return name;
  }

  // The same text look as a paragraph style: LibreOffice draws the text of a frame by its
  // paragraphs' styles, not by the frame's.
  std::string paragraph_style(const ElementStyle& st) {
    const std::string name = "P" + std::to_string(++paragraph_count_);
    styles += "<style:style style:name=\"" + name + "\" style:family=\"paragraph\">";
    text_look(st);
    return name;
  }


 public:
  // Drawing-page fill attributes of a background: a colour, a gradient or a picture; nothing for
  // a text of no such form.
  std::string page_fill(std::string_view background) {
    if (auto c = hex_colour(background)) return " draw:fill=\"solid\" draw:fill-color=\"" + *c + "\"";
    if (auto g = parse_linear_gradient(background)) return gradient_fill(*g);
    if (auto fill = picture_fill(background)) return *fill;
    return {};
  }

  // A linear gradient as a named gradient of the styles part: two colours run linear, three with
  // the same colour at both ends run axial; of more, the first and last count.
  std::string gradient_fill(const LinearGradient& g) {
    const bool axial = g.colours.size() == 3 && g.colours.front() == g.colours.back();
    const std::string& end = axial ? g.colours[1] : g.colours.back();
    // ODF angles run counter-clockwise from a top-down gradient. They carry their unit: LibreOffice
    // reads a bare number as degrees, earlier versions of it (and this reader) as tenths.
    long odf = std::lround(std::fmod(180.0 - g.angle, 360.0));
    if (odf < 0) odf += 360;
    const std::string key = (axial ? "axial " : "linear ") + g.colours.front() + " " + end + " " + std::to_string(odf);
    auto it = fill_names_.find(key);
    if (it == fill_names_.end()) {
      const std::string name = "gradient" + std::to_string(++gradient_count_);
      fill_images += "<draw:gradient draw:name=\"" + name + "\" draw:style=\"" + (axial ? "axial" : "linear") +
                     "\" draw:start-color=\"" + g.colours.front() + "\" draw:end-color=\"" + end +
                     "\" draw:start-intensity=\"100%\" draw:end-intensity=\"100%\" draw:angle=\"" + std::to_string(odf) +
                     "deg\" draw:border=\"0%\"/>";
      it = fill_names_.emplace(key, name).first;
    }
    return " draw:fill=\"gradient\" draw:fill-gradient-name=\"" + it->second + "\"";
  }


 private:
  // A pattern as hatch lines over its background colour: the closest a hatch comes to it.
  std::string hatch_fill(const velmora_model::slides::PatternPaint& p) {
    const auto lines = velmora_model::slides::pattern_lines(p.preset);
    const std::string name = "hatch" + std::to_string(++hatch_count_);
    fill_images += "<draw:hatch draw:name=\"" + name + "\" draw:style=\"" + (lines.crossed ? "double" : "single") +
                   "\" draw:color=\"" + p.fg + "\" draw:distance=\"" + pt_to_cm(lines.gap_pt) + "\" draw:rotation=\"" +
                   std::to_string(lines.angle) + "deg\"/>";
    return " draw:fill=\"hatch\" draw:fill-hatch-name=\"" + name + "\" draw:fill-hatch-solid=\"true\" draw:fill-color=\"" +
           p.bg + "\"";
  }

  // A picture background as a bitmap fill; its picture is named once for all the slides that show it.
  std::optional<std::string> picture_fill(std::string_view background) {
    std::string_view t = detail::trim(background);
    if (!t.starts_with("url(") || !t.ends_with(")")) return std::nullopt;
    t = detail::trim(t.substr(4, t.size() - 5));
    while (!t.empty() && (t.front() == '"' || t.front() == '\'')) t.remove_prefix(1);
    while (!t.empty() && (t.back() == '"' || t.back() == '\'')) t.remove_suffix(1);
    auto it = fill_names_.find(t);
    if (it == fill_names_.end()) {
      auto picture = detail::decode_picture(t);
      if (!picture) return std::nullopt;
      const std::string name = "bg" + std::to_string(fill_names_.size() + 1);
      const std::string path = "Pictures/" + name + "." + picture->extension;
      fill_images += "<draw:fill-image draw:name=\"" + name + "\" xlink:href=\"" + path +
                     "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>";
      pictures.push_back({path, std::move(picture->media_type), std::move(picture->bytes)});
      it = fill_names_.emplace(std::string(t), name).first;
    }
    std::string out = " draw:fill=\"bitmap\" draw:fill-image-name=\"" + it->second + "\" draw:background-size=\"full\"";
    // ";tile=WxH" in the picture's media type: the size it repeats at, in points.
    const std::string_view header = t.substr(0, t.find(','));
    const std::size_t at = header.find(";tile=");
    std::optional<double> w, h;
    if (at != std::string_view::npos) {
      std::string_view size = header.substr(at + 6);
      size = size.substr(0, size.find(';'));
      const std::size_t x = size.find('x');
      if (x != std::string_view::npos) {
        w = detail::parse_double(size.substr(0, x));
        h = detail::parse_double(size.substr(x + 1));
      }
    }
    if (w && h && *w > 0 && *h > 0) {
      out += " style:repeat=\"repeat\" draw:fill-image-width=\"" + pt_to_cm(*w) + "\" draw:fill-image-height=\"" +
             pt_to_cm(*h) + "\"";
    } else {
      out += " style:repeat=\"stretch\"";
    }
    return out;
  }

  // A cropped picture's clip: the lengths cut from its top, right, bottom and left, measured on the
  // picture as LibreOffice measures it; nothing where it is not cropped or has no size we know.
  static std::string clip_of(const SlideElement& e) {
    if (!e.crop || e.kind != SlideElementKind::image || !e.image_data_url) return {};
    const auto& c = *e.crop;
    if (c.left == 0 && c.top == 0 && c.right == 0 && c.bottom == 0) return {};
    const auto picture = detail::decode_picture(*e.image_data_url);
    const auto cm = picture ? detail::picture_cm(picture->bytes) : std::nullopt;
    if (!cm) return {};
    auto side = [](double share, double length) { return fixed(std::isfinite(share) ? std::clamp(share, 0.0, 1.0) * length : 0.0, 4) + "cm"; };
    return " fo:clip=\"rect(" + side(c.top, cm->second) + ", " + side(c.right, cm->first) + ", " + side(c.bottom, cm->second) + ", " +
           side(c.left, cm->first) + ")\"";
  }

  void element(const SlideElement& e) {
    const bool text = e.text && (e.kind == SlideElementKind::textBox || e.kind == SlideElementKind::shape);
    const std::string style =
        graphic_style(e.style, e.height_pt, text ? velmora_model::slides::text_vertical_align(e) : std::string_view(),
                      e.kind == SlideElementKind::image, clip_of(e));
    if (e.kind == SlideElementKind::shape && e.shape == ShapeKind::line) {
      // The slide draws a line through the middle of its box, turned with it: its two ends.
      const double r = e.rotation_deg * 0.017453292519943295;
      const double cx = e.x_pt + e.width_pt / 2, cy = e.y_pt + e.height_pt / 2;
      const double hx = std::cos(r) * e.width_pt / 2, hy = std::sin(r) * e.width_pt / 2;
      body += "<draw:line draw:style-name=\"" + style + "\" svg:x1=\"" + pt_to_cm(cx - hx) + "\" svg:y1=\"" +
              pt_to_cm(cy - hy) + "\" svg:x2=\"" + pt_to_cm(cx + hx) + "\" svg:y2=\"" + pt_to_cm(cy + hy) + "\">";
      if (e.text) text_paragraphs(e);
      body += "</draw:line>";
      return;
    }
    std::string attrs = " draw:style-name=\"" + style + "\" svg:width=\"" + pt_to_cm(e.width_pt) + "\" svg:height=\"" +
                        pt_to_cm(e.height_pt) + "\"";
    // A turned shape is placed by its transform alone: with x and y beside it, LibreOffice turns
    // it about its corner and then moves it.
    double turn = std::fmod(e.rotation_deg, 360.0);
    // LibreOffice mirrors a shape's geometry after turning it: mirrored once, it turns the other way.
    if (e.kind == SlideElementKind::shape && e.style.flip_h != e.style.flip_v) turn = -turn;
    if (std::isfinite(turn) && std::fabs(turn) > 0.01 && std::fabs(turn) < 359.99) {
      attrs += " draw:transform=\"" + odf_transform(e.x_pt, e.y_pt, e.width_pt, e.height_pt, turn) + "\"";
    } else {
      attrs += " svg:x=\"" + pt_to_cm(e.x_pt) + "\" svg:y=\"" + pt_to_cm(e.y_pt) + "\"";
    }

    if (e.kind == SlideElementKind::image && e.image_data_url) {
      if (auto picture = detail::decode_picture(*e.image_data_url)) {
        std::string path = "Pictures/img" + std::to_string(pictures.size() + 1) + "." + picture->extension;
        body += "<draw:frame" + attrs + "><draw:image xlink:href=\"" + path +
                "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
        pictures.push_back({std::move(path), std::move(picture->media_type), std::move(picture->bytes)});
        return;
      }
    }
    if (e.kind == SlideElementKind::shape) {
      body += "<draw:custom-shape" + attrs + ">";
      if (e.text) text_paragraphs(e);
      body += "<draw:enhanced-geometry draw:type=\"";
      body += geometry_type(e);
      if (e.style.flip_h) body += " draw:mirror-horizontal=\"true\"";
      if (e.style.flip_v) body += " draw:mirror-vertical=\"true\"";
      body += "/></draw:custom-shape>";
      return;
    }
    if (e.kind == SlideElementKind::table && e.table) {
      std::size_t columns = 1;
      for (const auto& row : *e.table) columns = std::max(columns, row.size());
      // The cells' own look, so that no default table design stands in for it; a header row and
      // bands in the colours their table style gave them.
      const auto& st = e.style;
      // One style per look and place of the text, made when a cell first needs it.
      std::map<std::string, std::pair<std::string, std::string>> made;
      std::map<std::string, std::string> made_words;
      // A cell's own look stands before the table's; its words' look goes into their paragraph's
      // style too, which LibreOffice puts before the cell's. The cell's style and its paragraph's.
      auto cell_style_of = [&](const std::optional<std::string>& table_fill, const std::optional<std::string>& table_text,
                               bool table_bold, std::string_view at, const velmora_model::slides::SlideTableCell* own) {
        const auto& fill = own && own->fill ? own->fill : table_fill;
        const auto& text = own && own->text_color ? own->text_color : table_text;
        const bool bold = own && own->bold ? *own->bold : table_bold || st.bold;
        const bool italic = own && own->italic ? *own->italic : st.italic;
        const double size_pt = own && own->font_size_pt ? *own->font_size_pt : st.font_size_pt;
        const auto& stroke = own && own->stroke ? own->stroke : st.stroke;
        const double stroke_pt = own && own->stroke ? own->stroke_width_pt.value_or(st.stroke_width_pt) : st.stroke_width_pt;
        const std::string words_key = text.value_or("") + (bold ? "|b|" : "||") + (italic ? "i|" : "|") + fixed(size_pt, 2);
        // A cell's own margins, as the padding of its style.
        std::string padding;
        if (own && own->margins) {
          const auto& m = *own->margins;
          for (auto [side, pt] : {std::pair{"left", m.left_pt}, std::pair{"top", m.top_pt}, std::pair{"right", m.right_pt}, std::pair{"bottom", m.bottom_pt}}) {
            padding += std::string(" fo:padding-") + side + "=\"" + fixed(std::isfinite(pt) ? std::clamp(pt, 0.0, 1584.0) : 0, 2) + "pt\"";
          }
        }
        auto& made_cell = made[fill.value_or("") + '|' + words_key + '|' + stroke.value_or("") + '|' + fixed(stroke_pt, 2) + '|' + std::string(at) + padding];
        if (!made_cell.first.empty()) return made_cell;
        std::string& words = made_words[words_key];
        if (words.empty()) {
          ElementStyle look = st;
          look.text_color = text;
          look.bold = bold;
          look.italic = italic;
          look.font_size_pt = size_pt;
          words = paragraph_style(look);
        }
        made_cell.second = words;
        std::string& name = made_cell.first;
        name = "ce" + std::to_string(++cell_style_count_);
        styles += "<style:style style:name=\"" + name + "\" style:family=\"table-cell\"><style:graphic-properties";
        styles += fill && !fill->empty() ? " draw:fill=\"solid\" draw:fill-color=\"" + xml_escape(*fill) + "\"" : std::string(" draw:fill=\"none\"");
        if (!at.empty()) styles += " draw:textarea-vertical-align=\"" + std::string(at) + "\"";
        styles += padding;
        // Cells are outlined only in the table's outline colour, as wide as it is: without one they show none.
        const double border_pt = std::isnan(stroke_pt) ? 0 : std::clamp(stroke_pt, 0.0, 20.0);
        styles += "/><style:paragraph-properties fo:border=\"" +
                  (stroke && !stroke->empty() ? (border_pt > 0 ? fixed(border_pt, 2) + "pt" : std::string("0.03cm")) + " solid " + xml_escape(*stroke)
                                              : std::string("none")) +
                  "\"/><style:text-properties fo:font-size=\"" + fixed(std::clamp(size_pt, 6.0, 96.0), 1) + "pt\"";
        if (text) styles += " fo:color=\"" + xml_escape(*text) + "\"";
        if (bold) styles += " fo:font-weight=\"bold\"";
        if (italic) styles += " fo:font-style=\"italic\"";
        if (auto face = font_face(st)) styles += " style:font-name=\"" + xml_escape(*face) + "\"";
        styles += "/></style:style>";
        return made_cell;
      };
      const auto& look = e.table_look;
      const bool own_band = look && look->banded_rows && look->band_fill;
      // The columns share the frame's width, as every drawing of the table lays them out: without
      // widths LibreOffice sizes them to their words.
      const std::string column_style = "co" + std::to_string(++column_style_count_);
      const double frame_w = std::isfinite(e.width_pt) && e.width_pt > 0 ? e.width_pt : 400.0;
      styles += "<style:style style:name=\"" + column_style + "\" style:family=\"table-column\"><style:table-column-properties style:column-width=\"" +
                pt_to_cm(frame_w / static_cast<double>(std::max<std::size_t>(columns, 1))) + "\"/></style:style>";
      body += "<draw:frame" + attrs + "><table:table><table:table-column table:style-name=\"" + column_style + "\" table:number-columns-repeated=\"" +
              std::to_string(columns) + "\"/>";
      const std::size_t first_body = look && look->header_row ? 1 : 0;
      const auto under = velmora_model::slides::merged_cells(e, e.table->size(), columns);
      for (std::size_t r = 0; r < e.table->size(); ++r) {
        const auto& row = (*e.table)[r];
        const bool header = r < first_body;
        const bool band = !header && own_band && (r - first_body) % 2 == 0;
        body += "<table:table-row>";
        for (std::size_t c = 0; c < row.size(); ++c) {
          const std::string& cell = row[c];
          if (c < columns && under[r][c] != 0) {
            body += "<table:covered-table-cell/>";
            continue;
          }
          const std::string_view at = velmora_model::slides::cell_vertical_align(e, r, c);
          const auto* own = velmora_model::slides::table_cell(e, r, c);
          const auto& [cell_style, cell_paragraph] =
              header ? cell_style_of(look->header_fill ? look->header_fill : st.fill, look->header_text ? look->header_text : st.text_color, true, at, own)
              : band ? cell_style_of(look->band_fill, st.text_color, false, at, own)
                     : cell_style_of(st.fill, st.text_color, false, at, own);
          body += "<table:table-cell table:style-name=\"" + cell_style + "\"";
          if (own && own->col_span > 1) {
            body += " table:number-columns-spanned=\"" + std::to_string(std::min<std::size_t>(own->col_span, columns - c)) + "\"";
          }
          if (own && own->row_span > 1) {
            body += " table:number-rows-spanned=\"" + std::to_string(std::min<std::size_t>(own->row_span, e.table->size() - r)) + "\"";
          }
          body += ">";
          paragraphs(body, cell, cell_paragraph);
          body += "</table:table-cell>";
        }
        body += "</table:table-row>";
      }
      body += "</table:table></draw:frame>";
      return;
    }
    if (e.kind == SlideElementKind::chart && e.chart && (!e.chart->labels.empty() || !e.chart->values.empty())) {
      std::optional<std::string> dir = kept ? kept->claim(*e.chart) : std::nullopt;
      if (!dir) {
        std::size_t n = charts.size() + 1;
        while (kept && kept->dirs.contains("Object " + std::to_string(n))) ++n;
        dir = "Object " + std::to_string(n);
        while (std::any_of(charts.begin(), charts.end(), [&](const auto& c) { return c.first == *dir; })) {
          dir = "Object " + std::to_string(++n);
        }
        charts.emplace_back(*dir, design::build_odp_chart(*e.chart));
      }
      body += "<draw:frame" + attrs + "><draw:object xlink:href=\"./" + xml_escape(*dir) +
              "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
      return;
    }
    if (!e.text) return;
    body += "<draw:frame" + attrs + "><draw:text-box>";
    text_paragraphs(e);
    body += "</draw:text-box></draw:frame>";
  }

  std::map<std::string, std::string, std::less<>> fill_names_;  // data URL or gradient -> fill name
  std::map<std::string, std::string, std::less<>> span_styles_;  // text properties -> text style
  std::size_t gradient_count_ = 0;
  std::size_t list_count_ = 0;
  std::size_t style_count_ = 0;
  std::size_t cell_style_count_ = 0;
  std::size_t column_style_count_ = 0;
  std::size_t hatch_count_ = 0;
  std::set<std::string> markers_;  // names of the markers written
  std::set<std::string> dashes_;   // names of the dashes written
  std::set<std::string> font_faces_;  // names of the faces declared
  std::size_t paragraph_count_ = 0;
};

// The master page's footer and slide number, where the deck shows them: at the bottom left and
// right, small, in the theme's muted colour, as the editor draws them. Other programs draw a
// page's footer and number only from its master page's frames for them.
std::string master_fields(const Presentation& deck, std::string& auto_styles) {
  const bool footer = deck.footer_text && !is_blank(*deck.footer_text);
  if (!footer && !deck.show_slide_numbers) return {};
  const auto colour = hex_colour(deck.theme.text_muted);
  const std::string look = "<style:text-properties fo:font-size=\"11pt\"" +
                           (colour ? " fo:color=\"" + *colour + "\"" : std::string()) + "/>";
  auto_styles += "    <style:style style:name=\"MP1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"start\"/>" +
                 look + "</style:style>\n    <style:style style:name=\"MP2\" style:family=\"paragraph\">"
                 "<style:paragraph-properties fo:text-align=\"end\"/>" + look + "</style:style>\n"
                 "    <style:style style:name=\"Mgr1\" style:family=\"presentation\"><style:graphic-properties draw:fill=\"none\" draw:stroke=\"none\"/></style:style>\n";
  const double w = std::isfinite(deck.width_pt) && deck.width_pt > 100 ? deck.width_pt : 960.0;
  const double h = std::isfinite(deck.height_pt) && deck.height_pt > 60 ? deck.height_pt : 540.0;
  auto frame = [&](const char* kind, double x, double width, const char* para, const std::string& field) {
    return "      <draw:frame presentation:style-name=\"Mgr1\" presentation:class=\"" + std::string(kind) + "\" svg:x=\"" + pt_to_cm(x) +
           "\" svg:y=\"" + pt_to_cm(h - 34) + "\" svg:width=\"" + pt_to_cm(width) + "\" svg:height=\"" + pt_to_cm(24) +
           "\"><draw:text-box><text:p text:style-name=\"" + para + "\">" + field + "</text:p></draw:text-box></draw:frame>\n";
  };
  std::string out;
  if (footer) out += frame("footer", 20, w * 0.5, "MP1", "<presentation:footer/>");
  if (deck.show_slide_numbers) out += frame("page-number", w - 20 - 120, 120, "MP2", "<text:page-number>&lt;number&gt;</text:page-number>");
  return out;
}

// The master page carries the deck's background, and text without a colour of its own takes
// the deck's text colour, so that LibreOffice shows the deck as the theme does.
std::string styles_xml(const Presentation& deck, const std::string& fill_defs, const std::string& master_fill) {
  std::string field_styles;
  const std::string fields = master_fields(deck, field_styles);
  std::string defaults;
  if (auto c = hex_colour(deck.theme.text_primary)) {
    defaults = "<style:default-style style:family=\"graphic\"><style:text-properties fo:color=\"" + *c +
               "\"/></style:default-style>";
  }
  const std::string office_styles = defaults + fill_defs;
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<office:document-styles xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
         " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
         " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
         " xmlns:xlink=\"http://www.w3.org/1999/xlink\""
         " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
         " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
         " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
         " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" office:version=\"1.3\">\n"
         "  " + (office_styles.empty() ? std::string("<office:styles/>") : "<office:styles>" + office_styles + "</office:styles>") + "\n"
         "  <office:automatic-styles>\n"
         "    <style:page-layout style:name=\"PM1\">\n"
         "      <style:page-layout-properties fo:page-width=\"" +
         pt_to_cm(deck.width_pt) + "\" fo:page-height=\"" + pt_to_cm(deck.height_pt) +
         "\" style:print-orientation=\"landscape\"/>\n"
         "    </style:page-layout>\n" +
         (master_fill.empty() ? std::string()
                              : "    <style:style style:name=\"Mdp1\" style:family=\"drawing-page\"><style:drawing-page-properties" +
                                    master_fill + "/></style:style>\n") +
         field_styles +
         "  </office:automatic-styles>\n"
         "  <office:master-styles>\n"
         "    <style:master-page style:name=\"" +
         std::string(kMasterPage) + "\"" +
         (deck.theme.name.empty() || deck.theme.name == kMasterPage ? std::string()
                                                                     : " style:display-name=\"" + xml_escape(deck.theme.name) + "\"") +
         " style:page-layout-name=\"PM1\"" +
         (master_fill.empty() ? std::string() : std::string(" draw:style-name=\"Mdp1\"")) +
         (fields.empty() ? std::string("/>\n") : ">\n" + fields + "    </style:master-page>\n") +
         "  </office:master-styles>\n"
         "</office:document-styles>";
}

}  // namespace

OdfResult<std::string> write_odp(const Presentation& deck) {
  KeptCharts charts(deck.passthrough);
  DeckWriter w;
  w.kept = &charts;
  const auto plain = hex_colour(deck.theme.background);
  const bool unfilled = plain && std::equal(plain->begin(), plain->end(), kUnfilledPage.begin(), kUnfilledPage.end(),
                                            [](char a, char b) { return (a | 0x20) == (b | 0x20); });
  const std::string master_fill = unfilled ? std::string() : w.page_fill(deck.theme.background);
  for (std::size_t i = 0; i < deck.slides.size(); ++i) w.slide(deck, deck.slides[i], i + 1);

  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:presentation=\"urn:oasis:names:tc:opendocument:xmlns:presentation:1.0\""
      " xmlns:smil=\"urn:oasis:names:tc:opendocument:xmlns:smil-compatible:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">\n  ";
  if (!w.font_face_decls.empty()) content += "<office:font-face-decls>" + w.font_face_decls + "</office:font-face-decls>\n  ";
  content += "<office:automatic-styles>";
  content.reserve(content.size() + w.styles.size() + w.body.size() + 256);
  content += w.styles;
  content += "</office:automatic-styles>\n  <office:body><office:presentation>";
  if (deck.footer_text && !is_blank(*deck.footer_text))
    content += "<presentation:footer-decl presentation:name=\"ftr1\">" + xml_escape(*deck.footer_text) + "</presentation:footer-decl>";
  content += w.body;
  content += "</office:presentation></office:body>\n</office:document-content>";

  ZipBuilder zip;
  VZ_TRY(zip.set_stored_first("mimetype", std::string(kOdpMediaType)));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const StoredPicture& p : w.pictures) listed.emplace_back(p.path, p.media_type);
  VZ_TRY(zip.add_utf8("meta.xml", common::build_odf_meta_xml(deck.metadata)));
  VZ_TRY(zip.add_utf8("styles.xml", styles_xml(deck, w.fill_images, master_fill)));
  VZ_TRY(zip.add_utf8("content.xml", content));
  for (StoredPicture& p : w.pictures) VZ_TRY(zip.add_bytes(p.path, std::move(p.bytes)));
  for (auto& [dir, chart] : w.charts) {
    VZ_TRY(zip.add_utf8(dir + "/content.xml", std::move(chart)));
    listed.emplace_back(dir + "/content.xml", "text/xml");
    listed.emplace_back(dir + "/", "application/vnd.oasis.opendocument.chart");
  }
  for (const auto& o : charts.objects) {
    if (o.claimed) listed.emplace_back(o.dir + "/", "application/vnd.oasis.opendocument.chart");
  }
  // The manifest names every entry, preserved parts included: LibreOffice refuses a package
  // holding an unlisted entry.
  std::vector<velmora_model::common::PassthroughPart> kept;
  for (auto& part : common::odf_passthrough(deck.passthrough)) {
    if (part.path == "META-INF/manifest.xml" || zip.contains(part.path) || charts.dropped(part.path)) continue;
    listed.emplace_back(part.path, common::odf_media_type_for(part.path));
    kept.push_back(std::move(part));
  }
  VZ_TRY(zip.add_utf8("META-INF/manifest.xml", common::build_odf_manifest_xml(kOdpMediaType, listed)));
  VZ_TRY(zip.add_passthrough(kept));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_odf::odp
