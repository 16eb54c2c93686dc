// A protected sheet's allowed actions between ods and the model: LibreOffice's table-protection
// element names six of them, each true where the action stays allowed.
#pragma once

#include <string>
#include <vector>

#include "velmora/model/workbook/sheet.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::ods::detail {

// The actions a table-protection element allows, by the model's names.
std::vector<std::string> allowed_in_ods(const velmora_zipxml::Tag& tag);

// The table's protection attributes (" table:protected=..." and the key) and, after the
// table's start tag, its table-protection element; both empty for a sheet not protected.
std::string ods_protection_attrs(const velmora_model::calc::Sheet& sheet);
std::string ods_protection_element(const velmora_model::calc::Sheet& sheet);

}  // namespace velmora_odf::ods::detail
