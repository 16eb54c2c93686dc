// The parts beside a worksheet: its comments, its charts with the drawing that anchors them,
// and the relationships that link them.
#include "xlsx/xlsx_write_side_parts.h"
#include "xlsx/xlsx_ods_shapes.h"
#include "xlsx/xlsx_write_page.h"

#include "velmora/json/base64.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/ooxml/rels.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_read_text.h"
#include "xlsx/xlsx_write_shared.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::ChartSpec;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

constexpr std::string_view kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string relationship(std::string_view id, std::string_view type, const std::string& target) {
  return "<Relationship Id=\"" + std::string(id) + "\" Type=\"" + std::string(kRelTypes) + std::string(type) +
         "\" Target=\"" + target + "\"/>";
}

std::string override_of(const std::string& part, std::string_view type) {
  return "<Override PartName=\"/" + part + "\" ContentType=\"" + std::string(type) + "\"/>";
}

// Each comment under its own author's name, one written for a comment without one.
std::string comments_xml(const std::map<std::string, std::string>& comments, const std::map<std::string, std::string>& authors) {
  std::vector<std::string> names;
  std::map<std::string, std::size_t> index;
  const auto author_id = [&](const std::string& key) {
    const auto it = authors.find(key);
    const std::string name = it == authors.end() || it->second.empty() ? std::string("Velmora") : it->second;
    const auto [at, added] = index.try_emplace(name, names.size());
    if (added) names.push_back(name);
    return at->second;
  };
  std::string list;
  for (const auto& [key, text] : comments) {
    const auto at = parse_comment_key(key);
    if (!at) continue;
    list += "<comment ref=\"";
    append_cell_ref(list, at->first, at->second);
    list += "\" authorId=\"" + std::to_string(author_id(key)) + "\"><text><t xml:space=\"preserve\">";
    append_cell_text(list, text);
    list += "</t></text></comment>";
  }
  if (names.empty()) names.emplace_back("Velmora");
  std::string out(kXmlDecl);
  out += "<comments xmlns=\"";
  out += kMainNs;
  out += "\"><authors>";
  for (const std::string& name : names) out += "<author>" + xml_escape(name) + "</author>";
  out += "</authors><commentList>" + list;
  out += "</commentList></comments>";
  return out;
}

// The legacy drawing other programs show comments from: one note shape per comment, hidden but
// for those shown at all times, anchored beside its cell; the text itself stays in the comments part.
std::string comments_vml(const std::map<std::string, std::string>& comments, const std::map<std::string, bool>& shown,
                         std::uint64_t sheet_number) {
  const std::string n = std::to_string(sheet_number);
  std::string out =
      "<xml xmlns:v=\"urn:schemas-microsoft-com:vml\" xmlns:o=\"urn:schemas-microsoft-com:office:office\" "
      "xmlns:x=\"urn:schemas-microsoft-com:office:excel\"><o:shapelayout v:ext=\"edit\"><o:idmap v:ext=\"edit\" "
      "data=\"" + n + "\"/></o:shapelayout><v:shapetype id=\"_x0000_t202\" coordsize=\"21600,21600\" o:spt=\"202\" "
      "path=\"m,l,21600r21600,l21600,xe\"><v:stroke joinstyle=\"miter\"/><v:path gradientshapeok=\"t\" "
      "o:connecttype=\"rect\"/></v:shapetype>";
  std::uint64_t shape = 0;
  for (const auto& entry : comments) {
    const auto at = parse_comment_key(entry.first);
    if (!at) continue;
    const auto [row, col] = *at;
    const auto show = shown.find(entry.first);
    const bool visible = show != shown.end() && show->second;
    ++shape;
    // Shape ids of sheet n lie in the block of 1024 its idmap names.
    out += "<v:shape id=\"_x0000_s";
    append_uint(out, 1024 * sheet_number + shape);
    out += "\" type=\"#_x0000_t202\" style=\"position:absolute;margin-left:59.25pt;margin-top:1.5pt;width:108pt;"
           "height:59.25pt;z-index:";
    append_uint(out, shape);
    out += visible ? ";visibility:visible\"" : ";visibility:hidden\"";
    out += " fillcolor=\"#ffffe1\" o:insetmode=\"auto\"><v:fill color2=\"#ffffe1\"/>"
           "<v:shadow on=\"t\" color=\"black\" obscured=\"t\"/><v:path o:connecttype=\"none\"/>"
           "<v:textbox style=\"mso-direction-alt:auto\"><div style=\"text-align:left\"></div></v:textbox>"
           "<x:ClientData ObjectType=\"Note\"><x:MoveWithCells/><x:SizeWithCells/><x:Anchor>";
    const std::uint64_t top = row == 0 ? 0 : row - 1;
    append_uint(out, std::min<std::uint64_t>(col + 1, kMaxCols - 1));
    out += ", 15, ";
    append_uint(out, top);
    out += ", 2, ";
    append_uint(out, std::min<std::uint64_t>(col + 3, kMaxCols - 1));
    out += ", 15, ";
    append_uint(out, std::min<std::uint64_t>(top + 4, kMaxRows - 1));
    out += ", 16</x:Anchor><x:AutoFill>False</x:AutoFill><x:Row>";
    append_uint(out, row);
    out += "</x:Row><x:Column>";
    append_uint(out, col);
    out += visible ? "</x:Column><x:Visible/></x:ClientData></v:shape>" : "</x:Column></x:ClientData></v:shape>";
  }
  out += "</xml>";
  return out;
}

// The preserved part a chart was read from, when the chart is still what that part reads as and
// no other chart links it; empty otherwise.
std::string kept_chart_part(const ChartSpec& chart, const Sheet& sheet, std::uint64_t k, KeptCharts& kept_charts) {
  if (!chart.id.starts_with(kKeptChartPrefix)) return {};
  const auto kept = kept_charts.parts.find(chart.id.substr(kKeptChartPrefix.size()));
  if (kept == kept_charts.parts.end() || kept_charts.linked.contains(kept->first)) return {};
  const ChartSpec again = parse_sheet_chart_xml(kept->second, k, sheet);
  // A part without a title reads as "Chart k" by its place, which a chart removed before it moves.
  const bool untitled = again.title != parse_sheet_chart_xml(kept->second, k + 1, sheet).title;
  const bool same_title = untitled ? chart.title.starts_with("Chart ") && chart.title.size() > 6 &&
                                         chart.title.find_first_not_of("0123456789", 6) == std::string::npos
                                   : again.title == chart.title;
  if (again.kind != chart.kind || !same_title || again.data_range != chart.data_range) return {};
  kept_charts.linked.insert(kept->first);
  return kept->first;
}

std::string_view root_name(std::string_view xml) {
  velmora_zipxml::XmlReader reader(xml);
  for (auto e = reader.next(); e.kind != velmora_zipxml::EventKind::Eof && e.kind != velmora_zipxml::EventKind::Error;
       e = reader.next()) {
    if (e.kind == velmora_zipxml::EventKind::Start || e.kind == velmora_zipxml::EventKind::Empty) return e.tag.local_name();
  }
  return {};
}

// A part under `folder` itself (not deeper) ending in ".xml".
bool xml_part_in(std::string_view path, std::string_view folder) {
  return path.starts_with(folder) && path.ends_with(".xml") && path.find('/', folder.size()) == std::string_view::npos;
}

std::string rels_of(const std::string& part) {
  const std::size_t slash = part.rfind('/');
  return part.substr(0, slash + 1) + "_rels/" + part.substr(slash + 1) + ".rels";
}

}  // namespace

bool has_drawing(const Sheet& sheet) {
  return !sheet.charts.empty() || !sheet.pictures.empty() || !sheet.drawing_shapes.empty() || !sheet.ods_shapes.empty();
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_comment_key(std::string_view key) {
  const std::size_t colon = key.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const auto row = parse_u32(key.substr(0, colon));
  const auto col = parse_u32(key.substr(colon + 1));
  if (!row || !col) return std::nullopt;
  return std::make_pair(*row, *col);
}

KeptCharts kept_charts_of(const std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  KeptCharts kept;
  for (const auto& p : passthrough) {
    kept.taken.insert(p.path);
    if (!p.path.starts_with("xl/charts/") || !p.path.ends_with(".xml")) continue;
    auto text = velmora_json::base64_decode(p.content_base64);
    // Beside its charts the folder holds their styles and colours.
    if (text.ok() && root_name(text.value()) == "chartSpace") kept.parts[p.path] = std::move(text.value());
  }
  return kept;
}

std::vector<std::string> linkable_tables(const Sheet& sheet,
                                         const std::vector<velmora_model::common::PassthroughPart>& passthrough,
                                         const CellVisit& cells) {
  struct Table {
    std::string path;
    MergedRange ref;
    bool header = true;
    std::vector<std::string> names;
    std::vector<std::optional<std::string>> shown;  // the header cells' texts
  };
  std::vector<Table> found;
  std::uint32_t last_header_row = 0;
  for (const std::string& path : sheet.tables) {
    const auto part = std::find_if(passthrough.begin(), passthrough.end(), [&](const auto& p) { return p.path == path; });
    if (part == passthrough.end() || !xml_part_in(path, "xl/tables/")) continue;
    auto text = velmora_json::base64_decode(part->content_base64);
    if (!text.ok()) continue;
    std::optional<MergedRange> ref;
    Table t{path, {}, true, {}, {}};
    velmora_zipxml::XmlReader reader(text.value());
    for (auto e = reader.next(); e.kind != velmora_zipxml::EventKind::Eof && e.kind != velmora_zipxml::EventKind::Error;
         e = reader.next()) {
      if (e.kind != velmora_zipxml::EventKind::Start && e.kind != velmora_zipxml::EventKind::Empty) continue;
      const std::string_view name = e.tag.local_name();
      if (name == "table") {
        if (const auto r = get_attr(e.tag, "ref")) ref = velmora_model::calc::parse_cell_range(*r);
        t.header = get_attr(e.tag, "headerRowCount").value_or("1") != "0";
      } else if (name == "tableColumn") {
        t.names.push_back(decode_x_escapes(get_attr(e.tag, "name").value_or(std::string())));
      }
    }
    if (!ref || t.names.size() != std::uint64_t{ref->end_col} - ref->start_col + 1) continue;
    t.ref = *ref;
    t.shown.resize(t.names.size());
    if (t.header) last_header_row = std::max(last_header_row, t.ref.start_row);
    found.push_back(std::move(t));
  }
  if (std::any_of(found.begin(), found.end(), [](const Table& t) { return t.header; })) {
    cells([&](const velmora_model::calc::CellEntry& c) {
      for (Table& t : found) {
        if (!t.header || c.row != t.ref.start_row || c.col < t.ref.start_col || c.col > t.ref.end_col) continue;
        if (!c.formula && !c.value.is_empty()) t.shown[c.col - t.ref.start_col] = c.value.as_display_string();
      }
      return c.row <= last_header_row;
    });
  }
  std::vector<std::string> out;
  for (const Table& t : found) {
    bool fits = true;
    for (std::size_t i = 0; t.header && i < t.names.size() && fits; ++i) fits = t.shown[i] == t.names[i];
    if (fits) out.push_back(t.path);
  }
  return out;
}

void drop_unlinked_tables(const std::set<std::string>& linked, std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  std::erase_if(passthrough, [&](const auto& p) {
    const bool table = xml_part_in(p.path, "xl/tables/") && !linked.contains(p.path);
    const bool table_rels = p.path.starts_with("xl/tables/_rels/") && p.path.ends_with(".xml.rels") &&
                            !linked.contains("xl/tables/" + p.path.substr(16, p.path.size() - 21));
    return table || table_rels;
  });
}

std::optional<std::string> kept_theme(const std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  for (const auto& p : passthrough) {
    if (!xml_part_in(p.path, "xl/theme/")) continue;
    auto text = velmora_json::base64_decode(p.content_base64);
    if (text.ok() && root_name(text.value()) == "theme") return p.path;
  }
  return std::nullopt;
}

std::string kept_part_overrides(const std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  static constexpr std::pair<std::string_view, std::string_view> kTypes[] = {
      {"theme", "application/vnd.openxmlformats-officedocument.theme+xml"},
      {"chartStyle", "application/vnd.ms-office.chartstyle+xml"},
      {"colorStyle", "application/vnd.ms-office.chartcolorstyle+xml"},
  };
  std::string out;
  for (const auto& p : passthrough) {
    if (!xml_part_in(p.path, "xl/theme/") && !xml_part_in(p.path, "xl/charts/")) continue;
    auto text = velmora_json::base64_decode(p.content_base64);
    if (!text.ok()) continue;
    const std::string_view root = root_name(text.value());
    for (const auto& [name, type] : kTypes) {
      if (root == name) out += override_of(p.path, type);
    }
  }
  return out;
}

void drop_unlinked_charts(const KeptCharts& kept, std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  std::set<std::string> dropped, still_named;
  for (const auto& [part, text] : kept.parts) {
    if (kept.linked.contains(part)) continue;
    dropped.insert(part);
    dropped.insert(rels_of(part));
  }
  if (dropped.empty()) return;
  // The parts the relationships of dropped charts name go too, unless a kept one names them.
  std::set<std::string> named;
  for (const auto& p : passthrough) {
    const std::size_t marker = p.path.rfind("/_rels/");
    if (!p.path.starts_with("xl/charts/_rels/") || marker == std::string::npos || !p.path.ends_with(".rels")) continue;
    const std::string source = "xl/charts/" + p.path.substr(marker + 7, p.path.size() - marker - 12);
    auto text = velmora_json::base64_decode(p.content_base64);
    if (!text.ok()) continue;
    for (const auto& [id, r] : rels::parse_rels(text.value())) {
      if (r.target_mode == "External") continue;
      (dropped.contains(source) ? named : still_named).insert(rels::resolve_rel_path("xl/charts", r.target));
    }
  }
  for (const std::string& part : named) {
    if (!still_named.contains(part)) dropped.insert(part);
  }
  std::erase_if(passthrough, [&](const auto& p) { return dropped.contains(p.path); });
}

namespace {

std::string xml_unescape(std::string_view text) {
  static constexpr std::pair<std::string_view, char> kEntities[] = {
      {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    bool hit = false;
    for (const auto& [entity, c] : kEntities) {
      if (text.substr(i, entity.size()) == entity) {
        out += c;
        i += entity.size();
        hit = true;
        break;
      }
    }
    if (!hit) out += text[i++];
  }
  return out;
}

// One cached series reference of a chart part: where its cache stands in the text, and the
// cells it reads.
struct CachedRef {
  std::size_t from = 0, to = 0;  // the cache element, whole
  bool numbers = true;
  std::string format_code;  // the numbers' format as the cache held it, element and all
  std::size_t sheet = 0;
  MergedRange range;
};

// A reference "Sheet!$A$1:$A$4" (or unqualified, on `own`) as a sheet and one row or column of it.
std::optional<std::pair<std::size_t, MergedRange>> series_cells(std::string_view ref, const std::vector<velmora_model::calc::Sheet>& sheets,
                                                               std::optional<std::size_t> own) {
  ref = velmora_json::trim_unicode_whitespace(ref);
  constexpr std::size_t kNone = static_cast<std::size_t>(-1);
  std::size_t sheet = own.value_or(kNone);
  const std::size_t bang = ref.rfind('!');
  if (bang != std::string_view::npos) {
    std::string name(ref.substr(0, bang));
    if (name.size() >= 2 && name.front() == '\'' && name.back() == '\'') {
      std::string inner;
      for (std::size_t i = 1; i + 1 < name.size(); ++i) {
        inner += name[i];
        if (name[i] == '\'' && name[i + 1] == '\'') ++i;
      }
      name = inner;
    }
    sheet = kNone;
    for (std::size_t k = 0; k < sheets.size(); ++k) {
      if (sheets[k].name == name) sheet = k;
    }
    ref = ref.substr(bang + 1);
  }
  if (sheet == kNone || ref.find_first_of(",()") != std::string_view::npos) return std::nullopt;
  const auto range = velmora_model::calc::parse_cell_range(ref);
  if (!range || (range->start_row != range->end_row && range->start_col != range->end_col)) return std::nullopt;
  // A whole column's reference reads no more than a sheet holds.
  if (std::uint64_t{range->end_row} - range->start_row > 1'048'575 || std::uint64_t{range->end_col} - range->start_col > 16'383) {
    return std::nullopt;
  }
  return std::make_pair(sheet, *range);
}

std::vector<CachedRef> cached_refs(const std::string& xml, const std::vector<velmora_model::calc::Sheet>& sheets,
                                   std::optional<std::size_t> own) {
  std::vector<CachedRef> out;
  // The chart's own prefix, as its root element names it.
  const std::size_t root = xml.find("chartSpace");
  if (root == std::string::npos) return out;
  const std::size_t open = xml.rfind('<', root);
  const std::string p = open == std::string::npos ? std::string() : xml.substr(open + 1, root - open - 1);
  for (const bool numbers : {true, false}) {
    const std::string ref_open = "<" + p + (numbers ? "numRef>" : "strRef>"), ref_close = "</" + p + (numbers ? "numRef>" : "strRef>");
    const std::string cache = p + (numbers ? "numCache" : "strCache");
    for (std::size_t at = xml.find(ref_open); at != std::string::npos; at = xml.find(ref_open, at + 1)) {
      const std::size_t end = xml.find(ref_close, at);
      if (end == std::string::npos) break;
      const std::string_view body = std::string_view(xml).substr(at, end - at);
      const std::size_t f = body.find("<" + p + "f>"), f_end = body.find("</" + p + "f>");
      if (f == std::string_view::npos || f_end == std::string_view::npos || f_end < f) continue;
      const auto cells = series_cells(xml_unescape(body.substr(f + p.size() + 3, f_end - f - p.size() - 3)), sheets, own);
      if (!cells) continue;
      CachedRef ref{0, 0, numbers, {}, cells->first, cells->second};
      std::size_t c = body.find("<" + cache + ">");
      if (c != std::string_view::npos) {
        const std::size_t c_end = body.find("</" + cache + ">", c);
        if (c_end == std::string_view::npos) continue;
        ref.from = at + c;
        ref.to = at + c_end + cache.size() + 3;
        const std::string code_open = "<" + p + "formatCode>", code_close = "</" + p + "formatCode>";
        const std::size_t code = body.find(code_open, c);
        if (code != std::string_view::npos && code < c_end) {
          ref.format_code = std::string(body.substr(code, body.find(code_close, code) + code_close.size() - code));
        }
      } else if ((c = body.find("<" + cache + "/>")) != std::string_view::npos) {
        ref.from = at + c;
        ref.to = ref.from + cache.size() + 3;
      } else {
        continue;
      }
      out.push_back(std::move(ref));
    }
  }
  std::sort(out.begin(), out.end(), [](const CachedRef& a, const CachedRef& b) { return a.from < b.from; });
  return out;
}

}  // namespace

void refresh_chart_caches(const std::vector<velmora_model::calc::Sheet>& sheets, const SheetCellVisit& cells,
                          std::vector<velmora_model::common::PassthroughPart>& passthrough) {
  const KeptCharts kept = kept_charts_of(passthrough);
  // The sheet each kept chart stands on reads its unqualified references.
  std::map<std::string, std::size_t> own;
  for (std::size_t k = 0; k < sheets.size(); ++k) {
    for (const ChartSpec& chart : sheets[k].charts) {
      if (chart.id.starts_with(kKeptChartPrefix)) own.emplace(chart.id.substr(kKeptChartPrefix.size()), k);
    }
  }
  std::map<std::string, std::vector<CachedRef>> refs;
  std::map<std::size_t, std::vector<MergedRange>> wanted;
  for (const auto& [part, text] : kept.parts) {
    const auto it = own.find(part);
    auto found = cached_refs(text, sheets, it == own.end() ? std::nullopt : std::optional<std::size_t>(it->second));
    for (const CachedRef& r : found) wanted[r.sheet].push_back(r.range);
    if (!found.empty()) refs.emplace(part, std::move(found));
  }
  if (refs.empty()) return;
  std::map<std::tuple<std::size_t, std::uint32_t, std::uint32_t>, velmora_model::calc::CellValue> values;
  for (const auto& [k, ranges] : wanted) {
    std::uint32_t last_row = 0;
    for (const MergedRange& r : ranges) last_row = std::max(last_row, r.end_row);
    cells(k, [&](const velmora_model::calc::CellEntry& c) {
      for (const MergedRange& r : ranges) {
        if (c.row >= r.start_row && c.row <= r.end_row && c.col >= r.start_col && c.col <= r.end_col) {
          values[{k, c.row, c.col}] = c.value;
          break;
        }
      }
      return c.row <= last_row;
    });
  }
  for (auto& p : passthrough) {
    const auto found = refs.find(p.path);
    if (found == refs.end()) continue;
    const std::string& text = kept.parts.at(p.path);
    const std::string prefix = [&] {
      const std::size_t root = text.find("chartSpace"), open = text.rfind('<', root);
      return text.substr(open + 1, root - open - 1);
    }();
    const auto tag = [&](std::string_view name) { return prefix + std::string(name); };
    std::string out;
    std::size_t done = 0;
    for (const CachedRef& r : found->second) {
      out.append(text, done, r.from - done);
      done = r.to;
      const std::uint64_t count = std::uint64_t{r.range.end_row} - r.range.start_row + r.range.end_col - r.range.start_col + 1;
      const std::string cache = tag(r.numbers ? "numCache" : "strCache");
      out += "<" + cache + ">" + r.format_code + "<" + tag("ptCount") + " val=\"" + std::to_string(count) + "\"/>";
      for (std::uint64_t i = 0; i < count; ++i) {
        const bool down = r.range.start_row != r.range.end_row;
        const auto row = static_cast<std::uint32_t>(r.range.start_row + (down ? i : 0));
        const auto col = static_cast<std::uint32_t>(r.range.start_col + (down ? 0 : i));
        const auto v = values.find({r.sheet, row, col});
        if (v == values.end() || v->second.is_empty() || v->second.is_error()) continue;
        std::string shown;
        if (r.numbers) {
          if (v->second.is_number()) shown = velmora_model::calc::number_text(v->second.number());
          else if (v->second.is_bool()) shown = v->second.boolean() ? "1" : "0";
          else continue;
        } else {
          shown = xml_escape(v->second.as_display_string());
        }
        out += "<" + tag("pt") + " idx=\"" + std::to_string(i) + "\"><" + tag("v") + ">" + shown + "</" + tag("v") + "></" + tag("pt") + ">";
      }
      out += "</" + cache + ">";
    }
    out.append(text, done, std::string::npos);
    if (out != text) p.content_base64 = velmora_json::base64_encode(out);
  }
}

velmora_zipxml::Status<> write_side_parts(const Sheet& sheet, std::uint64_t i, std::uint64_t& chart_number,
                                          KeptCharts& kept_charts, std::string& overrides,
                                          velmora_zipxml::ZipBuilder& zip) {
  const std::string n = std::to_string(i);
  std::string sheet_rels;
  if (!sheet.comments.empty()) {
    const std::string part = "xl/comments" + n + ".xml";
    VZ_TRY(zip.add_bytes(part, comments_xml(sheet.comments, sheet.comment_authors)));
    sheet_rels += relationship("rIdComments", "comments", "../comments" + n + ".xml");
    overrides += override_of(part, "application/vnd.openxmlformats-officedocument.spreadsheetml.comments+xml");
    VZ_TRY(zip.add_bytes("xl/drawings/vmlDrawing" + n + ".vml", comments_vml(sheet.comments, sheet.shown_comments, i)));
    sheet_rels += relationship("rIdVml", "vmlDrawing", "../drawings/vmlDrawing" + n + ".vml");
  }
  if (has_drawing(sheet)) {
    std::string drawing_rels(kXmlDecl);
    drawing_rels += "<Relationships xmlns=\"";
    drawing_rels += kPackageRelNs;
    drawing_rels += "\">";
    std::string anchors;
    for (std::size_t k = 0; k < sheet.charts.size(); ++k) {
      const ChartSpec& chart = sheet.charts[k];
      const std::string rel_id = "rIdChart" + std::to_string(k + 1);
      std::string part = kept_chart_part(chart, sheet, k + 1, kept_charts);
      if (part.empty()) {
        do part = "xl/charts/chart" + std::to_string(++chart_number) + ".xml";
        while (kept_charts.taken.contains(part));
        VZ_TRY(zip.add_bytes(part, build_chart_xml(chart, sheet)));
      }
      const std::string type = override_of(part, "application/vnd.openxmlformats-officedocument.drawingml.chart+xml");
      if (overrides.find(type) == std::string::npos) overrides += type;
      drawing_rels += relationship(rel_id, "chart", part.starts_with("xl/") ? "../" + part.substr(3) : "/" + part);
      anchors += chart_anchor_xml(chart, sheet, k + 2, rel_id);
    }
    // Kept shapes carry their own numbers; the pictures take ones past them.
    std::size_t shape_id = sheet.charts.size() + 1;
    for (const std::string& anchor : sheet.drawing_shapes) {
      for (std::size_t at = anchor.find(" id=\""); at != std::string::npos; at = anchor.find(" id=\"", at + 1)) {
        const std::size_t end = anchor.find('"', at + 5);
        if (const auto id = parse_u32(std::string_view(anchor).substr(at + 5, end - at - 5))) {
          shape_id = std::max<std::size_t>(shape_id, *id);
        }
      }
    }
    for (std::size_t k = 0; k < sheet.pictures.size(); ++k) {
      const auto& picture = sheet.pictures[k];
      auto part = kept_charts.media.find(picture.data_url);
      if (part == kept_charts.media.end()) {
        auto bytes = velmora_json::base64_decode(rels::ext_from_data_url(picture.data_url).second);
        if (!bytes.ok()) continue;
        std::string name;
        do name = "xl/media/image" + std::to_string(++kept_charts.media_number) + "." +
                  velmora_model::calc::picture_extension(picture.data_url);
        while (kept_charts.taken.contains(name));
        VZ_TRY(zip.add_bytes(name, std::move(bytes.value())));
        part = kept_charts.media.emplace(picture.data_url, name).first;
      }
      const std::string rel_id = "rIdPicture" + std::to_string(k + 1);
      drawing_rels += relationship(rel_id, "image", "../" + part->second.substr(3));
      anchors += picture_anchor_xml(picture, sheet, ++shape_id, rel_id);
    }
    // Shapes over the pictures, as notes and arrows on them are drawn, with the relationships
    // they name under their own ids.
    for (const std::string& anchor : sheet.drawing_shapes) anchors += anchor;
    // The shapes of an ods sheet, drawn alike.
    for (const auto& shape : sheet.ods_shapes) {
      if (auto anchor = anchor_from_ods_shape(shape, sheet, shape_id + 1)) {
        ++shape_id;
        anchors += *anchor;
      }
    }
    for (const auto& link : sheet.drawing_links) {
      if (link.id.starts_with("rIdChart") || link.id.starts_with("rIdPicture")) continue;
      std::string target = link.target;
      if (!link.external) target = target.starts_with("xl/") ? "../" + target.substr(3) : "/" + target;
      drawing_rels += "<Relationship Id=\"" + xml_escape(link.id) + "\" Type=\"" + xml_escape(link.type) + "\" Target=\"" +
                      xml_escape(target) + (link.external ? "\" TargetMode=\"External\"/>" : "\"/>");
    }
    drawing_rels += "</Relationships>";
    std::string drawing(kXmlDecl);
    drawing += "<xdr:wsDr xmlns:xdr=\"";
    drawing += kSheetDrawingNs;
    drawing += "\" xmlns:a=\"";
    drawing += kDrawingMainNs;
    drawing += "\">" + anchors + "</xdr:wsDr>";
    const std::string part = "xl/drawings/drawing" + n + ".xml";
    VZ_TRY(zip.add_bytes(part, std::move(drawing)));
    VZ_TRY(zip.add_bytes("xl/drawings/_rels/drawing" + n + ".xml.rels", std::move(drawing_rels)));
    overrides += override_of(part, "application/vnd.openxmlformats-officedocument.drawing+xml");
    sheet_rels += relationship("rIdDrawing", "drawing", "../drawings/drawing" + n + ".xml");
  }
  for (std::size_t k = 0; k < sheet.tables.size(); ++k) {
    const std::string& part = sheet.tables[k];
    sheet_rels += relationship("rIdTable" + std::to_string(k + 1), "table", "../" + part.substr(3));
    overrides += override_of(part, "application/vnd.openxmlformats-officedocument.spreadsheetml.table+xml");
  }
  sheet_rels += link_relationships(sheet);
  if (!sheet_rels.empty()) {
    std::string rels(kXmlDecl);
    rels += "<Relationships xmlns=\"";
    rels += kPackageRelNs;
    rels += "\">" + sheet_rels + "</Relationships>";
    VZ_TRY(zip.add_bytes("xl/worksheets/_rels/sheet" + n + ".xml.rels", std::move(rels)));
  }
  return {};
}

}  // namespace velmora_ooxml::xlsx::detail
