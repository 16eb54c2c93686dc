// A sheet's cell list read from text, the bulk of every workbook argument. Each cell's members
// are read in one pass without the record table's generic steps; a cell this pass does not
// take whole is read again by the record codec, which gives the exact message.
#include <algorithm>
#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <new>
#include <optional>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "velmora/json/parallel.h"

#include "velmora/model/workbook/cell_list_visitor.h"
#include "velmora/model/workbook/workbook_codecs.h"

namespace velmora_json {

namespace {

using velmora_model::calc::BoxedOptional;
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;

// The texts of the last styles read from this list with the style each gave: the same bytes
// read the same way, so a cell spelling one of them shares it without reading it again. Only
// texts without nested containers are kept, so one nesting level is all a match needs.
class RecentStyles {
 public:
  bool take(Reader& r, BoxedOptional<CellStyle>& out) {
    if (r.peek_ws() != '{') return false;
    const Reader::Mark at = r.mark();
    const std::string_view ahead = r.text().substr(at.pos);
    for (const Entry& e : entries_) {
      if (e.text.empty() || !ahead.starts_with(e.text)) continue;
      if (!r.enter().ok()) return false;
      r.reset({at.pos + e.text.size(), at.remaining_depth});
      out = e.style;
      return true;
    }
    return false;
  }

  void keep(std::string_view text, const BoxedOptional<CellStyle>& style) {
    if (text.size() < 2 || text.find_first_of("{[", 1) != std::string_view::npos) return;
    Entry& e = entries_[next_];
    next_ = (next_ + 1) % entries_.size();
    e.text.assign(text);
    e.style = style;
  }

 private:
  struct Entry {
    std::string text;
    BoxedOptional<CellStyle> style;
  };
  std::array<Entry, 8> entries_;
  std::size_t next_ = 0;
};

bool read_index(Reader& r, std::uint32_t& out) {
  // Plain digits ending the member, as writers give them, without the general number reader.
  const std::string_view text = r.text();
  const std::size_t from = r.offset();
  std::size_t end = from;
  std::uint64_t v = 0;
  while (end < text.size() && end - from <= 10 && text[end] >= '0' && text[end] <= '9') {
    v = v * 10 + static_cast<unsigned>(text[end] - '0');
    ++end;
  }
  const std::size_t digits = end - from;
  if (digits >= 1 && digits <= 10 && (text[from] != '0' || digits == 1) && v <= UINT32_MAX &&
      end < text.size() && (text[end] == ',' || text[end] == '}')) {
    out = static_cast<std::uint32_t>(v);
    r.reset({end, r.mark().remaining_depth});
    return true;
  }
  Number n;
  return r.read_number(n, "u32").ok() && detail::integer_from(n, out, "u32").ok();
}

bool read_style(Reader& r, BoxedOptional<CellStyle>& out, RecentStyles& styles) {
  auto is_null = r.read_null_if_present();
  if (!is_null.ok()) return false;
  if (is_null.value()) {
    out.reset();
    return true;
  }
  if (styles.take(r, out)) return true;
  const std::size_t from = r.offset();
  if (!Codec<BoxedOptional<CellStyle>>::read(r, out).ok()) return false;
  styles.keep(r.text().substr(from, r.offset() - from), out);
  return true;
}

constexpr unsigned kRow = 1, kCol = 2, kRaw = 4, kFormula = 8, kValue = 16, kStyle = 32, kIntersects = 64,
                   kDynamicArray = 512;
// What next_member gives at the end of the object and at a fault.
constexpr unsigned kEnd = 128, kFault = 256;

// The members' keys spelled as the compact writer spells them, the separator before included,
// in its order: most keys are recognised by one comparison instead of a string read.
struct PlainKey {
  std::string_view first;
  std::string_view later;
  unsigned member;
};
constexpr std::array<PlainKey, 8> kPlainKeys = {{
    {"\"row\":", ",\"row\":", kRow},
    {"\"col\":", ",\"col\":", kCol},
    {"\"raw\":", ",\"raw\":", kRaw},
    {"\"formula\":", ",\"formula\":", kFormula},
    {"\"value\":", ",\"value\":", kValue},
    {"\"style\":", ",\"style\":", kStyle},
    {"\"intersects\":", ",\"intersects\":", kIntersects},
    {"\"dynamicArray\":", ",\"dynamicArray\":", kDynamicArray},
}};

// The next member's key and colon: its bit (0 for a key of no member), kEnd or kFault.
unsigned next_member(Reader& r, bool& first, std::size_t& guess) {
  for (std::size_t k = 0; k < kPlainKeys.size(); ++k) {
    const PlainKey& key = kPlainKeys[(guess + k) % kPlainKeys.size()];
    if (r.take(first ? key.first : key.later)) {
      first = false;
      guess = (guess + k + 1) % kPlainKeys.size();
      return key.member;
    }
  }
  std::string_view key;
  auto more = r.next_key(key, first);
  if (!more.ok()) return kFault;
  if (!more.value()) return kEnd;
  const unsigned member = key == "row"       ? kRow
                          : key == "col"     ? kCol
                          : key == "raw"     ? kRaw
                          : key == "formula" ? kFormula
                          : key == "value"   ? kValue
                          : key == "style"   ? kStyle
                          : key == "intersects" ? kIntersects
                          : key == "dynamicArray" ? kDynamicArray
                                             : 0;
  if (!r.colon().ok()) return kFault;
  return member;
}

// The object form with each member at most once, in any order; false for anything else.
bool read_members(Reader& r, CellEntry& cell, RecentStyles& styles) {
  if (r.peek_ws() != '{' || !r.enter().ok()) return false;
  r.eat();
  unsigned seen = 0;
  bool first = true;
  std::size_t guess = 0;
  for (;;) {
    const unsigned member = next_member(r, first, guess);
    if (member == kEnd) break;
    if (member == kFault || (seen & member) != 0) return false;
    seen |= member;
    bool read = true;
    switch (member) {
      case kRow: read = read_index(r, cell.row); break;
      case kCol: read = read_index(r, cell.col); break;
      case kRaw: read = r.read_string(cell.raw).ok(); break;
      case kFormula: {
        auto is_null = r.read_null_if_present();
        if (!is_null.ok()) return false;
        if (is_null.value()) cell.formula.reset();
        else read = r.read_string(cell.formula.emplace()).ok();
        break;
      }
      case kValue: read = Codec<CellValue>::read(r, cell.value).ok(); break;
      case kStyle: read = read_style(r, cell.style, styles); break;
      case kIntersects: read = Codec<bool>::read(r, cell.intersects).ok(); break;
      case kDynamicArray: read = Codec<bool>::read(r, cell.dynamic_array).ok(); break;
      default: read = r.skip_value().ok(); break;
    }
    if (!read) return false;
  }
  r.leave();
  return (seen & (kRow | kCol | kRaw)) == (kRow | kCol | kRaw) && r.end_object().ok();
}

// The values the compact writer gives most cells, an empty one and a number, each read with a few
// literal comparisons; false (the reader where it was) for anything else, which the value codec
// reads.
bool read_common_value(Reader& r, CellValue& out) {
  if (r.take("{\"type\":\"empty\"}")) {
    out = CellValue();
    return true;
  }
  const Reader::Mark at = r.mark();
  if (r.take("{\"type\":\"number\",\"v\":")) {
    Number n;
    if (r.read_number(n, "f64").ok() && r.take("}")) {
      out = CellValue::from_number(n.as_f64());
      return true;
    }
    r.reset(at);
  }
  return false;
}

// The compact writer's text, its keys in its order and without white space: each key is one
// literal comparison. False for anything else, with the reader somewhere inside.
bool read_written(Reader& r, CellEntry& cell, RecentStyles& styles) {
  if (r.peek() != '{' || !r.enter().ok()) return false;
  if (!r.take("{\"row\":") || !read_index(r, cell.row) || !r.take(",\"col\":") || !read_index(r, cell.col) ||
      !r.take(",\"raw\":") || !r.read_string(cell.raw).ok() || !r.take(",\"formula\":")) {
    return false;
  }
  if (!r.take("null") && !r.read_string(cell.formula.emplace()).ok()) return false;
  if (!r.take(",\"value\":") || !(read_common_value(r, cell.value) || Codec<CellValue>::read(r, cell.value).ok()) ||
      !r.take(",\"style\":")) {
    return false;
  }
  if (!r.take("null") && !read_style(r, cell.style, styles)) return false;
  if (r.take(",\"intersects\":true")) cell.intersects = true;
  if (r.take(",\"dynamicArray\":true")) cell.dynamic_array = true;
  if (!r.take("}")) return false;
  r.leave();
  return true;
}

Status read_cell(Reader& r, CellEntry& cell, RecentStyles& styles) {
  const Reader::Mark start = r.mark();
  if (read_written(r, cell, styles)) return ok();
  r.reset(start);
  cell = CellEntry();
  if (read_members(r, cell, styles)) return ok();
  r.reset(start);
  cell = CellEntry();
  return Codec<CellEntry>::read(r, cell);
}

// A long list grown step by step moves every cell several times. After this many cells the
// list takes room for as many more as the rest of the text holds at their size; room left
// over (the rest held other sheets too) is given back at the end, one move at most.
constexpr std::size_t kProbeCells = 4096;

void reserve_for_rest(std::vector<CellEntry>& cells, std::size_t read_bytes, std::size_t rest_bytes) {
  const double per_cell = std::max<double>(1.0, static_cast<double>(read_bytes) / static_cast<double>(cells.size()));
  const double more = std::min<double>(static_cast<double>(rest_bytes) / per_cell, double{1 << 28});
  cells.reserve(cells.size() + static_cast<std::size_t>(more) + 1);
  // Faulted in a stretch at a time below, each too short to be given huge pages on its own.
  velmora_json::advise_huge_pages(cells.data() + cells.size(), (cells.capacity() - cells.size()) * sizeof(CellEntry));
}

// A long list is read in pieces side by side where cores are idle. The text is cut just before
// a cell as the compact writer starts one, and each piece is read on its own from its cut; a
// piece counts only when the one before it ended exactly at its cut, that is, when the cut is a
// place where reading the list in one pass stands between two cells. Any other end (a cut
// inside a cell, a fault, a form the pieces do not take) leaves the rest to the reading in one
// pass from the last cut that held, so the cells and any message are that reading's.
constexpr std::string_view kCut = ",{\"row\":";
// Text a piece takes at least, and pieces per thread (a short last piece or a list ending
// early leaves less idle).
constexpr std::size_t kPieceBytes = std::size_t{1} << 21;
constexpr std::size_t kPiecesPerThread = 4;
// Idle cores a list is read in pieces with at least.
constexpr std::size_t kLeastIdle = 4;

// Faults in the unused room of `cells` at once, a cheaper step than a fault per page.
void fault_in(std::vector<CellEntry>& cells) {
  CellEntry* end = cells.data() + cells.size();
  velmora_json::prefault(reinterpret_cast<char*>(end), (cells.capacity() - cells.size()) * sizeof(CellEntry));
}

// Reserved room is faulted in a stretch of cells at a time, just ahead of the cells read into
// it: one step instead of a fault per page, and no more than the cells the text holds.
constexpr std::size_t kStretchCells = 1 << 14;

void fault_in_stretch(std::vector<CellEntry>& cells) {
  const std::size_t room = std::min(kStretchCells, cells.capacity() - cells.size());
  velmora_json::prefault(reinterpret_cast<char*>(cells.data() + cells.size()), room * sizeof(CellEntry));
}

struct Piece {
  std::size_t cut = 0;   // the comma before its first cell
  std::size_t stop = 0;  // the next piece's cut; the text's size for the last
  // Its place in the list, one cell for each cut its text holds: the cells it reads go there
  // first, any past it to `cells`.
  CellEntry* room = nullptr;
  std::size_t room_size = 0;
  std::size_t read = 0;  // the cells read, in its room and past it
  std::vector<CellEntry> cells;
  std::size_t end = 0;  // where its reading stopped
  enum class Ended : std::uint8_t { Unread, AtStop, AtListEnd, Faulted } ended = Ended::Unread;
};

// What a piece's text holds ahead of its reading: the places in [from, stop) where the text is
// cut before a cell (kCut starts there), up to the first place a list may end ("}]": after a
// cell, a bracket), and whether one comes before `stop`. Every cell in the compact writer's
// form after a list's first starts with a cut; other text may hold a few too, or a cell lack
// one, which only costs the pieces a move. The room a piece is given stops where a list may
// end, so that a list is not given room for the cells of the lists after it.
struct PieceText {
  std::size_t cuts = 0;
  bool may_close = false;
};

PieceText scan_piece(std::string_view text, std::size_t from, std::size_t stop) {
  const char* p = text.data();
  const std::size_t size = text.size();
  PieceText out;
  const auto cut_at = [&](std::size_t at) { return size - at >= kCut.size() && std::memcmp(p + at, kCut.data(), kCut.size()) == 0; };
  std::size_t i = from;
#if defined(__SSE2__)
  // Sixteen places at a time, each compared with its next byte: only a comma before a brace or
  // a brace before a bracket stops the scan, about once a cell, where a search for the cut's
  // first byte stops at every brace.
  const __m128i comma = _mm_set1_epi8(','), brace = _mm_set1_epi8('{');
  const __m128i closing = _mm_set1_epi8('}'), bracket = _mm_set1_epi8(']');
  for (; size - i >= 17 && stop - i >= 16; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
    const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
    const __m128i cut = _mm_and_si128(_mm_cmpeq_epi8(here, comma), _mm_cmpeq_epi8(next, brace));
    const __m128i close = _mm_and_si128(_mm_cmpeq_epi8(here, closing), _mm_cmpeq_epi8(next, bracket));
    for (unsigned m = static_cast<unsigned>(_mm_movemask_epi8(_mm_or_si128(cut, close))); m != 0; m &= m - 1) {
      const std::size_t at = i + static_cast<std::size_t>(__builtin_ctz(m));
      if (p[at] == '}') {
        out.may_close = true;
        return out;
      }
      if (cut_at(at)) ++out.cuts;
    }
  }
#endif
  for (; i < stop && size - i >= 2; ++i) {
    if (p[i] == '}' && p[i + 1] == ']') {
      out.may_close = true;
      return out;
    }
    if (p[i] == ',' && cut_at(i)) ++out.cuts;
  }
  return out;
}

void read_piece_cells(std::string_view text, int depth, bool exact, double cells_per_byte, Piece& piece) {
  Reader r(text);
  r.reset({piece.cut, depth});
  std::optional<Reader::ExactSkips> exact_skips;
  if (exact) exact_skips.emplace(r);
  RecentStyles styles;
  bool first = false;
  piece.ended = Piece::Ended::Faulted;
  for (;;) {
    if (r.offset() >= piece.stop) {
      if (r.offset() == piece.stop) piece.ended = Piece::Ended::AtStop;
      break;
    }
    auto more = r.next_element(first);
    if (!more.ok()) break;
    if (!more.value()) {
      piece.ended = Piece::Ended::AtListEnd;
      break;
    }
    CellEntry* cell;
    if (piece.read < piece.room_size) {
      cell = piece.room + piece.read;
    } else {
      if (piece.cells.size() == piece.cells.capacity()) {
        // Room for about the rest of the piece, faulted in at once.
        const double more = static_cast<double>(piece.stop - std::min(piece.stop, r.offset())) * cells_per_byte * 1.1;
        piece.cells.reserve(piece.cells.size() + static_cast<std::size_t>(more) + 64);
        fault_in(piece.cells);
      }
      cell = &piece.cells.emplace_back();
    }
    ++piece.read;
    if (!read_cell(r, *cell, styles).ok()) break;
  }
  piece.end = r.offset();
}

// Memory a piece cannot get ends it like a fault: the reading in one pass meets the shortage
// itself, if at all, and answers for it as it always has.
void read_piece(std::string_view text, int depth, bool exact, double cells_per_byte, Piece& piece) {
  try {
    read_piece_cells(text, depth, exact, cells_per_byte, piece);
  } catch (const std::bad_alloc&) {
    piece.ended = Piece::Ended::Faulted;
  }
}

// The cells after the reader's place (between two cells) read in pieces on `threads` threads
// and appended to `cells`; the reader is left after the last cell of the last piece that held.
// False when the text there is not cut into pieces (the caller reads on as before).
bool read_rest_in_pieces(Reader& r, std::vector<CellEntry>& cells, std::size_t threads, std::size_t piece_bytes,
                    double cells_per_byte) {
  const std::string_view text = r.text();
  const std::size_t from = r.offset();
  if (threads < 2 || !text.substr(from).starts_with(kCut)) return false;
  const std::size_t rest = text.size() - from;
  const std::size_t count = std::min(threads * kPiecesPerThread, rest / std::max<std::size_t>(piece_bytes, 1));
  if (count < 2) return false;
  std::vector<Piece> pieces;
  pieces.reserve(count);
  pieces.emplace_back().cut = from;
  for (std::size_t i = 1; i < count; ++i) {
    const std::size_t at = text.find(kCut, std::max(from + i * (rest / count), pieces.back().cut + 1));
    if (at == std::string_view::npos) break;
    pieces.back().stop = at;
    pieces.emplace_back().cut = at;
  }
  pieces.back().stop = text.size();
  // Each piece's cells are read straight into their place in the list, sized by the cuts: no
  // second copy of the cells and no move. The room is faulted in on the threads at once.
  std::vector<char> closes(pieces.size());
  velmora_json::run_parallel(pieces.size(), threads, [&](std::size_t i) {
    Piece& p = pieces[i];
    const PieceText ahead = scan_piece(text, p.cut, p.stop);
    closes[i] = ahead.may_close;
    p.room_size = ahead.cuts;
    // Far more cuts than cells of the size read so far is no list of cells: no room ahead.
    if (static_cast<double>(p.room_size) > 2 * cells_per_byte * static_cast<double>(p.stop - p.cut) + 64) p.room_size = 0;
  });
  const std::size_t before = cells.size();
  std::size_t rooms = 0;
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    rooms += pieces[i].room_size;
    if (!closes[i]) continue;
    for (std::size_t later = i + 1; later < pieces.size(); ++later) pieces[later].room_size = 0;
    break;
  }
  try {
    cells.reserve(before + rooms);
    // The cells are made on this thread next: their pages are made ready for it on all threads.
    velmora_json::prefault_on(threads, reinterpret_cast<char*>(cells.data() + before), rooms * sizeof(CellEntry), true);
    cells.resize(before + rooms);
  } catch (const std::bad_alloc&) {
    // The pieces read into lists of their own, as far as memory allows; the reading in one
    // pass meets any shortage itself.
    for (Piece& p : pieces) p.room_size = 0;
  }
  for (std::size_t i = 0, place = before; i < pieces.size(); place += pieces[i].room_size, ++i) {
    pieces[i].room = cells.data() + place;
  }
  const int depth = r.mark().remaining_depth;
  const bool exact = r.exact_skips();
  // Pieces are taken in order: once one meets the list's end, those after it are not begun.
  std::atomic<std::size_t> list_end{pieces.size()};
  velmora_json::run_parallel(pieces.size(), threads, [&](std::size_t i) {
    if (i > list_end.load(std::memory_order_relaxed)) return;
    read_piece(text, depth, exact, cells_per_byte, pieces[i]);
    if (pieces[i].ended == Piece::Ended::AtListEnd) {
      std::size_t seen = list_end.load();
      while (i < seen && !list_end.compare_exchange_weak(seen, i)) {
      }
    }
  });
  // The pieces that hold; their cells lie in place when each filled its room exactly (the
  // last may fill less).
  std::size_t held = 0;
  bool in_place = true;
  for (const Piece& p : pieces) {
    if (p.ended != Piece::Ended::AtStop && p.ended != Piece::Ended::AtListEnd) break;
    in_place = in_place && held == static_cast<std::size_t>(p.room - cells.data()) - before && p.read <= p.room_size;
    held += p.read;
    r.reset({p.end, depth});
    if (p.ended == Piece::Ended::AtListEnd) break;
  }
  if (!in_place) {
    std::vector<CellEntry> gathered;
    gathered.reserve(held);
    for (Piece& p : pieces) {
      if (gathered.size() == held) break;
      const std::size_t placed = std::min(p.read, p.room_size);
      std::move(p.room, p.room + placed, std::back_inserter(gathered));
      std::move(p.cells.begin(), p.cells.end(), std::back_inserter(gathered));
    }
    cells.resize(before);
    cells.insert(cells.end(), std::make_move_iterator(gathered.begin()), std::make_move_iterator(gathered.end()));
  } else {
    cells.resize(before + held);
  }
  // Whatever the pieces hold beyond their rooms goes on another thread (freeing is not nothing).
  velmora_json::release_apart(std::move(pieces));
  return true;
}

}  // namespace

Status Codec<std::vector<CellEntry>>::read(Reader& r, std::vector<CellEntry>& cells) {
  return read_in_pieces(r, cells, 0, kPieceBytes, kProbeCells);
}

Status Codec<std::vector<CellEntry>>::read_in_pieces(Reader& r, std::vector<CellEntry>& cells, std::size_t threads,
                                                     std::size_t piece_bytes, std::size_t probe_cells) {
  using velmora_model::calc::CellListVisitor;
  if (CellListVisitor* visitor = CellListVisitor::Scope::current()) {
    cells.clear();
    if (r.peek_ws() != '[') return Error("cell list not taken");
    const std::optional<std::size_t> end = visitor->take_list(r.text(), r.offset());
    if (!end) return Error("cell list not taken");
    r.reset({*end, r.mark().remaining_depth});
    return ok();
  }
  if (r.peek_ws() != '[') return SequenceCodec<CellEntry>::read(r, cells);
  // A check-only read keeps one cell at a time: only whether the list reads counts.
  const bool check_only = CheckOnlyScope::active();
  const std::size_t start = r.offset();
  bool reserved = false;
  Status st = r.in_array([&]() -> Status {
    cells.clear();
    RecentStyles styles;
    bool first = true;
    for (;;) {
      if (!check_only && cells.size() == probe_cells && !reserved && r.offset() > start) {
        // Only a list long enough to repay the threads asks for them (the load is read). Counting
        // the cuts, faulting the list's room in and the threads' start and join come first, so
        // fewer idle cores than kLeastIdle would gain little or lose.
        if (threads == 0) {
          const std::size_t idle = r.text().size() - r.offset() < 2 * piece_bytes ? 0 : velmora_json::idle_cores();
          threads = idle < kLeastIdle ? 1 : std::min<std::size_t>(idle, 8);
        }
        const double per_byte = static_cast<double>(cells.size()) / static_cast<double>(r.offset() - start);
        if (read_rest_in_pieces(r, cells, threads, piece_bytes, per_byte)) r.report_progress();
        reserved = cells.size() > probe_cells;
      }
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) return ok();
      if (check_only && !cells.empty()) {
        cells.back() = CellEntry();
      } else {
        if (cells.size() == kProbeCells && !reserved) {
          reserved = true;
          reserve_for_rest(cells, r.offset() - start, r.text().size() - r.offset());
          fault_in_stretch(cells);
        }
        if ((cells.size() & (kStretchCells - 1)) == 0) {
          r.report_progress();
          if (reserved) fault_in_stretch(cells);
        }
        cells.emplace_back();
      }
      VJ_TRY(read_cell(r, cells.back(), styles));
    }
  });
  if (reserved && cells.capacity() - cells.size() > cells.size() / 4) cells.shrink_to_fit();
  return st;
}

}  // namespace velmora_json

namespace velmora_model::calc {

namespace {
// A streamed reading tells its progress every this many cells plus one (about a megabyte of
// text), so that little of the text read stays in memory behind it.
constexpr std::size_t kReportCells = 0x3ff;
// A cell is read where the window holds at least this much past its start; one that does not
// read there is read again from a window that starts at it, twice as long each time, up to
// kLongestCell (a longer one is refused, and the whole model reads it).
constexpr std::size_t kCellAhead = std::size_t{4} << 10;
constexpr std::size_t kLongestCell = std::size_t{16} << 20;
// Cells of a list nest within this depth, as the stretches of a list are read.
constexpr int kCellsDepth = velmora_json::Reader::kMaxDepth - 8;
}  // namespace

velmora_json::Result<bool> read_cells_until(velmora_json::TextWindow& text, std::size_t& at, bool first,
                                            std::size_t stop, const std::function<bool(const CellEntry&)>& each,
                                            velmora_json::Reader::ProgressWatcher* watcher) {
  using namespace velmora_json;
  CellEntry cell;
  RecentStyles styles;
  std::size_t count = 0;
  std::size_t want = kCellAhead;
  for (;;) {
    if (!text.hold(at, want)) return Error("cell list not taken");
    const std::size_t base = text.base();
    Reader r(text.view());
    r.reset({at - base, kCellsDepth});
    for (;;) {
      if (at == stop) return false;
      if (at > stop) return Error("cell list not taken");
      // Too near the window's end: it moves on to start here.
      if (!text.at_end() && text.end() - at < want) break;
      const bool was_first = first;
      auto more = r.next_element(first);
      Status read = more.ok() ? ok() : Status(std::move(more).error());
      if (read.ok() && !more.value()) {
        at = base + r.offset();
        return true;
      }
      if (read.ok()) {
        cell = CellEntry();
        read = read_cell(r, cell, styles);
      }
      if (!read.ok()) {
        // Only the whole text's end makes the fault the text's own; before it the window may
        // have cut the cell short.
        if (text.at_end()) return std::move(read).error();
        first = was_first;
        want = 2 * (text.end() - at);
        if (want > kLongestCell) return std::move(read).error();
        break;
      }
      if (!each(cell)) return Error("cell list not taken");
      at = base + r.offset();
      want = kCellAhead;
      if (watcher != nullptr && (++count & kReportCells) == 0) watcher->read_up_to(at);
    }
  }
}

velmora_json::Status read_cells_each(velmora_json::TextWindow& text, std::size_t at,
                                     const std::function<bool(const CellEntry&)>& each,
                                     velmora_json::Reader::ProgressWatcher* watcher) {
  using namespace velmora_json;
  if (!text.hold(at, 1) || text.view()[at - text.base()] != '[') return Error("expected a cell list");
  ++at;
  auto read = read_cells_until(text, at, true, std::string_view::npos, each, watcher);
  if (!read.ok()) return std::move(read).error();
  return ok();
}

}  // namespace velmora_model::calc
