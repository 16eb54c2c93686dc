// Moves the references of a formula to the cell it is copied to (a shared formula's master to a
// cell that shares it, a rule's formula to another range). The text is not parsed: A1
// references, whole columns and whole rows are recognised by their shape.
#include <cstdint>
#include <string>

#include "velmora/model/workbook/cell_ref.h"

namespace velmora_model::calc {

namespace {

bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// One end of a whole-column (A:C) or whole-row (2:5) range at `i`: an optional '$', then 1 to 3
// letters or 1 to 10 digits. Returns the end of the match, or `i` when there is none.
std::size_t line_end(std::string_view s, std::size_t i, bool letters, bool& absolute, std::uint64_t& index) {
  std::size_t j = i;
  absolute = j < s.size() && s[j] == '$';
  if (absolute) ++j;
  const std::size_t start = j;
  index = 0;
  while (j < s.size() && (letters ? is_letter(s[j]) : is_digit(s[j])) && j - start < (letters ? 4 : 11)) {
    index = letters ? index * 26 + static_cast<std::uint64_t>((s[j] | 0x20) - 'a' + 1)
                    : index * 10 + static_cast<std::uint64_t>(s[j] - '0');
    ++j;
  }
  const std::size_t n = j - start;
  if (n == 0 || n > (letters ? 3u : 10u) || index == 0 || index > 0xFFFFFFFFull) return i;
  return j;
}

// A whole-column or whole-row range at `i` moved by the delta of its kind, appended to `out`;
// the end of the match, or `i` when there is none.
std::size_t shift_line_range(std::string_view s, std::size_t i, std::int64_t row_delta, std::int64_t col_delta,
                             std::string& out) {
  for (const bool letters : {true, false}) {
    bool abs1 = false, abs2 = false;
    std::uint64_t a = 0, b = 0;
    const std::size_t colon = line_end(s, i, letters, abs1, a);
    if (colon == i || colon >= s.size() || s[colon] != ':') continue;
    const std::size_t end = line_end(s, colon + 1, letters, abs2, b);
    if (end == colon + 1) continue;
    if (end < s.size() && (is_letter(s[end]) || is_digit(s[end]) || s[end] == '_' || s[end] == '(' || s[end] == '.')) {
      continue;
    }
    const std::int64_t delta = letters ? col_delta : row_delta;
    const auto put = [&](bool absolute, std::uint64_t index) {
      // Columns count from 0 as labels, rows from 1 as numbers.
      const std::int64_t at = static_cast<std::int64_t>(index) - (letters ? 1 : 0);
      const std::int64_t moved =
          absolute ? at : std::min<std::int64_t>(std::max<std::int64_t>(letters ? 0 : 1, at + delta), 0xFFFFFFFFll);
      if (absolute) out.push_back('$');
      if (letters) out += velmora_model::calc::col_index_to_label(static_cast<std::uint32_t>(moved));
      else out += std::to_string(moved);
    };
    put(abs1, a);
    out.push_back(':');
    put(abs2, b);
    return end;
  }
  return i;
}

}  // namespace

std::string shift_formula_refs(std::string_view body, std::int64_t row_delta, std::int64_t col_delta) {
  std::string out;
  out.reserve(body.size() + 8);
  bool in_string = false;
  std::size_t i = 0;
  while (i < body.size()) {
    const char c = body[i];
    if (c == '"') {
      in_string = !in_string;
      out.push_back(c);
      ++i;
      continue;
    }
    if (in_string) {
      out.push_back(c);
      ++i;
      continue;
    }
    if (c == '\'') {  // a quoted sheet name is copied as written ('' is an escaped quote)
      std::size_t j = i + 1;
      while (j < body.size()) {
        if (body[j] == '\'') {
          if (j + 1 < body.size() && body[j + 1] == '\'') {
            j += 2;
            continue;
          }
          break;
        }
        ++j;
      }
      const std::size_t end = j < body.size() ? j + 1 : j;
      out.append(body.substr(i, end - i));
      i = end;
      continue;
    }
    const bool boundary = i == 0 || !(is_letter(body[i - 1]) || is_digit(body[i - 1]) || body[i - 1] == '_');
    if (boundary) {
      if (const std::size_t end = shift_line_range(body, i, row_delta, col_delta, out); end != i) {
        i = end;
        continue;
      }
      std::size_t j = i;
      const bool col_abs = body[j] == '$';
      if (col_abs) ++j;
      const std::size_t letters_start = j;
      while (j < body.size() && is_letter(body[j]) && j - letters_start < 4) ++j;
      const std::size_t letters = j - letters_start;
      bool ok = letters >= 1 && letters <= 3;
      bool row_abs = false;
      std::uint64_t row = 0;
      std::size_t digits = 0;
      if (ok) {
        if (j < body.size() && body[j] == '$') {
          row_abs = true;
          ++j;
        }
        while (j < body.size() && is_digit(body[j])) {
          row = row * 10 + static_cast<std::uint64_t>(body[j] - '0');
          if (row > 0xFFFFFFFFull) ok = false;
          ++j;
          ++digits;
        }
        ok = ok && digits > 0 && row >= 1;
        if (ok && j < body.size() && (is_letter(body[j]) || body[j] == '_' || body[j] == '(')) ok = false;
      }
      if (ok) {
        std::int64_t col = 0;
        for (std::size_t k = letters_start; k < letters_start + letters; ++k) {
          col = col * 26 + ((body[k] | 0x20) - 'a' + 1);
        }
        col -= 1;
        std::int64_t new_col = col_abs ? col : std::max<std::int64_t>(0, col + col_delta);
        std::int64_t new_row = row_abs ? static_cast<std::int64_t>(row)
                                       : std::max<std::int64_t>(1, static_cast<std::int64_t>(row) + row_delta);
        new_col = std::min<std::int64_t>(new_col, 0xFFFFFFFFll);
        if (col_abs) out.push_back('$');
        out += velmora_model::calc::col_index_to_label(static_cast<std::uint32_t>(new_col));
        if (row_abs) out.push_back('$');
        out += std::to_string(new_row);
        i = j;
        continue;
      }
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

}  // namespace velmora_model::calc
