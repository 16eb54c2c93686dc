// The typed value of a cell's raw text when it holds no formula.
#pragma once

#include <string_view>

#include "velmora/model/workbook/cell_value.h"

namespace velmora_formula::engine {

// Blank text is Empty; TRUE/FALSE (any ASCII case) and DOĞRU/YANLIŞ (ASCII
// letters in any case, Ğ and Ş as capitals) are booleans; a finite decimal
// number (sign, fraction, exponent allowed) is a number; anything else is the
// text as received, untrimmed. No percent, date or grouping recognition.
velmora_model::calc::CellValue parse_literal_value(std::string_view text);

}  // namespace velmora_formula::engine
