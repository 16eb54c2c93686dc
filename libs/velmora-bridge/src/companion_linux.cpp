// The Linux layer of the companion bridge: desktop entries in the XDG application folders,
// started through gio (which honours the desktop's handlers for URL schemes).
#include "velmora/bridge/companion_host.h"

#include <sys/stat.h>

#include <cstdlib>

#include "velmora/core/logger.h"

namespace velmora_core::suite_bridge {

namespace fs = std::filesystem;

namespace {

constexpr const char* kGio = "/usr/bin/gio";

std::string lower_ascii(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string file_uri(const std::string& path) {
  std::error_code ec;
  fs::path absolute = fs::absolute(fs::path(path), ec);
  if (ec) absolute = fs::path(path);
  return "file://" + percent_encode_path(absolute.string());
}

}  // namespace

std::vector<fs::path> desktop_entry_dirs() {
  std::vector<fs::path> dirs;
  // The application-data folder is "{data home}/Dranvik/Velmora"; its grandparent is the
  // user's data home found the same way.
  fs::path data_home = logger::default_app_data_dir().parent_path().parent_path();
  if (data_home.is_absolute()) dirs.push_back(data_home / "applications");

  const char* env = std::getenv("XDG_DATA_DIRS");
  std::string_view list = env != nullptr && *env != '\0' ? env : "/usr/local/share:/usr/share";
  while (!list.empty()) {
    std::size_t colon = list.find(':');
    std::string_view item = list.substr(0, colon);
    if (!item.empty() && item.front() == '/') dirs.push_back(fs::path(item) / "applications");
    list = colon == std::string_view::npos ? std::string_view() : list.substr(colon + 1);
  }
  return dirs;
}

std::optional<fs::path> find_desktop_entry(std::string_view name, const std::vector<fs::path>& dirs) {
  const std::string file = lower_ascii(name) + ".desktop";
  for (const fs::path& dir : dirs) {
    fs::path candidate = dir / file;
    struct stat info {};
    if (::stat(candidate.c_str(), &info) == 0) return candidate;
  }
  return std::nullopt;
}

LaunchCommand companion_launch_command(std::string_view app, const fs::path& entry,
                                       const std::optional<std::string>& file_path) {
  if (app == "Tabrix" && file_path)
    return {kGio, {"open", "tabrix://open?path=" + percent_encode_path(*file_path)}};
  if (app == "Paglio" && file_path && !file_path->empty())
    return {kGio, {"launch", entry.string(), file_uri(*file_path)}};
  if (app == "Pintrova") return {kGio, {"open", "pintrova://open"}};
  return {kGio, {"launch", entry.string()}};
}

CompanionHost system_companion_host() { return {desktop_entry_dirs(), start_detached}; }

}  // namespace velmora_core::suite_bridge
