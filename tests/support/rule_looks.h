// Conditional rules over A1:A10 whose formats set one part each beside their colours (font flags
// on and off, a number format, borders) and one that sets none, for the file writers' round trips, and the
// check that they come back.
#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "velmora/model/workbook/sheet_ranges.h"

namespace velmora_test {

inline std::vector<velmora_model::calc::ConditionalRule> rules_with_looks() {
  using velmora_model::calc::BorderLine;
  using velmora_model::calc::CellBorders;
  using velmora_model::calc::ConditionalRule;
  auto rule = [](auto set) {
    ConditionalRule r;
    r.id = "cf";
    r.range = {0, 0, 9, 0};
    r.op = velmora_model::calc::ConditionalOp::Gt;
    r.threshold = "1";
    set(r);
    return r;
  };
  return {
      rule([](ConditionalRule& r) { r.bold = true; }),
      rule([](ConditionalRule& r) { r.italic = r.underline = true; r.text_color = "#0000FF"; }),
      rule([](ConditionalRule& r) { r.strike = true; r.fill_color = "#FFFF00"; }),
      rule([](ConditionalRule& r) { r.format_code = "0.00%"; }),
      // Flags switched off: the rule turns the cell's own bold, slant, underline and strike off.
      rule([](ConditionalRule& r) { r.bold = r.italic = r.underline = r.strike = false; }),
      rule([](ConditionalRule& r) {
        r.borders = CellBorders{BorderLine{"thin", "#FF0000"}, std::nullopt, std::nullopt, BorderLine{"double", "#00AA00"}};
      }),
      rule([](ConditionalRule&) {}),
  };
}

// The rules read back are the rules written, but for their ids, which the readers give anew.
inline void expect_same_rules(const std::vector<velmora_model::calc::ConditionalRule>& back,
                              const std::vector<velmora_model::calc::ConditionalRule>& written) {
  ASSERT_EQ(back.size(), written.size());
  for (std::size_t i = 0; i < back.size(); ++i) {
    velmora_model::calc::ConditionalRule want = written[i];
    want.id = back[i].id;
    EXPECT_EQ(back[i], want) << i;
  }
}

}  // namespace velmora_test
