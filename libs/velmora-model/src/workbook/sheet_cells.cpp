#include "velmora/model/workbook/sheet_cells.h"

#include <algorithm>
#include <numeric>

namespace velmora_model::calc {
namespace {

// A dense grid is used while it costs at most this many slots per cell (plus a
// small floor for tiny sheets), and never more than 64 Mi slots.
constexpr std::uint64_t kSlotsPerCell = 4;
constexpr std::uint64_t kMinSlots = 4096;
constexpr std::uint64_t kMaxSlots = std::uint64_t{1} << 26;

const CellValue& empty_value() {
  static const CellValue empty;
  return empty;
}

}  // namespace

SheetCells::SheetCells(std::span<const CellEntry> cells) : cells_(cells) {
  if (cells.empty()) return;
  std::vector<std::uint32_t> order(cells.size());
  std::iota(order.begin(), order.end(), 0u);
  // Stable, so among entries of one cell the later one comes last.
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
    return key(cells[a].row, cells[a].col) < key(cells[b].row, cells[b].col);
  });
  keys_.reserve(order.size());
  positions_.reserve(order.size());
  for (std::uint32_t pos : order) {
    std::uint64_t k = key(cells[pos].row, cells[pos].col);
    if (!keys_.empty() && keys_.back() == k) {
      positions_.back() = pos;
    } else {
      keys_.push_back(k);
      positions_.push_back(pos);
    }
  }

  min_row_ = static_cast<std::uint32_t>(keys_.front() >> 32);
  max_row_ = static_cast<std::uint32_t>(keys_.back() >> 32);
  min_col_ = UINT32_MAX;
  max_col_ = 0;
  for (std::uint64_t k : keys_) {
    std::uint32_t c = static_cast<std::uint32_t>(k);
    min_col_ = std::min(min_col_, c);
    max_col_ = std::max(max_col_, c);
  }

  std::uint64_t rows = std::uint64_t{max_row_} - min_row_ + 1;
  std::uint64_t cols = std::uint64_t{max_col_} - min_col_ + 1;
  std::uint64_t budget = std::max(kMinSlots, kSlotsPerCell * keys_.size());
  if (rows <= kMaxSlots && cols <= kMaxSlots && rows * cols <= std::min(budget, kMaxSlots)) {
    grid_cols_ = static_cast<std::uint32_t>(cols);
    grid_.assign(rows * cols, kNone);
    for (std::size_t i = 0; i < keys_.size(); ++i) {
      std::uint32_t r = static_cast<std::uint32_t>(keys_[i] >> 32) - min_row_;
      std::uint32_t c = static_cast<std::uint32_t>(keys_[i]) - min_col_;
      grid_[std::size_t{r} * grid_cols_ + c] = positions_[i];
    }
  }
}

std::size_t SheetCells::lower_bound(std::uint64_t k) const {
  return static_cast<std::size_t>(std::lower_bound(keys_.begin(), keys_.end(), k) - keys_.begin());
}

std::size_t SheetCells::find(std::uint32_t row, std::uint32_t col) const {
  if (keys_.empty() || row < min_row_ || row > max_row_ || col < min_col_ || col > max_col_) {
    return npos;
  }
  if (!grid_.empty()) {
    std::uint32_t pos = grid_[std::size_t{row - min_row_} * grid_cols_ + (col - min_col_)];
    return pos == kNone ? npos : pos;
  }
  std::uint64_t k = key(row, col);
  std::size_t i = lower_bound(k);
  if (i == keys_.size() || keys_[i] != k) return npos;
  return positions_[i];
}

const CellValue& SheetCells::value(std::uint32_t row, std::uint32_t col) const {
  std::size_t pos = find(row, col);
  return pos == npos ? empty_value() : cells_[pos].value;
}

}  // namespace velmora_model::calc
