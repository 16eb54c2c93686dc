// The package half of read_xlsx: the workbook with the values the file cached, before the
// recalculation replaces the formula results. Kept apart for the cross-check against them.
#pragma once

#include "velmora/ooxml/xlsx_reader.h"

namespace velmora_ooxml::xlsx::detail {

OoxmlResult<Workbook> read_xlsx_package(const velmora_zipxml::SafeZipArchive& archive);

}  // namespace velmora_ooxml::xlsx::detail
