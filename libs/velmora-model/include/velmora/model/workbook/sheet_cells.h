#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "velmora/model/workbook/cell_entry.h"

namespace velmora_model::calc {

// Read access to one sheet's cells by (row, col), for the formula engine and the
// exporters. Built once from the sheet's cell list in O(n log n); lookups are a
// direct index into a dense grid when the used block is compact, else a binary
// search. The index keeps positions into the list it was built from: rebuild it
// after the list is reordered, grown or shrunk (changing a cell's value in place
// is fine). When two entries name one cell, the later one in the list wins.
class SheetCells {
 public:
  static constexpr std::size_t npos = static_cast<std::size_t>(-1);

  SheetCells() = default;
  explicit SheetCells(std::span<const CellEntry> cells);

  // Position in the list of the entry at (row, col), or npos.
  std::size_t find(std::uint32_t row, std::uint32_t col) const;
  // The entry at (row, col), or nullptr.
  const CellEntry* entry(std::uint32_t row, std::uint32_t col) const {
    std::size_t pos = find(row, col);
    return pos == npos ? nullptr : &cells_[pos];
  }
  // The value at (row, col); Empty for a cell without an entry.
  const CellValue& value(std::uint32_t row, std::uint32_t col) const;

  // Calls f(const CellEntry&) for every entry inside the inclusive rectangle,
  // row by row, left to right. Cost follows the entries inside, not the area.
  template <class F>
  void for_each_in(std::uint32_t first_row, std::uint32_t first_col, std::uint32_t last_row,
                   std::uint32_t last_col, F&& f) const;

  // Number of distinct cells indexed.
  std::size_t size() const { return keys_.size(); }
  bool empty() const { return keys_.empty(); }
  // Largest row and column over all entries; (0, 0) when there are none.
  std::uint32_t max_row() const { return max_row_; }
  std::uint32_t max_col() const { return max_col_; }

 private:
  static std::uint64_t key(std::uint32_t row, std::uint32_t col) {
    return (std::uint64_t{row} << 32) | col;
  }
  std::size_t lower_bound(std::uint64_t k) const;

  std::span<const CellEntry> cells_;
  std::vector<std::uint64_t> keys_;       // sorted, one per distinct cell
  std::vector<std::uint32_t> positions_;  // list position for each key
  std::vector<std::uint32_t> grid_;       // dense positions (kNone when empty), or empty
  std::uint32_t min_row_ = 0, min_col_ = 0, max_row_ = 0, max_col_ = 0;
  std::uint32_t grid_cols_ = 0;
  static constexpr std::uint32_t kNone = UINT32_MAX;
};

template <class F>
void SheetCells::for_each_in(std::uint32_t first_row, std::uint32_t first_col,
                             std::uint32_t last_row, std::uint32_t last_col, F&& f) const {
  if (keys_.empty() || first_row > last_row || first_col > last_col) return;
  if (first_row < min_row_) first_row = min_row_;
  if (last_row > max_row_) last_row = max_row_;
  if (first_col < min_col_) first_col = min_col_;
  if (last_col > max_col_) last_col = max_col_;
  if (first_row > last_row || first_col > last_col) return;
  if (!grid_.empty()) {
    for (std::uint32_t r = first_row;; ++r) {
      const std::uint32_t* row = &grid_[std::size_t{r - min_row_} * grid_cols_];
      for (std::uint32_t c = first_col;; ++c) {
        std::uint32_t pos = row[c - min_col_];
        if (pos != kNone) f(cells_[pos]);
        if (c == last_col) break;
      }
      if (r == last_row) break;
    }
    return;
  }
  std::size_t i = lower_bound(key(first_row, first_col));
  while (i < keys_.size()) {
    std::uint64_t k = keys_[i];
    std::uint32_t r = static_cast<std::uint32_t>(k >> 32);
    std::uint32_t c = static_cast<std::uint32_t>(k);
    if (r > last_row) break;
    if (c < first_col) {
      i = lower_bound(key(r, first_col));
    } else if (c > last_col) {
      if (r == last_row) break;
      i = lower_bound(key(r + 1, first_col));
    } else {
      f(cells_[positions_[i]]);
      ++i;
    }
  }
}

}  // namespace velmora_model::calc
