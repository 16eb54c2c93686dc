#include "ods/ods_drawing_shapes.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "ods/ods_charts.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/model/workbook/shape_kinds.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

namespace {

using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

constexpr double kEmuPerCm = 360000;
constexpr double kPxPerCm = 96 / 2.54;

struct Corner {
  std::uint32_t col = 0, row = 0;
  double col_off = 0, row_off = 0;  // EMU
};

std::string cm(double emu) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.4fcm", emu / kEmuPerCm);
  return buf;
}

std::optional<double> number(std::string_view text) {
  try {
    std::size_t used = 0;
    const double v = std::stod(std::string(text), &used);
    return used > 0 && std::isfinite(v) ? std::optional<double>(v) : std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
}

}  // namespace

std::optional<velmora_model::calc::OdsShape> ods_shape_from_anchor(std::string_view anchor, const velmora_model::calc::Sheet& sheet) {
  std::string kind;  // twoCell, oneCell, absolute
  std::string object;  // sp, cxnSp
  std::string name, preset, fill, line;
  bool no_fill = false, no_line = false, flip_h = false, flip_v = false;
  std::optional<double> line_w, off_x, off_y, ext_x, ext_y, pos_x, pos_y, size_x, size_y;
  Corner from, to;
  Corner* corner = nullptr;
  std::string field;
  std::vector<std::string> paragraphs;
  // Where the reader stands: in spPr's fill, in its line; in the words.
  bool in_sp_pr = false, in_ln = false, in_text = false, in_t = false;
  int depth = 0, group = 0;
  XmlReader reader(anchor);
  for (auto e = reader.next(); e.kind != EventKind::Eof; e = reader.next()) {
    if (e.kind == EventKind::Error) return std::nullopt;
    if (e.kind == EventKind::Text || e.kind == EventKind::GeneralRef) {
      const std::string text = e.kind == EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
      if (in_t && !paragraphs.empty()) paragraphs.back() += text;
      if (corner && !field.empty()) {
        const auto v = number(text);
        if (v && field == "col") corner->col = static_cast<std::uint32_t>(std::max(0.0, *v));
        if (v && field == "row") corner->row = static_cast<std::uint32_t>(std::max(0.0, *v));
        if (v && field == "colOff") corner->col_off = *v;
        if (v && field == "rowOff") corner->row_off = *v;
      }
      continue;
    }
    const std::string_view local = e.tag.local_name();
    if (e.kind == EventKind::End) {
      --depth;
      if (local == "from" || local == "to") corner = nullptr;
      if (local == "col" || local == "row" || local == "colOff" || local == "rowOff") field.clear();
      if (local == "spPr") in_sp_pr = false;
      if (local == "ln") in_ln = false;
      if (local == "txBody") in_text = false;
      if (local == "t") in_t = false;
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    if (e.kind == EventKind::Start) ++depth;
    const auto attr = [&](std::string_view n) { return get_attr(e.tag, n); };
    if (depth <= 1 && (local == "twoCellAnchor" || local == "oneCellAnchor" || local == "absoluteAnchor")) {
      kind = std::string(local.substr(0, local.size() - 6));
      // A two-cell anchor that neither moves nor sizes with its cells stands on the sheet; one
      // that moves only, in its first cell.
      const auto edit = attr("editAs");
      if (kind == "twoCell" && edit && *edit == "absolute") kind = "fixed";
      if (kind == "twoCell" && edit && *edit == "oneCell") kind = "oneCell";
    } else if (local == "grpSp" || local == "graphicFrame" || local == "pic") {
      ++group;
    } else if (object.empty() && (local == "sp" || local == "cxnSp")) {
      object = std::string(local);
    } else if (local == "from" && object.empty()) {
      corner = &from;
    } else if (local == "to" && object.empty()) {
      corner = &to;
    } else if (corner && (local == "col" || local == "row" || local == "colOff" || local == "rowOff")) {
      field = std::string(local);
    } else if (local == "pos" && object.empty()) {
      pos_x = attr("x") ? number(*attr("x")) : std::nullopt;
      pos_y = attr("y") ? number(*attr("y")) : std::nullopt;
    } else if (local == "ext" && object.empty() && attr("cx")) {
      size_x = number(*attr("cx"));
      size_y = attr("cy") ? number(*attr("cy")) : std::nullopt;
    } else if (local == "cNvPr" && name.empty()) {
      name = attr("name").value_or(std::string());
    } else if (local == "spPr") {
      in_sp_pr = e.kind == EventKind::Start;
    } else if (in_sp_pr && local == "xfrm") {
      flip_h = attr("flipH").value_or("0") == "1";
      flip_v = attr("flipV").value_or("0") == "1";
    } else if (in_sp_pr && local == "off") {
      off_x = attr("x") ? number(*attr("x")) : std::nullopt;
      off_y = attr("y") ? number(*attr("y")) : std::nullopt;
    } else if (in_sp_pr && local == "ext") {
      ext_x = attr("cx") ? number(*attr("cx")) : std::nullopt;
      ext_y = attr("cy") ? number(*attr("cy")) : std::nullopt;
    } else if (in_sp_pr && local == "prstGeom") {
      preset = attr("prst").value_or(std::string());
    } else if (in_sp_pr && local == "ln") {
      in_ln = e.kind == EventKind::Start;
      if (const auto w = attr("w")) line_w = number(*w);
    } else if (in_sp_pr && local == "noFill") {
      (in_ln ? no_line : no_fill) = true;
    } else if (in_sp_pr && local == "srgbClr") {
      const std::string hex = attr("val").value_or(std::string());
      if (hex.size() == 6) (in_ln ? line : fill) = "#" + hex;
    } else if (local == "txBody") {
      in_text = e.kind == EventKind::Start;
    } else if (in_text && local == "p") {
      paragraphs.emplace_back();
    } else if (in_text && local == "t") {
      in_t = e.kind == EventKind::Start;
    }
  }
  if (group > 0 || object.empty() || kind.empty()) return std::nullopt;
  const bool is_line = object == "cxnSp" || preset == "line" || preset == "straightConnector1";
  // The shape's size: as drawn, or as its corners span.
  const auto corner_px = [&](const Corner& c) {
    return std::pair(velmora_model::calc::column_left_px(sheet, c.col) + c.col_off / kEmuPerCm * kPxPerCm,
                     velmora_model::calc::row_top_px(sheet, c.row) + c.row_off / kEmuPerCm * kPxPerCm);
  };
  double w = ext_x.value_or(size_x.value_or(0)), h = ext_y.value_or(size_y.value_or(0));
  if (kind != "absolute" && (!ext_x || !ext_y) && to.col + to.row > 0) {
    const auto [x0, y0] = corner_px(from);
    const auto [x1, y1] = corner_px(to);
    w = std::max(0.0, x1 - x0) / kPxPerCm * kEmuPerCm;
    h = std::max(0.0, y1 - y0) / kPxPerCm * kEmuPerCm;
  }
  velmora_model::calc::OdsShape out;
  const std::string style = "gr1";
  std::string props;
  if (is_line) {
    props = "draw:fill=\"none\"";
  } else if (no_fill) {
    props = "draw:fill=\"none\"";
  } else if (!fill.empty()) {
    props = "draw:fill=\"solid\" draw:fill-color=\"" + fill + "\"";
  }
  // The box keeps the size the file gave it, whatever its words.
  if (!is_line) props += " draw:auto-grow-height=\"false\" draw:auto-grow-width=\"false\"";
  if (no_line) {
    props += " draw:stroke=\"none\"";
  } else {
    props += " draw:stroke=\"solid\"";
    if (!line.empty()) props += " svg:stroke-color=\"" + line + "\"";
    if (line_w && *line_w > 0) props += " svg:stroke-width=\"" + cm(*line_w) + "\"";
  }
  out.styles = "<style:style style:name=\"" + style + "\" style:family=\"graphic\"><style:graphic-properties " + props + "/></style:style>";
  std::string words;
  for (const std::string& p : paragraphs) words += "<text:p>" + xml_escape(p) + "</text:p>";
  const std::string named = "draw:name=\"" + xml_escape(name) + "\" draw:style-name=\"" + style + "\"";
  if (is_line) {
    // A line stands on the sheet, from corner to corner of its box.
    double x = 0, y = 0;
    if (kind == "absolute") {
      x = pos_x.value_or(0);
      y = pos_y.value_or(0);
    } else {
      const auto [px, py] = corner_px(from);
      x = px / kPxPerCm * kEmuPerCm;
      y = py / kPxPerCm * kEmuPerCm;
    }
    const double x1 = flip_h ? x + w : x, x2 = flip_h ? x : x + w;
    const double y1 = flip_v ? y + h : y, y2 = flip_v ? y : y + h;
    out.xml = "<draw:line " + named + " svg:x1=\"" + cm(x1) + "\" svg:y1=\"" + cm(y1) + "\" svg:x2=\"" + cm(x2) + "\" svg:y2=\"" +
              cm(y2) + "\">" + words + "</draw:line>";
    return out;
  }
  const std::string type(velmora_model::calc::shape_kind_of_preset(preset));
  std::string place = "svg:width=\"" + cm(w) + "\" svg:height=\"" + cm(h) + "\"";
  if (kind == "absolute") {
    place += " svg:x=\"" + cm(pos_x.value_or(0)) + "\" svg:y=\"" + cm(pos_y.value_or(0)) + "\"";
  } else if (kind == "fixed") {
    const auto [px, py] = corner_px(from);
    place += " svg:x=\"" + cm(px / kPxPerCm * kEmuPerCm) + "\" svg:y=\"" + cm(py / kPxPerCm * kEmuPerCm) + "\"";
  } else {
    // In its cell, as far into it as the file put it; a two-cell shape names the cell of its far corner.
    place += " svg:x=\"" + cm(from.col_off) + "\" svg:y=\"" + cm(from.row_off) + "\"";
    out.row = from.row;
    out.col = from.col;
    if (kind == "twoCell") {
      place = "table:end-cell-address=\"" + xml_escape(sheet_ref(sheet.name)) + "." +
              velmora_model::calc::col_index_to_label(to.col) + std::to_string(to.row + 1) + "\" table:end-x=\"" + cm(to.col_off) +
              "\" table:end-y=\"" + cm(to.row_off) + "\" " + place;
    }
  }
  const std::string flips = std::string(flip_h ? " draw:mirror-horizontal=\"true\"" : "") + (flip_v ? " draw:mirror-vertical=\"true\"" : "");
  out.xml = "<draw:custom-shape " + named + " " + place + ">" + words +
            "<draw:enhanced-geometry svg:viewBox=\"0 0 21600 21600\" draw:type=\"" + type + "\"" + flips + "/></draw:custom-shape>";
  return out;
}

}  // namespace velmora_odf::ods::detail
