// Exact-match searches shared by the lookup functions. On a range read in
// place the search goes through the range's lookup index, built once per
// range and recalculation, so a column of 100,000 keys costs one index
// probe per lookup instead of a scan.
#pragma once

#include <cstddef>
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

// First (or, backward, last) position of the lane whose value values_equal `key`.
std::optional<std::size_t> find_equal(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward = false);

// The lookup functions' exact test: a text key with "*", "?" or "~" is a
// wildcard pattern over the candidate's display text, any other key values_equal.
bool has_wildcard(const CellValue& key);
bool lookup_exact_matches(const CellValue& candidate, const CellValue& key);

// find_equal, or a wildcard scan when the key is a pattern.
std::optional<std::size_t> find_exact(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward = false);

// First (or last) position of the lane whose display text matches the
// pattern `key`'s display text.
std::optional<std::size_t> find_pattern(const ArgValue& list, const std::string& pattern,
                                        Lane lane, bool backward = false);

// The nearest-key search of XLOOKUP and XMATCH through the lookup index,
// when `list` is a large range holding numbers only (so every candidate reads
// as a number): with tolerance > 0 a key within it of x is taken first; then
// the smallest key above x (`above`) or the largest below it, x itself
// qualifying when `inclusive`; the first position among equal keys. Nothing
// when the index cannot answer, and the caller scans.
std::optional<std::optional<std::size_t>> nearest_indexed(const ArgValue& list, double x,
                                                          bool above, double tolerance,
                                                          bool inclusive);

// The approximate searches of MATCH, VLOOKUP, HLOOKUP and LOOKUP through the
// lookup index, on a large range: the last lane step k (position begin + k *
// stride) whose key reads as a number <= y (`below`) or >= y, or whose
// lower-cased display text is <= `target`. Nothing when the index cannot
// answer, and the caller scans.
std::optional<std::optional<std::size_t>> last_number_indexed(const ArgValue& list, Lane lane,
                                                              double y, bool below);
std::optional<std::optional<std::size_t>> last_text_indexed(const ArgValue& list, Lane lane,
                                                            const std::string& target);

}  // namespace velmora_formula::functions
