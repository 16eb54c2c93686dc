// The comments of a sheet and its charts, each from its own part.
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::ChartKind;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using namespace detail;

namespace {
bool done(const Event& e) { return e.kind == EventKind::Eof || e.kind == EventKind::Error; }

std::string clean_chart_ref(std::string_view f) {
  const std::size_t bang = f.rfind('!');
  if (bang != std::string_view::npos) f.remove_prefix(bang + 1);
  std::string out;
  for (char c : f) {
    if (c != '$') out.push_back(c);
  }
  return out;
}

bool is_axis(std::string_view name) {
  return name == "catAx" || name == "valAx" || name == "dateAx" || name == "serAx";
}
}  // namespace

std::map<std::string, std::string> parse_comments_xml(std::string_view xml) {
  std::map<std::string, std::string> comments;
  std::optional<std::string> key;
  bool in_text = false;
  // Runs hold an author's name and line breaks around the text, trimmed away; a plain text
  // (as we write it) keeps its outer spaces.
  bool runs = false;
  std::string buffer;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (in_text) append_event_text(e, buffer);
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::End) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "comment" && e.kind == EventKind::Start) {
      key.reset();
      buffer.clear();
      runs = false;
      if (const auto ref = get_attr(e.tag, "ref")) {
        if (const auto cell = velmora_model::calc::parse_cell_ref(*ref)) {
          key = velmora_model::calc::comment_key(cell->row, cell->col);
        }
      }
    } else if (name == "comment") {
      if (key) {
        const std::string_view trimmed = trim_unicode_whitespace(buffer);
        const std::string text = decode_x_escapes(std::string(runs ? trimmed : std::string_view(buffer)));
        if (!trimmed.empty() && !text.empty()) comments[*key] = text;
      }
      key.reset();
      buffer.clear();
      in_text = false;
    } else if (name == "t") {
      in_text = e.kind == EventKind::Start && key.has_value();
    } else if (name == "r" && key) {
      runs = true;
    }
  }
  return comments;
}

ChartSpec parse_sheet_chart_xml(std::string_view xml, std::uint64_t k) {
  ChartKind kind = ChartKind::Bar;
  bool in_val = false, in_cat = false, in_title = false, capture_f = false, capture_t = false;
  // Titles of axes are not the chart's title; the chart's own title stands outside them.
  std::size_t axis_depth = 0;
  std::string buffer, cat_formula, val_formula, title;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (capture_f || capture_t) append_event_text(e, buffer);
      continue;
    }
    if (e.kind == EventKind::Start) {
      const std::string_view name = e.tag.local_name();
      if (name == "barChart") kind = ChartKind::Bar;
      else if (name == "lineChart") kind = ChartKind::Line;
      else if (name == "areaChart") kind = ChartKind::Area;
      else if (name == "pieChart") kind = ChartKind::Pie;
      else if (name == "scatterChart") kind = ChartKind::Scatter;
      else if (is_axis(name)) ++axis_depth;
      else if (name == "val" || name == "yVal") in_val = true;
      else if (name == "cat" || name == "xVal") in_cat = true;
      else if (name == "title") in_title = axis_depth == 0;
      else if (name == "f" && (in_val || in_cat)) {
        buffer.clear();
        capture_f = true;
      } else if (name == "t" && in_title) {
        buffer.clear();
        capture_t = true;
      }
    } else if (e.kind == EventKind::End) {
      const std::string_view name = e.tag.local_name();
      if (name == "f" && capture_f) {
        if (in_cat && cat_formula.empty()) cat_formula = buffer;
        else if (in_val && val_formula.empty()) val_formula = buffer;
        capture_f = false;
      } else if (name == "t" && capture_t) {
        title += buffer;
        capture_t = false;
      } else if (name == "val" || name == "yVal") {
        in_val = false;
      } else if (name == "cat" || name == "xVal") {
        in_cat = false;
      } else if (name == "title") {
        in_title = false;
      } else if (is_axis(name) && axis_depth > 0) {
        --axis_depth;
      }
    }
  }
  const std::string cat = clean_chart_ref(cat_formula);
  const std::string val = clean_chart_ref(val_formula);
  ChartSpec chart;
  chart.id = "chart-" + std::to_string(k);
  chart.kind = kind;
  const std::size_t cat_colon = cat.find(':');
  const std::size_t val_colon = val.find(':');
  if (cat_colon != std::string::npos && val_colon != std::string::npos) {
    chart.data_range = cat.substr(0, cat_colon) + ":" + val.substr(val_colon + 1);
  } else if (!val.empty()) {
    chart.data_range = val;
  } else if (!cat.empty()) {
    chart.data_range = cat;
  } else {
    chart.data_range = "A1:B6";
  }
  const std::string_view t = trim_unicode_whitespace(title);
  chart.title = t.empty() ? "Chart " + std::to_string(k) : std::string(t);
  chart.x_px = 420;
  chart.y_px = 20;
  chart.width_px = 420;
  chart.height_px = 240;
  return chart;
}

}  // namespace velmora_ooxml::xlsx
