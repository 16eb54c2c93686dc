#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/model/common/document_kind.h"
#include "velmora/model/common/file_format.h"

// Records the back end exchanges with the front end and keeps in its files.
// The records that carry a document or a workbook live in document_results.h,
// the settings in app_settings.h.
namespace velmora_model::ipc {

using common::DocumentKind;
using common::FileFormat;

// One file of the settings' recent-file list.
struct RecentFileEntry {
  std::string path;
  std::string name;
  DocumentKind kind = DocumentKind::writer;
  FileFormat format;
  std::string opened_at;

  bool operator==(const RecentFileEntry&) const = default;
};

// The header of one recovery snapshot.
struct RecoveryEntry {
  std::string id;
  std::string title;
  std::optional<std::string> original_path;
  DocumentKind kind = DocumentKind::writer;
  FileFormat format;
  std::string saved_at;

  bool operator==(const RecoveryEntry&) const = default;
};

// One line of the application log.
struct LogEntry {
  std::string timestamp;
  std::string level;
  std::string module;
  std::string message;

  bool operator==(const LogEntry&) const = default;
};

// One request to the local AI gateway.
struct AiAssistRequest {
  std::string task;
  std::string prompt;
  std::string context;
  std::string language;
  std::optional<std::string> endpoint_override;
  std::optional<std::string> model_override;

  bool operator==(const AiAssistRequest&) const = default;
};

struct AiAssistResponse {
  std::string content;
  std::string model;
  std::string provider;
  std::uint64_t elapsed_ms = 0;

  bool operator==(const AiAssistResponse&) const = default;
};

struct SuiteBridgeStatus {
  bool tabrix_available = false;
  bool paglio_available = false;
  bool pintrova_available = false;
  bool ornivel_reachable = false;
  std::vector<std::string> ornivel_models;
  std::string platform;

  bool operator==(const SuiteBridgeStatus&) const = default;
};

struct SaveDocumentResult {
  std::string path;
  FileFormat format;
  std::uint64_t bytes_written = 0;
  std::string saved_at;

  bool operator==(const SaveDocumentResult&) const = default;
};

struct AppInfo {
  std::string name;
  std::string version;
  std::string build;
  std::string bundle_id;
  std::string platform;
  std::string log_dir;

  bool operator==(const AppInfo&) const = default;
};

}  // namespace velmora_model::ipc
