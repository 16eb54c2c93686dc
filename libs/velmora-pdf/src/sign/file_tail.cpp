#include "file_tail.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "line_scan.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign::detail {
namespace {

constexpr std::string_view kStartxref = "startxref";
constexpr std::string_view kEof = "%%EOF";
// More digits than any 64-bit offset has: not an offset.
constexpr std::size_t kMaxOffsetDigits = 20;

bool is_pdf_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\0';
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

bool is_marker_line(std::string_view line) {
  return line.starts_with(kSealMarker) || line.starts_with(kAnnotationMarker);
}

std::vector<std::size_t> ascending_order(const std::vector<std::uint64_t>& lengths) {
  std::vector<std::size_t> order(lengths.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
  return order;
}

// What one line of a file's tail is.
enum class LineKind { Empty, Eof, Marker, Startxref, Number, Other };

// `line` is a line's text without its line feed; `ended` tells whether a line feed follows.
LineKind classify(std::string_view line, bool ended) {
  if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  if (std::memchr(line.data(), '\r', line.size()) != nullptr) return LineKind::Other;
  if (line.empty()) return LineKind::Empty;
  if (line == kEof) return LineKind::Eof;
  if (is_marker_line(line)) return LineKind::Marker;
  if (line == kStartxref) return LineKind::Startxref;
  if (line.size() <= kMaxOffsetDigits && std::all_of(line.begin(), line.end(), is_digit))
    return LineKind::Number;
  return LineKind::Other;
}

std::string_view strip_cr(std::string_view line, bool ended) {
  if (ended && !line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

// The lines from some point to the end of the file, read backwards: whether they are all
// appended lines, the offset line still waiting for its "startxref" above it, and the offsets
// the "startxref" pairs carry (all must agree).
struct Suffix {
  bool broken = false;
  std::optional<std::string_view> pending_number;
  std::optional<std::string_view> offset;
  bool offsets_differ = false;

  void add_offset(std::string_view value) {
    if (offset && *offset != value) offsets_differ = true;
    offset = value;
  }

  // Puts one line in front of the suffix.
  void prepend(LineKind kind, std::string_view text) {
    if (broken) return;
    switch (kind) {
      case LineKind::Empty:
      case LineKind::Eof:
      case LineKind::Marker:
        if (pending_number) broken = true;
        return;
      case LineKind::Startxref:
        if (!pending_number) { broken = true; return; }
        add_offset(*pending_number);
        pending_number.reset();
        return;
      case LineKind::Number:
        if (pending_number) { broken = true; return; }
        pending_number = text;
        return;
      case LineKind::Other:
        broken = true;
        return;
    }
  }

  // Whether the suffix, as a whole tail, suits a sealed part whose last offset is `own`.
  bool suits(const std::optional<std::string_view>& own) const {
    if (broken || pending_number || offsets_differ) return false;
    return !offset || (own && *offset == *own);
  }
};

}  // namespace

std::vector<std::optional<std::string_view>> last_startxref_offsets(
    std::string_view bytes, const std::vector<std::uint64_t>& lengths) {
  std::vector<std::optional<std::string_view>> result(lengths.size());
  const std::vector<std::size_t> order = ascending_order(lengths);
  std::size_t next = 0;  // the first length in `order` not yet answered

  // The best keyword so far: where its digits begin and end.
  std::optional<std::pair<std::size_t, std::size_t>> best;
  auto answer_up_to = [&](std::size_t limit) {
    // Lengths that end at or before `limit` cannot see a keyword whose digits begin there.
    for (; next < order.size() && lengths[order[next]] <= limit; ++next) {
      if (!best) continue;
      std::size_t end = std::min<std::uint64_t>(best->second, lengths[order[next]]);
      result[order[next]] = bytes.substr(best->first, end - best->first);
    }
  };

  std::size_t line_start = 0;
  std::size_t lines_seen_to = 0;  // line feeds before this offset are accounted for
  std::size_t from = 0;
  for (;;) {
    std::size_t at = find_bytes(bytes, kStartxref, from);
    if (at == std::string_view::npos) break;
    from = at + kStartxref.size();
    if (at > lines_seen_to) {
      const void* lf = ::memrchr(bytes.data() + lines_seen_to, '\n', at - lines_seen_to);
      if (lf) line_start = static_cast<const char*>(lf) - bytes.data() + 1;
      lines_seen_to = at;
    }
    if (is_marker_line(bytes.substr(line_start, at - line_start))) continue;
    std::size_t digits = from;
    while (digits < bytes.size() && is_pdf_space(bytes[digits])) ++digits;
    std::size_t end = digits;
    while (end < bytes.size() && is_digit(bytes[end])) ++end;
    if (end == digits || end - digits > kMaxOffsetDigits) continue;
    answer_up_to(digits);
    best = std::make_pair(digits, end);
    from = end;
  }
  answer_up_to(SIZE_MAX);
  return result;
}

std::string append_marker_line(std::string_view input, std::string_view marker,
                               std::string_view json) {
  const auto offset = last_startxref_offsets(input, {input.size()}).front();
  std::string out;
  out.reserve(input.size() + marker.size() + json.size() + 40);
  out.append(input);
  if (out.empty() || out.back() != '\n') out.push_back('\n');
  out.append(marker).append(json).push_back('\n');
  if (offset) out.append(kStartxref).append("\n").append(*offset).push_back('\n');
  out.append(kEof).push_back('\n');
  return out;
}

std::vector<bool> only_appended_lines_follow(
    std::string_view bytes, const std::vector<std::uint64_t>& lengths,
    const std::vector<std::optional<std::string_view>>& offsets) {
  std::vector<bool> result(lengths.size(), false);
  std::vector<std::size_t> order = ascending_order(lengths);
  std::reverse(order.begin(), order.end());
  std::size_t next = 0;  // the first length in `order` (longest first) not yet answered

  // Lines are walked from the end; the suffix describes everything after the current line.
  Suffix suffix;
  std::size_t line_end = bytes.size();
  bool ended = false;  // whether a line feed follows the current line
  for (;;) {
    const void* lf = line_end == 0 ? nullptr : ::memrchr(bytes.data(), '\n', line_end);
    std::size_t line_start = lf ? static_cast<const char*>(lf) - bytes.data() + 1 : 0;

    // Tails that begin inside this line: their first line is the rest of it.
    for (; next < order.size() && lengths[order[next]] > line_start; ++next) {
      std::size_t from = std::min<std::uint64_t>(lengths[order[next]], line_end);
      std::string_view rest = bytes.substr(from, line_end - from);
      Suffix tail = suffix;
      tail.prepend(classify(rest, ended), strip_cr(rest, ended));
      result[order[next]] = tail.suits(offsets[order[next]]);
    }
    std::string_view line = bytes.substr(line_start, line_end - line_start);
    suffix.prepend(classify(line, ended), strip_cr(line, ended));
    // Tails that begin with this whole line.
    for (; next < order.size() && lengths[order[next]] == line_start; ++next)
      result[order[next]] = suffix.suits(offsets[order[next]]);

    if (suffix.broken || next == order.size() || line_start == 0) break;
    line_end = line_start - 1;
    ended = true;
  }
  return result;
}

}  // namespace velmora_pdf::sign::detail
