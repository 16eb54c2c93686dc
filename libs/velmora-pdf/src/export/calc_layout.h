// Shared pieces of the spreadsheet export: the fixed A4-landscape grid and the chart drawing.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "velmora/model/workbook/sheet.h"
#include "velmora/pdf/canvas/builder.h"

namespace velmora_pdf::exports::detail {

namespace calc = velmora_model::calc;

inline constexpr double kCalcPageW = 841.89;
inline constexpr double kCalcPageH = 595.28;
inline constexpr double kCalcBottom = 559.28;

// The sheet's cells by (row, col), the first entry of a position counting.
using CellIndex = std::map<std::pair<std::uint32_t, std::uint32_t>, const calc::CellEntry*>;
CellIndex index_cells(const calc::Sheet& sheet);

// Draws the sheet's charts below y, turning pages as they need room; y ends below the last.
void draw_sheet_charts(const calc::Sheet& sheet, const CellIndex& cells, canvas::PdfBuilder& builder,
                       canvas::PdfPage& page, double& y);

}  // namespace velmora_pdf::exports::detail
