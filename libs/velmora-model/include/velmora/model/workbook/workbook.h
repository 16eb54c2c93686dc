#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "velmora/model/common/document_metadata.h"
#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/workbook/cell_value.h"
#include "velmora/model/workbook/sheet.h"

namespace velmora_model::calc {

// The spreadsheet document: the payload of an envelope of kind "calc". A plain
// value; active_sheet is not checked against the sheet list.
struct Workbook {
  common::DocumentMetadata metadata;
  std::uint64_t active_sheet = 0;
  FormulaLocale formula_locale = FormulaLocale::En;
  std::vector<Sheet> sheets;
  std::map<std::string, std::string> defined_names;  // name -> definition text
  std::vector<common::PassthroughPart> passthrough;

  friend bool operator==(const Workbook&, const Workbook&) = default;
};

}  // namespace velmora_model::calc
