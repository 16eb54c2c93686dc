#include "ods/ods_charts.h"

#include <array>
#include <cmath>

#include "ods/ods_numbers.h"
#include "velmora/json/base64.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods {

using velmora_model::calc::ChartKind;
using velmora_model::calc::ChartSpec;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

// A sheet name as the sheet part of a cell address, quoted unless it is a plain word.
std::string detail::sheet_ref(std::string_view sheet) {
  bool plain = !sheet.empty();
  for (char c : sheet) {
    bool word = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                static_cast<unsigned char>(c) >= 0x80;
    plain = plain && word;
  }
  if (plain) return std::string(sheet);
  std::string out = "'";
  for (char c : sheet) {
    out += c;
    if (c == '\'') out += '\'';
  }
  return out + "'";
}

namespace {

using detail::sheet_ref;

struct RangeEnd {
  std::string sheet;
  std::uint32_t row = 0, col = 0;
};

// One end of a cell range address ("'My Sheet'.$B$2" or ".B2"); the sheet part unquoted.
std::optional<RangeEnd> range_end(std::string_view text) {
  text = detail::trim(text);
  std::size_t dot = std::string_view::npos;
  bool quoted = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    else if (text[i] == '.' && !quoted) dot = i;
  }
  RangeEnd out;
  std::string_view cell = text;
  if (dot != std::string_view::npos) {
    std::string_view sheet = text.substr(0, dot);
    cell = text.substr(dot + 1);
    while (!sheet.empty() && sheet.front() == '$') sheet.remove_prefix(1);
    if (sheet.size() >= 2 && sheet.front() == '\'' && sheet.back() == '\'') {
      sheet = sheet.substr(1, sheet.size() - 2);
      for (std::size_t i = 0; i < sheet.size(); ++i) {
        out.sheet += sheet[i];
        if (sheet[i] == '\'' && i + 1 < sheet.size() && sheet[i + 1] == '\'') ++i;
      }
    } else {
      out.sheet = std::string(sheet);
    }
  }
  std::string plain;
  for (char c : cell)
    if (c != '$') plain += c;
  auto ref = velmora_model::calc::parse_cell_ref(plain);
  if (!ref) return std::nullopt;
  out.row = ref->row;
  out.col = ref->col;
  return out;
}

// The first range of a range list ("A.A1:A.A5 A.B1:A.B5"), its ends ordered.
std::optional<std::pair<RangeEnd, RangeEnd>> first_range(std::string_view text) {
  text = detail::trim(text);
  bool quoted = false;
  std::size_t colon = std::string_view::npos, end = text.size();
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\'') quoted = !quoted;
    else if (!quoted && text[i] == ' ') {
      end = i;
      break;
    } else if (!quoted && text[i] == ':' && colon == std::string_view::npos) {
      colon = i;
    }
  }
  text = text.substr(0, end);
  auto a = range_end(colon == std::string_view::npos || colon >= end ? text : text.substr(0, colon));
  auto b = colon == std::string_view::npos || colon >= end ? a : range_end(text.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  if (b->sheet.empty()) b->sheet = a->sheet;
  return std::pair{RangeEnd{a->sheet, std::min(a->row, b->row), std::min(a->col, b->col)},
                   RangeEnd{a->sheet, std::max(a->row, b->row), std::max(a->col, b->col)}};
}

std::string a1(std::uint32_t row, std::uint32_t col) {
  return velmora_model::calc::col_index_to_label(col) + std::to_string(std::uint64_t{row} + 1);
}

std::optional<ChartKind> kind_of(std::string_view cls) {
  if (auto colon = cls.rfind(':'); colon != std::string_view::npos) cls.remove_prefix(colon + 1);
  if (cls == "bar") return ChartKind::Bar;
  if (cls == "line") return ChartKind::Line;
  if (cls == "area") return ChartKind::Area;
  if (cls == "circle" || cls == "ring") return ChartKind::Pie;
  if (cls == "scatter" || cls == "bubble") return ChartKind::Scatter;
  return std::nullopt;
}

// The model's kind nearest to one it lacks: a radar draws its series as lines round a centre,
// a filled radar as areas; stock, surface and Gantt charts show as bars.
ChartKind nearest_kind(std::string_view cls) {
  if (auto colon = cls.rfind(':'); colon != std::string_view::npos) cls.remove_prefix(colon + 1);
  if (cls == "radar") return ChartKind::Line;
  if (cls == "filled-radar") return ChartKind::Area;
  return ChartKind::Bar;
}

std::string_view class_of(ChartKind kind) {
  switch (kind) {
    case ChartKind::Bar: return "chart:bar";
    case ChartKind::Line: return "chart:line";
    case ChartKind::Area: return "chart:area";
    case ChartKind::Pie: return "chart:circle";
    case ChartKind::Scatter: return "chart:scatter";
  }
  return "chart:bar";
}


std::string cell_range(std::string_view sheet, std::uint32_t r0, std::uint32_t c0, std::uint32_t r1,
                       std::uint32_t c1) {
  std::string s = sheet_ref(sheet);
  return s + "." + a1(r0, c0) + ":" + s + "." + a1(r1, c1);
}

std::string cm(double px) { return detail::format_cm(std::isfinite(px) && px > 0 ? px : 0); }

// The chart's range as (first row, first column, last row, last column); A1:B6 when unreadable.
std::array<std::uint32_t, 4> data_area(const ChartSpec& chart) {
  if (auto r = first_range(chart.data_range)) return {r->first.row, r->first.col, r->second.row, r->second.col};
  return {0, 0, 5, 1};
}

}  // namespace

std::optional<ChartSpec> parse_ods_chart(std::string_view xml, const Sheet& sheet, bool* whole) {
  std::optional<ChartKind> kind;
  bool chart_seen = false;
  std::string title, plot_range, categories, chart_class;
  struct Series {
    std::string name, values;
    std::vector<std::string> domains;
  };
  std::vector<Series> series;
  bool in_series = false;
  int axis_depth = 0, title_depth = 0;
  bool in_title = false, in_title_p = false;
  XmlReader reader(xml);
  for (;;) {
    Event ev = reader.next();
    if (ev.kind == EventKind::Eof || ev.kind == EventKind::Error) break;
    if (ev.kind == EventKind::Text || ev.kind == EventKind::GeneralRef) {
      if (in_title_p) title += ev.kind == EventKind::Text ? decode_text(ev.text) : decode_general_ref(ev.text);
      continue;
    }
    bool start = ev.kind == EventKind::Start, empty = ev.kind == EventKind::Empty;
    if (!start && !empty && ev.kind != EventKind::End) continue;
    std::string_view name = ev.tag.local_name();
    if (ev.kind == EventKind::End) {
      if (name == "axis" && axis_depth > 0) --axis_depth;
      else if (name == "title" && in_title && --title_depth == 0) in_title = false;
      else if (name == "p") in_title_p = false;
      else if (name == "series") in_series = false;
      continue;
    }
    if (name == "chart") {
      // office:chart holds chart:chart; the first with a class decides.
      if (auto cls = get_attr(ev.tag, "class"); cls && !chart_seen) {
        chart_seen = true;
        kind = kind_of(*cls);
        chart_class = *cls;
      }
    } else if (name == "title") {
      if (!empty && axis_depth == 0 && !in_title && title.empty()) {
        in_title = true;
        title_depth = 1;
      } else if (!empty && in_title) {
        ++title_depth;
      }
    } else if (name == "p" && in_title && start) {
      if (!title.empty()) title += ' ';
      in_title_p = true;
    } else if (name == "axis") {
      if (start) ++axis_depth;
    } else if (name == "plot-area") {
      if (auto r = get_attr(ev.tag, "cell-range-address")) plot_range = *r;
    } else if (name == "categories") {
      if (auto r = get_attr(ev.tag, "cell-range-address"); r && categories.empty()) categories = *r;
    } else if (name == "series") {
      Series& s = series.emplace_back();
      s.values = get_attr(ev.tag, "values-cell-range-address").value_or("");
      s.name = get_attr(ev.tag, "label-cell-address").value_or("");
      in_series = start;
    } else if (name == "domain" && in_series) {
      series.back().domains.push_back(get_attr(ev.tag, "cell-range-address").value_or(""));
    }
  }
  if (!chart_seen) return std::nullopt;
  if (whole) *whole = kind.has_value();
  if (!kind) kind = nearest_kind(chart_class);
  if (series.empty() || series.front().values.empty()) {
    if (plot_range.empty()) return std::nullopt;
    series.assign(1, Series{"", plot_range, {}});
  }
  const bool bubble = chart_class.ends_with("bubble");
  auto area = [&](std::string_view text) -> std::optional<velmora_model::calc::ChartArea> {
    auto r = first_range(text);
    if (!r) return std::nullopt;
    return velmora_model::calc::ChartArea{r->first.sheet.empty() || r->first.sheet == sheet.name,
                                          {r->first.row, r->first.col, r->second.row, r->second.col}};
  };
  std::vector<velmora_model::calc::ChartSeriesCells> cells;
  for (const Series& s : series) {
    auto& c = cells.emplace_back();
    if (!s.name.empty()) c.name = area(s.name);
    if (bubble) {
      // A bubble's values are its sizes; its points are the first domain (y) over the second (x).
      c.values = area(s.domains.empty() ? std::string() : s.domains[0]);
      c.categories = area(s.domains.size() > 1 ? s.domains[1] : std::string());
    } else {
      c.values = area(s.values);
      c.categories = area(s.domains.empty() ? categories : s.domains[0]);
    }
  }
  const auto& first = cells.front();
  if (!first.values || !first.values->own_sheet) return std::nullopt;
  ChartSpec chart;
  chart.kind = *kind;
  chart.title = std::string(detail::trim(title));
  chart.data_range = velmora_model::calc::chart_range_read(cells, sheet);
  return chart;
}

namespace detail {

void attach_charts(const SafeZipArchive& archive, const std::vector<OdsChartFrame>& frames,
                   std::vector<Sheet>& sheets) {
  for (const OdsChartFrame& f : frames) {
    if (f.sheet >= sheets.size()) continue;
    std::string_view object = f.object;
    while (object.starts_with("./")) object.remove_prefix(2);
    while (object.ends_with("/")) object.remove_suffix(1);
    if (object.empty()) continue;
    const std::string folder = std::string(object) + "/";
    auto content = archive.get_utf8_view(folder + "content.xml");
    if (!content.ok() || !*content) continue;
    Sheet& sheet = sheets[f.sheet];
    auto chart = parse_ods_chart(**content, sheet);
    if (!chart) continue;
    double x = f.x_px, y = f.y_px;
    if (f.anchor_col && f.anchor_row) {
      x += velmora_model::calc::column_left_px(sheet, *f.anchor_col);
      y += velmora_model::calc::row_top_px(sheet, *f.anchor_row);
    }
    // The object travels whole as preserved parts, with the colours, labels and axes the model
    // has no room for, and is written back while the chart is unchanged.
    chart->id = std::string(velmora_model::calc::kKeptChartPrefix) + std::string(object);
    chart->x_px = std::round(x * 10) / 10;
    chart->y_px = std::round(y * 10) / 10;
    if (f.width_px > 0 && f.height_px > 0) {
      chart->width_px = std::round(f.width_px * 10) / 10;
      chart->height_px = std::round(f.height_px * 10) / 10;
    }
    sheet.charts.push_back(std::move(*chart));
  }
}

bool is_chart_object(std::string_view content_xml) {
  XmlReader reader(content_xml);
  bool in_body = false;
  for (Event ev = reader.next(); ev.kind != EventKind::Eof && ev.kind != EventKind::Error; ev = reader.next()) {
    if (ev.kind != EventKind::Start && ev.kind != EventKind::Empty) continue;
    if (in_body) return ev.tag.local_name() == "chart";
    in_body = ev.tag.local_name() == "body";
  }
  return false;
}

std::string chart_object_xml(const ChartSpec& chart, const Sheet& sheet_model) {
  const std::string_view sheet = sheet_model.name;
  auto [r0, c0, r1, c1] = data_area(chart);
  const velmora_model::calc::ChartTable t = velmora_model::calc::chart_table(chart, sheet_model);
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content"
      " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:chart=\"urn:oasis:names:tc:opendocument:xmlns:chart:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " office:version=\"1.3\"><office:body><office:chart><chart:chart chart:class=\"" +
      std::string(class_of(chart.kind)) + "\" svg:width=\"" + cm(chart.width_px) + "\" svg:height=\"" +
      cm(chart.height_px) + "\">";
  if (!chart.title.empty()) out += "<chart:title><text:p>" + xml_escape(chart.title) + "</text:p></chart:title>";
  if (t.last_col > t.first_col) out += "<chart:legend chart:legend-position=\"end\"/>";
  const char* labels = t.name_row && t.category_col ? "both" : t.name_row ? "row" : t.category_col ? "column" : "none";
  out += "<chart:plot-area table:cell-range-address=\"" + xml_escape(cell_range(sheet, r0, c0, r1, c1)) +
         "\" chart:data-source-has-labels=\"" + labels + "\">";
  std::string categories =
      t.category_col ? cell_range(sheet, t.first_row, *t.category_col, t.last_row, *t.category_col) : std::string();
  if (chart.kind != ChartKind::Pie) {
    out += "<chart:axis chart:dimension=\"x\" chart:name=\"primary-x\">";
    if (t.category_col && chart.kind != ChartKind::Scatter)
      out += "<chart:categories table:cell-range-address=\"" + xml_escape(categories) + "\"/>";
    out += "</chart:axis><chart:axis chart:dimension=\"y\" chart:name=\"primary-y\"/>";
  }
  for (std::uint32_t col = t.first_col; col <= t.last_col; ++col) {
    out += "<chart:series chart:class=\"" + std::string(class_of(chart.kind)) + "\" chart:values-cell-range-address=\"" +
           xml_escape(cell_range(sheet, t.first_row, col, t.last_row, col)) + "\"";
    if (t.name_row) {
      out += " chart:label-cell-address=\"" + xml_escape(sheet_ref(sheet) + "." + a1(*t.name_row, col)) + "\"";
    }
    out += ">";
    if (t.category_col && chart.kind == ChartKind::Scatter)
      out += "<chart:domain table:cell-range-address=\"" + xml_escape(categories) + "\"/>";
    out += "</chart:series>";
  }
  out += "</chart:plot-area></chart:chart></office:chart></office:body></office:document-content>";
  return out;
}

void attach_pictures(const SafeZipArchive& archive, const std::vector<OdsChartFrame>& frames,
                     std::vector<Sheet>& sheets, std::unordered_set<std::string>& consumed) {
  for (const OdsChartFrame& f : frames) {
    // An object's frame shows its picture only in its stead.
    if (f.sheet >= sheets.size() || f.image.empty() || !f.object.empty()) continue;
    std::string_view path = f.image;
    while (path.starts_with("./")) path.remove_prefix(2);
    const auto bytes = archive.get_bytes(path);
    if (!bytes) continue;
    // The bytes travel in the picture; the part is written again from them.
    consumed.insert(std::string(path));
    velmora_model::calc::SheetPicture picture;
    picture.name = f.name;
    picture.description = f.description;
    picture.data_url = "data:" + velmora_model::calc::picture_media_type(path) + ";base64," +
                       velmora_json::base64_encode(*bytes);
    picture.width_px = f.width_px;
    picture.height_px = f.height_px;
    if (f.anchor_row && f.anchor_col) {
      // Inside a cell the frame moves with it, and with a far cell it sizes with the cells too.
      picture.from = {*f.anchor_row, *f.anchor_col, std::max(f.x_px, 0.0), std::max(f.y_px, 0.0)};
      const auto end = f.end_cell.empty() ? std::vector<MergedRange>{} : parse_ods_cell_ranges(f.end_cell, 1);
      if (!end.empty()) {
        picture.anchor = "twoCell";
        picture.to = velmora_model::calc::PictureCorner{end.front().start_row, end.front().start_col,
                                                        std::max(f.end_x_px, 0.0), std::max(f.end_y_px, 0.0)};
      }
    } else {
      picture.anchor = "absolute";
      picture.x_px = f.x_px;
      picture.y_px = f.y_px;
    }
    sheets[f.sheet].pictures.push_back(std::move(picture));
  }
}

std::string picture_frame_xml(const velmora_model::calc::SheetPicture& picture, std::string_view sheet,
                              std::string_view path, std::size_t z) {
  const bool absolute = picture.anchor == "absolute";
  const auto position = [](double px) { return detail::format_cm(std::isfinite(px) ? std::max(px, 0.0) : 0); };
  std::string out = "<draw:frame draw:z-index=\"" + std::to_string(z) + "\"";
  if (!picture.name.empty()) out += " draw:name=\"" + xml_escape(picture.name) + "\"";
  out += " svg:width=\"" + cm(picture.width_px) + "\" svg:height=\"" + cm(picture.height_px) + "\" svg:x=\"" +
         position(absolute ? picture.x_px : picture.from.dx_px) + "\" svg:y=\"" +
         position(absolute ? picture.y_px : picture.from.dy_px) + "\"";
  // Only a picture that sizes with its cells names the far one, as LibreOffice writes it.
  const bool sizes = picture.anchor == "twoCell" && picture.to && (!picture.edit_as || *picture.edit_as == "twoCell");
  if (sizes) {
    out += " table:end-cell-address=\"" + xml_escape(sheet_ref(sheet) + "." + a1(picture.to->row, picture.to->col)) +
           "\" table:end-x=\"" + position(picture.to->dx_px) + "\" table:end-y=\"" + position(picture.to->dy_px) + "\"";
  }
  const auto dot = path.rfind('.');
  out += "><draw:image xlink:href=\"" + xml_escape(path) +
         "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\" draw:mime-type=\"" +
         velmora_model::calc::picture_media_type(dot == std::string_view::npos ? path : path.substr(dot)) +
         "\"><text:p/></draw:image>";
  if (!picture.description.empty()) out += "<svg:desc>" + xml_escape(picture.description) + "</svg:desc>";
  return out + "</draw:frame>";
}

std::string chart_frame_xml(const ChartSpec& chart, std::string_view sheet, std::string_view object) {
  auto [r0, c0, r1, c1] = data_area(chart);
  auto position = [](double px) { return detail::format_cm(std::isfinite(px) ? px : 0); };
  return "<draw:frame draw:z-index=\"0\" draw:name=\"" + xml_escape(object) + "\" svg:width=\"" + cm(chart.width_px) +
         "\" svg:height=\"" + cm(chart.height_px) + "\" svg:x=\"" + position(chart.x_px) + "\" svg:y=\"" +
         position(chart.y_px) + "\"><draw:object draw:notify-on-update-of-ranges=\"" +
         xml_escape(cell_range(sheet, r0, c0, r1, c1)) + "\" xlink:href=\"./" + xml_escape(object) +
         "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/></draw:frame>";
}

}  // namespace detail
}  // namespace velmora_odf::ods
