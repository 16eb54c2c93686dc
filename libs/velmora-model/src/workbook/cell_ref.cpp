#include "velmora/model/workbook/cell_ref.h"

#include <algorithm>
#include <charconv>
#include <cstddef>
#include <limits>

namespace velmora_model::calc {
namespace {

// The characters with the Unicode White_Space property.
bool is_white_space(char32_t c) {
  switch (c) {
    case 0x09: case 0x0A: case 0x0B: case 0x0C: case 0x0D: case 0x20:
    case 0x85: case 0xA0: case 0x1680: case 0x2028: case 0x2029:
    case 0x202F: case 0x205F: case 0x3000:
      return true;
    default:
      return c >= 0x2000 && c <= 0x200A;
  }
}

// Decodes the well-formed UTF-8 sequence at s[i]; returns its length, 0 if invalid.
std::size_t decode_at(std::string_view s, std::size_t i, char32_t& out) {
  unsigned char b0 = static_cast<unsigned char>(s[i]);
  if (b0 < 0x80) {
    out = b0;
    return 1;
  }
  std::size_t len = b0 >= 0xF0 ? 4 : b0 >= 0xE0 ? 3 : b0 >= 0xC0 ? 2 : 0;
  if (len == 0 || i + len > s.size()) return 0;
  char32_t c = b0 & (0x3F >> (len - 1));
  for (std::size_t k = 1; k < len; ++k) {
    unsigned char b = static_cast<unsigned char>(s[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    c = (c << 6) | (b & 0x3F);
  }
  out = c;
  return len;
}

std::string_view trim_white_space(std::string_view s) {
  // Leading.
  while (!s.empty()) {
    char32_t c;
    std::size_t len = decode_at(s, 0, c);
    if (len == 0 || !is_white_space(c)) break;
    s.remove_prefix(len);
  }
  // Trailing: step back over continuation bytes to the start of the last character.
  while (!s.empty()) {
    std::size_t start = s.size() - 1;
    while (start > 0 && s.size() - start < 4 &&
           (static_cast<unsigned char>(s[start]) & 0xC0) == 0x80) {
      --start;
    }
    char32_t c;
    std::size_t len = decode_at(s, start, c);
    if (len != s.size() - start || !is_white_space(c)) break;
    s.remove_suffix(len);
  }
  return s;
}

}  // namespace

std::optional<CellAddress> parse_cell_ref(std::string_view text) {
  std::string_view trimmed = trim_white_space(text);
  std::string ref;
  ref.reserve(trimmed.size());
  for (char c : trimmed) {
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

}  // namespace velmora_model::calc
