// The user's settings in "settings.json" of the application-data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "velmora/core/core_result.h"
#include "velmora/model/common/app_settings.h"

namespace velmora_core::settings {

using velmora_model::ipc::AppSettings;
using velmora_model::ipc::RecentFileEntry;

// The folder the services keep their files in: `base` when given, else the
// application-data folder.
using BaseDir = std::optional<std::filesystem::path>;

inline constexpr std::size_t kMaxRecentFiles = 20;

std::filesystem::path settings_path(const BaseDir& base);

// The stored settings; the defaults when the file is missing or does not read (never
// merged with the readable part, never written back).
AppSettings load_settings(const BaseDir& base = std::nullopt);

// Writes the settings atomically in the indented layout; CoreError::Io on failure.
// An existing file that does not read is first kept beside it as
// "settings.json.bad-{time stamp}", so that replacing it loses nothing of the user's.
CoreResult<Done> save_settings(const BaseDir& base, const AppSettings& settings);

// Puts `entry` at the head of the recent files (one entry per exact path, at most 20) and
// saves. Failures are dropped. The whole read-modify-write holds the settings lock, so it
// never loses a concurrent push or save.
void push_recent_file(const BaseDir& base, RecentFileEntry entry);

// The file's text: two-space indentation, keys in declaration order, no final line feed.
std::string settings_layout(const AppSettings& settings);

}  // namespace velmora_core::settings
