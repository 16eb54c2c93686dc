#include "velmora/model/workbook/chart.h"
#include "velmora/model/workbook/cell_style.h"
#include "velmora/model/workbook/sheet_ranges.h"

namespace velmora_model::calc {

std::string_view cell_h_align_name(CellHAlign align) {
  return kCellHAlignNames[static_cast<std::size_t>(align)];
}
std::string_view cell_v_align_name(CellVAlign align) {
  return kCellVAlignNames[static_cast<std::size_t>(align)];
}
std::string_view conditional_op_name(ConditionalOp op) {
  return kConditionalOpNames[static_cast<std::size_t>(op)];
}
std::string_view chart_kind_name(ChartKind kind) {
  return kChartKindNames[static_cast<std::size_t>(kind)];
}

}  // namespace velmora_model::calc
