// The drawing shapes of an ods sheet (kept as their elements' text) written as an xlsx drawing's
// anchors: a custom shape, rectangle or ellipse as the preset of its kind, a text box as a box of
// words, a line as a line, with their place, size, fill, line and words.
#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "velmora/model/workbook/sheet.h"

namespace velmora_ooxml::xlsx::detail {

// The anchor standing for `shape` of `sheet`, the drawing's shape number `id`; none for an element
// of another kind or one that cannot be read.
std::optional<std::string> anchor_from_ods_shape(const velmora_model::calc::OdsShape& shape, const velmora_model::calc::Sheet& sheet,
                                                 std::size_t id);

}  // namespace velmora_ooxml::xlsx::detail
