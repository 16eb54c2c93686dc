// A1 cell addresses, as the parser needs them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace velmora_formula::detail {

struct CellAddress {
  std::uint32_t row;
  std::uint32_t col;
};

// A1 text (white space at the ends and every '$' ignored, letters of either
// case) to a zero-based address; none when the text is not one cell address or
// a part overflows 32 bits. No grid limit.
std::optional<CellAddress> parse_cell_ref(std::string_view text);

}  // namespace velmora_formula::detail
