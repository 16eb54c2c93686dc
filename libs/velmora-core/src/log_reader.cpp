#include "velmora/core/logger.h"

#include <fcntl.h>
#include <unistd.h>


#include "utf8.h"
#include "velmora/model/common/app_records_json.h"

namespace velmora_core::logger {

namespace fs = std::filesystem;

namespace {

std::string read_whole(const fs::path& path, bool& opened) {
  std::string data;
  int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  opened = fd >= 0;
  if (fd < 0) return data;
  char buffer[8192];
  for (;;) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    data.append(buffer, static_cast<size_t>(n));
  }
  ::close(fd);
  return data;
}

}  // namespace

std::vector<LogEntry> read_recent_logs(const fs::path& dir, std::uint64_t limit) {
  std::vector<LogEntry> entries;
  bool opened = false;
  std::string data = read_whole(dir / "velmora.log", opened);
  if (!opened || limit == 0) return entries;

  size_t start = 0;
  while (start < data.size()) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    std::string_view line(data.data() + start, end - start);
    start = end + 1;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // A damaged line is skipped; it must not hide the lines written after it.
    if (line.empty() || !detail::is_valid_utf8(line)) continue;
    if (auto entry = velmora_json::parse_json<LogEntry>(line); entry.ok()) entries.push_back(std::move(entry).value());
  }
  if (entries.size() > limit) entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
  return {entries.rbegin(), entries.rend()};
}

}  // namespace velmora_core::logger
