// Where the companion applications are looked for and how one is started: the platform
// layer under the suite bridge. The Linux layer looks for desktop entries and starts through
// "/usr/bin/gio"; tests hand in their own folders and a recording launcher.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/core/core_result.h"

namespace velmora_core::suite_bridge {

struct LaunchCommand {
  std::string program;
  std::vector<std::string> arguments;

  bool operator==(const LaunchCommand&) const = default;
};

// Starts the program and returns at once; CoreError::Io when it cannot be started.
using Launcher = std::function<CoreResult<Done>(const LaunchCommand&)>;

struct CompanionHost {
  // Folders of desktop entries, in order of precedence.
  std::vector<std::filesystem::path> application_dirs;
  Launcher launch;
};

// This machine's folders and the real launcher.
CompanionHost system_companion_host();

// The XDG application folders: the user's data home ($XDG_DATA_HOME, else
// ~/.local/share) first, then each folder of $XDG_DATA_DIRS (default /usr/local/share and
// /usr/share), each followed by "applications". Relative entries are skipped.
std::vector<std::filesystem::path> desktop_entry_dirs();

// The first "{name in lower case}.desktop" that exists in the folders (links followed, any
// kind of entry), or nothing.
std::optional<std::filesystem::path> find_desktop_entry(std::string_view name,
                                                        const std::vector<std::filesystem::path>& dirs);

// How a known companion is started on Linux:
//   Tabrix   no file: gio launch ENTRY           file: gio open tabrix://open?path=ENCODED
//   Paglio   no file: gio launch ENTRY           file: gio launch ENTRY file://ENCODED-ABSOLUTE
//   Pintrova always:  gio open pintrova://open
// Paglio's file goes as a file URI because gio takes any argument beginning with '-' as an
// option; a relative path is made absolute first, an empty one starts Paglio without a file.
LaunchCommand companion_launch_command(std::string_view app, const std::filesystem::path& entry,
                                       const std::optional<std::string>& file_path);

// The path's UTF-8 bytes with every byte but A-Z a-z 0-9 - . / _ ~ written as %XX
// (upper-case hex): "a b/ç" -> "a%20b/%C3%A7".
std::string percent_encode_path(std::string_view path);

// Starts the program with the application's standard streams and does not wait for it
// (a background thread reaps it). CoreError::Io with the system's description when it
// cannot be started.
CoreResult<Done> start_detached(const LaunchCommand& command);

}  // namespace velmora_core::suite_bridge
