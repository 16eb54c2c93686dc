// Lookup index of a range for the sorted-key searches (approximate VLOOKUP,
// HLOOKUP, MATCH and LOOKUP, XLOOKUP and XMATCH's binary modes). Per lane (a
// column, a row or the whole range), the lane steps of the cells that take
// part in the order, so a binary search over a lane with gaps of empty cells
// or errors stays a binary search.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

using LaneKey = std::tuple<std::size_t, std::size_t, std::size_t>;  // begin, end, stride

struct ApproxIndex {
  std::map<LaneKey, std::vector<std::uint32_t>> ordered;
  // The same per kind of value (0 numbers, 1 texts, 2 logicals).
  std::map<std::pair<LaneKey, int>, std::vector<std::uint32_t>> of_kind;
};

// Whether a value has a place in the order of the sorted-key searches:
// numbers, texts and logicals do; empty cells and errors do not.
inline bool takes_lookup_order(const CellValue& v) {
  return v.is_number() || v.is_text() || v.is_bool();
}

// Lane steps (0, 1, ... along the lane) whose cells take the lookup order.
const std::vector<std::uint32_t>& ordered_steps(const RangeBlock& block, const LaneKey& lane);

// The kind a value takes in the lookup order: 0 numbers, 1 texts, 2 logicals, -1 none.
inline int lookup_kind(const CellValue& v) {
  return v.is_number() ? 0 : v.is_text() ? 1 : v.is_bool() ? 2 : -1;
}

// Lane steps whose cells are of one lookup kind.
const std::vector<std::uint32_t>& kind_steps(const RangeBlock& block, const LaneKey& lane, int kind);

}  // namespace velmora_formula::functions
