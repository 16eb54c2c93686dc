// Lookup index of a range for equality criteria: the positions of each
// number and of each lower-cased text, so that a conditional aggregate visits
// only the positions that can match.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

struct CriteriaIndex {
  std::vector<std::pair<double, std::uint32_t>> numbers;  // sorted by (value, position)
  std::unordered_map<std::string, std::vector<std::uint32_t>> texts;  // positions ascending
};

CriteriaIndex build_criteria_index(const RangeBlock& block);

// Row-major positions whose value equals `x` within 1e-9, ascending.
std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x);

}  // namespace velmora_formula::functions
