// The case tables that the front end's tests read too, so that both sides agree.
#pragma once

#include <fstream>
#include <sstream>
#include <string>

#include "velmora/json/tree.h"
#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::testing {

inline velmora_json::Value read_case_table(const std::string& name) {
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/libs/velmora-formula/tests/data/" + name, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  auto parsed = velmora_json::parse_value(bytes.str());
  return parsed ? std::move(*parsed) : velmora_json::Value();
}

// {"type": "number", "v": 1} and the other kinds, as the workbook's JSON writes them.
inline velmora_model::calc::CellValue cell_value_of(const velmora_json::Value& v) {
  using velmora_model::calc::CellValue;
  const std::string& type = v.find("type")->as_string();
  const velmora_json::Value* inner = v.find("v");
  if (type == "number") return CellValue::from_number(inner->number_as_f64());
  if (type == "text") return CellValue::from_text(inner->as_string());
  if (type == "bool") return CellValue::from_bool(inner->as_bool());
  if (type == "error") {
    const std::string& code = v.find("code")->as_string();
    for (std::size_t i = 0; i < velmora_model::calc::kCellErrorNames.size(); ++i) {
      if (velmora_model::calc::kCellErrorNames[i] == code) {
        return CellValue::from_error(static_cast<velmora_model::calc::CellError>(i));
      }
    }
  }
  return CellValue();
}

inline velmora_model::calc::FormulaLocale locale_of(const velmora_json::Value& row) {
  return row.find("locale")->as_string() == "tr" ? velmora_model::calc::FormulaLocale::Tr
                                                  : velmora_model::calc::FormulaLocale::En;
}

}  // namespace velmora_formula::testing
