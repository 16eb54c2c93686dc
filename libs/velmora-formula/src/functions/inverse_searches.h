// The searches under the inverse distributions, shared with their tests.
#pragma once

#include <cstdint>
#include <optional>

namespace velmora_formula::functions {

// x in [0, 1] with I_x(a, b) = p: 80 halvings.
double beta_inv(double p, double a, double b);
// x >= 0 with P(a, x) = p, or Q(a, x) = p when upper: the bracket doubled up to 60 times,
// then 80 halvings.
double gamma_inv(double p, double a, bool upper);
// x with P(a, x) = p for 0 < p < 1, searched in the tail that keeps p's precision.
double gamma_quantile(double p, double a);
// t >= 0 whose two-tailed t probability with k degrees of freedom is p.
double t_inv_2t(double p, double k);
// BINOM.INV for 0 < p < 1: the smallest k whose cumulative probability reaches
// alpha - 1e-12 (n when none does); none when the walk exceeds its budget.
std::optional<std::int64_t> binom_inv_walk(std::int64_t n, double p, double alpha);

}  // namespace velmora_formula::functions
