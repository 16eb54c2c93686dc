#include "velmora/shell/indexed_streams.h"

#include <sys/mman.h>
#include <zlib.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

#include "velmora/json/parallel.h"
#include "velmora/shell/answer_against_body.h"

namespace velmora_lib {

struct HeldCopies {
  struct Copy {
    char* to;
    const char* from;
    std::size_t size;
  };
  std::mutex mutex;
  std::condition_variable copied;
  bool copying = false;
  bool done = false;
  // What the copies come from, until they are made.
  std::shared_ptr<const InflatedText> held;
  std::vector<Copy> copies;
  std::size_t threads = 1;
};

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
  const char* held;  // its text in the held argument, for a stream referred to
};

// A copy costs about a quarter of inflating the same text.
std::size_t cost(const Stream& s) { return s.held != nullptr ? s.size / 4 : s.size; }

bool read_number(const char*& at, const char* end, std::size_t& value) {
  auto read = std::from_chars(at, end, value);
  if (read.ec != std::errc() || read.ptr == at) return false;
  at = read.ptr;
  return true;
}

// Where each entry of a held run lies in its text (its entries are JSON values with commas between),
// by the run's id: the entries of one run an edit cut up are looked up once.
struct EntryBounds {
  std::uint64_t id = 0;
  bool read = false;
  // Begin and end of each entry, relative to the run's text.
  std::vector<std::size_t> bounds;

  bool of(std::uint64_t run, std::string_view text) {
    if (read && id == run) return !bounds.empty() || text.empty();
    id = run;
    read = true;
    bounds.clear();
    const auto space = [&](std::size_t i) {
      while (i < text.size() && (text[i] == ' ' || text[i] == '\n' || text[i] == '\r' || text[i] == '\t')) ++i;
      return i;
    };
    std::size_t i = space(0);
    while (i < text.size()) {
      const std::size_t begin = i;
      const std::size_t end = json_value_end(text, begin);
      if (end == std::string_view::npos || end == begin) return (bounds.clear(), false);
      bounds.push_back(begin);
      bounds.push_back(end);
      i = space(end);
      if (i == text.size()) break;
      if (text[i] != ',') return (bounds.clear(), false);
      i = space(i + 1);
      if (i == text.size()) return (bounds.clear(), false);
    }
    return true;
  }
};

// The index line read into streams and the places of the named ones. False when it does not read or
// does not cover `rest` exactly; `missing` when it reads but refers to a stream `held` lacks (or to
// entries its run does not have).
bool read_index(std::string_view line, std::size_t rest, const InflatedText* held, std::vector<Stream>& streams,
                std::vector<NamedPlace>& named, std::size_t& total, bool& missing) {
  const char* at = line.data();
  const char* end = at + line.size();
  std::size_t in = 0;
  std::size_t referred = 0;
  EntryBounds entries;
  total = 0;
  while (at != end) {
    if (!streams.empty() && *at++ != ' ') return false;
    if (at == end) return false;
    Stream s{in, 0, total, 0, nullptr};
    const char kind = *at == '=' || *at == '#' || *at == '~' ? *at++ : ' ';
    std::size_t held_at = 0;
    std::size_t id = 0;
    if (kind != ' ' && !read_number(at, end, id)) return false;
    if (kind == '~') {
      // "~id of first count": entries [first, first + count) of the held run `of`, named `id`.
      std::size_t of = 0;
      std::size_t first = 0;
      std::size_t count = 0;
      if (at == end || *at++ != ' ' || !read_number(at, end, of) || at == end || *at++ != ' ' ||
          !read_number(at, end, first) || at == end || *at++ != ' ' || !read_number(at, end, count)) {
        return false;
      }
      const NamedPlace* place = held != nullptr ? held->find(of) : nullptr;
      const std::string_view run =
          place != nullptr ? std::string_view(held->bytes.get() + place->at, place->size) : std::string_view();
      const std::size_t have = place != nullptr && entries.of(of, run) ? entries.bounds.size() / 2 : 0;
      if (count == 0 || first >= have || count > have - first) {
        missing = true;
      } else {
        const std::size_t from = entries.bounds[2 * first];
        const std::size_t to = entries.bounds[2 * (first + count) - 1];
        s.held = run.data() + from;
        held_at = place->at + from;
        s.size = to - from;
        referred += s.size;
      }
    } else if (kind == '=') {
      const NamedPlace* place = held != nullptr ? held->find(id) : nullptr;
      if (place == nullptr) {
        missing = true;
      } else {
        s.held = held->bytes.get() + place->at;
        held_at = place->at;
        s.size = place->size;
        referred += s.size;
      }
    } else {
      if (kind == '#' && (at == end || *at++ != ' ')) return false;
      if (!read_number(at, end, s.packed) || at == end || *at++ != ' ' || !read_number(at, end, s.size)) {
        return false;
      }
      if (s.packed > rest - in || s.size / kMostRatio > s.packed) return false;
    }
    if (kind != ' ') named.push_back({id, total, s.size, kind == '=' || kind == '~', held_at});
    in += s.packed;
    total += s.size;
    streams.push_back(s);
  }
  // A stream held once stands in the text once; more of it than was held would be a lie to take
  // memory for, and the whole argument costs no more than the sender sending it whole.
  if (held != nullptr && referred > held->size) missing = true;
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
// pages (where the system has them free) a 100 MB text takes 50 faults instead of 25,000.
char* room(std::size_t size, std::size_t& capacity) {
  constexpr std::size_t kHuge = 2 << 20;
  if (size < 2 * kHuge) {
    capacity = std::max<std::size_t>(size, 1);
    return static_cast<char*>(std::malloc(capacity));
  }
  std::size_t rounded = (size + kHuge - 1) / kHuge * kHuge;
  void* bytes = std::aligned_alloc(kHuge, rounded);
#ifdef MADV_HUGEPAGE
  if (bytes != nullptr && velmora_json::huge_pages_at_hand()) madvise(bytes, rounded, MADV_HUGEPAGE);
#endif
  capacity = rounded;
  return static_cast<char*>(bytes);
}

bool inflate_group(const Stream* first, const Stream* last, std::string_view body, char* text, bool copy_held) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return false;
  bool ok = true;
  for (const Stream* s = first; ok && s != last; ++s) {
    if (s->held != nullptr) {
      if (copy_held && s->size > 0) std::memcpy(text + s->out, s->held, s->size);
      continue;
    }
    ok = inflate_one(z, reinterpret_cast<const Bytef*>(body.data() + s->in), s->packed,
                     reinterpret_cast<Bytef*>(text + s->out), s->size);
  }
  inflateEnd(&z);
  return ok;
}

InflatedText inflate(std::string_view body, std::size_t threads, const InflatedText* held, InflatedText* spare,
                     bool put_off);

}  // namespace

void FreeBytes::operator()(char* bytes) const { std::free(bytes); }

std::string_view InflatedText::stream_text(const NamedPlace& place, std::shared_ptr<const void>& pin) const {
  if (place.referred && put_off != nullptr) {
    std::lock_guard lock(put_off->mutex);
    if (!put_off->done && put_off->held != nullptr) {
      pin = put_off->held;
      return {put_off->held->bytes.get() + place.held_at, place.size};
    }
  }
  return text().substr(place.at, place.size);
}

void InflatedText::complete() const {
  HeldCopies* c = put_off.get();
  if (c == nullptr) return;
  std::unique_lock lock(c->mutex);
  if (c->copying || c->done) {
    c->copied.wait(lock, [c] { return c->done; });
    return;
  }
  c->copying = true;
  lock.unlock();
  std::vector<HeldCopies::Copy>& copies = c->copies;
  const std::size_t threads = std::max<std::size_t>(1, std::min(c->threads, copies.size()));
  velmora_json::run_parallel(threads, threads, [&](std::size_t t) {
    for (std::size_t i = t; i < copies.size(); i += threads) std::memcpy(copies[i].to, copies[i].from, copies[i].size);
  });
  std::shared_ptr<const InflatedText> let_go;
  lock.lock();
  let_go = std::move(c->held);
  copies = {};
  c->done = true;
  lock.unlock();
  c->copied.notify_all();
}

const NamedPlace* InflatedText::find(std::uint64_t id) const {
  auto at = std::lower_bound(named.begin(), named.end(), id,
                             [](const NamedPlace& p, std::uint64_t key) { return p.id < key; });
  return at != named.end() && at->id == id ? &*at : nullptr;
}

InflatedText faulted_room(std::size_t size) {
  InflatedText room_made;
  room_made.bytes.reset(room(size, room_made.capacity));
  if (!room_made.bytes) {
    room_made.capacity = 0;
    return room_made;
  }
  constexpr std::size_t kPage = 4096;
  for (std::size_t b = 0; b < room_made.capacity; b += kPage) room_made.bytes[b] = 0;
  return room_made;
}

InflatedText inflate_indexed_streams(std::string_view body, std::size_t threads, const InflatedText* held,
                                     InflatedText* spare) {
  return inflate(body, threads, held, spare, false);
}

InflatedText inflate_indexed_streams_putting_off(std::string_view body, std::size_t threads,
                                                 std::shared_ptr<const InflatedText> held, InflatedText* spare) {
  if (held != nullptr) held->complete();
  InflatedText result = inflate(body, threads, held.get(), spare, true);
  if (result.put_off != nullptr) result.put_off->held = std::move(held);
  return result;
}

namespace {

InflatedText inflate(std::string_view body, std::size_t threads, const InflatedText* held, InflatedText* spare,
                     bool put_off) try {
  InflatedText result;
  std::size_t newline = body.find('\n');
  std::vector<Stream> streams;
  std::size_t total = 0;
  bool missing = false;
  if (newline == std::string_view::npos ||
      !read_index(body.substr(0, newline), body.size() - newline - 1, held, streams, result.named, total,
                  missing)) {
    result.named.clear();
    result.error = kBadIndex;
    return result;
  }
  if (missing) {
    result.named.clear();
    result.error = kResendMessage;
    result.resend = true;
    return result;
  }
  std::stable_sort(result.named.begin(), result.named.end(),
                   [](const NamedPlace& a, const NamedPlace& b) { return a.id < b.id; });
  std::string_view packed = body.substr(newline + 1);
  std::size_t work = 0;
  std::size_t held_work = 0;
  for (const Stream& s : streams) (put_off && s.held != nullptr ? held_work : work) += cost(s);
  if (threads == 0) {
    std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    threads = std::clamp<std::size_t>(work / kPerThread, 1, std::min<std::size_t>(cores, 8));
  }
  threads = std::max<std::size_t>(1, std::min(threads, streams.size()));
  if (spare != nullptr && spare->bytes && spare->capacity >= total) {
    result.bytes = std::move(spare->bytes);
    result.capacity = spare->capacity;
    spare->capacity = 0;
  } else {
    result.bytes.reset(room(total, result.capacity));
  }
  if (!result.bytes) {
    result.capacity = 0;
    result.named.clear();
    result.error = kNoInflate;
    return result;
  }
  result.size = total;

  // Runs of neighbouring streams of about the same work each.
  std::vector<std::size_t> cuts{0};
  std::size_t share = (work + threads - 1) / threads;
  std::size_t done = 0;
  for (std::size_t i = 0; i < streams.size() && cuts.size() < threads; ++i) {
    done += cost(streams[i]);
    if (done >= share * cuts.size()) cuts.push_back(i + 1);
  }
  if (cuts.back() != streams.size()) cuts.push_back(streams.size());
  std::vector<char> ok(cuts.size() - 1, 0);
  velmora_json::run_parallel(ok.size(), ok.size(), [&](std::size_t g) {
    ok[g] = inflate_group(streams.data() + cuts[g], streams.data() + cuts[g + 1], packed,
                          result.bytes.get(), !put_off) ? 1 : 0;
  });
  if (std::find(ok.begin(), ok.end(), 0) != ok.end()) {
    result.bytes.reset();
    result.size = 0;
    result.capacity = 0;
    result.named.clear();
    result.error = kNoInflate;
    return result;
  }
  if (put_off && held_work > 0) {
    auto copies = std::make_shared<HeldCopies>();
    for (const Stream& s : streams) {
      if (s.held != nullptr && s.size > 0) copies->copies.push_back({result.bytes.get() + s.out, s.held, s.size});
    }
    const std::size_t cores = std::max(1U, std::thread::hardware_concurrency());
    copies->threads = std::clamp<std::size_t>(held_work / kPerThread, 1, std::min<std::size_t>(cores, 8));
    result.put_off = std::move(copies);
  }
  return result;
} catch (const std::bad_alloc&) {
  InflatedText refused;
  refused.error = kNoInflate;
  return refused;
}

}  // namespace

}  // namespace velmora_lib
