#include "xlsx/xlsx_ods_shapes.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/model/workbook/shape_kinds.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::xlsx::detail {

namespace {

using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

constexpr double kEmuPerPx = 9525;

// A length ("1.5cm", "0.2in", "3mm", "12pt") in EMU.
std::optional<double> emu(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  static constexpr std::pair<std::string_view, double> kUnits[] = {
      {"cm", 360000}, {"mm", 36000}, {"in", 914400}, {"pt", 12700}, {"pc", 152400}, {"px", 9525}};
  for (const auto& [unit, factor] : kUnits) {
    if (!text->ends_with(unit)) continue;
    try {
      std::size_t used = 0;
      const double v = std::stod(text->substr(0, text->size() - unit.size()), &used);
      if (used == text->size() - unit.size() && std::isfinite(v)) return v * factor;
    } catch (...) {
    }
  }
  return std::nullopt;
}

std::string whole(double emu) { return std::to_string(static_cast<long long>(std::llround(emu))); }

std::string colour(const std::string& hex) {
  return hex.size() == 7 && hex.front() == '#' ? "<a:srgbClr val=\"" + xml_escape(hex.substr(1)) + "\"/>" : std::string();
}

struct Marker {
  std::uint32_t col = 0, row = 0;
  double col_off = 0, row_off = 0;
};

std::string marker(std::string_view tag, const Marker& m) {
  return "<xdr:" + std::string(tag) + "><xdr:col>" + std::to_string(m.col) + "</xdr:col><xdr:colOff>" + whole(m.col_off) +
         "</xdr:colOff><xdr:row>" + std::to_string(m.row) + "</xdr:row><xdr:rowOff>" + whole(m.row_off) + "</xdr:rowOff></xdr:" +
         std::string(tag) + ">";
}

// The cell a point of the sheet (in EMU) falls in, and how far into it.
Marker marker_at(const velmora_model::calc::Sheet& sheet, double x, double y) {
  Marker m;
  const double px = std::max(0.0, x / kEmuPerPx), py = std::max(0.0, y / kEmuPerPx);
  while (m.col < 16383 && velmora_model::calc::column_left_px(sheet, m.col + 1) <= px) ++m.col;
  while (m.row < 1048575 && velmora_model::calc::row_top_px(sheet, m.row + 1) <= py) ++m.row;
  m.col_off = (px - velmora_model::calc::column_left_px(sheet, m.col)) * kEmuPerPx;
  m.row_off = (py - velmora_model::calc::row_top_px(sheet, m.row)) * kEmuPerPx;
  return m;
}

}  // namespace

std::optional<std::string> anchor_from_ods_shape(const velmora_model::calc::OdsShape& shape, const velmora_model::calc::Sheet& sheet,
                                                 std::size_t id) {
  std::string element, name, style, type, end_cell;
  std::optional<double> x, y, w, h, x1, y1, x2, y2, end_x, end_y;
  bool mirror_h = false, mirror_v = false, text_box = false;
  std::vector<std::string> paragraphs;
  int depth = 0, p_depth = -1;
  XmlReader reader(shape.xml);
  for (auto e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
    if (e.kind == EventKind::Error) return std::nullopt;
    if (e.kind == EventKind::Text || e.kind == EventKind::GeneralRef) {
      if (p_depth >= 0 && !paragraphs.empty()) paragraphs.back() += e.kind == EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
      continue;
    }
    if (e.kind == EventKind::End) {
      if (--depth < p_depth) p_depth = -1;
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    const std::string_view local = e.tag.local_name();
    if (element.empty()) {
      element = std::string(local);
      name = get_attr(e.tag, "name").value_or(std::string());
      style = get_attr(e.tag, "style-name").value_or(std::string());
      x = emu(get_attr(e.tag, "x"));
      y = emu(get_attr(e.tag, "y"));
      w = emu(get_attr(e.tag, "width"));
      h = emu(get_attr(e.tag, "height"));
      x1 = emu(get_attr(e.tag, "x1"));
      y1 = emu(get_attr(e.tag, "y1"));
      x2 = emu(get_attr(e.tag, "x2"));
      y2 = emu(get_attr(e.tag, "y2"));
      end_cell = get_attr(e.tag, "end-cell-address").value_or(std::string());
      end_x = emu(get_attr(e.tag, "end-x"));
      end_y = emu(get_attr(e.tag, "end-y"));
    } else if (local == "enhanced-geometry") {
      type = get_attr(e.tag, "type").value_or(std::string());
      mirror_h = get_attr(e.tag, "mirror-horizontal").value_or("false") == "true";
      mirror_v = get_attr(e.tag, "mirror-vertical").value_or("false") == "true";
    } else if (local == "text-box") {
      text_box = true;
    } else if (local == "p" && e.kind == EventKind::Start) {
      paragraphs.emplace_back();
      p_depth = depth + 1;
    } else if (local == "p") {
      paragraphs.emplace_back();
    } else if (local == "line-break" && p_depth >= 0 && !paragraphs.empty()) {
      paragraphs.back() += '\n';
    } else if (local == "tab" && p_depth >= 0 && !paragraphs.empty()) {
      paragraphs.back() += '\t';
    } else if (local == "s" && p_depth >= 0 && !paragraphs.empty()) {
      paragraphs.back() += ' ';
    }
    if (e.kind == EventKind::Start) ++depth;
  }
  const bool line = element == "line";
  std::string preset;
  if (element == "rect") preset = "rect";
  else if (element == "ellipse" || element == "circle") preset = "ellipse";
  else if (element == "frame" && text_box) preset = "rect";
  else if (element == "custom-shape") {
    preset = std::string(velmora_model::calc::preset_of_shape_kind(type));
  } else if (!line) {
    return std::nullopt;
  }
  // The look its graphic style gives it.
  std::string props;
  if (const std::size_t at = shape.styles.find("style:name=\"" + style + "\""); !style.empty() && at != std::string::npos) {
    const std::size_t open = shape.styles.find("<style:graphic-properties", at);
    const std::size_t next = shape.styles.find("<style:style", at + 1);
    if (open != std::string::npos && open < next) props = shape.styles.substr(open, shape.styles.find('>', open) - open);
  }
  const auto prop = [&](std::string_view attr) -> std::string {
    const std::size_t at = props.find(" " + std::string(attr) + "=\"");
    if (at == std::string::npos) return {};
    const std::size_t from = at + attr.size() + 3;
    return props.substr(from, props.find('"', from) - from);
  };
  std::string look;
  if (!line) {
    const std::string fill = prop("draw:fill");
    if (fill == "none" || (element == "frame" && fill.empty())) look += "<a:noFill/>";
    else if (!colour(prop("draw:fill-color")).empty()) look += "<a:solidFill>" + colour(prop("draw:fill-color")) + "</a:solidFill>";
  }
  const std::string stroke = prop("draw:stroke");
  const auto width = emu(prop("svg:stroke-width"));
  look += "<a:ln" + (width ? " w=\"" + whole(*width) + "\"" : std::string()) + ">";
  if (stroke == "none" || (element == "frame" && stroke.empty())) look += "<a:noFill/>";
  else if (!colour(prop("svg:stroke-color")).empty()) look += "<a:solidFill>" + colour(prop("svg:stroke-color")) + "</a:solidFill>";
  look += "</a:ln>";

  // Its place: in its cell, from corner to corner, or on the sheet.
  double left = 0, top = 0, cx = 0, cy = 0;
  bool flip_h = mirror_h, flip_v = mirror_v;
  if (line) {
    if (!x1 || !y1 || !x2 || !y2) return std::nullopt;
    left = std::min(*x1, *x2);
    top = std::min(*y1, *y2);
    cx = std::abs(*x2 - *x1);
    cy = std::abs(*y2 - *y1);
    flip_h = *x2 < *x1;
    flip_v = *y2 < *y1;
  } else {
    cx = w.value_or(0);
    cy = h.value_or(0);
    left = x.value_or(0);
    top = y.value_or(0);
  }
  std::string anchor;
  if (shape.row && shape.col && !line) {
    const Marker from{*shape.col, *shape.row, left, top};
    const double sheet_x = velmora_model::calc::column_left_px(sheet, from.col) * kEmuPerPx + left;
    const double sheet_y = velmora_model::calc::row_top_px(sheet, from.row) * kEmuPerPx + top;
    const auto end = end_cell.empty() ? std::nullopt : velmora_model::calc::parse_cell_ref(end_cell.substr(end_cell.rfind('.') + 1));
    Marker to = marker_at(sheet, sheet_x + cx, sheet_y + cy);
    // A shape that names the cell of its far corner grows with its cells; one without, moves only.
    if (end) to = Marker{end->col, end->row, end_x.value_or(0), end_y.value_or(0)};
    anchor = std::string("<xdr:twoCellAnchor editAs=\"") + (end ? "twoCell" : "oneCell") + "\">" + marker("from", from) + marker("to", to);
    left = sheet_x;
    top = sheet_y;
  } else {
    if (shape.row && shape.col) {
      left += velmora_model::calc::column_left_px(sheet, *shape.col) * kEmuPerPx;
      top += velmora_model::calc::row_top_px(sheet, *shape.row) * kEmuPerPx;
    }
    // On the sheet, where its own place puts it whatever the columns' widths.
    anchor = "<xdr:absoluteAnchor><xdr:pos x=\"" + whole(left) + "\" y=\"" + whole(top) + "\"/><xdr:ext cx=\"" + whole(cx) +
             "\" cy=\"" + whole(cy) + "\"/>";
  }
  const std::string close = anchor.starts_with("<xdr:absoluteAnchor") ? "</xdr:absoluteAnchor>" : "</xdr:twoCellAnchor>";
  const std::string xfrm = "<a:xfrm" + std::string(flip_h ? " flipH=\"1\"" : "") + (flip_v ? " flipV=\"1\"" : "") + "><a:off x=\"" +
                           whole(left) + "\" y=\"" + whole(top) + "\"/><a:ext cx=\"" + whole(cx) + "\" cy=\"" + whole(cy) + "\"/></a:xfrm>";
  const std::string named = "<xdr:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + xml_escape(name) + "\"/>";
  if (line) {
    anchor += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>" + named + "<xdr:cNvSpPr/></xdr:nvSpPr><xdr:spPr>" + xfrm +
              "<a:prstGeom prst=\"line\"><a:avLst/></a:prstGeom>" + look + "</xdr:spPr></xdr:sp>";
  } else {
    std::string words;
    for (const std::string& p : paragraphs) {
      words += "<a:p>" + (p.empty() ? std::string() : "<a:r><a:t>" + xml_escape(p) + "</a:t></a:r>") + "</a:p>";
    }
    if (words.empty()) words = "<a:p/>";
    anchor += "<xdr:sp macro=\"\" textlink=\"\"><xdr:nvSpPr>" + named + "<xdr:cNvSpPr" + (text_box ? " txBox=\"1\"" : "") +
              "/></xdr:nvSpPr><xdr:spPr>" + xfrm + "<a:prstGeom prst=\"" + preset + "\"><a:avLst/></a:prstGeom>" + look +
              "</xdr:spPr><xdr:txBody><a:bodyPr wrap=\"square\" lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"/><a:lstStyle/>" + words +
              "</xdr:txBody></xdr:sp>";
  }
  return anchor + "<xdr:clientData/>" + close;
}

}  // namespace velmora_ooxml::xlsx::detail
