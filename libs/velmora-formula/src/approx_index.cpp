#include "approx_index.h"

#include <algorithm>
#include <cmath>

#include "text_case.h"

namespace velmora_formula::functions {

namespace {

const CellValue& cell_at(const RangeBlock& block, std::size_t p) {
  return block.row(static_cast<std::uint32_t>(p / block.cols()))[p % block.cols()];
}

template <class Entries>
std::vector<std::uint32_t> running_max(const Entries& entries, bool from_end) {
  std::vector<std::uint32_t> out(entries.size());
  std::uint32_t best = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    const std::size_t j = from_end ? entries.size() - 1 - i : i;
    best = std::max(best, entries[j].second);
    out[j] = best;
  }
  return out;
}

}  // namespace

const NumberLaneIndex& number_lane_index(const RangeBlock& block, const LaneKey& lane) {
  auto& cache = block.approx_index().numbers;
  if (auto it = cache.find(lane); it != cache.end()) return it->second;
  NumberLaneIndex index;
  const auto [begin, end, stride] = lane;
  std::uint32_t k = 0;
  for (std::size_t p = begin; p < end; p += stride, ++k) {
    auto n = to_number(cell_at(block, p));
    // A NaN compares false either way, so leaving it out changes no answer.
    if (const double* x = std::get_if<double>(&n); x && !std::isnan(*x)) {
      index.entries.emplace_back(*x, k);
    }
  }
  std::sort(index.entries.begin(), index.entries.end());
  index.prefix_max = running_max(index.entries, false);
  index.suffix_max = running_max(index.entries, true);
  return cache.emplace(lane, std::move(index)).first->second;
}

const TextLaneIndex& text_lane_index(const RangeBlock& block, const LaneKey& lane) {
  auto& cache = block.approx_index().texts;
  if (auto it = cache.find(lane); it != cache.end()) return it->second;
  TextLaneIndex index;
  const auto [begin, end, stride] = lane;
  std::uint32_t k = 0;
  for (std::size_t p = begin; p < end; p += stride, ++k) {
    index.entries.emplace_back(detail::lower_text(cell_at(block, p).as_display_string()), k);
  }
  std::sort(index.entries.begin(), index.entries.end());
  index.prefix_max = running_max(index.entries, false);
  return cache.emplace(lane, std::move(index)).first->second;
}

std::optional<std::size_t> last_number_not_beyond(const NumberLaneIndex& index, double y,
                                                  bool below) {
  const auto& e = index.entries;
  if (below) {
    // Entries before the first one above y are exactly those <= y.
    auto it = std::upper_bound(e.begin(), e.end(), y,
                               [](double v, const auto& entry) { return v < entry.first; });
    if (it == e.begin()) return std::nullopt;
    return index.prefix_max[static_cast<std::size_t>(it - e.begin()) - 1];
  }
  auto it = std::lower_bound(e.begin(), e.end(), y,
                             [](const auto& entry, double v) { return entry.first < v; });
  if (it == e.end()) return std::nullopt;
  return index.suffix_max[static_cast<std::size_t>(it - e.begin())];
}

std::optional<std::size_t> last_text_not_above(const TextLaneIndex& index,
                                               const std::string& target) {
  const auto& e = index.entries;
  auto it = std::upper_bound(e.begin(), e.end(), target,
                             [](const std::string& t, const auto& entry) { return t < entry.first; });
  if (it == e.begin()) return std::nullopt;
  return index.prefix_max[static_cast<std::size_t>(it - e.begin()) - 1];
}

}  // namespace velmora_formula::functions
