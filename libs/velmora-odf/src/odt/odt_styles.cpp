// styles.xml of a text document (page layout, header, footer, watermark) and the style
// properties the content pass reads.
#include <algorithm>
#include <charconv>
#include <optional>
#include <set>
#include <unordered_map>

#include "odf_text.h"
#include "odt/odt_fields.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odt {

using detail::parse_u32;
using detail::trim;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

// A style's name as files store it ("Source_20_Text") as people read it: each "_XX_" stands
// for the character of that hexadecimal code.
std::string odf_display_name(std::string_view name) {
  std::string out;
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '_' && i + 3 < name.size() && name[i + 3] == '_') {
      unsigned code = 0;
      auto [end, ec] = std::from_chars(name.data() + i + 1, name.data() + i + 3, code, 16);
      if (ec == std::errc() && end == name.data() + i + 3 && code >= 0x20 && code < 0x7F) {
        out += static_cast<char>(code);
        i += 3;
        continue;
      }
    }
    out += name[i];
  }
  return out;
}

std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void set_length(const Tag& tag, std::string_view name, double& field) {
  if (auto v = get_attr(tag, name)) {
    if (auto pt = parse_odf_length_pt(*v)) field = *pt;
  }
}

// Parts split at tabs: one part stands where its paragraph aligns it, two are left and right,
// more put the rest on the right.
void distribute(std::vector<std::string>& parts, HeaderFooter& hf, TextAlign lone, const std::vector<std::string>& codes) {
  if (parts.size() == 1) {
    (lone == TextAlign::center ? hf.center : lone == TextAlign::right ? hf.right : hf.left) = std::move(parts[0]);
  } else if (parts.size() == 2) {
    hf.left = std::move(parts[0]);
    hf.right = std::move(parts[1]);
  } else if (parts.size() >= 3) {
    hf.left = std::move(parts[0]);
    hf.center = std::move(parts[1]);
    std::string right;
    for (std::size_t i = 2; i < parts.size(); ++i) {
      if (i > 2) right += ' ';
      right += parts[i];
    }
    hf.right = velmora_model::writer::trim_marked(right, codes);
  }
}

}  // namespace

OdtTextProps parse_odf_text_style(const Tag& tag) {
  OdtTextProps p;
  if (auto v = get_attr(tag, "font-weight")) p.bold = *v == "bold" || (parse_u32(*v).value_or(0) >= 600);
  if (auto v = get_attr(tag, "font-style")) p.italic = *v == "italic" || *v == "oblique";
  if (auto v = get_attr(tag, "text-underline-style")) p.underline = *v != "none";
  if (auto v = get_attr(tag, "text-line-through-style")) p.strike = *v != "none";
  if (auto v = get_attr(tag, "display")) p.hidden = *v == "none";
  if (auto v = get_attr(tag, "text-line-through-type")) p.double_strike = *v == "double";
  if (auto v = get_attr(tag, "text-transform")) p.caps = *v == "uppercase";
  if (auto v = get_attr(tag, "font-variant")) p.small_caps = *v == "small-caps";
  if (auto v = get_attr(tag, "text-shadow")) p.shadow = *v != "none";
  if (auto v = get_attr(tag, "text-outline")) p.outline = *v == "true";
  if (auto v = get_attr(tag, "font-relief")) {
    p.emboss = *v == "embossed";
    p.engrave = *v == "engraved";
  }
  if (auto v = get_attr(tag, "text-position")) {
    const std::string pos = ascii_lower(*v);
    // "super", "sub" or a raise in percent ("33%", "-33%", "0%").
    p.position = pos.starts_with("super") ? 1 : pos.starts_with("sub") || pos.starts_with("-") ? -1 : pos.starts_with("0") ? 0 : 1;
  }
  if (auto v = get_attr(tag, "background-color")) {
    if (*v == "transparent") {
      p.highlight = std::string();
    } else {
      p.highlight = *v;
    }
  }
  if (auto v = get_attr(tag, "color")) p.color = *v;
  if (auto v = get_attr(tag, "font-name")) p.font_family = *v;
  if (auto v = get_attr(tag, "font-size")) {
    if (auto pt = parse_odf_length_pt(*v)) p.font_size_pt = *pt;
  }
  if (auto v = get_attr(tag, "letter-spacing")) {
    if (*v == "normal") {
      p.letter_spacing_pt = 0.0;
    } else if (auto pt = parse_odf_length_pt(*v); pt && std::isfinite(*pt)) {
      p.letter_spacing_pt = *pt;
    }
  }
  return p;
}

void OdtTextProps::apply(TextMarks& m) const {
  if (bold) m.bold = *bold;
  if (italic) m.italic = *italic;
  if (underline) m.underline = *underline;
  if (strike || double_strike) {
    // One line through, drawn single or double.
    const bool line = strike ? *strike : m.strike || m.double_strike;
    const bool twice = double_strike ? *double_strike : m.double_strike;
    m.strike = line && !twice;
    m.double_strike = line && twice;
  }
  if (hidden) m.hidden = *hidden;
  if (caps) m.caps = *caps;
  if (small_caps) m.small_caps = *small_caps;
  if (shadow) m.shadow = *shadow;
  if (outline) m.outline = *outline;
  if (emboss) m.emboss = *emboss;
  if (engrave) m.engrave = *engrave;
  if (position) {
    m.superscript = *position > 0;
    m.subscript = *position < 0;
  }
  // An empty highlight is "transparent": the highlight taken away.
  if (highlight) m.highlight = highlight->empty() ? std::nullopt : highlight;
  if (color) m.color = color;
  if (font_family) m.font_family = font_family;
  if (font_size_pt) m.font_size_pt = font_size_pt;
  if (letter_spacing_pt) m.letter_spacing_pt = *letter_spacing_pt == 0 ? std::nullopt : letter_spacing_pt;
  if (code) m.code = *code;
}

void OdtTextProps::apply(OdtTextProps& base) const {
  auto over = [](const auto& mine, auto& theirs) {
    if (mine) theirs = mine;
  };
  over(bold, base.bold);
  over(italic, base.italic);
  over(underline, base.underline);
  over(strike, base.strike);
  over(hidden, base.hidden);
  over(double_strike, base.double_strike);
  over(caps, base.caps);
  over(small_caps, base.small_caps);
  over(shadow, base.shadow);
  over(outline, base.outline);
  over(emboss, base.emboss);
  over(engrave, base.engrave);
  over(position, base.position);
  over(highlight, base.highlight);
  over(color, base.color);
  over(font_family, base.font_family);
  over(font_size_pt, base.font_size_pt);
  over(letter_spacing_pt, base.letter_spacing_pt);
  over(code, base.code);
}

TextMarks parse_odf_text_props(const Tag& tag) {
  TextMarks m;
  parse_odf_text_style(tag).apply(m);
  return m;
}

namespace {

// Calls `style` with the name and element of each named style of `family` in office:styles, and
// `props` with the style's name, the local name and the element of each element inside it.
template <class Style, class Props>
void each_named_style(std::string_view xml, std::string_view family, Style style, Props props) {
  std::optional<std::string> current;
  bool in_named = false;
  XmlReader reader(xml);
  for (;;) {
    Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    const std::string_view name = ev.tag.local_name();
    if (ev.kind == EventKind::End) {
      if (name == "styles") in_named = false;
      if (name == "style") current.reset();
      continue;
    }
    if (ev.kind != EventKind::Start && ev.kind != EventKind::Empty) continue;
    if (name == "styles" && ev.kind == EventKind::Start) {
      in_named = true;
    } else if (in_named && name == "style") {
      current.reset();
      auto named = get_attr(ev.tag, "name");
      if (!named || get_attr(ev.tag, "family") != std::optional<std::string>(family)) continue;
      style(*named, ev.tag);
      if (ev.kind == EventKind::Start) current = std::move(named);
    } else if (current) {
      props(*current, name, ev.tag);
    }
  }
}

}  // namespace

OdtParagraphStyles parse_odt_paragraph_styles(std::string_view xml) {
  OdtParagraphStyles out;
  each_named_style(
      xml, "paragraph",
      [&](const std::string& style, const Tag& tag) { out[style].parent = get_attr(tag, "parent-style-name").value_or(std::string()); },
      [&](const std::string& style, std::string_view name, const Tag& tag) {
        if (name == "text-properties") {
          out[style].text = parse_odf_text_style(tag);
        } else if (name == "paragraph-properties") {
          if (auto a = get_attr(tag, "text-align")) out[style].align = parse_odf_align(*a);
          if (auto m = get_attr(tag, "margin-left")) out[style].margin_left_pt = parse_odf_length_pt(*m);
          if (auto c = get_attr(tag, "contextual-spacing")) out[style].contextual = *c == "true";
          if (auto d = odf_right_to_left(get_attr(tag, "writing-mode"))) out[style].right_to_left = d;
        }
      });
  return out;
}

OdtTextStyles parse_odt_text_styles(std::string_view xml) {
  OdtTextStyles own;
  std::unordered_map<std::string, std::string> parents;
  each_named_style(
      xml, "text",
      [&](const std::string& style, const Tag& tag) {
        own[style];
        if (auto parent = get_attr(tag, "parent-style-name")) parents[style] = *parent;
      },
      [&](const std::string& style, std::string_view name, const Tag& tag) {
        if (name == "text-properties") own[style] = parse_odf_text_style(tag);
      });
  for (auto& [style, props] : own) {
    if (velmora_model::writer::is_code_style_name(odf_display_name(style))) props.code = true;
  }
  OdtTextStyles out;
  for (const auto& [style, props] : own) {
    // The chain from the farthest style down; a loop ends it.
    std::vector<const OdtTextProps*> chain{&props};
    std::set<std::string_view> seen{style};
    for (auto p = parents.find(style); p != parents.end() && seen.insert(p->second).second; p = parents.find(p->second)) {
      auto it = own.find(p->second);
      if (it == own.end()) break;
      chain.push_back(&it->second);
    }
    OdtTextProps& resolved = out[style];
    for (auto it = chain.rbegin(); it != chain.rend(); ++it) (*it)->apply(resolved);
  }
  return out;
}

TextAlign parse_odf_align(std::string_view value) {
  if (value == "center") return TextAlign::center;
  if (value == "end" || value == "right") return TextAlign::right;
  if (value == "justify") return TextAlign::justify;
  return TextAlign::left;
}

std::optional<bool> odf_right_to_left(const std::optional<std::string>& writing_mode) {
  if (!writing_mode) return std::nullopt;
  if (writing_mode->starts_with("rl")) return true;
  if (writing_mode->starts_with("lr")) return false;
  return std::nullopt;
}

namespace {

// The alignment of each paragraph style of a styles part, automatic or named, through its parents.
class ParagraphAligns {
 public:
  explicit ParagraphAligns(std::string_view xml) {
    std::optional<std::string> current;
    XmlReader reader(xml);
    for (Event ev = reader.next(); ev.kind != EventKind::Eof && ev.kind != EventKind::Error; ev = reader.next()) {
      const std::string_view name = ev.tag.local_name();
      if (ev.kind == EventKind::End && name == "style") current.reset();
      if (ev.kind != EventKind::Start && ev.kind != EventKind::Empty) continue;
      if (name == "style") {
        current.reset();
        auto named = get_attr(ev.tag, "name");
        if (!named || get_attr(ev.tag, "family") != std::optional<std::string>("paragraph")) continue;
        styles_[*named].parent = get_attr(ev.tag, "parent-style-name").value_or(std::string());
        if (ev.kind == EventKind::Start) current = std::move(named);
      } else if (current && name == "paragraph-properties") {
        if (auto a = get_attr(ev.tag, "text-align")) styles_[*current].align = parse_odf_align(*a);
      }
    }
  }

  TextAlign of(const std::string& style) const {
    std::set<std::string> seen;
    for (auto it = styles_.find(style); it != styles_.end() && seen.insert(it->first).second;
         it = styles_.find(it->second.parent)) {
      if (it->second.align) return *it->second.align;
    }
    return TextAlign::left;
  }

  std::unordered_map<std::string, TextAlign> resolved() const {
    std::unordered_map<std::string, TextAlign> out;
    for (const auto& entry : styles_) out.emplace(entry.first, of(entry.first));
    return out;
  }

 private:
  struct Style {
    std::string parent;
    std::optional<TextAlign> align;
  };
  std::unordered_map<std::string, Style> styles_;
};

}  // namespace

std::unordered_map<std::string, TextAlign> odf_paragraph_aligns(std::string_view styles_xml) {
  return ParagraphAligns(styles_xml).resolved();
}

void parse_odt_styles_xml(std::string_view xml, PageSetup& page, HeaderFooter& header, HeaderFooter& footer,
                          std::string_view master, std::string_view layout) {
  const ParagraphAligns aligns(xml);
  // A lone text's paragraph without a style is this program's older output, which meant the centre.
  std::optional<std::string> lone_style;
  bool first_paragraph = true;
  enum class Mode { none, header, footer };
  Mode mode = Mode::none;
  std::string pending;
  std::vector<std::string> parts;
  bool page_number = false;
  bool capturing = false;
  std::string captured;
  // Inside a page-number field: its text is the number shown when it was saved.
  bool in_page_number = false;
  bool after_space = true;
  // The codes of the fields met in the header or footer being read, each marked in its text.
  std::vector<std::string> codes;
  // Where the element stands: other page styles' layouts and headers are not the document's.
  bool ours_layout = true;
  bool ours_master = true;

  XmlReader reader(xml);
  for (;;) {
    Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    const bool start = ev.kind == EventKind::Start, empty = ev.kind == EventKind::Empty;
    if (ev.kind == EventKind::Text || ev.kind == EventKind::GeneralRef) {
      if (mode == Mode::none || in_page_number) continue;
      std::string text = ev.kind == EventKind::Text ? decode_text(ev.text) : decode_general_ref(ev.text);
      if (capturing) {
        captured += text;
        continue;
      }
      // White space runs show as one space; text:s stands for the spaces kept as they are.
      for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && after_space) continue;
        pending += space ? ' ' : c;
        after_space = space;
      }
      continue;
    }
    const std::string_view name = ev.tag.local_name();
    if (start && name == "page-layout") {
      ours_layout = layout.empty() || get_attr(ev.tag, "name") == std::optional<std::string>(std::string(layout));
    } else if (start && name == "master-page") {
      ours_master = master.empty() || get_attr(ev.tag, "name") == std::optional<std::string>(std::string(master));
    } else if (ev.kind == EventKind::End && (name == "page-layout" || name == "master-page")) {
      ours_layout = ours_master = true;
    }
    if (((start || empty) && (name == "page-layout-properties" || name == "columns") && !ours_layout) ||
        (start && (name == "header" || name == "footer") && !ours_master)) {
      continue;
    }
    if (start || empty) {
      if (name == "page-layout-properties") {
        set_length(ev.tag, "page-width", page.width_pt);
        set_length(ev.tag, "page-height", page.height_pt);
        set_length(ev.tag, "margin-top", page.margins.top_pt);
        set_length(ev.tag, "margin-bottom", page.margins.bottom_pt);
        set_length(ev.tag, "margin-left", page.margins.left_pt);
        set_length(ev.tag, "margin-right", page.margins.right_pt);
        if (auto o = get_attr(ev.tag, "print-orientation")) page.landscape = ascii_lower(*o) == "landscape";
        if (page.landscape && page.width_pt > page.height_pt) std::swap(page.width_pt, page.height_pt);
      } else if (name == "columns") {
        if (auto c = get_attr(ev.tag, "column-count")) {
          if (auto n = parse_u32(*c); n && *n <= 255) page.columns = static_cast<std::uint8_t>(std::clamp<std::uint32_t>(*n, 1, 3));
        }
      } else if (start && name == "header") {
        mode = Mode::header;
        codes.clear();
        parts.clear();
        pending.clear();
        page_number = false;
        lone_style.reset();
        first_paragraph = true;
      } else if (start && name == "footer") {
        mode = Mode::footer;
        codes.clear();
        parts.clear();
        pending.clear();
        page_number = false;
        lone_style.reset();
        first_paragraph = true;
      } else if (empty && name == "tab" && mode != Mode::none && !capturing) {
        parts.emplace_back(velmora_model::writer::trim_marked(pending, codes));
        pending.clear();
        after_space = false;
      } else if (empty && name == "s" && mode != Mode::none && !capturing && !in_page_number) {
        const auto count = parse_u32(get_attr(ev.tag, "c").value_or("1")).value_or(1);
        pending.append(std::min<std::uint32_t>(count, 1000), ' ');
        after_space = true;
      } else if (start && name == "p" && mode != Mode::none && !capturing) {
        after_space = true;
        if (first_paragraph) lone_style = get_attr(ev.tag, "style-name");
        first_paragraph = false;
      } else if (name == "page-number" && mode != Mode::none) {
        page_number = true;
        in_page_number = start;
        // The number it shows ends a run of white space before it.
        after_space = false;
        if (!capturing) {
          pending += velmora_model::writer::field_open(codes.size());
          codes.emplace_back("PAGE");
          if (empty) pending += velmora_model::writer::kFieldClose;
        }
      } else if (mode != Mode::none && !capturing && detail::field_code_of(name)) {
        pending += velmora_model::writer::field_open(codes.size());
        codes.emplace_back(*detail::field_code_of(name));
        if (empty) pending += velmora_model::writer::kFieldClose;
      } else if (start && mode == Mode::header && !capturing && (name == "frame" || name == "custom-shape")) {
        if (auto n = get_attr(ev.tag, "name"); n && ascii_lower(*n).find("watermark") != std::string::npos) {
          capturing = true;
          captured.clear();
        }
      }
    } else if (ev.kind == EventKind::End) {
      if (name == "page-number") in_page_number = false;
      if (mode != Mode::none && !capturing && detail::field_code_of(name)) pending += velmora_model::writer::kFieldClose;
      if (capturing && (name == "frame" || name == "custom-shape")) {
        capturing = false;
        std::string_view t = trim(captured);
        if (!t.empty()) page.watermark = std::string(t);
      } else if ((name == "header" && mode == Mode::header) || (name == "footer" && mode == Mode::footer)) {
        parts.emplace_back(velmora_model::writer::trim_marked(pending, codes));
        pending.clear();
        const TextAlign lone = lone_style ? aligns.of(*lone_style) : TextAlign::center;
        if (mode == Mode::footer) {
          footer.fields.clear();
          distribute(parts, footer, lone, codes);
          footer.show_page_number = page_number;
          velmora_model::writer::settle_fields(footer, codes);
        } else {
          header.fields.clear();
          distribute(parts, header, lone, codes);
          header.show_page_number = page_number;
          velmora_model::writer::settle_fields(header, codes);
        }
        parts.clear();
        mode = Mode::none;
      }
    }
  }
}

}  // namespace velmora_odf::odt
