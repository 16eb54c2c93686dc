// A sheet's cell list as compact JSON, the bulk of every workbook reply: written straight into
// the buffer, each style's text formed once and copied for every cell that shares it, and a
// long list split into slices written on several threads. The text is exactly what the record
// codecs write (they still write the pretty form).
#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <cmath>
#include <thread>
#include <vector>

#include "velmora/model/workbook/workbook_codecs.h"
#include "velmora/json/parallel.h"

namespace velmora_json {

namespace {

using velmora_model::calc::CellEntry;
using velmora_model::calc::CellStyle;
using velmora_model::calc::CellValue;

void append_uint(std::string& out, std::uint64_t v) {
  char buf[24];
  out.append(buf, std::to_chars(buf, buf + sizeof buf, v).ptr);
}

void append_value(std::string& out, const CellValue& v) {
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
  void append(std::string& out, const CellStyle& style) {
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
void append_cells(std::string& out, std::span<const CellEntry> cells, bool last_slice) {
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
    out += (i + 1 < cells.size() || !last_slice) ? "}," : "}";
  }
}

// What one cell's text takes, nearly always more than it needs, so that a buffer of this size
// is filled without growing.
std::size_t estimated_size(std::span<const CellEntry> cells) {
  std::size_t size = 2;
  for (const CellEntry& c : cells) {
    size += 120 + c.raw.size() + (c.formula ? c.formula->size() : 0);
    if (c.value.is_text()) size += c.value.text().size();
    if (c.style) size += 300;
  }
  return size;
}

// Below this many cells one thread writes the whole list.
constexpr std::size_t kSliceCells = 1 << 16;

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
  if (threads <= 1) {
    // A caller that sized the buffer for the whole document spares the estimate.
    if (out.capacity() - out.size() < cells.size() * 128) out.reserve(out.size() + estimated_size(cells));
    append_cells(out, cells, true);
    out += ']';
    return;
  }
  // Slices written side by side, the first straight into the buffer, then joined in order.
  const std::span<const CellEntry> all(cells);
  const std::size_t per = (cells.size() + threads - 1) / threads;
  threads = (cells.size() + per - 1) / per;  // no slice left empty
  out.reserve(out.size() + estimated_size(all));
  std::vector<std::string> texts(threads - 1);
  run_parallel(threads, threads, [&](std::size_t t) {
    const auto slice = all.subspan(t * per, std::min(per, all.size() - t * per));
    if (t == 0) {
      append_cells(out, slice, false);
      return;
    }
    texts[t - 1].reserve(estimated_size(slice));
    append_cells(texts[t - 1], slice, t + 1 == threads);
  });
  // The room the other slices go to is faulted in on several threads first: fresh pages cost
  // more than the copy.
  std::size_t need = 1;
  for (const std::string& text : texts) need += text.size();
  out.reserve(out.size() + need);
  char* const room = out.data() + out.size();
  const std::size_t share = need / threads + 1;
  run_parallel(threads, threads, [&](std::size_t t) {
    const std::size_t from = std::min(need, t * share);
    prefault(room + from, std::min(share, need - from));
  });
  for (std::string& text : texts) {
    out += text;
    std::string().swap(text);
  }
  out += ']';
}

}  // namespace velmora_json
