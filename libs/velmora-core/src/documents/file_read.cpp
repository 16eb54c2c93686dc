#include "documents/file_read.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace velmora_core::service::detail {
namespace {

class Fd {
 public:
  explicit Fd(int fd) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  int get() const { return fd_; }

 private:
  int fd_;
};

}  // namespace

CoreResult<std::string> read_file_bytes(std::string_view path, std::uint64_t max_bytes) {
  const std::string p(path);
  Fd fd(::open(p.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) return CoreError::io(errno);
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) return CoreError::io(errno);
  if (S_ISDIR(st.st_mode)) return CoreError::io(EISDIR);
  if (st.st_size > 0 && static_cast<std::uint64_t>(st.st_size) > max_bytes) {
    return CoreError::io(EFBIG);
  }

  // Reads straight into the result; a regular file's size is only a first guess, since it
  // may change while it is read.
  std::string bytes;
  std::size_t used = 0;
  std::size_t chunk = S_ISREG(st.st_mode) ? static_cast<std::size_t>(st.st_size) + 1 : 1 << 16;
  while (true) {
    if (bytes.size() - used < 4096) {
      // Full as expected: only a file that grew needs a bigger buffer (and a copy of all of it).
      char probe[4096];
      ssize_t more = ::read(fd.get(), probe, sizeof probe);
      if (more < 0) {
        if (errno == EINTR) continue;
        return CoreError::io(errno);
      }
      if (more == 0) break;
      bytes.resize(used + std::max<std::size_t>(chunk, 1 << 16));
      std::copy(probe, probe + more, bytes.data() + used);
      used += static_cast<std::size_t>(more);
      if (used > max_bytes) return CoreError::io(EFBIG);
      continue;
    }
    ssize_t got = ::read(fd.get(), bytes.data() + used, bytes.size() - used);
    if (got < 0) {
      if (errno == EINTR) continue;
      return CoreError::io(errno);
    }
    if (got == 0) break;
    used += static_cast<std::size_t>(got);
    if (used > max_bytes) return CoreError::io(EFBIG);
    chunk = used;
  }
  bytes.resize(used);
  return bytes;
}

}  // namespace velmora_core::service::detail
