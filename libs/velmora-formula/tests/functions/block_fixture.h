// Evaluating one formula against a few cells, for the lookup, finance and
// array function tests: the value of the formula cell, or the block its
// array result spilled into.
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "../workbook_fixture.h"
#include "velmora/model/workbook/cell_ref.h"

namespace velmora_formula::testing {

// Numbers in their shortest round-trip form; texts quoted; Empty as <empty>.
inline std::string exact_value(const CellValue& v) {
  if (v.is_number()) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v.number());
    return std::string(buf, res.ptr);
  }
  return show(v);
}

// The formula goes to K1 of Sheet1; the result is the rows x cols block from
// K1, cells joined by "," and rows by ";" (missing cells as <none>).
inline std::string eval_block(const std::vector<CellText>& cells, const std::string& formula,
                              std::uint32_t rows = 1, std::uint32_t cols = 1) {
  std::vector<CellText> all = cells;
  all.push_back({"K1", formula});
  Workbook wb = make_book({{"Sheet1", all}});
  engine::recalculate_workbook(wb);
  std::string out;
  for (std::uint32_t r = 0; r < rows; ++r) {
    if (r) out += ";";
    for (std::uint32_t c = 0; c < cols; ++c) {
      if (c) out += ",";
      const auto* cell = find_cell(wb, 0, velmora_model::calc::format_cell_ref(r, 10 + c));
      out += cell ? exact_value(cell->value) : "<none>";
    }
  }
  return out;
}

struct BlockCase {
  std::string formula;
  std::uint32_t rows, cols;
  std::string expected;
};

}  // namespace velmora_formula::testing
