// Recovery snapshots: one compact JSON file per snapshot id in the folder "recovery" of
// the application-data folder, holding {"entry": RecoveryEntry, "document": the envelope}.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/core_result.h"
#include "velmora/core/settings.h"
#include "velmora/json/reader.h"
#include "velmora/json/result.h"
#include "velmora/model/common/office_document.h"

namespace velmora_core::recovery {

using settings::BaseDir;
using velmora_model::common::DocumentKind;
using velmora_model::common::FileFormat;
using velmora_model::common::OfficeDocument;
using velmora_model::ipc::RecoveryEntry;

struct StoredRecovery {
  RecoveryEntry entry;
  OfficeDocument document;
};

// A document as JSON text that the document reader reads whole, with its kind.
struct DocumentText {
  DocumentKind kind{};
  std::string_view json;
};

// Reads the document value at the reader's position as loading a snapshot reads it, but
// without building it, and gives its text from its first byte to its last; the reader's
// message when it does not read.
velmora_json::Result<DocumentText> read_document_text(velmora_json::Reader& r);

// The id's ASCII letters, digits, '-' and '_', in order; everything else left out.
std::string reduce_id(std::string_view id);

std::filesystem::path recovery_dir(const BaseDir& base);

// Saves the document under the reduced id, replacing an older snapshot whole, and returns
// its entry (savedAt = now). An id that keeps no character after reduction is refused
// (CoreError::Io) instead of being saved as ".json".
CoreResult<RecoveryEntry> save_recovery_snapshot(const BaseDir& base, std::string_view id,
                                                 std::string title,
                                                 std::optional<std::string> original_path,
                                                 FileFormat format, const OfficeDocument& document);
// The same with the document stored as the text it came in: a large document is neither
// built nor written again.
CoreResult<RecoveryEntry> save_recovery_snapshot(const BaseDir& base, std::string_view id,
                                                 std::string title,
                                                 std::optional<std::string> original_path,
                                                 FileFormat format, const DocumentText& document);

// The snapshot of that id; nothing when there is none; CoreError::Io when the file cannot
// be read, CoreError::Serialization when it is not a snapshot.
CoreResult<std::optional<StoredRecovery>> load_recovery_snapshot(const BaseDir& base, std::string_view id);

// The entries of every snapshot that loads, newest savedAt first (stable for equal times).
// Each file is read whole, as loading reads it, so every listed snapshot restores; documents
// are checked without being built. Never fails.
std::vector<RecoveryEntry> list_recovery_snapshots(const BaseDir& base = std::nullopt);

// Removes the snapshot; every failure is ignored.
void clear_recovery_snapshot(const BaseDir& base, std::string_view id);

// The file's content: {"entry":...,"document":...}, compact.
std::string write_stored_recovery(const StoredRecovery& stored);
// What comes before the document in that content, and after it.
std::string stored_recovery_head(const RecoveryEntry& entry);
inline constexpr std::string_view kStoredRecoveryTail = "}";
// Reads a file's text (object or two-element array form).
velmora_json::Result<StoredRecovery> read_stored_recovery(std::string_view text);


}  // namespace velmora_core::recovery
