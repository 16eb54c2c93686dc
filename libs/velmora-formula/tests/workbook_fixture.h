// Small workbooks for engine tests: sheets of (A1 address, raw text) cells.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "velmora/formula/engine.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook.h"

namespace velmora_formula::testing {

using velmora_model::calc::CellValue;
using velmora_model::calc::Workbook;

struct CellText {
  std::string ref;
  std::string raw;
};

struct SheetText {
  std::string name;
  std::vector<CellText> cells;
};

inline Workbook make_book(const std::vector<SheetText>& sheets) {
  Workbook wb;
  for (const SheetText& s : sheets) {
    velmora_model::calc::Sheet sheet;
    sheet.name = s.name;
    for (const CellText& c : s.cells) {
      auto at = velmora_model::calc::parse_cell_ref(c.ref);
      velmora_model::calc::CellEntry e;
      e.row = at->row;
      e.col = at->col;
      e.raw = c.raw;
      sheet.cells.push_back(std::move(e));
    }
    wb.sheets.push_back(std::move(sheet));
  }
  return wb;
}

// The value of a cell after recalculation; nullptr when no entry holds it.
inline const velmora_model::calc::CellEntry* find_cell(const Workbook& wb, std::size_t sheet,
                                                      const std::string& ref) {
  auto at = velmora_model::calc::parse_cell_ref(ref);
  for (const auto& c : wb.sheets[sheet].cells) {
    if (c.row == at->row && c.col == at->col) return &c;
  }
  return nullptr;
}

// A readable form for comparisons: texts quoted, Empty as <empty>.
inline std::string show(const CellValue& v) {
  if (v.is_empty()) return "<empty>";
  if (v.is_text()) return "\"" + v.text() + "\"";
  return v.as_display_string();
}

inline std::string shown_at(const Workbook& wb, std::size_t sheet, const std::string& ref) {
  const auto* c = find_cell(wb, sheet, ref);
  return c ? show(c->value) : "<none>";
}

}  // namespace velmora_formula::testing
