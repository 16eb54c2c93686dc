// The xlsx reader: an Office Open XML spreadsheet package to a Workbook. Every part is read in
// one forward pass; a malformed XML part ends its own pass with what was read, unknown
// elements are passed over, and the parts the model does not hold travel in `passthrough`.
#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/ooxml/error.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::CellError;
using velmora_model::calc::CellStyle;
using velmora_model::calc::ChartSpec;
using velmora_model::calc::ConditionalOp;
using velmora_model::calc::MergedRange;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;

// The file's bytes to a recalculated workbook. Fails only when the archive does not open or
// breaks a limit (ZipXml), when "xl/workbook.xml" is missing (MissingEntry), when a part it
// reads is not UTF-8 (InvalidUtf8), or when the text copied into cells passes 1 GiB
// (Malformed). What opens otherwise than the file holds it (chart sheets left out, formulas
// kept with their cached values) is told in `warnings`, once per kind, when given.
OoxmlResult<Workbook> read_xlsx(std::string_view bytes, std::vector<std::string>* warnings = nullptr);
// The same over a package already opened under the standard limits.
OoxmlResult<Workbook> read_xlsx(const velmora_zipxml::SafeZipArchive& archive,
                                std::vector<std::string>* warnings = nullptr);

// A differential format of conditional rules: fill colour, text colour and the rest it sets
// (font flags, number format, borders).
struct DxfFormat {
  std::optional<std::string> fill;
  std::optional<std::string> text;
  // Each flag only where the format names it: false switches the cell's own off.
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<bool> underline;
  std::optional<bool> strike;
  std::optional<std::string> format_code;
  std::optional<velmora_model::calc::CellBorders> borders;
  // The font's own size, and the colours above given as the theme's ("text", "fill").
  std::optional<double> size;
  std::map<std::string, velmora_model::calc::ThemeColor> theme_colors;
  bool operator==(const DxfFormat&) const = default;
};

// The default font's family when a workbook names none of its own.
inline constexpr std::string_view kDefaultFontName = velmora_model::calc::kWorkbookFontName;

// The style sheet, flattened: one CellStyle per cellXfs entry (index = a cell's `s`) and the
// differential formats (index = a rule's `dxfId`).
struct ParsedStyles {
  std::vector<CellStyle> cell_xfs;
  std::vector<DxfFormat> dxfs;
  // Size of the workbook's default font (the first one): column widths count its digits.
  double default_font_pt = 11;
  // Its family, which every cell without a font of its own is drawn in.
  std::optional<std::string> default_font_name;
  // The workbook theme's colours the styles were read with (theme_colour_list), which other
  // colours of the sheets name too.
  std::vector<std::string> theme;
};

// Counts the text copied into cells so that a small file of cells pointing at one huge text
// cannot grow without bound. Once spent, every reader stops and read_xlsx fails.
struct TextBudget {
  static constexpr std::uint64_t kLimit = 1'073'741'824;
  std::uint64_t used = 0;
  // False (and the budget spent) when n more bytes do not fit.
  bool take(std::uint64_t n) {
    used = n > kLimit - std::min(used, kLimit) ? kLimit + 1 : used + n;
    return used <= kLimit;
  }
  bool spent() const { return used > kLimit; }
};

// (sheet name, relationship id) per `sheet` element; a missing name is "Sheet{n}".
std::vector<std::pair<std::string, std::string>> parse_workbook_sheets(std::string_view xml);
// Per `sheet` element, in the same order: "hidden" or "veryHidden", or none for a shown sheet.
std::vector<std::optional<std::string>> parse_sheet_states(std::string_view xml);
// Whether the workbook counts its dates from 1904 (`workbookPr date1904`).
bool parse_date1904(std::string_view xml);
// The workbook's structure lock and its password; none when the structure is not locked.
std::optional<velmora_model::calc::SheetProtection> parse_book_protection(std::string_view xml);
// The sheet the workbook opens on, by its place among the `sheet` elements (the first view's
// activeTab); 0 when not given.
std::size_t parse_active_tab(std::string_view xml);
// The code of a built-in number format id, as the usual programs show it in an English
// locale; nothing for General and for ids no locale defines.
std::optional<std::string> builtin_format(std::uint32_t id);
// Name -> definition, trimmed, without "_xlnm." names, blank definitions or function prefixes.
// A name scoped to one sheet (`localSheetId`) goes under that sheet's position in the file's
// sheet list.
struct ScopedNames {
  std::map<std::string, std::string> workbook;
  std::map<std::size_t, std::map<std::string, std::string>> sheets;
  // By sheet: the definitions of its print area and print titles ("_xlnm.Print_Area",
  // "_xlnm.Print_Titles"), which are no names a formula uses.
  std::map<std::size_t, std::pair<std::string, std::string>> print;
  // The workbook's names marked hidden, ascending; by sheet, its own ones.
  std::vector<std::string> hidden;
  std::map<std::size_t, std::vector<std::string>> sheet_hidden;
};
ScopedNames parse_scoped_names(std::string_view xml);
// The workbook's names alone.
std::map<std::string, std::string> parse_defined_names(std::string_view xml);
// One text per `si`, its `t` runs joined, `_xHHHH_` escapes decoded. With `runs`, the index of
// each item made of formatting runs (`r`) maps to the item's inner XML as written; items written
// with a namespace prefix are left out.
std::vector<std::string> parse_shared_strings(std::string_view xml,
                                              std::unordered_map<std::uint32_t, std::string>* runs = nullptr);
// `theme`: the theme's colours as numbered in cells (theme_colour_list), for theme colours.
ParsedStyles parse_styles(std::string_view xml, const std::vector<std::string>& theme = {});

// One worksheet part to a sheet (comments and charts empty). Never fails; stops early only
// when the budget is spent.
Sheet parse_worksheet(std::string_view xml, std::string id, std::string name,
                      const std::vector<std::string>& shared_strings, const ParsedStyles& styles,
                      TextBudget* budget = nullptr);
CellError parse_excel_error(std::string_view text);

// "{row}:{col}" -> comment text; into `authors`, when given, "{row}:{col}" -> its author's name.
std::map<std::string, std::string> parse_comments_xml(std::string_view xml,
                                                      std::map<std::string, std::string>* authors = nullptr);
// The threads of a sheet's threaded comments part as notes: "{row}:{col}" -> the first comment's
// text with each reply on a line of its own after its writer's name, and with `authors` the first
// comment's writer, named from the persons part (`persons`: person id -> display name).
std::map<std::string, std::string> parse_threaded_comments_xml(std::string_view xml,
                                                               const std::map<std::string, std::string>& persons,
                                                               std::map<std::string, std::string>* authors);
// The persons part: person id -> display name.
std::map<std::string, std::string> parse_persons_xml(std::string_view xml);
// One chart part as the k-th chart of `sheet` (k from 1): its kind, title and the range of its
// series (all of them where one range holds them, else the first), placed beside the data.
// `whole`, when given, tells whether the chart holds nothing more: one plot of the five kinds
// whose series all lie in that range.
ChartSpec parse_sheet_chart_xml(std::string_view xml, std::uint64_t k, const Sheet& sheet, bool* whole = nullptr);

using velmora_model::calc::kKeptChartPrefix;

// Where a drawing part places a chart: the relationship id naming the chart and its place on
// the sheet in pixels.
struct ChartPlace {
  std::string rel_id;
  double x_px = 0, y_px = 0, width_px = 0, height_px = 0;
};
// The charts a drawing part anchors, in its order; anchors without a chart or a size are passed over.
std::vector<ChartPlace> parse_chart_places(std::string_view xml, const Sheet& sheet);

// What a drawing part holds beside its charts: its pictures, each with the relationship id
// naming its bytes (the data URL is left for the caller to fill), and the anchors of the shapes
// the model cannot hold, as their text stood, with the namespaces of the part declared on them.
// `kept_ids` are the relationship ids those anchors name (a picture fill, a link), each once.
struct DrawingPicture {
  velmora_model::calc::SheetPicture picture;
  std::string rel_id;
};
struct DrawingContent {
  std::vector<DrawingPicture> pictures;
  std::vector<std::string> kept_anchors;
  std::vector<std::string> kept_ids;
};
DrawingContent parse_drawing_content(std::string_view xml, const Sheet& sheet);

// Moves the A1 references of a shared formula's body (cell_ref.h).
using velmora_model::calc::shift_formula_refs;

std::optional<ConditionalOp> parse_cf_operator(std::string_view type, std::string_view op);
// The first range of an `sqref` list, corners ordered; nothing when it does not parse.
std::optional<MergedRange> parse_sqref_range(std::string_view text);
// Every range of an `sqref` list that parses, in order, at most `limit` of them.
std::vector<MergedRange> parse_sqref_ranges(std::string_view text, std::size_t limit);

}  // namespace velmora_ooxml::xlsx
