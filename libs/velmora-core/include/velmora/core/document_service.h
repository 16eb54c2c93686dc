// The one road between files and documents: open a file in the format it holds, turn a
// document into the bytes of a format, save them atomically, or hand out PDF bytes.
// Stateless; every function may run on any worker thread at the same time as the others.
#pragma once

#include <string>
#include <string_view>

#include "velmora/core/core_result.h"
#include "velmora/model/common/app_records.h"
#include "velmora/model/common/document_results.h"
#include "velmora/model/common/office_document.h"

namespace velmora_core::service {

using velmora_model::common::FileFormat;
using velmora_model::common::OfficeDocument;
using velmora_model::ipc::OpenDocumentResult;
using velmora_model::ipc::SaveDocumentResult;

// Files above this size are refused before they are read.
inline constexpr std::uint64_t kMaxFileBytes = 512ull * 1024 * 1024;

inline constexpr std::string_view kTextWindows1254Warning =
    "Türkçe Windows-1254 kodlaması otomatik algılandı.";

// Reads, detects and converts the file. Fails with CoreError::Io when the file cannot be
// read (or is larger than kMaxFileBytes), CoreError::Unsupported "Desteklenmeyen dosya
// formatı: {path}" when no format is recognised or its reader is not available, and with the
// reader's own error otherwise.
CoreResult<OpenDocumentResult> open_document(std::string_view path);

// open_document's result as the JSON text of the open command's reply, with what the caller
// records about the file; the text is to_json(open_document(path)) exactly. A PDF's base64 text
// is written straight into the reply rather than into the document first, so a large file is
// held twice (its bytes, the reply) instead of three times. Fails as open_document does.
struct OpenedDocumentJson {
  std::string json;
  std::string path;
  std::string name;
  velmora_model::common::DocumentKind kind{};
  FileFormat format{};
};
CoreResult<OpenedDocumentJson> open_document_json(std::string_view path);

// Serialises, then replaces the file atomically; nothing is written when serialising fails.
CoreResult<SaveDocumentResult> save_document(std::string_view path, FileFormat format,
                                             const OfficeDocument& document);
// The same file from a document the caller gives up: a workbook saved as xlsx is recalculated
// in place instead of in a copy, and its cells go as they are written.
CoreResult<SaveDocumentResult> save_document(std::string_view path, FileFormat format, OfficeDocument&& document);

// The bytes of `document` in `format`. A kind that the format cannot hold fails with
// CoreError::Unsupported "{Kind} belgesi {Format} formatına kaydedilemez".
CoreResult<std::string> serialize_document(FileFormat format, const OfficeDocument& document);

// PDF bytes of any document; a pdf document gives its stored file back.
CoreResult<std::string> export_to_pdf_bytes(const OfficeDocument& document);

// The file name shown for a path: its last ordinary component, else `fallback` (the open
// result uses "Untitled", the save command's recent entry and log line "Document").
std::string display_name(std::string_view path, std::string_view fallback);

}  // namespace velmora_core::service
