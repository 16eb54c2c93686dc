// The bound on walks whose length an argument chooses (cumulative sums,
// depreciation schedules, loan balances): past it the answer is #NUM!, so a
// trial count or a life near 2^63 costs bounded time.
#pragma once

#include <cstdint>

namespace velmora_formula::functions {

inline constexpr std::int64_t kWalkLimit = std::int64_t{1} << 22;

// Counts the steps of one call's walk.
class WalkBudget {
 public:
  // False once the call has used more than its steps.
  bool take(std::int64_t steps = 1) {
    used_ += steps;
    return used_ <= kWalkLimit;
  }

 private:
  std::int64_t used_ = 0;
};

}  // namespace velmora_formula::functions
