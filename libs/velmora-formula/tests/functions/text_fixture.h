// Formula results for the text, date, logic, radix and regex tests: numbers in
// their shortest round-trip form, texts quoted, a spilled row joined by " | ".
#pragma once

#include <charconv>
#include <string>
#include <vector>

#include "workbook_fixture.h"

namespace velmora_formula::testing {

struct FnCase {
  std::string formula;
  std::string expected;
};

inline std::string exact_value(const CellValue& v) {
  if (v.is_number()) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof buf, v.number());
    return std::string(buf, res.ptr);
  }
  return show(v);
}

// Evaluates `formula` in Z1 of a one-sheet book holding `cells`; the value of
// Z1, followed by those of AA1, AB1, ... while they hold spilled values.
inline std::string eval_row(const std::vector<CellText>& cells, const std::string& formula) {
  std::vector<CellText> all = cells;
  all.push_back({"Z1", formula});
  Workbook wb = make_book({{"Sheet1", all}});
  engine::recalculate_workbook(wb);
  const auto* c = find_cell(wb, 0, "Z1");
  if (!c) return "<none>";
  std::string out = exact_value(c->value);
  for (std::string col : {"AA1", "AB1", "AC1", "AD1"}) {
    const auto* next = find_cell(wb, 0, col);
    if (!next) break;
    out += " | " + exact_value(next->value);
  }
  return out;
}

}  // namespace velmora_formula::testing
