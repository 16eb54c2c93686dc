// How a CSV field reads, shared by the reader and the writer so an untouched file keeps its bytes.
#pragma once

#include <string_view>

#include "velmora/formula/typed_literal.h"
#include "velmora/model/workbook/workbook.h"

namespace velmora_core::csv_io {

// The value the recalculation will give the field's cell, so nothing changes on the first edit:
// a plain number or truth value as it is, otherwise the typing of the workbook's locale ("1,000",
// "50%", "2026-01-31"), with the number format that typing implies so a date shows as a date.
// A field behind an apostrophe, and any other text, stays the text as read.
velmora_formula::engine::TypedLiteral read_csv_field(std::string_view field,
                                                      velmora_model::calc::FormulaLocale locale);

}  // namespace velmora_core::csv_io
