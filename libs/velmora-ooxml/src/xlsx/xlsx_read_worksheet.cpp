// One worksheet part: cells with values, formulas and styles, rows and columns, merges, panes,
// tab colour and protection, with conditional formats and list validations in the same pass.
#include <algorithm>
#include <atomic>
#include <charconv>
#include <iterator>
#include <memory>
#include <set>
#include <span>
#include <unordered_map>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "velmora/formula/arg_value.h"
#include "velmora/formula/number_format.h"
#include "velmora/formula/typed_literal.h"
#include "velmora/json/parallel.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/ooxml/xlsx_reader.h"
#include "xlsx/xlsx_column_width.h"
#include "xlsx/xlsx_read_colour.h"
#include "xlsx/xlsx_read_package.h"
#include "xlsx/xlsx_read_page.h"
#include "xlsx/xlsx_read_rules.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;
using velmora_model::calc::ColumnRun;
using velmora_model::calc::parse_cell_ref;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::Tag;
using velmora_zipxml::XmlReader;
using namespace detail;

CellError parse_excel_error(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (text == "#DIV/0!") return CellError::Div0;
  if (text == "#REF!") return CellError::Ref;
  if (text == "#NAME?") return CellError::Name;
  if (text == "#VALUE!") return CellError::Value;
  if (text == "#N/A") return CellError::Na;
  if (text == "#NUM!") return CellError::Num;
  if (text == "#NULL!") return CellError::Null;
  if (text == "#CALC!") return CellError::Calc;
  if (text == "#GETTING_DATA") return CellError::GettingData;
  // Newer spreadsheet programs store a blocked array result so; #CIRC! is what we write.
  if (text == "#SPILL!") return CellError::Spill;
  if (text == "#CIRC!") return CellError::Circ;
  return CellError::Parse;
}

namespace {

bool flag_attr(const Tag& tag, std::string_view name) {
  const auto v = get_attr(tag, name);
  return v && (*v == "1" || *v == "true" || *v == "TRUE");
}

std::uint64_t style_text_size(const CellStyle& s) {
  return (s.font_family ? s.font_family->size() : 0) + (s.format_code ? s.format_code->size() : 0);
}

// Arrays are bounded so that a part full of overlapping array formulas stays linear.
constexpr std::size_t kMaxOpenArrays = 64;
// The sheet as the file format bounds it.
constexpr std::uint32_t kSheetRows = 1048576, kSheetCols = 16384;
constexpr std::uint64_t kCellRecordCost = 32;

// A sheet's rows are read in slices on several threads only with cores to spare and at least
// this many bytes of rows a slice; a small part is read on one thread.
constexpr std::size_t kSliceBytes = std::size_t{1} << 20;
constexpr std::size_t kMaxSlices = 8;
// The other program keeps no more manual page breaks than this on either axis.
constexpr std::size_t kMaxBreaks = 1026;
// Fewer bytes a cell tag than this, and the part is no sheet worth slicing.
constexpr std::size_t kMinCellBytes = 8;

// The `t` attribute of a cell.
enum class CellType : std::uint8_t { Plain, Shared, Bool, Error, Str, Inline, Date };

class WorksheetReader {
 public:
  WorksheetReader(std::string id, std::string name, const std::vector<std::string>& strings,
                  const ParsedStyles& styles, TextBudget* budget, std::vector<CellEntry>* held, std::size_t threads)
      : strings_(strings), styles_(styles), budget_(budget ? budget : &own_budget_), held_(held), rules_(styles.dxfs),
        threads_(threads) {
    sheet_.id = std::move(id);
    sheet_.name = std::move(name);
    share_styles();
  }

  Sheet run(std::string_view xml) {
    // Growing the cell list by doubling would copy every cell (with its style) many times.
    sheet_.cells.reserve(count_cell_tags(xml));
    XmlReader reader(xml);
    read_events(xml, reader);
    sheet_.conditional_rules = std::move(rules_.rules);
    sheet_.data_validations = std::move(rules_.validations);
    sheet_.scale_rules = std::move(rules_.scales);
    sheet_.hidden_rows.assign(hidden_rows_.begin(), hidden_rows_.end());
    sheet_.hidden_cols.assign(hidden_cols_.begin(), hidden_cols_.end());
    sheet_.row_collapsed.assign(collapsed_rows_.begin(), collapsed_rows_.end());
    sheet_.col_collapsed.assign(collapsed_cols_.begin(), collapsed_cols_.end());
    sheet_.fitted_rows.assign(fitted_rows_.begin(), fitted_rows_.end());
    return std::move(sheet_);
  }

 private:
  // A reader of one slice of the rows, with a budget of its own that starts where the sheet's
  // stands. It reads only what depends on nothing before the slice and marks anything else
  // (see `foreign_`), so that the sheet is then read on one thread instead.
  WorksheetReader(const std::vector<std::string>& strings, const ParsedStyles& styles, std::uint64_t budget_used,
                  const std::atomic<bool>* abandon)
      : strings_(strings), styles_(styles), budget_(&own_budget_), held_(nullptr), rules_(styles.dxfs), threads_(1),
        slice_(true), abandon_(abandon) {
    own_budget_.used = budget_used;
    // Each slice has its own copies, so that threads do not share the counts of one.
    share_styles();
  }

  // The cells of one style share one copy of it.
  void share_styles() {
    shared_styles_.reserve(styles_.cell_xfs.size());
    for (const CellStyle& style : styles_.cell_xfs) shared_styles_.emplace_back(style);
  }

  // Events until the end, an error or the budget's end; the kind of the last one.
  EventKind read_events(std::string_view xml, XmlReader& reader) {
    for (;;) {
      if (in_row_ && !in_cell_ && !budget_->spent()) plain_cells(xml, reader);
      if (abandon_ && abandon_->load(std::memory_order_relaxed)) return EventKind::Error;
      const Event e = reader.next();
      if (e.kind == EventKind::Eof || e.kind == EventKind::Error || budget_->spent()) return e.kind;
      switch (e.kind) {
        case EventKind::Text:
        case EventKind::GeneralRef:
          on_text(e);
          break;
        case EventKind::Start:
          if (e.tag.name == "c" && plain_cell(xml, reader, e.tag)) break;
          if (!slice_ && e.tag.local_name() == "sheetData" && rows_in_slices(xml, reader, e.tag)) break;
          on_start(e.tag);
          break;
        case EventKind::Empty:
          on_empty(e.tag);
          break;
        case EventKind::End:
          on_end(e.tag);
          break;
        default:
          break;
      }
    }
  }

  // The content of sheetData read in slices that start at row tags, side by side, then joined
  // in order: false (nothing changed) when it is read on one thread instead. A slice gives up
  // on anything that hangs on what came before it (shared and array formulas, a row without
  // its number, cells out of order) or on a syntax error; the join checks the order across
  // slices and the budget. One thread then reads it all, so that the sheet, errors and budget
  // included, is always what a single pass gives.
  bool rows_in_slices(std::string_view xml, XmlReader& reader, const Tag& tag) {
    if (threads_ == 1 || in_row_ || in_cell_ || in_f_ || in_v_ || in_t_ || rules_.takes_text() ||
        !sheet_.cells.empty() || !arrays_.empty() || !shared_.empty()) {
      return false;
    }
    const std::size_t from = reader.position();
    // Sought from the end, a few bytes away, not across the whole part. Another end tag before
    // it (in a comment, in character data or out of place) is read by the slices as what it is.
    const std::string end_tag = "</" + std::string(tag.name) + ">";
    const std::size_t to = xml.rfind(end_tag);
    if (to == std::string_view::npos || to < from) return false;
    const std::string_view rows = xml.substr(from, to - from);
    std::size_t threads = threads_;
    if (threads == 0) {
      threads = rows.size() / kSliceBytes;
      if (threads < 2) return false;
      threads = std::min({threads, velmora_json::idle_cores(), kMaxSlices});
      if (threads < 2) return false;
    }
    const std::string row_tag = "<" + std::string(tag.name.substr(0, tag.name.size() - tag.local_name().size())) + "row";
    std::vector<std::size_t> bounds = {0};
    for (std::size_t t = 1; t < threads; ++t) {
      const std::size_t at = next_row_tag(rows, row_tag, std::max(bounds.back() + 1, rows.size() / threads * t));
      if (at == std::string_view::npos) break;
      bounds.push_back(at);
    }
    bounds.push_back(rows.size());
    const std::size_t count = bounds.size() - 1;
    if (count < 2) return false;

    const auto text_of = [&](std::size_t i) { return rows.substr(bounds[i], bounds[i + 1] - bounds[i]); };

    // Each slice fills its own stretch of the final list, sized by its cell tags, so that no
    // cell is moved afterwards. The pages are faulted in on several threads, then the cells
    // made on this one: fresh pages cost more than the writes.
    // Shared and array formulas (the usual ones, spelled as producers write them) are seen here,
    // before any room is taken, as the slices would give up on them.
    std::vector<std::size_t> base(count + 1, 0);
    std::atomic<bool> formulas{false};
    velmora_json::run_parallel(count, count, [&](std::size_t i) {
      const std::string_view text = text_of(i);
      if (text.find("t=\"shared\"") != std::string_view::npos || text.find("t=\"array\"") != std::string_view::npos) {
        formulas = true;
      }
      base[i + 1] = count_cell_tags(text);
    });
    if (formulas) return false;
    for (std::size_t i = 0; i < count; ++i) base[i + 1] += base[i];
    const std::size_t total = base[count];
    // A part of bare "<c " tags must not make a list of empty cells before an error shows; nor
    // may the cells exceed what the budget would let through.
    if (total > rows.size() / kMinCellBytes || total > (TextBudget::kLimit - budget_->used) / kCellRecordCost) {
      return false;
    }
    sheet_.cells.reserve(total);
    char* const room = reinterpret_cast<char*>(sheet_.cells.data());
    // Faulted in by slices below, each of which may be too short for huge pages of its own.
    velmora_json::advise_huge_pages(room, total * sizeof(CellEntry));
    velmora_json::run_parallel(count, count, [&](std::size_t i) {
      velmora_json::prefault(room + base[i] * sizeof(CellEntry), (base[i + 1] - base[i]) * sizeof(CellEntry));
    });
    sheet_.cells.resize(total);

    std::atomic<bool> abandon{false};
    std::vector<std::unique_ptr<WorksheetReader>> slices;
    slices.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
      slices.push_back(std::unique_ptr<WorksheetReader>(new WorksheetReader(strings_, styles_, budget_->used, &abandon)));
      slices[i]->slots_ = std::span<CellEntry>(sheet_.cells.data() + base[i], base[i + 1] - base[i]);
      slices[i]->columns_styled_ = styled_columns();
      slices[i]->date1904_ = date1904_;
    }
    velmora_json::run_parallel(count, count, [&](std::size_t i) {
      if (!slices[i]->read_slice(text_of(i))) abandon = true;
    });

    bool whole = !abandon;
    std::uint64_t used = budget_->used;
    std::optional<std::uint64_t> last_key;
    for (const auto& slice : slices) {
      used += slice->own_budget_.used - budget_->used;
      left_out_ += slice->left_out_;
      if (slice->filled_ == 0) continue;
      if (last_key && key_of(slice->slots_.front()) <= *last_key) whole = false;
      last_key = slice->last_key_;
    }
    if (!whole || used > TextBudget::kLimit) {
      sheet_.cells.clear();
      return false;
    }

    // Stretches a slice did not fill (cells with nothing to keep) are closed up.
    std::size_t filled = 0;
    for (std::size_t i = 0; i < count; ++i) {
      WorksheetReader& slice = *slices[i];
      if (base[i] != filled) {
        std::move(sheet_.cells.begin() + static_cast<std::ptrdiff_t>(base[i]),
                  sheet_.cells.begin() + static_cast<std::ptrdiff_t>(base[i] + slice.filled_),
                  sheet_.cells.begin() + static_cast<std::ptrdiff_t>(filled));
      }
      filled += slice.filled_;
      for (const auto& [row, height] : slice.sheet_.row_heights) sheet_.row_heights[row] = height;
      for (const auto& [row, level] : slice.sheet_.row_outline) sheet_.row_outline[row] = level;
      for (const auto& run : slice.sheet_.row_runs) velmora_model::calc::add_row_run(sheet_, run.start_row, run.end_row, run.style);
      hidden_rows_.insert(slice.hidden_rows_.begin(), slice.hidden_rows_.end());
      collapsed_rows_.insert(slice.collapsed_rows_.begin(), slice.collapsed_rows_.end());
      fitted_rows_.insert(slice.fitted_rows_.begin(), slice.fitted_rows_.end());
      if (slice.row_known_) {
        row_ = slice.row_;
        next_row_ = slice.next_row_;
        next_col_ = slice.next_col_;
      }
    }
    sheet_.cells.erase(sheet_.cells.begin() + static_cast<std::ptrdiff_t>(filled), sheet_.cells.end());
    if (last_key) last_key_ = *last_key;
    budget_->used = used;
    reader.skip_read(to);
    sliced_ = true;
    return true;
  }

  // The offset of the first tag named `row_tag` ("<row", "<x:row") at or after `from`, or npos.
  static std::size_t next_row_tag(std::string_view rows, std::string_view row_tag, std::size_t from) {
    for (std::size_t at = rows.find(row_tag, from); at != std::string_view::npos; at = rows.find(row_tag, at + 1)) {
      const std::size_t after = at + row_tag.size();
      if (after >= rows.size()) return std::string_view::npos;
      const char c = rows[after];
      if (c == ' ' || c == '>' || c == '/' || c == '\t' || c == '\n' || c == '\r') return at;
    }
    return std::string_view::npos;
  }

  // One slice of rows: whether it was read whole, closing every element it opened, with nothing
  // in it that another slice decides.
  bool read_slice(std::string_view rows) {
    XmlReader reader(rows);
    const EventKind last = read_events(rows, reader);
    return last == EventKind::Eof && !foreign_ && !budget_->spent() && reader.open_elements() == 0;
  }

  static std::uint64_t key_of(const CellEntry& cell) { return (std::uint64_t{cell.row} << 32) | cell.col; }

  // Start tags "<c " and "<x:c ": sixteen bytes a step where the processor allows, as the
  // part is tens of megabytes.
  static std::size_t count_cell_tags(std::string_view xml) {
    std::size_t tags = 0;
    const char* p = xml.data();
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i lt = _mm_set1_epi8('<'), colon = _mm_set1_epi8(':'), c = _mm_set1_epi8('c'), space = _mm_set1_epi8(' ');
    // Byte counters of hits, summed before any can pass 255.
    while (i + 18 <= xml.size()) {
      __m128i counts = _mm_setzero_si128();
      for (int step = 0; step < 255 && i + 18 <= xml.size(); ++step, i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 1));
        const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + i + 2));
        const __m128i hit = _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(a, lt), _mm_cmpeq_epi8(a, colon)),
                                          _mm_and_si128(_mm_cmpeq_epi8(b, c), _mm_cmpeq_epi8(d, space)));
        counts = _mm_sub_epi8(counts, hit);
      }
      const __m128i sums = _mm_sad_epu8(counts, _mm_setzero_si128());
      tags += static_cast<std::size_t>(_mm_cvtsi128_si64(sums)) +
              static_cast<std::size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; i + 2 < xml.size(); ++i) {
      tags += static_cast<std::size_t>((p[i] == '<') | (p[i] == ':')) & static_cast<std::size_t>(p[i + 1] == 'c') &
              static_cast<std::size_t>(p[i + 2] == ' ');
    }
    return tags;
  }

  // A run of cells in a row, read straight from the text while each has the shape nearly
  // every producer writes: "<c" with only r, s and t attributes in double quotes (no
  // references or line breaks in them), then "/>", "></c>" or a value without references or
  // carriage returns. The first cell of another shape is left to the events.
  void plain_cells(std::string_view xml, XmlReader& reader) {
    if (in_f_ || in_v_ || in_t_ || rules_.takes_text()) return;
    const std::size_t from = reader.position();
    std::size_t at = from;
    while (!budget_->spent()) {
      const std::size_t after = plain_cell_at(xml, at);
      if (after == 0) break;
      at = after;
    }
    if (at != from) reader.skip_read(at);
  }

  // One cell at `at`: the offset after it, or 0 (nothing read) when it has another shape.
  std::size_t plain_cell_at(std::string_view xml, std::size_t at) {
    const char* p = xml.data() + at;
    const char* const end = xml.data() + xml.size();
    if (end - p < 4 || p[0] != '<' || p[1] != 'c' || p[2] != ' ') return 0;
    p += 3;
    std::optional<std::string_view> attrs[3];  // r, t, s
    for (;;) {
      while (p < end && *p == ' ') ++p;
      if (end - p < 3) return 0;
      if (*p == '>' || *p == '/') break;
      if (p[1] != '=' || p[2] != '"') return 0;
      const int k = p[0] == 'r' ? 0 : p[0] == 't' ? 1 : p[0] == 's' ? 2 : -1;
      if (k < 0 || attrs[k]) return 0;
      p += 3;
      const char* q = p;
      for (; q < end && *q != '"'; ++q) {
        if (*q == '&' || *q == '<' || *q == '\r' || *q == '\n' || *q == '\t') return 0;
      }
      if (end - q < 2 || (q[1] != ' ' && q[1] != '>' && q[1] != '/')) return 0;
      attrs[k] = std::string_view(p, static_cast<std::size_t>(q - p));
      p = q + 1;
    }
    std::string_view value;
    if (*p == '/') {
      if (p[1] != '>') return 0;
      p += 2;
    } else {
      const std::size_t body = plain_body(std::string_view(p + 1, static_cast<std::size_t>(end - p - 1)), value);
      if (body == 0) return 0;
      p += 1 + body;
    }
    begin_cell(attrs[0], attrs[1], attrs[2]);
    value_.assign(value);
    finish_cell();
    return static_cast<std::size_t>(p - xml.data());
  }

  // The shape nearly every cell has, read straight from the text: a start tag, then an empty
  // end or a value without references or carriage returns. Reads as the events would and
  // gives false for anything else (the events then take it).
  bool plain_cell(std::string_view xml, XmlReader& reader, const Tag& tag) {
    if (in_f_ || in_v_ || in_t_ || rules_.takes_text()) return false;
    const std::size_t at = reader.position();
    std::string_view value;
    const std::size_t body = plain_body(xml.substr(at), value);
    if (body == 0) return false;
    start_cell(tag);
    value_.assign(value);
    finish_cell();
    reader.close_read_element(at + body);
    return true;
  }

  // A cell's content after its start tag when it is "</c>" or a value without references or
  // carriage returns, then "</c>": the bytes it takes, or 0 for anything else.
  static std::size_t plain_body(std::string_view rest, std::string_view& value) {
    if (rest.starts_with("</c>")) return 4;
    if (!rest.starts_with("<v>")) return 0;
    const std::size_t lt = rest.find('<', 3);
    if (lt == std::string_view::npos || rest.substr(lt, 8) != "</v></c>") return 0;
    value = rest.substr(3, lt - 3);
    if (value.find_first_of("&\r") != std::string_view::npos) return 0;
    return lt + 8;
  }

  void on_text(const Event& e) {
    if (rules_.text(e)) return;
    if (band_) {
      append_event_text(e, band_text_);
      return;
    }
    if (in_f_) append_event_text(e, formula_);
    else if (in_t_ || in_v_) append_event_text(e, value_);
  }

  // A row's index: its number, or without one the row after the one before it.
  std::uint32_t row_index(const Tag& tag) {
    const auto r = get_attr(tag, "r");
    const auto n = r ? parse_u32(*r) : std::nullopt;
    std::uint32_t row = next_row_;
    if (n) {
      row = *n == 0 ? 0 : *n - 1;
      row_known_ = true;
    } else if (slice_ && !row_known_) {
      foreign_ = true;
    }
    next_row_ = row == UINT32_MAX ? UINT32_MAX : row + 1;
    return row;
  }

  void row_attrs(const Tag& tag, std::uint32_t index) {
    bool hidden = flag_attr(tag, "hidden");
    if (const auto ht = get_attr(tag, "ht")) {
      if (const auto v = parse_finite(*ht); v && *v <= 0) hidden = true;
      else if (v) {
        sheet_.row_heights[index] = row_px(*v);
        // A height the writing program fitted to the row's text, not one set by hand.
        if (flag_attr(tag, "customHeight")) fitted_rows_.erase(index);
        else fitted_rows_.insert(index);
      }
    }
    if (hidden) hidden_rows_.insert(index);
    if (flag_attr(tag, "collapsed")) collapsed_rows_.insert(index);
    if (const auto level = outline_level(tag)) sheet_.row_outline[index] = *level;
    // The style of the row's empty cells counts only where the row says it is its own; the
    // workbook's default (0) counts where it keeps a column's style (read before the rows) off them.
    if (flag_attr(tag, "customFormat")) {
      if (const auto v = get_attr(tag, "s")) {
        if (const auto k = parse_u64(*v); k && *k > 0 && *k < styles_.cell_xfs.size()) {
          velmora_model::calc::add_row_run(sheet_, index, index, styles_.cell_xfs[*k]);
        } else if (k && *k == 0 && styled_columns()) {
          velmora_model::calc::add_row_run(sheet_, index, index, CellStyle{});
        }
      }
    }
  }

  // Whether a column has a style of its own; a slice of the rows is told it.
  bool styled_columns() const {
    return columns_styled_ || std::any_of(sheet_.col_runs.begin(), sheet_.col_runs.end(), [](const ColumnRun& run) { return run.style.has_value(); });
  }

  // A row's or column's group depth; none for an ungrouped one, and none (counted as left out)
  // for a level no program writes.
  std::optional<double> outline_level(const Tag& tag) {
    const auto text = get_attr(tag, "outlineLevel");
    if (!text) return std::nullopt;
    const auto level = parse_u32(*text);
    if (!level || *level > 7) ++left_out_;
    if (!level || *level == 0 || *level > 7) return std::nullopt;
    return static_cast<double>(*level);
  }

  // An attribute's value as get_attr gives it, without a copy when nothing needs decoding.
  static std::optional<std::string_view> attr_text(std::optional<std::string_view> raw, std::string& scratch) {
    if (!raw) return std::nullopt;
    return velmora_zipxml::xml_utils::attr_value(*raw, scratch);
  }

  // A cell reference; the plain form every producer writes is read here, anything else by the
  // general reader.
  static std::optional<velmora_model::calc::CellAddress> cell_address(std::string_view r) {
    std::size_t i = 0;
    std::uint32_t col = 0;
    for (; i < r.size() && i < 3 && r[i] >= 'A' && r[i] <= 'Z'; ++i) col = col * 26 + static_cast<std::uint32_t>(r[i] - 'A' + 1);
    std::uint64_t row = 0;
    std::size_t j = i;
    for (; j < r.size() && j - i < 9 && r[j] >= '0' && r[j] <= '9'; ++j) row = row * 10 + static_cast<std::uint64_t>(r[j] - '0');
    if (i == 0 || j == i || j != r.size() || row == 0) return parse_cell_ref(r);
    return velmora_model::calc::CellAddress{static_cast<std::uint32_t>(row - 1), col - 1};
  }

  static CellType cell_type_of(std::optional<std::string_view> t) {
    if (!t) return CellType::Plain;
    if (*t == "s") return CellType::Shared;
    if (*t == "b") return CellType::Bool;
    if (*t == "e") return CellType::Error;
    if (*t == "str") return CellType::Str;
    if (*t == "inlineStr") return CellType::Inline;
    if (*t == "d") return CellType::Date;
    return CellType::Plain;
  }

  void start_cell(const Tag& tag) {
    static constexpr std::string_view kNames[] = {"r", "t", "s", "cm", "vm"};
    std::optional<std::string_view> raw[5];
    velmora_zipxml::xml_utils::find_attrs(tag, kNames, raw);
    begin_cell(attr_text(raw[0], scratch_[0]), attr_text(raw[1], scratch_[1]), attr_text(raw[2], scratch_[2]));
    if (raw[3] && dynamic_marks_ && !dynamic_marks_->empty()) {
      const auto mark = parse_u64(*raw[3]);
      dynamic_ = mark && dynamic_marks_->contains(*mark);
    }
    if (raw[4] && value_errors_ && !value_errors_->empty()) {
      const auto mark = parse_u64(*raw[4]);
      const auto found = mark ? value_errors_->find(*mark) : value_errors_->end();
      if (found != value_errors_->end()) value_error_ = found->second;
    }
  }

  // A cell from its decoded r, t and s attributes.
  void begin_cell(std::optional<std::string_view> r, std::optional<std::string_view> t,
                  std::optional<std::string_view> s) {
    if (slice_ && !row_known_) foreign_ = true;
    std::optional<velmora_model::calc::CellAddress> at;
    if (r) at = cell_address(*r);
    cell_row_ = at ? at->row : row_;
    cell_col_ = at ? at->col : next_col_;
    // The running column stops at the last column instead of wrapping to the first.
    next_col_ = cell_col_ == UINT32_MAX ? UINT32_MAX : cell_col_ + 1;
    cell_type_ = cell_type_of(t);
    cell_style_ = nullptr;
    if (s) {
      if (const auto index = parse_u64(*s); index && *index < styles_.cell_xfs.size()) {
        cell_style_ = &shared_styles_[*index];
      }
    }
    formula_.clear();
    value_.clear();
    shared_id_.reset();
    array_block_.reset();
    dynamic_ = false;
    value_error_.reset();
    in_phonetic_ = false;
    in_cell_ = true;
  }

  void formula_tag(const Tag& tag) {
    const auto t = get_attr(tag, "t");
    if (!t) return;
    if (slice_ && (*t == "shared" || *t == "array")) foreign_ = true;
    if (*t == "shared") {
      shared_id_ = get_attr(tag, "si");
    } else if (*t == "array" && in_cell_) {
      const auto ref = get_attr(tag, "ref");
      const auto range = ref ? parse_sqref_range(*ref) : std::nullopt;
      // A legacy array formula keeps its block; a dynamic array (marked by cell metadata the
      // metadata part defines so) spills again as it computes, its block only holding values aside.
      if (range && sound_block(*range)) {
        array_block_ = *range;
      } else {
        ++plain_arrays_;
      }
    }
  }

  // A block of an array formula starts at its own cell, stays on the sheet, holds no more cells
  // than an array the engine builds, and overlaps no block before it (only blocks still open at
  // this row can).
  bool sound_block(const MergedRange& b) {
    if (b.start_row != cell_row_ || b.start_col != cell_col_ || b.end_row >= kSheetRows || b.end_col >= kSheetCols ||
        b.end_row < b.start_row || b.end_col < b.start_col ||
        (std::uint64_t{b.end_row} - b.start_row + 1) * (std::uint64_t{b.end_col} - b.start_col + 1) >
            velmora_formula::functions::kMaxArrayCells) {
      return false;
    }
    std::erase_if(open_blocks_, [&](const MergedRange& r) { return r.end_row < cell_row_; });
    for (const MergedRange& r : open_blocks_) {
      if (r.start_row <= b.end_row && b.start_row <= r.end_row && r.start_col <= b.end_col && b.start_col <= r.end_col) {
        return false;
      }
    }
    return true;
  }

  // The anchor of an accepted block: the model keeps the block, and the cached values under it
  // are held aside for the recalculation to fill.
  void open_block(const MergedRange& b) {
    sheet_.array_formulas.push_back(b);
    hold_block(b);
  }

  // A dynamic array's block: no block of the model (the formula spills again as it computes),
  // but the file's values under it are held aside all the same.
  void hold_block(const MergedRange& b) {
    open_blocks_.push_back(b);
    if ((b.end_row > b.start_row || b.end_col > b.start_col) && arrays_.size() < kMaxOpenArrays) arrays_.push_back(b);
  }

  void on_start(const Tag& tag) {
    if (rules_.start(tag)) {
      if (slice_) foreign_ = true;
      return;
    }
    const std::string_view name = tag.local_name();
    if (name == "c") {
      start_cell(tag);
    } else if (name == "v") {
      in_v_ = true;
    } else if (name == "f") {
      formula_tag(tag);
      in_f_ = true;
    } else if (name == "t") {
      // A phonetic guide's reading is no part of the cell's text.
      in_t_ = !in_phonetic_;
    } else if (name == "rPh") {
      in_phonetic_ = true;
    } else if (name == "row") {
      row_ = row_index(tag);
      row_attrs(tag, row_);
      next_col_ = 0;
      in_row_ = true;
    } else if (const int band = band_of(name)) {
      band_ = band;
      band_text_.clear();
    } else if (name == "headerFooter") {
      const auto on = [&](std::string_view attr) {
        const auto v = get_attr(tag, attr);
        return v && (*v == "1" || *v == "true");
      };
      different_even_ = on("differentOddEven");
      different_first_ = on("differentFirst");
    } else {
      setting(tag, name);
    }
  }

  void setting(const Tag& tag, std::string_view name) {
    if (slice_ && (name == "tabColor" || name == "sheetProtection" || name == "autoFilter" || name == "hyperlink" ||
                   name.starts_with("page") || name == "sheetView")) {
      foreign_ = true;
    } else if (name == "sortState") {
      const auto ref = get_attr(tag, "ref");
      const auto range = ref ? velmora_model::calc::parse_cell_range(*ref) : std::nullopt;
      if (range) sheet_.sort_state = velmora_model::calc::SortState{*range, {}};
      else sheet_.sort_state.reset();
    } else if (name == "sortCondition") {
      const auto ref = get_attr(tag, "ref");
      const auto key = ref ? velmora_model::calc::parse_cell_range(*ref) : std::nullopt;
      const auto down = get_attr(tag, "descending");
      constexpr std::size_t kMaxKeys = 64;
      if (sheet_.sort_state && key && sheet_.sort_state->keys.size() < kMaxKeys) {
        sheet_.sort_state->keys.push_back({key->start_col, down && (*down == "1" || *down == "true")});
      }
    } else if (name == "rowBreaks" || name == "colBreaks") {
      break_rows_ = name == "rowBreaks";
    } else if (name == "brk") {
      // Only the breaks set by hand: the others fall where the page fills.
      const auto man = get_attr(tag, "man");
      const auto id = get_attr(tag, "id");
      const auto at = id ? parse_u32(*id) : std::nullopt;
      if (man && (*man == "1" || *man == "true") && at && *at > 0) {
        if (!sheet_.page) sheet_.page.emplace();
        auto& list = break_rows_ ? sheet_.page->row_breaks : sheet_.page->col_breaks;
        const auto place = std::lower_bound(list.begin(), list.end(), *at);
        if (list.size() < kMaxBreaks && (place == list.end() || *place != *at)) list.insert(place, *at);
      }
    } else if (name == "autoFilter") {
      const auto ref = get_attr(tag, "ref");
      sheet_.auto_filter = ref ? velmora_model::calc::parse_cell_range(*ref) : std::nullopt;
      if (!sheet_.auto_filter) ++left_out_;
    } else if (name == "tabColor") {
      if (auto c = cell_colour(tag, styles_.theme)) sheet_.tab_color = std::move(c);
    } else if (name == "sheetProtection") {
      sheet_.is_protected = get_attr(tag, "sheet").value_or("") != "0";
      if (!sheet_.is_protected) return;
      velmora_model::calc::SheetProtection p;
      for (const auto& action : kProtectionActions) {
        const auto v = get_attr(tag, action.name);
        if (!(v ? flag_attr(tag, action.name) : action.barred_by_default)) p.allowed.emplace_back(action.name);
      }
      const auto text = [&](std::string_view attr) -> std::optional<std::string> {
        const auto v = get_attr(tag, attr);
        if (!v || trim_unicode_whitespace(*v).empty()) return std::nullopt;
        return std::string(*v);
      };
      p.password = text("password");
      p.algorithm = text("algorithmName");
      p.hash = text("hashValue");
      p.salt = text("saltValue");
      if (const auto n = get_attr(tag, "spinCount")) p.spin_count = parse_u32(*n);
      sheet_.protection = std::move(p);
    } else if (name == "sheetView") {
      // The first view is the one programs open with.
      if (seen_view_) return;
      seen_view_ = true;
      const auto grid = get_attr(tag, "showGridLines");
      sheet_.hide_grid = grid && (*grid == "0" || *grid == "false");
      const auto zoom = get_attr(tag, "zoomScale");
      if (const auto z = zoom ? parse_u32(*zoom) : std::nullopt; z && *z != 100 && *z >= 10 && *z <= 400) sheet_.zoom = z;
    } else if (name == "sheetFormatPr") {
      const auto height = get_attr(tag, "defaultRowHeight");
      const auto points = height ? parse_finite(*height) : std::nullopt;
      if (points && *points > 0) sheet_.default_row_height = row_px(*points);
      const auto width = get_attr(tag, "defaultColWidth");
      const auto chars = width ? parse_finite(*width) : std::nullopt;
      if (chars && *chars > 0) sheet_.default_col_width = column_px(*chars, styles_.default_font_pt);
    } else {
      read_page_or_link(sheet_, tag, name);
    }
  }

  void on_empty(const Tag& tag) {
    if (rules_.empty(tag)) {
      if (slice_) foreign_ = true;
      return;
    }
    const std::string_view name = tag.local_name();
    if (slice_ && (name == "col" || name == "mergeCell" || name == "pane")) {
      foreign_ = true;
    } else if (name == "c") {
      start_cell(tag);
      finish_cell();
    } else if (name == "f") {
      formula_tag(tag);
    } else if (name == "row") {
      // An empty row still takes its place: a later row without its number follows it.
      const std::uint32_t row = row_index(tag);
      row_attrs(tag, row);
    } else if (name == "col") {
      col_tag(tag);
    } else if (name == "mergeCell") {
      const auto ref = get_attr(tag, "ref");
      if (!ref || ref->find(':') == std::string::npos) return;
      if (const auto r = velmora_model::calc::parse_cell_range(*ref)) sheet_.merges.push_back(*r);
    } else if (name == "pane") {
      if (get_attr(tag, "state").value_or("") != "frozen") return;
      auto split = [&](std::string_view attr) {
        const auto v = get_attr(tag, attr);
        return v ? parse_u32(*v).value_or(0) : 0u;
      };
      sheet_.freeze_cols = split("xSplit");
      sheet_.freeze_rows = split("ySplit");
      // Where the scrolled part stood, when not right past the frozen lines.
      if (const auto at = get_attr(tag, "topLeftCell")) {
        if (const auto cell = velmora_model::calc::parse_cell_ref(*at)) {
          if (cell->row > sheet_.freeze_rows) sheet_.pane_top_row = cell->row;
          if (cell->col > sheet_.freeze_cols) sheet_.pane_left_col = cell->col;
        }
      }
    } else {
      setting(tag, name);
    }
  }

  void col_tag(const Tag& tag) {
    const auto min_text = get_attr(tag, "min");
    const auto max_text = get_attr(tag, "max");
    const auto lo = min_text ? parse_u32(*min_text) : std::nullopt;
    const auto hi = max_text ? parse_u32(*max_text) : std::nullopt;
    if (!lo || !hi) return;
    const std::uint64_t first = *lo;
    const std::uint64_t last = std::min<std::uint64_t>(*hi, first + 256);
    std::optional<double> width;
    bool hidden = flag_attr(tag, "hidden");
    if (const auto w = get_attr(tag, "width")) {
      if (const auto v = parse_finite(*w)) {
        width = column_px(*v, styles_.default_font_pt);
        // No width at all hides the column, as the other programs show it.
        if (*v <= 0) hidden = true;
      }
    }
    const bool collapsed = flag_attr(tag, "collapsed");
    const auto level = outline_level(tag);
    for (std::uint64_t c = first; c <= last; ++c) {
      const std::uint32_t index = c == 0 ? 0 : static_cast<std::uint32_t>(c - 1);
      if (width) sheet_.col_widths[index] = *width;
      if (hidden) hidden_cols_.insert(index);
      if (collapsed) collapsed_cols_.insert(index);
      if (level) sheet_.col_outline[index] = *level;
    }
    // A run with a style of its own (0 is the workbook's default), or longer than the columns
    // spelled out above, is kept whole.
    std::optional<CellStyle> style;
    if (const auto v = get_attr(tag, "style")) {
      if (const auto k = parse_u64(*v); k && *k > 0 && *k < styles_.cell_xfs.size()) style = styles_.cell_xfs[*k];
    }
    const std::uint64_t end = std::min<std::uint64_t>(*hi, 16'384);  // the last column of a sheet
    if (first == 0 || end < first || (!style && end - first < velmora_model::calc::kSpelledColumns)) return;
    sheet_.col_runs.push_back(ColumnRun{static_cast<std::uint32_t>(first - 1), static_cast<std::uint32_t>(end - 1),
                                        std::move(style), width, hidden});
  }

  void on_end(const Tag& tag) {
    if (rules_.end(tag)) {
      if (slice_) foreign_ = true;
      return;
    }
    const std::string_view name = tag.local_name();
    if (name == "f") in_f_ = false;
    else if (name == "v") in_v_ = false;
    else if (name == "t") in_t_ = false;
    else if (name == "rPh") in_phonetic_ = false;
    else if (name == "c" && in_cell_) finish_cell();
    else if (name == "row") in_row_ = false;
    else if (band_ && band_of(name) == band_) {
      if (!band_text_.empty()) bands_[band_ - 1] = std::move(band_text_);
      band_text_.clear();
      band_ = 0;
    } else if (name == "headerFooter") {
      apply_bands();
    }
  }

  // Odd header and footer 1 and 2, even 3 and 4, first 5 and 6.
  static int band_of(std::string_view name) {
    static constexpr std::string_view kBands[] = {"oddHeader",  "oddFooter",   "evenHeader",
                                                  "evenFooter", "firstHeader", "firstFooter"};
    for (int i = 0; i < 6; ++i) {
      if (name == kBands[i]) return i + 1;
    }
    return 0;
  }

  // The bands read into the page; those of even and first pages only where the sheet has them
  // differ, and then both of the pair, blank or not.
  void apply_bands() {
    velmora_model::calc::SheetPage page = sheet_.page.value_or(velmora_model::calc::SheetPage{});
    page.header = std::move(bands_[0]);
    page.footer = std::move(bands_[1]);
    if (different_even_) {
      page.even_header = bands_[2].value_or("");
      page.even_footer = bands_[3].value_or("");
    }
    if (different_first_) {
      page.first_header = bands_[4].value_or("");
      page.first_footer = bands_[5].value_or("");
    }
    for (auto& band : bands_) band.reset();
    if (page != velmora_model::calc::SheetPage{}) sheet_.page = std::move(page);
  }

  // A plain value inside the range of an array formula, other than its anchor, is the
  // formula's cached result: the recalculation spills into that cell again. It is held aside
  // and put back only where the recalculation leaves the cell empty.
  bool covered_by_array() {
    if (arrays_.empty()) return false;
    std::erase_if(arrays_, [&](const MergedRange& r) { return r.end_row < cell_row_; });
    for (const MergedRange& r : arrays_) {
      if (cell_row_ >= r.start_row && cell_row_ <= r.end_row && cell_col_ >= r.start_col && cell_col_ <= r.end_col &&
          !(cell_row_ == r.start_row && cell_col_ == r.start_col)) {
        return true;
      }
    }
    return false;
  }

  // The recalculation reads a plain cell's raw text again. A text that would read back as
  // something else (a number, a truth value, a formula, nothing) keeps it behind an apostrophe,
  // so that "00123" or "=A1" stay the texts the file holds, and are written back as texts.
  static void keep_literal(CellEntry& cell) {
    if (!cell.value.is_text()) return;
    // A typed empty text is a text, as a lookup of "" finds it, not an empty cell.
    if (cell.value.text().empty()) {
      cell.raw = "'";
      return;
    }
    if (plainly_text(cell.value.text())) return;
    if (auto raw = velmora_formula::engine::raw_keeping_text(cell.value.text(), velmora_model::calc::FormulaLocale::En)) {
      cell.raw = std::move(*raw);
    }
  }

  // Whether a text certainly reads back as the same text: it begins with a character that
  // starts no number, truth value, formula or white space. Most texts are decided here.
  static bool plainly_text(std::string_view text) {
    const auto c = static_cast<unsigned char>(text.front());
    if (c >= 0x80) return c != 0xC2 && c != 0xE1 && c != 0xE2 && c != 0xE3;  // lead bytes of Unicode spaces
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'z' && lower != 't' && lower != 'f' && lower != 'd' && lower != 'y';
  }

  std::size_t value_text_size() const {
    if (cell_type_ == CellType::Shared) {
      const auto index = parse_u64(trim_unicode_whitespace(value_));
      return index && *index < strings_.size() ? strings_[*index].size() : 0;
    }
    return value_.size();
  }

  CellValue cell_value() {
    if (cell_type_ == CellType::Bool) {
      const std::string_view t = trim_unicode_whitespace(value_);
      const bool is_true = t == "1" || (value_.size() == 4 && (value_[0] | 0x20) == 't' && (value_[1] | 0x20) == 'r' &&
                                        (value_[2] | 0x20) == 'u' && (value_[3] | 0x20) == 'e');
      return CellValue::from_bool(is_true);
    }
    if (cell_type_ == CellType::Error) {
      if (value_error_) return CellValue::from_error(*value_error_);
      // Codes newer than the model's errors (#BLOCKED!, #CONNECT!, ...) keep their text.
      const CellError error = parse_excel_error(value_);
      if (error == CellError::Parse && trim_unicode_whitespace(value_) != "#ERROR!") {
        return CellValue::from_text(std::string(trim_unicode_whitespace(value_)));
      }
      return CellValue::from_error(error);
    }
    if (cell_type_ == CellType::Shared) {
      const auto index = parse_u64(trim_unicode_whitespace(value_));
      if (index && *index < strings_.size()) return CellValue::from_text(strings_[*index]);
      return CellValue();  // no text of the file: nothing, not a typed empty text
    }
    if (cell_type_ == CellType::Inline) return CellValue::from_text(decode_x_escapes(std::move(value_)));
    if (cell_type_ == CellType::Str) return CellValue::from_text(decode_x_escapes(std::move(value_)));
    if (cell_type_ == CellType::Date) {
      if (const auto when = parse_iso_datetime(value_)) {
        iso_date_ = *when;
        return CellValue::from_number(when->serial);
      }
    }
    const std::string_view t = trim_unicode_whitespace(value_);
    if (t.empty()) return CellValue();
    if (const auto n = parse_finite(t)) return CellValue::from_number(*n);
    return CellValue::from_text(std::move(value_));
  }

  void finish_cell() {
    in_cell_ = false;
    CellEntry cell;
    cell.row = cell_row_;
    cell.col = cell_col_;
    const std::string_view body = trim_unicode_whitespace(formula_);
    if (!body.empty()) {
      std::string_view b = body;
      while (!b.empty() && b.front() == '=') b.remove_prefix(1);
      std::string text = strip_function_prefixes(std::string(b));
      if (shared_id_) shared_[*shared_id_] = {cell_row_, cell_col_, text};
      cell.formula = "=" + text;
    } else if (shared_id_) {
      const auto it = shared_.find(*shared_id_);
      if (it != shared_.end()) {
        const auto& [row, col, master] = it->second;
        cell.formula = "=" + shift_formula_refs(master, std::int64_t{cell_row_} - row, std::int64_t{cell_col_} - col);
      }
    }
    shared_id_.reset();
    // A formula the file does not mark as an array is one of the file program's plain formulas.
    cell.intersects = cell.formula.has_value();
    if (array_block_) {
      if (cell.formula && dynamic_) {
        hold_block(*array_block_);
        cell.dynamic_array = true;
      }
      else if (cell.formula) open_block(*array_block_);
      else ++plain_arrays_;
      cell.intersects = false;
      array_block_.reset();
    }
    const bool in_array = !cell.formula && covered_by_array();
    // The budget is taken before any text is copied: value, raw text and style copies.
    std::uint64_t copied = kCellRecordCost + 2 * (cell.formula ? cell.formula->size() : 0);
    copied += (in_array ? 8 : 4) * value_text_size();
    if (cell_style_) copied += style_text_size(**cell_style_);
    if (!budget_->take(copied)) return;
    iso_date_.reset();
    cell.value = cell_value();
    cell.raw = cell.formula ? *cell.formula : velmora_model::calc::raw_text_of(cell.value);
    if (!cell.formula) keep_literal(cell);
    if (in_array) {
      if (held_ && !cell.raw.empty()) held_->push_back(cell);
      cell.value = CellValue();
      cell.raw.clear();
      cell.formula.reset();
    }
    if (cell.raw.empty() && !cell_style_) return;
    if (cell_style_) cell.style = *cell_style_;
    if (iso_date_ && cell.value.is_number()) date_cell(cell);
    else if (!date1904_ && cell.value.is_number()) before_march_1900(cell);
    store(std::move(cell));
  }

  // A date before the file's 29 February 1900 is a day later in the model's count, which has no
  // such day; that day itself reads as the 28th. Times of day alone stay as they are.
  void before_march_1900(CellEntry& cell) {
    const double serial = detail::file_serial_to_model(cell.value.number(), false);
    if (serial == cell.value.number() || !cell.style) return;
    const std::optional<std::string>& code = std::as_const(cell.style)->format_code;
    if (!code) return;
    auto it = dated_codes_.find(*code);
    if (it == dated_codes_.end()) {
      const auto format = velmora_formula::number_format::NumberFormat::parse(*code);
      it = dated_codes_.emplace(*code, format && format->shows_day()).first;
    }
    if (!it->second) return;
    cell.value = CellValue::from_number(serial);
    if (!cell.formula) cell.raw = velmora_model::calc::raw_text_of(cell.value);
  }

  // A cell written as an ISO date shows as one under a style without a format of its own; in a
  // workbook counted from 1904 its day is moved back, as every dated number is moved on later.
  void date_cell(CellEntry& cell) const {
    if (!cell.style) cell.style.emplace();
    const std::optional<std::string>& code = std::as_const(cell.style)->format_code;
    if (!code || code->empty() || general(*code)) {
      cell.style->format_code = !iso_date_->has_date ? "h:mm:ss" : iso_date_->has_time ? "m/d/yyyy h:mm" : "m/d/yyyy";
    }
    if (!date1904_ || !cell.style->format_code) return;
    const auto format = velmora_formula::number_format::NumberFormat::parse(*cell.style->format_code);
    if (!format || !format->shows_day()) return;
    cell.value = CellValue::from_number(cell.value.number() - 1462);
    if (!cell.formula) cell.raw = velmora_model::calc::raw_text_of(cell.value);
  }

  static bool general(std::string_view code) {
    constexpr std::string_view kGeneral = "general";
    if (code.size() != kGeneral.size()) return false;
    for (std::size_t i = 0; i < code.size(); ++i) {
      if ((code[i] | 0x20) != kGeneral[i]) return false;
    }
    return true;
  }

  // A second cell at one position replaces the first in its place. Cells in ascending order,
  // as every producer writes them, cannot repeat one; the positions are hashed from the first
  // cell out of order on.
  void store(CellEntry&& cell) {
    const std::uint64_t key = key_of(cell);
    if (slice_) {
      if ((filled_ > 0 && key <= last_key_) || filled_ == slots_.size()) {
        foreign_ = true;
        return;
      }
      last_key_ = key;
      slots_[filled_++] = std::move(cell);
      return;
    }
    if (positions_.empty()) {
      if (sheet_.cells.empty() || key > last_key_) {
        last_key_ = key;
        sheet_.cells.push_back(std::move(cell));
        return;
      }
      positions_.reserve(sheet_.cells.size() * 2);
      for (std::size_t i = 0; i < sheet_.cells.size(); ++i) {
        positions_.emplace((std::uint64_t{sheet_.cells[i].row} << 32) | sheet_.cells[i].col, i);
      }
    }
    const auto [it, fresh] = positions_.try_emplace(key, sheet_.cells.size());
    if (fresh) sheet_.cells.push_back(std::move(cell));
    else sheet_.cells[it->second] = std::move(cell);
  }

  const std::vector<std::string>& strings_;
  const ParsedStyles& styles_;
  TextBudget own_budget_;
  TextBudget* budget_;
  std::vector<CellEntry>* held_;
  RulesReader rules_;
  Sheet sheet_;
  std::set<std::uint32_t> hidden_rows_, hidden_cols_, collapsed_rows_, collapsed_cols_, fitted_rows_;
  bool columns_styled_ = false;
  std::uint32_t row_ = 0, next_row_ = 0, next_col_ = 0;
  bool in_row_ = false, in_cell_ = false, in_f_ = false, in_v_ = false, in_t_ = false, in_phonetic_ = false;
  // Inside a page band (band_of), its text so far, the bands read and whether even pages and
  // the first page have their own.
  int band_ = 0;
  std::string band_text_;
  std::optional<std::string> bands_[6];
  bool different_even_ = false, different_first_ = false;
  bool break_rows_ = true;  // inside rowBreaks rather than colBreaks
  bool seen_view_ = false;
  std::uint32_t cell_row_ = 0, cell_col_ = 0;
  CellType cell_type_ = CellType::Plain;
  std::optional<IsoDateTime> iso_date_;  // the current cell's, when it is written so
  std::string scratch_[3];
  std::vector<velmora_model::calc::BoxedOptional<CellStyle>> shared_styles_;
  const velmora_model::calc::BoxedOptional<CellStyle>* cell_style_ = nullptr;
  std::uint64_t last_key_ = 0;
  std::optional<std::string> shared_id_;
  std::string formula_, value_;
  std::unordered_map<std::string, std::tuple<std::uint32_t, std::uint32_t, std::string>> shared_;
  std::unordered_map<std::uint64_t, std::size_t> positions_;
  std::vector<MergedRange> arrays_;
  // Array blocks read so far that reach this row, and the one the current cell opens.
  std::vector<MergedRange> open_blocks_;
  std::optional<MergedRange> array_block_;
  // The cell's formula is a dynamic array (its metadata mark says so).
  bool dynamic_ = false;
  // 0: as many threads as the part's size and the idle cores allow.
  std::size_t threads_ = 0;
  bool slice_ = false;
  // A slice: whether a row tag with its number came, and whether something was met that
  // depends on what came before the slice.
  bool row_known_ = false;
  bool foreign_ = false;
  // A slice's stretch of the sheet's list, and how much of it the slice filled.
  std::span<CellEntry> slots_;
  std::size_t filled_ = 0;
  const std::atomic<bool>* abandon_ = nullptr;

 public:
  bool sliced_ = false;  // whether rows were read in slices
  std::size_t plain_arrays_ = 0;  // array formulas read as plain ones, their blocks unsound
  const std::set<std::uint64_t>* dynamic_marks_ = nullptr;  // see parse_worksheet_holding
  bool date1904_ = false;  // see parse_worksheet_holding
  std::unordered_map<std::string, bool> dated_codes_;  // whether each format code shows a day
  const std::map<std::uint64_t, CellError>* value_errors_ = nullptr;  // see parse_value_errors
  std::optional<CellError> value_error_;  // the error the cell's value metadata gives
  std::size_t left_out_ = 0;      // filters and outline levels that do not read
};

}  // namespace

Sheet parse_worksheet(std::string_view xml, std::string id, std::string name,
                      const std::vector<std::string>& shared_strings, const ParsedStyles& styles,
                      TextBudget* budget) {
  return WorksheetReader(std::move(id), std::move(name), shared_strings, styles, budget, nullptr, 0).run(xml);
}

namespace detail {

Sheet parse_worksheet_holding(std::string_view xml, std::string id, std::string name,
                              const std::vector<std::string>& shared_strings, const ParsedStyles& styles,
                              TextBudget& budget, std::vector<CellEntry>& held, std::size_t& plain_arrays,
                              std::size_t& left_out, const std::set<std::uint64_t>& dynamic_marks, bool date1904,
                              const std::map<std::uint64_t, CellError>& value_errors) {
  WorksheetReader reader(std::move(id), std::move(name), shared_strings, styles, &budget, &held, 0);
  reader.dynamic_marks_ = &dynamic_marks;
  reader.date1904_ = date1904;
  reader.value_errors_ = &value_errors;
  Sheet sheet = reader.run(xml);
  plain_arrays += reader.plain_arrays_;
  left_out += reader.left_out_;
  return sheet;
}

Sheet parse_worksheet_in_slices(std::string_view xml, const std::vector<std::string>& shared_strings,
                                const ParsedStyles& styles, TextBudget& budget, std::size_t slices, bool* sliced) {
  WorksheetReader reader("sheet-1", "Sheet1", shared_strings, styles, &budget, nullptr, slices);
  Sheet sheet = reader.run(xml);
  if (sliced) *sliced = reader.sliced_;
  return sheet;
}

}  // namespace detail

}  // namespace velmora_ooxml::xlsx
