// The power of ten that scales a number to a count of decimals, shared by
// ROUND and the functions that round or truncate to decimals.
#pragma once

#include <cmath>
#include <cstdint>

namespace velmora_formula::functions {

// 10^n built by repeated multiplication (the reciprocal of 10^-n for a
// negative n), as the rounding of stored results expects. Past 308 the scale
// is infinite (or 0 for a negative n); the loop stops there.
inline double decimal_scale(std::int64_t n) {
  const std::uint64_t count = n < 0 ? 0 - static_cast<std::uint64_t>(n) : static_cast<std::uint64_t>(n);
  double f = 1;
  for (std::uint64_t i = 0; i < count && !std::isinf(f); ++i) f *= 10;
  return n < 0 ? 1 / f : f;
}

}  // namespace velmora_formula::functions
