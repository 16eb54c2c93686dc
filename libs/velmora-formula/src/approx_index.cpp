#include "approx_index.h"

namespace velmora_formula::functions {

const std::vector<std::uint32_t>& ordered_steps(const RangeBlock& block, const LaneKey& lane) {
  auto& cache = block.approx_index().ordered;
  if (auto it = cache.find(lane); it != cache.end()) return it->second;
  std::vector<std::uint32_t> steps;
  const auto [begin, end, stride] = lane;
  std::uint32_t k = 0;
  for (std::size_t p = begin; p < end; p += stride, ++k) {
    const CellValue& v = block.row(static_cast<std::uint32_t>(p / block.cols()))[p % block.cols()];
    if (takes_lookup_order(v)) steps.push_back(k);
  }
  return cache.emplace(lane, std::move(steps)).first->second;
}

const std::vector<std::uint32_t>& kind_steps(const RangeBlock& block, const LaneKey& lane, int kind) {
  auto& cache = block.approx_index().of_kind;
  const auto key = std::make_pair(lane, kind);
  if (auto it = cache.find(key); it != cache.end()) return it->second;
  std::vector<std::uint32_t> steps;
  const auto [begin, end, stride] = lane;
  std::uint32_t k = 0;
  for (std::size_t p = begin; p < end; p += stride, ++k) {
    const CellValue& v = block.row(static_cast<std::uint32_t>(p / block.cols()))[p % block.cols()];
    if (lookup_kind(v) == kind) steps.push_back(k);
  }
  return cache.emplace(key, std::move(steps)).first->second;
}

}  // namespace velmora_formula::functions
