// The comments, charts and drawing of one sheet, added to the archive after its worksheet.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "velmora/model/workbook/workbook.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::xlsx::detail {

// "{row}:{col}" (each an optional '+' and decimal digits within 32 bits) to (row, column).
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_comment_key(std::string_view key);

// One chart part; references name the sheet, quoted.
std::string build_chart_xml(const velmora_model::calc::ChartSpec& chart, const std::string& sheet_name);

// Adds the sheet's comments, charts, drawing and relationships (sheet number i), numbering
// charts on from `chart_number` and appending their content-type overrides.
velmora_zipxml::Status<> write_side_parts(const velmora_model::calc::Sheet& sheet, std::uint64_t i,
                                          std::uint64_t& chart_number, std::string& overrides,
                                          velmora_zipxml::ZipBuilder& zip);

}  // namespace velmora_ooxml::xlsx::detail
