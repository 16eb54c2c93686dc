// A sheet's chart as a chart part, and the drawing anchor that places it.
#include <algorithm>
#include <cmath>
#include <iterator>
#include <string_view>

#include "velmora/model/workbook/chart_data.h"
#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_column_width.h"
#include "xlsx/xlsx_write_shared.h"
#include "xlsx/xlsx_write_side_parts.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::ChartKind;
using velmora_model::calc::ChartSpec;
using velmora_model::calc::Sheet;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

std::string_view plot_element(ChartKind kind) {
  switch (kind) {
    case ChartKind::Bar: return "c:barChart";
    case ChartKind::Line: return "c:lineChart";
    case ChartKind::Area: return "c:areaChart";
    case ChartKind::Pie: return "c:pieChart";
    case ChartKind::Scatter: return "c:scatterChart";
  }
  return "c:barChart";
}

std::string axis(std::string_view element, int id, int cross, std::string_view pos) {
  return "<c:" + std::string(element) + "><c:axId val=\"" + std::to_string(id) +
         "\"/><c:scaling><c:orientation val=\"minMax\"/></c:scaling><c:delete val=\"0\"/><c:axPos val=\"" +
         std::string(pos) + "\"/><c:crossAx val=\"" + std::to_string(cross) + "\"/></c:" + std::string(element) + ">";
}

// The sheet name quoted for a reference, an apostrophe in it doubled.
std::string quoted_sheet(const std::string& name) {
  std::string q;
  for (char c : name) {
    if (c == '\'') q.push_back('\'');
    q.push_back(c);
  }
  // Apostrophes stay as they are in element text, so the reference reads as written.
  std::string escaped = xml_escape(q);
  for (std::size_t at = escaped.find("&apos;"); at != std::string::npos; at = escaped.find("&apos;", at + 1)) {
    escaped.replace(at, 6, "'");
  }
  return "'" + escaped + "'!";
}

std::string column_ref(const std::string& prefix, std::uint32_t r0, std::uint32_t r1, std::uint32_t col) {
  std::string out = prefix;
  append_cell_ref(out, r0, col);
  if (r1 != r0) {
    out += ":";
    append_cell_ref(out, r1, col);
  }
  return out;
}

void append_marker(std::string& out, std::string_view element, const std::pair<std::uint32_t, double>& col,
                   const std::pair<std::uint32_t, double>& row) {
  const auto emu = [](double px) { return std::to_string(std::llround(std::max(px, 0.0) * 9525)); };
  out += "<xdr:" + std::string(element) + "><xdr:col>" + std::to_string(col.first) + "</xdr:col><xdr:colOff>" +
         emu(col.second) + "</xdr:colOff><xdr:row>" + std::to_string(row.first) + "</xdr:row><xdr:rowOff>" +
         emu(row.second) + "</xdr:rowOff></xdr:" + std::string(element) + ">";
}

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// The colour the other programs give the n-th series (or slice) of a new chart: the accents of
// their default theme, then the same darker. Written out, since a workbook may have no theme to
// take them from, and a series without one shows nothing.
std::string_view chart_series_colour(std::size_t n) {
  static constexpr std::string_view kColours[] = {"4472C4", "ED7D31", "A5A5A5", "FFC000", "5B9BD5", "70AD47",
                                                  "264478", "9E480E", "636363", "997300", "255E91", "43682B"};
  return kColours[n % std::size(kColours)];
}

std::string solid_fill(std::size_t n) {
  return "<a:solidFill><a:srgbClr val=\"" + std::string(chart_series_colour(n)) + "\"/></a:solidFill>";
}

// A series' own look: lines for lines and points, areas for the rest; a pie's slices each in
// their own colour.
std::string series_look(ChartKind kind, std::size_t n, std::uint32_t points) {
  switch (kind) {
    case ChartKind::Line:
      return "<c:spPr><a:ln w=\"28575\" cap=\"rnd\">" + solid_fill(n) + "<a:round/></a:ln></c:spPr>"
             "<c:marker><c:symbol val=\"none\"/></c:marker>";
    case ChartKind::Scatter:
      return "<c:spPr><a:ln w=\"19050\">" + solid_fill(n) + "</a:ln></c:spPr><c:marker><c:symbol val=\"circle\"/>"
             "<c:size val=\"5\"/><c:spPr>" + solid_fill(n) + "<a:ln>" + solid_fill(n) + "</a:ln></c:spPr></c:marker>";
    case ChartKind::Pie: {
      std::string out = "<c:spPr><a:ln><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill></a:ln></c:spPr>";
      for (std::uint32_t k = 0; k < points; ++k) {
        out += "<c:dPt><c:idx val=\"" + std::to_string(k) + "\"/><c:bubble3D val=\"0\"/><c:spPr>" + solid_fill(k) +
               "<a:ln><a:solidFill><a:srgbClr val=\"FFFFFF\"/></a:solidFill></a:ln></c:spPr></c:dPt>";
      }
      return out;
    }
    case ChartKind::Bar:
    case ChartKind::Area: return "<c:spPr>" + solid_fill(n) + "</c:spPr>";
  }
  return {};
}

}  // namespace

std::string build_chart_xml(const ChartSpec& chart, const Sheet& sheet) {
  const velmora_model::calc::ChartTable t = velmora_model::calc::chart_table(chart, sheet);
  const std::string prefix = quoted_sheet(sheet.name);
  const std::string_view plot = plot_element(chart.kind);
  const bool scatter = chart.kind == ChartKind::Scatter;
  const bool axes = chart.kind != ChartKind::Pie;
  std::string head;
  switch (chart.kind) {
    case ChartKind::Bar: head = "<c:barDir val=\"col\"/><c:grouping val=\"clustered\"/>"; break;
    case ChartKind::Line:
    case ChartKind::Area: head = "<c:grouping val=\"standard\"/>"; break;
    case ChartKind::Scatter: head = "<c:scatterStyle val=\"lineMarker\"/>"; break;
    case ChartKind::Pie: head = "<c:varyColors val=\"1\"/>"; break;
  }

  std::string out(kXmlDecl);
  out += "\n<c:chartSpace xmlns:c=\"";
  out += kChartNs;
  out += "\" xmlns:a=\"";
  out += kDrawingMainNs;
  out += "\">\n  <c:chart>\n    <c:title><c:tx><c:rich><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>";
  out += xml_escape(chart.title);
  out += "</a:t></a:r></a:p></c:rich></c:tx></c:title>\n    <c:plotArea>\n      <";
  out += plot;
  out += ">" + head + "\n";
  const std::string cat = t.category_col ? column_ref(prefix, t.first_row, t.last_row, *t.category_col) : "";
  for (std::uint32_t col = t.first_col; col <= t.last_col; ++col) {
    const std::string n = std::to_string(col - t.first_col);
    out += "        <c:ser>\n          <c:idx val=\"" + n + "\"/><c:order val=\"" + n + "\"/>\n";
    if (t.name_row) {
      out += "          <c:tx><c:strRef><c:f>" + column_ref(prefix, *t.name_row, *t.name_row, col) +
             "</c:f></c:strRef></c:tx>\n";
    }
    // Slices past the first thousand, which no one tells apart, keep the program's colours.
    const std::uint32_t points = t.last_row >= t.first_row ? std::min<std::uint32_t>(t.last_row - t.first_row + 1, 1000) : 0;
    out += "          " + series_look(chart.kind, col - t.first_col, points) + "\n";
    const std::string val = column_ref(prefix, t.first_row, t.last_row, col);
    if (scatter) {
      if (!cat.empty()) out += "          <c:xVal><c:numRef><c:f>" + cat + "</c:f></c:numRef></c:xVal>\n";
      out += "          <c:yVal><c:numRef><c:f>" + val + "</c:f></c:numRef></c:yVal>\n";
    } else {
      if (!cat.empty()) out += "          <c:cat><c:strRef><c:f>" + cat + "</c:f></c:strRef></c:cat>\n";
      out += "          <c:val><c:numRef><c:f>" + val + "</c:f></c:numRef></c:val>\n";
    }
    out += "        </c:ser>\n";
  }
  if (axes) out += "        <c:axId val=\"10\"/><c:axId val=\"20\"/>\n";
  out += "      </";
  out += plot;
  out += ">\n";
  if (axes) {
    out += "      " + axis(scatter ? "valAx" : "catAx", 10, 20, "b") + axis("valAx", 20, 10, "l") + "\n";
  }
  out += "    </c:plotArea>\n";
  if (t.last_col > t.first_col) out += "    <c:legend><c:legendPos val=\"r\"/></c:legend>\n";
  out += "  </c:chart>\n</c:chartSpace>";
  return out;
}

std::string chart_anchor_xml(const ChartSpec& chart, const Sheet& sheet, std::size_t shape_id,
                             const std::string& rel_id) {
  using velmora_model::calc::column_at_px;
  using velmora_model::calc::row_at_px;
  // Counted as the file will be read back: a hidden column without a width of its own is
  // written with the default one.
  Sheet sizes;
  sizes.col_widths = sheet.col_widths;
  sizes.row_heights = sheet.row_heights;
  for (std::uint32_t c : sheet.hidden_cols) sizes.col_widths.emplace(c, column_px(12, 11));
  const double x = finite_or(chart.x_px, 0), y = finite_or(chart.y_px, 0);
  const double w = std::max(finite_or(chart.width_px, 420), 1.0), h = std::max(finite_or(chart.height_px, 220), 1.0);
  std::string out = "<xdr:twoCellAnchor>";
  append_marker(out, "from", column_at_px(sizes, x), row_at_px(sizes, y));
  append_marker(out, "to", column_at_px(sizes, x + w), row_at_px(sizes, y + h));
  out += "<xdr:graphicFrame macro=\"\"><xdr:nvGraphicFramePr><xdr:cNvPr id=\"" + std::to_string(shape_id) +
         "\" name=\"" + xml_escape(chart.title) +
         "\"/><xdr:cNvGraphicFramePr/></xdr:nvGraphicFramePr><xdr:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" "
         "cy=\"0\"/></xdr:xfrm><a:graphic><a:graphicData uri=\"" +
         std::string(kChartNs) + "\"><c:chart xmlns:c=\"" + std::string(kChartNs) + "\" xmlns:r=\"" +
         std::string(kOfficeRelNs) + "\" r:id=\"" + rel_id +
         "\"/></a:graphicData></a:graphic></xdr:graphicFrame><xdr:clientData/></xdr:twoCellAnchor>";
  return out;
}

std::string picture_anchor_xml(const velmora_model::calc::SheetPicture& picture, const Sheet& sheet,
                               std::size_t shape_id, const std::string& rel_id) {
  using velmora_model::calc::column_left_px;
  using velmora_model::calc::row_top_px;
  const auto emu = [](double px) { return std::to_string(std::llround(std::clamp(finite_or(px, 0), 0.0, 1e9))); };
  const auto px_emu = [&](double px) { return emu(finite_or(px, 0) * 9525); };
  const std::string_view kind = picture.anchor;
  const bool two = kind == "twoCell" && picture.to.has_value();
  const bool absolute = kind == "absolute";
  const std::string ext = "<xdr:ext cx=\"" + px_emu(picture.width_px) + "\" cy=\"" + px_emu(picture.height_px) + "\"/>";
  const double x = absolute ? picture.x_px : column_left_px(sheet, picture.from.col) + finite_or(picture.from.dx_px, 0);
  const double y = absolute ? picture.y_px : row_top_px(sheet, picture.from.row) + finite_or(picture.from.dy_px, 0);
  std::string out;
  if (two) {
    out = "<xdr:twoCellAnchor";
    if (picture.edit_as && (*picture.edit_as == "oneCell" || *picture.edit_as == "absolute")) {
      out += " editAs=\"" + *picture.edit_as + "\"";
    }
    out += ">";
  } else {
    out = absolute ? "<xdr:absoluteAnchor>" : "<xdr:oneCellAnchor>";
  }
  if (absolute) {
    out += "<xdr:pos x=\"" + px_emu(picture.x_px) + "\" y=\"" + px_emu(picture.y_px) + "\"/>";
  } else {
    append_marker(out, "from", {picture.from.col, finite_or(picture.from.dx_px, 0)},
                  {picture.from.row, finite_or(picture.from.dy_px, 0)});
  }
  if (two) {
    append_marker(out, "to", {picture.to->col, finite_or(picture.to->dx_px, 0)},
                  {picture.to->row, finite_or(picture.to->dy_px, 0)});
  } else {
    out += ext;
  }
  out += "<xdr:pic><xdr:nvPicPr><xdr:cNvPr id=\"" + std::to_string(shape_id) + "\" name=\"" +
         xml_escape(picture.name.empty() ? "Picture " + std::to_string(shape_id) : picture.name) + "\"";
  if (!picture.description.empty()) out += " descr=\"" + xml_escape(picture.description) + "\"";
  out += "/><xdr:cNvPicPr><a:picLocks noChangeAspect=\"1\"/></xdr:cNvPicPr></xdr:nvPicPr><xdr:blipFill><a:blip xmlns:r=\"";
  out += kOfficeRelNs;
  out += "\" r:embed=\"" + rel_id + "\"/><a:stretch><a:fillRect/></a:stretch></xdr:blipFill><xdr:spPr><a:xfrm><a:off x=\"" +
         px_emu(x) + "\" y=\"" + px_emu(y) + "\"/><a:ext cx=\"" + px_emu(picture.width_px) + "\" cy=\"" +
         px_emu(picture.height_px) + "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></xdr:spPr></xdr:pic><xdr:clientData/>";
  out += two ? "</xdr:twoCellAnchor>" : absolute ? "</xdr:absoluteAnchor>" : "</xdr:oneCellAnchor>";
  return out;
}

}  // namespace velmora_ooxml::xlsx::detail
