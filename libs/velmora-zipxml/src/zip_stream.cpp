// ZipBuilder::finish_to: the archive written into a file, entries made on the way.
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <new>
#include <optional>
#include <thread>

#include "velmora/json/parallel.h"
#include "velmora/zipxml/zip_builder.h"
#include "crc32.h"
#include "zip_entries.h"
#include "zip_format.h"

namespace velmora_zipxml::zip_builder {
namespace {

using namespace velmora_zipxml::detail;
using namespace detail;

// Writes all of `bytes` at the file's current offset.
Status<> write_all(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ZipXmlError::io(std::string("cannot write the archive: ") + std::strerror(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return {};
}

Status<> write_at(int fd, std::uint64_t offset, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::pwrite(fd, bytes.data(), bytes.size(), static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return ZipXmlError::io(std::string("cannot write the archive: ") + std::strerror(n < 0 ? errno : EIO));
    bytes.remove_prefix(static_cast<std::size_t>(n));
    offset += static_cast<std::uint64_t>(n);
  }
  return {};
}

// One entry written to a file as its bytes come: held whole while it is smaller than a split
// entry (deflated in one go, as finish() does), then cut into the pieces finish() would deflate,
// each compressed on a few threads and written in order as soon as it and those before it are
// done. At most kInFlight pieces are held at once.
class StreamedEntry final : public EntrySink {
 public:
  // `at_least`: bytes the entry is known to reach; from a split entry's size on, its bytes go
  // into pieces at once instead of being held until the size is known.
  StreamedEntry(int fd, std::string_view name, Deflater& deflater, std::uint64_t at_least)
      : fd_(fd), name_(name), deflater_(deflater), split_(at_least >= kSplitBytes) {
    if (split_) deflater_.release();
    if (!split_) buffer_.reserve(kSplitBytes);
  }
  ~StreamedEntry() { stop_workers(); }
  StreamedEntry(const StreamedEntry&) = delete;
  StreamedEntry& operator=(const StreamedEntry&) = delete;

  std::uint64_t size() const { return size_; }

  Status<> append(std::string_view bytes) override {
    if (failed_) return *failed_;
    size_ += bytes.size();
    if (size_ > kMax32) return fail(ZipXmlError::zip("archive too large without ZIP64 structures at entry '" + name_ + "'"));
    if (!split_) {
      if (buffer_.size() + bytes.size() <= kSplitBytes) {
        buffer_.append(bytes);
        return {};
      }
      split_ = true;
      deflater_.release();
      std::string held = std::move(buffer_);
      buffer_ = std::string();
      VZ_TRY(feed(held));
    }
    return feed(bytes);
  }

  // The rest of the entry: its CRC-32 and compressed size once every byte is written.
  Status<> finish(std::uint32_t& crc, std::uint64_t& compressed) {
    if (failed_) return *failed_;
    if (size_ < kSplitBytes && split_) {
      return fail(ZipXmlError::zip("entry '" + name_ + "' is smaller than it was announced"));
    }
    if (!split_ && buffer_.size() < kSplitBytes) {
      std::string out;
      VZ_TRY_ASSIGN(crc, deflate_into(out, buffer_, name_, deflater_));
      VZ_TRY(write_all(fd_, out));
      compressed = out.size();
      return {};
    }
    if (!split_) {
      split_ = true;
      deflater_.release();
      std::string held = std::move(buffer_);
      buffer_ = std::string();
      VZ_TRY(feed(held));
    }
    VZ_TRY(submit(true));
    VZ_TRY(drain(0));
    crc = crc_;
    compressed = compressed_;
    return {};
  }

 private:
  static constexpr unsigned kThreads = 3;
  // One piece waiting beside each being compressed: more only held memory (each is most of
  // 200 KB) without the compressors ever waiting less for the reader.
  static constexpr std::size_t kInFlight = kThreads + 1;

  struct Piece {
    std::string input;
    bool last = false;
    std::string output;
    std::size_t size = 0;  // of the input, which goes once compressed
    std::uint32_t crc = 0;
    bool done = false;
    std::optional<ZipXmlError> error;
  };

  Status<> fail(ZipXmlError e) {
    failed_ = e;
    return e;
  }

  // A full piece goes out only once more bytes follow it, so that the last piece is known.
  Status<> feed(std::string_view bytes) {
    while (!bytes.empty()) {
      if (current_.size() == kPieceBytes) VZ_TRY(submit(false));
      if (current_.capacity() < kPieceBytes) current_.reserve(kPieceBytes);
      const std::size_t take = std::min(kPieceBytes - current_.size(), bytes.size());
      current_.append(bytes.substr(0, take));
      bytes.remove_prefix(take);
    }
    return {};
  }

  Status<> submit(bool last) {
    auto piece = std::make_unique<Piece>();
    piece->input = std::move(current_);
    piece->size = piece->input.size();
    current_ = std::string();
    piece->last = last;
    if (workers_.empty() && !no_threads_) start_workers();
    {
      std::lock_guard lock(mutex_);
      pieces_.push_back(std::move(piece));
      todo_.push_back(pieces_.back().get());
    }
    wake_.notify_one();
    if (workers_.empty()) {
      Piece* p = nullptr;
      {
        std::lock_guard lock(mutex_);
        p = todo_.front();
        todo_.pop_front();
      }
      compress(*p);
    }
    return drain(kInFlight - 1);
  }

  // Writes the finished pieces at the front until at most `keep` are held.
  Status<> drain(std::size_t keep) {
    for (;;) {
      std::unique_ptr<Piece> front;
      {
        std::unique_lock lock(mutex_);
        if (pieces_.empty()) return {};
        if (pieces_.size() <= keep && !pieces_.front()->done) return {};
        done_.wait(lock, [&] { return pieces_.front()->done; });
        front = std::move(pieces_.front());
        pieces_.pop_front();
      }
      if (front->error) return fail(std::move(*front->error));
      crc_ = first_piece_ ? front->crc : static_cast<std::uint32_t>(crc32_combine(crc_, front->crc, static_cast<z_off_t>(front->size)));
      first_piece_ = false;
      compressed_ += front->output.size();
      if (auto st = write_all(fd_, front->output); !st.ok()) return fail(std::move(st).error());
    }
  }

  void compress(Piece& p) {
    try {
      if (auto st = deflate_piece(p.output, p.input, p.last, name_); !st.ok()) p.error = std::move(st).error();
      p.crc = crc32_of(p.input);
    } catch (const std::bad_alloc&) {
      p.error = ZipXmlError::io("cannot compress '" + name_ + "'");
    }
    p.input = std::string();
    {
      std::lock_guard lock(mutex_);
      p.done = true;
    }
    done_.notify_all();
  }

  void start_workers() {
    const unsigned threads = std::min(kThreads, std::max(1u, std::thread::hardware_concurrency()));
    try {
      workers_.reserve(threads);
    } catch (const std::bad_alloc&) {
      no_threads_ = true;
      return;
    }
    for (unsigned t = 0; t < threads; ++t) {
      std::jthread worker = velmora_json::start_thread([this] { work(); });
      if (!worker.joinable()) break;
      workers_.push_back(std::move(worker));
    }
    if (workers_.empty()) no_threads_ = true;
  }

  void work() {
    for (;;) {
      Piece* p = nullptr;
      {
        std::unique_lock lock(mutex_);
        wake_.wait(lock, [&] { return stop_ || !todo_.empty(); });
        if (todo_.empty()) return;
        p = todo_.front();
        todo_.pop_front();
      }
      compress(*p);
    }
  }

  void stop_workers() {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_all();
    workers_.clear();
  }

  int fd_;
  std::string name_;
  Deflater& deflater_;
  std::string buffer_;
  bool split_;
  std::string current_;
  std::uint64_t size_ = 0;
  std::uint32_t crc_ = 0;
  bool first_piece_ = true;
  std::uint64_t compressed_ = 0;
  std::optional<ZipXmlError> failed_;
  std::mutex mutex_;
  std::condition_variable wake_, done_;
  std::deque<std::unique_ptr<Piece>> pieces_;
  std::deque<Piece*> todo_;
  bool stop_ = false;
  bool no_threads_ = false;
  std::vector<std::jthread> workers_;
};

}  // namespace

Result<std::uint64_t> ZipBuilder::finish_to(int fd) && {
  if (stored_first_ && (entries_.count(stored_first_->first) != 0 || streamed_.count(stored_first_->first) != 0)) {
    return ZipXmlError::zip("duplicate entry name '" + stored_first_->first + "'");
  }
  if (entries_.size() + streamed_.size() + (stored_first_ ? 1 : 0) > 0xFFFF) {
    return ZipXmlError::zip("too many entries without ZIP64 structures");
  }
  std::vector<Written> written;
  written.reserve(entries_.size() + streamed_.size() + 1);
  std::uint64_t offset = 0;
  Deflater deflater;
  const auto too_large = [](std::string_view name) {
    return ZipXmlError::zip("archive too large without ZIP64 structures at entry '" + std::string(name) + "'");
  };
  // An entry made now: its local header is completed once its bytes are written.
  const auto streamed = [&](std::string_view name, const EntryProducer& produce, std::uint64_t at_least) -> Status<> {
    if (offset > kMax32) return too_large(name);
    Written w{name, kMethodDeflate, 0, 0, 0, offset};
    std::string header;
    put32(header, kLocalHeaderSig);
    put_common(header, w);
    header.append(name);
    VZ_TRY(write_all(fd, header));
    StreamedEntry entry(fd, name, deflater, at_least);
    VZ_TRY(produce(entry));
    VZ_TRY(entry.finish(w.crc, w.compressed));
    if (w.compressed > kMax32) return too_large(name);
    w.size = entry.size();
    std::string fields;
    put32(fields, w.crc);
    put32(fields, static_cast<std::uint32_t>(w.compressed));
    put32(fields, static_cast<std::uint32_t>(w.size));
    VZ_TRY(write_at(fd, offset + 14, fields));
    offset += header.size() + w.compressed;
    written.push_back(w);
    return {};
  };
  // An entry held whole, written as finish() writes it.
  const auto held = [&](std::string_view name, std::string_view bytes, bool stored) -> Status<> {
    if (offset > kMax32) return too_large(name);
    if (!stored && bytes.size() >= kSplitBytes) {
      return streamed(name, [bytes](EntrySink& sink) { return sink.append(bytes); }, bytes.size());
    }
    std::string out;
    VZ_TRY(write_entry(out, written, name, bytes, stored, deflater));
    written.back().offset = offset;
    VZ_TRY(write_all(fd, out));
    offset += out.size();
    return {};
  };
  if (stored_first_) VZ_TRY(held(stored_first_->first, stored_first_->second, true));
  auto a = entries_.begin();
  auto b = streamed_.begin();
  while (a != entries_.end() || b != streamed_.end()) {
    if (b == streamed_.end() || (a != entries_.end() && a->first < b->first)) {
      VZ_TRY(held(a->first, a->second, false));
      ++a;
    } else {
      VZ_TRY(streamed(b->first, b->second.produce, b->second.at_least));
      ++b;
    }
  }
  std::string directory;
  VZ_TRY(put_directory(directory, written, offset));
  VZ_TRY(write_all(fd, directory));
  return offset + directory.size();
}

}  // namespace velmora_zipxml::zip_builder
