#include "velmora/core/logger.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unicode/unistr.h>
#include <unicode/locid.h>

#include <cerrno>
#include <cstdlib>
#include <mutex>

#include "velmora/json/rfc3339.h"
#include "velmora/model/common/app_records_json.h"

namespace velmora_core::logger {

namespace fs = std::filesystem;

namespace {

std::string home_folder() {
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  long size = ::sysconf(_SC_GETPW_R_SIZE_MAX);
  std::string buffer(size > 0 ? static_cast<size_t>(size) : 16384, '\0');
  struct passwd entry {};
  struct passwd* found = nullptr;
  if (::getpwuid_r(::getuid(), &entry, buffer.data(), buffer.size(), &found) == 0 && found != nullptr &&
      found->pw_dir != nullptr && *found->pw_dir != '\0')
    return found->pw_dir;
  return {};
}

// Full Unicode upper-casing with the root locale ("info" -> "INFO", "ß" -> "SS"; no Turkish
// dotted capital I).
std::string upper_case(std::string_view text) {
  icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(icu::StringPiece(text.data(), static_cast<int32_t>(text.size())));
  unicode.toUpper(icu::Locale::getRoot());
  std::string out;
  unicode.toUTF8String(out);
  return out;
}

fs::path rotated_path(const fs::path& dir, int n) {
  return dir / ("velmora." + std::to_string(n) + ".log");
}

void rotate(const fs::path& dir, const fs::path& current) {
  for (int n = kRotatedFiles - 1; n >= 1; --n) {
    fs::path from = rotated_path(dir, n);
    struct stat st {};
    if (::stat(from.c_str(), &st) != 0) continue;
    ::rename(from.c_str(), rotated_path(dir, n + 1).c_str());
  }
  ::rename(current.c_str(), rotated_path(dir, 1).c_str());
}

// Serialises appends and rotations of this process, so that two threads never rotate the
// same file twice or write into a file that has just been moved away.
std::mutex& log_mutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

fs::path default_app_data_dir() {
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg != nullptr && *xdg == '/')
    return fs::path(xdg) / "Dranvik" / "Velmora";
  std::string home = home_folder();
  if (home.empty()) return fs::path(".") / "Dranvik" / "Velmora";
  return fs::path(home) / ".local" / "share" / "Dranvik" / "Velmora";
}

fs::path default_logs_dir() { return default_app_data_dir() / "logs"; }

std::string log_line(const LogEntry& entry) {
  return velmora_json::to_json(entry);
}

void append_log(const fs::path& dir, std::string_view level, std::string_view module,
                std::string_view message) {
  std::error_code ec;
  fs::create_directories(dir, ec);
  const fs::path current = dir / "velmora.log";

  std::lock_guard lock(log_mutex());
  struct stat st {};
  if (::stat(current.c_str(), &st) == 0 && static_cast<std::uintmax_t>(st.st_size) >= kRotateBytes)
    rotate(dir, current);

  LogEntry entry{velmora_json::now_rfc3339(), upper_case(level), std::string(module), mask_secrets(message)};
  std::string line = log_line(entry);
  line.push_back('\n');

  int fd = ::open(current.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return;
  const char* p = line.data();
  size_t left = line.size();
  while (left > 0) {
    ssize_t n = ::write(fd, p, left);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    p += n;
    left -= static_cast<size_t>(n);
  }
  ::close(fd);
}

}  // namespace velmora_core::logger
