#pragma once
// The JSON form of the application records. Each record is declared once and
// read or written through velmora_json's entry points:
//   file side     velmora_json::parse_json<AppSettings>(text)   (messages with position)
//   command side  velmora_json::from_value(value, settings)     (no position)
//   writing       velmora_json::to_json(entry)  compact; to_json(settings, true) indented
// Records that are never read (replies) have a codec for writing only.

#include <string_view>
#include <tuple>

#include "velmora/json/json.h"
#include "velmora/model/common/app_records.h"
#include "velmora/model/common/app_settings.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/common/document_results.h"
#include "velmora/model/workbook/workbook_codecs.h"

#define VELMORA_RECORD_CODEC(Type, Name, ...)                                  \
  template <>                                                                 \
  struct velmora_json::Codec<velmora_model::ipc::Type>                        \
      : velmora_json::RecordCodec<velmora_model::ipc::Type> {                 \
    using T = velmora_model::ipc::Type;                                       \
    static constexpr std::string_view expecting = "struct " Name;             \
    static constexpr auto fields = std::make_tuple(__VA_ARGS__);              \
  }

VELMORA_RECORD_CODEC(RecentFileEntry, "RecentFileEntry",
                     field("path", &T::path), field("name", &T::name), field("kind", &T::kind),
                     field("format", &T::format), field("openedAt", &T::opened_at));

VELMORA_RECORD_CODEC(AppSettings, "AppSettings",
                     field("language", &T::language), field("theme", &T::theme),
                     field("formulaLocale", &T::formula_locale),
                     field("defaultPaperSize", &T::default_paper_size),
                     field("autosaveIntervalSec", &T::autosave_interval_sec),
                     field("ornivelUrl", &T::ornivel_url), field("ornivelModel", &T::ornivel_model),
                     field("recentFiles", &T::recent_files));

VELMORA_RECORD_CODEC(RecoveryEntry, "RecoveryEntry",
                     field("id", &T::id), field("title", &T::title),
                     field("originalPath", &T::original_path), field("kind", &T::kind),
                     field("format", &T::format), field("savedAt", &T::saved_at));

VELMORA_RECORD_CODEC(LogEntry, "LogEntry",
                     field("timestamp", &T::timestamp), field("level", &T::level),
                     field("module", &T::module), field("message", &T::message));

VELMORA_RECORD_CODEC(AiAssistRequest, "AiAssistRequest",
                     field("task", &T::task), field("prompt", &T::prompt),
                     field("context", &T::context), field("language", &T::language),
                     field("endpointOverride", &T::endpoint_override),
                     field("modelOverride", &T::model_override));

VELMORA_RECORD_CODEC(AiAssistResponse, "AiAssistResponse",
                     field("content", &T::content), field("model", &T::model),
                     field("provider", &T::provider), field("elapsedMs", &T::elapsed_ms));

VELMORA_RECORD_CODEC(SuiteBridgeStatus, "SuiteBridgeStatus",
                     field("tabrixAvailable", &T::tabrix_available),
                     field("paglioAvailable", &T::paglio_available),
                     field("pintrovaAvailable", &T::pintrova_available),
                     field("ornivelReachable", &T::ornivel_reachable),
                     field("ornivelModels", &T::ornivel_models), field("platform", &T::platform));

VELMORA_RECORD_CODEC(OpenDocumentResult, "OpenDocumentResult",
                     field("path", &T::path), field("name", &T::name), field("format", &T::format),
                     field("document", &T::document), field("warnings", &T::warnings));

VELMORA_RECORD_CODEC(SaveDocumentResult, "SaveDocumentResult",
                     field("path", &T::path), field("format", &T::format),
                     field("bytesWritten", &T::bytes_written), field("savedAt", &T::saved_at));

// A non-finite elapsedMs is written as null: a reply, never read back.
VELMORA_RECORD_CODEC(FormulaRecalcResult, "FormulaRecalcResult",
                     field("workbook", &T::workbook), field("evaluatedCells", &T::evaluated_cells),
                     field("circularRefs", &T::circular_refs), field("elapsedMs", &T::elapsed_ms));

VELMORA_RECORD_CODEC(AppInfo, "AppInfo",
                     field("name", &T::name), field("version", &T::version),
                     field("build", &T::build), field("bundleId", &T::bundle_id),
                     field("platform", &T::platform), field("logDir", &T::log_dir));

#undef VELMORA_RECORD_CODEC
