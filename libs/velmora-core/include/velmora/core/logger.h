// The application-data folder and the JSON-lines log kept in its folder "logs".
// Logging is best effort: nothing here reports a failure.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/log_mask.h"
#include "velmora/model/common/app_records.h"

namespace velmora_core::logger {

using velmora_model::ipc::LogEntry;

// Rotation threshold: a "velmora.log" of this size or more is rotated before the next line.
inline constexpr std::uintmax_t kRotateBytes = 2 * 1024 * 1024;
// Rotated files kept beside the current one: velmora.1.log (newest) .. velmora.5.log.
inline constexpr int kRotatedFiles = 5;

// $XDG_DATA_HOME/Dranvik/Velmora, else $HOME/.local/share/Dranvik/Velmora (HOME from the
// environment, else the user database), else ./Dranvik/Velmora. Not created here.
std::filesystem::path default_app_data_dir();
std::filesystem::path default_logs_dir();

// Appends one masked line {timestamp, level upper-cased, module, message} to
// dir/velmora.log, rotating first when the file has reached kRotateBytes. Safe to call
// from several threads: rotation and append happen under one process-wide lock, and each
// line goes out in one write on an append-mode descriptor.
void append_log(const std::filesystem::path& dir, std::string_view level, std::string_view module,
                std::string_view message);

// The compact JSON line (without its line feed) for one entry.
std::string log_line(const LogEntry& entry);

// The newest `limit` entries of dir/velmora.log, newest first. Lines that do not read as an
// entry (invalid UTF-8 included) are skipped; a missing file gives an empty list.
std::vector<LogEntry> read_recent_logs(const std::filesystem::path& dir, std::uint64_t limit);

}  // namespace velmora_core::logger
