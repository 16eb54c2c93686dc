#include "velmora/core/recovery.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <cerrno>
#include <cstring>
#include <memory>

#include "record_codecs.h"
#include "utf8.h"
#include "velmora/core/atomic_io.h"
#include "velmora/core/logger.h"
#include "velmora/json/parallel.h"
#include "velmora/model/common/document_json.h"
#include "velmora/json/rfc3339.h"

namespace velmora_core::recovery {

namespace fs = std::filesystem;

namespace {

constexpr size_t kListThreads = 8;

// The entry of a snapshot that loads: the whole file is read as loading reads it, so the hub
// never offers a restore that fails, but its document is checked without being built.
std::optional<RecoveryEntry> entry_if_loads(std::string_view text) {
  if (!detail::is_valid_utf8(text)) return std::nullopt;
  velmora_json::CheckOnlyScope check_only;
  auto stored = read_stored_recovery(text);
  if (!stored.ok()) return std::nullopt;
  return std::move(stored.value().entry);
}

fs::path snapshot_path(const BaseDir& base, std::string_view reduced) {
  return recovery_dir(base) / (std::string(reduced) + ".json");
}

// A whole file, mapped rather than copied when it is a regular file: snapshots run to tens
// of megabytes, and listing them should cost no more than looking at their bytes once.
class FileBytes {
 public:
  FileBytes() = default;
  FileBytes(const FileBytes&) = delete;
  FileBytes& operator=(const FileBytes&) = delete;
  ~FileBytes() { unmap(); }

  // 0, or the errno of the failure.
  int read(const fs::path& path) {
    unmap();
    copy_.clear();
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return errno;
    struct stat st {};
    int error = 0;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0) {
      void* p = ::mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
      if (p != MAP_FAILED) {
        map_ = static_cast<const char*>(p);
        map_size_ = static_cast<size_t>(st.st_size);
        ::close(fd);
        return 0;
      }
    }
    // Not mappable (a pipe, an empty or special file): read it.
    char chunk[65536];
    for (;;) {
      ssize_t n = ::read(fd, chunk, sizeof chunk);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) error = errno;
      if (n <= 0) break;
      copy_.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return error;
  }

  std::string_view text() const { return map_ ? std::string_view(map_, map_size_) : std::string_view(copy_); }

 private:
  void unmap() {
    if (map_) ::munmap(const_cast<char*>(map_), map_size_);
    map_ = nullptr;
    map_size_ = 0;
  }

  const char* map_ = nullptr;
  size_t map_size_ = 0;
  std::string copy_;
};

// "json" exactly, after the last '.'; a name whose only '.' leads has no extension.
bool has_json_extension(std::string_view name) {
  size_t dot = name.rfind('.');
  return dot != std::string_view::npos && dot != 0 && name.substr(dot + 1) == "json";
}

}  // namespace

std::string reduce_id(std::string_view id) {
  std::string out;
  for (char c : id) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '_')
      out.push_back(c);
  }
  return out;
}

fs::path recovery_dir(const BaseDir& base) {
  return base.value_or(logger::default_app_data_dir()) / "recovery";
}

namespace {

CoreResult<RecoveryEntry> save_snapshot(const BaseDir& base, std::string_view id, std::string title,
                                        std::optional<std::string> original_path, FileFormat format,
                                        DocumentKind kind, std::string_view document_json) {
  std::string reduced = reduce_id(id);
  if (reduced.empty())
    return CoreError::io(std::string("recovery id has no letter, digit, '-' or '_' to name its file"));
  std::error_code ec;
  fs::create_directories(recovery_dir(base), ec);
  if (ec) return CoreError::io(ec);

  RecoveryEntry entry{reduced, std::move(title), std::move(original_path), kind, format, velmora_json::now_rfc3339()};
  const std::string head = stored_recovery_head(entry);
  const std::string_view parts[] = {head, document_json, kStoredRecoveryTail};
  auto written = atomic_io::atomic_write(snapshot_path(base, reduced), parts);
  if (!written.ok()) return written.error();
  return entry;
}

}  // namespace

CoreResult<RecoveryEntry> save_recovery_snapshot(const BaseDir& base, std::string_view id,
                                                 std::string title,
                                                 std::optional<std::string> original_path,
                                                 FileFormat format, const OfficeDocument& document) {
  std::string text;
  velmora_model::common::write_document_json(document, text);
  return save_snapshot(base, id, std::move(title), std::move(original_path), format, document.kind(), text);
}

CoreResult<RecoveryEntry> save_recovery_snapshot(const BaseDir& base, std::string_view id,
                                                 std::string title,
                                                 std::optional<std::string> original_path,
                                                 FileFormat format, const DocumentText& document) {
  return save_snapshot(base, id, std::move(title), std::move(original_path), format, document.kind, document.json);
}

CoreResult<std::optional<StoredRecovery>> load_recovery_snapshot(const BaseDir& base, std::string_view id) {
  std::string reduced = reduce_id(id);
  if (reduced.empty()) return std::optional<StoredRecovery>();
  fs::path path = snapshot_path(base, reduced);
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::optional<StoredRecovery>();
  FileBytes buffer;
  if (int error = buffer.read(path); error != 0) return CoreError::io(error);
  std::string_view text = buffer.text();
  if (!detail::is_valid_utf8(text)) return CoreError::io(std::string("stream did not contain valid UTF-8"));
  auto stored = read_stored_recovery(text);
  if (!stored.ok()) return CoreError::serialization(stored.error().message());
  return std::optional<StoredRecovery>(std::move(stored).value());
}

std::vector<RecoveryEntry> list_recovery_snapshots(const BaseDir& base) {
  fs::path dir = recovery_dir(base);
  std::vector<std::string> names;
  if (DIR* listing = ::opendir(dir.c_str())) {
    while (const dirent* item = ::readdir(listing))
      if (has_json_extension(item->d_name)) names.emplace_back(item->d_name);
    ::closedir(listing);
  }

  // Snapshots can be tens of megabytes each; a few threads, each with one reusable buffer,
  // read and check them side by side. Results keep the folder listing's order.
  // A thread the system refuses or a read that throws must not end the process: run_parallel
  // does the work on fewer threads or gives the failure back here.
  std::vector<std::optional<RecoveryEntry>> found(names.size());
  std::atomic<size_t> next{0};
  size_t threads = std::min<size_t>({names.size(), kListThreads, std::max(1u, std::thread::hardware_concurrency())});
  velmora_json::run_parallel(threads, threads, [&](size_t) {
    FileBytes buffer;
    for (size_t i = next++; i < names.size(); i = next++) {
      if (buffer.read(dir / names[i]) != 0) continue;
      found[i] = entry_if_loads(buffer.text());
    }
  });

  std::vector<RecoveryEntry> entries;
  for (auto& entry : found)
    if (entry) entries.push_back(std::move(*entry));
  std::stable_sort(entries.begin(), entries.end(),
                   [](const RecoveryEntry& a, const RecoveryEntry& b) { return a.saved_at > b.saved_at; });
  return entries;
}

void clear_recovery_snapshot(const BaseDir& base, std::string_view id) {
  std::string reduced = reduce_id(id);
  if (reduced.empty()) return;
  ::unlink(snapshot_path(base, reduced).c_str());
}

}  // namespace velmora_core::recovery
