// A protected sheet's allowed actions between ods and the model: LibreOffice's table-protection
// element names six of them, each true where the action stays allowed.
#pragma once

#include <optional>
#include <string>
#include <string_view>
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
// The office:spreadsheet attributes of a workbook whose structure is locked, or empty.
std::string ods_book_protection_attrs(const std::optional<velmora_model::calc::SheetProtection>& p);

// The other spreadsheet program's 16-bit password hash ("DAA7") behind a key LibreOffice wrote for
// it (the hash's two bytes, or their SHA-1 digest, by the "legacy-hash-excel" algorithm); none
// for any other key. And the key LibreOffice writes for such a hash.
std::optional<std::string> excel_password_of_key(const velmora_model::calc::SheetProtection& p);
std::optional<std::string> key_of_excel_password(std::string_view password);

}  // namespace velmora_odf::ods::detail
