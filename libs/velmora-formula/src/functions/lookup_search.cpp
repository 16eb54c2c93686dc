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
  return scan(list, lane, backward, [&](const CellValue& v) { return lookup_equal(v, key); });
}

bool lookup_equal(const CellValue& candidate, const CellValue& key) {
  // The empty text finds a cell holding it (a formula's ""), never an empty cell; nor does 0.
  // An empty lookup value finds the empty text and 0 alike.
  if (candidate.is_empty()) return key.is_empty();
  return values_equal(candidate, key);
}

bool has_wildcard(const CellValue& key) {
  return key.is_text() && key.text().find_first_of("*?~") != std::string::npos;
}

bool lookup_exact_matches(const CellValue& candidate, const CellValue& key) {
  if (has_wildcard(key)) {
    // A pattern matches texts only: a number or truth value is never read as its text here.
    return candidate.is_text() && excel_wildcard_matches(key.text(), candidate.text());
  }
  return lookup_equal(candidate, key);
}

std::optional<std::size_t> find_pattern(const ArgValue& list, const std::string& pattern,
                                        Lane lane, bool backward) {
  return scan(list, lane, backward, [&](const CellValue& v) {
    return v.is_text() && excel_wildcard_matches(pattern, v.text());
  });
}

std::optional<std::optional<std::size_t>> nearest_indexed(const ArgValue& list, double x,
                                                          bool above, bool equal_first,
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
  if (equal_first) {
    std::optional<std::size_t> best;
    const double window = std::fabs(x) * 1e-14;  // holds every number equal to x
    for (auto it = std::lower_bound(nums.begin(), nums.end(), x - window, by_value);
         it != nums.end() && it->first <= x + window; ++it) {
      if (numbers_equal(it->first, x) && (!best || it->second < *best)) best = it->second;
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

int lookup_order(const CellValue& a, const CellValue& b) {
  const auto rank = [](const CellValue& v) { return v.is_number() ? 0 : v.is_text() ? 1 : 2; };
  const int ra = rank(a), rb = rank(b);
  if (ra != rb) return ra < rb ? -1 : 1;
  if (ra == 0) {
    if (numbers_equal(a.number(), b.number())) return 0;
    return a.number() < b.number() ? -1 : 1;
  }
  if (ra == 2) return static_cast<int>(a.boolean()) - static_cast<int>(b.boolean());
  if (a.text() == b.text()) return 0;
  return detail::compare_text(a.text(), b.text());
}

Split binary_split(const ArgValue& list, Lane lane, bool reversed,
                   const std::function<bool(const CellValue&)>& before) {
  // The lane steps that take part, from the range's index or gathered here.
  std::vector<std::uint32_t> gathered;
  const std::vector<std::uint32_t>* steps = &gathered;
  const RangeBlock* block = list.block();
  const std::size_t n = lane_length(lane);
  if (block && n >= kMinIndexed) {
    steps = &ordered_steps(*block, {lane.begin, lane.end, lane.stride});
  } else {
    for (std::size_t k = 0; k < n; ++k) {
      if (takes_lookup_order(list.at(lane.begin + k * lane.stride))) {
        gathered.push_back(static_cast<std::uint32_t>(k));
      }
    }
  }
  const std::size_t m = steps->size();
  const auto position = [&](std::size_t i) {
    return lane.begin + std::size_t{(*steps)[reversed ? m - 1 - i : i]} * lane.stride;
  };
  // The first i of [lo, hi) where `before` fails, probing halves as sorted keys allow.
  std::size_t lo = 0, hi = m;
  while (lo < hi) {
    const std::size_t mid = lo + (hi - lo - 1) / 2;  // the lower middle, as LibreOffice probes
    if (before(list.at(position(mid)))) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  Split out;
  if (lo > 0) out.last_before = position(lo - 1);
  if (lo < m) out.first_after = position(lo);
  return out;
}

std::optional<std::size_t> find_exact(const ArgValue& list, const CellValue& key, Lane lane,
                                      bool backward) {
  if (has_wildcard(key)) return find_pattern(list, key.text(), lane, backward);
  return find_equal(list, key, lane, backward);
}

}  // namespace velmora_formula::functions
