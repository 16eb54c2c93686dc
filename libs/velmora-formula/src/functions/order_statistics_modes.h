// The most frequent numbers of a list, shared by MODE and MODE.MULT.
#pragma once

#include <span>
#include <variant>
#include <vector>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {

// Every number whose count (numbers equal to it, itself included) is
// the highest and at least 2, in order of first appearance, one per value
// class; empty when no number occurs twice. O(n log n).
std::vector<double> most_frequent(std::span<const double> xs, bool first_only);

// MODE.MULT on evaluated arguments: numbers are taken from scalars and
// matrices alike (texts, booleans and empty values skipped, an error value is
// the failure); the modes as one column, or #N/A when there are none.
FnResult mode_mult(std::span<const ArgValue> args);

}  // namespace velmora_formula::functions
