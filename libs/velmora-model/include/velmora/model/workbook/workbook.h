#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/common/document_metadata.h"
#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/model/workbook/sheet.h"

namespace velmora_model::calc {

// The font cells show when a workbook names none of its own: what a save writes in its stead.
inline constexpr std::string_view kWorkbookFontName = "Calibri";
inline constexpr double kWorkbookFontPt = 11;

// The spreadsheet document: the payload of an envelope of kind "calc". A plain
// value; active_sheet is not checked against the sheet list.
struct Workbook {
  common::DocumentMetadata metadata;
  std::uint64_t active_sheet = 0;
  FormulaLocale formula_locale = FormulaLocale::En;
  std::vector<Sheet> sheets;
  std::map<std::string, std::string> defined_names;  // name -> definition text
  std::vector<common::PassthroughPart> passthrough;
  // The size of the font a file counts its column widths in (JSON "defaultFontPt"), kept so that
  // a save writes the widths it read; none for the usual 11 points.
  std::optional<double> default_font_pt;
  // The family of the default cell style's font (JSON "defaultFontName"), kept so that a save
  // gives other programs the font they fit rows to; none for theirs.
  std::optional<std::string> default_font_name;
  // Workbook names kept out of the lists users pick names from (JSON "hiddenNames"), ascending.
  std::vector<std::string> hidden_names;
  // The separator of the delimited text file it was read from (JSON "csvSeparator"), when not a
  // comma, so that a CSV save of it, over the file or under another name, keeps the file's kind.
  std::optional<std::string> csv_separator;
  // The workbook's structure locked: no sheet added, removed, renamed or moved (JSON
  // "protection"), with its password as the file held it; `allowed` is unused.
  std::optional<SheetProtection> protection;

  friend bool operator==(const Workbook&, const Workbook&) = default;
};

}  // namespace velmora_model::calc
