// INDEX, MATCH, LOOKUP, VLOOKUP, HLOOKUP, XLOOKUP and XMATCH. None of them
// assumes sorted data: the approximate modes answer as a look at every
// candidate would, through lookup_search's index on large ranges.
#include <cmath>
#include <optional>
#include <string>

#include "../text_case.h"
#include "families.h"
#include "kernel_util.h"
#include "lookup_search.h"

namespace velmora_formula::functions {

namespace {

// A whole-number argument truncated toward zero.
std::variant<std::int64_t, CellError> arg_int(const ArgValue& a) {
  auto n = arg_as_number(a);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  return saturate_i64(std::trunc(std::get<double>(n)));
}

// An index argument: negative values count as 0.
std::variant<std::uint64_t, CellError> arg_index(const ArgValue& a) {
  auto n = arg_int(a);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  const std::int64_t k = std::get<std::int64_t>(n);
  return k < 0 ? std::uint64_t{0} : static_cast<std::uint64_t>(k);
}

std::optional<double> reads_as_number(const CellValue& v) {
  auto n = to_number(v);
  if (const double* x = std::get_if<double>(&n)) return *x;
  return std::nullopt;
}

FnResult index_fn(std::string_view, std::span<const ArgValue> args) {
  const ArgValue& array = args[0];
  if (array.is_scalar()) return CellError::Value;
  auto row = arg_index(args[1]);
  if (const CellError* e = std::get_if<CellError>(&row)) return *e;
  std::uint64_t col = 1;
  if (args.size() >= 3) {
    auto c = arg_index(args[2]);
    if (const CellError* e = std::get_if<CellError>(&c)) return *e;
    col = std::get<std::uint64_t>(c);
  }
  std::uint64_t r = std::get<std::uint64_t>(row);
  // One index into a single row picks a column.
  if (args.size() < 3 && array.rows() == 1) std::swap(r, col);
  if (r == 0 || col == 0 || r > array.rows() || col > array.cols()) return CellError::Ref;
  return value_result(array.at(static_cast<std::uint32_t>(r - 1), static_cast<std::uint32_t>(col - 1)));
}

// Last position whose candidate reads as a number on the wanted side of x.
std::optional<std::size_t> last_not_beyond(const ArgValue& list, double x, bool below) {
  if (auto indexed = last_number_indexed(list, whole_list(list), x, below)) return *indexed;
  std::optional<std::size_t> found;
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto n = reads_as_number(list.at(i));
    if (n && (below ? *n <= x : *n >= x)) found = i;
  }
  return found;
}

FnResult position_result(std::optional<std::size_t> p) {
  if (!p) return CellError::Na;
  return number_result(static_cast<double>(*p + 1));
}

FnResult match_fn(std::string_view, std::span<const ArgValue> args) {
  const CellValue key = args[0].as_scalar();
  const ArgValue& list = args[1];
  std::int64_t type = 1;
  if (args.size() >= 3) {
    auto t = arg_int(args[2]);
    if (const CellError* e = std::get_if<CellError>(&t)) return *e;
    type = std::get<std::int64_t>(t);
  }
  if (type == 0) return position_result(find_exact(list, key, whole_list(list)));
  if (auto p = find_equal(list, key, whole_list(list))) return position_result(p);
  auto x = to_number(key);
  if (const CellError* e = std::get_if<CellError>(&x)) return *e;
  if (list.size() == 0) return CellError::Na;
  return position_result(last_not_beyond(list, std::get<double>(x), type > 0));
}

FnResult lookup_fn(std::string_view, std::span<const ArgValue> args) {
  const CellValue key = args[0].as_scalar();
  const ArgValue* keys = &args[1];
  const ArgValue* results = &args[1];
  Lane key_lane = whole_list(args[1]);
  Lane result_lane = key_lane;
  if (args.size() >= 3) {
    results = &args[2];
    result_lane = whole_list(args[2]);
  } else if (args[1].is_matrix()) {
    const ArgValue& m = args[1];
    if (m.rows() == 0 || m.cols() == 0) return CellError::Na;
    if (m.cols() > m.rows()) {
      key_lane = {0, m.cols(), 1};
      result_lane = {std::size_t{m.rows() - 1} * m.cols(), m.size(), 1};
    } else {
      key_lane = {0, m.size(), m.cols()};
      result_lane = {m.cols() - 1u, m.size(), m.cols()};
    }
  }
  const std::size_t n_keys =
      key_lane.end > key_lane.begin ? (key_lane.end - key_lane.begin + key_lane.stride - 1) / key_lane.stride : 0;
  if (n_keys == 0) return CellError::Na;
  std::optional<std::size_t> chosen;
  if (auto x = reads_as_number(key)) {
    if (auto indexed = last_number_indexed(*keys, key_lane, *x + 1e-12, true)) {
      chosen = *indexed;
    } else {
      for (std::size_t k = 0; k < n_keys; ++k) {
        auto n = reads_as_number(keys->at(key_lane.begin + k * key_lane.stride));
        if (n && *n <= *x + 1e-12) chosen = k;
      }
    }
  } else {
    const std::string target = detail::lower_text(key.as_display_string());
    if (auto indexed = last_text_indexed(*keys, key_lane, target)) {
      chosen = *indexed;
    } else {
      for (std::size_t k = 0; k < n_keys; ++k) {
        const std::string text =
            detail::lower_text(keys->at(key_lane.begin + k * key_lane.stride).as_display_string());
        if (text <= target) chosen = k;
      }
    }
  }
  if (!chosen) return CellError::Na;
  const std::size_t n_results = result_lane.end > result_lane.begin
                                    ? (result_lane.end - result_lane.begin + result_lane.stride - 1) /
                                          result_lane.stride
                                    : 0;
  if (*chosen >= n_results) return CellError::Na;
  return value_result(results->at(result_lane.begin + *chosen * result_lane.stride));
}

// VLOOKUP and HLOOKUP: the key lane is the table's first column (first row).
FnResult table_lookup(std::string_view name, std::span<const ArgValue> args) {
  const bool vertical = name == "VLOOKUP";
  const ArgValue& table = args[1];
  if (table.is_scalar()) return CellError::Value;
  auto which = arg_index(args[2]);
  if (const CellError* e = std::get_if<CellError>(&which)) return *e;
  bool approximate = true;
  if (args.size() >= 4) {
    auto b = arg_as_bool(args[3]);
    if (const CellError* e = std::get_if<CellError>(&b)) return *e;
    approximate = std::get<bool>(b);
  }
  const std::uint64_t k = std::get<std::uint64_t>(which);
  const std::uint32_t width = vertical ? table.cols() : table.rows();
  if (k < 1 || k > width) return CellError::Ref;
  const std::uint32_t lines = vertical ? table.rows() : table.cols();
  if (lines == 0) return CellError::Na;
  const Lane lane = vertical ? Lane{0, table.size(), table.cols()} : Lane{0, table.cols(), 1};
  const CellValue key = args[0].as_scalar();
  std::optional<std::size_t> hit;
  if (!approximate) {
    hit = find_exact(table, key, lane);
  } else {
    hit = find_equal(table, key, lane);
    if (!hit) {
      if (auto x = reads_as_number(key)) {
        if (auto indexed = last_number_indexed(table, lane, *x, true)) {
          if (*indexed) hit = lane.begin + **indexed * lane.stride;
        } else {
          for (std::size_t p = lane.begin; p < lane.end; p += lane.stride) {
            auto n = reads_as_number(table.at(p));
            if (n && *n <= *x) hit = p;
          }
        }
      }
    }
  }
  if (!hit) return CellError::Na;
  const std::uint32_t line = static_cast<std::uint32_t>(vertical ? *hit / table.cols() : *hit);
  const std::uint32_t pick = static_cast<std::uint32_t>(k - 1);
  return value_result(vertical ? table.at(line, pick) : table.at(pick, line));
}

// An optional mode argument: absent or empty gives the default.
std::variant<std::int64_t, CellError> mode_arg(std::span<const ArgValue> args, std::size_t i,
                                               bool empty_is_default) {
  if (i >= args.size()) return std::int64_t{0};
  if (empty_is_default && args[i].scalar_ref().is_empty()) return std::int64_t{0};
  return arg_int(args[i]);
}

// Modes 1 and -1 of XLOOKUP: an equal key (within 1e-12) at once, else the
// nearest key above (mode 1) or below (mode -1); the first of equal keys wins.
std::variant<std::optional<std::size_t>, CellError> nearest(const ArgValue& keys,
                                                            const CellValue& key, bool above,
                                                            double tolerance, bool inclusive) {
  auto x = to_number(key);
  if (const CellError* e = std::get_if<CellError>(&x)) return *e;
  const double target = std::get<double>(x);
  if (auto indexed = nearest_indexed(keys, target, above, tolerance, inclusive)) return *indexed;
  std::optional<std::size_t> best;
  double best_value = 0;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    auto n = reads_as_number(keys.at(i));
    if (!n) continue;
    if (tolerance > 0 && std::fabs(*n - target) < tolerance) return std::optional<std::size_t>(i);
    const bool side = above ? (inclusive ? *n >= target : *n > target)
                            : (inclusive ? *n <= target : *n < target);
    if (!side) continue;
    if (!best || (above ? *n < best_value : *n > best_value)) {
      best = i;
      best_value = *n;
    }
  }
  return best;
}

std::variant<std::optional<std::size_t>, CellError> x_search(const ArgValue& keys,
                                                             const CellValue& key,
                                                             std::int64_t mode, bool backward) {
  if (mode == 0) return find_equal(keys, key, whole_list(keys), backward);
  if (mode == 2) {
    if (key.is_error()) return key.error();
    return find_pattern(keys, key.as_display_string(), whole_list(keys), backward);
  }
  return CellError::Value;
}

FnResult xlookup_fn(std::string_view, std::span<const ArgValue> args) {
  const CellValue key = args[0].as_scalar();
  const ArgValue& keys = args[1];
  const ArgValue& results = args[2];
  auto mode = mode_arg(args, 4, true);
  if (const CellError* e = std::get_if<CellError>(&mode)) return *e;
  auto search = mode_arg(args, 5, true);
  if (const CellError* e = std::get_if<CellError>(&search)) return *e;
  const std::int64_t m = std::get<std::int64_t>(mode);
  const bool backward = std::get<std::int64_t>(search) == -1;
  std::variant<std::optional<std::size_t>, CellError> found;
  if (m == 1 || m == -1) {
    found = nearest(keys, key, m == 1, 1e-12, false);
  } else {
    found = x_search(keys, key, m, backward);
  }
  if (const CellError* e = std::get_if<CellError>(&found)) return *e;
  const auto& p = std::get<std::optional<std::size_t>>(found);
  if (p) {
    if (*p >= results.size()) return CellError::Ref;
    return value_result(results.at(*p));
  }
  if (args.size() < 4 || args[3].scalar_ref().is_empty()) return CellError::Na;
  return value_result(args[3].as_scalar());
}

FnResult xmatch_fn(std::string_view, std::span<const ArgValue> args) {
  const CellValue key = args[0].as_scalar();
  const ArgValue& list = args[1];
  auto mode = mode_arg(args, 2, false);
  if (const CellError* e = std::get_if<CellError>(&mode)) return *e;
  auto search = mode_arg(args, 3, false);
  if (const CellError* e = std::get_if<CellError>(&search)) return *e;
  const std::int64_t m = std::get<std::int64_t>(mode);
  const bool backward = std::get<std::int64_t>(search) == -1;
  std::variant<std::optional<std::size_t>, CellError> found;
  if (m == 0 || m == 2) {
    found = x_search(list, key, m, backward);
  } else {
    auto x = to_number(key);
    if (const CellError* e = std::get_if<CellError>(&x)) return *e;
    if (list.size() == 0) return CellError::Na;
    if (m != 1 && m != -1) return CellError::Na;
    found = nearest(list, key, m == 1, 0, true);
  }
  if (const CellError* e = std::get_if<CellError>(&found)) return *e;
  return position_result(std::get<std::optional<std::size_t>>(found));
}

constexpr FunctionRow kRows[] = {
    {"INDEX", Level::First, 2, Shape::Scalar, false, index_fn, "rvv"},
    {"MATCH", Level::First, 2, Shape::Scalar, false, match_fn, "vrv"},
    {"LOOKUP", Level::First, 2, Shape::Scalar, false, lookup_fn, "vrr"},
    {"VLOOKUP", Level::First, 3, Shape::Scalar, false, table_lookup, "vrvv"},
    {"HLOOKUP", Level::First, 3, Shape::Scalar, false, table_lookup, "vrvv"},
    {"XLOOKUP", Level::First, 3, Shape::Scalar, false, xlookup_fn, "vrrrvv"},
    {"XMATCH", Level::First, 2, Shape::Scalar, false, xmatch_fn, "vrvv"},
};

}  // namespace

std::span<const FunctionRow> lookup_functions() { return kRows; }

}  // namespace velmora_formula::functions
