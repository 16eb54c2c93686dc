// A cell text of several looks between ods and the model. The model keeps such a text as the
// runs an xlsx holds ("<r><rPr><b/></rPr><t>bold</t></r>..."); an ods holds it as spans naming
// text styles inside the cell's paragraphs.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/workbook/cell_style.h"

namespace velmora_odf::ods::detail {

// A stretch of a cell's text and its look; no look for text in the cell's own.
struct TextRun {
  std::string text;
  std::optional<velmora_model::calc::CellStyle> look;
};

// The runs as the model keeps them; empty when a text would not read back the same.
std::string runs_xml(const std::vector<TextRun>& runs);

// The runs the model keeps, read back; nothing when they are no runs this reads.
std::optional<std::vector<TextRun>> parse_runs_xml(std::string_view xml);

// The attributes of a text style's text properties for a run's look (" fo:font-weight=...").
std::string text_props_attrs(const velmora_model::calc::CellStyle& look);

}  // namespace velmora_odf::ods::detail
