#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "velmora/model/workbook/cell_entry.h"
#include "velmora/model/workbook/chart.h"
#include "velmora/model/workbook/picture.h"
#include "velmora/model/workbook/sheet_page.h"
#include "velmora/model/workbook/sheet_ranges.h"

namespace velmora_model::calc {

// A run of columns a file gave as one (JSON "colRuns"): its own style, which the run's empty
// cells show and a save keeps, and its width in pixels and hidden flag. The sheet's per-column
// widths and hidden columns hold the first kSpelledColumns columns of a run and win there; past
// them the run's own width and flag stand, so that a run over the whole sheet stays one.
struct ColumnRun {
  std::uint32_t start_col = 0;
  std::uint32_t end_col = 0;  // inclusive
  std::optional<CellStyle> style;
  std::optional<double> width;
  bool hidden = false;

  friend bool operator==(const ColumnRun&, const ColumnRun&) = default;
};

inline constexpr std::uint32_t kSpelledColumns = 257;

// Rows a file styled as a whole (JSON "rowRuns"): the style of their empty cells, which wins
// over a column's. Cells with entries keep their own.
struct RowRun {
  std::uint32_t start_row = 0;
  std::uint32_t end_row = 0;  // inclusive
  CellStyle style;

  friend bool operator==(const RowRun&, const RowRun&) = default;
};

// What a protected sheet still lets the user do, and its password as a file held it (JSON
// "protection"). Actions go by their xlsx names ("formatCells", "insertRows", "sort",
// "autoFilter", "selectLockedCells", "objects", ...). A password's hash is written back only to
// the kind of file it came from: xlsx keeps its legacy hash ("password") or a salted one by a
// named algorithm; ods a key with its digest algorithms.
struct SheetProtection {
  std::vector<std::string> allowed;
  std::optional<std::string> password;
  std::optional<std::string> algorithm;
  std::optional<std::string> hash;
  std::optional<std::string> salt;
  std::optional<std::uint32_t> spin_count;
  std::optional<std::string> key;
  std::optional<std::string> key_digest;
  std::optional<std::string> key_digest2;

  friend bool operator==(const SheetProtection&, const SheetProtection&) = default;
};

// One key of a sort: the column sorted by, from the largest down or not.
struct SortKey {
  std::uint32_t col = 0;
  bool descending = false;

  friend bool operator==(const SortKey&, const SortKey&) = default;
};

// The sort last applied under a sheet's filter buttons (JSON "sortState"), kept so that other
// programs show it: the rows it sorted, without their header, and its keys, first to last.
struct SortState {
  MergedRange range;
  std::vector<SortKey> keys;

  friend bool operator==(const SortState&, const SortState&) = default;
};

// One sheet of a workbook. Cells are sparse and kept in their stored order (the
// JSON form round-trips it); for lookups by (row, col) build a SheetCells index
// (sheet_cells.h). Nothing here is checked against anything else.
struct Sheet {
  std::string id;
  std::string name;
  std::vector<CellEntry> cells;
  std::map<std::uint32_t, double> col_widths;   // pixels by zero-based column
  std::map<std::uint32_t, double> row_heights;  // pixels by zero-based row
  std::vector<MergedRange> merges;
  std::uint32_t freeze_rows = 0;
  std::uint32_t freeze_cols = 0;
  std::vector<ConditionalRule> conditional_rules;
  std::vector<ChartSpec> charts;
  std::map<std::string, std::string> comments;  // "{row}:{col}" -> text
  std::vector<DataValidationRule> data_validations;
  std::optional<std::string> tab_color;
  bool is_protected = false;  // JSON key "protected"
  std::vector<std::uint32_t> hidden_rows;
  std::vector<std::uint32_t> hidden_cols;
  // Blocks of legacy array formulas (JSON "arrayFormulas"): the formula sits in the top-left
  // cell and its result fills the block; the other cells hold no entries of their own.
  std::vector<MergedRange> array_formulas;
  // "hidden" or "veryHidden" (JSON "state"): a sheet left off the tabs; none for a shown one.
  std::optional<std::string> state;
  // The range under the filter buttons (JSON "autoFilter").
  std::optional<MergedRange> auto_filter;
  // Outline levels (1 to 7) of grouped rows and columns (JSON "rowOutline", "colOutline").
  std::map<std::uint32_t, double> row_outline;
  std::map<std::uint32_t, double> col_outline;
  // "{row}:{col}" -> a text cell's formatting runs as the file held them (JSON "richText"): written
  // back while the cell still holds the runs' text.
  std::map<std::string, std::string> rich_text;
  // Names of this sheet's own (JSON "definedNames"), as the workbook's: name -> definition text.
  // On this sheet they win over a workbook name of the same name.
  std::map<std::string, std::string> defined_names;
  // "{row}:{col}" -> where a cell's link leads (JSON "hyperlinks"): an address ("https://...",
  // "mailto:...") or, after "#", a place in the workbook ("#Sheet2!A1").
  std::map<std::string, std::string> hyperlinks;
  // How the sheet prints (JSON "page"); none for the program's defaults.
  std::optional<SheetPage> page;
  // Colour scales, data bars and icon sets, after the comparison rules in priority.
  std::vector<ScaleRule> scale_rules;
  // The height of rows without one of their own, in pixels (JSON "defaultRowHeight"), kept so
  // that a save gives other programs the height the file gave them; none for theirs.
  std::optional<double> default_row_height;
  // The sheet's magnification in percent (JSON "zoom"), none for 100; its grid lines hidden on
  // screen (JSON "hideGrid").
  std::optional<std::uint32_t> zoom;
  bool hide_grid = false;
  std::vector<ColumnRun> col_runs;
  std::vector<RowRun> row_runs;
  // Rows and columns that carry a closed group's mark, ascending (JSON "rowCollapsed",
  // "colCollapsed"): the one beside the group where its button sits, as xlsx files mark it.
  std::vector<std::uint32_t> row_collapsed;
  std::vector<std::uint32_t> col_collapsed;
  // "{row}:{col}" -> who wrote the cell's comment (JSON "commentAuthors").
  std::map<std::string, std::string> comment_authors;
  // How the sheet is locked while `is_protected`; none for the program's defaults.
  std::optional<SheetProtection> protection;
  // The sheet's own names kept out of the lists users pick names from, ascending (JSON "hiddenNames").
  std::vector<std::string> hidden_names;
  // The first row and column the frozen panes' scrolled part shows (JSON "paneTopRow",
  // "paneLeftCol"); none for the ones right past the frozen lines.
  std::optional<std::uint32_t> pane_top_row;
  std::optional<std::uint32_t> pane_left_col;
  // Rows whose height in `row_heights` was fitted to their content by the program that wrote the
  // file rather than set by hand, ascending (JSON "fittedRows"): a save leaves them free to grow.
  std::vector<std::uint32_t> fitted_rows;
  // The width of columns without one of their own, in pixels (JSON "defaultColWidth"), kept so
  // that a save gives other programs the width the file gave them; none for theirs.
  std::optional<double> default_col_width;
  // The parts of the file's tables (named ranges with a header row, filter buttons and banded
  // rows) on this sheet, kept whole among the workbook's kept parts (JSON "tables"): a save
  // links each again while its header cells still name its columns.
  std::vector<std::string> tables;
  // The pictures placed on the sheet, in their drawing order (JSON "pictures").
  std::vector<SheetPicture> pictures;
  // The anchors of an xlsx drawing's shapes the model cannot hold (shapes, groups, connectors),
  // as the file held them (JSON "drawingShapes"): an xlsx save writes them back into the drawing.
  std::vector<std::string> drawing_shapes;
  // "{row}:{col}" -> the tip a cell's link shows under the pointer (JSON "hyperlinkTips").
  std::map<std::string, std::string> hyperlink_tips;
  std::optional<SortState> sort_state;
  // The relationships those shapes name (JSON "drawingLinks"); a part they reach travels among
  // the workbook's kept parts.
  std::vector<DrawingLink> drawing_links;
  std::vector<OdsShape> ods_shapes;
  // "{row}:{col}" -> true for a comment shown at all times rather than under the pointer (JSON
  // "shownComments").
  std::map<std::string, bool> shown_comments;

  // An empty sheet with the given id and name.
  static Sheet blank(std::string id, std::string name);

  friend bool operator==(const Sheet&, const Sheet&) = default;
};

// Puts cells held aside while a file was read (the values under an array formula's block) back
// wherever the recalculation left their position empty. Cells from `spill_from` on were added
// by the recalculation: its result reached them, blank or not.
void restore_array_cells(Sheet& sheet, std::vector<CellEntry>& held, std::size_t spill_from);

// What the runs give column `col`: the style of the last run over it, and past a run's
// spelled-out columns that run's width and hidden flag.
struct ColumnRunLook {
  const CellStyle* style = nullptr;
  std::optional<double> width;
  bool hidden = false;
};
ColumnRunLook column_run_look(const Sheet& sheet, std::uint32_t col);

// The style of the last row run over `row`, or null.
const CellStyle* row_run_style(const Sheet& sheet, std::uint32_t row);

// The styled rows up to `row_limit` as ordered stretches that do not overlap, alike neighbours
// joined: what row_run_style gives each row.
struct RowStretch {
  std::uint32_t first = 0, last = 0;  // inclusive
  const CellStyle* style = nullptr;
};
std::vector<RowStretch> row_run_stretches(const Sheet& sheet, std::uint64_t row_limit);

// Adds `rows` (inclusive) styled as a whole, joined to the last run when it goes on from it alike.
void add_row_run(Sheet& sheet, std::uint32_t first, std::uint32_t last, const CellStyle& style);

// The group depth of a row or column in `levels` (row_outline or col_outline) as files bound it:
// a whole number from 0 (in no group) to 7.
int outline_depth(const std::map<std::uint32_t, double>& levels, std::uint32_t index);

// The comment key of a cell: "{row}:{col}", zero-based.
std::string comment_key(std::uint32_t row, std::uint32_t col);

}  // namespace velmora_model::calc
