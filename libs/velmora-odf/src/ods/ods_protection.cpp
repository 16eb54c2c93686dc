#include "ods/ods_protection.h"

#include <algorithm>
#include <array>
#include <string_view>
#include <utility>

#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

namespace {

using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

// The file's name of each action, then the model's.
constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kActions = {{
    {"select-protected-cells", "selectLockedCells"},
    {"select-unprotected-cells", "selectUnlockedCells"},
    {"insert-columns", "insertColumns"},
    {"insert-rows", "insertRows"},
    {"delete-columns", "deleteColumns"},
    {"delete-rows", "deleteRows"},
}};

}  // namespace

std::vector<std::string> allowed_in_ods(const velmora_zipxml::Tag& tag) {
  std::vector<std::string> allowed;
  for (const auto& [ods, model] : kActions) {
    if (get_attr(tag, ods).value_or("") == "true") allowed.emplace_back(model);
  }
  return allowed;
}

std::string ods_protection_attrs(const velmora_model::calc::Sheet& sheet) {
  if (!sheet.is_protected) return {};
  std::string out = " table:protected=\"true\"";
  if (const auto& p = sheet.protection; p && p->key) {
    out += " table:protection-key=\"" + xml_escape(*p->key) + "\"";
    if (p->key_digest) out += " table:protection-key-digest-algorithm=\"" + xml_escape(*p->key_digest) + "\"";
    if (p->key_digest2) out += " loext:protection-key-digest-algorithm-2=\"" + xml_escape(*p->key_digest2) + "\"";
  }
  return out;
}

std::string ods_protection_element(const velmora_model::calc::Sheet& sheet) {
  if (!sheet.is_protected || !sheet.protection) return {};
  std::string out = "<loext:table-protection";
  for (const auto& [ods, model] : kActions) {
    const auto& allowed = sheet.protection->allowed;
    if (std::find(allowed.begin(), allowed.end(), model) != allowed.end()) {
      out += " loext:";
      out += ods;
      out += "=\"true\"";
    }
  }
  return out + "/>";
}

}  // namespace velmora_odf::ods::detail
