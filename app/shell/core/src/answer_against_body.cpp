#include "velmora/shell/answer_against_body.h"

#include <array>
#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

namespace velmora_lib {
namespace {

constexpr std::size_t npos = std::string_view::npos;

enum Key : std::uint8_t { kOther, kWorkbook, kSheets, kCells };

Key key_of(std::string_view name) {
  if (name == "workbook") return kWorkbook;
  if (name == "sheets") return kSheets;
  if (name == "cells") return kCells;
  return kOther;
}

bool is_space(char c) { return c == ' ' || c == '\n' || c == '\r' || c == '\t'; }

std::size_t skip_space(std::string_view s, std::size_t i) {
  while (i < s.size() && is_space(s[i])) ++i;
  return i;
}

// Past the string whose opening quote is at `i`; npos when it is cut short.
std::size_t string_end(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
  for (++i; i < n; ++i) {
    const char c = p[i];
    if (c == '"') return i + 1;
    if (c == '\\') ++i;
  }
  return npos;
}

// Past the object or list that opens at `i`; npos when it is cut short.
std::size_t nested_end(std::string_view s, std::size_t i) {
  const char* p = s.data();
  const std::size_t n = s.size();
  std::size_t depth = 0;
  for (; i < n; ++i) {
    switch (p[i]) {
      case '"':
        i = string_end(s, i);
        if (i == npos) return npos;
        --i;
        break;
      case '{':
      case '[':
        ++depth;
        break;
      case '}':
      case ']':
        if (--depth == 0) return i + 1;
        break;
      default:
        break;
    }
  }
  return npos;
}

// Past the value that starts at `i` (no space before it).
std::size_t value_end(std::string_view s, std::size_t i) {
  if (i >= s.size()) return npos;
  if (s[i] == '"') return string_end(s, i);
  if (s[i] == '{' || s[i] == '[') return nested_end(s, i);
  while (i < s.size() && !is_space(s[i]) && s[i] != ',' && s[i] != '}' && s[i] != ']') ++i;
  return i;
}

// The value of the member `key` of the object `entry` (its own member, not a nested one's); empty
// when it has none or the object does not read.
std::string_view member(std::string_view entry, std::string_view key) {
  std::size_t i = skip_space(entry, 1);
  while (i < entry.size() && entry[i] == '"') {
    const std::size_t name_end = string_end(entry, i);
    if (name_end == npos) return {};
    const std::string_view name = entry.substr(i + 1, name_end - i - 2);
    i = skip_space(entry, name_end);
    if (i >= entry.size() || entry[i] != ':') return {};
    i = skip_space(entry, i + 1);
    const std::size_t end = value_end(entry, i);
    if (end == npos) return {};
    if (name == key) return entry.substr(i, end - i);
    i = skip_space(entry, end);
    if (i >= entry.size() || entry[i] != ',') return {};
    i = skip_space(entry, i + 1);
  }
  return {};
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Whether a number goes on at `s[i]`, just after a ".0" (which is then not a whole number's).
bool number_goes_on(std::string_view s, std::size_t i) {
  return i < s.size() && (is_digit(s[i]) || s[i] == 'e' || s[i] == 'E');
}

bool whole_zero_at(std::string_view s, std::size_t i) {
  return i + 1 < s.size() && s[i] == '.' && s[i + 1] == '0' && !number_goes_on(s, i + 2);
}

// Whether the ".0" at `s[i]` would end a whole number's first fraction: digits before it, and no
// point before those.
bool ends_whole_number(std::string_view s, std::size_t i) {
  if (!whole_zero_at(s, i)) return false;
  std::size_t k = i;
  while (k > 0 && is_digit(s[k - 1])) --k;
  return k < i && (k == 0 || s[k - 1] != '.');
}

constexpr std::uint64_t kLow7 = 0x7f7f7f7f7f7f7f7full;

// 0x80 in each byte of `word` that is `byte`'s, 0 in the others.
std::uint64_t bytes_of(std::uint64_t word, std::uint64_t byte) {
  const std::uint64_t v = word ^ (byte * 0x0101010101010101ull);
  return ~(((v & kLow7) + kLow7) | v | kLow7);
}

// Where the text equal to `sent` ends in `s` from `at`; npos when it differs. Equal means the same
// bytes, except that outside strings a ".0" ending a number's first fraction is left out on
// either side (the back end writes a whole number "630.0", the page "630"). Equal bytes go eight
// at a time, with only their quotes counted; whether a difference lies inside a string and after a
// whole number is worked out where they differ.
std::size_t same_end(std::string_view sent, std::string_view s, std::size_t at) {
  if (s.size() - at >= sent.size() && s.compare(at, sent.size(), sent) == 0) return at + sent.size();
  const char* a = sent.data();
  const char* b = s.data();
  const std::size_t na = sent.size();
  const std::size_t nb = s.size();
  std::size_t i = 0;
  std::size_t j = at;
  bool in_string = false;
  for (;;) {
    while (i + 8 <= na && j + 8 <= nb) {
      std::uint64_t x;
      std::uint64_t y;
      std::memcpy(&x, a + i, 8);
      std::memcpy(&y, b + j, 8);
      if (x != y || bytes_of(x, '\\') != 0) break;
      in_string ^= (std::popcount(bytes_of(x, '"')) & 1) != 0;
      i += 8;
      j += 8;
    }
    const std::size_t stop = i + 8;
    while (i < stop && i < na && j < nb && a[i] == b[j]) {
      const char c = a[i];
      ++i;
      ++j;
      if (c == '"') {
        in_string = !in_string;
      } else if (c == '\\') {
        // Only inside a string: the escaped byte is compared, never taken for a quote.
        if (i >= na || j >= nb || a[i] != b[j]) return npos;
        ++i;
        ++j;
      }
    }
    if (i == na) {
      if (!in_string && ends_whole_number(s, j)) j += 2;
      return j;
    }
    if (i >= stop) continue;
    if (in_string) return npos;
    if (ends_whole_number(s, j)) {
      j += 2;
    } else if (ends_whole_number(sent, i)) {
      i += 2;
    } else {
      return npos;
    }
  }
}

bool same_value(std::string_view a, std::string_view b) {
  return !a.empty() && !b.empty() && same_end(a, b, 0) == b.size();
}

// Whether `answered` stands for the same cell as `sent`.
bool same_place(std::string_view sent, std::string_view answered) {
  return same_value(member(sent, "row"), member(answered, "row")) &&
         same_value(member(sent, "col"), member(answered, "col"));
}

struct Frame {
  bool object;
  Key key;
  std::size_t index;
};

// Walks `text`, one JSON value, and calls `list(sheet, at)` at each workbook.sheets[sheet].cells
// list, `at` just past its "["; it answers where the list's "]" is, or npos to stop. False when
// the text does not scan.
template <class List>
bool walk(std::string_view text, List&& list) {
  std::vector<Frame> frames;
  bool began = false;
  bool expect_key = false;
  Key last_key = kOther;
  std::size_t i = 0;
  const std::size_t n = text.size();
  while (i < n) {
    const char c = text[i];
    switch (c) {
      case '"': {
        if (frames.empty()) return false;
        const std::size_t end = string_end(text, i);
        if (end == npos) return false;
        if (expect_key) {
          last_key = key_of(text.substr(i + 1, end - i - 2));
          expect_key = false;
        }
        i = end;
        continue;
      }
      case ':':
        if (frames.empty() || !frames.back().object) return false;
        frames.back().key = last_key;
        last_key = kOther;
        break;
      case ',':
        if (frames.empty()) return false;
        if (frames.back().object) expect_key = true;
        else ++frames.back().index;
        break;
      case '{':
      case '[':
        if (frames.empty() && began) return false;
        began = true;
        frames.push_back({c == '{', kOther, 0});
        expect_key = c == '{';
        if (c == '[' && frames.size() == 5 && frames[0].object && frames[0].key == kWorkbook &&
            frames[1].object && frames[1].key == kSheets && !frames[2].object && frames[3].object &&
            frames[3].key == kCells) {
          const std::size_t close = list(frames[2].index, i + 1);
          if (close == npos || close >= n || text[close] != ']') return false;
          frames.pop_back();
          i = close + 1;
          continue;
        }
        break;
      case '}':
      case ']':
        if (frames.empty() || frames.back().object != (c == '}')) return false;
        frames.pop_back();
        expect_key = false;
        break;
      default:
        if (frames.empty() && !is_space(c)) return false;
        break;
    }
    ++i;
  }
  return began && frames.empty();
}

void put_count(std::string& out, std::size_t count) {
  std::array<char, 24> digits;
  const auto r = std::to_chars(digits.data(), digits.data() + digits.size(), count);
  out.append(digits.data(), r.ptr);
}

}  // namespace

ArgumentLists scan_argument_lists(std::string_view args) {
  ArgumentLists lists;
  // Room for an entry every 48 bytes is only reserved: pages are taken as entries are met.
  lists.bounds.reserve(args.size() / 24);
  const bool ok = walk(args, [&](std::size_t sheet, std::size_t at) -> std::size_t {
    if (sheet >= lists.sheets.size()) lists.sheets.resize(sheet + 1, {0, npos});
    ArgumentLists::Sheet& s = lists.sheets[sheet];
    if (s.count != npos) return npos;
    s.first = lists.bounds.size() / 2;
    std::size_t i = skip_space(args, at);
    if (i < args.size() && args[i] != ']') {
      for (;;) {
        if (i >= args.size() || args[i] != '{') return npos;
        const std::size_t end = nested_end(args, i);
        if (end == npos) return npos;
        lists.bounds.push_back(i);
        lists.bounds.push_back(end);
        i = skip_space(args, end);
        if (i >= args.size() || args[i] == ']') break;
        if (args[i] != ',') return npos;
        i = skip_space(args, i + 1);
      }
    }
    s.count = lists.bounds.size() / 2 - s.first;
    return i;
  });
  lists.ok = ok;
  if (!ok) {
    lists.bounds = {};
    lists.sheets.clear();
  }
  return lists;
}

bool write_answer_against_body(const ArgumentLists& lists, std::string_view args, std::string_view answer,
                               std::string& out) {
  if (!lists.ok) return false;
  const std::size_t original = out.size();
  std::size_t copied = 0;
  std::vector<bool> met;
  const bool ok = walk(answer, [&](std::size_t sheet, std::size_t at) -> std::size_t {
    if (sheet >= met.size()) met.resize(sheet + 1, false);
    if (met[sheet]) return npos;
    met[sheet] = true;
    out.append(answer.substr(copied, at - copied));
    const std::size_t list_out = out.size();
    const bool was_sent = sheet < lists.sheets.size() && lists.sheets[sheet].count != npos;
    const std::size_t count = was_sent ? lists.sheets[sheet].count : 0;
    const std::size_t* bounds = was_sent ? lists.bounds.data() + 2 * lists.sheets[sheet].first : nullptr;
    bool plain = !was_sent;
    std::size_t j = 0;
    std::size_t run = 0;
    bool first = true;
    auto item = [&] {
      if (!first) out.push_back(',');
      first = false;
    };
    auto flush = [&] {
      if (run == 0) return;
      item();
      put_count(out, run);
      run = 0;
    };
    std::size_t i = skip_space(answer, at);
    if (i < answer.size() && answer[i] != ']') {
      for (;;) {
        if (i >= answer.size() || answer[i] != '{') return npos;
        bool equal = false;
        std::size_t end = npos;
        if (!plain && j < count) {
          const std::string_view sent = args.substr(bounds[2 * j], bounds[2 * j + 1] - bounds[2 * j]);
          end = same_end(sent, answer, i);
          equal = end != npos;
          if (!equal) {
            end = nested_end(answer, i);
            if (end == npos) return npos;
            // An entry that is not the cell sent in its place: the worker takes such a list whole.
            if (!same_place(sent, answer.substr(i, end - i))) plain = true;
          }
        } else {
          end = nested_end(answer, i);
          if (end == npos) return npos;
        }
        if (equal) {
          ++run;
        } else if (!plain) {
          flush();
          item();
          out.append(answer.substr(i, end - i));
        }
        ++j;
        i = skip_space(answer, end);
        if (i >= answer.size() || answer[i] == ']') break;
        if (answer[i] != ',') return npos;
        i = skip_space(answer, i + 1);
      }
    }
    if (i >= answer.size()) return npos;
    if (j < count) plain = true;
    if (plain) {
      out.resize(list_out);
      out.append(answer.substr(at, i - at));
    } else {
      flush();
    }
    copied = i;
    return i;
  });
  if (!ok || met.empty()) {
    out.resize(original);
    return false;
  }
  out.append(answer.substr(copied));
  return true;
}

bool answer_form_asked(std::string_view header, std::string_view form) {
  while (!header.empty()) {
    const std::size_t comma = header.find(',');
    std::string_view part = header.substr(0, comma);
    while (!part.empty() && is_space(part.front())) part.remove_prefix(1);
    while (!part.empty() && is_space(part.back())) part.remove_suffix(1);
    if (part == form) return true;
    if (comma == npos) break;
    header.remove_prefix(comma + 1);
  }
  return false;
}

}  // namespace velmora_lib
