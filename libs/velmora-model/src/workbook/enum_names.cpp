#include "velmora/model/workbook/chart_spec.h"
#include "velmora/model/workbook/cell_style.h"
#include "velmora/model/workbook/sheet_ranges.h"

#include <array>

namespace velmora_model::calc {
namespace {

constexpr std::array<std::string_view, 4> kHAlign = {"general", "left", "center", "right"};
constexpr std::array<std::string_view, 3> kVAlign = {"top", "middle", "bottom"};
constexpr std::array<std::string_view, 7> kOps = {"gt", "gte", "lt", "lte", "eq", "contains",
                                                  "between"};
constexpr std::array<std::string_view, 5> kChartKinds = {"bar", "line", "area", "pie",
                                                         "scatter"};

}  // namespace

std::string_view cell_h_align_name(CellHAlign align) {
  return kHAlign[static_cast<std::size_t>(align)];
}
std::string_view cell_v_align_name(CellVAlign align) {
  return kVAlign[static_cast<std::size_t>(align)];
}
std::string_view conditional_op_name(ConditionalOp op) {
  return kOps[static_cast<std::size_t>(op)];
}
std::string_view chart_kind_name(ChartKind kind) {
  return kChartKinds[static_cast<std::size_t>(kind)];
}

}  // namespace velmora_model::calc
