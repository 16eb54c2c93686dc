/*
 * Carries what a document already had into the docx being saved, from parts kept as base64 and
 * from OpenDocument styles. One group of functions turns an OpenDocument styles.xml into
 * WordprocessingML for the body style, named styles, heading looks, outline and list levels. The
 * other decodes kept docx parts through kept_part and adds to or reads them as text: styles,
 * numbering, headers and footers, section properties. The XML loops here walk their input once as
 * a stream of events and stop at the end or at the first error, keeping what they have gathered by
 * then. Nothing is shared between calls but constant tables, so the functions can be called in any
 * order.
 */
#include "docx/docx_kept_parts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>

#include "docx/docx_shared.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/docx_reader.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::docx::detail {
namespace {

namespace xml = velmora_zipxml::xml;
using velmora_zipxml::xml_utils::get_attr;

// OpenDocument number formats as Word's; an empty one shows no number.
const std::map<std::string, std::string, std::less<>> kFormats = {
    {"1", "decimal"}, {"a", "lowerLetter"}, {"A", "upperLetter"}, {"i", "lowerRoman"}, {"I", "upperRoman"}, {"", "none"}};

// Finds the id by plain text search, so it works only on a line that writes the attribute with the
// w: prefix and double quotes. The result is a view into the line and lives no longer than the
// text behind it; a line without the attribute gives an empty view.
std::string_view style_id_of(std::string_view line) {
  constexpr std::string_view kKey = "w:styleId=\"";
  const std::size_t at = line.find(kKey);
  if (at == std::string_view::npos) return {};
  const std::size_t from = at + kKey.size();
  return line.substr(from, line.find('"', from) - from);
}

}  // namespace

// The relationships of a part stand in a _rels folder beside it: word/document.xml gives
// word/_rels/document.xml.rels, and a part at the top of the package, with no slash, gets _rels/
// in front of its whole name.
std::string rels_part_of(std::string_view part) {
  const std::size_t slash = part.rfind('/');
  if (slash == std::string_view::npos) return "_rels/" + std::string(part) + ".rels";
  return std::string(part.substr(0, slash + 1)) + "_rels/" + std::string(part.substr(slash + 1)) + ".rels";
}

// The first part with the path decides: if its base64 does not decode, the result is empty even
// when a later entry has the same path. A caller therefore cannot tell a part that is absent from
// one that is unreadable.
std::optional<std::string> kept_part(const std::vector<PassthroughPart>& parts, std::string_view path) {
  for (const PassthroughPart& part : parts) {
    if (part.path != path) continue;
    auto bytes = velmora_json::base64_decode(trim_ascii(part.content_base64));
    if (!bytes.ok()) return std::nullopt;
    return std::move(bytes.value());
  }
  return std::nullopt;
}

std::set<std::string, std::less<>> style_ids(std::string_view styles, std::string_view type) {
  std::set<std::string, std::less<>> ids;
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    if ((e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) && e.tag.local_name() == "style") {
      // An empty type asks for the ids of every kind of style. A style element without a type
      // counts as a paragraph style, as the format has it.
      if (!type.empty() && get_attr(e.tag, "type").value_or("paragraph") != type) continue;
      if (auto id = get_attr(e.tag, "styleId")) ids.insert(std::move(*id));
    }
  }
  return ids;
}

// Adds the style lines whose ids the sheet does not define yet, so a style already in the sheet
// keeps its own look. The sheet's ids are read once at the start, so the lines must not repeat an
// id among themselves.
std::string styles_with(std::string styles, const std::vector<std::string_view>& style_lines) {
  const auto have = style_ids(styles, "");
  std::string added;
  for (std::string_view line : style_lines) {
    if (!have.contains(style_id_of(line))) added += line;
  }
  // New styles go in just before the closing tag, after the existing ones. A sheet without that
  // tag, or with nothing to add, is returned unchanged.
  const std::size_t end = styles.rfind("</w:styles>");
  if (!added.empty() && end != std::string::npos) styles.insert(end, added);
  return styles;
}

// The family a font-face declaration names, without the quotes a family with spaces may carry.
std::optional<std::string> odf_face_family(const xml::Tag& tag) {
  auto family = get_attr(tag, "font-family");
  if (!family) return std::nullopt;
  std::string f(trim_ascii(*family));
  // The size test keeps a lone quote character from counting as both the opening and the closing
  // one.
  if (f.size() >= 2 && (f.front() == '\'' || f.front() == '"') && f.back() == f.front()) f = f.substr(1, f.size() - 2);
  return f;
}

// Builds the Normal style from the default paragraph style and the one named Standard. Both write
// into the same variables, so the result is merged value by value and the one later in the file
// wins where both set something. The result is empty when neither sets a font, a size or any
// spacing.
std::optional<std::string> normal_from_odf_styles(std::string_view styles) {
  std::map<std::string, std::string, std::less<>> families;
  std::optional<std::string> font;
  std::optional<double> size;
  // Space above and below in points; the line height as a share of single spacing or in points.
  std::optional<double> above, below, line_share, line_pt;
  bool body = false;
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "default-style" || name == "style") body = false;
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    if (name == "font-face") {
      auto face = get_attr(e.tag, "name");
      auto family = odf_face_family(e.tag);
      if (face && family) families.insert_or_assign(*face, std::move(*family));
    } else if (name == "default-style" || name == "style") {
      const bool paragraph = get_attr(e.tag, "family") == std::optional<std::string>("paragraph");
      // An empty element has no properties inside and no end event to clear the flag, so only a
      // start element opens the body style.
      body = e.kind == xml::EventKind::Start && paragraph &&
             (name == "default-style" || get_attr(e.tag, "name") == std::optional<std::string>("Standard"));
    } else if (body && name == "paragraph-properties") {
      using velmora_zipxml::xml_utils::parse_odf_length_pt;
      if (auto v = get_attr(e.tag, "margin-top")) above = parse_odf_length_pt(*v);
      if (auto v = get_attr(e.tag, "margin-bottom")) below = parse_odf_length_pt(*v);
      if (auto v = get_attr(e.tag, "line-height")) {
        const std::string_view height = trim_ascii(*v);
        // Share and fixed height exclude each other, so a new line height first clears both;
        // otherwise a percentage in the default style and a length in Standard would end up as two
        // w:line attributes on one element. A value that is neither leaves the height unset.
        line_share = line_pt = std::nullopt;
        if (height.ends_with('%')) {
          if (auto share = parse_decimal(height.substr(0, height.size() - 1)); share && *share > 0) line_share = *share / 100;
        } else if (auto pt = parse_odf_length_pt(height); pt && *pt > 0) {
          line_pt = *pt;
        }
      }
    } else if (body && name == "text-properties") {
      if (auto f = get_attr(e.tag, "font-name")) font = std::move(*f);
      if (auto v = get_attr(e.tag, "font-size")) {
        if (auto pt = velmora_zipxml::xml_utils::parse_odf_length_pt(*v); pt && *pt > 0) size = *pt;
      }
    }
  }
  if (!font && !size && !above && !below && !line_share && !line_pt) return std::nullopt;
  std::string line = "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>";
  // The body paragraphs' spacing, which paragraphs without their own take.
  if (above || below || line_share || line_pt) {
    // Spacing is written in twentieths of a point and held at zero or more: 6 points give 120, and
    // a negative margin gives 0.
    auto twips = [](double pt) { return std::to_string(std::max<std::int64_t>(0, round_units(pt, 20.0))); };
    line += "<w:pPr><w:spacing";
    if (above) line += " w:before=\"" + twips(*above) + "\"";
    if (below) line += " w:after=\"" + twips(*below) + "\"";
    // With the auto rule w:line counts in 240ths of a single line, so 115% is held as 1.15 and
    // written as 276; the lower bound of 1 keeps a tiny share from rounding to no height.
    if (line_share) line += " w:line=\"" + std::to_string(std::max<std::int64_t>(1, round_units(*line_share, 240.0))) + "\" w:lineRule=\"auto\"";
    if (line_pt) line += " w:line=\"" + twips(*line_pt) + "\" w:lineRule=\"exact\"";
    line += "/></w:pPr>";
  }
  line += "<w:rPr>";
  if (font) {
    // The style names a font-face declaration, which in turn names the real family. A name without
    // a declaration is used as the family itself. Looking it up after the loop means the
    // declaration may stand anywhere in the file.
    auto it = families.find(*font);
    const std::string family = velmora_zipxml::xml_utils::xml_escape(it == families.end() ? *font : it->second);
    line += "<w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:cs=\"" + family + "\"/>";
  }
  // Sizes are in half points, so 10.5 points give 21. When only a font or spacing was found, the
  // size falls back to 22, which is 11 points.
  const std::string half = std::to_string(size ? std::max<std::int64_t>(1, round_units(*size, 2.0)) : 22);
  line += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/></w:rPr></w:style>";
  return line;
}

namespace {

// The named styles of one family ("paragraph" or "text") of an OpenDocument styles.xml as docx
// style elements, by id.
std::map<std::string, std::string, std::less<>> odf_style_lines(std::string_view styles, std::string_view family) {
  const bool paragraphs = family == "paragraph";
  using velmora_zipxml::xml_utils::parse_odf_length_pt;
  using velmora_zipxml::xml_utils::xml_escape;
  // The style's shown name, its parent's id, and the inner markup of its paragraph and run
  // properties. The markup is collected while reading and wrapped only at the end, when it is
  // known which parents exist.
  struct Own {
    std::string shown, parent, paragraph, run;
  };
  std::map<std::string, std::string, std::less<>> families;
  std::map<std::string, Own, std::less<>> own;
  // Points into the map at the style being read, or is null outside one. Map nodes do not move, so
  // the pointer stays good while further styles are added.
  Own* at = nullptr;
  int depth = 0;  // inside office:styles, where the named styles stand
  auto twips = [](double pt) { return std::to_string(round_units(pt, 20.0)); };
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "style") at = nullptr;
      if (name == "styles") depth = 0;
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    if (name == "font-face") {
      auto face = get_attr(e.tag, "name");
      auto family = odf_face_family(e.tag);
      if (face && family) families.insert_or_assign(*face, std::move(*family));
    } else if (name == "styles" && e.kind == xml::EventKind::Start) {
      // Automatic styles have another element name and so leave depth at 0; their styles are
      // passed over.
      depth = 1;
    } else if (name == "style" && depth == 1) {
      const auto id = get_attr(e.tag, "name");
      at = nullptr;
      if (!id || get_attr(e.tag, "family") != std::optional<std::string>(std::string(family))) continue;
      // The id is later written into attributes unescaped, both as the style's own and as a
      // parent's, so only a letter followed by letters, digits, underscores, hyphens and dots is
      // let through. Text_20_body passes; an id with a quote or a space is dropped. The cast to
      // unsigned char is needed because the character functions are undefined for negative values.
      const bool plain = !id->empty() && std::isalpha(static_cast<unsigned char>((*id)[0])) &&
                         std::all_of(id->begin(), id->end(), [](char c) {
                           return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.';
                         });
      // The body, headings and lists have looks of their own.
      if (!plain || (paragraphs && (*id == "Standard" || id->starts_with("Heading") || id->starts_with("List") ||
                                    get_attr(e.tag, "default-outline-level")))) {
        continue;
      }
      // A style that sets nothing, even an empty element, is still recorded, so runs and
      // paragraphs can name it and other styles can be based on it. If an id occurs twice, the
      // later one replaces what was gathered.
      Own& style = own[*id];
      style = {get_attr(e.tag, "display-name").value_or(*id), get_attr(e.tag, "parent-style-name").value_or(""), {}, {}};
      if (e.kind == xml::EventKind::Start) at = &style;
    } else if (at && name == "paragraph-properties") {
      auto pt = [&](std::string_view attr) -> std::optional<double> {
        const auto v = get_attr(e.tag, attr);
        const auto n = v ? parse_odf_length_pt(*v) : std::nullopt;
        // Infinite or undefined lengths are dropped here, before they would be rounded to an
        // integer.
        return n && std::isfinite(*n) ? n : std::nullopt;
      };
      std::string spacing, indent;
      if (auto v = pt("margin-top")) spacing += " w:before=\"" + twips(std::max(*v, 0.0)) + "\"";
      if (auto v = pt("margin-bottom")) spacing += " w:after=\"" + twips(std::max(*v, 0.0)) + "\"";
      if (auto v = pt("margin-left")) indent += " w:left=\"" + twips(*v) + "\"";
      if (auto v = pt("margin-right")) indent += " w:right=\"" + twips(*v) + "\"";
      // Word has no negative first line indent but a separate hanging one, so the sign picks the
      // attribute: -18 points become w:hanging of 360, and 18 points w:firstLine of 360.
      if (auto v = pt("text-indent")) {
        indent += *v < 0 ? " w:hanging=\"" + twips(-*v) + "\"" : " w:firstLine=\"" + twips(*v) + "\"";
      }
      // The schema fixes the order of paragraph properties as spacing, indent, alignment, so these
      // appends must stay in this order.
      if (!spacing.empty()) at->paragraph += "<w:spacing" + spacing + "/>";
      if (!indent.empty()) at->paragraph += "<w:ind" + indent + "/>";
      if (auto a = get_attr(e.tag, "text-align")) {
        // Anything not listed, start included, falls to left.
        const std::string jc = *a == "center" ? "center" : *a == "end" || *a == "right" ? "right" : *a == "justify" ? "both" : "left";
        at->paragraph += "<w:jc w:val=\"" + jc + "\"/>";
      }
    } else if (at && name == "text-properties") {
      std::optional<std::string> face;
      if (auto f = get_attr(e.tag, "font-name")) {
        // Faces are looked up while the styles are being read, so only those declared earlier in
        // the file are found; OpenDocument puts the font declarations ahead of the styles.
        auto it = families.find(*f);
        face = it == families.end() ? *f : it->second;
      }
      if (face) {
        const std::string family = xml_escape(*face);
        at->run += "<w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:cs=\"" + family + "\"/>";
      }
      // The off form is spelled out because leaving the element out would let the parent style's
      // bold or italics show through. Run properties too have a fixed order: fonts, bold, italics,
      // colour, size.
      if (auto w = get_attr(e.tag, "font-weight")) at->run += *w == "bold" ? "<w:b/>" : "<w:b w:val=\"0\"/>";
      if (auto s = get_attr(e.tag, "font-style")) at->run += *s == "italic" ? "<w:i/>" : "<w:i w:val=\"0\"/>";
      if (auto c = get_attr(e.tag, "color"); c && c->size() == 7 && (*c)[0] == '#') at->run += "<w:color w:val=\"" + c->substr(1) + "\"/>";
      if (auto v = get_attr(e.tag, "font-size")) {
        if (auto size = parse_odf_length_pt(*v); size && std::isfinite(*size) && *size > 0) {
          const std::string half = std::to_string(std::max<std::int64_t>(1, round_units(*size, 2.0)));
          at->run += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/>";
        }
      }
    }
  }
  std::map<std::string, std::string, std::less<>> out;
  for (const auto& [id, style] : own) {
    std::string line = std::string("<w:style w:type=\"") + (paragraphs ? "paragraph" : "character") +
                       "\" w:customStyle=\"1\" w:styleId=\"" + id + "\"><w:name w:val=\"" + xml_escape(style.shown) + "\"/>";
    // Normal holds the default style's look too, which a paragraph style standing on none takes.
    if (own.contains(style.parent)) {
      // A parent is named only if it gets a line of its own here. One that was filtered out, such
      // as Standard, is replaced by Normal for a paragraph style and left out for a character
      // style, so no style refers to an id these lines do not define, Normal aside.
      line += "<w:basedOn w:val=\"" + style.parent + "\"/>";
    } else if (paragraphs) {
      line += "<w:basedOn w:val=\"Normal\"/>";
    }
    // Character styles cannot hold paragraph properties, so any that were read are left out for
    // them.
    if (!style.paragraph.empty() && paragraphs) line += "<w:pPr>" + style.paragraph + "</w:pPr>";
    if (!style.run.empty()) line += "<w:rPr>" + style.run + "</w:rPr>";
    out.emplace(id, line + "</w:style>");
  }
  return out;
}

}  // namespace

std::map<std::string, std::string, std::less<>> odf_paragraph_style_lines(std::string_view styles) {
  return odf_style_lines(styles, "paragraph");
}

// The names kept back for the body, headings and lists apply to paragraph styles only; a character
// style just needs a plain id.
std::map<std::string, std::string, std::less<>> odf_character_style_lines(std::string_view styles) {
  return odf_style_lines(styles, "text");
}

// Works in two steps: the loop gathers what each named paragraph style sets for itself, then
// levels 1 to 6 are resolved through their parents. Resolving must wait for the whole file, as a
// style may stand before the one it is based on. A level without a style gets no entry.
std::map<unsigned, HeadingLook> odf_heading_looks(std::string_view styles) {
  // What one style says itself. An unset field means it says nothing and its parent is asked,
  // which is why bold and italic are optional rather than plain flags: an explicit normal must
  // stop the search.
  struct Style {
    std::optional<std::string> parent;
    std::optional<double> above;
    std::optional<double> below;
    std::optional<std::string> font;
    std::optional<double> size_pt;
    std::optional<double> size_share;  // of the size of the style it is based on
    std::optional<bool> bold;
    std::optional<bool> italic;
    std::optional<std::string> color;
    unsigned outline = 0;
  };
  std::map<std::string, Style, std::less<>> named;
  std::map<std::string, std::string, std::less<>> families;
  Style defaults;
  Style* current = nullptr;
  int depth = 0;  // inside office:styles, where the named styles stand
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (name == "styles" && e.tag.name.starts_with("office:")) {
      depth = e.kind == xml::EventKind::Start ? 1 : 0;
      continue;
    }
    if (e.kind == xml::EventKind::End && (name == "style" || name == "default-style")) current = nullptr;
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    // Font declarations stand outside office:styles, so they have to be taken before the depth
    // test below turns everything else away.
    if (name == "font-face") {
      if (auto face = get_attr(e.tag, "name")) {
        if (auto family = odf_face_family(e.tag)) families.insert_or_assign(*face, std::move(*family));
      }
      continue;
    }
    if (depth == 0) continue;
    const bool paragraph = get_attr(e.tag, "family") == std::optional<std::string>("paragraph");
    if (name == "default-style") {
      current = paragraph && e.kind == xml::EventKind::Start ? &defaults : nullptr;
    } else if (name == "style") {
      current = nullptr;
      auto style = get_attr(e.tag, "name");
      if (!style || !paragraph) continue;
      Style& s = named[*style];
      s.parent = get_attr(e.tag, "parent-style-name");
      // Zero stands for no outline level, and a missing or unreadable number also gives it; the
      // search below asks for levels from 1 and so never matches such a style.
      s.outline = parse_integer<unsigned>(get_attr(e.tag, "default-outline-level").value_or("")).value_or(0);
      if (e.kind == xml::EventKind::Start) current = &s;
    } else if (current && name == "paragraph-properties") {
      using velmora_zipxml::xml_utils::parse_odf_length_pt;
      if (auto v = get_attr(e.tag, "margin-top")) current->above = parse_odf_length_pt(*v);
      if (auto v = get_attr(e.tag, "margin-bottom")) current->below = parse_odf_length_pt(*v);
    } else if (current && name == "text-properties") {
      if (auto f = get_attr(e.tag, "font-name")) current->font = std::move(*f);
      if (auto v = get_attr(e.tag, "font-size")) {
        const std::string_view size = trim_ascii(*v);
        if (size.ends_with('%')) {
          // A percentage cannot be turned into points yet, since the parent's size may not have
          // been read; it is kept as a share, 130% as 1.3.
          if (auto share = parse_decimal(size.substr(0, size.size() - 1)); share && *share > 0) current->size_share = *share / 100;
        } else if (auto pt = velmora_zipxml::xml_utils::parse_odf_length_pt(size); pt && *pt > 0) {
          current->size_pt = *pt;
        }
      }
      // Weights may be words or numbers: bold and 700 are bold, 400 is not, and normal does not
      // parse as a number and so counts as 400.
      if (auto v = get_attr(e.tag, "font-weight")) current->bold = *v == "bold" || parse_integer<unsigned>(*v).value_or(400) >= 600;
      if (auto v = get_attr(e.tag, "font-style")) current->italic = *v == "italic" || *v == "oblique";
      if (auto v = get_attr(e.tag, "color")) current->color = velmora_zipxml::xml_utils::normalize_hex_bare(*v);
    }
  }
  std::map<unsigned, HeadingLook> out;
  for (unsigned level = 1; level <= 6; ++level) {
    // OpenDocument writes the space in a style name as _20_, so this is the style shown as Heading
    // 1 and so on. Without it, the first style by name that has this outline level is taken.
    auto found = named.find("Heading_20_" + std::to_string(level));
    if (found == named.end()) {
      found = std::find_if(named.begin(), named.end(), [&](const auto& s) { return s.second.outline == level; });
    }
    if (found == named.end()) continue;
    // A style sets what it says and takes the rest from the one it is based on, and at last from
    // the default paragraph style; a size in percent is of the size it would take otherwise.
    std::vector<const Style*> chain;
    // The limit of 16 ends the walk when styles are based on each other in a circle. A parent that
    // is not defined ends it as well, and the default style is then asked last.
    for (auto it = found; it != named.end() && chain.size() < 16;) {
      chain.push_back(&it->second);
      it = it->second.parent ? named.find(*it->second.parent) : named.end();
    }
    chain.push_back(&defaults);
    Style look;
    double share = 1;
    for (const Style* s : chain) {
      if (!look.above) look.above = s->above;
      if (!look.below) look.below = s->below;
      if (!look.font) look.font = s->font;
      if (!look.bold) look.bold = s->bold;
      if (!look.italic) look.italic = s->italic;
      if (!look.color) look.color = s->color;
      if (!look.size_pt) {
        // Shares multiply up the chain until a style gives a size in points. A heading of 130%
        // based on a style of 14 points first sets share to 1.3, then gets 14 times 1.3, or 18.2
        // points, written as 36 half points. Styles further up no longer count once a size is
        // found.
        if (s->size_pt) {
          look.size_pt = *s->size_pt * share;
        } else if (s->size_share) {
          share *= *s->size_share;
        }
      }
    }
    // From here the level has an entry whatever its style says; the paragraph part stays empty
    // when no margin was found, while the run part is always filled.
    HeadingLook& heading = out[level];
    if (look.above || look.below) {
      heading.paragraph = "<w:pPr><w:spacing";
      if (look.above) heading.paragraph += " w:before=\"" + std::to_string(std::max<std::int64_t>(0, round_units(*look.above, 20.0))) + "\"";
      if (look.below) heading.paragraph += " w:after=\"" + std::to_string(std::max<std::int64_t>(0, round_units(*look.below, 20.0))) + "\"";
      heading.paragraph += "/></w:pPr>";
    }
    heading.run = "<w:rPr>";
    if (look.font) {
      auto it = families.find(*look.font);
      const std::string family = velmora_zipxml::xml_utils::xml_escape(it == families.end() ? *look.font : it->second);
      heading.run += "<w:rFonts w:ascii=\"" + family + "\" w:hAnsi=\"" + family + "\" w:cs=\"" + family + "\"/>";
    }
    // Bold is written even when it is off, so that it overrides a base style's bold; italics are
    // written only when on.
    heading.run += look.bold.value_or(false) ? "<w:b/>" : "<w:b w:val=\"0\"/>";
    if (look.italic.value_or(false)) heading.run += "<w:i/>";
    if (look.color) heading.run += "<w:color w:val=\"" + *look.color + "\"/>";
    // If no style in the chain gives points, the shares gathered on the way apply to 12 points: a
    // single 150% gives 18 points, or 36 half points.
    const std::string half = std::to_string(std::max<std::int64_t>(1, round_units(look.size_pt.value_or(12.0 * share), 2.0)));
    heading.run += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/></w:rPr>";
  }
  return out;
}

// Returns the w:lvl elements of the outline as one string and adds each level written to numbered,
// counted from 0. The caller must pass a real set, as it is used without a test.
std::string odf_outline_levels(std::string_view styles, std::set<unsigned>* numbered) {
  std::string out;
  bool in_outline = false;
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (name == "outline-style") {
      in_outline = e.kind == xml::EventKind::Start;
      continue;
    }
    if (!in_outline || (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) || name != "outline-level-style") continue;
    const auto level = parse_integer<unsigned>(get_attr(e.tag, "level").value_or(""));
    const auto format = kFormats.find(get_attr(e.tag, "num-format").value_or(""));
    // Both formats allow nine levels. A level with no number format, or with one not in the table,
    // is left out entirely, and so is not reported as numbered.
    if (!level || *level < 1 || *level > 9 || format == kFormats.end() || format->second == "none") continue;
    // A level cannot show more numbers than there are levels down to it, so the count is held
    // between 1 and the level; the loop below would otherwise start under 1.
    const unsigned shown = std::clamp<unsigned>(parse_integer<unsigned>(get_attr(e.tag, "display-levels").value_or("1")).value_or(1), 1, *level);
    std::string label = get_attr(e.tag, "num-prefix").value_or("");
    // Word's label text has %n where level n's number goes. Level 3 showing two levels runs from 2
    // to 3 and gives %2.%3, with the prefix before it and the suffix after.
    for (unsigned k = *level - shown + 1; k <= *level; ++k) label += "%" + std::to_string(k) + (k < *level ? "." : "");
    label += get_attr(e.tag, "num-suffix").value_or("");
    const unsigned start = parse_integer<unsigned>(get_attr(e.tag, "start-value").value_or("1")).value_or(1);
    using velmora_zipxml::xml_utils::xml_escape;
    // Levels count from 1 in OpenDocument and from 0 in Word, hence the minus one. The child
    // elements stand in the order the schema asks for.
    out += "<w:lvl w:ilvl=\"" + std::to_string(*level - 1) + "\"><w:start w:val=\"" + std::to_string(start) +
           "\"/><w:numFmt w:val=\"" + format->second + "\"/><w:suff w:val=\"space\"/><w:lvlText w:val=\"" +
           xml_escape(label) + "\"/><w:lvlJc w:val=\"left\"/></w:lvl>";
    numbered->insert(*level - 1);
  }
  return out;
}

// Maps each list style's name to its levels, counted from 0. A level element first sets the label,
// and the property elements inside it then fill in the indents through the level pointer; indents
// that are not given stay absent.
std::map<std::string, std::map<unsigned, LevelLabel>, std::less<>> odf_list_levels(std::string_view styles) {
  using velmora_zipxml::xml_utils::parse_odf_length_pt;
  std::map<std::string, std::map<unsigned, LevelLabel>, std::less<>> out;
  std::optional<std::string> style;
  LevelLabel* level = nullptr;
  xml::XmlReader reader(styles);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "list-style") style.reset();
      if (name.starts_with("list-level-style-")) level = nullptr;
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    if (name == "list-style") {
      if (e.kind == xml::EventKind::Start) style = get_attr(e.tag, "name");
      continue;
    }
    if (!style) continue;
    if (name.starts_with("list-level-style-")) {
      const auto n = parse_integer<unsigned>(get_attr(e.tag, "level").value_or(""));
      level = nullptr;
      if (!n || *n < 1 || *n > 9) continue;
      // Every level starts out as a plain bullet. Image levels keep it, as does a bullet level
      // whose character is missing or empty.
      LevelLabel label{"bullet", "\xE2\x80\xA2", 1};
      if (name == "list-level-style-bullet") {
        if (auto bullet = get_attr(e.tag, "bullet-char"); bullet && !bullet->empty()) label.text = *bullet;
      } else if (name == "list-level-style-number") {
        // A missing format reads as the empty one and so means no number, while a format that is
        // not in the table falls back to decimal, so the list still counts.
        const auto format = kFormats.find(get_attr(e.tag, "num-format").value_or(""));
        label.format = format == kFormats.end() ? "decimal" : format->second;
        const unsigned shown =
            std::clamp<unsigned>(parse_integer<unsigned>(get_attr(e.tag, "display-levels").value_or("1")).value_or(1), 1, *n);
        label.text = get_attr(e.tag, "num-prefix").value_or("");
        // A level without a number still shows its prefix and suffix, so only the number places
        // are left out.
        if (label.format != "none") {
          for (unsigned k = *n - shown + 1; k <= *n; ++k) label.text += "%" + std::to_string(k) + (k < *n ? "." : "");
        }
        label.text += get_attr(e.tag, "num-suffix").value_or("");
        label.start = std::max(1u, parse_integer<unsigned>(get_attr(e.tag, "start-value").value_or("1")).value_or(1));
      } else if (name != "list-level-style-image") {
        // The level pointer was cleared above, so the properties inside an unknown kind of level
        // are not credited to the level before it.
        continue;
      }
      // Points at the entry in the map rather than at the local label, which has been moved from.
      // An empty element has nothing inside and no end event, so the pointer is dropped at once.
      level = &(out[*style][*n - 1] = std::move(label));
      if (e.kind == xml::EventKind::Empty) level = nullptr;
      continue;
    }
    if (!level) continue;
    auto length = [&](std::string_view attr) -> std::optional<double> {
      const auto v = get_attr(e.tag, attr);
      return v ? parse_odf_length_pt(*v) : std::nullopt;
    };
    if (name == "list-level-label-alignment") {
      // The text starts at the margin; the label hangs out by the first line's negative indent.
      if (auto left = length("margin-left")) level->left_twips = round_units(*left, 20.0);
      // Word's hanging indent is positive where OpenDocument's first line indent is negative: a
      // margin of 36 points and an indent of -18 give left 720 and hanging 360.
      if (auto indent = length("text-indent")) level->hanging_twips = round_units(-*indent, 20.0);
    } else if (name == "list-level-properties" &&
               get_attr(e.tag, "list-level-position-and-space-mode") != std::optional<std::string>("label-alignment")) {
      // The older placing: the label starts after its own space, the text after the label's width.
      const double before = length("space-before").value_or(0);
      const double width = length("min-label-width").value_or(0);
      // With 18 points of space before and a label 18 points wide, the text starts at 720 and the
      // label hangs 360, the same as in the newer placing. A length that is not given counts as
      // zero.
      level->left_twips = round_units(before + width, 20.0);
      level->hanging_twips = round_units(width, 20.0);
    }
  }
  return out;
}

// Gathers the highest ids in use, from which unused ones can be counted on. A field stays absent
// when there is no such element, which differs from a highest id of 0.
NumberingIds numbering_ids(std::string_view numbering) {
  NumberingIds ids;
  xml::XmlReader reader(numbering);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    auto bump = [&](std::string_view attr, std::optional<unsigned>& field) {
      if (auto v = get_attr(e.tag, attr)) {
        // Ids from a million up are passed over, which leaves plenty of room to count on from the
        // result without overflow.
        if (auto n = parse_integer<unsigned>(*v); n && *n < 1000000) field = std::max(field.value_or(0), *n);
      }
    };
    if (name == "abstractNum") bump("abstractNumId", ids.abstract_max);
    if (name == "num") bump("numId", ids.num_max);
  }
  return ids;
}

// Works on the text itself, so everything already in the numbering part stays as written. A part
// with none of the places looked for is returned unchanged.
std::string numbering_with(std::string numbering, std::string_view abstracts, std::string_view nums) {
  // Abstract definitions must come before every instance.
  std::size_t at = numbering.find("<w:num ");
  if (at == std::string::npos) at = numbering.find("<w:num>");
  if (at == std::string::npos) at = numbering.find("<w:numIdMacAtCleanup");
  if (at == std::string::npos) at = numbering.rfind("</w:numbering>");
  if (at == std::string::npos) return numbering;
  numbering.insert(at, abstracts);
  // The place is searched for only now, because inserting the abstract definitions has moved
  // everything after them. Instances go after the existing ones but before the clean-up element,
  // which the schema puts last.
  std::size_t end = numbering.find("<w:numIdMacAtCleanup");
  if (end == std::string::npos) end = numbering.rfind("</w:numbering>");
  numbering.insert(end, nums);
  return numbering;
}

// Returns the path of the first kept header or footer that already says what is wanted, so that
// part can be used again with formatting the model does not hold. Words and watermark must both
// match; an empty result means none does.
std::optional<std::string> reusable_header_footer(const std::vector<PassthroughPart>& parts, bool header,
                                                  const velmora_model::writer::HeaderFooter& hf,
                                                  const std::optional<std::string>& watermark) {
  const std::string_view prefix = header ? "word/header" : "word/footer";
  for (const PassthroughPart& part : parts) {
    const std::string_view path = part.path;
    // Only parts directly in the word folder count: word/header1.xml passes, while a path with a
    // further slash after the prefix does not.
    if (!path.starts_with(prefix) || !path.ends_with(".xml") || path.find('/', prefix.size()) != std::string_view::npos) {
      continue;
    }
    const auto xml = kept_part(parts, path);
    if (!xml) continue;
    auto [read, mark] = parse_simple_hf(*xml);
    // Footers are compared by their words alone: the mark read is dropped here, and the one wanted
    // is empty for them below.
    if (!header) mark.reset();
    // A watermark of nothing but spaces counts as none; otherwise it is compared without the
    // spaces around it.
    const std::optional<std::string> wanted =
        header && watermark && !trim_ascii(*watermark).empty() ? std::optional<std::string>(std::string(trim_ascii(*watermark)))
                                                              : std::nullopt;
    if (velmora_model::writer::same_words(read, hf) && mark == wanted) return std::string(path);
  }
  return std::nullopt;
}

namespace {

// The references and first-page flag of each section's properties in a main document part, in
// order, with the relationship ids of the references; those of a change record inside them do
// not count.
std::vector<std::pair<KeptSection, std::vector<std::string>>> all_sections(std::string_view document_xml) {
  std::vector<std::pair<KeptSection, std::vector<std::string>>> out;
  // 0 outside section properties, 1 directly inside a section's, and 2 or more inside the older
  // properties a change record holds. Only depth 1 is collected, and out has an entry by then,
  // which is what makes out.back() valid below.
  int depth = 0;
  xml::XmlReader reader(document_xml);
  std::size_t begin = 0;  // where the event read last starts
  std::size_t look_begin = std::string_view::npos;  // of a page border, line numbering or columns being read
  bool own_columns = false;
  for (xml::Event e = (begin = reader.position(), reader.next()); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       begin = reader.position(), e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    // The page's borders and its line numbers, which the model does not hold, kept as written;
    // so are its columns of two or more, whose gap and widths the model does not hold.
    const bool columns = name == "cols";
    const bool look = name == "pgBorders" || name == "lnNumType" || columns;
    // The element's source text is copied as it stands, prefix included, and section_part declares
    // only w and r; so an element under another prefix is not taken.
    if (look && depth == 1 && e.tag.name.starts_with("w:")) {
      if (columns && e.kind != xml::EventKind::End) {
        const auto num = get_attr(e.tag, "num");
        // Without a number there is one column. The clamp keeps a negative or huge value within 0
        // to 64 before it becomes unsigned. The decision is remembered in own_columns because the
        // end event has no attributes to read it from again.
        out.back().first.column_count = num ? static_cast<unsigned>(std::clamp(std::atoi(num->c_str()), 0, 64)) : 1;
        own_columns = out.back().first.column_count >= 2;
      }
      std::string& kept = columns ? out.back().first.columns : out.back().first.looks;
      // An empty element is one event, so its text runs from begin to the reader's position. One
      // with children is copied in a single piece when its end arrives, from where its start
      // began.
      if (e.kind == xml::EventKind::Empty && (!columns || own_columns)) kept += document_xml.substr(begin, reader.position() - begin);
      if (e.kind == xml::EventKind::Start) look_begin = begin;
      if (e.kind == xml::EventKind::End && look_begin != std::string_view::npos) {
        if (!columns || own_columns) kept += document_xml.substr(look_begin, reader.position() - look_begin);
        look_begin = std::string_view::npos;
      }
      continue;
    }
    // Children of an element being kept are already part of the piece that will be copied.
    if (look_begin != std::string_view::npos) continue;
    if (name == "sectPr") {
      if (e.kind == xml::EventKind::End) {
        --depth;
      } else if (depth == 0) {
        out.emplace_back();
        if (e.kind == xml::EventKind::Start) depth = 1;
      } else if (e.kind == xml::EventKind::Start) {
        ++depth;
      }
      continue;
    }
    if (depth != 1 || (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty)) continue;
    auto& [section, ids] = out.back();
    if (name == "headerReference" || name == "footerReference") {
      auto type = get_attr(e.tag, "type");
      auto id = get_attr(e.tag, "id");
      // Only first page and even page references are gathered; default ones, and those without an
      // id or a type, are passed over.
      if (!id || (type != std::optional<std::string>("first") && type != std::optional<std::string>("even"))) continue;
      // The path is left empty until kept_sections resolves it. The id goes to the same index in
      // ids, and section_part and kept_sections rely on the two lists staying in step.
      section.refs.push_back({name == "headerReference", std::move(*type), {}});
      ids.push_back(std::move(*id));
    } else if (name == "titlePg") {
      const auto v = get_attr(e.tag, "val");
      // The element alone switches the first page on; only an explicit 0, false or off switches it
      // off.
      section.title_page = !v || (*v != "0" && *v != "false" && *v != "off");
    }
  }
  return out;
}

}  // namespace

// Reduces a main document part to its section properties, in a small document of the same form, so
// all_sections can read the result again. The result is empty when no section has anything worth
// keeping.
std::optional<std::string> section_part(std::string_view document_xml) {
  const auto sections = all_sections(document_xml);
  const bool any = std::any_of(sections.begin(), sections.end(),
                               [](const auto& s) {
                                 return !s.first.refs.empty() || s.first.title_page || !s.first.looks.empty() || !s.first.columns.empty();
                               });
  if (!any) return std::nullopt;
  using velmora_zipxml::xml_utils::xml_escape;
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document "
      "xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>";
  // Every section's, in order, the last one's last.
  for (const auto& [section, ids] : sections) {
    out += "<w:sectPr>";
    for (std::size_t i = 0; i < section.refs.size(); ++i) {
      const KeptReference& r = section.refs[i];
      // The relationship ids are written as they were, so they keep matching the relationships
      // part that belongs to the document.
      out += std::string(r.header ? "<w:headerReference" : "<w:footerReference") + " w:type=\"" + r.type + "\" r:id=\"" +
             xml_escape(ids[i]) + "\"/>";
    }
    // The schema wants references first, then borders and line numbers, then columns, then the
    // title page flag.
    out += section.looks + section.columns;
    if (section.title_page) out += "<w:titlePg/>";
    out += "</w:sectPr>";
  }
  return out + "</w:body></w:document>";
}

// Reads the sections back from the kept document part and resolves their header and footer
// references to package paths through its relationships. Without a readable document part there
// are no sections.
std::vector<KeptSection> kept_sections(const std::vector<PassthroughPart>& parts) {
  const auto document = kept_part(parts, "word/document.xml");
  if (!document) return {};
  auto sections = all_sections(*document);
  const auto rels_xml = kept_part(parts, "word/_rels/document.xml.rels");
  // If the relationships are missing, every reference is dropped below, but the title page flag,
  // looks and columns of the sections remain.
  const rels::RelationshipMap rels = rels_xml ? rels::parse_rels(*rels_xml) : rels::RelationshipMap{};
  std::vector<KeptSection> out;
  for (auto& [section, ids] : sections) {
    std::vector<KeptReference> found;
    for (std::size_t i = 0; i < section.refs.size(); ++i) {
      auto it = rels.find(ids[i]);
      // A reference survives only if its relationship exists, points inside the package and leads
      // to a part that is itself kept; otherwise the saved document would refer to something it
      // does not contain.
      if (it == rels.end() || it->second.target_mode == std::optional<std::string>("External")) continue;
      std::string path = rels::resolve_rel_path("word", it->second.target);
      const bool kept = std::any_of(parts.begin(), parts.end(), [&](const PassthroughPart& p) { return p.path == path; });
      if (!kept) continue;
      section.refs[i].path = std::move(path);
      found.push_back(std::move(section.refs[i]));
    }
    // Once references have been dropped, refs no longer lines up with ids, so the ids must not be
    // used by index after this.
    section.refs = std::move(found);
    out.push_back(std::move(section));
  }
  return out;
}

// The last section's properties stand at the end of the body and apply to the end of the document.
// Without any section the result is a default one, so callers need no test.
KeptSection kept_section(const std::vector<PassthroughPart>& parts) {
  auto sections = kept_sections(parts);
  return sections.empty() ? KeptSection{} : std::move(sections.back());
}

// The relationship type under which the main document refers to a kept part, matched on the exact
// path. Any other path gives nothing, word/theme/theme2.xml for example. The views returned point
// at literals and stay valid after the call.
std::optional<std::string_view> document_rel_type(std::string_view path) {
  static const std::pair<std::string_view, std::string_view> kParts[] = {
      {"word/settings.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings"},
      {"word/fontTable.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/fontTable"},
      {"word/webSettings.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/webSettings"},
      {"word/theme/theme1.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme"},
      {"word/footnotes.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/footnotes"},
      {"word/endnotes.xml", "http://schemas.openxmlformats.org/officeDocument/2006/relationships/endnotes"},
  };
  for (const auto& [p, type] : kParts) {
    if (p == path) return type;
  }
  return std::nullopt;
}

}  // namespace velmora_ooxml::docx::detail
