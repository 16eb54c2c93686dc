// BINOM.DIST.RANGE's sum, shared with the test that checks it against a
// literal walk.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora_formula::functions {

// The binomial probabilities of s..s2 successes in n trials (0 < p < 1),
// summed in order and clamped to [0, 1]; none past the walk budget.
std::optional<double> binom_range_sum(std::int64_t n, double p, std::int64_t s, std::int64_t s2);

}  // namespace velmora_formula::functions
