// What the xlsx writer's parts share: the tables that live for one write (styles, shared
// strings, differential formats), number and reference forms, and the text escapes.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <utility>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/model/workbook/workbook.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "velmora/zipxml/result.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::CellStyle;
using velmora_model::calc::MergedRange;
using velmora_model::calc::Sheet;

inline constexpr std::string_view kXmlDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>";
inline constexpr std::string_view kMainNs = "http://schemas.openxmlformats.org/spreadsheetml/2006/main";
inline constexpr std::string_view kOfficeRelNs = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";
inline constexpr std::string_view kPackageRelNs = "http://schemas.openxmlformats.org/package/2006/relationships";
inline constexpr std::string_view kChartNs = "http://schemas.openxmlformats.org/drawingml/2006/chart";
inline constexpr std::string_view kDrawingMainNs = "http://schemas.openxmlformats.org/drawingml/2006/main";
inline constexpr std::string_view kSheetDrawingNs = "http://schemas.openxmlformats.org/drawingml/2006/spreadsheetDrawing";

// The grid other spreadsheet programs accept.
inline constexpr std::uint32_t kMaxRows = 1'048'576;
inline constexpr std::uint32_t kMaxCols = 16'384;

// Styles by their JSON key; index 0 is the default style.
class StyleTable {
 public:
  StyleTable();
  std::uint32_t index_of(const CellStyle& style);
  const std::vector<CellStyle>& styles() const { return styles_; }

 private:
  std::vector<CellStyle> styles_;
  std::unordered_map<std::string, std::uint32_t> by_key_;
  // The indices of the styles looked up last, newest first: a sheet uses few styles, and a
  // cell whose style equals one of them skips building its key. Indices, so that moving one
  // forward copies no style.
  static constexpr std::size_t kRecent = 8;
  std::vector<std::uint32_t> recent_;
};

// Texts by exact bytes, in order of first use.
class SharedStrings {
 public:
  std::uint32_t index_of(std::string_view text);
  // An item written as the formatting runs `runs` (inner XML of an `si`) that show `text`.
  std::uint32_t index_of_runs(std::string_view text, const std::string& runs);
  const std::deque<std::string>& texts() const { return texts_; }
  // The runs of item i, or null for a plain text.
  const std::string* runs_of(std::uint32_t i) const {
    const auto it = runs_.find(i);
    return it == runs_.end() ? nullptr : &it->second;
  }

 private:
  std::deque<std::string> texts_;  // stable addresses for the views below
  std::unordered_map<std::string_view, std::uint32_t> by_text_;
  std::unordered_map<std::uint32_t, std::string> runs_;
  std::unordered_map<std::string, std::uint32_t> by_runs_;
};

// The text formatting runs show (their `t` elements, phonetic guides left out, `_xHHHH_`
// escapes decoded); none when the XML does not read.
std::optional<std::string> text_of_runs(std::string_view runs);

// Differential formats: the colours and the rest of the format of rules, each distinct one once;
// an entry is the first rule met with its format.
class DxfTable {
 public:
  // The format of `rule`, each distinct one once in order of first use.
  std::uint32_t index_of(const velmora_model::calc::ConditionalRule& rule);
  const std::vector<velmora_model::calc::ConditionalRule>& entries() const { return entries_; }

 private:
  std::vector<velmora_model::calc::ConditionalRule> entries_;
  std::unordered_map<std::string, std::uint32_t> by_key_;
};

struct WriterTables {
  StyleTable styles;
  SharedStrings strings;
  DxfTable dxfs;
  // The size of the default font written, which column widths count the digits of.
  double default_font_pt = 11;
  // The family of the default font, which styles without a family of their own are written in.
  std::string default_font_name{kDefaultFontName};
  // Whether a cell was written as #VALUE! carrying its own kind in value metadata (error_kind_vm).
  bool kinded_errors = false;
  // Whether each number format met shows a calendar day, by code.
  std::unordered_map<std::string, bool> dated_codes;
};

// The value metadata block (vm) of a cell holding `error`, for the kinds other programs store as
// #VALUE! with the kind beside it; 0 for the rest.
std::uint32_t error_kind_vm(velmora_model::calc::CellError error);
// The serial the file stores for a number the model holds under `format_code`: a date before
// 1900-03-01 is one less there (see file_serial_to_model).
double model_serial_to_file(WriterTables& tables, const std::optional<std::string>& format_code, double value);

// Number forms: the shortest text that reads back as the same double, with an exponent only
// outside 1e-7 to 1e15 ("11", "0.0000001", "1e+300"); and two decimals ("12.00").
void append_number(std::string& out, double value);
void append_fixed2(std::string& out, double value);
void append_uint(std::string& out, std::uint64_t value);
// "B3" for (2, 1), without allocating.
void append_cell_ref(std::string& out, std::uint32_t row, std::uint32_t col);
// "A1:B2", corners ordered, both ends written even for one cell.
void append_range_ref(std::string& out, const MergedRange& range);

// XML-escaped cell text that keeps what XML cannot carry: control characters (carriage return
// included, which parsers would turn into a line feed) and U+FFFE/U+FFFF as "_xHHHH_", and a
// literal "_xHHHH_" as "_x005F_xHHHH_".
void append_cell_text(std::string& out, std::string_view text);

// A formula or reference as it goes into a part: trimmed, leading '=' removed.
std::string_view formula_body(std::string_view formula);

// The worksheet part of one sheet of the recalculated, prepared copy. The copy may leave the
// styles behind: cell i then takes the style of `styled[i]` (the model's own cells, of which
// the copy's are a copy in the same order, the recalculation's spills appended). Each of
// `arrays` is written as an array formula at its first cell so that other programs show every
// value of it.
struct ArrayBlock {
  velmora_model::calc::MergedRange range;
  // A formula that spills as it likes (cell metadata 1, see metadata_xml) rather than
  // one fixed to its block: the other programs then spill it again once nothing blocks it.
  bool dynamic = false;
};
std::string build_worksheet_xml(const Sheet& sheet, WriterTables& tables,
                                const std::vector<velmora_model::calc::CellEntry>* styled = nullptr,
                                const std::vector<ArrayBlock>* arrays = nullptr);
// A sheet's cells read again from where they are kept, in row and column order, one per
// position: each goes to the visitor, which may stop the reading by giving false. False when
// the reading stopped or failed.
using StreamedCells = std::function<bool(const std::function<bool(const velmora_model::calc::CellEntry&)>&)>;
// The part build_worksheet_xml gives for `sheet` holding these cells (without formulas),
// handed to `flush` in slices as it is made. The tables must already hold every style and
// text of the cells (count_streamed_cell), as the parts before the sheets are written first.
velmora_zipxml::Status<> write_worksheet_streamed(const Sheet& sheet, WriterTables& tables, const StreamedCells& cells,
                                                  const std::function<velmora_zipxml::Status<>(std::string_view)>& flush);
// Enters a cell's style and text in the tables as writing the cell would; whether the cell is
// written at all (kStreamedCellBytes at least), or left out (no value, no style).
bool count_streamed_cell(WriterTables& tables, const velmora_model::calc::CellEntry& cell);
inline constexpr std::uint64_t kStreamedCellBytes = 16;

// The metadata part: cell metadata 1 a dynamic array (when `dynamic`), value metadata the kinds
// of error_kind_vm (when `kinded_errors`, with the rich value parts of rich_value_parts).
std::string metadata_xml(bool dynamic, bool kinded_errors);
// The rich value parts the value metadata of kinded errors points into.
struct RichValuePart {
  std::string_view name, type, content_type, text;  // type: of the workbook's relationship to it
};
const std::vector<RichValuePart>& rich_value_parts();
// xl/styles.xml from the tables after every sheet was written.
// A style without a font size of its own takes `default_font_pt`.
std::string build_styles_xml(const StyleTable& styles, const DxfTable& dxfs, double default_font_pt = 11,
                             std::string_view default_font_name = kDefaultFontName);

}  // namespace velmora_ooxml::xlsx::detail
