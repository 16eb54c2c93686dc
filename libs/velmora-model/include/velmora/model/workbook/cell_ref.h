#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/model/workbook/sheet_ranges.h"

namespace velmora_model::calc {

// A zero-based cell address.
struct CellAddress {
  std::uint32_t row = 0;
  std::uint32_t col = 0;

  friend bool operator==(const CellAddress&, const CellAddress&) = default;
};

// A1 text to a zero-based address. Unicode white space at the ends and every '$'
// are ignored, letters of either case; nothing when the text is not one cell or a
// part overflows 32 bits. No grid limit applies.
std::optional<CellAddress> parse_cell_ref(std::string_view text);

// "A1:C9" (either corner first, read as parse_cell_ref reads each) or a single cell, corners
// ordered; nothing when either part is no cell.
std::optional<MergedRange> parse_cell_range(std::string_view text);

// Zero-based column to its upper-case letters: 0 -> "A", 26 -> "AA".
std::string col_index_to_label(std::uint32_t col);

// Zero-based address to A1 text without '$': (9, 27) -> "AB10".
std::string format_cell_ref(std::uint32_t row, std::uint32_t col);

// Moves the A1 references of a formula's body by the given deltas; string literals and quoted
// sheet names are copied unchanged.
std::string shift_formula_refs(std::string_view body, std::int64_t row_delta, std::int64_t col_delta);

}  // namespace velmora_model::calc
