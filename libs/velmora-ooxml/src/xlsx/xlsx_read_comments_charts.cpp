// The comments of a sheet and its charts, each from its own part, and where a drawing places them.
#include <algorithm>
#include <array>
#include <cmath>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/chart_data.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::ChartArea;
using velmora_model::calc::ChartKind;
using velmora_model::calc::ChartSeriesCells;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using namespace detail;

namespace {
bool done(const Event& e) { return e.kind == EventKind::Eof || e.kind == EventKind::Error; }

bool is_axis(std::string_view name) {
  return name == "catAx" || name == "valAx" || name == "dateAx" || name == "serAx";
}

bool same_name(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; };
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// A chart formula naming one block ("'My Sheet'!$B$2:$B$6"); nothing for a list of blocks, a
// name or anything else.
std::optional<ChartArea> chart_area(std::string_view f, std::string_view sheet) {
  f = trim_unicode_whitespace(f);
  bool quoted = false;
  std::size_t bang = std::string_view::npos;
  for (std::size_t i = 0; i < f.size(); ++i) {
    if (f[i] == '\'') quoted = !quoted;
    else if (!quoted && (f[i] == ',' || f[i] == '(')) return std::nullopt;
    else if (!quoted && f[i] == '!') bang = i;
  }
  ChartArea area;
  std::string_view cells = f;
  if (bang != std::string_view::npos) {
    std::string_view prefix = f.substr(0, bang);
    std::string name;
    if (prefix.size() >= 2 && prefix.front() == '\'' && prefix.back() == '\'') {
      prefix = prefix.substr(1, prefix.size() - 2);
      for (std::size_t i = 0; i < prefix.size(); ++i) {
        name += prefix[i];
        if (prefix[i] == '\'' && i + 1 < prefix.size() && prefix[i + 1] == '\'') ++i;
      }
    } else {
      name = std::string(prefix);
    }
    area.own_sheet = same_name(name, sheet);
    cells = f.substr(bang + 1);
  }
  const std::size_t colon = cells.find(':');
  const auto a = velmora_model::calc::parse_cell_ref(cells.substr(0, colon));
  const auto b = colon == std::string_view::npos ? a : velmora_model::calc::parse_cell_ref(cells.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  area.range = {std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row), std::max(a->col, b->col)};
  return area;
}

struct Marker {
  std::uint32_t col = 0, row = 0;
  double col_off = 0, row_off = 0;  // EMU
};

// One child of an anchor's from/to marker, as its text gave it.
void set_marker_field(Marker& marker, std::string_view name, std::string_view text) {
  const auto n = parse_u32(trim_unicode_whitespace(text));
  const auto v = parse_finite(std::string(trim_unicode_whitespace(text)));
  if (name == "col" && n) marker.col = std::min<std::uint32_t>(*n, 16383);
  else if (name == "row" && n) marker.row = std::min<std::uint32_t>(*n, 1048575);
  else if (name == "colOff" && v) marker.col_off = *v;
  else if (name == "rowOff" && v) marker.row_off = *v;
}

constexpr double kEmuPerPx = 9525;

double emu_px(std::optional<std::string> text) {
  const auto v = text ? parse_finite(*text) : std::nullopt;
  return v ? *v / kEmuPerPx : 0.0;
}

std::pair<double, double> marker_px(const Marker& m, const Sheet& sheet) {
  using velmora_model::calc::column_left_px;
  using velmora_model::calc::row_top_px;
  // An offset reaches no further than the next column or row.
  const double x = column_left_px(sheet, m.col), y = row_top_px(sheet, m.row);
  const double w = column_left_px(sheet, m.col + 1) - x, h = row_top_px(sheet, m.row + 1) - y;
  return {x + std::clamp(m.col_off / kEmuPerPx, 0.0, std::max(w, 0.0)),
          y + std::clamp(m.row_off / kEmuPerPx, 0.0, std::max(h, 0.0))};
}

double tenth(double px) { return std::round(px * 10) / 10; }
}  // namespace

std::map<std::string, std::string> parse_comments_xml(std::string_view xml, std::map<std::string, std::string>* authors) {
  std::map<std::string, std::string> comments;
  std::optional<std::string> key;
  bool in_text = false;
  // The authors' names in their order, which comments point at.
  std::vector<std::string> names;
  bool in_author = false;
  std::optional<std::size_t> author_of;
  // Runs hold an author's name and line breaks around the text, trimmed away; a plain text
  // (as we write it) keeps its outer spaces.
  bool runs = false;
  std::string buffer;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (in_text) append_event_text(e, buffer);
      if (in_author) append_event_text(e, names.back());
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::End && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "author") {
      if (e.kind != EventKind::End) names.emplace_back();
      in_author = e.kind == EventKind::Start;
      continue;
    }
    if (e.kind == EventKind::Empty) continue;
    if (name == "comment" && e.kind == EventKind::Start) {
      key.reset();
      buffer.clear();
      runs = false;
      author_of.reset();
      if (const auto id = get_attr(e.tag, "authorId")) {
        if (const auto n = parse_u64(*id); n && *n < names.size()) author_of = static_cast<std::size_t>(*n);
      }
      if (const auto ref = get_attr(e.tag, "ref")) {
        if (const auto cell = velmora_model::calc::parse_cell_ref(*ref)) {
          key = velmora_model::calc::comment_key(cell->row, cell->col);
        }
      }
    } else if (name == "comment") {
      if (key) {
        const std::string_view trimmed = trim_unicode_whitespace(buffer);
        const std::string text = decode_x_escapes(std::string(runs ? trimmed : std::string_view(buffer)));
        // An empty comment is kept: the other programs keep its note and marker.
        comments[*key] = trimmed.empty() ? std::string() : text;
        if (authors && author_of) {
          const std::string_view author = trim_unicode_whitespace(names[*author_of]);
          if (!author.empty()) (*authors)[*key] = std::string(author);
        }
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

std::map<std::string, std::string> parse_persons_xml(std::string_view xml) {
  std::map<std::string, std::string> persons;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if ((e.kind != EventKind::Start && e.kind != EventKind::Empty) || e.tag.local_name() != "person") continue;
    const auto id = get_attr(e.tag, "id");
    const auto name = get_attr(e.tag, "displayName");
    if (id && name) persons[*id] = *name;
  }
  return persons;
}

std::map<std::string, std::string> parse_threaded_comments_xml(std::string_view xml,
                                                               const std::map<std::string, std::string>& persons,
                                                               std::map<std::string, std::string>* authors) {
  std::map<std::string, std::string> notes;
  std::optional<std::string> key;
  std::string person;
  bool reply = false;
  bool in_text = false;
  std::string buffer;
  const auto writer = [&]() -> std::string {
    const auto it = persons.find(person);
    return it == persons.end() ? std::string() : it->second;
  };
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (in_text) append_event_text(e, buffer);
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::End) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "threadedComment" && e.kind == EventKind::Start) {
      key.reset();
      buffer.clear();
      if (const auto ref = get_attr(e.tag, "ref")) {
        if (const auto cell = velmora_model::calc::parse_cell_ref(*ref)) key = velmora_model::calc::comment_key(cell->row, cell->col);
      }
      person = get_attr(e.tag, "personId").value_or("");
      reply = get_attr(e.tag, "parentId").has_value();
    } else if (name == "threadedComment") {
      if (key) {
        const std::string text = decode_x_escapes(std::string(trim_unicode_whitespace(buffer)));
        const std::string who = writer();
        auto [at, first] = notes.try_emplace(*key, text);
        if (!first) {
          at->second += "\n" + (who.empty() ? std::string() : who + ": ") + text;
        } else if (authors && !reply) {
          // The legacy note's author names the thread ("tc={...}"), no one who wrote it.
          if (who.empty()) authors->erase(*key);
          else (*authors)[*key] = who;
        }
      }
      key.reset();
      in_text = false;
    } else if (name == "text") {
      in_text = e.kind == EventKind::Start && key.has_value();
    }
  }
  return notes;
}

ChartSpec parse_sheet_chart_xml(std::string_view xml, std::uint64_t k, const Sheet& sheet, bool* whole) {
  ChartKind kind = ChartKind::Bar;
  // Plots other than the five kinds, or several of them, are more than the model holds.
  std::size_t plots = 0, foreign_plots = 0;
  enum class Slot { None, Name, Categories, Values };
  Slot slot = Slot::None;
  bool in_ser = false, in_title = false, capture_f = false, capture_t = false;
  // Titles of axes are not the chart's title; the chart's own title stands outside them.
  std::size_t axis_depth = 0;
  std::string buffer, title;
  std::vector<ChartSeriesCells> series;
  std::array<std::optional<std::string>, 3> formulas;  // name, categories, values of the open series
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (capture_f || capture_t) append_event_text(e, buffer);
      continue;
    }
    const std::string_view name = e.tag.local_name();
    if (e.kind == EventKind::Start) {
      if (name.ends_with("Chart") && name != "chart") {
        ++plots;
        if (name != "barChart" && name != "lineChart" && name != "areaChart" && name != "pieChart" &&
            name != "scatterChart") {
          ++foreign_plots;
        }
      }
      if (name == "barChart" || name == "bar3DChart") kind = ChartKind::Bar;
      else if (name == "lineChart" || name == "line3DChart") kind = ChartKind::Line;
      else if (name == "areaChart" || name == "area3DChart") kind = ChartKind::Area;
      else if (name == "pieChart" || name == "pie3DChart" || name == "doughnutChart") kind = ChartKind::Pie;
      else if (name == "scatterChart" || name == "bubbleChart") kind = ChartKind::Scatter;
      else if (is_axis(name)) ++axis_depth;
      else if (name == "ser") {
        in_ser = true;
        formulas = {};
      } else if (name == "tx" && in_ser && slot == Slot::None) slot = Slot::Name;
      else if ((name == "cat" || name == "xVal") && slot == Slot::None) slot = Slot::Categories;
      else if ((name == "val" || name == "yVal") && slot == Slot::None) slot = Slot::Values;
      else if (name == "title") in_title = axis_depth == 0 && !in_ser;
      else if (name == "f" && slot != Slot::None) {
        buffer.clear();
        capture_f = true;
      } else if (name == "t" && in_title) {
        buffer.clear();
        capture_t = true;
      }
    } else if (e.kind == EventKind::End) {
      if (name == "f" && capture_f) {
        auto& f = formulas[static_cast<std::size_t>(slot) - 1];
        if (!f) f = buffer;
        capture_f = false;
      } else if (name == "t" && capture_t) {
        title += buffer;
        capture_t = false;
      } else if ((name == "tx" && slot == Slot::Name) || ((name == "cat" || name == "xVal") && slot == Slot::Categories) ||
                 ((name == "val" || name == "yVal") && slot == Slot::Values)) {
        slot = Slot::None;
      } else if (name == "ser" && in_ser) {
        in_ser = false;
        slot = Slot::None;
        ChartSeriesCells s;
        if (formulas[0]) s.name = chart_area(*formulas[0], sheet.name);
        if (formulas[1]) s.categories = chart_area(*formulas[1], sheet.name);
        if (formulas[2]) s.values = chart_area(*formulas[2], sheet.name);
        // A series whose values cannot be read is kept in its place, so later ones are not
        // taken for neighbours of the ones before.
        series.push_back(std::move(s));
      } else if (name == "title") {
        in_title = false;
      } else if (is_axis(name) && axis_depth > 0) {
        --axis_depth;
      }
    }
  }
  ChartSpec chart;
  chart.id = "chart-" + std::to_string(k);
  chart.kind = kind;
  chart.data_range = velmora_model::calc::chart_range_read(series, sheet);
  if (whole) {
    *whole = plots == 1 && foreign_plots == 0 &&
             (series.empty() || velmora_model::calc::chart_range_of_series(series, sheet).has_value());
  }
  if (chart.data_range.empty()) {
    // Without values the first series' categories stand in, else the block a new chart reads.
    const bool cats = !series.empty() && series.front().categories;
    chart.data_range = cats ? velmora_model::calc::format_cell_ref(series.front().categories->range.start_row,
                                                                   series.front().categories->range.start_col) +
                                  ":" +
                                  velmora_model::calc::format_cell_ref(series.front().categories->range.end_row,
                                                                       series.front().categories->range.end_col)
                            : "A1:B6";
  }
  const std::string_view t = trim_unicode_whitespace(title);
  chart.title = t.empty() ? "Chart " + std::to_string(k) : std::string(t);
  chart.x_px = 420;
  chart.y_px = 20;
  chart.width_px = 420;
  chart.height_px = 240;
  return chart;
}

std::vector<ChartPlace> parse_chart_places(std::string_view xml, const Sheet& sheet) {
  std::vector<ChartPlace> places;
  enum class Anchor { None, TwoCell, OneCell, Absolute };
  Anchor anchor = Anchor::None;
  Marker from, to;
  Marker* marker = nullptr;
  std::string_view field;  // the marker's child being read
  std::string buffer;
  double pos_x = 0, pos_y = 0, ext_x = 0, ext_y = 0;
  std::optional<std::string> rel_id;
  std::size_t frame_depth = 0;  // inside a graphic frame: its own xfrm is not the anchor's
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (!field.empty()) append_event_text(e, buffer);
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty && e.kind != EventKind::End) continue;
    const std::string_view name = e.tag.local_name();
    if (e.kind == EventKind::End) {
      if (!field.empty() && name == field && marker) {
        set_marker_field(*marker, name, buffer);
        field = {};
      } else if (name == "from" || name == "to") {
        marker = nullptr;
      } else if (name == "graphicFrame" && frame_depth > 0) {
        --frame_depth;
      } else if (name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor") {
        if (rel_id) {
          ChartPlace p;
          p.rel_id = *rel_id;
          const auto [x0, y0] = anchor == Anchor::Absolute ? std::pair{pos_x, pos_y} : marker_px(from, sheet);
          p.x_px = tenth(x0);
          p.y_px = tenth(y0);
          if (anchor == Anchor::TwoCell) {
            const auto [x1, y1] = marker_px(to, sheet);
            p.width_px = tenth(x1 - x0);
            p.height_px = tenth(y1 - y0);
          } else {
            p.width_px = tenth(ext_x);
            p.height_px = tenth(ext_y);
          }
          if (p.width_px > 0 && p.height_px > 0) places.push_back(std::move(p));
        }
        anchor = Anchor::None;
      }
      continue;
    }
    if (name == "twoCellAnchor" || name == "oneCellAnchor" || name == "absoluteAnchor") {
      anchor = name == "twoCellAnchor" ? Anchor::TwoCell : name == "oneCellAnchor" ? Anchor::OneCell : Anchor::Absolute;
      from = to = Marker{};
      pos_x = pos_y = ext_x = ext_y = 0;
      rel_id.reset();
      frame_depth = 0;
    } else if (anchor == Anchor::None) {
      continue;
    } else if (name == "from" || name == "to") {
      marker = name == "from" ? &from : &to;
    } else if (marker && (name == "col" || name == "row" || name == "colOff" || name == "rowOff") &&
               e.kind == EventKind::Start) {
      field = name;
      buffer.clear();
    } else if (name == "graphicFrame") {
      if (e.kind == EventKind::Start) ++frame_depth;
    } else if (name == "pos" && frame_depth == 0) {
      pos_x = emu_px(get_attr(e.tag, "x"));
      pos_y = emu_px(get_attr(e.tag, "y"));
    } else if (name == "ext" && frame_depth == 0) {
      ext_x = emu_px(get_attr(e.tag, "cx"));
      ext_y = emu_px(get_attr(e.tag, "cy"));
    } else if (name == "chart" && frame_depth > 0 && !rel_id) {
      rel_id = get_attr(e.tag, "id");
    }
  }
  return places;
}

}  // namespace velmora_ooxml::xlsx

namespace velmora_ooxml::xlsx {

DrawingContent parse_drawing_content(std::string_view xml, const Sheet& sheet) {
  using velmora_model::calc::SheetPicture;
  static constexpr std::string_view kRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
  DrawingContent out;
  std::vector<std::pair<std::string_view, std::string_view>> root_ns;  // the root's namespace declarations
  std::vector<std::string_view> anchor_attrs;  // the names the anchor's own tag gives
  std::vector<std::string> rel_prefixes;  // prefixes bound to the relationships namespace
  bool root_seen = false;
  std::size_t fallback = 0;  // inside a fallback of alternate content, which repeats its choice
  std::size_t depth = 0;     // elements open from the anchor down, the anchor itself counted
  std::size_t anchor_at = 0;
  std::string_view anchor_name;
  Marker from, to;
  Marker* marker = nullptr;
  std::string_view field;
  std::string buffer;
  std::optional<double> ext_x, ext_y, pic_x, pic_y;
  double pos_x = 0, pos_y = 0;
  std::optional<std::string> edit_as;
  std::string_view object;  // the anchor's one drawn object: "pic", "sp", "graphicFrame", ...
  bool chart = false;
  std::vector<std::string> named;  // the relationship ids the anchor names
  SheetPicture pic;
  std::string embed;
  XmlReader reader(xml);
  for (Event e = reader.next(); !done(e); e = reader.next()) {
    if (is_text_event(e)) {
      if (!field.empty()) append_event_text(e, buffer);
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty && e.kind != EventKind::End) continue;
    const std::string_view name = e.tag.local_name();
    if (e.kind != EventKind::End) {
      for (const auto& a : e.tag.attributes()) {
        if (a.name.starts_with("xmlns:") && a.raw_value == kRelNs) rel_prefixes.emplace_back(a.name.substr(6));
        if (!root_seen && a.name.starts_with("xmlns")) {
          root_ns.emplace_back(a.name, a.raw_value);
        }
      }
      if (!root_seen) {
        root_seen = true;
        continue;
      }
    }
    if (depth == 0) {
      if (name == "Fallback") {
        if (e.kind == EventKind::Start) ++fallback;
        else if (e.kind == EventKind::End && fallback > 0) --fallback;
        continue;
      }
      if (fallback > 0 || e.kind != EventKind::Start ||
          (name != "twoCellAnchor" && name != "oneCellAnchor" && name != "absoluteAnchor")) {
        continue;
      }
      depth = 1;
      anchor_at = static_cast<std::size_t>(e.tag.name.data() - xml.data()) - 1;
      anchor_name = e.tag.name;
      anchor_attrs.clear();
      for (const auto& a : e.tag.attributes()) anchor_attrs.push_back(a.name);
      from = to = Marker{};
      marker = nullptr;
      ext_x = ext_y = pic_x = pic_y = std::nullopt;
      pos_x = pos_y = 0;
      edit_as = name == "twoCellAnchor" ? get_attr(e.tag, "editAs") : std::nullopt;
      object = {};
      chart = false;
      named.clear();
      pic = SheetPicture{};
      pic.anchor = name == "twoCellAnchor" ? "twoCell" : name == "oneCellAnchor" ? "oneCell" : "absolute";
      embed.clear();
      continue;
    }
    if (e.kind == EventKind::End) {
      if (!field.empty() && name == field && marker) {
        set_marker_field(*marker, name, buffer);
        field = {};
      } else if (depth == 2 && (name == "from" || name == "to")) {
        marker = nullptr;
      }
      if (--depth > 0) continue;
      const std::string_view kind = pic.anchor;
      if (object == "pic" && !embed.empty()) {
        const auto corner = [](const Marker& m) {
          return velmora_model::calc::PictureCorner{m.row, m.col, m.col_off / kEmuPerPx, m.row_off / kEmuPerPx};
        };
        pic.from = corner(from);
        if (kind == "twoCell") pic.to = corner(to);
        if (kind == "absolute") {
          pic.x_px = pos_x;
          pic.y_px = pos_y;
        }
        pic.edit_as = edit_as;
        double w = ext_x.value_or(pic_x.value_or(0)), h = ext_y.value_or(pic_y.value_or(0));
        if (kind == "twoCell") {
          const auto [x0, y0] = marker_px(from, sheet);
          const auto [x1, y1] = marker_px(to, sheet);
          w = pic_x.value_or(x1 - x0);
          h = pic_y.value_or(y1 - y0);
        }
        pic.width_px = std::max(w, 0.0);
        pic.height_px = std::max(h, 0.0);
        out.pictures.push_back({std::move(pic), std::move(embed)});
      } else if (!object.empty() && object != "pic" && !chart) {
        for (std::string& id : named) {
          if (std::find(out.kept_ids.begin(), out.kept_ids.end(), id) == out.kept_ids.end()) out.kept_ids.push_back(std::move(id));
        }
        std::string text = "<" + std::string(anchor_name);
        for (const auto& [ns, uri] : root_ns) {
          if (std::find(anchor_attrs.begin(), anchor_attrs.end(), ns) != anchor_attrs.end()) continue;
          text += " " + std::string(ns) + "=\"" + std::string(uri) + "\"";
        }
        const std::size_t rest = anchor_at + 1 + anchor_name.size();
        text += xml.substr(rest, reader.position() - rest);
        out.kept_anchors.push_back(std::move(text));
      }
      pic = SheetPicture{};
      continue;
    }
    for (const auto& a : e.tag.attributes()) {
      const std::size_t colon = a.name.find(':');
      if (colon != std::string_view::npos && !a.name.starts_with("xmlns") &&
          std::find(rel_prefixes.begin(), rel_prefixes.end(), a.name.substr(0, colon)) != rel_prefixes.end()) {
        named.push_back(velmora_zipxml::xml_utils::normalize_attr_value(a.raw_value).value_or(std::string(a.raw_value)));
      }
    }
    if (e.kind == EventKind::Start) ++depth;
    const std::size_t at = depth - (e.kind == EventKind::Start ? 1 : 0);  // the depth of this element's parent
    if (at == 1) {
      if (name == "from" || name == "to") {
        marker = name == "from" ? &from : &to;
      } else if (name == "pos") {
        pos_x = emu_px(get_attr(e.tag, "x"));
        pos_y = emu_px(get_attr(e.tag, "y"));
      } else if (name == "ext") {
        ext_x = emu_px(get_attr(e.tag, "cx"));
        ext_y = emu_px(get_attr(e.tag, "cy"));
      } else if (name != "clientData") {
        object = object.empty() ? name : std::string_view("several");
      }
    } else if (marker && at == 2 && (name == "col" || name == "row" || name == "colOff" || name == "rowOff") &&
               e.kind == EventKind::Start) {
      field = name;
      buffer.clear();
    } else if (object == "pic") {
      if (name == "cNvPr") {
        pic.name = get_attr(e.tag, "name").value_or("");
        pic.description = get_attr(e.tag, "descr").value_or("");
      } else if (name == "blip" && embed.empty()) {
        embed = get_attr(e.tag, "embed").value_or("");
      } else if (name == "ext" && get_attr(e.tag, "cx")) {
        pic_x = emu_px(get_attr(e.tag, "cx"));
        pic_y = emu_px(get_attr(e.tag, "cy"));
      }
    } else if (object == "graphicFrame" && name == "chart") {
      chart = true;
    }
  }
  return out;
}

}  // namespace velmora_ooxml::xlsx
