// write_xlsx: recalculates a copy, prepares what the format cannot hold as it stands (sheet
// names, formula forms, cells past the grid), then writes the worksheets with their side
// parts, the workbook, shared strings, styles, preserved parts and the content types.
#include "velmora/ooxml/xlsx_writer.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <set>

#include "velmora/formula/engine.h"
#include "velmora/json/base64.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"
#include "xlsx/xlsx_write_formula.h"
#include "xlsx/xlsx_write_package.h"
#include "xlsx/xlsx_write_page.h"
#include "xlsx/xlsx_write_shared.h"
#include "xlsx/xlsx_write_side_parts.h"
#include "velmora/model/common/package_family.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::FormulaLocale;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;
using velmora_zipxml::EntrySink;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;
using namespace detail;

namespace {

constexpr std::string_view kRelTypes = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/";

std::string outside_grid(std::string_view what, std::uint32_t row, std::uint32_t col, const std::string& sheet) {
  return std::string(what) + " " + velmora_model::calc::format_cell_ref(row, col) + " on sheet \"" + sheet +
         "\" lies beyond row 1,048,576 or column 16,384";
}

// Cells and comments past the grid would make other programs refuse the whole file.
std::optional<OoxmlError> check_grid(const Workbook& wb) {
  for (const Sheet& sheet : wb.sheets) {
    for (const CellEntry& c : sheet.cells) {
      if (c.row >= kMaxRows || c.col >= kMaxCols) {
        return OoxmlError::malformed(outside_grid("cell", c.row, c.col, sheet.name));
      }
    }
    for (const auto& [key, text] : sheet.comments) {
      const auto at = parse_comment_key(key);
      if (at && (at->first >= kMaxRows || at->second >= kMaxCols)) {
        return OoxmlError::malformed(outside_grid("the comment of cell", at->first, at->second, sheet.name));
      }
    }
  }
  return std::nullopt;
}

// Sheet names the format can hold, with every formula, defined name and rule that names a
// renamed sheet following it; Turkish formulas in their English form; newer functions prefixed.
void prepare(Workbook& wb) {
  std::vector<std::string> old_names;
  old_names.reserve(wb.sheets.size());
  for (const Sheet& s : wb.sheets) old_names.push_back(s.name);
  const std::vector<std::string> names = clean_sheet_names(old_names);
  // A name several sheets share (ignoring case) designates the last of them, as in the engine.
  std::unordered_map<std::string, std::size_t> target;
  for (std::size_t i = 0; i < old_names.size(); ++i) target[lower_name(old_names[i])] = i;
  std::unordered_map<std::string, std::string> renamed;
  for (const auto& [lower, i] : target) {
    if (names[i] != old_names[i]) renamed.emplace(lower, names[i]);
  }
  const FormulaRewriter rewriter(wb.formula_locale == FormulaLocale::Tr, std::move(renamed));
  for (std::size_t i = 0; i < wb.sheets.size(); ++i) {
    Sheet& sheet = wb.sheets[i];
    sheet.name = names[i];
    for (CellEntry& c : sheet.cells) {
      if (c.formula) c.formula = rewriter.rewrite(*c.formula);
    }
    for (auto& rule : sheet.conditional_rules) {
      if (is_reference_or_call(rule.threshold)) rule.threshold = rewriter.rewrite(rule.threshold);
      if (rule.threshold2 && is_reference_or_call(*rule.threshold2)) rule.threshold2 = rewriter.rewrite(*rule.threshold2);
    }
    for (auto& rule : sheet.data_validations) {
      if (rule.options.size() == 1 && is_reference_or_call(rule.options[0])) {
        rule.options[0] = rewriter.rewrite(rule.options[0]);
      }
      if (rule.check) {
        for (std::string* f : {&rule.check->formula1, &rule.check->formula2}) {
          if (is_reference_or_call(*f)) *f = rewriter.rewrite(*f);
        }
      }
    }
  }
  for (auto& [name, value] : wb.defined_names) value = rewriter.rewrite(value);
  for (Sheet& sheet : wb.sheets) {
    for (auto& [name, value] : sheet.defined_names) value = rewriter.rewrite(value);
  }
}

std::string_view default_type(std::string_view ext) {
  static const std::pair<std::string_view, std::string_view> kTypes[] = {
      {"png", "image/png"},
      {"jpeg", "image/jpeg"},
      {"jpg", "image/jpeg"},
      {"gif", "image/gif"},
      {"bmp", "image/bmp"},
      {"tif", "image/tiff"},
      {"emf", "image/x-emf"},
      {"wmf", "image/x-wmf"},
      {"svg", "image/svg+xml"},
      {"webp", "image/webp"},
      {"vml", "application/vnd.openxmlformats-officedocument.vmlDrawing"},
      {"bin", "application/vnd.openxmlformats-officedocument.spreadsheetml.printerSettings"},
  };
  for (const auto& [e, type] : kTypes) {
    if (e == ext) return type;
  }
  return "application/octet-stream";
}

// Defaults for the extensions of parts no entry yet names, and an override for each part
// without extension, so that every part of the package has a content type.
void types_for_other_parts(const std::vector<std::string>& names, std::string& defaults, std::string& overrides) {
  std::set<std::string> exts;
  for (const std::string& name : names) {
    if (name == "[Content_Types].xml") continue;
    const std::size_t slash = name.rfind('/');
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash) || dot + 1 == name.size()) {
      overrides += "<Override PartName=\"/" + xml_escape(name) + "\" ContentType=\"application/octet-stream\"/>";
      continue;
    }
    std::string ext = name.substr(dot + 1);
    for (char& c : ext) {
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    if (ext != "xml" && ext != "rels") exts.insert(std::move(ext));
  }
  for (const std::string& ext : exts) {
    defaults += "\n  <Default Extension=\"" + xml_escape(ext) + "\" ContentType=\"" + std::string(default_type(ext)) +
                "\"/>";
  }
}

// The copy the recalculation works on. Cell styles stay behind in the model (the worksheet
// writer reads them from there by position): they are most of a cell's size and the
// recalculation does not use them.
Workbook recalculation_copy(const Workbook& model) {
  Workbook wb;
  wb.metadata = model.metadata;
  wb.active_sheet = model.active_sheet;
  wb.formula_locale = model.formula_locale;
  wb.defined_names = model.defined_names;
  wb.passthrough = velmora_model::common::ooxml_passthrough(model.passthrough);
  wb.default_font_pt = model.default_font_pt;
  wb.default_font_name = model.default_font_name;
  wb.hidden_names = model.hidden_names;
  wb.protection = model.protection;
  wb.sheets.reserve(model.sheets.size());
  for (const Sheet& s : model.sheets) {
    Sheet& c = wb.sheets.emplace_back();
    c.id = s.id;
    c.name = s.name;
    c.col_widths = s.col_widths;
    c.row_heights = s.row_heights;
    c.merges = s.merges;
    c.freeze_rows = s.freeze_rows;
    c.freeze_cols = s.freeze_cols;
    c.conditional_rules = s.conditional_rules;
    c.charts = s.charts;
    c.comments = s.comments;
    c.data_validations = s.data_validations;
    c.tab_color = s.tab_color;
    c.is_protected = s.is_protected;
    c.hidden_rows = s.hidden_rows;
    c.hidden_cols = s.hidden_cols;
    c.array_formulas = s.array_formulas;
    c.state = s.state;
    c.auto_filter = s.auto_filter;
    c.row_outline = s.row_outline;
    c.col_outline = s.col_outline;
    c.rich_text = s.rich_text;
    c.defined_names = s.defined_names;
    c.hyperlinks = s.hyperlinks;
    c.page = s.page;
    c.scale_rules = s.scale_rules;
    c.default_row_height = s.default_row_height;
    c.zoom = s.zoom;
    c.hide_grid = s.hide_grid;
    c.col_runs = s.col_runs;
    c.row_runs = s.row_runs;
    c.row_collapsed = s.row_collapsed;
    c.col_collapsed = s.col_collapsed;
    c.comment_authors = s.comment_authors;
    c.protection = s.protection;
    c.hidden_names = s.hidden_names;
    c.pane_top_row = s.pane_top_row;
    c.pane_left_col = s.pane_left_col;
    c.fitted_rows = s.fitted_rows;
    c.default_col_width = s.default_col_width;
    c.tables = s.tables;
    c.pictures = s.pictures;
    c.drawing_shapes = s.drawing_shapes;
    c.ods_shapes = s.ods_shapes;
    c.hyperlink_tips = s.hyperlink_tips;
    c.sort_state = s.sort_state;
    c.drawing_links = s.drawing_links;
    c.shown_comments = s.shown_comments;
    c.cells.resize(s.cells.size());
    for (std::size_t i = 0; i < s.cells.size(); ++i) {
      const CellEntry& from = s.cells[i];
      CellEntry& to = c.cells[i];
      to.row = from.row;
      to.col = from.col;
      to.raw = from.raw;
      to.formula = from.formula;
      to.intersects = from.intersects;
      to.dynamic_array = from.dynamic_array;
      to.value = from.value;
      // The recalculation drops blank cells without style; a style keeps every cell in its
      // place, so that position i of the copy stays cell i of the model.
      if (!from.formula && velmora_json::trim_unicode_whitespace(from.raw).empty()) {
        to.style = from.style ? *from.style : CellStyle{};
      }
    }
  }
  return wb;
}

// 'Sheet name'!$A$1:$C$9, as the filter's name refers to its range.
std::string filter_database(std::string_view sheet, const velmora_model::calc::MergedRange& r) {
  std::string out = "'";
  for (char c : sheet) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out += "'!";
  const auto corner = [&](std::uint32_t row, std::uint32_t col) {
    out += "$" + velmora_model::calc::col_index_to_label(col) + "$" + std::to_string(std::uint64_t{row} + 1);
  };
  corner(r.start_row, r.start_col);
  out += ":";
  corner(r.end_row, r.end_col);
  return out;
}

// Blank cells without style stay in the list through the recalculation, as in the copy, so
// that both ways meet the same cells (which of several at one place is written, where an
// array result may spread). The default style they get is the one written as none.
void keep_blank_cells(Workbook& wb) {
  for (Sheet& s : wb.sheets) {
    for (CellEntry& c : s.cells) {
      if (!c.style && !c.formula && velmora_json::trim_unicode_whitespace(c.raw).empty()) c.style = CellStyle{};
    }
  }
}

// A name's definition with each cell reference that names no sheet (as an OpenDocument name
// may keep it) on `sheet`: the other programs read a bare reference in a name as no reference.
std::string name_body(std::string_view definition, std::string_view sheet) {
  const std::string_view text = formula_body(definition);
  if (sheet.empty()) return std::string(text);
  std::string prefix;
  bool plain = !sheet.empty() && !velmora_model::calc::parse_cell_ref(sheet) &&
               !(sheet.front() >= '0' && sheet.front() <= '9');
  for (char c : sheet) {
    plain = plain && ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_');
  }
  if (plain) {
    prefix = std::string(sheet) + "!";
  } else {
    prefix = "'";
    for (char c : sheet) prefix += c == '\'' ? std::string("''") : std::string(1, c);
    prefix += "'!";
  }
  const auto in_word = [](char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '.' ||
           c == '$' || static_cast<unsigned char>(c) >= 0x80;
  };
  std::string out;
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"' || c == '\'') {
      // A text, or a quoted sheet's name, whole; a doubled quote stays inside.
      std::size_t end = i + 1;
      while (end < text.size() && !(text[end] == c && (end + 1 >= text.size() || text[end + 1] != c))) {
        end += text[end] == c ? 2 : 1;
      }
      end = std::min(end + 1, text.size());
      out.append(text.substr(i, end - i));
      i = end;
      continue;
    }
    if (!in_word(c)) {
      out += c;
      ++i;
      continue;
    }
    std::size_t end = i;
    while (end < text.size() && in_word(text[end])) ++end;
    const std::string_view word = text.substr(i, end - i);
    const char before = i > 0 ? text[i - 1] : '\0';
    const char after = end < text.size() ? text[end] : '\0';
    // A cell standing alone: neither a sheet's name, a function, nor a range's second corner.
    if (before != '!' && before != ':' && before != ']' && after != '!' && after != '(' && word.front() != '.' &&
        velmora_model::calc::parse_cell_ref(word)) {
      out += prefix;
    }
    out.append(word);
    i = end;
  }
  return out;
}

}  // namespace

namespace {

OoxmlResult<std::string> finish_package(Workbook& wb, const Workbook* model,
                                        const velmora_formula::engine::RecalcReport& report) {
  WriterTables tables;
  ZipBuilder zip;
  if (auto built = detail::build_package(wb, model, report, tables, nullptr, zip); !built.ok()) {
    return std::move(built).error();
  }
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace

OoxmlResult<std::string> write_xlsx(const Workbook& workbook) {
  Workbook wb = recalculation_copy(workbook);
  const auto report = velmora_formula::engine::recalculate_workbook(wb);
  return finish_package(wb, &workbook, report);
}

OoxmlResult<std::string> write_xlsx(Workbook&& workbook) {
  Workbook wb = std::move(workbook);
  keep_blank_cells(wb);
  const auto report = velmora_formula::engine::recalculate_workbook(wb);
  return finish_package(wb, nullptr, report);
}

namespace detail {

velmora_zipxml::Status<OoxmlError> build_package(Workbook& wb, const Workbook* model,
                                        const velmora_formula::engine::RecalcReport& report,
                                        WriterTables& tables, const StreamedSheets* streamed,
                                        ZipBuilder& zip) {
  if (auto bad = check_grid(wb)) return std::move(*bad);
  prepare(wb);
  // Legacy array formulas keep their blocks as the model holds them (a block with no formula at
  // its corner writes nothing); otherwise exactly the blocks the results spilled over.
  std::vector<std::vector<ArrayBlock>> arrays(wb.sheets.size());
  for (std::size_t k = 0; k < wb.sheets.size(); ++k) {
    for (const MergedRange& b : wb.sheets[k].array_formulas) {
      if (b.start_row <= b.end_row && b.start_col <= b.end_col && b.end_row < kMaxRows && b.end_col < kMaxCols) {
        arrays[k].push_back({b, false});
      }
    }
  }
  // A formula that gave an array is marked dynamic whether it spilled or not: one blocked when
  // saved spills again wherever the file opens once the way is free, instead of showing one value.
  // So is one that read a range whole: without the mark others take one cell of it.
  std::vector<velmora_formula::engine::CellKey> dynamic;
  std::set_union(report.array_results.begin(), report.array_results.end(), report.range_reads.begin(),
                 report.range_reads.end(), std::back_inserter(dynamic));
  const auto gave_array = [&](const velmora_formula::engine::CellKey& at) {
    return std::binary_search(dynamic.begin(), dynamic.end(), at);
  };
  bool any_dynamic = false;
  for (const auto& spill : report.spills) {
    const auto& at = spill.anchor;
    if (at.sheet >= arrays.size() || spill.rows == 0 || spill.cols == 0 || at.row >= kMaxRows || at.col >= kMaxCols) {
      continue;
    }
    const auto last_row = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{at.row} + spill.rows, kMaxRows) - 1);
    const auto last_col = static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{at.col} + spill.cols, kMaxCols) - 1);
    if (last_row != at.row || last_col != at.col) {
      const bool marked = gave_array(at);
      any_dynamic = any_dynamic || marked;
      arrays[at.sheet].push_back({{at.row, at.col, last_row, last_col}, marked});
    }
  }
  {
    std::size_t s = 0;
    for (const auto& at : dynamic) {
      if (at.sheet >= arrays.size() || at.row >= kMaxRows || at.col >= kMaxCols) continue;
      // Spilled ones are in the list already; the rest stand alone in their cell.
      while (s < report.spills.size() && report.spills[s].anchor < at) ++s;
      if (s < report.spills.size() && report.spills[s].anchor == at) continue;
      arrays[at.sheet].push_back({{at.row, at.col, at.row, at.col}, true});
      any_dynamic = true;
    }
  }
  // A file's dynamic array keeps its mark, whatever it gives here (a blocked spill kept its
  // block above: the first block at a cell is the one written).
  for (std::size_t k = 0; k < wb.sheets.size(); ++k) {
    for (const CellEntry& c : wb.sheets[k].cells) {
      if (!c.dynamic_array || !c.formula || c.intersects || c.row >= kMaxRows || c.col >= kMaxCols) continue;
      arrays[k].push_back({{c.row, c.col, c.row, c.col}, true});
      any_dynamic = true;
    }
  }

  if (wb.default_font_pt && std::isfinite(*wb.default_font_pt) && *wb.default_font_pt > 0 && *wb.default_font_pt < 410) {
    tables.default_font_pt = *wb.default_font_pt;
  }
  if (wb.default_font_name && !wb.default_font_name->empty()) tables.default_font_name = *wb.default_font_name;
  std::string sheets, overrides, filter_names, sheet_names;
  // The workbook opens on its active sheet; a hidden sheet cannot be that one, the next shown
  // one (or else the first shown) is.
  std::size_t active = wb.active_sheet < wb.sheets.size() ? wb.active_sheet : 0;
  while (active + 1 < wb.sheets.size() && wb.sheets[active].state) ++active;
  if (wb.sheets.size() > active && wb.sheets[active].state) {
    active = 0;
    while (active + 1 < wb.sheets.size() && wb.sheets[active].state) ++active;
  }
  std::string book_rels(kXmlDecl);
  book_rels += "<Relationships xmlns=\"";
  book_rels += kPackageRelNs;
  book_rels += "\"><Relationship Id=\"rIdStyles\" Type=\"" + std::string(kRelTypes) +
               "styles\" Target=\"styles.xml\"/><Relationship Id=\"rIdStrings\" Type=\"" + std::string(kRelTypes) +
               "sharedStrings\" Target=\"sharedStrings.xml\"/>";
  // The other workbooks formulas refer to ([1]Sheet1!A1), their parts kept whole by the reader:
  // named again in the order of their numbers, which the formulas count by.
  std::map<std::uint64_t, std::string> external_links;
  for (const auto& p : wb.passthrough) {
    constexpr std::string_view kStem = "xl/externalLinks/externalLink";
    if (!p.path.starts_with(kStem) || !p.path.ends_with(".xml")) continue;
    const std::string digits = p.path.substr(kStem.size(), p.path.size() - kStem.size() - 4);
    if (digits.empty() || digits.size() > 9 || digits.find_first_not_of("0123456789") != std::string::npos) continue;
    external_links.emplace(std::stoull(digits), p.path.substr(3));
  }
  std::string external_refs;
  for (const auto& [n, target] : external_links) {
    const std::string id = "rIdExternal" + std::to_string(n);
    book_rels += "<Relationship Id=\"" + id + "\" Type=\"" + std::string(kRelTypes) + "externalLink\" Target=\"" +
                 xml_escape(target) + "\"/>";
    overrides += "<Override PartName=\"/xl/" + xml_escape(target) +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.externalLink+xml\"/>";
    external_refs += "<externalReference r:id=\"" + id + "\"/>";
  }
  std::uint64_t chart_number = 0;
  // Chart parts the reader kept whole, caching what their cells hold now.
  refresh_chart_caches(wb.sheets, [&](std::size_t k, const std::function<bool(const CellEntry&)>& visit) {
    if (streamed) {
      streamed->cells(k)(visit);
      return;
    }
    for (const CellEntry& c : wb.sheets[k].cells) visit(c);
  }, wb.passthrough);
  KeptCharts kept_charts = kept_charts_of(wb.passthrough);
  std::set<std::string> linked_tables;
  for (std::size_t k = 0; k < wb.sheets.size(); ++k) {
    Sheet& sheet = wb.sheets[k];
    const std::string i = std::to_string(k + 1);
    const std::string rel_id = "rIdSheet" + i;
    const std::string target = "worksheets/sheet" + i + ".xml";
    sheets += "<sheet name=\"" + xml_escape(sheet.name) + "\" sheetId=\"" + i + "\"";
    if (sheet.state && k != active) sheets += " state=\"" + std::string(*sheet.state == "veryHidden" ? "veryHidden" : "hidden") + "\"";
    sheets += " r:id=\"" + rel_id + "\"/>";
    // A table goes back only while its cells still fit it.
    sheet.tables = linkable_tables(sheet, wb.passthrough, [&](const std::function<bool(const CellEntry&)>& visit) {
      if (streamed) {
        streamed->cells(k)(visit);
        return;
      }
      for (const CellEntry& c : sheet.cells) visit(c);
    });
    // A sheet copied with its tables leaves them to the first: a table has one sheet.
    std::erase_if(sheet.tables, [&](const std::string& part) { return !linked_tables.insert(part).second; });
    // The other programs find a sheet's filter range through this name.
    if (sheet.auto_filter) {
      filter_names += "<definedName name=\"_xlnm._FilterDatabase\" localSheetId=\"" + std::to_string(k) +
                      "\" hidden=\"1\">" + xml_escape(filter_database(sheet.name, *sheet.auto_filter)) + "</definedName>";
    }
    sheet_names += print_names(sheet, k);
    for (const auto& [name, value] : sheet.defined_names) {
      const bool hidden = std::binary_search(sheet.hidden_names.begin(), sheet.hidden_names.end(), name);
      sheet_names += "<definedName name=\"" + xml_escape(name) + "\" localSheetId=\"" + std::to_string(k) +
                     (hidden ? "\" hidden=\"1\">" : "\">") + xml_escape(name_body(value, sheet.name)) + "</definedName>";
    }
    book_rels += "<Relationship Id=\"" + rel_id + "\" Type=\"" + std::string(kRelTypes) + "worksheet\" Target=\"" +
                 target + "\"/>";
    overrides += "<Override PartName=\"/xl/" + target +
                 "\" ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.worksheet+xml\"/>";
    if (streamed) {
      // The parts before the sheets come first in the package: the tables must be whole before
      // any sheet is written, the rules' formats included.
      for (const auto& rule : sheet.conditional_rules) tables.dxfs.index_of(rule);
      VZ_TRY(zip.add_streamed(
          "xl/" + target,
          [&sheet, &tables, cells = streamed->cells(k)](EntrySink& sink) {
            return write_worksheet_streamed(sheet, tables, cells, [&](std::string_view text) { return sink.append(text); });
          },
          streamed->at_least(k)));
    } else {
      VZ_TRY(zip.add_bytes("xl/" + target,
                           build_worksheet_xml(sheet, tables, model ? &model->sheets[k].cells : nullptr, &arrays[k])));
    }
    // Charts read their series names from the cells.
    VZ_TRY(write_side_parts(sheet, k + 1, chart_number, kept_charts, overrides, zip));
    // The cells are written; the copy's memory goes back before the next sheet.
    std::vector<CellEntry>().swap(sheet.cells);
  }
  if (any_dynamic || tables.kinded_errors) {
    book_rels += "<Relationship Id=\"rIdMetadata\" Type=\"" + std::string(kRelTypes) +
                 "sheetMetadata\" Target=\"metadata.xml\"/>";
    overrides += "<Override PartName=\"/xl/metadata.xml\" "
                 "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheetMetadata+xml\"/>";
  }
  if (tables.kinded_errors) {
    for (const RichValuePart& part : rich_value_parts()) {
      book_rels += "<Relationship Id=\"rId" + std::string(part.type) +
                   "\" Type=\"http://schemas.microsoft.com/office/2017/06/relationships/" + std::string(part.type) +
                   "\" Target=\"" + std::string(part.name.substr(3)) + "\"/>";
      overrides += "<Override PartName=\"/" + std::string(part.name) + "\" ContentType=\"" + std::string(part.content_type) + "\"/>";
    }
  }
  // Charts draw in the colours of the workbook's theme.
  if (const auto theme = kept_theme(wb.passthrough)) {
    book_rels += "<Relationship Id=\"rIdTheme\" Type=\"" + std::string(kRelTypes) + "theme\" Target=\"" +
                 xml_escape(theme->substr(3)) + "\"/>";
  }
  book_rels += "</Relationships>";

  std::string book(kXmlDecl);
  book += "\n<workbook xmlns=\"";
  book += kMainNs;
  book += "\" xmlns:r=\"";
  book += kOfficeRelNs;
  book += "\">";
  if (const auto& p = wb.protection) {
    book += "\n  <workbookProtection";
    const auto attr = [&](std::string_view name, const std::optional<std::string>& value) {
      if (value) book += " " + std::string(name) + "=\"" + xml_escape(*value) + "\"";
    };
    attr("workbookPassword", p->password);
    attr("workbookAlgorithmName", p->algorithm);
    attr("workbookHashValue", p->hash);
    attr("workbookSaltValue", p->salt);
    if (p->spin_count) book += " workbookSpinCount=\"" + std::to_string(*p->spin_count) + "\"";
    book += " lockStructure=\"1\"/>";
  }
  if (active > 0) book += "\n  <bookViews><workbookView activeTab=\"" + std::to_string(active) + "\"/></bookViews>";
  book += "\n  <sheets>" + sheets + "</sheets>";
  if (!external_refs.empty()) book += "\n  <externalReferences>" + external_refs + "</externalReferences>";
  if (!wb.defined_names.empty() || !filter_names.empty() || !sheet_names.empty()) {
    book += "\n  <definedNames>" + filter_names;
    for (const auto& [name, value] : wb.defined_names) {
      const bool hidden = std::binary_search(wb.hidden_names.begin(), wb.hidden_names.end(), name);
      book += "<definedName name=\"" + xml_escape(name) + (hidden ? "\" hidden=\"1\">" : "\">") +
              xml_escape(name_body(value, wb.sheets.empty() ? std::string_view() : wb.sheets.front().name)) +
              "</definedName>";
    }
    book += sheet_names + "</definedNames>";
  }
  book += "\n</workbook>";

  const auto& texts = tables.strings.texts();
  std::string strings(kXmlDecl);
  strings += "<sst xmlns=\"";
  strings += kMainNs;
  strings += "\" count=\"" + std::to_string(texts.size()) + "\" uniqueCount=\"" + std::to_string(texts.size()) + "\">";
  for (std::size_t i = 0; i < texts.size(); ++i) {
    if (const std::string* runs = tables.strings.runs_of(static_cast<std::uint32_t>(i))) {
      strings += "<si>" + *runs + "</si>";
      continue;
    }
    strings += "<si><t xml:space=\"preserve\">";
    append_cell_text(strings, texts[i]);
    strings += "</t></si>";
  }
  strings += "</sst>";

  VZ_TRY(zip.add_utf8("_rels/.rels",
                      std::string(kXmlDecl) + "<Relationships xmlns=\"" + std::string(kPackageRelNs) +
                          "\"><Relationship Id=\"rId1\" Type=\"" + std::string(kRelTypes) +
                          "officeDocument\" Target=\"xl/workbook.xml\"/><Relationship Id=\"rId2\" "
                          "Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/"
                          "core-properties\" Target=\"docProps/core.xml\"/></Relationships>"));
  VZ_TRY(zip.add_utf8("docProps/core.xml", rels::build_core_props_xml(wb.metadata)));
  VZ_TRY(zip.add_bytes("xl/workbook.xml", std::move(book)));
  VZ_TRY(zip.add_bytes("xl/_rels/workbook.xml.rels", std::move(book_rels)));
  VZ_TRY(zip.add_bytes("xl/sharedStrings.xml", std::move(strings)));
  VZ_TRY(zip.add_bytes("xl/styles.xml", build_styles_xml(tables.styles, tables.dxfs, tables.default_font_pt, tables.default_font_name)));
  // The file's own metadata part describes cells as the file had them: ours describes them now,
  // and the rich values it pointed into go with it.
  if (any_dynamic || tables.kinded_errors) VZ_TRY(zip.add_utf8("xl/metadata.xml", metadata_xml(any_dynamic, tables.kinded_errors)));
  if (tables.kinded_errors) {
    for (const RichValuePart& part : rich_value_parts()) VZ_TRY(zip.add_utf8(std::string(part.name), std::string(part.text)));
  }
  std::erase_if(wb.passthrough, [](const auto& p) { return p.path == "xl/metadata.xml" || p.path.starts_with("xl/richData/"); });
  drop_unlinked_charts(kept_charts, wb.passthrough);
  drop_unlinked_tables(linked_tables, wb.passthrough);
  overrides += kept_part_overrides(wb.passthrough);
  VZ_TRY(zip.add_passthrough(wb.passthrough));

  // Built last, when every entry name is known, preserved parts included.
  std::string defaults, other_overrides;
  types_for_other_parts(zip.entry_names(), defaults, other_overrides);
  std::string types(kXmlDecl);
  types +=
      "\n<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
      "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
      "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>";
  types += defaults;
  types +=
      "\n  <Override PartName=\"/xl/workbook.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sheet.main+xml\"/>\n"
      "  <Override PartName=\"/xl/styles.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.styles+xml\"/>\n"
      "  <Override PartName=\"/xl/sharedStrings.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.spreadsheetml.sharedStrings+xml\"/>\n"
      "  <Override PartName=\"/docProps/core.xml\" "
      "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n  ";
  types += overrides + other_overrides + "\n</Types>";
  VZ_TRY(zip.add_utf8("[Content_Types].xml", types));
  return {};
}

}  // namespace detail

}  // namespace velmora_ooxml::xlsx
