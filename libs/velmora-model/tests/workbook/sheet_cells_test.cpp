#include "velmora/model/workbook/sheet_cells.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace velmora_model::calc {
namespace {

CellEntry cell(std::uint32_t row, std::uint32_t col, double v) {
  CellEntry e;
  e.row = row;
  e.col = col;
  e.value = CellValue::from_number(v);
  return e;
}

std::vector<std::pair<std::uint32_t, std::uint32_t>> visit(const SheetCells& index,
                                                           std::uint32_t r0, std::uint32_t c0,
                                                           std::uint32_t r1, std::uint32_t c1) {
  std::vector<std::pair<std::uint32_t, std::uint32_t>> seen;
  index.for_each_in(r0, c0, r1, c1, [&](const CellEntry& e) { seen.emplace_back(e.row, e.col); });
  return seen;
}

// The same cells in a compact block (dense grid) and spread far apart (sorted
// keys) must answer alike.
TEST(SheetCells, LookupAndRangesInBothLayouts) {
  for (std::uint32_t spread : {1u, 100000u}) {
    std::vector<CellEntry> cells = {cell(2 * spread, 1, 5), cell(0, 0, 1), cell(0, 3, 2),
                                    cell(2 * spread, 0, 4), cell(spread, 2, 3)};
    SheetCells index(cells);
    EXPECT_EQ(index.size(), 5u);
    EXPECT_EQ(index.find(0, 0), 1u);
    EXPECT_EQ(index.entry(spread, 2)->value, CellValue::from_number(3));
    EXPECT_EQ(index.find(spread, 1), SheetCells::npos);
    EXPECT_EQ(index.find(4294967295u, 4294967295u), SheetCells::npos);
    EXPECT_TRUE(index.value(spread + 1, 3).is_empty());
    EXPECT_EQ(index.max_row(), 2 * spread);
    EXPECT_EQ(index.max_col(), 3u);

    using Seen = std::vector<std::pair<std::uint32_t, std::uint32_t>>;
    EXPECT_EQ(visit(index, 0, 0, 4294967295u, 4294967295u),
              (Seen{{0, 0}, {0, 3}, {spread, 2}, {2 * spread, 0}, {2 * spread, 1}}));
    EXPECT_EQ(visit(index, 0, 1, 2 * spread, 2), (Seen{{spread, 2}, {2 * spread, 1}}));
    EXPECT_EQ(visit(index, 1, 0, 2 * spread - 1, 4), (Seen{{spread, 2}}));
    EXPECT_TRUE(visit(index, 0, 1, 0, 2).empty());
    EXPECT_TRUE(visit(index, 5, 0, 4, 9).empty());  // reversed rectangle
  }
}

TEST(SheetCells, LaterDuplicateWinsAndEmptySheet) {
  std::vector<CellEntry> cells = {cell(1, 1, 10), cell(0, 0, 0), cell(1, 1, 20)};
  SheetCells index(cells);
  EXPECT_EQ(index.size(), 2u);
  EXPECT_EQ(index.find(1, 1), 2u);
  int visits = 0;
  index.for_each_in(1, 1, 1, 1, [&](const CellEntry& e) {
    ++visits;
    EXPECT_EQ(e.value, CellValue::from_number(20));
  });
  EXPECT_EQ(visits, 1);

  const std::vector<CellEntry> no_cells;
  SheetCells none(no_cells);
  EXPECT_TRUE(none.empty());
  EXPECT_EQ(none.find(0, 0), SheetCells::npos);
  EXPECT_TRUE(none.value(0, 0).is_empty());
}

// Random cells and rectangles, in both layouts, against a plain scan of the list.
TEST(SheetCells, AgreesWithAScanOfTheList) {
  std::mt19937 rng(7);
  for (std::uint32_t span : {8u, 3000u}) {
    std::uniform_int_distribution<std::uint32_t> coord(0, span);
    std::vector<CellEntry> cells;
    for (int i = 0; i < 300; ++i) cells.push_back(cell(coord(rng), coord(rng) % 40, i));
    SheetCells index(cells);
    for (int q = 0; q < 200; ++q) {
      std::uint32_t r0 = coord(rng), r1 = coord(rng), c0 = coord(rng) % 41, c1 = coord(rng) % 41;
      std::set<std::pair<std::uint32_t, std::uint32_t>> expected;
      for (const CellEntry& e : cells) {
        if (e.row >= r0 && e.row <= r1 && e.col >= c0 && e.col <= c1) expected.emplace(e.row, e.col);
      }
      auto seen = visit(index, r0, c0, r1, c1);
      EXPECT_EQ(std::set(seen.begin(), seen.end()), expected);
      EXPECT_EQ(seen.size(), expected.size());  // each cell once, in row-major order
      EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
      std::uint32_t r = coord(rng), c = coord(rng) % 40;
      std::size_t last = SheetCells::npos;
      for (std::size_t i = 0; i < cells.size(); ++i) {
        if (cells[i].row == r && cells[i].col == c) last = i;
      }
      EXPECT_EQ(index.find(r, c), last);
    }
  }
}

}  // namespace
}  // namespace velmora_model::calc
