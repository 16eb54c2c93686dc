#include "lookup_search.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "../approx_index.h"
#include "../criteria_index.h"
#include "../text_case.h"
#include "velmora/formula/criteria.h"

namespace velmora_formula::functions {

namespace {

bool in_lane(std::size_t p, const Lane& lane) {
  return p >= lane.begin && p < lane.end && (p - lane.begin) % lane.stride == 0;
}

std::size_t lane_length(const Lane& lane) {
  if (lane.end <= lane.begin || lane.stride == 0) return 0;
  return (lane.end - lane.begin + lane.stride - 1) / lane.stride;
}

template <class Test>
std::optional<std::size_t> scan(const ArgValue& list, Lane lane, bool backward, Test&& test) {
  const std::size_t n = lane_length(lane);
  for (std::size_t k = 0; k < n; ++k) {
    const std::size_t p = lane.begin + (backward ? n - 1 - k : k) * lane.stride;
    if (test(list.at(p))) return p;
  }
  return std::nullopt;
}

std::optional<std::size_t> pick(const std::vector<std::uint32_t>& positions, const Lane& lane,
                                bool backward) {
  if (backward) {
    for (auto it = positions.rbegin(); it != positions.rend(); ++it) {
      if (in_lane(*it, lane)) return *it;
    }
  } else {
    for (std::uint32_t p : positions) {
      if (in_lane(p, lane)) return p;
    }
  }
  return std::nullopt;
}

IndexLane lane_of(const Lane& lane) { return {lane.begin, lane.end, lane.stride}; }

// Small lists are scanned: an index pays off only over many probes.
constexpr std::size_t kMinIndexed = 64;

}  // namespace

std::optional<std::size_t> find_equal(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward) {
  if (key.is_error()) return std::nullopt;
  const RangeBlock* block = list.block();
  if (block && lane_length(lane) >= kMinIndexed) {
    // Empty cells are not indexed: keys that equal Empty (numbers near 0, the
    // empty text) and booleans are scanned.
    if (key.is_number() && std::fabs(key.number()) >= 1e-9) {
      return pick(positions_equal_to(criteria_index(*block, lane_of(lane)), key.number()), lane,
                  backward);
    }
    if (key.is_text() && !key.text().empty()) {
      const auto& texts = criteria_index(*block, lane_of(lane)).texts();
      auto it = texts.find(detail::lower_text(key.text()));
      if (it == texts.end()) return std::nullopt;
      return pick(it->second, lane, backward);
    }
  }
  return scan(list, lane, backward, [&](const CellValue& v) { return values_equal(v, key); });
}

bool has_wildcard(const CellValue& key) {
  return key.is_text() && key.text().find_first_of("*?~") != std::string::npos;
}

bool lookup_exact_matches(const CellValue& candidate, const CellValue& key) {
  if (has_wildcard(key)) return excel_wildcard_matches(key.text(), candidate.as_display_string());
  return values_equal(candidate, key);
}

std::optional<std::size_t> find_pattern(const ArgValue& list, const std::string& pattern,
                                        Lane lane, bool backward) {
  return scan(list, lane, backward, [&](const CellValue& v) {
    return excel_wildcard_matches(pattern, v.as_display_string());
  });
}

std::optional<std::optional<std::size_t>> nearest_indexed(const ArgValue& list, double x,
                                                          bool above, double tolerance,
                                                          bool inclusive) {
  const RangeBlock* block = list.block();
  if (!block || list.size() < kMinIndexed) return std::nullopt;
  const auto& nums = criteria_index(*block).numbers();  // sorted by (value, position)
  if (nums.size() != list.size()) return std::nullopt;
  using Entry = std::pair<double, std::uint32_t>;
  const auto by_value = [](const Entry& e, double v) { return e.first < v; };
  const auto first_of = [&](double v) -> std::optional<std::size_t> {
    return std::lower_bound(nums.begin(), nums.end(), v, by_value)->second;
  };
  if (tolerance > 0) {
    std::optional<std::size_t> best;
    for (auto it = std::lower_bound(nums.begin(), nums.end(), x - tolerance, by_value);
         it != nums.end() && it->first <= x + tolerance; ++it) {
      if (std::fabs(it->first - x) < tolerance && (!best || it->second < *best)) best = it->second;
    }
    if (best) return best;
  }
  if (above) {
    // First entry with value >= x (inclusive) or > x.
    auto it = inclusive ? std::lower_bound(nums.begin(), nums.end(), x, by_value)
                        : std::upper_bound(nums.begin(), nums.end(), x,
                                           [](double v, const Entry& e) { return v < e.first; });
    if (it == nums.end()) return std::optional<std::size_t>();
    return std::optional<std::size_t>(it->second);
  }
  auto it = inclusive ? std::upper_bound(nums.begin(), nums.end(), x,
                                         [](double v, const Entry& e) { return v < e.first; })
                      : std::lower_bound(nums.begin(), nums.end(), x, by_value);
  if (it == nums.begin()) return std::optional<std::size_t>();
  return first_of(std::prev(it)->first);
}

std::optional<std::optional<std::size_t>> last_number_indexed(const ArgValue& list, Lane lane,
                                                              double y, bool below) {
  const RangeBlock* block = list.block();
  if (!block || lane_length(lane) < kMinIndexed) return std::nullopt;
  return last_number_not_beyond(number_lane_index(*block, {lane.begin, lane.end, lane.stride}), y,
                                below);
}

std::optional<std::optional<std::size_t>> last_text_indexed(const ArgValue& list, Lane lane,
                                                            const std::string& target) {
  const RangeBlock* block = list.block();
  if (!block || lane_length(lane) < kMinIndexed) return std::nullopt;
  return last_text_not_above(text_lane_index(*block, {lane.begin, lane.end, lane.stride}), target);
}

std::optional<std::size_t> find_exact(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward) {
  if (has_wildcard(key)) return find_pattern(list, key.text(), lane, backward);
  return find_equal(list, key, lane, backward);
}

}  // namespace velmora_formula::functions
