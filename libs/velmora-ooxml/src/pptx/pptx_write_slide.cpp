// The slide writer. Text boxes and shapes become p:sp with one paragraph per line, pictures
// p:pic with an embedded media part, tables and charts graphic frames; the background comes
// first so that a picture background takes the lower media number.
#include "pptx/pptx_write_slide.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "pptx/pptx_shared.h"
#include "pptx/pptx_write_foreign.h"
#include "velmora/json/base64.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/model/slides/stroke_dash.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/model/slides/text_marks.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx::detail {
namespace {

using velmora_model::slides::Presentation;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideParagraph;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;
using velmora_zipxml::Status;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::xml_escape;

constexpr std::string_view kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
constexpr std::size_t kMaxPaddedCells = 1'000'000;
constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string_view preset(const std::optional<ShapeKind>& shape) {
  return velmora_model::slides::kind_preset(shape.value_or(ShapeKind::rect));
}

bool word(std::string_view s) {
  return !s.empty() && s.size() <= 64 && std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
  });
}

// The element's preset name and its adjust values, up to the end of a:prstGeom: the file's own
// where it came from a pptx, else the counterpart of its odp type, else its kind's.
std::string preset_geometry(const SlideElement& el) {
  const auto* g = velmora_model::slides::geometry_of(el);
  std::string_view name = preset(el.shape);
  std::string adjust;
  if (g && word(g->preset)) {
    name = g->preset;
  } else if (g) {
    if (auto p = velmora_model::slides::preset_of_odp_type(g->odp_type); !p.empty()) name = p;
  }
  // The file's own adjust values, else an odp's modifiers as the preset's.
  if (g && (name == g->preset || g->preset.empty())) adjust = velmora_model::slides::pptx_adjust(*g, el.width_pt, el.height_pt);
  std::string av;
  std::string_view rest = adjust;
  while (!rest.empty()) {
    const std::size_t semi = rest.find(';');
    const std::string_view item = rest.substr(0, semi);
    rest = semi == std::string_view::npos ? std::string_view() : rest.substr(semi + 1);
    const std::size_t eq = item.find('=');
    if (eq == std::string_view::npos) continue;
    const std::string_view gd = item.substr(0, eq), v = item.substr(eq + 1);
    const bool number = !v.empty() && v.size() <= 12 &&
                        std::all_of(v.begin() + (v[0] == '-' ? 1 : 0), v.end(), [](char c) { return c >= '0' && c <= '9'; }) &&
                        v != "-";
    if (word(gd) && number) av += "<a:gd name=\"" + std::string(gd) + "\" fmla=\"val " + std::string(v) + "\"/>";
  }
  std::string out(name);
  out += av.empty() ? "\"><a:avLst/></a:prstGeom>" : "\"><a:avLst>" + av + "</a:avLst></a:prstGeom>";
  return out;
}

// The element's outline: the path a file drew, else its preset.
std::string shape_geometry(const SlideElement& el) {
  const auto* g = velmora_model::slides::geometry_of(el);
  const auto steps = g && g->preset.empty() ? velmora_model::slides::parse_path(g->path) : std::vector<velmora_model::slides::PathStep>{};
  if (steps.empty()) return "<a:prstGeom prst=\"" + preset_geometry(el);
  // Across a square of 100000 units, stretched over the box.
  std::string out = "<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/>"
                    "<a:pathLst><a:path w=\"100000\" h=\"100000\">";
  for (const auto& s : steps) {
    if (s.op == 'Z') {
      out += "<a:close/>";
      continue;
    }
    const char* tag = s.op == 'M' ? "moveTo" : s.op == 'L' ? "lnTo" : "cubicBezTo";
    out += std::string("<a:") + tag + ">";
    for (const auto& [x, y] : s.points) {
      out += "<a:pt x=\"" + std::to_string(std::llround(x * 100000)) + "\" y=\"" + std::to_string(std::llround(y * 100000)) + "\"/>";
    }
    out += std::string("</a:") + tag + ">";
  }
  return out + "</a:path></a:pathLst></a:custGeom>";
}

std::string_view algn(TextAlign a) {
  switch (a) {
    case TextAlign::left: return "l";
    case TextAlign::center: return "ctr";
    case TextAlign::right: return "r";
    case TextAlign::justify: return "just";
  }
  return "l";
}

// The numbering schemes a file may name; another text is written as the first.
constexpr std::string_view kSchemes[] = {
    "arabicPeriod", "arabicParenR", "arabicParenBoth", "arabicPlain", "alphaLcPeriod", "alphaLcParenR",
    "alphaLcParenBoth", "alphaUcPeriod", "alphaUcParenR", "alphaUcParenBoth", "romanLcPeriod", "romanLcParenR",
    "romanLcParenBoth", "romanUcPeriod", "romanUcParenR", "romanUcParenBoth"};

// One level's step, as wide as the label hanging before the text, for an element whose
// labels fit in it: 25.5 points.
constexpr std::int64_t kStep = 323850;

// An element's list step, in EMU.
std::int64_t list_step(const SlideElement& el) { return emu(velmora_model::slides::list_step_pt(el)); }

// A paragraph's properties: its alignment, its line spacing (in points or as a share) and the room
// above and below it where the element has its own and, where the element lists its lines, its
// level, indent and bullet or number; a plain line says buNone, so no bullet of a design shows.
std::string paragraph_props(TextAlign a, const velmora_model::slides::SlideParagraph* p, bool listed_element,
                            std::int64_t step = kStep, const velmora_model::slides::ElementStyle* look = nullptr) {
  std::string out = "<a:pPr";
  const auto given = [](const std::optional<double>& v) { return v && std::isfinite(*v) && *v > 0; };
  std::string lines =
      look && given(look->line_height_pt)
          ? "<a:lnSpc><a:spcPts val=\"" + std::to_string(round_clamped(*look->line_height_pt * 100, 100, 158400)) + "\"/></a:lnSpc>"
      : look && given(look->line_spacing)
          ? "<a:lnSpc><a:spcPct val=\"" + std::to_string(round_clamped(*look->line_spacing * 100000, 25000, 1000000)) + "\"/></a:lnSpc>"
          : std::string();
  for (const auto& [space, tag] : {std::pair{look ? look->space_before_pt : std::nullopt, "spcBef"},
                                   std::pair{look ? look->space_after_pt : std::nullopt, "spcAft"}}) {
    if (given(space))
      lines += std::string("<a:") + tag + "><a:spcPts val=\"" + std::to_string(round_clamped(*space * 100, 0, 158400)) + "\"/></a:" + tag + ">";
  }
  if (!listed_element) return out + " algn=\"" + std::string(algn(a)) + (lines.empty() ? "\"/>" : "\">" + lines + "</a:pPr>");
  const std::int32_t level = p ? std::clamp(p->level, 0, 8) : 0;
  const bool labelled = p && (p->bullet || p->numbering);
  std::int64_t margin = (level + (labelled ? 1 : 0)) * step;
  std::int64_t hang = labelled ? step : 0;
  if (p && p->indent_pt) {
    margin = emu(*p->indent_pt);
    hang = emu(p->hang_pt.value_or(0));
  }
  if (margin > 0) out += " marL=\"" + std::to_string(margin) + "\"";
  if (level > 0) out += " lvl=\"" + std::to_string(level) + "\"";
  out += " indent=\"" + std::to_string(-hang) + "\"";
  out += " algn=\"" + std::string(algn(a)) + "\">" + lines;
  if (p && (p->numbering || (p->bullet && !p->bullet->empty()))) {
    if (const auto c = p->label_color ? normalize_hex_bare(*p->label_color) : std::nullopt)
      out += "<a:buClr><a:srgbClr val=\"" + *c + "\"/></a:buClr>";
    if (const auto share = p->label_scale ? velmora_model::slides::label_scale_of(*p->label_scale) : std::nullopt)
      out += "<a:buSzPct val=\"" + std::to_string(round_clamped(*share * 100000, 25000, 400000)) + "\"/>";
  }
  // The label's own face where it has one: the first of its family list.
  std::string face;
  if (p && p->label_font) {
    std::string_view f = std::string_view(*p->label_font).substr(0, p->label_font->find(','));
    face = trim_ws(f);
  }
  if (p && p->numbering) {
    std::string_view scheme = kSchemes[0];
    for (std::string_view s : kSchemes) {
      if (s == *p->numbering) scheme = s;
    }
    out += "<a:buFont typeface=\"" + (face.empty() ? std::string("+mj-lt") : xml_escape(face)) + "\"/><a:buAutoNum type=\"" +
           std::string(scheme) + "\"";
    // The file's range of starts.
    if (p->start && *p->start != 1) out += " startAt=\"" + std::to_string(std::clamp(*p->start, 1, 32767)) + "\"";
    out += "/>";
  } else if (p && p->bullet && !p->bullet->empty()) {
    // A bullet without a face of its own is drawn in the text's.
    out += (face.empty() ? std::string("<a:buFontTx/>") : "<a:buFont typeface=\"" + xml_escape(face) + "\"/>") + "<a:buChar char=\"" +
           xml_escape(*p->bullet) + "\"/>";
  } else {
    out += "<a:buNone/>";
  }
  return out + "</a:pPr>";
}

// A gradient fill as a shape's gradFill, the same as a slide background's; empty for any other.
std::string gradient_fill(const std::optional<std::string>& fill) {
  if (!fill || !fill->starts_with("linear-gradient(")) return {};
  const std::string bg = build_slide_bg_xml(*fill);
  const std::size_t from = bg.find("<a:gradFill>"), to = bg.find("</a:gradFill>");
  if (from == std::string::npos || to == std::string::npos) return {};
  return bg.substr(from, to + 13 - from);
}

// A body's insets as bodyPr attributes; none where the element keeps the default margins.
std::string body_insets(const velmora_model::slides::ElementStyle& st) {
  if (!st.insets) return {};
  const auto side = [](const char* name, double pt) {
    return std::string(" ") + name + "=\"" + std::to_string(round_clamped(pt * kEmuPerPoint, 0, 25400000)) + "\"";
  };
  return side("lIns", st.insets->left_pt) + side("tIns", st.insets->top_pt) + side("rIns", st.insets->right_pt) +
         side("bIns", st.insets->bottom_pt);
}

// Where a body's text sits, as a bodyPr attribute; none for the top where the element says nothing.
std::string body_anchor(const SlideElement& el) {
  const std::string_view at = velmora_model::slides::text_vertical_align(el);
  if (at == "top" && el.style.vertical_align.empty()) return {};
  return std::string(" anchor=\"") + (at == "middle" ? "ctr" : at == "bottom" ? "b" : "t") + "\"";
}

std::optional<std::string> colour(const std::optional<std::string>& c) {
  return c ? normalize_hex_bare(*c) : std::nullopt;
}

// An extent: at least `least` points (10, but a line may lie flat), a value that is no number
// counting as the least.
std::int64_t extent(double points, double least = 10) {
  return emu(std::isnan(points) || points < least ? least : points);
}

std::string rot_attr(double deg) {
  if (!(std::abs(deg) > 0.01)) return {};
  // An angle beyond what the file's integer holds is written by its turn within a circle.
  if (std::abs(deg) * 60000.0 >= 2147483647.0) deg = std::fmod(deg, 360.0);
  return " rot=\"" + std::to_string(round_clamped(deg * 60000.0, -2147483647.0, 2147483647.0)) + "\"";
}

struct Geometry {
  std::int64_t x, y, cx, cy;
  std::string rot;  // the turn and the flips, as the xfrm's attributes
};

// A line's flips are already in its slope.
std::string flip_attrs(const velmora_model::slides::ElementStyle& st, bool line) {
  if (line) return {};
  return std::string(st.flip_h ? " flipH=\"1\"" : "") + (st.flip_v ? " flipV=\"1\"" : "");
}

void relationship(std::string& rels, std::string_view id, std::string_view type, std::string_view target) {
  rels += "<Relationship Id=\"";
  rels += id;
  rels += "\" Type=\"";
  rels += kRelNs;
  rels += type;
  rels += "\" Target=\"";
  rels += target;
  rels += "\"/>";
}

// A slide's title placeholder, as the reader marks it ("s{slide}-title-{k}"): written as one, so
// that other programs (and the reader) take its text as the slide's title.
bool is_title_placeholder(const SlideElement& el) {
  const std::string_view id = el.id;
  const std::size_t at = id.find("-title-");
  if (id.size() < 2 || id[0] != 's' || at == std::string_view::npos || at + 7 >= id.size()) return false;
  const auto digits = [](std::string_view part) { return !part.empty() && part.find_first_not_of("0123456789") == std::string_view::npos; };
  return digits(id.substr(1, at - 1)) && digits(id.substr(at + 7));
}

// The names of the groups an element stands in, outermost first.
std::vector<std::string> group_path(const SlideElement& el) {
  std::vector<std::string> out;
  if (!el.group) return out;
  std::string_view rest = *el.group;
  while (!rest.empty()) {
    const std::size_t slash = rest.find('/');
    if (slash != 0) out.emplace_back(rest.substr(0, slash));
    if (slash == std::string_view::npos) break;
    rest.remove_prefix(slash + 1);
  }
  return out;
}

// The title a reader takes from a slide whose file names none: the first line of its first text,
// else "Slide n". Empty lines are skipped as the reader skips empty paragraphs.
std::string title_from_text(const Slide& slide, std::size_t n) {
  // The title placeholder's first line that is not blank comes first.
  for (const SlideElement& el : slide.elements) {
    if (!el.text || !is_title_placeholder(el)) continue;
    std::string_view text = *el.text;
    while (!text.empty()) {
      const std::size_t lf = text.find('\n');
      const std::string_view line = text.substr(0, lf);
      const std::size_t from = line.find_first_not_of(" \t\r");
      if (from != std::string_view::npos) return std::string(line.substr(from, line.find_last_not_of(" \t\r") - from + 1));
      if (lf == std::string_view::npos) break;
      text.remove_prefix(lf + 1);
    }
    break;
  }
  for (const SlideElement& el : slide.elements) {
    if (!el.text) continue;
    if ((el.kind == SlideElementKind::image && el.image_data_url) || (el.kind == SlideElementKind::table && el.table) ||
        (el.kind == SlideElementKind::chart && el.chart)) {
      continue;
    }
    const std::string_view text = *el.text;
    std::size_t start = 0;
    while (start <= text.size()) {
      const std::size_t lf = text.find('\n', start);
      std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
      if (!line.empty()) {
        if (line.back() == '\r') line.remove_suffix(1);
        // An empty first line makes the reader fall back, which no title equals: the name is then written.
        return std::string(line);
      }
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
  }
  return "Slide " + std::to_string(n);
}

// An attribute value; line ends and tabs as references, which attribute normalisation would turn into spaces.
std::string attr_escape(std::string_view text) {
  std::string out;
  for (const char c : xml_escape(text)) {
    if (c == '\n') out += "&#10;";
    else if (c == '\r') out += "&#13;";
    else if (c == '\t') out += "&#9;";
    else out.push_back(c);
  }
  return out;
}

// The run's typeface: the first face of the style's family list, where it names one (a generic
// family such as sans-serif leaves the text in the theme's face).
std::string typeface(const std::optional<std::string>& family) {
  if (!family) return {};
  std::string_view face = trim_ws(std::string_view(*family).substr(0, family->find(',')));
  if (face.size() >= 2 && (face.front() == '\'' || face.front() == '"') && face.back() == face.front()) {
    face = trim_ws(face.substr(1, face.size() - 2));
  }
  for (std::string_view generic : {"serif", "sans-serif", "monospace", "cursive", "fantasy", "system-ui", "-apple-system"}) {
    if (face == generic) return {};
  }
  return face.empty() ? std::string() : "<a:latin typeface=\"" + attr_escape(face) + "\"/>";
}

// The marks a line's style holds at its ends, as DrawingML heads and tails of the nearest kind
// and of the nearest size for the line's width.
std::string line_ends(const velmora_model::slides::ElementStyle& st) {
  std::string out;
  const double line_w = std::isnan(st.stroke_width_pt) || st.stroke_width_pt < 1 ? 1 : st.stroke_width_pt;
  for (const auto& [end, tag] : {std::pair{&st.line_start, "headEnd"}, std::pair{&st.line_end, "tailEnd"}}) {
    if (!*end) continue;
    std::string name = (*end)->name;
    std::transform(name.begin(), name.end(), name.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    const std::string_view type = name.find("circle") != std::string::npos || name.find("oval") != std::string::npos ? "oval"
                                  : name.find("diamond") != std::string::npos || name.find("square 45") != std::string::npos
                                      ? "diamond"
                                  : name.find("line arrow") != std::string::npos
                                      ? "arrow"
                                  : name.find("square") != std::string::npos ? "square"
                                                                              : "triangle";
    const double ratio = (*end)->width_pt / line_w;
    const std::string_view size = ratio < 2.5 ? "sm" : ratio < 4 ? "med" : "lg";
    out += std::string("<a:") + tag + " type=\"" + std::string(type) + "\" w=\"" + std::string(size) + "\" len=\"" +
           std::string(size) + "\"/>";
  }
  return out;
}

class SlideWriter {
 public:
  SlideWriter(const Slide& slide, std::size_t n, const Presentation& deck, PackageState& state)
      : slide_(slide), n_(n), deck_(deck), state_(state) {}

  Status<> run() {
    ForeignDesign* foreign = state_.foreign;
    const KeptSlide* kept = foreign ? foreign->kept(n_ - 1) : nullptr;
    start_relationships();
    if (kept) {
      bool ok = false;
      VZ_TRY_ASSIGN(ok, keep_relationships(*kept));
      if (!ok) {
        kept = nullptr;
        start_relationships();
      }
    }
    if (kept && kept->whole) return write_whole(*kept);
    const std::string layout = foreign ? foreign->layout_target(slide_) : std::string();
    add_rel("rIdLayout", type_uri("slideLayout"), layout.empty() ? "../slideLayouts/slideLayout1.xml" : layout);
    std::string bg;
    // Over another program's design a slide that shows what its layout shows keeps inheriting it.
    if (!foreign || !foreign->background_inherited(slide_, deck_.theme)) {
      VZ_TRY_ASSIGN(bg, background());
    }
    std::size_t shape_id = 2;
    // The groups open around the shapes being written, outermost first.
    std::vector<std::string> open_groups;
    auto close_groups = [&](std::size_t keep) {
      for (; open_groups.size() > keep; open_groups.pop_back()) tree_ += "</p:grpSp>";
    };
    // Opens the groups element j stands in that are not open yet, each framing the elements after
    // it that stand in it, their own places kept.
    auto open_groups_of = [&](std::size_t j) {
      const std::vector<std::string> path = group_path(slide_.elements[j]);
      std::size_t common = 0;
      while (common < open_groups.size() && common < path.size() && open_groups[common] == path[common]) ++common;
      close_groups(common);
      while (open_groups.size() < path.size()) {
        std::string prefix;
        for (std::size_t k = 0; k <= open_groups.size(); ++k) prefix += (k ? "/" : "") + path[k];
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        bool any = false;
        for (std::size_t k = j; k < slide_.elements.size(); ++k) {
          const SlideElement& e = slide_.elements[k];
          if (!e.group || (*e.group != prefix && !e.group->starts_with(prefix + "/"))) break;
          if (!std::isfinite(e.x_pt) || !std::isfinite(e.y_pt) || !std::isfinite(e.width_pt) || !std::isfinite(e.height_pt)) continue;
          x0 = any ? std::min(x0, e.x_pt) : e.x_pt;
          y0 = any ? std::min(y0, e.y_pt) : e.y_pt;
          x1 = any ? std::max(x1, e.x_pt + e.width_pt) : e.x_pt + e.width_pt;
          y1 = any ? std::max(y1, e.y_pt + e.height_pt) : e.y_pt + e.height_pt;
          any = true;
        }
        ++shape_id;
        while (kept && kept->shape_ids.contains(std::to_string(shape_id))) ++shape_id;
        const std::string off = "x=\"" + std::to_string(emu(x0)) + "\" y=\"" + std::to_string(emu(y0)) + "\"";
        const std::string ext = "cx=\"" + std::to_string(emu(std::max(x1 - x0, 0.0))) + "\" cy=\"" + std::to_string(emu(std::max(y1 - y0, 0.0))) + "\"";
        tree_ += "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"" + std::to_string(shape_id) + "\" name=\"Group " + std::to_string(shape_id) +
                 "\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr><a:xfrm><a:off " + off + "/><a:ext " + ext + "/><a:chOff " + off +
                 "/><a:chExt " + ext + "/></a:xfrm></p:grpSpPr>";
        open_groups.push_back(path[open_groups.size()]);
      }
    };
    std::size_t loose = 0;
    auto loose_before = [&](std::size_t j) {
      for (; kept && loose < kept->loose.size() && kept->loose[loose].first <= j; ++loose) {
        close_groups(0);
        tree_ += piece_text(*kept, kept->loose[loose].second);
      }
    };
    for (std::size_t j = 0; j < slide_.elements.size(); ++j) {
      const SlideElement& el = slide_.elements[j];
      loose_before(j);
      // The design the deck keeps shows its own pictures.
      if (foreign && velmora_model::slides::from_design(el)) continue;
      if (kept && kept->piece_at[j] != KeptSlide::kAnew) {
        // The file's own shape, as it was: connector ends, groups, effects and all.
        if (kept->piece_at[j] != KeptSlide::kHeld) {
          close_groups(0);
          tree_ += piece_text(*kept, kept->piece_at[j]);
        }
        continue;
      }
      open_groups_of(j);
      ++shape_id;
      while (kept && kept->shape_ids.contains(std::to_string(shape_id))) ++shape_id;
      // A line runs through the middle of its box, turned about the box's centre: a box of no
      // height there, so no reader draws it corner to corner.
      const bool is_line = el.kind == SlideElementKind::shape && el.shape == ShapeKind::line;
      const Geometry g{emu(el.x_pt), emu(is_line ? el.y_pt + el.height_pt / 2 : el.y_pt),
                       extent(el.width_pt, is_line ? 0 : 10), is_line ? 0 : extent(el.height_pt, 10),
                       rot_attr(el.rotation_deg) + flip_attrs(el.style, is_line)};
      if (el.kind == SlideElementKind::image && el.image_data_url) {
        VZ_TRY(picture(el, g, shape_id));
      } else if (el.kind == SlideElementKind::table && el.table) {
        table(el, g, shape_id);
      } else if (el.kind == SlideElementKind::chart && el.chart) {
        VZ_TRY(chart(el, g, shape_id));
      } else {
        const KeptLine* line = nullptr;
        if (kept) {
          if (auto it = kept->lines.find(j); it != kept->lines.end()) line = &it->second;
        }
        // A picture fill goes in as the slide's media.
        std::optional<std::string> fill_rel;
        if (auto inside = el.style.fill ? background_picture(*el.style.fill) : std::nullopt) {
          VZ_TRY_ASSIGN(fill_rel, media(*inside, "rIdFill"));
        }
        shape(el, g, shape_id, line, fill_rel);
      }
    }
    close_groups(0);
    loose_before(SIZE_MAX);
    if (!foreign) fields(shape_id);
    VZ_TRY(notes());
    rels_ += "</Relationships>";

    std::string_view transition;
    switch (slide_.transition) {
      case SlideTransition::none: break;
      case SlideTransition::fade: transition = "<p:transition><p:fade/></p:transition>"; break;
      case SlideTransition::slideLeft: transition = "<p:transition><p:push dir=\"l\"/></p:transition>"; break;
      case SlideTransition::zoom: transition = "<p:transition><p:zoom/></p:transition>"; break;
    }
    std::string part;
    part.reserve(tree_.size() + bg.size() + 600);
    part += kXmlDecl;
    part += "\n<p:sld";
    if (slide_.hidden) part += " show=\"0\"";
    part +=
        " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
        "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
        "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";
    // Kept pieces may use the file's other namespaces; its root's other settings stay too.
    if (kept) {
      for (const auto& a : velmora_zipxml::xml::Tag{"p:sld", kept->root_attrs}.attributes()) {
        if (a.malformed || a.repeated || a.name == "show" || a.name == "xmlns:p" || a.name == "xmlns:a" ||
            a.name == "xmlns:r") {
          continue;
        }
        part += " ";
        part += a.name;
        part += "=\"";
        part += a.raw_value;
        part += "\"";
      }
    }
    part += ">\n  <p:cSld";
    // A title of its own (typed apart from the slide's text) travels as the slide's name.
    if (!slide_.title.empty() && slide_.title != title_from_text(slide_, n_)) {
      part += " name=\"" + attr_escape(slide_.title) + "\"";
    }
    part += ">";
    part += bg;
    part +=
        "<p:spTree><p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>";
    part += tree_;
    part += "</p:spTree></p:cSld>";
    part += transition;
    part += "\n</p:sld>";
    const std::string name = std::to_string(n_);
    VZ_TRY(state_.builder.add_bytes("ppt/slides/slide" + name + ".xml", std::move(part)));
    VZ_TRY(state_.builder.add_bytes("ppt/slides/_rels/slide" + name + ".xml.rels", std::move(rels_)));
    return {};
  }

 private:
  static std::string type_uri(std::string_view type) { return std::string(kRelNs) + std::string(type); }

  void start_relationships() {
    rels_ = std::string(kXmlDecl) +
            "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    rel_keys_.clear();
  }

  // Adds a relationship under this id, or under the id with a number after it when a kept
  // piece already uses the id for another target; the id it got.
  std::string add_rel(std::string id, std::string_view type, std::string_view target,
                      const std::optional<std::string>& mode = std::nullopt) {
    const std::string key = std::string(type) + ' ' + std::string(target);
    const std::string base = id;
    for (int k = 2;; ++k) {
      auto [it, fresh] = rel_keys_.try_emplace(id, key);
      if (fresh) break;
      if (it->second == key) return id;
      id = base + "_" + std::to_string(k);
    }
    rels_ += "<Relationship Id=\"" + xml_escape(id) + "\" Type=\"" + xml_escape(type) + "\" Target=\"" +
             xml_escape(target) + "\"";
    if (mode) rels_ += " TargetMode=\"" + xml_escape(*mode) + "\"";
    rels_ += "/>";
    return id;
  }

  // The relationships a kept slide or its pieces name, under their own ids; false when a picture
  // they show no longer decodes, so that the slide is written anew.
  velmora_zipxml::Result<bool> keep_relationships(const KeptSlide& kept) {
    for (const KeptRelationship& r : kept.rels) {
      std::string target = r.target;
      if (!r.data_url.empty()) {
        const PackageState::Media* m = nullptr;
        VZ_TRY_ASSIGN(m, media_part(r.data_url));
        if (!m) return false;
        target = "../media/" + m->file;
      } else if (r.slide > 0) {
        target = "slide" + std::to_string(r.slide) + ".xml";
      }
      add_rel(r.id, r.type, target, r.target_mode);
    }
    return true;
  }

  static std::string_view piece_text(const KeptSlide& kept, std::size_t piece) {
    const auto& p = kept.pieces[piece];
    return kept.xml.substr(p.begin, p.end - p.begin);
  }

  // The file's slide part as it was, with relationships to where its parts are now.
  Status<> write_whole(const KeptSlide& kept) {
    VZ_TRY(notes());
    rels_ += "</Relationships>";
    const std::string name = std::to_string(n_);
    VZ_TRY(state_.builder.add_bytes("ppt/slides/slide" + name + ".xml", std::string(kept.xml)));
    VZ_TRY(state_.builder.add_bytes("ppt/slides/_rels/slide" + name + ".xml.rels", std::move(rels_)));
    return {};
  }
  // A data URL's payload, decoded; nothing when it is missing or not valid base64.
  static std::optional<std::string> decode(std::string_view payload) {
    payload = trim_ws(payload);
    if (payload.empty()) return std::nullopt;
    auto bytes = velmora_json::base64_decode(payload);
    if (!bytes.ok()) return std::nullopt;
    return std::move(bytes.value());
  }

  // The media part of a picture (added the first time the deck uses it) and this slide's
  // relationship to it; the relationship id, or nothing when the data URL does not decode.
  velmora_zipxml::Result<std::optional<std::string>> media(std::string_view data_url, std::string_view id_prefix) {
    const PackageState::Media* m = nullptr;
    VZ_TRY_ASSIGN(m, media_part(data_url));
    if (!m) return std::optional<std::string>();
    return std::optional<std::string>(add_rel(std::string(id_prefix) + std::to_string(m->number), type_uri("image"),
                                              "../media/" + m->file));
  }

  // The media part of a picture, added the first time the deck uses it; null when the data URL
  // does not decode.
  velmora_zipxml::Result<const PackageState::Media*> media_part(std::string_view data_url) {
    auto found = state_.media.find(data_url);
    if (found == state_.media.end()) {
      PackageState::Media m;
      auto [ext, payload] = rels::ext_from_data_url(data_url);
      if (auto bytes = decode(payload)) {
        m.number = state_.image_number++;
        m.file = "image" + std::to_string(m.number) + "." + ext;
        // The pictures another program's layouts show keep their names.
        while (state_.foreign && state_.foreign->has_part("ppt/media/" + m.file)) {
          m.number = state_.image_number++;
          m.file = "image" + std::to_string(m.number) + "." + ext;
        }
        VZ_TRY(state_.builder.add_bytes("ppt/media/" + m.file, std::move(*bytes)));
      }
      found = state_.media.emplace(data_url, std::move(m)).first;
    }
    const PackageState::Media& m = found->second;
    return m.file.empty() ? nullptr : &m;
  }

  // A picture that repeats (";tile=WxH" in its data URL) as a tile of that size, scaled from the
  // picture's own; any other stretches over the slide.
  static std::string tile_fill(std::string_view data_url) {
    constexpr std::string_view kStretch = "<a:stretch><a:fillRect/></a:stretch>";
    const std::size_t comma = data_url.find(',');
    const std::size_t at = data_url.substr(0, comma).find(";tile=");
    if (at == std::string_view::npos) return std::string(kStretch);
    std::string_view size = data_url.substr(at + 6, comma - at - 6);
    size = size.substr(0, size.find(';'));
    const std::size_t x = size.find('x');
    const auto w = x == std::string_view::npos ? std::nullopt : parse_float(size.substr(0, x));
    const auto h = x == std::string_view::npos ? std::nullopt : parse_float(size.substr(x + 1));
    auto bytes = velmora_json::base64_decode(data_url.substr(comma + 1));
    const auto own = bytes.ok() ? picture_points(bytes.value()) : std::nullopt;
    if (!w || !h || !own || *w <= 0 || *h <= 0) return std::string(kStretch);
    auto scale = [](double v) { return std::to_string(round_clamped(v * 100000.0, 1, 1e9)); };
    return "<a:tile tx=\"0\" ty=\"0\" sx=\"" + scale(*w / own->first) + "\" sy=\"" + scale(*h / own->second) +
           "\" algn=\"tl\"/>";
  }

  velmora_zipxml::Result<std::string> background() {
    const std::string& text = slide_.background ? *slide_.background : deck_.theme.background;
    if (auto inside = background_picture(text)) {
      std::optional<std::string> id;
      VZ_TRY_ASSIGN(id, media(*inside, "rIdBgImg"));
      if (!id) return build_slide_bg_xml(deck_.theme.background);
      return "<p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"" + *id + "\"/>" + tile_fill(*inside) +
             "</a:blipFill><a:effectLst/></p:bgPr></p:bg>";
    }
    return build_slide_bg_xml(text);
  }

  void shape(const SlideElement& el, const Geometry& g, std::size_t id, const KeptLine* line,
             const std::optional<std::string>& fill_rel) {
    const auto& st = el.style;
    // A text box says so, so readers keep it one whatever its fill and outline.
    const bool title = is_title_placeholder(el);
    const bool text_box = el.kind == SlideElementKind::textBox && !title;
    tree_ += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Element " + std::to_string(id) +
             "\"/><p:cNvSpPr" + (text_box ? " txBox=\"1\"" : "") + "/>" +
             (title ? "<p:nvPr><p:ph type=\"title\"/></p:nvPr>" : "<p:nvPr/>") + "</p:nvSpPr><p:spPr><a:xfrm" + g.rot +
             "><a:off x=\"" + std::to_string(g.x) +
             "\" y=\"" + std::to_string(g.y) + "\"/><a:ext cx=\"" + std::to_string(g.cx) + "\" cy=\"" +
             std::to_string(g.cy) + "\"/></a:xfrm>";
    tree_ += shape_geometry(el);
    if (auto pattern = st.fill ? velmora_model::slides::parse_pattern_paint(*st.fill) : std::nullopt) {
      tree_ += "<a:pattFill prst=\"" + pattern->preset + "\"><a:fgClr><a:srgbClr val=\"" + pattern->fg.substr(1) +
               "\"/></a:fgClr><a:bgClr><a:srgbClr val=\"" + pattern->bg.substr(1) + "\"/></a:bgClr></a:pattFill>";
    } else if (auto fill = colour(st.fill)) {
      tree_ += "<a:solidFill><a:srgbClr val=\"" + *fill + "\">";
      if (std::abs(st.opacity - 1) > 0.01) {
        const double o = std::isnan(st.opacity) ? 1.0 : std::clamp(st.opacity, 0.05, 1.0);
        tree_ += "<a:alpha val=\"" + std::to_string(round_clamped(o * 100000.0, 0, 100000)) + "\"/>";
      }
      tree_ += "</a:srgbClr></a:solidFill>";
    } else if (const std::string fill = gradient_fill(st.fill); !fill.empty()) {
      tree_ += fill;
    } else if (fill_rel) {
      tree_ += "<a:blipFill><a:blip r:embed=\"" + *fill_rel + "\"/><a:stretch><a:fillRect/></a:stretch></a:blipFill>";
    } else {
      tree_ += "<a:noFill/>";
    }
    if (auto stroke = colour(st.stroke)) {
      const double w = std::isnan(st.stroke_width_pt) || st.stroke_width_pt < 1 ? 1 : st.stroke_width_pt;
      tree_ += "<a:ln w=\"" + std::to_string(round_clamped(w * kEmuPerPoint, 0, 20116800)) +
               "\"><a:solidFill><a:srgbClr val=\"" + *stroke + "\"/></a:solidFill>";
      if (!velmora_model::slides::dash_pattern(st.stroke_dash).empty()) tree_ += "<a:prstDash val=\"" + st.stroke_dash + "\"/>";
      tree_ += line ? line->ends : line_ends(st);
      tree_ += "</a:ln>";
    } else if (line && !line->ends.empty()) {
      tree_ += "<a:ln>" + line->ends + "</a:ln>";
    }
    tree_ += "</p:spPr><p:txBody>";
    // Text another program shrank to fit goes back at its own size with that program's shrink,
    // which then draws it at the size shown here.
    double font_size = st.font_size_pt;
    if (st.text_fit) {
      const double scale = std::clamp(st.text_fit->font_scale, 0.0, 1.0);
      const double reduction = std::clamp(st.text_fit->line_spacing_reduction, 0.0, 1.0);
      tree_ += std::string("<a:bodyPr wrap=\"") + (st.no_wrap ? "none" : "square") + "\"" + body_insets(st) + body_anchor(el) + "><a:normAutofit";
      if (scale < 1) tree_ += " fontScale=\"" + std::to_string(round_clamped(scale * 100000.0, 1, 100000)) + "\"";
      if (reduction > 0) tree_ += " lnSpcReduction=\"" + std::to_string(round_clamped(reduction * 100000.0, 0, 100000)) + "\"";
      tree_ += "/></a:bodyPr><a:lstStyle/>";
      font_size /= std::clamp(scale * (1.0 - reduction), 0.01, 1.0);
    } else if (st.auto_grow && !st.no_wrap) {
      // Not with unwrapped text: LibreOffice would widen such a box about its centre, off its left edge,
      // where the text, left alone, runs on to the right as it does here.
      tree_ += "<a:bodyPr wrap=\"square\"" + body_insets(st) + body_anchor(el) + "><a:spAutoFit/></a:bodyPr><a:lstStyle/>";
    } else {
      tree_ += std::string("<a:bodyPr wrap=\"") + (st.no_wrap ? "none" : "square") + "\"" + body_insets(st) + body_anchor(el) + "/><a:lstStyle/>";
    }
    // The file's font size runs from 1 to 4000 points; a size outside is written at the nearest end.
    const std::string sz = std::to_string(round_clamped(font_size * 100.0, 100, 400000));
    const auto text_colour = colour(st.text_color ? st.text_color : std::optional<std::string>(deck_.theme.text_primary));
    std::string run_props = "<a:rPr lang=\"tr-TR\" sz=\"" + sz + "\"" + (st.bold ? " b=\"1\"" : "") +
                            (st.italic ? " i=\"1\"" : "") + (st.all_caps ? " cap=\"all\"" : "") + ">";
    if (text_colour) run_props += "<a:solidFill><a:srgbClr val=\"" + *text_colour + "\"/></a:solidFill>";
    // A highlight goes between the fill and the typeface.
    std::string run_tail;
    run_tail += typeface(st.font_family) + "</a:rPr>";
    const std::string_view text = el.text ? std::string_view(*el.text) : std::string_view();
    if (el.text_marks) {
      marked_text(el, font_size, run_props, run_tail);
      tree_ += "</p:txBody></p:sp>";
      return;
    }
    run_props += run_tail;
    const std::int64_t step = list_step(el);
    std::size_t start = 0;
    for (std::size_t index = 0;; ++index) {
      const std::size_t lf = text.find('\n', start);
      const std::string_view line = text.substr(start, lf == std::string_view::npos ? std::string_view::npos : lf - start);
      const SlideParagraph* listing = el.paragraphs && index < el.paragraphs->size() ? &(*el.paragraphs)[index] : nullptr;
      tree_ += "<a:p>" + paragraph_props(st.align, listing, el.paragraphs.has_value(), step, &st) + "<a:r>" + run_props + "<a:t>" +
               xml_escape(line) + "</a:t></a:r></a:p>";
      if (lf == std::string_view::npos) break;
      start = lf + 1;
    }
    tree_ += "</p:txBody></p:sp>";
  }

  // Paragraphs of runs cut where marks begin and end, each mark's look, highlight and link in its
  // run's properties. `font_size`: the element's size as written (before any shrink).
  void marked_text(const SlideElement& el, double font_size, const std::string& run_head, const std::string& run_tail) {
    const auto lines = velmora_model::slides::marked_lines(*el.text, &*el.text_marks);
    const velmora_model::slides::ElementStyle& st = el.style;
    for (std::size_t index = 0; index < lines.size(); ++index) {
      const SlideParagraph* listing = el.paragraphs && index < el.paragraphs->size() ? &(*el.paragraphs)[index] : nullptr;
      tree_ += "<a:p>" + paragraph_props(el.style.align, listing, el.paragraphs.has_value(), list_step(el), &el.style);
      if (lines[index].empty()) tree_ += "<a:r>" + run_head + run_tail + "<a:t></a:t></a:r>";
      for (const auto& piece : lines[index]) {
        const auto* m = piece.mark;
        if (!m || m->says_nothing()) {
          tree_ += "<a:r>" + run_head + run_tail + "<a:t>" + xml_escape(piece.text) + "</a:t></a:r>";
          continue;
        }
        // The run's size keeps the element's shrink.
        double size = font_size;
        if (m->font_size_pt && std::isfinite(*m->font_size_pt) && *m->font_size_pt > 0 && st.font_size_pt > 0)
          size = *m->font_size_pt * font_size / st.font_size_pt;
        const bool bold = m->bold.value_or(st.bold), italic = m->italic.value_or(st.italic);
        std::string props = "<a:rPr lang=\"tr-TR\" sz=\"" + std::to_string(round_clamped(size * 100.0, 100, 400000)) + "\"" +
                            (bold ? " b=\"1\"" : m->bold ? " b=\"0\"" : "") + (italic ? " i=\"1\"" : m->italic ? " i=\"0\"" : "") +
                            (!m->underline ? "" : *m->underline == "double" ? " u=\"dbl\"" : " u=\"sng\"") +
                            (st.all_caps ? " cap=\"all\"" : "") + ">";
        const auto text_colour = colour(m->color ? m->color : st.text_color ? st.text_color : std::optional<std::string>(deck_.theme.text_primary));
        if (text_colour) props += "<a:solidFill><a:srgbClr val=\"" + *text_colour + "\"/></a:solidFill>";
        if (const auto mark = colour(std::optional<std::string>(m->highlight)); !m->highlight.empty() && mark)
          props += "<a:highlight><a:srgbClr val=\"" + *mark + "\"/></a:highlight>";
        props += typeface(m->font_family ? m->font_family : st.font_family);
        if (const auto jump = m->link ? velmora_model::slides::jump_target(deck_, *m->link) : std::nullopt) {
          // A jump to a slide of the deck points at the slide's part.
          const std::string to = std::to_string(*jump + 1);
          const std::string rel = add_rel("rIdJump" + to, type_uri("slide"), "slide" + to + ".xml");
          props += "<a:hlinkClick r:id=\"" + xml_escape(rel) + "\" action=\"ppaction://hlinksldjump\"/>";
        } else if (m->link) {
          const std::string rel = add_rel("rIdLink" + std::to_string(++link_count_), type_uri("hyperlink"), *m->link, std::string("External"));
          props += "<a:hlinkClick r:id=\"" + xml_escape(rel) + "\"/>";
        }
        tree_ += "<a:r>" + props + "</a:rPr><a:t>" + xml_escape(piece.text) + "</a:t></a:r>";
      }
      tree_ += "</a:p>";
    }
  }

  // What a cropped picture leaves out at each side; nothing for one shown whole.
  static std::string source_rect(const SlideElement& el) {
    if (!el.crop) return {};
    std::string out;
    for (auto [attr, share] : {std::pair{"l", el.crop->left}, {"t", el.crop->top}, {"r", el.crop->right}, {"b", el.crop->bottom}}) {
      const auto v = std::isfinite(share) ? std::lround(std::clamp(share, 0.0, 1.0) * 100000) : 0L;
      if (v != 0) out += std::string(" ") + attr + "=\"" + std::to_string(v) + "\"";
    }
    return out.empty() ? out : "<a:srcRect" + out + "/>";
  }

  Status<> picture(const SlideElement& el, const Geometry& g, std::size_t id) {
    std::optional<std::string> rel;
    VZ_TRY_ASSIGN(rel, media(*el.image_data_url, "rIdImg"));
    if (!rel) return {};
    tree_ += "<p:pic><p:nvPicPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Picture " + std::to_string(id) +
             "\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip r:embed=\"" + *rel + "\"/>" + source_rect(el) +
             "<a:stretch><a:fillRect/></a:stretch></p:blipFill><p:spPr><a:xfrm" + g.rot + "><a:off x=\"" +
             std::to_string(g.x) + "\" y=\"" + std::to_string(g.y) + "\"/><a:ext cx=\"" + std::to_string(g.cx) +
             "\" cy=\"" + std::to_string(g.cy) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
             "</p:spPr></p:pic>";
    return {};
  }

  Status<> chart(const SlideElement& el, const Geometry& g, std::size_t id) {
    std::string c = std::to_string(state_.chart_number++);
    // A chart as it was read goes back as its own part, with every series and setting the
    // deck does not hold.
    std::string rel_id;
    if (auto kept = state_.foreign ? state_.foreign->claim_chart(*el.chart) : std::nullopt) {
      rel_id = add_rel("rIdChart" + c, type_uri("chart"), "../" + kept->substr(4));
    } else {
      while (state_.foreign && state_.foreign->has_part("ppt/charts/chart" + c + ".xml")) {
        c = std::to_string(state_.chart_number++);
      }
      const std::string path = "ppt/charts/chart" + c + ".xml";
      VZ_TRY(state_.builder.add_bytes(path, build_chart_xml(*el.chart)));
      rel_id = add_rel("rIdChart" + c, type_uri("chart"), "../charts/chart" + c + ".xml");
      state_.content_overrides += "<Override PartName=\"/" + path +
                                  "\" ContentType=\"application/vnd.openxmlformats-officedocument.drawingml.chart+xml\"/>";
    }
    tree_ += "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Chart " +
             std::to_string(id) + "\"/><p:cNvGraphicFramePr/><p:nvPr/></p:nvGraphicFramePr><p:xfrm" + g.rot +
             "><a:off x=\"" + std::to_string(g.x) + "\" y=\"" + std::to_string(g.y) + "\"/><a:ext cx=\"" +
             std::to_string(g.cx) + "\" cy=\"" + std::to_string(g.cy) +
             "\"/></p:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/chart\">"
             "<c:chart xmlns:c=\"http://schemas.openxmlformats.org/drawingml/2006/chart\" r:id=\"" + rel_id +
             "\"/></a:graphicData></a:graphic></p:graphicFrame>";
    return {};
  }

  void table(const SlideElement& el, const Geometry& g, std::size_t id) {
    const auto& rows = *el.table;
    std::size_t columns = 1;
    for (const auto& row : rows) columns = std::max(columns, row.size());
    const std::size_t row_count = std::max<std::size_t>(rows.size(), 1);
    const std::int64_t col_w = std::max<std::int64_t>(g.cx / static_cast<std::int64_t>(columns), 457200);
    const std::int64_t row_h = std::max<std::int64_t>(g.cy / static_cast<std::int64_t>(row_count), 285750);
    tree_ += "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"Table " +
             std::to_string(id) +
             "\"/><p:cNvGraphicFramePr><a:graphicFrameLocks noGrp=\"1\"/></p:cNvGraphicFramePr><p:nvPr/>"
             "</p:nvGraphicFramePr><p:xfrm><a:off x=\"" + std::to_string(g.x) + "\" y=\"" + std::to_string(g.y) +
             "\"/><a:ext cx=\"" + std::to_string(g.cx) + "\" cy=\"" + std::to_string(g.cy) +
             "\"/></p:xfrm><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/table\">"
             "<a:tbl><a:tblPr";
    const auto& look = el.table_look;
    if (!look || look->header_row) tree_ += " firstRow=\"1\"";
    if (look && look->first_column) tree_ += " firstCol=\"1\"";
    if (look && look->banded_rows) tree_ += " bandRow=\"1\"";
    tree_ += "/><a:tblGrid>";
    const std::string grid_col = "<a:gridCol w=\"" + std::to_string(col_w) + "\"/>";
    for (std::size_t k = 0; k < columns; ++k) tree_ += grid_col;
    tree_ += "</a:tblGrid>";
    const std::string row_open = "<a:tr h=\"" + std::to_string(row_h) + "\">";
    // The cells carry the colours the slide shows: without them other programs paint the table
    // in a style of their own (white text on no fill), unreadable on a light slide.
    const auto& st = el.style;
    // The cells' text at the element's own size, weight, slant and face, or at the cell's own.
    const std::string face = typeface(st.font_family);
    auto props_of = [&](const std::optional<std::string>& text, bool bold, bool italic, double size_pt) {
      const auto c = colour(text);
      const std::string open = "<a:rPr lang=\"tr-TR\" sz=\"" + std::to_string(round_clamped(size_pt * 100.0, 100, 400000)) + "\"" +
                               (italic ? " i=\"1\"" : "") + (bold ? " b=\"1\"" : "");
      if (!c && face.empty()) return open + "/>";
      return open + ">" + (c ? "<a:solidFill><a:srgbClr val=\"" + *c + "\"/></a:solidFill>" : std::string()) + face + "</a:rPr>";
    };
    // Every side of a cell in a line of this colour and width; none for no colour.
    auto sides_of = [&](const std::optional<std::string>& stroke, double width_pt) {
      std::string out;
      if (auto c = colour(stroke)) {
        const double w = std::isnan(width_pt) || width_pt < 1 ? 1 : width_pt;
        const std::string line = " w=\"" + std::to_string(round_clamped(w * kEmuPerPoint, 0, 20116800)) +
                                 "\"><a:solidFill><a:srgbClr val=\"" + *c + "\"/></a:solidFill>";
        for (const char* side : {"lnL", "lnR", "lnT", "lnB"}) out += std::string("<a:") + side + line + "</a:" + side + ">";
      } else if (stroke) {
        for (const char* side : {"lnL", "lnR", "lnT", "lnB"}) out += std::string("<a:") + side + "><a:noFill/></a:" + side + ">";
      }
      return out;
    };
    // Every side of every cell in the element's outline, as the file's table draws it; none
    // where the element has no outline colour.
    const std::string borders = colour(st.stroke) ? sides_of(st.stroke, st.stroke_width_pt) : std::string();
    // The cell's borders and fill after its opening, which says where its text sits.
    auto fill_of = [&](const std::string& sides, const std::optional<std::string>& paint) {
      auto c = paint && paint->empty() ? std::nullopt : colour(paint);
      if (!c && !(paint && paint->empty())) c = colour(st.fill);
      return sides + (c ? "<a:solidFill><a:srgbClr val=\"" + *c + "\"/></a:solidFill></a:tcPr>" : "<a:noFill/></a:tcPr>");
    };
    const std::optional<std::string> body_text = st.text_color ? st.text_color : std::optional<std::string>(deck_.theme.text_primary);
    // Cells under a merged one, with the side it stretches from.
    const bool pad = rows.size() <= kMaxPaddedCells / columns;
    const auto under = pad ? velmora_model::slides::merged_cells(el, rows.size(), columns)
                           : std::vector<std::vector<std::uint8_t>>();
    auto cell = [&](std::string_view text, std::size_t r, std::size_t c) {
      const bool header = look && look->header_row && r == 0;
      const bool band = look && look->banded_rows && !header && (r - (look->header_row ? 1 : 0)) % 2 == 0;
      const auto* own = velmora_model::slides::table_cell(el, r, c);
      const std::uint8_t merged = r < under.size() && c < under[r].size() ? under[r][c] : 0;
      const bool bold = own && own->bold ? *own->bold : st.bold || (look && (header || (look->first_column && c == 0)));
      const auto& text_colour = own && own->text_color ? own->text_color
                                : look && header && look->header_text ? look->header_text
                                                                      : body_text;
      const std::string props = props_of(text_colour, bold, own && own->italic ? *own->italic : st.italic,
                                         own && own->font_size_pt ? *own->font_size_pt : st.font_size_pt);
      const std::string_view at = velmora_model::slides::cell_vertical_align(el, r, c);
      tree_ += "<a:tc";
      // A span reaches no further than the grid, as the cells it merges do.
      if (own && !under.empty() && !merged && own->col_span > 1) {
        tree_ += " gridSpan=\"" + std::to_string(std::min<std::size_t>(own->col_span, columns - c)) + "\"";
      }
      if (own && !under.empty() && !merged && own->row_span > 1) {
        tree_ += " rowSpan=\"" + std::to_string(std::min<std::size_t>(own->row_span, rows.size() - r)) + "\"";
      }
      if (merged & 1) tree_ += " hMerge=\"1\"";
      if (merged & 2) tree_ += " vMerge=\"1\"";
      tree_ += "><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r>" + props + "<a:t>";
      // A merged cell's words are hidden under the cell over it: they are not kept.
      if (!merged) tree_ += xml_escape(text);
      tree_ += "</a:t></a:r></a:p></a:txBody><a:tcPr";
      if (own && own->margins) {
        const auto& m = *own->margins;
        for (auto [attr, pt] : {std::pair{"marL", m.left_pt}, std::pair{"marR", m.right_pt}, std::pair{"marT", m.top_pt}, std::pair{"marB", m.bottom_pt}}) {
          tree_ += std::string(" ") + attr + "=\"" + std::to_string(round_clamped(std::isfinite(pt) ? pt * kEmuPerPoint : 0, 0, 20116800)) + "\"";
        }
      }
      tree_ += at == "middle" ? " anchor=\"ctr\">" : at == "bottom" ? " anchor=\"b\">" : ">";
      const std::string sides = own && own->stroke ? sides_of(own->stroke, own->stroke_width_pt.value_or(st.stroke_width_pt)) : borders;
      tree_ += fill_of(sides, own && own->fill ? own->fill
                              : header && look->header_fill ? look->header_fill
                              : band && look->band_fill     ? look->band_fill
                                                            : st.fill);
      tree_ += "</a:tc>";
    };
    for (std::size_t r = 0; r < rows.size(); ++r) {
      const auto& row = rows[r];
      tree_ += row_open;
      for (std::size_t c = 0; c < row.size(); ++c) cell(row[c], r, c);
      // A row shorter than the grid is padded: other programs refuse a table whose rows
      // disagree with its columns. A grid no real table reaches is written as it stands.
      if (pad) {
        for (std::size_t k = row.size(); k < columns; ++k) cell("", r, k);
      }
      tree_ += "</a:tr>";
    }
    tree_ += "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  }

  // The deck's footer and slide number as the slide's own placeholders for them: other programs
  // show a slide's footer and number only where the slide holds such a placeholder. Our reader
  // takes them from the deck's settings and passes these by.
  void fields(std::size_t& shape_id) {
    const bool footer = deck_.footer_text && !trim_ws(*deck_.footer_text).empty();
    if (!footer && !deck_.show_slide_numbers) return;
    const double w = std::isfinite(deck_.width_pt) && deck_.width_pt > 100 ? deck_.width_pt : 960.0;
    const double h = std::isfinite(deck_.height_pt) && deck_.height_pt > 60 ? deck_.height_pt : 540.0;
    const auto c = colour(std::optional<std::string>(deck_.theme.text_muted));
    const std::string props = "<a:rPr lang=\"tr-TR\" sz=\"1100\">" +
                              (c ? "<a:solidFill><a:srgbClr val=\"" + *c + "\"/></a:solidFill>" : std::string()) + "</a:rPr>";
    auto placeholder = [&](const char* type, const char* name, int idx, double x, double width, const char* align,
                           const std::string& run) {
      ++shape_id;
      tree_ += "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(shape_id) + "\" name=\"" + name + "\"/><p:cNvSpPr>"
               "<a:spLocks noGrp=\"1\"/></p:cNvSpPr><p:nvPr><p:ph type=\"" + type + "\" sz=\"quarter\" idx=\"" +
               std::to_string(idx) + "\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm><a:off x=\"" + std::to_string(emu(x)) +
               "\" y=\"" + std::to_string(emu(h - 34)) + "\"/><a:ext cx=\"" + std::to_string(emu(width)) + "\" cy=\"" +
               std::to_string(emu(24)) + "\"/></a:xfrm></p:spPr><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:pPr algn=\"" +
               align + "\"/>" + run + "</a:p></p:txBody></p:sp>";
    };
    if (footer) {
      placeholder("ftr", "Footer", 11, 20, w * 0.5, "l", "<a:r>" + props + "<a:t>" + xml_escape(*deck_.footer_text) + "</a:t></a:r>");
    }
    if (deck_.show_slide_numbers) {
      placeholder("sldNum", "Slide Number", 12, w - 140, 120, "r",
                  "<a:fld id=\"{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}\" type=\"slidenum\">" + props + "<a:t>" +
                      std::to_string(n_) + "</a:t></a:fld>");
    }
  }

  Status<> notes() {
    if (trim_ws(slide_.notes).empty()) return {};
    const std::string name = std::to_string(n_);
    add_rel("rIdNotes", type_uri("notesSlide"), "../notesSlides/notesSlide" + name + ".xml");
    state_.content_overrides +=
        "<Override PartName=\"/ppt/notesSlides/notesSlide" + name +
        ".xml\" ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.notesSlide+xml\"/>";
    // The notes shape is the page's body placeholder, so that readers take its text alone as
    // the notes.
    std::string part = std::string(kXmlDecl) +
                       "<p:notes xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
                       "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld><p:spTree>"
                       "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
                       "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\" "
                       "idx=\"1\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/>";
    // A paragraph per line: a line feed inside a run is no break to other programs.
    std::string_view notes = slide_.notes;
    for (;;) {
      const std::size_t lf = notes.find('\n');
      std::string_view line = notes.substr(0, lf);
      if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
      part += line.empty() ? std::string("<a:p/>") : "<a:p><a:r><a:t>" + xml_escape(line) + "</a:t></a:r></a:p>";
      if (lf == std::string_view::npos) break;
      notes.remove_prefix(lf + 1);
    }
    part += "</p:txBody></p:sp></p:spTree></p:cSld></p:notes>";
    std::string rels = std::string(kXmlDecl) +
                       "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
    const std::string master = state_.foreign && !state_.foreign->notes_master().empty()
                                   ? state_.foreign->notes_master()
                                   : std::string("../notesMasters/notesMaster1.xml");
    relationship(rels, "rId1", "notesMaster", master);
    relationship(rels, "rId2", "slide", "../slides/slide" + name + ".xml");
    rels += "</Relationships>";
    VZ_TRY(state_.builder.add_bytes("ppt/notesSlides/notesSlide" + name + ".xml", std::move(part)));
    VZ_TRY(state_.builder.add_bytes("ppt/notesSlides/_rels/notesSlide" + name + ".xml.rels", std::move(rels)));
    return {};
  }

  const Slide& slide_;
  const std::size_t n_;
  const Presentation& deck_;
  PackageState& state_;
  std::string rels_;
  std::string tree_;
  std::map<std::string, std::string> rel_keys_;  // id -> type and target
  int link_count_ = 0;
};

}  // namespace

Status<> write_slide(const Slide& slide, std::size_t n, const Presentation& deck, PackageState& state) {
  return SlideWriter(slide, n, deck, state).run();
}

}  // namespace velmora_ooxml::pptx::detail
