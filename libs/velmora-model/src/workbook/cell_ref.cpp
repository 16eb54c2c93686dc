/*
 * Converts between spreadsheet cell text such as "B3" and zero-based row and column numbers.
 * Parsing gives nullopt for malformed or too large input, and the range parser runs the cell
 * parser on each side of the colon. Formatting goes the other way, joining the column letters to a
 * one-based row number.
 */
#include "velmora/model/workbook/cell_ref.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

#include "velmora/json/whitespace.h"

namespace velmora_model::calc {

std::optional<CellAddress> parse_cell_ref(std::string_view text) {
  std::string_view trimmed = velmora_json::trim_unicode_whitespace(text);
  std::string ref;
  ref.reserve(trimmed.size());
  for (char c : trimmed) {
    // Dollar signs are dropped wherever they stand, so "$B$3" reads as "B3".
    if (c != '$') ref.push_back(c);
  }
  std::size_t digit = ref.find_first_of("0123456789");
  if (digit == std::string::npos || digit == 0) return std::nullopt;

  constexpr std::uint64_t kMax = std::numeric_limits<std::uint32_t>::max();
  std::uint64_t col_value = 0;
  for (std::size_t i = 0; i < digit; ++i) {
    char c = ref[i];
    std::uint64_t place;
    if (c >= 'A' && c <= 'Z') {
      place = static_cast<std::uint64_t>(c - 'A' + 1);
    } else if (c >= 'a' && c <= 'z') {
      place = static_cast<std::uint64_t>(c - 'a' + 1);
    } else {
      return std::nullopt;
    }
    // Letters count from A = 1 with no zero digit: "AB" gives 1 * 26 + 2 = 28, stored as index 27.
    // Checking the limit at every letter keeps the 64-bit product from overflowing.
    col_value = col_value * 26 + place;
    if (col_value > kMax) return std::nullopt;
  }

  std::uint64_t row_value = 0;
  for (std::size_t i = digit; i < ref.size(); ++i) {
    char c = ref[i];
    if (c < '0' || c > '9') return std::nullopt;
    row_value = row_value * 10 + static_cast<std::uint64_t>(c - '0');
    if (row_value > kMax) return std::nullopt;
  }
  // Rows are one-based in text; row 0 would wrap in the subtraction below.
  if (row_value == 0) return std::nullopt;
  return CellAddress{static_cast<std::uint32_t>(row_value - 1),
                     static_cast<std::uint32_t>(col_value - 1)};
}

std::string col_index_to_label(std::uint32_t col) {
  std::string letters;
  std::uint32_t n = col;
  while (true) {
    letters.push_back(static_cast<char>('A' + n % 26));
    if (n < 26) break;
    // The - 1 makes up for the missing zero digit: 27 gives 'B', then 27 / 26 - 1 = 0 gives 'A',
    // reversed to "AB".
    n = n / 26 - 1;
  }
  std::reverse(letters.begin(), letters.end());
  return letters;
}

std::string format_cell_ref(std::uint32_t row, std::uint32_t col) {
  // The row number is computed in 64 bits, so row 4294967295 gives 4294967296.
  std::string out = col_index_to_label(col);
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, std::uint64_t{row} + 1);
  out.append(buf, res.ptr);
  return out;
}

std::optional<MergedRange> parse_cell_range(std::string_view text) {
  const std::size_t colon = text.find(':');
  const auto a = parse_cell_ref(text.substr(0, colon));
  // Without a colon the single cell serves as both corners; a second colon fails in the cell
  // parser.
  const auto b = colon == std::string_view::npos ? a : parse_cell_ref(text.substr(colon + 1));
  if (!a || !b) return std::nullopt;
  // Corners may come in any order: "B1:A3" gives rows 0 to 2 and columns 0 to 1.
  return MergedRange{std::min(a->row, b->row), std::min(a->col, b->col), std::max(a->row, b->row),
                     std::max(a->col, b->col)};
}

}  // namespace velmora_model::calc
