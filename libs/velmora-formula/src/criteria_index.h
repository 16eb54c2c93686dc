// Lookup index of one lane of a range (a column, a row or the whole range) for
// equality criteria: the positions of each number and of each lower-cased
// text, so that a lookup or conditional aggregate visits only the positions
// that can match. Each part is built when first asked, so a lookup by number
// never reads the lane's texts, and a table lookup reads its key column only.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {

// Row-major positions begin, begin + stride, ... below end.
using IndexLane = std::tuple<std::size_t, std::size_t, std::size_t>;

class CriteriaIndex {
 public:
  using Numbers = std::vector<std::pair<double, std::uint32_t>>;  // sorted by (value, position)
  using Texts = std::unordered_map<std::string, std::vector<std::uint32_t>>;  // positions ascending

  CriteriaIndex(const RangeBlock& block, const IndexLane& lane) : block_(&block), lane_(lane) {}

  // Positions are row-major positions in the whole range.
  const Numbers& numbers() const;
  const Texts& texts() const;
  // The texts that read as numbers, sorted like numbers().
  const Numbers& number_texts() const;

 private:
  const RangeBlock* block_;
  IndexLane lane_;
  mutable std::optional<Numbers> numbers_, number_texts_;
  mutable std::optional<Texts> texts_;
};

struct CriteriaIndexes {
  std::map<IndexLane, CriteriaIndex> lanes;
};

// The index of one lane of `block`, kept with the block.
const CriteriaIndex& criteria_index(const RangeBlock& block, const IndexLane& lane);
// The index of the whole block.
const CriteriaIndex& criteria_index(const RangeBlock& block);

// Row-major positions whose number equals `x` (numbers_equal), ascending.
std::vector<std::uint32_t> positions_equal_to(const CriteriaIndex& index, double x);
// The same, counting also the texts that read as `x`.
std::vector<std::uint32_t> positions_reading_as(const CriteriaIndex& index, double x);

}  // namespace velmora_formula::functions
