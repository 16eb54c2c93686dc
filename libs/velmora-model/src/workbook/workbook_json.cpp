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

namespace {

// An upper estimate of the written size, so that a large workbook is written into one buffer
// instead of being copied at every doubling.
std::size_t estimated_size(const Workbook& workbook) {
  std::size_t size = 512;
  for (const Sheet& sheet : workbook.sheets) {
    size += 512 + sheet.id.size() + sheet.name.size();
    for (const CellEntry& cell : sheet.cells) {
      size += 112 + cell.raw.size();
      if (cell.formula) size += cell.formula->size();
      if (cell.value.is_text()) size += cell.value.text().size();
      if (cell.style) size += 320;
    }
    size += 40 * (sheet.col_widths.size() + sheet.row_heights.size());
  }
  return size;
}

}  // namespace

void write_workbook_json(const Workbook& workbook, std::string& out) {
  out.reserve(out.size() + estimated_size(workbook));
  velmora_json::Writer w(out);
  write_workbook(w, workbook);
}

std::string style_key(const CellStyle& style) { return velmora_json::to_json(style); }

}  // namespace velmora_model::calc
