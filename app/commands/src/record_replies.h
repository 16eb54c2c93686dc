// Readers of record arguments and compact writers of record replies.
#pragma once

#include <string>

#include "command_args.h"
#include "velmora/json/json.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/model/common/document_value.h"

namespace velmora_lib::commands {

using velmora_model::common::FileFormat;
using velmora_model::common::OfficeDocument;
using velmora_model::ipc::AppSettings;
using velmora_model::ipc::RecoveryEntry;

inline Result<AppSettings> read_app_settings_arg(const Value& v) {
  AppSettings settings{};
  auto read = velmora_json::from_value(v, settings);
  if (!read.ok()) return std::move(read).error();
  return settings;
}

inline Result<FileFormat> read_file_format_arg(const Value& v) {
  return velmora_model::common::read_file_format_value(v);
}

inline Result<OfficeDocument> read_document_arg(const Value& v) {
  return velmora_model::common::read_document_value(v);
}

inline std::string app_settings_json(const AppSettings& settings) { return velmora_json::to_json(settings); }
inline std::string recovery_entry_json(const RecoveryEntry& entry) { return velmora_json::to_json(entry); }

}  // namespace velmora_lib::commands
