// The JSON forms the core services keep in files, read and written through the model's codecs.
#pragma once

#include <string>
#include <string_view>

#include "velmora/json/json.h"
#include "velmora/model/common/app_records_json.h"

namespace velmora_core::detail {

using velmora_model::ipc::AppSettings;
using velmora_model::ipc::RecoveryEntry;

inline velmora_json::Result<AppSettings> parse_app_settings(std::string_view text) {
  return velmora_json::parse_json<AppSettings>(text);
}

// Two-space indentation, "key": value, empty lists as [], no final line feed.
inline void write_app_settings_pretty(std::string& out, const AppSettings& settings) {
  velmora_json::Writer w(out, true);
  velmora_json::write_json(w, settings);
}

inline velmora_json::Result<RecoveryEntry> parse_recovery_entry(std::string_view text) {
  return velmora_json::parse_json<RecoveryEntry>(text);
}

}  // namespace velmora_core::detail
