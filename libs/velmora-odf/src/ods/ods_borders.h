// Cell borders in ods: the `fo:border` family read into the sides of a style and written back.
#pragma once

#include <string>

#include "velmora/model/workbook/cell_style.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::ods::detail {

// `fo:border` and `fo:border-left`/`-right`/`-top`/`-bottom` of a cell-properties tag, on top of
// what a parent style gave.
void apply_ods_borders(velmora_model::calc::CellStyle& style, const velmora_zipxml::Tag& tag);

// The frame of the border toggle as four sides, for what holds sides only.
velmora_model::calc::CellBorders frame_borders();

// The border attributes of a cell-properties element for `style` (with a leading space each).
std::string ods_border_attrs(const velmora_model::calc::CellStyle& style);

}  // namespace velmora_odf::ods::detail
