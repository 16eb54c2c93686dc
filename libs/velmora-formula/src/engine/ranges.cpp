// Range references: materialised cell by cell in row-major order, handed out
// as views of the grid when nothing changed under them while they were read.
#include <algorithm>

#include "../text_case.h"
#include "context.h"

namespace velmora_formula::engine {

namespace {

// Smaller ranges are copied: cheaper than registering a view. Views from
// kCachedCells on are kept for reuse by later references to the same rectangle.
constexpr std::uint64_t kMinViewCells = 32;
constexpr std::uint64_t kCachedCells = 1024;
// A range outside the sheet's block (a sheet too large or too sparse for one) is copied;
// past the array budget the copy is kept for later readers of the same rectangle, up to
// this many cells (about 340 MB).
constexpr std::uint64_t kMaxCopiedCells = std::uint64_t{1} << 23;

std::uint32_t clip_end(std::uint32_t start, std::uint32_t end, std::uint32_t used) {
  return end == parser::kOpenEnd ? std::max(start, used) : end;
}

// The cells a reference with an open end covers on a sheet of the formats' size.
std::uint64_t open_area(std::uint32_t r1, std::uint32_t c1, std::uint32_t r2, std::uint32_t c2) {
  const std::uint64_t rows = r2 == parser::kOpenEnd ? kSheetRows - std::min<std::uint64_t>(r1, kSheetRows - 1)
                                                    : std::uint64_t{std::max(r1, r2)} - std::min(r1, r2) + 1;
  const std::uint64_t cols = c2 == parser::kOpenEnd ? kSheetCols - std::min<std::uint64_t>(c1, kSheetCols - 1)
                                                    : std::uint64_t{std::max(c1, c2)} - std::min(c1, c2) + 1;
  return rows * cols;
}

// Evaluates every cell of the rectangle in row-major order; the values come
// back as a view or a copy.
std::variant<ArgValue, CellError> read_rect(std::uint32_t sheet, std::uint32_t r1,
                                            std::uint32_t c1, std::uint32_t r2, std::uint32_t c2,
                                            EvalContext& ctx) {
  const std::uint32_t rows = r2 - r1 + 1, cols = c2 - c1 + 1;
  const std::uint64_t area = std::uint64_t{rows} * cols;
  SheetGrid& g = ctx.grids[sheet];
  const bool in_block = g.in_block(r2, c2);
  const bool want_view = in_block && area >= kMinViewCells;
  const bool keep_copy = !in_block && area > kMaxCells;
  if ((want_view || keep_copy) && area >= kCachedCells) {
    auto it = ctx.range_cache.find(RangeKey{sheet, r1, c1, r2, c2});
    if (it != ctx.range_cache.end()) return ArgValue::range_cells(ArgValue::view(it->second.block));
  }

  RangePass pass{sheet, r1, c1, r2, c2};
  ctx.passes.push_back(&pass);
  // Reading evaluates nothing when no formula waits in the block (literal columns).
  if (in_block && !g.waiting_in(c1, c2)) pass.pos = area;
  for (std::uint32_t r = r1; pass.pos < area; ++r) {
    for (std::uint32_t c = c1;; ++c) {
      // Past the used extent every cell is empty: nothing to look up.
      const bool beyond = r > g.used_row || c > g.used_col;
      const std::uint8_t state = in_block ? g.state[g.offset(r, c)] : beyond ? 0 : cell_state(ctx, sheet, r, c);
      if ((state & kFormula) && !(state & kEvaluated)) {
        CellValue v = evaluate_key({sheet, r, c}, ctx);
        if ((state & kVisiting) && !pass.copying) {
          // A cell still being evaluated reads #CIRC! here but has no value yet.
          const std::size_t read = pass.pos;
          pass.copying = true;
          for (std::size_t i = 0; i < read; ++i) {
            pass.copy.push_back(stored_value(ctx, sheet, r1 + static_cast<std::uint32_t>(i / cols),
                                             c1 + static_cast<std::uint32_t>(i % cols)));
          }
        }
        if (pass.copying) pass.copy.push_back(std::move(v));
      } else if (pass.copying) {
        pass.copy.push_back(stored_value(ctx, sheet, r, c));
      }
      ++pass.pos;
      if (c == c2) break;
    }
    if (r == r2) break;
  }
  ctx.passes.pop_back();

  if (pass.copying) return ArgValue::range_cells(ArgValue::matrix(rows, cols, std::move(pass.copy)));
  if (!want_view) {
    std::vector<CellValue> values;
    values.reserve(area);
    for (std::uint32_t r = r1;; ++r) {
      for (std::uint32_t c = c1;; ++c) {
        if (r > g.used_row || c > g.used_col) {
          values.emplace_back();
        } else {
          values.push_back(stored_value(ctx, sheet, r, c));
        }
        if (c == c2) break;
      }
      if (r == r2) break;
    }
    if (!keep_copy) return ArgValue::range_cells(ArgValue::matrix(rows, cols, std::move(values)));
    auto block = std::make_shared<functions::RangeBlock>(std::move(values), rows, cols);
    ctx.range_cache.emplace(RangeKey{sheet, r1, c1, r2, c2}, CachedRange{sheet, r1, c1, r2, c2, block});
    return ArgValue::range_cells(ArgValue::view(std::move(block)));
  }
  auto block = std::make_shared<functions::RangeBlock>(&g.values[g.offset(r1, c1)], g.cols, rows, cols);
  const RangeKey key{sheet, r1, c1, r2, c2};
  if (area >= kCachedCells) {
    ctx.range_cache.emplace(key, CachedRange{sheet, r1, c1, r2, c2, block});
  } else {
    if (ctx.live_views.size() >= ctx.live_views_prune_at) {
      std::erase_if(ctx.live_views, [](const auto& v) { return v.second.expired(); });
      ctx.live_views_prune_at = std::max<std::size_t>(1024, 2 * ctx.live_views.size());
    }
    ctx.live_views.emplace_back(key, block);
  }
  return ArgValue::range_cells(ArgValue::view(std::move(block)));
}

}  // namespace

std::optional<std::uint32_t> find_sheet(const EvalContext& ctx, std::string_view name) {
  auto it = ctx.sheet_index.find(detail::lower_text(name));
  if (it == ctx.sheet_index.end()) return std::nullopt;
  return it->second;
}

EvalResult eval_range(std::uint32_t sheet, std::uint32_t r1, std::uint32_t c1, std::uint32_t r2,
                      std::uint32_t c2, EvalContext& ctx) {
  const SheetGrid& g = ctx.grids[sheet];
  const bool open = r2 == parser::kOpenEnd || c2 == parser::kOpenEnd;
  for (;;) {
    const std::uint32_t used_row = g.used_row, used_col = g.used_col;
    std::uint32_t a = r1, b = c1;
    std::uint32_t e = clip_end(r1, r2, used_row), f = clip_end(c1, c2, used_col);
    if (e < a) std::swap(a, e);
    if (f < b) std::swap(b, f);
    const std::uint64_t area = (std::uint64_t{e} - a + 1) * (std::uint64_t{f} - b + 1);
    // Aggregates walk a range of any size: inside the sheet's block it is read in place,
    // outside it copied once. Arrays built from a range keep to the array budget.
    if (area > kMaxCopiedCells && !g.in_block(e, f)) return CellError::Num;
    auto read = read_rect(sheet, a, b, e, f, ctx);
    if (const CellError* err = std::get_if<CellError>(&read)) return *err;
    // A formula read on the way may have spilled past the used extent: a whole row or
    // column reaches its values too, read once more with every formula already evaluated.
    if (open && (g.used_row != used_row || g.used_col != used_col)) continue;
    ArgValue values = std::get<ArgValue>(std::move(read));
    if (open) values.set_unread_empty(std::max(open_area(r1, c1, r2, c2), area) - area);
    return LocalBinding(std::move(values));
  }
}

EvalResult eval_range_3d(std::uint32_t first, std::uint32_t last, std::uint32_t r1,
                         std::uint32_t c1, std::uint32_t r2, std::uint32_t c2, EvalContext& ctx) {
  if (first > last) std::swap(first, last);
  struct Block {
    std::uint32_t rows, cols;
    ArgValue values;
  };
  std::vector<Block> blocks;
  std::uint64_t total = 0;
  std::uint32_t rows = 0, cols = 0;
  for (std::uint32_t s = first; s <= last; ++s) {
    const SheetGrid& g = ctx.grids[s];
    std::uint32_t a = r1, b = c1;
    std::uint32_t e = clip_end(r1, r2, g.used_row), f = clip_end(c1, c2, g.used_col);
    if (e < a) std::swap(a, e);
    if (f < b) std::swap(b, f);
    const std::uint64_t area = (std::uint64_t{e} - a + 1) * (std::uint64_t{f} - b + 1);
    if (total + area > kMaxCells) return CellError::Num;
    total += area;
    auto read = read_rect(s, a, b, e, f, ctx);
    if (const CellError* err = std::get_if<CellError>(&read)) return *err;
    blocks.push_back({e - a + 1, f - b + 1, std::get<ArgValue>(std::move(read))});
    rows += e - a + 1;
    cols = std::max(cols, f - b + 1);
  }
  // Narrower blocks are padded with Empty to the widest block.
  std::vector<CellValue> values;
  values.reserve(std::size_t{std::max(rows, 1u)} * cols);
  for (const Block& blk : blocks) {
    for (std::uint32_t r = 0; r < blk.rows; ++r) {
      for (std::uint32_t c = 0; c < cols; ++c) {
        values.push_back(c < blk.cols ? blk.values.at(r, c) : CellValue());
      }
    }
  }
  if (rows == 0) {
    rows = 1;
    values.resize(cols);
  }
  return LocalBinding(ArgValue::range_cells(ArgValue::matrix(rows, cols, std::move(values))));
}

}  // namespace velmora_formula::engine
