// Exact-match searches shared by the lookup functions. On a range read in
// place the search goes through the range's lookup index, built once per
// range and recalculation, so a column of 100,000 keys costs one index
// probe per lookup instead of a scan.
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// The positions a search may look at, in row-major order: begin, begin +
// stride, ... below end (a column of a table, a row, or the whole list).
struct Lane {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::size_t stride = 1;
};

inline Lane whole_list(const ArgValue& list) { return {0, list.size(), 1}; }

// The equality of exact lookups: values_equal, except that an empty cell
// equals only an empty key or the empty text.
bool lookup_equal(const CellValue& candidate, const CellValue& key);

// First (or, backward, last) position of the lane whose value is lookup_equal to `key`.
std::optional<std::size_t> find_equal(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward = false);

// The lookup functions' exact test: a text key with "*", "?" or "~" is a
// wildcard pattern over the candidate's display text, any other key lookup_equal.
bool has_wildcard(const CellValue& key);
bool lookup_exact_matches(const CellValue& candidate, const CellValue& key);

// find_equal, or a wildcard scan when the key is a pattern.
std::optional<std::size_t> find_exact(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward = false);

// First (or last) position of the lane whose display text matches the
// pattern `key`'s display text; an empty cell matches no pattern.
std::optional<std::size_t> find_pattern(const ArgValue& list, const std::string& pattern,
                                        Lane lane, bool backward = false);

// The nearest-key search of XLOOKUP and XMATCH's linear modes through the
// lookup index, when `list` is a large range holding numbers only (so every
// candidate reads as a number): with equal_first a key equal to x
// (numbers_equal) is taken first; then the smallest key above x (`above`) or the largest below
// it, x itself qualifying when `inclusive`; the first position among equal
// keys. Nothing when the index cannot answer, and the caller scans.
std::optional<std::optional<std::size_t>> nearest_indexed(const ArgValue& list, double x,
                                                          bool above, bool equal_first,
                                                          bool inclusive);

// The order the sorted-key searches assume: numbers, then texts without regard
// to case, then logicals (FALSE before TRUE); numbers_equal numbers are equal.
// Both values must take that order (no empty cell, no error): <0, 0 or >0.
int lookup_order(const CellValue& a, const CellValue& b);

// A binary search over the lane's cells that take the lookup order (empty
// cells and errors are passed over), read first to last or, `reversed`, last
// to first, for the point where `before` stops holding: on keys sorted in the
// reading direction, the last position where it holds and the first where it
// does not. Keys out of order give what the probes met, as a binary search does.
struct Split {
  std::optional<std::size_t> last_before;
  std::optional<std::size_t> first_after;
};
Split binary_split(const ArgValue& list, Lane lane, bool reversed,
                   const std::function<bool(const CellValue&)>& before);

}  // namespace velmora_formula::functions
