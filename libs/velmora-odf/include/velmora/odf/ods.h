// OpenDocument spreadsheets (.ods): reading into a Workbook and writing one back.
// Both are pure functions of their argument.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "velmora/model/workbook/workbook.h"
#include "velmora/odf/error.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::ods {

using velmora_model::calc::CellStyle;
using velmora_model::calc::ConditionalOp;
using velmora_model::calc::MergedRange;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;
using velmora_zipxml::SafeZipArchive;
using velmora_zipxml::Tag;

inline constexpr std::string_view kOdsMediaType = "application/vnd.oasis.opendocument.spreadsheet";

// Most cell entries one file may create; beyond it the read fails instead of allocating.
inline constexpr std::size_t kMaxOdsCells = 10'000'000;
// Copies of cells holding values that repeat counts may make in one file: one per byte of
// content.xml, but at least a full column's worth. Beyond it the read fails before copying;
// repeated empty and style-only cells cost nothing.
inline constexpr std::uint64_t kMinRepeatedCells = 1'048'576;
// Most bytes of text (values, raw texts, formulas, style texts) all cell entries may hold
// together: repeats copy them, so a short file could otherwise ask for terabytes.
inline constexpr std::uint64_t kMaxOdsCellText = 1ull << 30;

// The limits a spreadsheet is opened with: one entry may be as large as the whole package,
// because a million-cell content.xml is well over 64 MiB.
velmora_zipxml::ZipLimits ods_zip_limits();

// The bytes of a package to a recalculated workbook. Container failures come back as
// OdfError::ZipXml; more than kMaxOdsCells cells, kMaxOdsCellText bytes of cell text or
// repeated values beyond their budget (kMinRepeatedCells) as OdfError::Malformed. Formulas kept with the values the file holds (the engine cannot read
// them) are told in `warnings` when given.
OdfResult<Workbook> read_ods(std::string_view bytes, std::vector<std::string>* warnings = nullptr);
// The same for a package already opened (format detection opens it once).
OdfResult<Workbook> read_ods_archive(const SafeZipArchive& archive, std::vector<std::string>* warnings = nullptr);

// A drawing frame of a sheet that embeds an object (a chart, when its part reads as one).
struct OdsChartFrame {
  std::size_t sheet = 0;  // index into the sheets
  std::string object;     // the frame's link, as written ("./Object 1")
  double x_px = 0, y_px = 0, width_px = 0, height_px = 0;
  // Frames inside a cell are placed from that cell's corner; others from the sheet's.
  std::optional<std::uint32_t> anchor_row, anchor_col;
  // A picture's frame: the picture's link, the frame's name and description, and the cell its
  // far corner sits in with the distance into it, where the frame sizes with the cells.
  std::string image;
  std::string name;
  std::string description;
  std::string end_cell;
  double end_x_px = 0, end_y_px = 0;
};

struct OdsContent {
  std::vector<Sheet> sheets;
  std::map<std::string, std::string> defined_names;
  std::vector<OdsChartFrame> frames;
  // Per table, the values under matrix formulas' blocks, held aside for the recalculation to fill.
  std::vector<std::vector<velmora_model::calc::CellEntry>> array_cells;
  std::size_t plain_arrays = 0;  // matrix formulas read as plain ones, their blocks unsound
  // The font of the default cell style, where styles.xml gives one.
  std::optional<std::string> default_font_name;
  std::optional<double> default_font_pt;
  // The workbook's structure lock (`table:structure-protected`) and its key.
  std::optional<velmora_model::calc::SheetProtection> protection;
};

// content.xml in one forward pass, after the named styles and data styles of styles.xml (when
// given). Malformed XML ends the pass keeping the finished tables; only the cell budget fails.
OdfResult<OdsContent> parse_ods_content(std::string_view xml, std::string_view styles_xml = {});

// The chart document of an embedded object (its content.xml) as a chart of `sheet`: kind,
// title and the range of its series (all of them where one range holds them, else the first).
// A kind the model lacks reads as the nearest one (radar as a line chart, filled radar as an
// area chart, stock and others as bar charts) with `whole` set false. Nothing when the part
// holds no chart, or its data lies on another sheet.
std::optional<velmora_model::calc::ChartSpec> parse_ods_chart(std::string_view xml, const Sheet& sheet,
                                                              bool* whole = nullptr);

// The data style elements for a number format code (the main style under `name`); empty for
// no code or "General".
std::string build_ods_data_style(std::string_view name, std::string_view format_code);

// Frozen panes from settings.xml into the sheets of the same name. Never fails.
void parse_ods_settings(std::string_view xml, std::vector<Sheet>& sheets);

// Small readers used by the content pass.
std::optional<double> parse_odf_length_px(std::string_view text);
void apply_ods_cell_props(CellStyle& style, const Tag& tag);
void apply_ods_para_props(CellStyle& style, const Tag& tag);
void apply_ods_text_props(CellStyle& style, const Tag& tag);
std::optional<std::tuple<ConditionalOp, std::string, std::optional<std::string>>> parse_ods_cf_condition(
    std::string_view text);
std::vector<std::string> parse_ods_validation_list(std::string_view text);
std::string parse_ods_named_range_addr(std::string_view text);
std::optional<MergedRange> parse_ods_cell_range_to_merged(std::string_view text);
// Each range of a list of them ("T.A1:T.A5 T.C1:T.C5"), in order, at most `limit`; ranges that do
// not parse are passed over.
std::vector<MergedRange> parse_ods_cell_ranges(std::string_view text, std::size_t limit);

// The workbook (recalculated on a copy) as the bytes of an .ods package.
OdfResult<std::string> write_ods(const Workbook& workbook);

// settings.xml holding the frozen panes of the sheets that have any.
std::string build_ods_settings_xml(const std::vector<Sheet>& sheets);

}  // namespace velmora_odf::ods
