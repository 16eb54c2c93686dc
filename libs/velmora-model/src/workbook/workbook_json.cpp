#include "velmora/model/workbook/workbook_json.h"

namespace velmora_model::calc {

velmora_json::Result<Workbook> read_workbook_json(velmora_json::Reader& r) {
  Workbook workbook;
  VJ_TRY(velmora_json::read_json(r, workbook));
  return workbook;
}

velmora_json::Result<Workbook> read_workbook_buffered(const velmora_json::Content& c) {
  Workbook workbook;
  VJ_TRY(velmora_json::from_content(c, workbook));
  return workbook;
}

velmora_json::Result<Workbook> read_workbook_value(const velmora_json::Value& v) {
  Workbook workbook;
  VJ_TRY(velmora_json::from_value(v, workbook));
  return workbook;
}

velmora_json::Result<FormulaLocale> read_formula_locale_value(const velmora_json::Value& v) {
  FormulaLocale locale = FormulaLocale::En;
  VJ_TRY(velmora_json::from_value(v, locale));
  return locale;
}

void write_workbook(velmora_json::Writer& w, const Workbook& workbook) {
  velmora_json::write_json(w, workbook);
}

void write_workbook_json(const Workbook& workbook, std::string& out) {
  velmora_json::Writer w(out);
  write_workbook(w, workbook);
}

std::string style_key(const CellStyle& style) { return velmora_json::to_json(style); }

}  // namespace velmora_model::calc
