// write_xlsx: a workbook as the bytes of an .xlsx package. It writes a recalculated copy, so
// every formula carries a fresh result; the workbook itself is never changed. The same
// workbook always gives the same bytes.
#pragma once

#include <string>

#include "velmora/model/workbook/workbook.h"
#include "velmora/ooxml/error.h"

namespace velmora_ooxml::xlsx {

// Fails with Malformed when a cell or comment lies beyond row 1,048,576 or column 16,384
// (naming it), and with ZipXml when a preserved part has an unsafe path or is not valid
// base64. Sheet names the format cannot hold are written cleaned and made unique, and the
// references to them follow.
OoxmlResult<std::string> write_xlsx(const velmora_model::calc::Workbook& workbook);
// The same bytes from a workbook the caller gives up: recalculated in place, no copy, and each
// sheet's cells released once written.
OoxmlResult<std::string> write_xlsx(velmora_model::calc::Workbook&& workbook);

}  // namespace velmora_ooxml::xlsx
