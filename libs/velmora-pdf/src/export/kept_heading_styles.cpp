#include "export/kept_heading_styles.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <map>

#include "velmora/json/base64.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_pdf::exports::detail {

namespace {

namespace xml = velmora_zipxml::xml;
using velmora_zipxml::xml_utils::get_attr;

struct Props {
  std::optional<double> size_pt;
  std::optional<double> size_factor;  // odt: a percentage of the parent's size
  std::optional<std::string> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> family;
  velmora_model::writer::ParagraphSpacing spacing;
  std::optional<bool> contextual;  // no space between paragraphs of the style
};

struct Style {
  std::string parent;
  int level = 0;
  bool body = false;  // the sheet's default paragraph style
  Props props;
};

std::string lower(std::string_view s) {
  std::string out(s);
  std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

std::optional<double> number(std::string_view s) {
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !(v >= 0) || v > 1e6) return std::nullopt;
  return v;
}

// "Heading1", "heading 1", "Heading_20_1" -> 1; 0 for any other name.
int heading_level(std::string_view name) {
  std::string n = lower(name);
  std::erase(n, ' ');
  if (n.starts_with("heading_20_")) n.erase(7, 4);
  if (!n.starts_with("heading") || n.size() != 8 || n[7] < '1' || n[7] > '6') return 0;
  return n[7] - '0';
}

std::optional<bool> on_off(const xml::Tag& tag) {
  const auto v = get_attr(tag, "val");
  return !v || (*v != "0" && *v != "false" && *v != "off");
}

std::optional<std::string> hex_colour(std::string_view v) {
  if (v.starts_with('#')) v.remove_prefix(1);
  if (v.size() != 6 || !std::all_of(v.begin(), v.end(), [](char c) { return std::isxdigit(static_cast<unsigned char>(c)); })) {
    return std::nullopt;
  }
  return "#" + std::string(v);
}

template <class F>
void each_event(std::string_view text, F&& on_event) {
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    on_event(e);
  }
}

void read_docx(std::string_view text, std::map<std::string, Style>& styles, Props& defaults) {
  bool in_defaults = false, in_ppr = false, in_rpr = false;
  Style* style = nullptr;
  each_event(text, [&](const xml::Event& e) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "docDefaults") in_defaults = false;
      if (name == "style") style = nullptr;
      if (name == "pPr") in_ppr = false;
      if (name == "rPr") in_rpr = false;
      return;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) return;
    const bool start = e.kind == xml::EventKind::Start;
    if (name == "docDefaults" && start) in_defaults = true;
    if (name == "pPr" && start) in_ppr = true;
    if (name == "rPr" && start && !in_ppr) in_rpr = true;
    if (name == "style" && start && get_attr(e.tag, "type") == "paragraph") {
      const std::string id = get_attr(e.tag, "styleId").value_or("");
      style = &styles[id];
      style->level = heading_level(id);
      const auto body = get_attr(e.tag, "default");
      style->body = body && (*body == "1" || *body == "true" || *body == "on");
    }
    if (style && name == "name" && style->level == 0) style->level = heading_level(get_attr(e.tag, "val").value_or(""));
    if (style && name == "basedOn") style->parent = get_attr(e.tag, "val").value_or("");
    if (in_ppr && name == "contextualSpacing" && (style || in_defaults)) (style ? style->props : defaults).contextual = on_off(e.tag);
    if (in_ppr && name == "spacing" && (style || in_defaults)) {
      auto& s = (style ? style->props : defaults).spacing;
      auto twips = [&](std::string_view attr) {
        const auto n = number(get_attr(e.tag, attr).value_or(""));
        return n ? std::optional(*n / 20) : std::nullopt;
      };
      if (auto v = twips("before")) s.before_pt = v;
      if (auto v = twips("after")) s.after_pt = v;
      if (auto line = number(get_attr(e.tag, "line").value_or(""))) {
        const std::string rule = get_attr(e.tag, "lineRule").value_or("auto");
        s.line_spacing = s.line_height_pt = s.min_line_height_pt = std::nullopt;
        if (rule == "exact") {
          s.line_height_pt = *line / 20;
        } else if (rule == "atLeast") {
          s.min_line_height_pt = *line / 20;
        } else if (*line > 0) {
          s.line_spacing = *line / 240;
        }
      }
    }
    if (in_ppr && name == "ind" && (style || in_defaults)) {
      auto& s = (style ? style->props : defaults).spacing;
      // Twentieths of a point, out into the margin where negative; a hanging first line is a
      // negative first line.
      auto twips = [&](std::string_view attr, std::string_view old) -> std::optional<double> {
        auto v = get_attr(e.tag, attr);
        if (!v) v = get_attr(e.tag, old);
        if (!v) return std::nullopt;
        const bool minus = v->starts_with('-');
        const auto n = number(std::string_view(*v).substr(minus ? 1 : 0));
        return n ? std::optional((minus ? -*n : *n) / 20) : std::nullopt;
      };
      if (auto v = twips("start", "left")) s.indent_left_pt = v;
      if (auto v = twips("end", "right")) s.indent_right_pt = v;
      if (auto v = twips("hanging", "hanging"); v && *v != 0) {
        s.first_line_indent_pt = -*v;
      } else if (auto f = twips("firstLine", "firstLine")) {
        s.first_line_indent_pt = f;
      }
    }
    if (!in_rpr || (!style && !in_defaults)) return;
    Props& p = style ? style->props : defaults;
    if (name == "sz") {
      if (auto half = number(get_attr(e.tag, "val").value_or("")); half && *half > 0) p.size_pt = *half / 2;
    } else if (name == "color") {
      p.color = hex_colour(get_attr(e.tag, "val").value_or(""));
    } else if (name == "b") {
      p.bold = on_off(e.tag);
    } else if (name == "i") {
      p.italic = on_off(e.tag);
    } else if (name == "rFonts") {
      if (auto f = get_attr(e.tag, "ascii")) p.family = *f;
    }
  });
}

void read_odt(std::string_view text, std::map<std::string, Style>& styles, Props& defaults) {
  Props* props = nullptr;
  Style* style = nullptr;
  each_event(text, [&](const xml::Event& e) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "style" || name == "default-style") props = nullptr;
      return;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) return;
    if ((name == "style" || name == "default-style") && get_attr(e.tag, "family") == "paragraph") {
      if (name == "default-style") {
        props = &defaults;
      } else {
        const std::string id = get_attr(e.tag, "name").value_or("");
        style = &styles[id];
        style->parent = get_attr(e.tag, "parent-style-name").value_or("");
        const std::string level = get_attr(e.tag, "default-outline-level").value_or("");
        style->level = level.size() == 1 && level[0] >= '1' && level[0] <= '6' ? level[0] - '0' : heading_level(id);
        if (style->level == 0) style->level = heading_level(get_attr(e.tag, "display-name").value_or(""));
        style->body = id == "Standard";
        props = &style->props;
      }
      if (e.kind == xml::EventKind::Empty) props = nullptr;
      return;
    }
    if (props && name == "paragraph-properties") {
      auto& s = props->spacing;
      auto length = [&](std::string_view attr) {
        const auto v = get_attr(e.tag, attr);
        return v ? velmora_zipxml::xml_utils::parse_odf_length_pt(*v) : std::nullopt;
      };
      if (auto c = get_attr(e.tag, "contextual-spacing")) props->contextual = *c == "true";
      if (auto v = length("margin-top")) s.before_pt = v;
      if (auto v = length("margin-bottom")) s.after_pt = v;
      if (auto v = length("margin-left")) s.indent_left_pt = v;
      if (auto v = length("margin-right")) s.indent_right_pt = v;
      if (auto v = length("text-indent")) s.first_line_indent_pt = v;
      if (auto h = get_attr(e.tag, "line-height")) {
        s.line_spacing = s.line_height_pt = s.min_line_height_pt = std::nullopt;
        if (h->ends_with('%')) {
          if (auto pct = number(std::string_view(*h).substr(0, h->size() - 1))) s.line_spacing = *pct / 100;
        } else {
          s.line_height_pt = length("line-height");
        }
      } else if (auto least = length("line-height-at-least")) {
        s.line_spacing = s.line_height_pt = std::nullopt;
        s.min_line_height_pt = least;
      }
      return;
    }
    if (!props || name != "text-properties") return;
    if (auto size = get_attr(e.tag, "font-size")) {
      if (size->ends_with('%')) {
        if (auto pct = number(std::string_view(*size).substr(0, size->size() - 1))) props->size_factor = *pct / 100;
      } else if (auto pt = velmora_zipxml::xml_utils::parse_odf_length_pt(*size); pt && *pt > 0) {
        props->size_pt = *pt;
      }
    }
    if (auto c = get_attr(e.tag, "color")) props->color = hex_colour(*c);
    if (auto w = get_attr(e.tag, "font-weight")) props->bold = *w == "bold" || number(*w).value_or(400) >= 600;
    if (auto s = get_attr(e.tag, "font-style")) props->italic = *s == "italic" || *s == "oblique";
    if (auto f = get_attr(e.tag, "font-name")) props->family = *f;
    if (auto f = get_attr(e.tag, "font-family")) props->family = *f;
  });
}


// The style's own properties over those of the styles it is based on, over the defaults.
HeadingLook resolve(const std::map<std::string, Style>& styles, const Props& defaults, const Style& heading) {
  std::vector<const Props*> chain;
  const Style* s = &heading;
  for (int depth = 0; s && depth < 16; ++depth) {
    chain.push_back(&s->props);
    const auto it = styles.find(s->parent);
    s = s->parent.empty() || it == styles.end() ? nullptr : &it->second;
  }
  chain.push_back(&defaults);
  HeadingLook look;
  std::optional<std::string> family;
  // From the defaults up, so that a percentage scales the size beneath it.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Props& p = **it;
    if (p.size_pt) look.size_pt = p.size_pt;
    if (p.size_factor && look.size_pt) look.size_pt = *look.size_pt * *p.size_factor;
    if (p.color) look.color = p.color;
    if (p.bold) look.bold = p.bold;
    if (p.italic) look.italic = p.italic;
    if (p.family) family = p.family;
    overlay_spacing(look.spacing, p.spacing);
  }
  look.monospace = family && monospace_family(*family);
  return look;
}

}  // namespace

void overlay_spacing(velmora_model::writer::ParagraphSpacing& under, const velmora_model::writer::ParagraphSpacing& over) {
  if (over.before_pt) under.before_pt = over.before_pt;
  if (over.after_pt) under.after_pt = over.after_pt;
  if (over.indent_left_pt) under.indent_left_pt = over.indent_left_pt;
  if (over.indent_right_pt) under.indent_right_pt = over.indent_right_pt;
  if (over.first_line_indent_pt) under.first_line_indent_pt = over.first_line_indent_pt;
  if (over.line_spacing || over.line_height_pt || over.min_line_height_pt) {
    under.line_spacing = over.line_spacing;
    under.line_height_pt = over.line_height_pt;
    under.min_line_height_pt = over.min_line_height_pt;
  }
}

namespace {

// The sheet of a read file kept among its parts, parsed; false where none is kept or readable.
bool read_sheet(const std::vector<velmora_model::common::PassthroughPart>& parts, std::map<std::string, Style>& styles,
                Props& defaults) {
  const auto part = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return p.path == "word/styles.xml" || p.path == "styles.xml"; });
  if (part == parts.end()) return false;
  auto bytes = velmora_json::base64_decode(part->content_base64);
  if (!bytes.ok()) return false;
  if (part->path == "styles.xml") {
    read_odt(bytes.value(), styles, defaults);
  } else {
    read_docx(bytes.value(), styles, defaults);
  }
  return true;
}

}  // namespace

std::map<std::string, KeptParagraphStyle, std::less<>> kept_paragraph_styles(
    const std::vector<velmora_model::common::PassthroughPart>& parts) {
  std::map<std::string, KeptParagraphStyle, std::less<>> out;
  std::map<std::string, Style> styles;
  Props defaults;
  if (!read_sheet(parts, styles, defaults)) return out;
  auto resolve_spacing = [&](const Style* s) {
    std::vector<const Style*> chain;
    for (; s && chain.size() < 16;) {
      chain.push_back(s);
      const auto it = styles.find(s->parent);
      s = s->parent.empty() || it == styles.end() ? nullptr : &it->second;
    }
    KeptParagraphStyle kept{defaults.spacing, defaults.contextual.value_or(false)};
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
      overlay_spacing(kept.spacing, (*it)->props.spacing);
      if ((*it)->props.contextual) kept.contextual = *(*it)->props.contextual;
    }
    return kept;
  };
  const auto body = std::find_if(styles.begin(), styles.end(), [](const auto& s) { return s.second.body; });
  out[""] = resolve_spacing(body == styles.end() ? nullptr : &body->second);
  for (const auto& [id, style] : styles) {
    if (!id.empty()) out[id] = resolve_spacing(&style);
  }
  return out;
}

HeadingLooks kept_heading_looks(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  HeadingLooks looks;
  std::map<std::string, Style> styles;
  Props defaults;
  if (!read_sheet(parts, styles, defaults)) return looks;
  for (const auto& [id, style] : styles) {
    if (style.level > 0 && !looks[static_cast<std::size_t>(style.level)]) {
      looks[static_cast<std::size_t>(style.level)] = resolve(styles, defaults, style);
    }
  }
  return looks;
}

bool monospace_family(std::string_view family) {
  // Whole words only: "Unicode" (Arial Unicode MS) is no "Code" face, "Monotype Corsiva" no
  // "Mono" one. A word joined to the one before by its capital counts ("FiraCode", "JetBrainsMono").
  std::size_t i = 0;
  while (i < family.size()) {
    while (i < family.size() && !std::isalnum(static_cast<unsigned char>(family[i]))) ++i;
    std::size_t end = i;
    while (end < family.size() && std::isalnum(static_cast<unsigned char>(family[end]))) ++end;
    const std::string_view word = family.substr(i, end - i);
    const std::string w = lower(word);
    if (w == "courier" || w == "consolas" || w == "menlo" || w == "code" || w == "typewriter" || w == "monospace" ||
        w == "monospaced" || (w.starts_with("mono") && !w.starts_with("monotype"))) {
      return true;
    }
    for (const std::string_view part : {std::string_view("Mono"), std::string_view("Code")}) {
      const std::size_t at = word.find(part, 1);
      if (at != std::string_view::npos && std::islower(static_cast<unsigned char>(word[at - 1]))) return true;
    }
    i = end;
  }
  return false;
}

}  // namespace velmora_pdf::exports::detail
