// FILTER, SORT, SORTBY, UNIQUE, TRANSPOSE and TRIMRANGE: arrays whose rows
// (or columns) are selected, reordered or trimmed. Sorting moves indices
// with a stable sort; cells are copied once into the result.
#include <algorithm>
#include <numeric>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "../text_case.h"
#include "array_util.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

// The lines (rows, or columns when by_col) of m listed in `order`.
ArgValue pick_lines(const Matrix& m, const std::vector<std::uint32_t>& order, bool by_col) {
  const std::uint32_t n = static_cast<std::uint32_t>(order.size());
  std::vector<CellValue> out;
  out.reserve(std::size_t{n} * (by_col ? m.rows : m.cols));
  if (!by_col) {
    for (std::uint32_t r : order) {
      for (std::uint32_t c = 0; c < m.cols; ++c) out.push_back(m.at(r, c));
    }
    return ArgValue::matrix(n, m.cols, std::move(out));
  }
  for (std::uint32_t r = 0; r < m.rows; ++r) {
    for (std::uint32_t c : order) out.push_back(m.at(r, c));
  }
  return ArgValue::matrix(m.rows, n, std::move(out));
}

FnResult filter(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const Matrix array = as_matrix(args[0]);
  const Matrix include = as_matrix(args[1]);
  bool by_col;
  if (include.rows == array.rows && include.cols == 1) {
    by_col = false;
  } else if (include.rows == 1 && include.cols == array.cols) {
    by_col = true;
  } else {
    return CellError::Value;
  }
  std::vector<std::uint32_t> kept;
  for (std::uint32_t i = 0; i < include.cells.size(); ++i) {
    auto b = to_bool(include.cells[i]);
    if (const CellError* e = std::get_if<CellError>(&b)) return *e;
    if (std::get<bool>(b)) kept.push_back(i);
  }
  if (kept.empty()) {
    if (args.size() >= 3) return ArgValue(args[2].as_scalar());
    return kNoCells;
  }
  return pick_lines(array, kept, by_col);
}

// One sort key: the cells of a line across the sorted lines, texts lower-cased once.
struct SortKey {
  std::vector<const CellValue*> cells;
  std::vector<std::string> lowered;
  int direction = 1;

  int compare(std::uint32_t i, std::uint32_t j) const {
    const CellValue& a = *cells[i];
    const CellValue& b = *cells[j];
    int c;
    if (a.is_text() && b.is_text()) {
      c = detail::compare_lowered_text(lowered[i], lowered[j]);
    } else {
      c = compare_cell_values(a, b);
    }
    return c * direction;
  }
};

// Key over the lines of m: cell (i, line) of the rows (or of the columns).
SortKey make_key(const Matrix& m, std::uint32_t line, bool by_col, int direction) {
  SortKey key;
  key.direction = direction;
  const std::uint32_t n = by_col ? m.cols : m.rows;
  key.cells.reserve(n);
  key.lowered.resize(n);
  for (std::uint32_t i = 0; i < n; ++i) {
    const CellValue& v = by_col ? m.at(line, i) : m.at(i, line);
    key.cells.push_back(&v);
    if (v.is_text()) key.lowered[i] = detail::lower_text(v.text());
  }
  return key;
}

std::vector<std::uint32_t> stable_order(std::uint32_t n, const std::vector<SortKey>& keys) {
  std::vector<std::uint32_t> order(n);
  std::iota(order.begin(), order.end(), 0u);
  std::stable_sort(order.begin(), order.end(), [&](std::uint32_t i, std::uint32_t j) {
    for (const SortKey& k : keys) {
      const int c = k.compare(i, j);
      if (c != 0) return c < 0;
    }
    return false;
  });
  return order;
}

FnResult sort(std::string_view, std::span<const ArgValue> args) {
  const Matrix m = as_matrix(args[0]);
  if (m.empty()) return CellError::Value;
  auto index = whole_numbers(args, 1, 1);
  if (const CellError* e = std::get_if<CellError>(&index)) return *e;
  auto order = whole_numbers(args, 2, 1);
  if (const CellError* e = std::get_if<CellError>(&order)) return *e;
  auto by_col = opt_flag(args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&by_col)) return *e;
  const bool cols = std::get<bool>(by_col);
  const auto& ks = std::get<std::vector<std::int64_t>>(index);
  const auto& directions = std::get<std::vector<std::int64_t>>(order);
  // One order serves every key; otherwise each key has its own.
  if (directions.size() != 1 && directions.size() != ks.size()) return CellError::Value;
  std::vector<SortKey> keys;
  for (std::size_t i = 0; i < ks.size(); ++i) {
    const std::int64_t k = ks[i];
    const std::int64_t direction = directions[directions.size() == 1 ? 0 : i];
    if (direction != 1 && direction != -1) return CellError::Value;
    if (k < 1 || k > (cols ? m.rows : m.cols)) return CellError::Value;
    keys.push_back(make_key(m, static_cast<std::uint32_t>(k - 1), cols, static_cast<int>(direction)));
  }
  return pick_lines(m, stable_order(cols ? m.cols : m.rows, keys), cols);
}

FnResult sortby(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const Matrix m = as_matrix(args[0]);
  if (m.empty()) return CellError::Value;
  std::vector<Matrix> by_arrays;
  std::vector<int> directions;
  std::optional<bool> by_col;
  for (std::size_t i = 1; i < args.size(); i += 2) {
    Matrix by = as_matrix(args[i]);
    bool cols;
    if (by.rows == m.rows && by.cols == 1) {
      cols = false;
    } else if (by.rows == 1 && by.cols == m.cols) {
      cols = true;
    } else {
      return CellError::Value;
    }
    if (by_col && *by_col != cols) return CellError::Value;
    by_col = cols;
    auto order = opt_count(args, i + 1, 1);
    if (const CellError* e = std::get_if<CellError>(&order)) return *e;
    const std::int64_t d = std::get<std::int64_t>(order);
    if (d != 1 && d != -1) return CellError::Value;
    by_arrays.push_back(std::move(by));
    directions.push_back(static_cast<int>(d));
  }
  std::vector<SortKey> keys;
  for (std::size_t k = 0; k < by_arrays.size(); ++k) {
    keys.push_back(make_key(by_arrays[k], 0, *by_col, directions[k]));
  }
  return pick_lines(m, stable_order(*by_col ? m.cols : m.rows, keys), *by_col);
}

FnResult unique(std::string_view, std::span<const ArgValue> args) {
  auto by_col = opt_flag(args, 1, false);
  if (const CellError* e = std::get_if<CellError>(&by_col)) return *e;
  auto once = opt_flag(args, 2, false);
  if (const CellError* e = std::get_if<CellError>(&once)) return *e;
  const Matrix m = as_matrix(args[0]);
  if (m.empty()) return CellError::Value;
  const bool cols = std::get<bool>(by_col);
  const std::uint32_t lines = cols ? m.cols : m.rows;
  const std::uint32_t width = cols ? m.rows : m.cols;
  std::vector<std::string> keys(lines);
  std::unordered_map<std::string, std::uint32_t> counts;
  for (std::uint32_t i = 0; i < lines; ++i) {
    for (std::uint32_t j = 0; j < width; ++j) {
      if (j > 0) keys[i] += '\x1F';
      keys[i] += cell_key(cols ? m.at(j, i) : m.at(i, j));
    }
    ++counts[keys[i]];
  }
  std::vector<std::uint32_t> kept;
  std::unordered_set<std::string_view> seen;
  for (std::uint32_t i = 0; i < lines; ++i) {
    if (std::get<bool>(once)) {
      if (counts[keys[i]] == 1) kept.push_back(i);
    } else if (seen.insert(keys[i]).second) {
      kept.push_back(i);
    }
  }
  if (kept.empty()) return kNoCells;
  return pick_lines(m, kept, cols);
}

FnResult transpose(std::string_view, std::span<const ArgValue> args) {
  const Matrix m = as_matrix(args[0]);
  if (m.empty()) return CellError::Value;
  std::vector<CellValue> out;
  out.reserve(m.cells.size());
  for (std::uint32_t c = 0; c < m.cols; ++c) {
    for (std::uint32_t r = 0; r < m.rows; ++r) out.push_back(m.at(r, c));
  }
  return ArgValue::matrix(m.cols, m.rows, std::move(out));
}

bool blank(const CellValue& v) { return v.is_empty() || (v.is_text() && v.text().empty()); }

FnResult trimrange(std::string_view, std::span<const ArgValue> args) {
  auto trim_rows = opt_count(args, 1, 3);
  if (const CellError* e = std::get_if<CellError>(&trim_rows)) return *e;
  auto trim_cols = opt_count(args, 2, 3);
  if (const CellError* e = std::get_if<CellError>(&trim_cols)) return *e;
  const std::int64_t tr = std::get<std::int64_t>(trim_rows), tc = std::get<std::int64_t>(trim_cols);
  if (tr < 0 || tr > 3 || tc < 0 || tc > 3) return CellError::Value;
  const Matrix m = as_matrix(args[0]);
  if (m.empty()) return CellError::Value;
  std::uint32_t r1 = 0, r2 = m.rows, c1 = 0, c2 = m.cols;  // kept: [r1, r2) x [c1, c2)
  auto row_blank = [&](std::uint32_t r) {
    for (std::uint32_t c = c1; c < c2; ++c) {
      if (!blank(m.at(r, c))) return false;
    }
    return true;
  };
  auto col_blank = [&](std::uint32_t c) {
    for (std::uint32_t r = r1; r < r2; ++r) {
      if (!blank(m.at(r, c))) return false;
    }
    return true;
  };
  if (tr == 1 || tr == 3) {
    while (r1 < r2 && row_blank(r1)) ++r1;
  }
  if (tr == 2 || tr == 3) {
    while (r2 > r1 && row_blank(r2 - 1)) --r2;
  }
  if (tc == 1 || tc == 3) {
    while (c1 < c2 && col_blank(c1)) ++c1;
  }
  if (tc == 2 || tc == 3) {
    while (c2 > c1 && col_blank(c2 - 1)) --c2;
  }
  if (r1 == r2 || c1 == c2) return ArgValue(CellValue());
  std::vector<CellValue> out;
  out.reserve(std::size_t{r2 - r1} * (c2 - c1));
  for (std::uint32_t r = r1; r < r2; ++r) {
    for (std::uint32_t c = c1; c < c2; ++c) out.push_back(m.at(r, c));
  }
  return ArgValue::matrix(r2 - r1, c2 - c1, std::move(out));
}

constexpr FunctionRow kRows[] = {
    {"FILTER", Level::Excel365, 1, Shape::Array, false, filter},
    {"SORT", Level::Excel365, 1, Shape::Array, false, sort},
    {"SORTBY", Level::Excel365, 1, Shape::Array, false, sortby},
    {"UNIQUE", Level::Excel365, 1, Shape::Array, false, unique},
    {"TRANSPOSE", Level::Excel365, 1, Shape::Array, false, transpose},
    {"TRIMRANGE", Level::Excel365, 1, Shape::Array, false, trimrange},
};

}  // namespace

std::span<const FunctionRow> array_select_functions() { return kRows; }

}  // namespace velmora_formula::functions
