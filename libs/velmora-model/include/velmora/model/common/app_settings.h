#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "velmora/model/common/app_records.h"
#include "velmora/model/workbook/cell_value.h"

namespace velmora_model::ipc {

// The user's settings: the body of "settings.json" and the reply of the
// settings command. The member initializers are the defaults.
struct AppSettings {
  std::string language = "tr";
  std::string theme = "deep-sea-light";
  calc::FormulaLocale formula_locale = calc::FormulaLocale::Tr;
  std::string default_paper_size = "a4";
  std::uint32_t autosave_interval_sec = 30;
  std::string ornivel_url = "http://127.0.0.1:11439";
  std::string ornivel_model = "auto";
  std::vector<RecentFileEntry> recent_files;

  // The defaults, as a named constructor for callers that fall back to them.
  static AppSettings defaults() { return AppSettings{}; }

  bool operator==(const AppSettings&) const = default;
};

}  // namespace velmora_model::ipc
