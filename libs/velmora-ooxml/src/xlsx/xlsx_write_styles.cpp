// xl/styles.xml: one font, at most one fill and one cell format per style of the table, the
// custom number formats, the two borders and the differential formats of conditional rules.
#include <cmath>
#include <map>

#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_write_shared.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellVAlign;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

std::optional<std::string> colour(const std::optional<std::string>& text) {
  return text ? normalize_hex_bare(*text) : std::nullopt;
}

}  // namespace

std::string build_styles_xml(const StyleTable& table, const DxfTable& dxfs, double default_font_pt) {
  const auto& styles = table.styles();
  std::string fonts, fills, xfs, num_fmts;
  std::map<std::string, std::uint32_t, std::less<>> fmt_ids;
  std::uint32_t next_fill = 2;
  for (std::size_t i = 0; i < styles.size(); ++i) {
    const CellStyle& s = styles[i];
    fonts += "<font>";
    if (s.bold) fonts += "<b/>";
    if (s.italic) fonts += "<i/>";
    if (s.underline) fonts += "<u/>";
    fonts += "<sz val=\"";
    // A size that is not a finite number would make the part unreadable elsewhere.
    append_number(fonts, s.font_size_pt && std::isfinite(*s.font_size_pt) ? *s.font_size_pt : default_font_pt);
    fonts += "\"/><name val=\"";
    fonts += s.font_family ? xml_escape(*s.font_family) : "Calibri";
    fonts += "\"/>";
    if (const auto c = colour(s.text_color)) fonts += "<color rgb=\"FF" + *c + "\"/>";
    fonts += "</font>";

    std::uint32_t fill_id = 0;
    if (const auto c = colour(s.fill_color)) {
      fill_id = next_fill++;
      fills += "<fill><patternFill patternType=\"solid\"><fgColor rgb=\"FF" + *c +
               "\"/><bgColor indexed=\"64\"/></patternFill></fill>";
    }

    std::uint32_t fmt_id = 0;
    if (s.format_code && !s.format_code->empty() && *s.format_code != "General") {
      auto [it, fresh] = fmt_ids.try_emplace(*s.format_code, 164 + static_cast<std::uint32_t>(fmt_ids.size()));
      if (fresh) {
        num_fmts += "<numFmt numFmtId=\"" + std::to_string(it->second) + "\" formatCode=\"" +
                    xml_escape(*s.format_code) + "\"/>";
      }
      fmt_id = it->second;
    }

    xfs += "<xf numFmtId=\"" + std::to_string(fmt_id) + "\" fontId=\"" + std::to_string(i) + "\" fillId=\"" +
           std::to_string(fill_id) + "\" borderId=\"" + (s.border_all ? "1" : "0") +
           "\" xfId=\"0\" applyFont=\"1\" applyFill=\"1\" applyBorder=\"1\" applyAlignment=\"1\" "
           "applyNumberFormat=\"1\">";
    std::string align;
    switch (s.h_align) {
      case CellHAlign::General: break;
      case CellHAlign::Left: align += " horizontal=\"left\""; break;
      case CellHAlign::Center: align += " horizontal=\"center\""; break;
      case CellHAlign::Right: align += " horizontal=\"right\""; break;
    }
    if (s.v_align) {
      switch (*s.v_align) {
        case CellVAlign::Top: align += " vertical=\"top\""; break;
        case CellVAlign::Middle: align += " vertical=\"center\""; break;
        case CellVAlign::Bottom: align += " vertical=\"bottom\""; break;
      }
    }
    if (s.wrap_text) align += " wrapText=\"1\"";
    if (!align.empty()) xfs += "<alignment" + align + "/>";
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
      "  <borders count=\"2\">\n"
      "    <border><left/><right/><top/><bottom/><diagonal/></border>\n"
      "    <border><left style=\"thin\"><color rgb=\"FF94A3B8\"/></left><right style=\"thin\"><color "
      "rgb=\"FF94A3B8\"/></right><top style=\"thin\"><color rgb=\"FF94A3B8\"/></top><bottom style=\"thin\"><color "
      "rgb=\"FF94A3B8\"/></bottom><diagonal/></border>\n"
      "  </borders>\n"
      "  <cellStyleXfs count=\"1\"><xf numFmtId=\"0\" fontId=\"0\" fillId=\"0\" borderId=\"0\"/></cellStyleXfs>\n";
  out += "  <cellXfs count=\"" + std::to_string(styles.size()) + "\">" + xfs + "</cellXfs>\n";
  // The named style the cell formats derive from; programs that list styles show it.
  out += "  <cellStyles count=\"1\"><cellStyle name=\"Normal\" xfId=\"0\" builtinId=\"0\"/></cellStyles>\n  ";
  if (!dxfs.entries().empty()) {
    out += "<dxfs count=\"" + std::to_string(dxfs.entries().size()) + "\">";
    for (const DxfEntry& d : dxfs.entries()) {
      out += "<dxf>";
      if (const auto c = colour(d.text)) out += "<font><color rgb=\"FF" + *c + "\"/></font>";
      if (const auto c = normalize_hex_bare(d.fill)) {
        out += "<fill><patternFill><bgColor rgb=\"FF" + *c + "\"/></patternFill></fill>";
      }
      out += "</dxf>";
    }
    out += "</dxfs>";
  }
  out += "\n</styleSheet>";
  return out;
}

}  // namespace velmora_ooxml::xlsx::detail
