#include "velmora/core/settings.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <mutex>

#include "record_codecs.h"
#include "utf8.h"
#include "velmora/core/atomic_io.h"
#include "velmora/core/logger.h"
#include "velmora/json/rfc3339.h"

namespace velmora_core::settings {

namespace fs = std::filesystem;

namespace {

// One lock for every writer of the settings file in this process: a recent-file push
// (document workers) and a save from the front end must not start from the same old file
// and drop each other's change.
std::recursive_mutex& settings_mutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

enum class ReadOutcome { Missing, Unreadable, Read };

ReadOutcome read_text(const fs::path& path, std::string& out) {
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT || errno == ENOTDIR ? ReadOutcome::Missing : ReadOutcome::Unreadable;
  char buffer[16384];
  bool failed = false;
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) failed = true;
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  if (failed || !detail::is_valid_utf8(out)) return ReadOutcome::Unreadable;
  return ReadOutcome::Read;
}

// Keeps a damaged settings file for the user instead of letting the next save replace it.
void keep_damaged_file(const fs::path& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  fs::path kept = path;
  kept += ".bad-" + velmora_json::now_rfc3339();
  ::rename(path.c_str(), kept.c_str());
}

}  // namespace

fs::path settings_path(const BaseDir& base) {
  return base.value_or(logger::default_app_data_dir()) / "settings.json";
}

AppSettings load_settings(const BaseDir& base) {
  std::lock_guard lock(settings_mutex());
  const fs::path path = settings_path(base);
  std::string text;
  ReadOutcome outcome = read_text(path, text);
  if (outcome == ReadOutcome::Read) {
    auto settings = detail::parse_app_settings(text);
    if (settings.ok()) return std::move(settings).value();
  }
  return AppSettings{};
}

std::string settings_layout(const AppSettings& settings) {
  std::string out;
  detail::write_app_settings_pretty(out, settings);
  return out;
}

CoreResult<Done> save_settings(const BaseDir& base, const AppSettings& settings) {
  std::lock_guard lock(settings_mutex());
  const fs::path path = settings_path(base);
  std::string old_text;
  ReadOutcome old = read_text(path, old_text);
  if (old == ReadOutcome::Unreadable || (old == ReadOutcome::Read && !detail::parse_app_settings(old_text).ok()))
    keep_damaged_file(path);
  auto written = atomic_io::atomic_write(path, settings_layout(settings));
  if (!written.ok()) return written.error();
  return Done{};
}

void push_recent_file(const BaseDir& base, RecentFileEntry entry) {
  std::lock_guard lock(settings_mutex());
  AppSettings settings = load_settings(base);
  auto& recent = settings.recent_files;
  std::erase_if(recent, [&](const RecentFileEntry& e) { return e.path == entry.path; });
  recent.insert(recent.begin(), std::move(entry));
  if (recent.size() > kMaxRecentFiles) recent.resize(kMaxRecentFiles);
  (void)save_settings(base, settings);
}

}  // namespace velmora_core::settings
