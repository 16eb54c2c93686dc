// Shapes an xlsx drawing held (kept as their anchors' text) written as an ods sheet's drawing
// shapes: a preset shape as the custom shape of the same kind, a connector as a line, with their
// fill, line colour and width, and words.
#pragma once

#include <optional>
#include <string_view>

#include "velmora/model/workbook/sheet.h"

namespace velmora_odf::ods::detail {

// The ods shape standing for one kept xlsx anchor of `sheet`; none for an anchor of another
// kind (a group, a frame) or one that cannot be read.
std::optional<velmora_model::calc::OdsShape> ods_shape_from_anchor(std::string_view anchor, const velmora_model::calc::Sheet& sheet);

}  // namespace velmora_odf::ods::detail
