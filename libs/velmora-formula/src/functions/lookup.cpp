// INDEX, MATCH, LOOKUP, VLOOKUP, HLOOKUP, XLOOKUP and XMATCH. The approximate
// modes of MATCH, LOOKUP, VLOOKUP and HLOOKUP and the binary modes of XLOOKUP
// and XMATCH assume sorted keys and search them by halves, as spreadsheets
// have always done; XLOOKUP's linear nearest-key modes look at every key.
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "../approx_index.h"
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

// An INDEX position: 0 stands for every row or column, a negative one is no position.
std::variant<std::uint64_t, CellError> position_arg(const ArgValue& a) {
  auto n = arg_int(a);
  if (const CellError* e = std::get_if<CellError>(&n)) return *e;
  const std::int64_t k = std::get<std::int64_t>(n);
  if (k < 0) return CellError::Value;
  return static_cast<std::uint64_t>(k);
}

FnResult index_fn(std::string_view, std::span<const ArgValue> args) {
  const ArgValue& array = args[0];
  if (array.is_scalar()) return array.scalar().is_error() ? array.scalar().error() : CellError::Value;
  auto row = position_arg(args[1]);
  if (const CellError* e = std::get_if<CellError>(&row)) return *e;
  // One index into a block of several rows and columns keeps that whole row.
  std::uint64_t col = array.rows() > 1 && array.cols() > 1 ? 0 : 1;
  if (args.size() >= 3) {
    auto c = position_arg(args[2]);
    if (const CellError* e = std::get_if<CellError>(&c)) return *e;
    col = std::get<std::uint64_t>(c);
  }
  // An array is one area: any other area number is no area of it, as for a reference.
  if (args.size() >= 4 && !args[3].is_omitted()) {
    auto area = arg_int(args[3]);
    if (const CellError* e = std::get_if<CellError>(&area)) return *e;
    if (std::get<std::int64_t>(area) != 1) return CellError::Ref;
  }
  std::uint64_t r = std::get<std::uint64_t>(row);
  // One index into a single row picks a column.
  if (args.size() < 3 && array.rows() == 1) std::swap(r, col);
  if (r > array.rows() || col > array.cols()) return CellError::Ref;
  if (r > 0 && col > 0) {
    return value_result(array.at(static_cast<std::uint32_t>(r - 1), static_cast<std::uint32_t>(col - 1)));
  }
  // Index 0 keeps every row (or column): SUM(INDEX(A1:B6,0,2)) sums the second column.
  const std::uint32_t r1 = r == 0 ? 0 : static_cast<std::uint32_t>(r - 1), rn = r == 0 ? array.rows() : 1;
  const std::uint32_t c1 = col == 0 ? 0 : static_cast<std::uint32_t>(col - 1), cn = col == 0 ? array.cols() : 1;
  std::vector<CellValue> values;
  values.reserve(std::size_t{rn} * cn);
  for (std::uint32_t i = 0; i < rn; ++i) {
    for (std::uint32_t j = 0; j < cn; ++j) values.push_back(array.at(r1 + i, c1 + j));
  }
  ArgValue picked = ArgValue::matrix(rn, cn, std::move(values));
  // The whole of an array computed from whole columns goes on past its values.
  if (rn == array.rows() && cn == array.cols()) picked.set_unread(array.unread(), array.unread_value());
  return picked;
}

}  // namespace

std::optional<FnResult> index_lines(std::span<const ArgValue> args) {
  if (args.size() < 3 || args[0].is_scalar()) return std::nullopt;
  const ArgValue& array = args[0];
  // A row of column numbers beside row 0, or a column of row numbers beside column 0.
  const bool columns = args[1].is_scalar() && args[2].is_matrix() && args[2].rows() == 1;
  const bool rows = args[2].is_scalar() && args[1].is_matrix() && args[1].cols() == 1;
  if (!columns && !rows) return std::nullopt;
  auto zero = position_arg(args[columns ? 1 : 2]);
  if (const CellError* e = std::get_if<CellError>(&zero)) return FnResult(*e);
  if (std::get<std::uint64_t>(zero) != 0) return std::nullopt;
  const ArgValue& picks = args[columns ? 2 : 1];
  const std::uint32_t k = static_cast<std::uint32_t>(picks.size());
  const std::uint32_t count = columns ? array.cols() : array.rows();
  std::vector<std::uint32_t> lines;
  lines.reserve(k);
  for (std::uint32_t i = 0; i < k; ++i) {
    auto p = position_arg(ArgValue(picks.at(std::size_t{i})));
    if (const CellError* e = std::get_if<CellError>(&p)) return FnResult(*e);
    const std::uint64_t line = std::get<std::uint64_t>(p);
    if (line == 0 || line > count) return FnResult(CellError::Ref);
    lines.push_back(static_cast<std::uint32_t>(line - 1));
  }
  const std::uint32_t out_rows = columns ? array.rows() : k, out_cols = columns ? k : array.cols();
  if (std::uint64_t{out_rows} * out_cols > kMaxArrayCells) return FnResult(CellError::Num);
  std::vector<CellValue> values;
  values.reserve(std::size_t{out_rows} * out_cols);
  for (std::uint32_t i = 0; i < out_rows; ++i) {
    for (std::uint32_t j = 0; j < out_cols; ++j) {
      values.push_back(columns ? array.at(i, lines[j]) : array.at(lines[i], j));
    }
  }
  return FnResult(ArgValue::matrix(out_rows, out_cols, std::move(values)));
}

namespace {

// The lookup value of MATCH, LOOKUP, VLOOKUP and HLOOKUP: an error is the answer.
std::variant<CellValue, CellError> lookup_value(const ArgValue& a) {
  CellValue key = a.as_scalar();
  if (key.is_error()) return key.error();
  return key;
}

// An empty lookup value first finds the first empty text or 0 of the lane (empty cells are
// passed over, as for any lookup value); the approximate modes then look for 0.
std::optional<std::size_t> find_blank_key(const ArgValue& list, Lane lane) {
  const CellValue blank;
  for (std::size_t i = lane.begin; i < lane.end; i += lane.stride) {
    const CellValue& v = list.at(i);
    if (!v.is_empty() && values_equal(v, blank)) return i;
  }
  return std::nullopt;
}

const CellValue& zero_if_blank(const CellValue& key) {
  static const CellValue zero = CellValue::from_number(0);
  return key.is_empty() ? zero : key;
}

bool same_kind(const CellValue& v, const CellValue& key) {
  return v.is_number() ? key.is_number() : v.is_text() ? key.is_text() : v.is_bool() && key.is_bool();
}

// The last position of keys sorted ascending (or, `descending`, descending) that does not
// pass `key`, among the keys of the lookup value's own kind only: a text looked up among
// numbers is #N/A, and LOOKUP(REPT("z",255),A:A) finds the last text past any numbers, as
// the other spreadsheets answer. A long range keeps the steps of each kind in its index, so
// its answer is the one a short list gets.
std::optional<std::size_t> last_not_past(const ArgValue& list, Lane lane, const CellValue& key,
                                         bool descending = false) {
  const auto before = [&](const CellValue& v) {
    const int c = lookup_order(v, key);
    return descending ? c >= 0 : c <= 0;
  };
  const std::size_t n = lane.end > lane.begin ? (lane.end - lane.begin + lane.stride - 1) / lane.stride : 0;
  // Lane steps of the key's kind: a long range's from its index, a short list's gathered here.
  std::vector<std::uint32_t> gathered;
  const std::vector<std::uint32_t>* steps = &gathered;
  if (const RangeBlock* block = list.block(); block && n >= 64) {
    steps = &kind_steps(*block, {lane.begin, lane.end, lane.stride}, lookup_kind(key));
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      if (same_kind(list.at(lane.begin + k * lane.stride), key)) gathered.push_back(static_cast<std::uint32_t>(k));
    }
  }
  const auto position = [&](std::size_t i) { return lane.begin + std::size_t{(*steps)[i]} * lane.stride; };
  std::size_t lo = 0, hi = steps->size();
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo - 1) / 2;  // the lower middle, as binary_split probes
    if (before(list.at(position(mid)))) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  if (lo == 0) return std::nullopt;
  return position(lo - 1);
}

FnResult position_result(std::optional<std::size_t> p) {
  if (!p) return CellError::Na;
  return number_result(static_cast<double>(*p + 1));
}

FnResult match_fn(std::string_view, std::span<const ArgValue> args) {
  auto looked = lookup_value(args[0]);
  if (const CellError* e = std::get_if<CellError>(&looked)) return *e;
  const CellValue& key = std::get<CellValue>(looked);
  const ArgValue& list = args[1];
  // The arguments' errors in their order: a list that is an error comes before the type's.
  if (list.is_scalar() && list.scalar().is_error()) return list.scalar().error();
  double type = 1;  // only its sign counts: 0.5 is 1, -0.5 is -1
  if (args.size() >= 3) {
    auto t = arg_as_number(args[2]);
    if (const CellError* e = std::get_if<CellError>(&t)) return *e;
    type = std::get<double>(t);
  }
  // A block of several rows and columns is no list to look along.
  if (list.rows() > 1 && list.cols() > 1) return CellError::Na;
  if (key.is_empty()) {
    if (auto p = find_blank_key(list, whole_list(list))) return position_result(p);
    if (type == 0) {
      const CellValue& rest = list.unread_value();
      return position_result(!rest.is_empty() && values_equal(rest, CellValue())
                                 ? std::optional<std::size_t>(list.size())
                                 : std::nullopt);
    }
  }
  if (type == 0) {
    auto found = find_exact(list, key, whole_list(list));
    // An array computed from a whole column goes on past its values with one value.
    if (!found && !list.unread_value().is_empty() && lookup_exact_matches(list.unread_value(), key)) {
      found = list.size();
    }
    return position_result(found);
  }
  return position_result(last_not_past(list, whole_list(list), zero_if_blank(key), type < 0));
}

FnResult lookup_fn(std::string_view, std::span<const ArgValue> args) {
  auto looked = lookup_value(args[0]);
  if (const CellError* e = std::get_if<CellError>(&looked)) return *e;
  // An empty lookup value reads as 0.
  const CellValue& key = zero_if_blank(std::get<CellValue>(looked));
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
  const auto found = last_not_past(*keys, key_lane, key);
  if (!found) return CellError::Na;
  const std::size_t chosen = (*found - key_lane.begin) / key_lane.stride;
  const std::size_t n_results = result_lane.end > result_lane.begin
                                    ? (result_lane.end - result_lane.begin + result_lane.stride - 1) /
                                          result_lane.stride
                                    : 0;
  if (chosen >= n_results) return CellError::Na;
  return value_result(results->at(result_lane.begin + chosen * result_lane.stride));
}

// VLOOKUP and HLOOKUP: the key lane is the table's first column (first row).
FnResult table_lookup(std::string_view name, std::span<const ArgValue> args) {
  const bool vertical = name == "VLOOKUP";
  // A reference to one cell is a table of one cell; only a value written in its place is none.
  const ArgValue table = args[1].is_scalar() && args[1].is_referenced()
                             ? ArgValue::range_cells(ArgValue::matrix(1, 1, {args[1].scalar()}))
                             : args[1];
  // An error given for the key, then for the table, is the answer before anything is checked.
  if (args[0].is_scalar() && args[0].scalar().is_error()) return args[0].scalar().error();
  if (table.is_scalar()) return table.scalar().is_error() ? table.scalar().error() : CellError::Value;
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
  // Below the first line is a wrong argument, past the table's last one a reference off it.
  if (k < 1) return CellError::Value;
  if (k > width) return CellError::Ref;
  const std::uint32_t lines = vertical ? table.rows() : table.cols();
  if (lines == 0) return CellError::Na;
  const Lane lane = vertical ? Lane{0, table.size(), table.cols()} : Lane{0, table.cols(), 1};
  auto looked = lookup_value(args[0]);
  if (const CellError* e = std::get_if<CellError>(&looked)) return *e;
  const CellValue& key = std::get<CellValue>(looked);
  std::optional<std::size_t> hit = key.is_empty() ? find_blank_key(table, lane) : std::nullopt;
  if (!hit && (approximate || !key.is_empty())) {
    hit = approximate ? last_not_past(table, lane, zero_if_blank(key)) : find_exact(table, key, lane);
  }
  if (!hit) return CellError::Na;
  const std::uint32_t line = static_cast<std::uint32_t>(vertical ? *hit / table.cols() : *hit);
  const std::uint32_t pick = static_cast<std::uint32_t>(k - 1);
  return value_result(vertical ? table.at(line, pick) : table.at(pick, line));
}

// lookup_order, but numbers apart by any amount are not equal: of two keys
// next to the lookup value, the nearer one wins.
int nearer_order(const CellValue& a, const CellValue& b) {
  if (a.is_number() && b.is_number()) return (a.number() > b.number()) - (a.number() < b.number());
  return lookup_order(a, b);
}

// The first (or, backward, last) position holding an empty cell or the empty text.
std::optional<std::size_t> first_blank(const ArgValue& keys, bool backward) {
  const std::size_t n = keys.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = backward ? n - 1 - k : k;
    const CellValue& v = keys.at(i);
    if (v.is_empty() || (v.is_text() && v.text().empty())) return i;
  }
  return std::nullopt;
}

// The linear nearest-key modes (1 and -1) of XLOOKUP and XMATCH: an equal key
// at once, else the nearest key above (1) or below (-1) in the lookup order;
// among equal keys the first met in the search direction wins.
std::optional<std::size_t> nearest(const ArgValue& keys, const CellValue& key, bool above,
                                   bool backward) {
  if (key.is_number() && !backward) {
    if (auto indexed = nearest_indexed(keys, key.number(), above, true, false)) return *indexed;
  }
  std::optional<std::size_t> best;
  const std::size_t n = keys.size();
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t i = backward ? n - 1 - k : k;
    const CellValue& v = keys.at(i);
    if (!takes_lookup_order(v)) continue;
    const int c = lookup_order(v, key);
    if (c == 0) return i;
    if ((c > 0) != above) continue;
    if (!best) {
      best = i;
    } else if (const int to_best = nearer_order(v, keys.at(*best));
               to_best != 0 && (to_best < 0) == above) {
      best = i;
    }
  }
  return best;
}

// The search of XLOOKUP and XMATCH: match mode 0 (exact), -1 / 1 (exact or the
// next key below / above) or 2 (wildcards); search mode 1 (first to last), -1
// (last to first), 2 (binary over keys sorted ascending) or -2 (descending).
std::variant<std::optional<std::size_t>, CellError> x_search(const ArgValue& keys,
                                                             CellValue key, std::int64_t mode,
                                                             std::int64_t search) {
  if (keys.rows() > 1 && keys.cols() > 1) return CellError::Value;
  if (mode < -1 || mode > 2) return CellError::Value;
  if (search != 1 && search != -1 && search != 2 && search != -2) return CellError::Value;
  if (key.is_error()) return key.error();
  const bool binary = search == 2 || search == -2;
  const bool backward = search == -1;
  const Lane lane = whole_list(keys);
  if (mode == 2) {
    if (binary) return CellError::Value;
    // Only a text carries wildcards: a number or truth value looks for itself.
    if (key.is_text()) return find_pattern(keys, key.text(), lane, backward);
    // An empty value is the empty pattern: it finds an empty cell or the empty text, never a 0.
    if (key.is_empty()) return first_blank(keys, backward);
    mode = 0;
  }
  if (key.is_empty()) {
    // An empty lookup value finds an empty cell, the empty text or 0; failing that it stands for 0.
    if (auto p = find_equal(keys, key, lane, backward || search == -2)) return p;
    key = CellValue::from_number(0);
  }
  if (!binary) {
    if (mode == 0) return find_equal(keys, key, lane, backward);
    return nearest(keys, key, mode == 1, backward);
  }
  const Split split = binary_split(keys, lane, search == -2,
                                   [&](const CellValue& v) { return lookup_order(v, key) < 0; });
  if (split.first_after && lookup_order(keys.at(*split.first_after), key) == 0) {
    return split.first_after;
  }
  if (mode == 0) return std::optional<std::size_t>();
  return mode == 1 ? split.first_after : split.last_before;
}

// An optional mode argument: absent (or, `empty_is_default`, left out between commas) gives
// `fallback`; an empty cell is the mode 0.
std::variant<std::int64_t, CellError> mode_arg(std::span<const ArgValue> args, std::size_t i,
                                               bool empty_is_default, std::int64_t fallback) {
  if (i >= args.size()) return fallback;
  if (empty_is_default && args[i].is_omitted()) return fallback;
  return arg_int(args[i]);
}

FnResult xlookup_fn(std::string_view, std::span<const ArgValue> args) {
  const ArgValue& keys = args[1];
  const ArgValue& results = args[2];
  // An array given as an error value (INDIRECT of an error, NA()) is that error, not an array
  // of the wrong size; a cell holding an error is a value like any other.
  for (const ArgValue* a : {&keys, &results}) {
    if (auto e = error_for_range(*a)) return *e;
  }
  auto mode = mode_arg(args, 4, true, 0);
  if (const CellError* e = std::get_if<CellError>(&mode)) return *e;
  auto search = mode_arg(args, 5, true, 1);
  if (const CellError* e = std::get_if<CellError>(&search)) return *e;
  // The return array runs along the lookup array: as many rows beside a
  // column of keys, as many columns beside a row of them.
  const bool across = keys.rows() == 1 && keys.cols() > 1;
  if (across ? results.cols() != keys.cols() : results.rows() != keys.rows()) {
    return CellError::Value;
  }
  auto found = x_search(keys, args[0].as_scalar(), std::get<std::int64_t>(mode),
                        std::get<std::int64_t>(search));
  if (const CellError* e = std::get_if<CellError>(&found)) return *e;
  if (const auto& p = std::get<std::optional<std::size_t>>(found)) {
    // A return block gives the whole row (column) beside the key found.
    const auto at = static_cast<std::uint32_t>(*p);
    const std::uint32_t n = across ? results.rows() : results.cols();
    if (n == 1) return value_result(across ? results.at(0, at) : results.at(at, 0));
    std::vector<CellValue> line;
    line.reserve(n);
    for (std::uint32_t i = 0; i < n; ++i) line.push_back(across ? results.at(i, at) : results.at(at, i));
    return across ? ArgValue::matrix(n, 1, std::move(line)) : ArgValue::matrix(1, n, std::move(line));
  }
  if (args.size() < 4 || args[3].scalar_ref().is_empty()) return CellError::Na;
  return value_result(args[3].as_scalar());
}

FnResult xmatch_fn(std::string_view, std::span<const ArgValue> args) {
  auto mode = mode_arg(args, 2, false, 0);
  if (const CellError* e = std::get_if<CellError>(&mode)) return *e;
  auto search = mode_arg(args, 3, false, 1);
  if (const CellError* e = std::get_if<CellError>(&search)) return *e;
  auto found = x_search(args[1], args[0].as_scalar(), std::get<std::int64_t>(mode),
                        std::get<std::int64_t>(search));
  if (const CellError* e = std::get_if<CellError>(&found)) return *e;
  return position_result(std::get<std::optional<std::size_t>>(found));
}

constexpr FunctionRow kRows[] = {
    {"INDEX", Level::First, 2, Shape::Array, false, index_fn, "rvv"},
    {"MATCH", Level::First, 2, Shape::Scalar, false, match_fn, "vrv"},
    {"LOOKUP", Level::First, 2, Shape::Scalar, false, lookup_fn, "vrr"},
    {"VLOOKUP", Level::First, 3, Shape::Scalar, false, table_lookup, "vrvv"},
    {"HLOOKUP", Level::First, 3, Shape::Scalar, false, table_lookup, "vrvv"},
    {"XLOOKUP", Level::First, 3, Shape::Array, false, xlookup_fn, "vrrrvv"},
    {"XMATCH", Level::First, 2, Shape::Scalar, false, xmatch_fn, "vrvv"},
};

}  // namespace

std::span<const FunctionRow> lookup_functions() { return kRows; }

}  // namespace velmora_formula::functions
