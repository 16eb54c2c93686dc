// Lookup index of a range for the approximate lookups, which answer with the
// last position whose key lies on one side of the lookup value, whatever the
// order of the keys. Per lane (a column, a row or the whole range), the keys
// sorted by value with the running maximum of their lane positions, so that
// "the last key <= x" is one binary search plus one read.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// Lane positions are counted from 0 along the lane: begin, begin + stride, ...
struct NumberLaneIndex {
  std::vector<std::pair<double, std::uint32_t>> entries;  // keys that read as numbers, by value
  std::vector<std::uint32_t> prefix_max;                   // max lane position of entries[0..i]
  std::vector<std::uint32_t> suffix_max;                   // max lane position of entries[i..]
};

struct TextLaneIndex {
  std::vector<std::pair<std::string, std::uint32_t>> entries;  // lower-cased display texts
  std::vector<std::uint32_t> prefix_max;
};

using LaneKey = std::tuple<std::size_t, std::size_t, std::size_t>;  // begin, end, stride

struct ApproxIndex {
  std::map<LaneKey, NumberLaneIndex> numbers;
  std::map<LaneKey, TextLaneIndex> texts;
};

const NumberLaneIndex& number_lane_index(const RangeBlock& block, const LaneKey& lane);
const TextLaneIndex& text_lane_index(const RangeBlock& block, const LaneKey& lane);

// The last lane position whose number is <= y (`below`) or >= y.
std::optional<std::size_t> last_number_not_beyond(const NumberLaneIndex& index, double y,
                                                  bool below);
// The last lane position whose text is <= target, byte by byte.
std::optional<std::size_t> last_text_not_above(const TextLaneIndex& index,
                                               const std::string& target);

}  // namespace velmora_formula::functions
