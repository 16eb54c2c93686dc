#include "velmora/shell/indexed_streams.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <thread>
#include <vector>

namespace velmora_lib {
namespace {

constexpr std::string_view kBadIndex = "the request body does not inflate: its index of streams does not read";
constexpr std::string_view kNoInflate = "the request body does not inflate";
// No deflate stream inflates to more than 1032 times its size: a larger figure in the index is a lie,
// and would only make us take memory for it.
constexpr std::size_t kMostRatio = 1032;
// Below this much text per thread another thread costs more than it saves.
constexpr std::size_t kPerThread = 4 << 20;

struct Stream {
  std::size_t in;  // offset of its bytes in the body
  std::size_t packed;
  std::size_t out;  // offset of its text
  std::size_t size;
};

// The index line read into streams; false when it does not read or does not cover `rest` exactly.
bool read_index(std::string_view line, std::size_t rest, std::vector<Stream>& streams, std::size_t& total) {
  const char* at = line.data();
  const char* end = at + line.size();
  std::size_t in = 0;
  total = 0;
  while (at != end) {
    if (!streams.empty() && *at++ != ' ') return false;
    Stream s{in, 0, total, 0};
    auto packed = std::from_chars(at, end, s.packed);
    if (packed.ec != std::errc() || packed.ptr == end || *packed.ptr != ' ') return false;
    auto size = std::from_chars(packed.ptr + 1, end, s.size);
    if (size.ec != std::errc()) return false;
    at = size.ptr;
    if (s.packed > rest - in || s.size / kMostRatio > s.packed) return false;
    in += s.packed;
    total += s.size;
    streams.push_back(s);
  }
  return in == rest;
}

// One stream into exactly its place: it must end where its bytes end and fill its place exactly.
bool inflate_one(z_stream& z, const Bytef* in, std::size_t packed, Bytef* out, std::size_t size) {
  if (inflateReset(&z) != Z_OK) return false;
  // zlib takes at most 4 GiB at a time either way.
  constexpr std::size_t kStep = std::size_t{1} << 30;
  z.next_in = const_cast<Bytef*>(in);
  z.avail_in = 0;
  z.next_out = out;
  z.avail_out = 0;
  for (;;) {
    if (z.avail_in == 0 && packed > 0) {
      z.avail_in = static_cast<uInt>(std::min(packed, kStep));
      packed -= z.avail_in;
    }
    if (z.avail_out == 0 && size > 0) {
      z.avail_out = static_cast<uInt>(std::min(size, kStep));
      size -= z.avail_out;
    }
    int status = inflate(&z, Z_NO_FLUSH);
    if (status == Z_STREAM_END) return z.avail_in == 0 && packed == 0 && z.avail_out == 0 && size == 0;
    if (status != Z_OK) return false;
  }
}

// Not zeroed: each page is first touched by the thread that inflates into it. Each first touch of
// a page costs a fault, most of the inflating's time for a large text on a virtual machine; in 2 MiB
// pages a 100 MB text takes 50 faults instead of 25,000.
char* room(std::size_t size) {
  constexpr std::size_t kHuge = 2 << 20;
  if (size < 2 * kHuge) return static_cast<char*>(std::malloc(std::max<std::size_t>(size, 1)));
  std::size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
  void* bytes = std::aligned_alloc(kHuge, rounded);
#ifdef MADV_HUGEPAGE
  if (bytes != nullptr) madvise(bytes, rounded, MADV_HUGEPAGE);
#endif
  return static_cast<char*>(bytes);
}

bool inflate_group(const Stream* first, const Stream* last, std::string_view body, char* text) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  bool ok = true;
  for (const Stream* s = first; ok && s != last; ++s) {
    ok = inflate_one(z, reinterpret_cast<const Bytef*>(body.data() + s->in), s->packed,
                     reinterpret_cast<Bytef*>(text + s->out), s->size);
  }
  inflateEnd(&z);
  return ok;
}

}  // namespace

void FreeBytes::operator()(char* bytes) const { std::free(bytes); }

InflatedText inflate_indexed_streams(std::string_view body, std::size_t threads) {
  InflatedText result;
  std::size_t newline = body.find('\n');
  std::vector<Stream> streams;
  std::size_t total = 0;
  if (newline == std::string_view::npos ||
      !read_index(body.substr(0, newline), body.size() - newline - 1, streams, total)) {
    result.error = kBadIndex;
    return result;
  }
  std::string_view packed = body.substr(newline + 1);
  if (threads == 0) {
    std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    threads = std::clamp<std::size_t>(total / kPerThread, 1, std::min<std::size_t>(cores, 8));
  }
  threads = std::max<std::size_t>(1, std::min(threads, streams.size()));
  result.bytes.reset(room(total));
  if (!result.bytes) {
    result.error = kNoInflate;
    return result;
  }
  result.size = total;

  // Runs of neighbouring streams of about the same inflated size each.
  std::vector<std::size_t> cuts{0};
  std::size_t share = (total + threads - 1) / threads;
  for (std::size_t i = 0; i < streams.size() && cuts.size() < threads; ++i) {
    if (streams[i].out + streams[i].size >= share * cuts.size()) cuts.push_back(i + 1);
  }
  if (cuts.back() != streams.size()) cuts.push_back(streams.size());
  std::vector<char> ok(cuts.size() - 1, 0);
  auto work = [&](std::size_t g) {
    ok[g] = inflate_group(streams.data() + cuts[g], streams.data() + cuts[g + 1], packed,
                          result.bytes.get()) ? 1 : 0;
  };
  std::vector<std::thread> helpers;
  for (std::size_t g = 1; g < ok.size(); ++g) helpers.emplace_back(work, g);
  if (!ok.empty()) work(0);
  for (auto& t : helpers) t.join();
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
    result.bytes.reset();
    result.size = 0;
    result.error = kNoInflate;
  }
  return result;
}

}  // namespace velmora_lib
