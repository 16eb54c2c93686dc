// AGGREGATE's most frequent value, exposed for the test that compares it with
// the quadratic definition.
#pragma once

#include <optional>
#include <vector>

namespace velmora_formula::functions {

// Over positions in order, the value whose count of values within 1e-12 at or
// after it is largest (first on ties); none unless some count reaches 2.
std::optional<double> first_most_frequent(const std::vector<double>& xs);

}  // namespace velmora_formula::functions
