// Shared pieces of the spreadsheet export: the default A4-landscape page and the chart drawing.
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

// Draws the sheet's charts below y, across the page's width inside 36-point edges, turning to
// pages of the same size where they would pass `bottom`; y ends below the last.
void draw_sheet_charts(const calc::Sheet& sheet, const CellIndex& cells, canvas::PdfBuilder& builder,
                       canvas::PdfPage& page, double& y, double bottom);

}  // namespace velmora_pdf::exports::detail
