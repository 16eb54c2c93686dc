// A sheet's cell list read from text, the bulk of every workbook argument. Each cell's members
// are read in one pass without the record table's generic steps; a cell this pass does not
// take whole is read again by the record codec, which gives the exact message.
#include <array>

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

// The object form with each member at most once, in any order; false for anything else.
bool read_members(Reader& r, CellEntry& cell, RecentStyles& styles) {
  if (r.peek_ws() != '{' || !r.enter().ok()) return false;
  r.eat();
  constexpr unsigned kRow = 1, kCol = 2, kRaw = 4, kFormula = 8, kValue = 16, kStyle = 32;
  unsigned seen = 0;
  bool first = true;
  for (;;) {
    std::string_view key;
    auto more = r.next_key(key, first);
    if (!more.ok()) return false;
    if (!more.value()) break;
    const unsigned member = key == "row"       ? kRow
                            : key == "col"     ? kCol
                            : key == "raw"     ? kRaw
                            : key == "formula" ? kFormula
                            : key == "value"   ? kValue
                            : key == "style"   ? kStyle
                                               : 0;
    if ((seen & member) != 0 || !r.colon().ok()) return false;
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
      default: read = r.skip_value().ok(); break;
    }
    if (!read) return false;
  }
  r.leave();
  return (seen & (kRow | kCol | kRaw)) == (kRow | kCol | kRaw) && r.end_object().ok();
}

Status read_cell(Reader& r, CellEntry& cell, RecentStyles& styles) {
  const Reader::Mark start = r.mark();
  if (read_members(r, cell, styles)) return ok();
  r.reset(start);
  cell = CellEntry();
  return Codec<CellEntry>::read(r, cell);
}

}  // namespace

Status Codec<std::vector<CellEntry>>::read(Reader& r, std::vector<CellEntry>& cells) {
  // A check-only read keeps one cell at a time; the sequence codec knows how.
  if (CheckOnlyScope::active() || r.peek_ws() != '[') return SequenceCodec<CellEntry>::read(r, cells);
  return r.in_array([&]() -> Status {
    cells.clear();
    RecentStyles styles;
    bool first = true;
    for (;;) {
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) return ok();
      cells.emplace_back();
      VJ_TRY(read_cell(r, cells.back(), styles));
    }
  });
}

}  // namespace velmora_json
