// A float raised to a whole power by square-and-multiply, shared by every
// function whose definition names an integer power (Bessel series, discrete
// distributions, annuity growth factors).
#pragma once

#include <cstdint>

namespace velmora_formula::functions {

// x^n for 0 <= n <= 2^63 - 1: at most 62 squarings and 63 multiplications, so
// a trial count near 2^63 costs no more than a small one. 0^0 = 1.
inline double int_power(double x, std::uint64_t n) {
  double result = 1;
  double base = x;
  while (true) {
    if (n & 1) result *= base;
    n >>= 1;
    if (n == 0) return result;
    base *= base;
  }
}

}  // namespace velmora_formula::functions
