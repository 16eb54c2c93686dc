// XlsxStreamWriter: the cells seen once for the tables, then read again sheet by sheet.
#include "velmora/ooxml/xlsx_stream_writer.h"

#include <charconv>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

#include "velmora/formula/typed_literal.h"
#include "velmora/json/parallel.h"
#include "velmora/json/text_window.h"
#include "velmora/json/whitespace.h"
#include "xlsx/xlsx_write_package.h"
#include "xlsx/xlsx_write_shared.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;
using velmora_model::calc::FormulaLocale;
using velmora_model::calc::Workbook;
using namespace detail;

namespace {

// Whether the recalculation would read the raw text as the value the cell holds, decided for
// the shapes most cells have without the literal reading's copies: plain decimal digits (one
// point at most) that are the stored number, and a word that is the stored text and starts
// with an ASCII letter no truth value starts with. False leaves the cell to the full reading.
bool reads_as_stored(const CellEntry& c) {
  const std::string_view raw = c.raw;
  if (raw.empty() || c.formula) return false;
  const char first = raw.front();
  if (c.value.is_text()) {
    const char lower = static_cast<char>(first | 0x20);
    return lower >= 'a' && lower <= 'z' && lower != 't' && lower != 'f' && lower != 'd' && lower != 'y' &&
           c.value.text() == raw;
  }
  constexpr std::size_t kLongest = 24;
  if (!c.value.is_number() || raw.size() > kLongest || first < '0' || first > '9' || raw.back() < '0' ||
      raw.back() > '9') {
    return false;
  }
  bool point = false;
  for (const char ch : raw) {
    if (ch == '.' && !point) point = true;
    else if (ch < '0' || ch > '9') return false;
  }
  double number = 0;
  const auto [end, ec] = std::from_chars(raw.data(), raw.data() + raw.size(), number);
  return ec == std::errc() && end == raw.data() + raw.size() && std::isfinite(number) &&
         number == c.value.number();
}

// The cell as write_xlsx writes it after its recalculation: its value read from its raw text
// in the workbook's locale, and a blank cell without a style given the default one (so that
// it keeps its place). False for a formula.
template <class Then>
bool as_written(const CellEntry& c, FormulaLocale locale, Then&& then) {
  if (c.formula) return false;
  if (reads_as_stored(c)) return then(c);
  std::optional<CellValue> value = velmora_formula::engine::recalculated_literal(c, locale);
  if (!value) return false;
  const bool restyled = !c.style && velmora_json::trim_unicode_whitespace(c.raw).empty();
  if (!restyled && *value == c.value) return then(c);
  CellEntry written = c;
  written.value = std::move(*value);
  if (restyled) written.style = CellStyle{};
  return then(written);
}

// What one stretch of a list holds: its styles and texts in order of first use, and its cells'
// first and last places.
struct Stretch {
  WriterTables tables;
  std::uint64_t cells = 0;
  std::uint64_t written = 0;  // cells that are written, not left out
  std::uint64_t first = 0, last = 0;
  bool failed = false;
  bool ended = false;        // the list's ']' came within it
  std::size_t end = 0;       // where it stopped
};

// A cell boundary of the compact form every writer gives ("},{"row":"), looked for within a
// short way of `from`; its comma's offset. Its quote, unescaped, can open only the key of a
// cell; a wrong guess would fail the reading, never change it. Looked for a few kilobytes at a
// time, as the window holds them.
std::optional<std::size_t> boundary_near(velmora_json::TextWindow& text, std::size_t from) {
  constexpr std::string_view kBetween = "},{\"row\":";
  constexpr std::size_t kLook = std::size_t{1} << 20;
  constexpr std::size_t kPiece = std::size_t{4} << 10;
  if (from >= text.size()) return std::nullopt;
  const std::size_t end = std::min(text.size(), from + kLook);
  // The pieces overlap by a boundary's length less one, so that none is missed between two.
  for (std::size_t at = from;; at += kPiece - (kBetween.size() - 1)) {
    const std::size_t n = std::min(kPiece, end - at);
    if (!text.hold(at, n)) return std::nullopt;
    const std::size_t found = text.view().substr(at - text.base(), n).find(kBetween);
    if (found != std::string_view::npos) return at + found + 1;
    if (at + n >= end) return std::nullopt;
  }
}

}  // namespace

XlsxStreamWriter::XlsxStreamWriter() : tables_(std::make_unique<WriterTables>()) {}
XlsxStreamWriter::~XlsxStreamWriter() = default;

std::optional<std::size_t> XlsxStreamWriter::take_list(std::string_view text, std::size_t offset) {
  if (refused_ || text.data() != text_.data() || text.size() != text_.size() || offset >= text.size() ||
      text[offset] != '[') {
    refused_ = true;
    return std::nullopt;
  }
  // Read from the file, the list needs none of the text's pages the reading mapped so far.
  if (fd_ >= 0 && watcher_ != nullptr) watcher_->read_up_to(offset);
  // Stretch i runs from the cell boundary near offset + 1 + i * kStretch (the list's start for
  // the first) to the next stretch's, or on to the list's end where no boundary follows. The
  // threads take stretches in turn without waiting for each other; their tables are merged in
  // the list's order as the stretches before them are done, at most kAhead stretches ahead.
  constexpr std::size_t kStretch = std::size_t{256} << 10;
  constexpr std::size_t kThreads = 4;
  constexpr std::size_t kAhead = kThreads + 2;
  const std::size_t threads = std::min<std::size_t>(kThreads, std::max(1u, std::thread::hardware_concurrency()));
  const std::size_t base = offset + 1;
  List list{offset, 0};
  std::mutex mutex;
  std::condition_variable turn;
  std::vector<std::optional<Stretch>> slots(kAhead);
  std::size_t next = 0;    // the next stretch to take
  std::size_t merged = 0;  // stretches merged so far
  std::size_t stop = SIZE_MAX;  // no stretch from here on is taken (the list ended or failed)
  bool ended = false, failed = false, any = false;
  std::size_t end = 0;
  std::uint64_t last = 0;

  // Merges the stretches done at the front, in order; under the lock.
  const auto merge_front = [&] {
    while (!ended && !failed && merged < next && slots[merged % kAhead]) {
      Stretch part = std::move(*slots[merged % kAhead]);
      slots[merged % kAhead].reset();
      ++merged;
      if (part.failed || (part.cells > 0 && any && part.first <= last)) {
        failed = true;
        break;
      }
      if (part.cells > 0) {
        any = true;
        last = part.last;
      }
      list.cells += part.cells;
      list.written += part.written;
      // Styles and texts new to the list in its order (the default style is first in every table).
      for (std::size_t k = 1; k < part.tables.styles.styles().size(); ++k) tables_->styles.index_of(part.tables.styles.styles()[k]);
      for (const std::string& t : part.tables.strings.texts()) tables_->strings.index_of(t);
      if (watcher_ != nullptr && fd_ < 0) watcher_->read_up_to(part.end);
      if (part.ended) {
        ended = true;
        end = part.end;
      }
    }
    if (ended || failed) stop = std::min(stop, next);
    turn.notify_all();
  };

  // Each thread reads its stretches through a window of its own, a stretch and a little more
  // read at once.
  constexpr std::size_t kWindow = kStretch + (std::size_t{16} << 10);
  const auto read_stretch = [&](std::size_t i, velmora_json::TextWindow& window, std::size_t from, std::size_t until,
                                Stretch& part) {
    bool any_here = false;
    std::size_t at = from;
    const auto read = velmora_model::calc::read_cells_until(window, at, i == 0, until, [&](const CellEntry& c) {
      const std::uint64_t key = (std::uint64_t{c.row} << 32) | c.col;
      if (c.row >= kMaxRows || c.col >= kMaxCols || (any_here && key <= part.last)) return false;
      if (!any_here) part.first = key;
      any_here = true;
      part.last = key;
      ++part.cells;
      return as_written(c, locale_, [&](const CellEntry& cell) {
        if (count_streamed_cell(part.tables, cell)) ++part.written;
        return true;
      });
    });
    part.failed = !read.ok();
    part.ended = read.ok() && read.value();
    part.end = at;
  };

  const auto work = [&](std::size_t) {
    velmora_json::TextWindow window(text, fd_, kWindow);
    for (;;) {
      std::size_t i = 0;
      {
        std::unique_lock lock(mutex);
        turn.wait(lock, [&] { return next >= stop || next < merged + kAhead; });
        if (next >= stop) return;
        i = next++;
      }
      Stretch part;
      try {
        const std::optional<std::size_t> from = i == 0 ? std::optional(base) : boundary_near(window, base + i * kStretch);
        if (!from) {
          // No boundary this far on: the stretch before runs on to the list's end.
          part.failed = true;
        } else if (!window.hold(*from, kWindow - (std::size_t{8} << 10))) {
          part.failed = true;
        } else {
          const std::optional<std::size_t> until = boundary_near(window, base + (i + 1) * kStretch);
          read_stretch(i, window, *from, until.value_or(std::string_view::npos), part);
        }
      } catch (...) {
        part.failed = true;
      }
      std::lock_guard lock(mutex);
      try {
        slots[i % kAhead] = std::move(part);
        merge_front();
      } catch (...) {
        // No room for the tables: the list is left to the whole model, and no thread waits on.
        failed = true;
        stop = std::min(stop, next);
        turn.notify_all();
      }
    }
  };
  velmora_json::run_parallel(threads, threads, work);
  if (!ended || failed) {
    refused_ = true;
    return std::nullopt;
  }
  lists_.push_back(list);
  return end + 1;
}

bool XlsxStreamWriter::takes(const Workbook& workbook) const {
  if (refused_ || lists_.size() != workbook.sheets.size() || workbook.formula_locale != locale_) return false;
  for (const auto& sheet : workbook.sheets) {
    // A chart's series are named and sized by the cells of its range.
    if (!sheet.cells.empty() || !sheet.rich_text.empty() || !sheet.charts.empty()) return false;
  }
  return true;
}

OoxmlResult<std::uint64_t> XlsxStreamWriter::write(Workbook&& workbook, int fd,
                                                   velmora_json::Reader::ProgressWatcher* watcher) {
  Workbook wb = std::move(workbook);
  // Nothing more is read through the text's pages when the cells come from the file.
  if (fd_ >= 0 && watcher != nullptr) watcher->read_up_to(text_.size());
  // The second reading must meet exactly the cells, styles and texts the first one did.
  const std::size_t styles = tables_->styles.styles().size();
  const std::size_t texts = tables_->strings.texts().size();
  StreamedSheets sheets;
  sheets.at_least = [&](std::size_t k) { return lists_[k].written * kStreamedCellBytes; };
  sheets.cells = [&](std::size_t k) -> StreamedCells {
    return [this, list = lists_[k], watcher](const std::function<bool(const CellEntry&)>& visit) {
      velmora_json::TextWindow window(text_, fd_, kSecondWindow);
      bool taken = true;
      std::uint64_t cells = 0;
      const auto read = velmora_model::calc::read_cells_each(
          window, list.offset,
          [&](const CellEntry& c) {
            ++cells;
            taken = as_written(c, locale_, visit);
            return taken;
          },
          fd_ < 0 ? watcher : nullptr);
      return read.ok() && taken && cells == list.cells;
    };
  };
  velmora_zipxml::ZipBuilder zip;
  if (auto built = build_package(wb, nullptr, {}, *tables_, &sheets, zip); !built.ok()) return std::move(built).error();
  auto written = std::move(zip).finish_to(fd);
  if (!written.ok()) return OoxmlError(std::move(written).error());
  if (tables_->styles.styles().size() != styles || tables_->strings.texts().size() != texts) {
    return OoxmlError::malformed("the cells read again differ from the first reading");
  }
  return written.value();
}

}  // namespace velmora_ooxml::xlsx
