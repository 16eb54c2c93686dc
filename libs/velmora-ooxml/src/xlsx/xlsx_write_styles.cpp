// xl/styles.xml: one font, at most one fill and one cell format per style of the table, the
// custom number formats, the borders and the differential formats of conditional rules.
#include <algorithm>
#include <cmath>
#include <map>

#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_write_shared.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::BorderLine;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellVAlign;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

// The short date and the date with a time, which other programs show in their user's own way:
// a code read from one of them is written back as its id.
std::optional<std::uint32_t> locale_format_id(const std::string& code) {
  for (const std::uint32_t id : {14u, 22u}) {
    if (builtin_format(id) == code) return id;
  }
  return std::nullopt;
}

std::optional<std::string> colour(const std::optional<std::string>& text) {
  return text ? normalize_hex_bare(*text) : std::nullopt;
}

using ThemeColors = std::map<std::string, velmora_model::calc::ThemeColor>;

// A colour element: the theme's colour the file gave while the colour is still the one it was
// then, else the colour itself; nothing without a colour.
std::string colour_xml(std::string_view element, const std::optional<std::string>& text, const ThemeColors& themes,
                       const std::string& slot) {
  const auto c = colour(text);
  if (!c) return {};
  std::string out = "<" + std::string(element);
  const auto theme = themes.find(slot);
  if (theme != themes.end() && normalize_hex_bare(theme->second.rgb) == c) {
    out += " theme=\"" + std::to_string(theme->second.theme) + "\"";
    if (theme->second.tint != 0 && std::isfinite(theme->second.tint)) {
      out += " tint=\"";
      append_number(out, std::clamp(theme->second.tint, -1.0, 1.0));
      out += "\"";
    }
  } else {
    out += " rgb=\"FF" + *c + "\"";
  }
  return out + "/>";
}

// A line style the format names; another (from elsewhere) is drawn thin.
std::string_view border_style(std::string_view style) {
  static constexpr std::string_view kStyles[] = {"thin",         "medium",      "dashed",           "dotted",
                                                 "thick",        "double",      "hair",             "mediumDashed",
                                                 "dashDot",      "mediumDashDot", "dashDotDot",     "mediumDashDotDot",
                                                 "slantDashDot"};
  for (std::string_view known : kStyles) {
    if (known == style) return known;
  }
  return "thin";
}

void append_side(std::string& out, std::string_view name, const std::optional<BorderLine>& line, const ThemeColors& themes) {
  out += "<";
  out += name;
  if (!line) {
    out += "/>";
    return;
  }
  out += " style=\"";
  out += border_style(line->style);
  out += "\">";
  out += colour_xml("color", line->color, themes, std::string(name));
  out += "</";
  out += name;
  out += ">";
}

// A border element with the sides a style or a rule gives.
std::string border_xml(const velmora_model::calc::CellBorders& b, const ThemeColors& themes = {}) {
  std::string xml = "<border";
  if (b.diagonal_up) xml += " diagonalUp=\"1\"";
  if (b.diagonal_down) xml += " diagonalDown=\"1\"";
  xml += ">";
  append_side(xml, "left", b.left, themes);
  append_side(xml, "right", b.right, themes);
  append_side(xml, "top", b.top, themes);
  append_side(xml, "bottom", b.bottom, themes);
  // The format has one line for both diagonals.
  append_side(xml, "diagonal", b.diagonal_down ? b.diagonal_down : b.diagonal_up, themes);
  xml += "</border>";
  return xml;
}

// The border of a style: 0 none, 1 the frame of the border toggle, then the sides files gave,
// each distinct set once in order of first use.
class BorderList {
 public:
  std::uint32_t index_of(const CellStyle& s) {
    if (!s.border_all && !s.borders) return 0;
    if (!s.borders) return 1;
    std::string xml = border_xml(*s.borders, s.theme_colors);
    auto [it, fresh] = ids_.try_emplace(xml, static_cast<std::uint32_t>(2 + ids_.size()));
    if (fresh) xml_ += xml;
    return it->second;
  }
  std::size_t count() const { return 2 + ids_.size(); }
  const std::string& xml() const { return xml_; }

 private:
  std::map<std::string, std::uint32_t, std::less<>> ids_;
  std::string xml_;
};

}  // namespace

std::string build_styles_xml(const StyleTable& table, const DxfTable& dxfs, double default_font_pt,
                             std::string_view default_font_name) {
  const auto& styles = table.styles();
  std::string fonts, fills, xfs, num_fmts;
  std::map<std::string, std::uint32_t, std::less<>> fmt_ids;
  std::uint32_t next_fill = 2;
  BorderList borders;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const CellStyle& s = styles[i];
    fonts += "<font>";
    if (s.bold) fonts += "<b/>";
    if (s.italic) fonts += "<i/>";
    if (s.underline) fonts += s.double_underline ? "<u val=\"double\"/>" : "<u/>";
    if (s.strike) fonts += "<strike/>";
    if (s.superscript != s.subscript) fonts += s.superscript ? "<vertAlign val=\"superscript\"/>" : "<vertAlign val=\"subscript\"/>";
    fonts += "<sz val=\"";
    // A size that is not a finite number would make the part unreadable elsewhere.
    append_number(fonts, s.font_size_pt && std::isfinite(*s.font_size_pt) ? *s.font_size_pt : default_font_pt);
    fonts += "\"/><name val=\"";
    fonts += xml_escape(s.font_family ? std::string_view(*s.font_family) : default_font_name);
    fonts += "\"/>";
    fonts += colour_xml("color", s.text_color, s.theme_colors, "text");
    fonts += "</font>";

    std::uint32_t fill_id = 0;
    if (s.fill_pattern && !s.fill_pattern->empty() && *s.fill_pattern != "none") {
      fill_id = next_fill++;
      fills += "<fill><patternFill patternType=\"" + xml_escape(*s.fill_pattern) + "\">";
      fills += colour_xml("fgColor", s.fill_color, s.theme_colors, "fill");
      fills += colour_xml("bgColor", s.pattern_back, s.theme_colors, "patternBack");
      fills += "</patternFill></fill>";
    } else if (colour(s.fill_color)) {
      fill_id = next_fill++;
      fills += "<fill><patternFill patternType=\"solid\">" + colour_xml("fgColor", s.fill_color, s.theme_colors, "fill") +
               "<bgColor indexed=\"64\"/></patternFill></fill>";
    }

    std::uint32_t fmt_id = 0;
    if (const auto id = s.format_code ? locale_format_id(*s.format_code) : std::nullopt) {
      fmt_id = *id;
    } else if (s.format_code && !s.format_code->empty() && *s.format_code != "General") {
      auto [it, fresh] = fmt_ids.try_emplace(*s.format_code, 164 + static_cast<std::uint32_t>(fmt_ids.size()));
      if (fresh) {
        num_fmts += "<numFmt numFmtId=\"" + std::to_string(it->second) + "\" formatCode=\"" +
                    xml_escape(*s.format_code) + "\"/>";
      }
      fmt_id = it->second;
    }

    xfs += "<xf numFmtId=\"" + std::to_string(fmt_id) + "\" fontId=\"" + std::to_string(i) + "\" fillId=\"" +
           std::to_string(fill_id) + "\" borderId=\"" + std::to_string(borders.index_of(s)) +
           "\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" "
           "applyNumberFormat=\"1\"" + (s.unlocked || s.hide_formula ? " applyProtection=\"1\">" : ">");
    std::string align;
    switch (s.h_align) {
      case CellHAlign::General: break;
      case CellHAlign::Left: align += " horizontal=\"left\""; break;
      case CellHAlign::Center: align += " horizontal=\"center\""; break;
      case CellHAlign::Right: align += " horizontal=\"right\""; break;
      case CellHAlign::Justify: align += " horizontal=\"justify\""; break;
      case CellHAlign::Fill: align += " horizontal=\"fill\""; break;
      case CellHAlign::CenterAcross: align += " horizontal=\"centerContinuous\""; break;
      case CellHAlign::Distributed: align += " horizontal=\"distributed\""; break;
    }
    if (s.v_align) {
      switch (*s.v_align) {
        case CellVAlign::Top: align += " vertical=\"top\""; break;
        case CellVAlign::Middle: align += " vertical=\"center\""; break;
        case CellVAlign::Bottom: align += " vertical=\"bottom\""; break;
        case CellVAlign::Justify: align += " vertical=\"justify\""; break;
        case CellVAlign::Distributed: align += " vertical=\"distributed\""; break;
      }
    }
    if (s.wrap_text) align += " wrapText=\"1\"";
    if (s.stacked) {
      align += " textRotation=\"255\"";
    } else if (s.rotation && *s.rotation != 0) {
      // Up by 1 to 90 degrees, down by 91 to 180 less 90.
      const std::int32_t turn = std::clamp(*s.rotation, -90, 90);
      align += " textRotation=\"" + std::to_string(turn > 0 ? turn : 90 - turn) + "\"";
    }
    if (s.indent && *s.indent > 0) align += " indent=\"" + std::to_string(std::min<std::uint32_t>(*s.indent, 250)) + "\"";
    if (s.shrink_to_fit) align += " shrinkToFit=\"1\"";
    if (!align.empty()) xfs += "<alignment" + align + "/>";
    if (s.unlocked || s.hide_formula) {
      xfs += std::string("<protection locked=\"") + (s.unlocked ? "0" : "1") + "\" hidden=\"" +
             (s.hide_formula ? "1" : "0") + "\"/>";
    }
    xfs += "</xf>";
  }

  std::string out(kXmlDecl);
  out += "\n<styleSheet xmlns=\"";
  out += kMainNs;
  out += "\">\n  ";
  if (!fmt_ids.empty()) out += "<numFmts count=\"" + std::to_string(fmt_ids.size()) + "\">" + num_fmts + "</numFmts>";
  out += "\n  <fonts count=\"" + std::to_string(styles.size()) + "\">" + fonts + "</fonts>\n";
  out += "  <fills count=\"" + std::to_string(next_fill) +
         "\"><fill><patternFill patternType=\"none\"/></fill><fill><patternFill patternType=\"gray125\"/></fill>" +
         fills + "</fills>\n";
  out +=
      "  <borders count=\"" + std::to_string(borders.count()) + "\">\n"
      "    <border><left/><right/><top/><bottom/><diagonal/></border>\n"
      "    <border><left style=\"thin\"><color rgb=\"FF94A3B8\"/></left><right style=\"thin\"><color "
      "rgb=\"FF94A3B8\"/></right><top style=\"thin\"><color rgb=\"FF94A3B8\"/></top><bottom style=\"thin\"><color "
      "rgb=\"FF94A3B8\"/></bottom><diagonal/></border>\n" + borders.xml() +
      "  </borders>\n"
      "  <cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>\n";
  out += "  <cellXfs count=\"" + std::to_string(styles.size()) + "\">" + xfs + "</cellXfs>\n";
  // The named style the cell formats derive from; programs that list styles show it.
  out += "  <cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>\n  ";
  if (!dxfs.entries().empty()) {
    out += "<dxfs count=\"" + std::to_string(dxfs.entries().size()) + "\">";
    for (const velmora_model::calc::ConditionalRule& d : dxfs.entries()) {
      out += "<dxf>";
      std::string font;
      // A flag set to false is written as such: the rule switches the cell's own off.
      const auto flag = [&](const std::optional<bool>& on, std::string_view tag, std::string_view off) {
        if (on) font += "<" + std::string(tag) + (*on ? "" : " val=\"" + std::string(off) + "\"") + "/>";
      };
      flag(d.bold, "b", "0");
      flag(d.italic, "i", "0");
      flag(d.strike, "strike", "0");
      if (d.font_size_pt && std::isfinite(*d.font_size_pt) && *d.font_size_pt > 0) {
        font += "<sz val=\"";
        append_number(font, *d.font_size_pt);
        font += "\"/>";
      }
      font += colour_xml("color", d.text_color, d.theme_colors, "text");
      flag(d.underline, "u", "none");
      if (!font.empty()) out += "<font>" + font + "</font>";
      if (d.format_code && !d.format_code->empty()) {
        // Ids from the cell formats' run: a code they share keeps its id, another gets its own.
        auto [it, fresh] = fmt_ids.try_emplace(*d.format_code, 164 + static_cast<std::uint32_t>(fmt_ids.size()));
        out += "<numFmt numFmtId=\"" + std::to_string(it->second) + "\" formatCode=\"" + xml_escape(*d.format_code) + "\"/>";
      }
      if (normalize_hex_bare(d.fill_color)) {
        out += "<fill><patternFill>" + colour_xml("bgColor", d.fill_color, d.theme_colors, "fill") + "</patternFill></fill>";
      }
      if (d.borders) out += border_xml(*d.borders);
      out += "</dxf>";
    }
    out += "</dxfs>";
  }
  out += "\n</styleSheet>";
  return out;
}

}  // namespace velmora_ooxml::xlsx::detail
