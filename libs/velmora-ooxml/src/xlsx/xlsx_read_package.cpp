// The package: which parts hold the workbook, its sheets, their comments and charts, and what
// travels on untouched.
#include "xlsx/xlsx_read_package.h"

#include <algorithm>
#include <set>
#include <unordered_map>

#include "velmora/formula/engine.h"
#include "velmora/model/common/open_warnings.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/formula/number_format.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/rels.h"
#include "xlsx/xlsx_read_page.h"
#include "xlsx/xlsx_read_colour.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using rels::parse_rels;
using rels::Relationship;
using rels::RelationshipMap;
using rels::resolve_rel_path;
using velmora_zipxml::SafeZipArchive;

namespace detail {

namespace {

// Relationship ids in the order their part lists them, so that chart numbering is stable.
std::vector<std::string> rel_ids_in_order(std::string_view xml) {
  std::vector<std::string> ids;
  std::set<std::string> seen;
  velmora_zipxml::XmlReader reader(xml);
  for (auto e = reader.next(); e.kind != velmora_zipxml::EventKind::Eof && e.kind != velmora_zipxml::EventKind::Error;
       e = reader.next()) {
    if ((e.kind == velmora_zipxml::EventKind::Start || e.kind == velmora_zipxml::EventKind::Empty) &&
        e.tag.local_name() == "Relationship") {
      if (auto id = get_attr(e.tag, "Id"); id && seen.insert(*id).second) ids.push_back(std::move(*id));
    }
  }
  return ids;
}

struct Rels {
  RelationshipMap map;
  std::vector<std::string> order;
  // The relationships whose type ends with the suffix, in document order.
  template <class Each>
  void each_of_type(std::string_view suffix, Each&& each) const {
    for (const std::string& id : order) {
      const auto it = map.find(id);
      if (it != map.end() && it->second.rel_type.ends_with(suffix)) each(it->second);
    }
  }
};

Rels read_rels(std::string_view xml) { return {parse_rels(xml), rel_ids_in_order(xml)}; }

std::string folder_of(const std::string& path, std::string_view fallback) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(fallback) : path.substr(0, slash);
}

std::string rels_path_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return "_rels/" + path + ".rels";
  return path.substr(0, slash) + "/_rels/" + path.substr(slash + 1) + ".rels";
}

// The part a target designates as the archive stores it (other spellings of case and
// escapes included), so that what was read is not kept a second time.
std::string part_name(const SafeZipArchive& archive, std::string path) {
  if (const auto stored = archive.entry_name(path)) return std::string(*stored);
  return path;
}

OoxmlError budget_error() {
  return OoxmlError::malformed("cell text exceeds " + std::to_string(TextBudget::kLimit) + " bytes");
}

// The cells ("row:col") whose note the legacy drawing shows at all times. Such drawings are
// often no well-formed XML (a lone "<br>"), so the notes' data are looked up as text.
std::vector<std::string> shown_notes(std::string_view vml) {
  std::vector<std::string> out;
  const auto number = [](std::string_view data, std::string_view tag) -> std::optional<std::uint32_t> {
    const std::size_t at = data.find(tag);
    if (at == std::string_view::npos) return std::nullopt;
    std::uint32_t v = 0;
    std::size_t i = at + tag.size(), digits = 0;
    for (; i < data.size() && data[i] >= '0' && data[i] <= '9' && digits < 9; ++i, ++digits) v = v * 10 + static_cast<std::uint32_t>(data[i] - '0');
    return digits == 0 ? std::nullopt : std::optional<std::uint32_t>(v);
  };
  for (std::size_t at = vml.find(":ClientData"); at != std::string_view::npos; at = vml.find(":ClientData", at + 1)) {
    const std::size_t end = vml.find(":ClientData>", at + 1);
    if (end == std::string_view::npos) break;
    const std::string_view data = vml.substr(at, end - at);
    at = end;
    if (data.find("ObjectType=\"Note\"") == std::string_view::npos) continue;
    const std::size_t visible = data.find(":Visible");
    if (visible == std::string_view::npos) continue;
    // "<x:Visible/>", "<x:Visible>True</x:Visible>", but not "<x:Visible>False</x:Visible>".
    const std::string_view rest = data.substr(visible + 8);
    if (rest.starts_with(">") && (rest.substr(1).starts_with("False") || rest.substr(1).starts_with("false"))) continue;
    const auto row = number(data, ":Row>"), col = number(data, ":Column>");
    if (row && col) out.push_back(velmora_model::calc::comment_key(*row, *col));
  }
  return out;
}

}  // namespace

namespace {

// A chart sheet's part, its relationships, its drawings and their charts: consumed, so that
// none of them is written back without the sheet that showed them.
void drop_chart_sheet(const SafeZipArchive& archive, const std::string& path, std::set<std::string>& consumed) {
  consumed.insert(path);
  const std::string rels_path = rels_path_of(path);
  const auto rels_xml = archive.get_utf8_view(rels_path);
  if (!rels_xml.ok() || !*rels_xml) return;
  consumed.insert(rels_path);
  const Rels sheet_rels = read_rels(**rels_xml);
  const std::string base = folder_of(path, "xl/chartsheets");
  sheet_rels.each_of_type("/drawing", [&](const Relationship& r) {
    const std::string drawing = resolve_rel_path(base, r.target);
    consumed.insert(drawing);
    const std::string drawing_rels = rels_path_of(drawing);
    const auto drawing_xml = archive.get_utf8_view(drawing_rels);
    if (!drawing_xml.ok() || !*drawing_xml) return;
    consumed.insert(drawing_rels);
    read_rels(**drawing_xml).each_of_type("/chart", [&](const Relationship& c) {
      consumed.insert(resolve_rel_path(folder_of(drawing, "xl/drawings"), c.target));
    });
  });
}

}  // namespace

double file_serial_to_model(double serial, bool date1904) {
  if (date1904) return serial + 1462;
  return serial >= 1 && serial < 60 ? serial + 1 : serial;
}

double model_serial_to_file_date(double serial) { return serial >= 1 && serial < 61 ? serial - 1 : serial; }

void dates_from_1904(Sheet& sheet) {
  std::unordered_map<std::string, bool> dated;
  for (CellEntry& cell : sheet.cells) {
    if (!cell.value.is_number() || !cell.style.has_value() || !std::as_const(cell.style)->format_code) continue;
    const std::string& code = *std::as_const(cell.style)->format_code;
    auto it = dated.find(code);
    if (it == dated.end()) {
      const auto format = velmora_formula::number_format::NumberFormat::parse(code);
      it = dated.emplace(code, format && format->shows_day()).first;
    }
    if (!it->second) continue;
    cell.value = velmora_model::calc::CellValue::from_number(file_serial_to_model(cell.value.number(), true));
    if (!cell.formula) cell.raw = velmora_model::calc::raw_text_of(cell.value);
  }
}

OoxmlResult<PackageRead> read_xlsx_package(const SafeZipArchive& archive) {
  PackageRead out;
  Workbook& wb = out.workbook;
  wb.metadata = rels::parse_core_props(archive);
  VZ_TRY_ASSIGN(auto workbook_xml, archive.get_utf8_view("xl/workbook.xml"));
  if (!workbook_xml) return OoxmlError(velmora_zipxml::ZipXmlError::missing_entry("xl/workbook.xml"));
  std::set<std::string> consumed = {"[Content_Types].xml", "_rels/.rels",   "docProps/core.xml",
                                    "xl/workbook.xml",     "xl/_rels/workbook.xml.rels",
                                    "xl/sharedStrings.xml", "xl/styles.xml"};
  Rels book_rels;
  VZ_TRY_ASSIGN(auto rels_xml, archive.get_utf8_view("xl/_rels/workbook.xml.rels"));
  if (rels_xml) book_rels = read_rels(*rels_xml);

  // Another producer may name these parts differently; its workbook relationships say where. A part
  // read but not `consumed` is still kept as it came.
  auto read_named_part = [&](const char* fixed, std::string_view type,
                             bool consume = true) -> OoxmlResult<std::optional<std::string_view>> {
    VZ_TRY_ASSIGN(auto text, archive.get_utf8_view(fixed));
    if (text) return text;
    std::optional<std::string> path;
    book_rels.each_of_type(type, [&](const Relationship& r) {
      if (!path) path = resolve_rel_path("xl", r.target);
    });
    if (!path) return std::optional<std::string_view>();
    VZ_TRY_ASSIGN(text, archive.get_utf8_view(*path));
    if (text && consume) consumed.insert(*path);
    return text;
  };
  std::vector<std::string> strings;
  VZ_TRY_ASSIGN(auto strings_xml, read_named_part("xl/sharedStrings.xml", "/sharedStrings"));
  // Shared texts made of formatting runs, by index: the cells that show them keep the runs.
  std::unordered_map<std::uint32_t, std::string> runs;
  if (strings_xml) strings = parse_shared_strings(*strings_xml, &runs);
  // Theme colours are resolved here, cell styles keeping the theme's number beside each colour
  // (sheet tabs only the colour); the theme part itself is kept as it was.
  std::vector<std::string> theme;
  std::string theme_path = "xl/theme/theme1.xml";
  book_rels.each_of_type("/theme", [&](const Relationship& r) { theme_path = resolve_rel_path("xl", r.target); });
  VZ_TRY_ASSIGN(auto theme_xml, archive.get_utf8_view(theme_path));
  if (theme_xml) theme = theme_colour_list(*theme_xml);
  ParsedStyles styles;
  VZ_TRY_ASSIGN(auto styles_xml, read_named_part("xl/styles.xml", "/styles"));
  if (styles_xml) styles = parse_styles(*styles_xml, theme);
  styles.theme = theme;
  if (styles.default_font_pt != 11) wb.default_font_pt = styles.default_font_pt;
  if (styles.default_font_name && *styles.default_font_name != kDefaultFontName) wb.default_font_name = styles.default_font_name;

  std::set<std::uint64_t> dynamic_marks;
  VZ_TRY_ASSIGN(auto metadata_xml, read_named_part("xl/metadata.xml", "/sheetMetadata"));
  if (metadata_xml) dynamic_marks = parse_dynamic_marks(*metadata_xml);
  // Errors stored as #VALUE! with the kind they are in their value metadata.
  std::map<std::uint64_t, velmora_model::calc::CellError> value_errors;
  if (metadata_xml && metadata_xml->find("XLRICHVALUE") != std::string_view::npos) {
    VZ_TRY_ASSIGN(auto values_xml, read_named_part("xl/richData/rdrichvalue.xml", "/rdRichValue", false));
    VZ_TRY_ASSIGN(auto structures_xml, read_named_part("xl/richData/rdrichvaluestructure.xml", "/rdRichValueStructure", false));
    if (values_xml && structures_xml) value_errors = parse_value_errors(*metadata_xml, *values_xml, *structures_xml);
  }
  // The writer describes the cells it marks itself; the file's part describes the file's cells.
  consumed.insert("xl/metadata.xml");
  const auto sheet_list = parse_workbook_sheets(*workbook_xml);
  const auto sheet_states = parse_sheet_states(*workbook_xml);
  ScopedNames names = parse_scoped_names(*workbook_xml);
  wb.defined_names = std::move(names.workbook);
  wb.hidden_names = std::move(names.hidden);
  // A scope past the sheet list names no sheet: the name serves the workbook unless it has one.
  for (auto& [index, own] : names.sheets) {
    if (index < sheet_list.size()) continue;
    const auto& hidden = names.sheet_hidden[index];
    for (auto& [name, definition] : own) {
      const bool added = wb.defined_names.try_emplace(name, std::move(definition)).second;
      if (added && std::binary_search(hidden.begin(), hidden.end(), name)) wb.hidden_names.push_back(name);
    }
  }
  std::sort(wb.hidden_names.begin(), wb.hidden_names.end());
  const bool date1904 = parse_date1904(*workbook_xml);
  wb.protection = parse_book_protection(*workbook_xml);
  const std::size_t active_tab = parse_active_tab(*workbook_xml);
  // Who wrote the threaded comments; the notes they become name their writers themselves.
  std::map<std::string, std::string> persons;
  std::optional<std::string> persons_path;
  book_rels.each_of_type("/person", [&](const Relationship& r) { persons_path = resolve_rel_path("xl", r.target); });
  if (persons_path) {
    VZ_TRY_ASSIGN(auto persons_xml, archive.get_utf8_view(*persons_path));
    if (persons_xml) persons = parse_persons_xml(*persons_xml);
    consumed.insert(*persons_path);
  }
  TextBudget budget;
  // A worksheet part named by two sheets is read for the first only, so that a small package
  // cannot multiply one large part.
  std::set<std::string> worksheets_read;
  for (std::size_t i = 0; i < sheet_list.size(); ++i) {
    const auto& [name, rel_id] = sheet_list[i];
    const auto rel = book_rels.map.find(rel_id);
    const std::string path = part_name(archive, rel != book_rels.map.end()
                                                    ? resolve_rel_path("xl", rel->second.target)
                                                    : "xl/worksheets/sheet" + std::to_string(i + 1) + ".xml");
    if (rel != book_rels.map.end() && rel->second.rel_type.ends_with("/chartsheet")) {
      // The model has no sheet that is only a chart: it is left out, with its parts, rather
      // than shown as an empty worksheet.
      out.chart_sheets.push_back(name);
      drop_chart_sheet(archive, path, consumed);
      continue;
    }
    const std::string n = std::to_string(wb.sheets.size() + 1);
    if (i == active_tab) wb.active_sheet = wb.sheets.size();
    consumed.insert(path);
    Sheet sheet;
    std::vector<CellEntry> held;
    VZ_TRY_ASSIGN(auto sheet_xml, archive.get_utf8_view(path));
    if (sheet_xml && worksheets_read.insert(path).second) {
      sheet = parse_worksheet_holding(*sheet_xml, "sheet-" + n, name, strings, styles, budget, held, out.plain_arrays,
                                      out.left_out, dynamic_marks, date1904, value_errors);
      if (!runs.empty() || sheet_xml->find("inlineStr") != std::string_view::npos) sheet.rich_text = cells_with_runs(*sheet_xml, runs);
      if (budget.spent()) return budget_error();
    } else {
      sheet = Sheet::blank("sheet-" + n, name);
    }
    sheet_xml.reset();
    if (date1904) dates_from_1904(sheet);
    if (i < sheet_states.size()) sheet.state = sheet_states[i];
    if (auto own = names.sheets.find(i); own != names.sheets.end()) sheet.defined_names = std::move(own->second);
    if (auto own = names.sheet_hidden.find(i); own != names.sheet_hidden.end()) {
      for (auto& name : own->second) {
        if (sheet.defined_names.contains(name)) sheet.hidden_names.push_back(std::move(name));
      }
    }
    if (auto print = names.print.find(i); print != names.print.end()) {
      apply_print_names(sheet, print->second.first, print->second.second);
    }

    std::string comments_path = "xl/comments" + std::to_string(i + 1) + ".xml";
    std::vector<std::string> vml_paths;
    std::optional<std::string> threads_path;
    std::vector<std::string> drawings;
    const std::string sheet_rels_path = rels_path_of(path);
    VZ_TRY_ASSIGN(auto sheet_rels_xml, archive.get_utf8_view(sheet_rels_path));
    if (!sheet_rels_xml) resolve_links(sheet, nullptr);
    if (sheet_rels_xml) {
      consumed.insert(sheet_rels_path);
      const Rels sheet_rels = read_rels(*sheet_rels_xml);
      resolve_links(sheet, &sheet_rels.map);
      const std::string base = folder_of(path, "xl/worksheets");
      bool comments_found = false;
      sheet_rels.each_of_type("/comments", [&](const Relationship& r) {
        if (!comments_found) comments_path = resolve_rel_path(base, r.target);
        comments_found = true;
      });
      sheet_rels.each_of_type("/threadedComment", [&](const Relationship& r) {
        if (!threads_path) threads_path = resolve_rel_path(base, r.target);
      });
      sheet_rels.each_of_type("/drawing", [&](const Relationship& r) { drawings.push_back(resolve_rel_path(base, r.target)); });
      // Tables stay among the kept parts; the sheet names its own.
      sheet_rels.each_of_type("/table", [&](const Relationship& r) {
        const std::string table = resolve_rel_path(base, r.target);
        if (std::find(sheet.tables.begin(), sheet.tables.end(), table) == sheet.tables.end()) sheet.tables.push_back(table);
      });
      // The legacy drawing shows the comments; it is written again from them and what it tells
      // of their showing.
      sheet_rels.each_of_type("/vmlDrawing", [&](const Relationship& r) {
        consumed.insert(resolve_rel_path(base, r.target));
        vml_paths.push_back(resolve_rel_path(base, r.target));
      });
    }
    VZ_TRY_ASSIGN(auto comments_xml, archive.get_utf8_view(comments_path));
    if (comments_xml) {
      consumed.insert(comments_path);
      sheet.comments = parse_comments_xml(*comments_xml, &sheet.comment_authors);
      for (const std::string& vml_path : vml_paths) {
        auto vml = archive.get_utf8_view(vml_path);
        if (!vml.ok() || !vml.value()) continue;
        for (std::string& key : shown_notes(**vml)) {
          if (sheet.comments.contains(key)) sheet.shown_comments[std::move(key)] = true;
        }
      }
    }
    // The newer threads stand in the legacy part as a placeholder telling to open them elsewhere:
    // their own text wins, kept as a note.
    if (threads_path) {
      VZ_TRY_ASSIGN(auto threads_xml, archive.get_utf8_view(*threads_path));
      if (threads_xml) {
        consumed.insert(*threads_path);
        for (auto& [key, text] : parse_threaded_comments_xml(*threads_xml, persons, &sheet.comment_authors)) {
          sheet.comments[key] = std::move(text);
        }
      }
    }
    for (const std::string& drawing : drawings) {
      consumed.insert(drawing);
      const std::string drawing_rels_path = rels_path_of(drawing);
      VZ_TRY_ASSIGN(auto drawing_rels_xml, archive.get_utf8_view(drawing_rels_path));
      Rels drawing_rels;
      if (drawing_rels_xml) {
        consumed.insert(drawing_rels_path);
        drawing_rels = read_rels(*drawing_rels_xml);
      }
      drawing_rels_xml.reset();
      const std::string base = folder_of(drawing, "xl/drawings");
      std::vector<ChartPlace> places;
      DrawingContent content;
      VZ_TRY_ASSIGN(auto drawing_xml, archive.get_utf8_view(drawing));
      if (drawing_xml) {
        places = parse_chart_places(*drawing_xml, sheet);
        content = parse_drawing_content(*drawing_xml, sheet);
      }
      drawing_xml.reset();
      // The relationships kept shapes name go with them, and so do the parts they reach.
      std::set<std::string> shape_parts;
      for (const std::string& id : content.kept_ids) {
        const auto rel = drawing_rels.map.find(id);
        if (rel == drawing_rels.map.end()) continue;
        const bool external = rel->second.target_mode == "External";
        std::string target = external ? rel->second.target : part_name(archive, resolve_rel_path(base, rel->second.target));
        if (!external) shape_parts.insert(target);
        sheet.drawing_links.push_back({id, rel->second.rel_type, std::move(target), external});
      }
      for (auto& [picture, rel_id] : content.pictures) {
        const auto rel = drawing_rels.map.find(rel_id);
        if (rel == drawing_rels.map.end() || rel->second.target_mode == "External") continue;
        const std::string media = part_name(archive, resolve_rel_path(base, rel->second.target));
        const auto bytes = archive.get_bytes(media);
        if (!bytes) continue;
        // The bytes travel in the picture; the part is written again from them, and kept as it
        // stands too where another part (a chart's fill) names it.
        const std::string file = media.substr(media.rfind('/') + 1);
        const bool named_elsewhere = std::any_of(archive.entries().begin(), archive.entries().end(), [&](const auto& e) {
          return e.first.ends_with(".rels") && !e.first.starts_with("xl/drawings/_rels/") &&
                 e.second.find(file) != std::string::npos;
        });
        if (!named_elsewhere && !shape_parts.contains(media)) consumed.insert(media);
        picture.data_url = "data:" + velmora_model::calc::picture_media_type(media) + ";base64," +
                           velmora_json::base64_encode(*bytes);
        sheet.pictures.push_back(std::move(picture));
      }
      for (std::string& anchor : content.kept_anchors) sheet.drawing_shapes.push_back(std::move(anchor));
      std::vector<std::pair<std::string, std::string>> charts;  // relationship id, part
      for (const std::string& id : drawing_rels.order) {
        const auto it = drawing_rels.map.find(id);
        if (it != drawing_rels.map.end() && it->second.rel_type.ends_with("/chart")) {
          charts.emplace_back(id, part_name(archive, resolve_rel_path(base, it->second.target)));
        }
      }
      for (const auto& [rel_id, chart_path] : charts) {
        VZ_TRY_ASSIGN(auto chart_xml, archive.get_utf8_view(chart_path));
        if (!chart_xml) continue;
        ChartSpec chart = parse_sheet_chart_xml(*chart_xml, sheet.charts.size() + 1, sheet);
        // The part travels whole, with its colours, labels and axes the model has no room for,
        // and is written back while the chart is unchanged.
        chart.id = std::string(kKeptChartPrefix) + chart_path;
        const auto place = std::find_if(places.begin(), places.end(), [&id = rel_id](const ChartPlace& p) { return p.rel_id == id; });
        if (place != places.end()) {
          chart.x_px = place->x_px;
          chart.y_px = place->y_px;
          chart.width_px = place->width_px;
          chart.height_px = place->height_px;
        }
        sheet.charts.push_back(std::move(chart));
      }
    }
    wb.sheets.push_back(std::move(sheet));
    out.array_cells.push_back(std::move(held));
  }
  if (wb.sheets.empty()) {
    wb.sheets.push_back(Sheet::blank("sheet-1", "Sheet1"));
    out.array_cells.emplace_back();
  }
  // The workbook opens on the sheet it was left on, or on its first shown sheet.
  while (wb.active_sheet + 1 < wb.sheets.size() && wb.sheets[wb.active_sheet].state) ++wb.active_sheet;
  wb.passthrough = archive.collect_passthrough(consumed);
  // The rich values belong to the metadata part, which is not kept: the writer gives the kinds
  // of errors read from them their own.
  std::erase_if(wb.passthrough, [](const auto& p) { return p.path.starts_with("xl/richData/"); });
  return out;
}

}  // namespace detail

OoxmlResult<Workbook> read_xlsx(const SafeZipArchive& archive, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(detail::PackageRead read, detail::read_xlsx_package(archive));
  Workbook& wb = read.workbook;
  std::vector<std::size_t> counts;
  for (const Sheet& s : wb.sheets) counts.push_back(s.cells.size());
  const auto report = velmora_formula::engine::recalculate_workbook(wb);
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    velmora_model::calc::restore_array_cells(wb.sheets[i], read.array_cells[i], counts[i]);
  }
  if (warnings) {
    if (!read.chart_sheets.empty()) {
      warnings->push_back(velmora_model::common::dropped_chart_sheets_warning(read.chart_sheets));
    }
    if (report.kept_values > 0) warnings->push_back(velmora_model::common::kept_formulas_warning(report.kept_values));
    if (read.plain_arrays > 0) {
      warnings->push_back(velmora_model::common::plain_array_formulas_warning(read.plain_arrays));
    }
    if (read.left_out > 0) warnings->push_back(velmora_model::common::left_out_structure_warning(read.left_out));
  }
  return std::move(read.workbook);
}

OoxmlResult<Workbook> read_xlsx(std::string_view bytes, std::vector<std::string>* warnings) {
  VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{}));
  return read_xlsx(archive, warnings);
}

}  // namespace velmora_ooxml::xlsx
