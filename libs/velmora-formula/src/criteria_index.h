// Lookup index of a range for equality criteria: the positions of each
// number and of each lower-cased text, so that a conditional aggregate visits
// only the positions that can match.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

struct CriteriaIndex {
  std::vector<std::pair<double, std::uint32_t>> numbers;  // sorted by (value, position)
  std::unordered_map<std::string, std::vector<std::uint32_t>> texts;  // positions ascending
  // The texts that read as numbers, sorted like `numbers`; worked out when a
  // criterion first asks.
  mutable std::optional<std::vector<std::pair<double, std::uint32_t>>> number_texts;
};

CriteriaIndex build_criteria_index(const RangeBlock& block);

// Row-major positions whose number equals `x` within 1e-9, ascending.
std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x);
// The same, counting also the texts that read as `x`.
std::vector<std::uint32_t> positions_reading_as(const CriteriaIndex& index, double x);

}  // namespace velmora_formula::functions
