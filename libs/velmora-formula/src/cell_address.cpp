#include "cell_address.h"

#include <string>

#include "unicode.h"

namespace velmora_formula::detail {

std::optional<CellAddress> parse_cell_ref(std::string_view text) {
  std::string bare;
  for (char c : unicode::trim_white_space(text)) {
    if (c != '$') bare.push_back(c);
  }
  std::size_t split = 0;
  while (split < bare.size() && !(bare[split] >= '0' && bare[split] <= '9')) ++split;
  if (split == 0 || split == bare.size()) return std::nullopt;

  std::uint64_t col = 0;
  for (std::size_t i = 0; i < split; ++i) {
    const char c = bare[i];
    int letter;
    if (c >= 'A' && c <= 'Z') {
      letter = c - 'A' + 1;
    } else if (c >= 'a' && c <= 'z') {
      letter = c - 'a' + 1;
    } else {
      return std::nullopt;
    }
    col = col * 26 + static_cast<std::uint64_t>(letter);
    if (col > 0xFFFFFFFFu) return std::nullopt;
  }
  std::uint64_t row = 0;
  for (std::size_t i = split; i < bare.size(); ++i) {
    const char c = bare[i];
    if (c < '0' || c > '9') return std::nullopt;
    row = row * 10 + static_cast<std::uint64_t>(c - '0');
    if (row > 0xFFFFFFFFu) return std::nullopt;
  }
  if (row == 0) return std::nullopt;
  return CellAddress{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(col - 1)};
}

}  // namespace velmora_formula::detail
