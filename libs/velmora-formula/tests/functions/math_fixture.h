// Formula results shown exactly: numbers in their shortest round-trip form,
// so a test tells 1.6666666666666667 from 1.6666666666666665.
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "workbook_fixture.h"

namespace velmora_formula::testing {

inline std::string exact(const CellValue& v) {
  if (v.is_number()) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v.number());
    return std::string(buf, res.ptr);
  }
  return show(v);
}

// Evaluates `formula` in Z1 of a one-sheet book holding `cells`; the exact
// value at `ref` (Z1 unless given) afterwards.
inline std::string eval_exact(const std::vector<CellText>& cells, const std::string& formula,
                              const std::string& ref = "Z1") {
  std::vector<CellText> all = cells;
  all.push_back({"Z1", formula});
  Workbook wb = make_book({{"Sheet1", all}});
  engine::recalculate_workbook(wb);
  const auto* c = find_cell(wb, 0, ref);
  return c ? exact(c->value) : "<none>";
}

struct FormulaCase {
  std::string formula;
  std::string expected;
};

}  // namespace velmora_formula::testing
