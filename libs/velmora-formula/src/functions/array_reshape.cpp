// VSTACK, HSTACK, EXPAND, WRAPROWS, WRAPCOLS, TAKE, DROP, CHOOSEROWS,
// CHOOSECOLS, TOCOL and TOROW. Sizes are checked before a result buffer is
// allocated; cells of the data are copied as they are, error values included.
#include <algorithm>
#include <cmath>

#include "array_util.h"
#include "families.h"

namespace velmora_formula::functions {

namespace {

CellValue na() { return CellValue::from_error(CellError::Na); }

// An empty cell stacked is 0, as the other widely used spreadsheet stacks it.
CellValue stacked(const CellValue& v) { return v.is_empty() ? CellValue::from_number(0) : v; }

FnResult stack(std::string_view name, std::span<const ArgValue> args) {
  const bool vertical = name == "VSTACK";
  std::uint64_t sum = 0, widest = 0;
  for (const ArgValue& a : args) {
    sum += vertical ? a.rows() : a.cols();
    widest = std::max<std::uint64_t>(widest, vertical ? a.cols() : a.rows());
  }
  if (sum == 0 || widest == 0 || sum > kMaxArrayCells || widest > kMaxArrayCells ||
      sum * widest > kMaxArrayCells) {
    return CellError::Value;
  }
  const std::uint32_t rows = static_cast<std::uint32_t>(vertical ? sum : widest);
  const std::uint32_t cols = static_cast<std::uint32_t>(vertical ? widest : sum);
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  if (vertical) {
    for (const ArgValue& a : args) {
      for (std::uint32_t r = 0; r < a.rows(); ++r) {
        for (std::uint32_t c = 0; c < cols; ++c) out.push_back(c < a.cols() ? stacked(a.at(r, c)) : na());
      }
    }
  } else {
    for (std::uint32_t r = 0; r < rows; ++r) {
      for (const ArgValue& a : args) {
        for (std::uint32_t c = 0; c < a.cols(); ++c) out.push_back(r < a.rows() ? stacked(a.at(r, c)) : na());
      }
    }
  }
  return ArgValue::matrix(rows, cols, std::move(out));
}

// The pad value of argument i: #N/A when absent or empty.
CellValue pad_value(std::span<const ArgValue> args, std::size_t i) {
  return absent(args, i) ? na() : args[i].as_scalar();
}

FnResult expand(std::string_view, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const ArgValue& a = args[0];
  auto rows = opt_count(args, 1, a.rows());
  if (const CellError* e = std::get_if<CellError>(&rows)) return *e;
  if (std::get<std::int64_t>(rows) < a.rows()) return CellError::Value;
  auto cols = opt_count(args, 2, a.cols());
  if (const CellError* e = std::get_if<CellError>(&cols)) return *e;
  if (std::get<std::int64_t>(cols) < a.cols()) return CellError::Value;
  const std::int64_t r = std::get<std::int64_t>(rows), c = std::get<std::int64_t>(cols);
  if (r == 0 || c == 0 || r > static_cast<std::int64_t>(kMaxArrayCells) ||
      c > static_cast<std::int64_t>(kMaxArrayCells) ||
      static_cast<std::uint64_t>(r) * static_cast<std::uint64_t>(c) > kMaxArrayCells) {
    return CellError::Value;
  }
  const CellValue pad = pad_value(args, 3);
  std::vector<CellValue> out;
  out.reserve(static_cast<std::size_t>(r * c));
  for (std::int64_t i = 0; i < r; ++i) {
    for (std::int64_t j = 0; j < c; ++j) {
      const bool inside = i < a.rows() && j < a.cols();
      out.push_back(inside ? a.at(static_cast<std::uint32_t>(i), static_cast<std::uint32_t>(j)) : pad);
    }
  }
  return ArgValue::matrix(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c), std::move(out));
}

FnResult wrap(std::string_view name, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const ArgValue& v = args[0];
  if (v.rows() >= 2 && v.cols() >= 2) return CellError::Value;
  auto count = arg_as_number(args[1]);
  if (const CellError* e = std::get_if<CellError>(&count)) return *e;
  if (!(std::get<double>(count) >= 1)) return CellError::Num;
  const std::uint64_t w = static_cast<std::uint64_t>(saturate_i64(std::trunc(std::get<double>(count))));
  const CellValue pad = pad_value(args, 2);
  const std::uint64_t n = v.size();
  if (n == 0) return CellError::Value;
  if (w > kMaxArrayCells) return CellError::Num;
  const std::uint64_t lines = (n + w - 1) / w;
  if (lines * w > kMaxArrayCells) return CellError::Num;
  const bool by_rows = name == "WRAPROWS";
  const std::uint32_t rows = static_cast<std::uint32_t>(by_rows ? lines : w);
  const std::uint32_t cols = static_cast<std::uint32_t>(by_rows ? w : lines);
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      const std::uint64_t k = by_rows ? std::uint64_t{r} * w + c : std::uint64_t{c} * w + r;
      out.push_back(k < n ? v.at(static_cast<std::size_t>(k)) : pad);
    }
  }
  return ArgValue::matrix(rows, cols, std::move(out));
}

// The kept span [first, last) of n lines for TAKE or DROP with count k.
std::variant<std::pair<std::uint32_t, std::uint32_t>, CellError> settle(bool take,
                                                                          std::optional<std::int64_t> k,
                                                                          std::uint32_t n) {
  if (!k) return std::pair<std::uint32_t, std::uint32_t>{0, n};
  const std::int64_t count = *k;
  const std::uint32_t m =
      static_cast<std::uint32_t>(std::min<std::uint64_t>(count < 0 ? 0 - static_cast<std::uint64_t>(count)
                                                                     : static_cast<std::uint64_t>(count),
                                                         n));
  if (take) {
    if (count == 0) return kNoCells;
    if (count > 0) return std::pair<std::uint32_t, std::uint32_t>{0, m};
    return std::pair<std::uint32_t, std::uint32_t>{n - m, n};
  }
  if (count >= 0) return std::pair<std::uint32_t, std::uint32_t>{m, n};
  return std::pair<std::uint32_t, std::uint32_t>{0, n - m};
}

FnResult take_drop(std::string_view name, std::span<const ArgValue> args) {
  const bool take = name == "TAKE";
  const ArgValue& a = args[0];
  if (a.rows() == 0 || a.cols() == 0) return CellError::Value;
  std::pair<std::uint32_t, std::uint32_t> spans[2];
  for (int axis = 0; axis < 2; ++axis) {
    std::optional<std::int64_t> k;
    if (!absent(args, 1 + axis)) {
      auto n = opt_count(args, 1 + axis, 0);
      if (const CellError* e = std::get_if<CellError>(&n)) return *e;
      k = std::get<std::int64_t>(n);
    }
    auto s = settle(take, k, axis == 0 ? a.rows() : a.cols());
    if (const CellError* e = std::get_if<CellError>(&s)) return *e;
    spans[axis] = std::get<std::pair<std::uint32_t, std::uint32_t>>(s);
  }
  const auto [r1, r2] = spans[0];
  const auto [c1, c2] = spans[1];
  if (r1 >= r2 || c1 >= c2) return kNoCells;
  std::vector<CellValue> out;
  out.reserve(std::size_t{r2 - r1} * (c2 - c1));
  for (std::uint32_t r = r1; r < r2; ++r) {
    for (std::uint32_t c = c1; c < c2; ++c) out.push_back(a.at(r, c));
  }
  return ArgValue::matrix(r2 - r1, c2 - c1, std::move(out));
}

FnResult choose_lines(std::string_view name, std::span<const ArgValue> args) {
  if (args.size() < 2) return CellError::Value;
  const bool rows = name == "CHOOSEROWS";
  const ArgValue& a = args[0];
  const std::int64_t n = rows ? a.rows() : a.cols();
  std::vector<std::uint32_t> chosen;
  for (std::size_t i = 1; i < args.size(); ++i) {
    // An empty cell is line 0, which is none.
    auto ks = whole_numbers(args, i, 0);
    if (const CellError* e = std::get_if<CellError>(&ks)) return *e;
    for (std::int64_t k : std::get<std::vector<std::int64_t>>(ks)) {
      if (k < 0) k = k < -n ? 0 : n + k + 1;
      if (k < 1 || k > n) return CellError::Value;
      chosen.push_back(static_cast<std::uint32_t>(k - 1));
    }
  }
  if (chosen.empty()) return CellError::Value;
  // Each chosen line is copied; the count is bounded by the argument cells.
  const std::uint64_t width = rows ? a.cols() : a.rows();
  if (chosen.size() * width > kMaxArrayCells) return CellError::Value;
  std::vector<CellValue> out;
  out.reserve(chosen.size() * width);
  if (rows) {
    for (std::uint32_t r : chosen) {
      for (std::uint32_t c = 0; c < a.cols(); ++c) out.push_back(a.at(r, c));
    }
    return ArgValue::matrix(static_cast<std::uint32_t>(chosen.size()), a.cols(), std::move(out));
  }
  for (std::uint32_t r = 0; r < a.rows(); ++r) {
    for (std::uint32_t c : chosen) out.push_back(a.at(r, c));
  }
  return ArgValue::matrix(a.rows(), static_cast<std::uint32_t>(chosen.size()), std::move(out));
}

FnResult to_line(std::string_view name, std::span<const ArgValue> args) {
  std::int64_t ignore = 0;
  if (args.size() >= 2) {
    auto n = arg_as_number(args[1]);
    if (const CellError* e = std::get_if<CellError>(&n)) return *e;
    ignore = saturate_i64(std::trunc(std::get<double>(n)));
  }
  if (ignore < 0 || ignore > 3) return CellError::Value;
  auto by_col = opt_flag(args, 2, false);
  if (const CellError* e = std::get_if<CellError>(&by_col)) return *e;
  const ArgValue& a = args[0];
  const bool skip_empty = ignore == 1 || ignore == 3;
  const bool skip_errors = ignore == 2 || ignore == 3;
  std::vector<CellValue> out;
  auto visit = [&](const CellValue& v) {
    if ((skip_empty && v.is_empty()) || (skip_errors && v.is_error())) return;
    out.push_back(v);
  };
  if (std::get<bool>(by_col)) {
    for (std::uint32_t c = 0; c < a.cols(); ++c) {
      for (std::uint32_t r = 0; r < a.rows(); ++r) visit(a.at(r, c));
    }
  } else {
    a.for_each(visit);
  }
  if (out.empty()) return kNoCells;
  const std::uint32_t n = static_cast<std::uint32_t>(out.size());
  if (name == "TOCOL") return ArgValue::matrix(n, 1, std::move(out));
  return ArgValue::matrix(1, n, std::move(out));
}

constexpr FunctionRow kRows[] = {
    {"VSTACK", Level::ArrayFunction, 1, Shape::Array, false, stack},
    {"HSTACK", Level::ArrayFunction, 1, Shape::Array, false, stack},
    {"EXPAND", Level::ArrayFunction, 1, Shape::Array, false, expand},
    {"WRAPROWS", Level::ArrayFunction, 1, Shape::Array, false, wrap},
    {"WRAPCOLS", Level::ArrayFunction, 1, Shape::Array, false, wrap},
    {"TAKE", Level::ArrayFunction, 1, Shape::Array, false, take_drop},
    {"DROP", Level::ArrayFunction, 1, Shape::Array, false, take_drop},
    {"CHOOSEROWS", Level::ArrayFunction, 1, Shape::Array, false, choose_lines},
    {"CHOOSECOLS", Level::ArrayFunction, 1, Shape::Array, false, choose_lines},
    {"TOCOL", Level::ArrayFunction, 1, Shape::Array, false, to_line},
    {"TOROW", Level::ArrayFunction, 1, Shape::Array, false, to_line},
};

}  // namespace

std::span<const FunctionRow> array_reshape_functions() { return kRows; }

}  // namespace velmora_formula::functions
