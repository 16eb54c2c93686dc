#include "velmora/core/logger.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>

#include "utf8.h"
#include "velmora/json/reader.h"

namespace velmora_core::logger {

namespace fs = std::filesystem;

namespace {

constexpr std::array<std::string_view, 4> kFields = {"timestamp", "level", "module", "message"};

std::string* field_of(LogEntry& entry, size_t index) {
  switch (index) {
    case 0: return &entry.timestamp;
    case 1: return &entry.level;
    case 2: return &entry.module;
    default: return &entry.message;
  }
}

// One line as a LogEntry: an object with the four texts (other keys skipped, none twice) or
// an array of the four texts; white space around it and nothing else.
bool read_entry(std::string_view line, LogEntry& entry) {
  velmora_json::Reader r(line);
  int c = r.peek_ws();
  if (c == '{') {
    if (!r.enter().ok()) return false;
    r.eat();
    std::array<bool, 4> seen{};
    bool first = true;
    for (;;) {
      std::string_view key;
      auto more = r.next_key(key, first);
      if (!more.ok()) return false;
      if (!more.value()) break;
      size_t index = 0;
      while (index < kFields.size() && kFields[index] != key) ++index;
      if (!r.colon().ok()) return false;
      if (index == kFields.size()) {
        if (!r.skip_value().ok()) return false;
        continue;
      }
      if (seen[index] || !r.read_string(*field_of(entry, index)).ok()) return false;
      seen[index] = true;
    }
    if (!r.end_object().ok()) return false;
    r.leave();
    for (bool s : seen)
      if (!s) return false;
  } else if (c == '[') {
    if (!r.enter().ok()) return false;
    r.eat();
    bool first = true;
    for (size_t index = 0; index < kFields.size(); ++index) {
      auto more = r.next_element(first);
      if (!more.ok() || !more.value()) return false;
      if (!r.read_string(*field_of(entry, index)).ok()) return false;
    }
    auto more = r.next_element(first);
    if (!more.ok() || more.value()) return false;
    if (!r.end_array().ok()) return false;
    r.leave();
  } else {
    return false;
  }
  return r.finish().ok();
}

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
    LogEntry entry;
    if (read_entry(line, entry)) entries.push_back(std::move(entry));
  }
  if (entries.size() > limit) entries.erase(entries.begin(), entries.end() - static_cast<std::ptrdiff_t>(limit));
  return {entries.rbegin(), entries.rend()};
}

}  // namespace velmora_core::logger
