// A sheet's cell list as compact JSON, the bulk of every workbook reply: written straight into
// the buffer, each style's text formed once and copied for every cell that shares it, and a
// long list split into slices written on several threads. The text is exactly what the record
// codecs write (they still write the pretty form).
#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <stdexcept>
#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <thread>
#include <vector>

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

#include "velmora/model/workbook/workbook_codecs.h"
#include "velmora/model/workbook/workbook_json.h"
#include "velmora/json/parallel.h"

namespace velmora_json {

namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;

// The length of what the writer below would append, with only the short variable fields
// formed (in a small buffer that stays in the cache): the style texts, most of each cell's
// text, are counted without being copied.
using velmora_json::append_f64;
using velmora_json::append_json_string;

struct Tally {
  std::size_t size = 0;
  std::string field;

  Tally& operator+=(std::string_view s) {
    size += s.size();
    return *this;
  }
  Tally& operator+=(char) {
    ++size;
    return *this;
  }
};

void append_json_string(Tally& out, std::string_view s) { out.size += velmora_json::json_string_size(s); }

void append_f64(Tally& out, double v) {
  out.field.clear();
  velmora_json::append_f64(out.field, v);
  out.size += out.field.size();
}

void append_uint(Tally& out, std::uint64_t v) {
  char buf[24];
  out.size += static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf);
}

// A chunk's text written straight into its counted place in the reply. The count and the
// writing share one template, so the text fills its place exactly; a write past it is refused
// and reported rather than spilling into the next chunk's place.
struct Room {
  char* at;
  char* end;
  bool overflowed = false;
  std::string field;

  void put(const char* p, std::size_t n) {
    if (n > static_cast<std::size_t>(end - at)) {
      overflowed = true;
      return;
    }
    // Most members are a few bytes: two overlapping word copies instead of a library call.
    if (n >= 8 && n <= 16) {
      std::memcpy(at, p, 8);
      std::memcpy(at + n - 8, p + n - 8, 8);
    } else if (n >= 4 && n < 8) {
      std::memcpy(at, p, 4);
      std::memcpy(at + n - 4, p + n - 4, 4);
    } else {
      std::memcpy(at, p, n);
    }
    at += n;
  }
  Room& operator+=(std::string_view s) {
    put(s.data(), s.size());
    return *this;
  }
  // The members' fixed texts: copies of a known length, which the compiler makes inline.
  template <std::size_t N>
  Room& operator+=(const char (&literal)[N]) {
    if (N - 1 > static_cast<std::size_t>(end - at)) {
      overflowed = true;
    } else {
      std::memcpy(at, literal, N - 1);
      at += N - 1;
    }
    return *this;
  }
  Room& operator+=(char c) {
    put(&c, 1);
    return *this;
  }
};

void append_json_string(Room& out, std::string_view s) {
  // Most texts need no escape: they are copied as they are.
  if (velmora_json::json_string_size(s) == s.size() + 2) {
    out += '"';
    out.put(s.data(), s.size());
    out += '"';
    return;
  }
  out.field.clear();
  velmora_json::append_json_string(out.field, s);
  out += out.field;
}

void append_f64(Room& out, double v) {
  // A whole number, what most cells hold, goes straight into the room, as append_f64 forms it.
  constexpr std::size_t kWholeRoom = 24;
  if (v != 0 && std::fabs(v) < 0x1p53 && v == std::trunc(v) && static_cast<std::size_t>(out.end - out.at) >= kWholeRoom) {
    char* digits_end = std::to_chars(out.at, out.end, static_cast<std::int64_t>(v)).ptr;
    digits_end[0] = '.';
    digits_end[1] = '0';
    out.at = digits_end + 2;
    return;
  }
  out.field.clear();
  velmora_json::append_f64(out.field, v);
  out += out.field;
}

void append_uint(Room& out, std::uint64_t v) {
  char buf[24];
  out.put(buf, static_cast<std::size_t>(std::to_chars(buf, buf + sizeof buf, v).ptr - buf));
}

void append_uint(std::string& out, std::uint64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

template <class Out>
void append_value(Out& out, const CellValue& v) {
  switch (v.kind()) {
    case CellValue::Kind::Empty:
      out += "{\"type\":\"empty\"}";
      return;
    case CellValue::Kind::Number:
      if (std::isfinite(v.number())) {
        out += "{\"type\":\"number\",\"v\":";
        append_f64(out, v.number());
        out += '}';
      } else {
        out += "{\"type\":\"error\",\"code\":\"num\"}";
      }
      return;
    case CellValue::Kind::Text:
      out += "{\"type\":\"text\",\"v\":";
      append_json_string(out, v.text());
      out += '}';
      return;
    case CellValue::Kind::Bool:
      out += v.boolean() ? "{\"type\":\"bool\",\"v\":true}" : "{\"type\":\"bool\",\"v\":false}";
      return;
    case CellValue::Kind::Error:
      out += "{\"type\":\"error\",\"code\":\"";
      out += velmora_model::calc::cell_error_name(v.error());
      out += "\"}";
      return;
  }
}

// The texts of the styles met last, by the address of the shared style: cells of one style
// copy one text instead of writing twelve members each.
class StyleTexts {
 public:
  template <class Out>
  void append(Out& out, const CellStyle& style) {
    for (Entry& e : entries_) {
      if (e.style == &style) {
        out += e.text;
        return;
      }
    }
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % kEntries;
    e.style = &style;
    e.text.clear();
    Writer w(e.text);
    Codec<CellStyle>::write(w, style);
    out += e.text;
  }

 private:
  struct Entry {
    const CellStyle* style = nullptr;
    std::string text;
  };
  static constexpr std::size_t kEntries = 16;
  Entry entries_[kEntries];
  std::size_t next_ = 0;
};

// The cells, each followed by a comma but the last.
template <class Out>
void append_cells(Out& out, std::span<const CellEntry> cells, bool last_slice) {
  StyleTexts styles;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    const CellEntry& c = cells[i];
    out += "{\"row\":";
    append_uint(out, c.row);
    out += ",\"col\":";
    append_uint(out, c.col);
    out += ",\"raw\":";
    append_json_string(out, c.raw);
    out += ",\"formula\":";
    if (c.formula) append_json_string(out, *c.formula);
    else out += "null";
    out += ",\"value\":";
    append_value(out, c.value);
    out += ",\"style\":";
    if (c.style) styles.append(out, *c.style);
    else out += "null";
    if (c.intersects) out += ",\"intersects\":true";
    if (c.dynamic_array) out += ",\"dynamicArray\":true";
    out += (i + 1 < cells.size() || !last_slice) ? "}," : "}";
  }
}

// What one cell's text takes, nearly always more than it needs.
std::size_t cell_room(const CellEntry& c) {
  std::size_t size = 120 + c.raw.size() + (c.formula ? c.formula->size() : 0);
  if (c.value.is_text()) size += c.value.text().size();
  if (c.style) size += 300;
  return size;
}

// Cells a long list is sized from, spread evenly over it.
constexpr std::size_t kSampledCells = 4096;

// Room for the list's text, so that a buffer of this size is filled without growing. A long
// list is sized from a sample with a quarter to spare rather than by a pass over all its
// memory; a list the sample misjudges (a few very long texts) only grows once as it is written.
std::size_t estimated_size(std::span<const CellEntry> cells) {
  std::size_t size = 2;
  if (cells.size() <= 4 * kSampledCells) {
    for (const CellEntry& c : cells) size += cell_room(c);
    return size;
  }
  std::size_t sampled = 0;
  for (std::size_t i = 0; i < kSampledCells; ++i) sampled += cell_room(cells[i * cells.size() / kSampledCells]);
  const double per_cell = static_cast<double>(sampled) / kSampledCells;
  return size + static_cast<std::size_t>(per_cell * 1.25 * static_cast<double>(cells.size()));
}

// The lists of the workbooks given up on this thread (see CellListsGivenUp).
thread_local const std::vector<std::vector<CellEntry>*>* given_up_lists = nullptr;

std::vector<CellEntry>* given_up(const std::vector<CellEntry>& cells) {
  if (!given_up_lists) return nullptr;
  for (std::vector<CellEntry>* list : *given_up_lists) {
    if (list == &cells) return list;
  }
  return nullptr;
}

// Hands the whole pages inside [begin, begin + size) back to the system; they read as zeros
// if touched again.
void give_back_pages(void* begin, std::size_t size) {
#if defined(__linux__) && defined(MADV_DONTNEED)
  velmora_json::advise_whole_pages(begin, size, MADV_DONTNEED);
#else
  (void)begin;
  (void)size;
#endif
}

// A cell list taken from its workbook, freed a stretch at a time as its text is written. The
// vector hands over its buffer and is never destroyed itself: its cells are destroyed here,
// stretch by stretch, and the buffer is freed as the vector would have freed it. With
// `give_back`, the pages of each stretch go back to the system as it is released: that keeps
// the peak down where the text grows as the cells go, and costs more than it spares where it
// does not (each hand-back stops every thread of the process to flush its page tables).
class TakenCells {
 public:
  TakenCells(std::vector<CellEntry>& from, std::size_t stretch, bool give_back)
      : stretch_(stretch), give_back_(give_back) {
    auto* held = new (&holder_) std::vector<CellEntry>(std::move(from));
    data_ = held->data();
    size_ = held->size();
    capacity_ = held->capacity();
    released_.assign((size_ + stretch_ - 1) / stretch_, 0);
  }
  ~TakenCells() {
    for (std::size_t i = 0; i < released_.size(); ++i) {
      if (!released_[i]) std::destroy(data_ + i * stretch_, data_ + end_of(i));
    }
    if (data_) std::allocator<CellEntry>().deallocate(data_, capacity_);
  }
  TakenCells(const TakenCells&) = delete;
  TakenCells& operator=(const TakenCells&) = delete;

  std::span<const CellEntry> cells() const { return {data_, size_}; }

  // Stretch i is written: its cells go, and the pages that hold nothing else. Each stretch is
  // released by one thread; different stretches by any.
  void release(std::size_t i) {
    CellEntry* from = data_ + i * stretch_;
    std::destroy(from, data_ + end_of(i));
    released_[i] = 1;
    if (give_back_) give_back_pages(from, (end_of(i) - i * stretch_) * sizeof(CellEntry));
  }

 private:
  std::size_t end_of(std::size_t i) const { return std::min(size_, (i + 1) * stretch_); }

  alignas(std::vector<CellEntry>) unsigned char holder_[sizeof(std::vector<CellEntry>)];
  CellEntry* data_ = nullptr;
  std::size_t size_ = 0;
  std::size_t capacity_ = 0;
  std::size_t stretch_;
  bool give_back_;
  std::vector<char> released_;
};

// On one thread, into room the caller reserved for the whole text: each chunk is written straight
// after the one before it, without being counted first, and its pages are faulted in at once at
// about the size of the chunk before. Writing stops at the first chunk the room does not hold
// (what it wrote of it is dropped); returns the chunks written, the caller counts the rest.
template <class Chunk>
std::size_t write_into_reserved(std::string& out, std::size_t count, Chunk&& chunk, std::optional<TakenCells>& taken) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  const std::size_t base = out.size();
  std::size_t written = 0;
  std::exception_ptr failed;
  // Faulted in a chunk at a time below, each too short to be given huge pages on its own.
  advise_huge_pages(out.data() + base, out.capacity() - base);
  out.resize_and_overwrite(out.capacity(), [&](char* p, std::size_t n) {
    char* at = p + base;
    char* faulted = at;
    std::size_t last = 0;
    try {
      for (; written < count; ++written) {
        char* expected = at + std::min<std::size_t>(p + n - at, last + last / 4);
        if (expected > faulted) {
          prefault(faulted, static_cast<std::size_t>(expected - faulted));
          faulted = expected;
        }
        Room place{at, p + n, false, {}};
        append_cells(place, chunk(written), written + 1 == count);
        if (place.overflowed) break;
        last = static_cast<std::size_t>(place.at - at);
        at = place.at;
        if (taken) taken->release(written);
      }
    } catch (...) {
      failed = std::current_exception();
    }
    return static_cast<std::size_t>(at - p);
  });
  if (failed) std::rethrow_exception(failed);
  return written;
#else
  (void)out;
  (void)count;
  (void)chunk;
  (void)taken;
  return 0;
#endif
}

// Below this many cells one thread writes the whole list.
constexpr std::size_t kSliceCells = 1 << 16;

// Cells counted and written as one piece when the list is split: about a megabyte of text.
constexpr std::size_t kChunkCells = 1 << 12;

// Room a caller takes per cell, at least, when it sized its buffer for the whole text.
constexpr std::size_t kRoomPerCell = 64;

// Chunk `cells` appended to `piece`: into room counted generously per cell, without a check
// of the string's size per member; a chunk the count misjudges is written again the ordinary way.
void append_chunk(std::string& piece, std::span<const CellEntry> cells, bool last) {
#if defined(__cpp_lib_string_resize_and_overwrite)
  std::size_t room = 2;
  for (const CellEntry& c : cells) room += cell_room(c);
  const std::size_t base = piece.size();
  bool overflowed = false;
  piece.resize_and_overwrite(base + room, [&](char* p, std::size_t n) {
    Room place{p + base, p + n, false, {}};
    append_cells(place, cells, last);
    overflowed = place.overflowed;
    return overflowed ? base : static_cast<std::size_t>(place.at - p);
  });
  if (!overflowed) return;
#endif
  append_cells(piece, cells, last);
}

// The list's text handed to the writer's sink a chunk at a time as the chunks are formed, on
// helper threads while the caller passes the ones before on: the reply never stands whole in
// memory, and its pages are the few chunks' buffers, used again and again.
void pass_on_cells(Writer& w, std::span<const CellEntry> all, std::optional<TakenCells>& taken, std::size_t threads) {
  std::string& out = w.buffer();
  w.pass_on();
  TextSink& sink = *w.sink();
  const std::size_t count = (all.size() + kChunkCells - 1) / kChunkCells;
  form_in_order(
      count, threads,
      [&](std::size_t i, std::string& piece) {
        const std::span<const CellEntry> cells = all.subspan(i * kChunkCells, std::min(kChunkCells, all.size() - i * kChunkCells));
        append_chunk(piece, cells, i + 1 == count);
        if (taken) taken->release(i);
      },
      [&](std::size_t, std::string_view piece) { sink.take(piece); });
  out += ']';
}

}  // namespace

void Codec<std::vector<CellEntry>>::write(Writer& w, const std::vector<CellEntry>& cells) {
  // The load is read only for a list long enough to split: most lists are not.
  const std::size_t slices = cells.size() / kSliceCells;
  write_in_slices(w, cells, slices < 2 ? slices : std::min<std::size_t>({idle_cores(), 8, slices}));
}

void Codec<std::vector<CellEntry>>::write_in_slices(Writer& w, const std::vector<CellEntry>& cells,
                                                    std::size_t threads) {
  if (w.pretty()) {
    SequenceCodec<CellEntry>::write(w, cells);
    return;
  }
  std::string& out = w.raw_value();
  threads = std::min(threads, std::max<std::size_t>(cells.size(), 1));
  out += '[';
  // A long list is counted first also on one thread: its room is then taken in one step
  // instead of page by page as it is written.
  if (threads <= 1 && cells.size() < kSliceCells) {
    // A caller that sized the buffer for the whole document spares the estimate.
    if (out.capacity() - out.size() < cells.size() * 128) out.reserve(out.size() + estimated_size(cells));
    append_cells(out, cells, true);
    out += ']';
    return;
  }
  threads = std::max<std::size_t>(threads, 1);
  std::optional<TakenCells> taken;
  // Passed on to a sink, the text never stands whole: nothing grows that the cells' pages
  // would make room for.
  if (std::vector<CellEntry>* list = given_up(cells)) taken.emplace(*list, kChunkCells, w.sink() == nullptr);
  if (w.sink() != nullptr) {
    pass_on_cells(w, taken ? taken->cells() : std::span<const CellEntry>(cells), taken, threads);
    return;
  }
  // Every chunk's length is counted first (in a small buffer of its thread, which stays in the
  // cache), then its text written straight into its place in the reply: the reply's pages are
  // the only fresh ones taken, and no text is copied a second time.
  const std::span<const CellEntry> all = taken ? taken->cells() : std::span<const CellEntry>(cells);
  const std::size_t count = (all.size() + kChunkCells - 1) / kChunkCells;
  auto chunk = [&](std::size_t i) { return all.subspan(i * kChunkCells, std::min(kChunkCells, all.size() - i * kChunkCells)); };
  // One thread writing into room the caller took for the whole reply spares the count.
  const std::size_t first = threads == 1 && out.capacity() - out.size() >= all.size() * kRoomPerCell
                                ? write_into_reserved(out, count, chunk, taken)
                                : 0;
  const std::size_t rest = count - first;
  std::vector<std::size_t> offsets(rest + 1, 0);
  run_parallel(rest, threads, [&](std::size_t k) {
    Tally tally;
    append_cells(tally, chunk(first + k), first + k + 1 == count);
    offsets[k + 1] = tally.size;
  });
  for (std::size_t k = 0; k < rest; ++k) offsets[k + 1] += offsets[k];
  const std::size_t base = out.size();
  const std::size_t total = offsets[rest];
  out.reserve(base + total + 1);
  advise_huge_pages(out.data() + base, total);
  // Each chunk's room is faulted in whole before it is written (fresh pages cost more than the
  // writes), and only then: the cells of a list given up are freed as the text grows.
  const auto fill_room = [&](char* room) {
    std::atomic<bool> overflowed{false};
    run_parallel(rest, threads, [&](std::size_t k) {
      const std::size_t i = first + k;
      Room place{room + offsets[k], room + offsets[k + 1], false, {}};
      prefault(place.at, offsets[k + 1] - offsets[k]);
      append_cells(place, chunk(i), i + 1 == count);
      if (place.overflowed || place.at != place.end) overflowed = true;
      if (taken) taken->release(i);
    });
    if (overflowed) throw std::logic_error("a cell list's text did not fill the room counted for it");
  };
#if defined(__cpp_lib_string_resize_and_overwrite)
  // Sized without clearing: every byte is written by the chunks.
  std::exception_ptr failed;
  out.resize_and_overwrite(base + total, [&](char* p, std::size_t n) {
    try {
      fill_room(p + base);
      return n;
    } catch (...) {
      failed = std::current_exception();
      return base;
    }
  });
  if (failed) std::rethrow_exception(failed);
#else
  out.resize(base + total);
  fill_room(out.data() + base);
#endif
  out += ']';
}

}  // namespace velmora_json

namespace velmora_model::calc {

CellListsGivenUp::CellListsGivenUp(Workbook& workbook) : outer_(velmora_json::given_up_lists) {
  for (Sheet& sheet : workbook.sheets) lists_.push_back(&sheet.cells);
  if (outer_) lists_.insert(lists_.end(), outer_->begin(), outer_->end());
  velmora_json::given_up_lists = &lists_;
}

CellListsGivenUp::~CellListsGivenUp() { velmora_json::given_up_lists = outer_; }

std::size_t workbook_json_room(const Workbook& workbook) {
  std::size_t size = 4096;
  for (const Sheet& sheet : workbook.sheets) {
    size += 4096 + 6 * (sheet.id.size() + sheet.name.size()) + velmora_json::estimated_size(sheet.cells);
    size += 48 * (sheet.col_widths.size() + sheet.row_heights.size() + sheet.merges.size() +
                  sheet.hidden_rows.size() + sheet.hidden_cols.size());
    size += 1024 * (sheet.conditional_rules.size() + sheet.charts.size() + sheet.data_validations.size());
    for (const auto& [key, text] : sheet.comments) size += 16 + key.size() + 6 * text.size();
    for (const auto& [key, author] : sheet.comment_authors) size += 16 + key.size() + 6 * author.size();
    if (sheet.protection) size += 1024;
    size += 48 * (sheet.array_formulas.size() + sheet.row_outline.size() + sheet.col_outline.size() +
                  sheet.row_collapsed.size() + sheet.col_collapsed.size() + sheet.fitted_rows.size());
    for (const auto& [key, runs] : sheet.rich_text) size += 16 + key.size() + 6 * runs.size();
    for (const auto& [name, value] : sheet.defined_names) size += 16 + 6 * (name.size() + value.size());
    for (const auto& name : sheet.hidden_names) size += 16 + 6 * name.size();
  }
  for (const auto& [name, value] : workbook.defined_names) size += 16 + 6 * (name.size() + value.size());
  for (const auto& part : workbook.passthrough) size += 64 + 6 * part.path.size() + part.content_base64.size();
  return size;
}

}  // namespace velmora_model::calc
