// The numerical routines under the statistical functions: the error-function
// approximation and the normal distribution built on it, the log-gamma
// function, the regularised incomplete beta and lower incomplete gamma
// functions and the inverse standard normal. Pure functions that never fail:
// callers check their arguments first.
#pragma once

#include <cstdint>

namespace velmora_formula::functions {

// erf(x) by a five-term rational approximation (absolute error about 1.5e-7;
// 1e-9 rather than 0 at x = 0). Every normal value of the library uses it.
double erf_approx(double x);

// The standard normal distribution and density. The distribution goes
// through erf_approx, never an exact error function.
double norm_s_dist(double z);
double norm_s_density(double z);

// ln Γ(x) for x > 0 (Lanczos, g = 7, nine coefficients). Meaningless for
// x <= 0: no reflection.
double gamma_ln(double x);

// I_x(a, b) for a, b > 0, by a continued fraction (at most 200 rounds);
// 0 for x <= 0, 1 for x >= 1, always within [0, 1].
double reg_inc_beta(double a, double b, double x);

// The same with the part that depends on a and b alone, ln Γ(a + b) - ln Γ(a)
// - ln Γ(b), given: a search over x computes it once, with the same bits.
double reg_inc_beta_front(double a, double b, double x, double front);

// P(a, x) for a > 0: a series below x = a + 1, a continued fraction above (at
// most 200 rounds each); 0 for x <= 0, always within [0, 1].
double reg_lower_gamma(double a, double x);

// The same with ln Γ(a) given, computed once by a search over x.
double reg_lower_gamma_gln(double a, double x, double gln);

// The z with Φ(z) = p for 0 < p < 1, by Acklam's rational approximation
// without a refinement step.
double norm_s_inv(double p);

// Bessel functions of whole order n: I and J by their power series alone (the
// partial sum at the term limit for large |x|), K and Y by series below
// x = 7.5 and 14, asymptotic forms above, and recurrence in the order.
double bessel_i(std::uint32_t n, double x);
double bessel_j(std::uint32_t n, double x);
double bessel_k(std::uint32_t n, double x);
double bessel_y(std::uint32_t n, double x);
// The asymptotic K_nu(x) for nu = 0 or 1.
double bessel_k_asymp(double x, int nu);

}  // namespace velmora_formula::functions
