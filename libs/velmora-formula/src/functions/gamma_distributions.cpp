// GAMMA and GAMMALN, the chi-square, Student t, exponential and Weibull
// distributions, on the log-gamma, incomplete gamma and incomplete beta
// routines.
#include <cmath>

#include "arg_reader.h"
#include "families.h"
#include "numeric_kernels.h"

namespace velmora_formula::functions {

namespace {

constexpr double kPi = 3.141592653589793;

double clamp01(double x) { return x < 0 ? 0 : (x > 1 ? 1 : x); }

// The library's gamma functions rather than the Lanczos sum under the distributions: GAMMA of
// a whole number is its exact factorial (GAMMA(5) is 24) and GAMMALN(1) and GAMMALN(2) are 0.
FnResult gamma_fn(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0);
  if (in.failed()) return in.error();
  if (x <= 0 && std::fabs(x - std::round(x)) < 1e-12) return CellError::Num;  // a pole
  return number_result(std::tgamma(x));
}

FnResult gammaln(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0);
  if (in.failed()) return in.error();
  if (!(x > 0)) return CellError::Num;
  int sign = 0;  // lgamma_r: lgamma would write the shared signgam from every thread
  return number_result(::lgamma_r(x, &sign));
}

FnResult chisq_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), k = in.whole(1);
  const bool cumulative = in.flag(2);
  if (in.failed()) return in.error();
  if (x < 0 || !(k >= 1) || k > kMaxDegrees) return CellError::Num;
  if (cumulative) return number_result(reg_lower_gamma(k / 2, x / 2));
  if (x == 0) return number_result(k == 2 ? 0.5 : 0);
  if (k >= 200) return number_result(gamma_power_term(k / 2, x / 2) / x);
  return number_result(
      std::exp(((k / 2 - 1) * std::log(x) - x / 2) - (k / 2) * 0.6931471805599453 - gamma_ln(k / 2)));
}

FnResult chisq_dist_rt(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), k = in.whole(1);
  if (in.failed()) return in.error();
  if (x < 0 || !(k >= 1) || k > kMaxDegrees) return CellError::Num;
  return number_result(reg_upper_gamma(k / 2, x / 2));
}

FnResult t_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), nu = in.whole(1);
  const bool cumulative = in.flag(2);
  if (in.failed()) return in.error();
  if (!(nu >= 1)) return CellError::Num;
  if (cumulative) {
    const double tail = 0.5 * t_two_tail(x, nu);
    return number_result(clamp01(x >= 0 ? 1 - tail : tail));
  }
  if (nu >= 200) {
    // The density is u^(k/2) v^(1/2) / B(k/2, 1/2) over |t|, u = k / (k + t²) and v = 1 - u; near
    // t = 0, where t² would underflow and v with it, it is taken at a t far too small to move it.
    const double t = std::max(std::fabs(x), 1e-100), t2 = t * t;
    return number_result(beta_power_term(nu / 2, 0.5, nu / (nu + t2), t2 / (nu + t2)) / t);
  }
  return number_result(std::exp(gamma_ln((nu + 1) / 2) - gamma_ln(nu / 2) -
                                0.5 * std::log(nu * kPi) -
                                ((nu + 1) / 2) * std::log(x * x / nu + 1)));
}

FnResult t_dist_2t(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), nu = in.whole(1);
  if (in.failed()) return in.error();
  if (x < 0 || !(nu >= 1)) return CellError::Num;
  return number_result(t_two_tail(x, nu));
}

// TDIST(x, degrees, tails): the one or two tails of the t distribution beyond x, as older
// workbooks ask for them (T.DIST.RT and T.DIST.2T now).
FnResult tdist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), nu = in.whole(1), tails = in.whole(2);
  if (in.failed()) return in.error();
  if (x < 0 || !(nu >= 1) || (tails != 1 && tails != 2)) return CellError::Num;
  return number_result(clamp01(t_two_tail(x, nu) * (tails / 2)));
}

FnResult expon_dist(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), lambda = in.number(1);
  const bool cumulative = in.flag(2);
  if (in.failed()) return in.error();
  if (x < 0 || !(lambda > 0)) return CellError::Num;
  // -expm1 keeps a small x's digits, which 1 - e^-λx would round away.
  return number_result(cumulative ? -std::expm1(-lambda * x) : lambda * std::exp(-lambda * x));
}

FnResult weibull(std::string_view, std::span<const ArgValue> args) {
  ArgReader in(args);
  const double x = in.number(0), alpha = in.number(1), beta = in.number(2);
  const bool cumulative = in.flag(3);
  if (in.failed()) return in.error();
  if (x < 0 || !(alpha > 0) || !(beta > 0)) return CellError::Num;
  const double u = std::pow(x / beta, alpha);
  if (cumulative) return number_result(-std::expm1(-u));
  return number_result((alpha / beta) * std::pow(x / beta, alpha - 1) * std::exp(-u));
}

constexpr FunctionRow kRows[] = {
    {"GAMMA", Level::Extra, 0, Shape::Scalar, false, gamma_fn, "v"},
    {"GAMMALN", Level::Extra, 0, Shape::Scalar, false, gammaln, "v"},
    {"GAMMALN.PRECISE", Level::Extra, 0, Shape::Scalar, false, gammaln, "v"},
    {"CHISQ.DIST", Level::Extra, 0, Shape::Scalar, false, chisq_dist, "v"},
    {"CHISQ.DIST.RT", Level::Extra, 0, Shape::Scalar, false, chisq_dist_rt, "v"},
    {"CHIDIST", Level::Extra, 0, Shape::Scalar, false, chisq_dist_rt, "v"},
    {"T.DIST", Level::Extra, 0, Shape::Scalar, false, t_dist, "v"},
    {"T.DIST.2T", Level::Extra, 0, Shape::Scalar, false, t_dist_2t, "v"},
    {"TDIST", Level::Extra, 3, Shape::Scalar, false, tdist, "v"},
    {"EXPON.DIST", Level::Extra, 0, Shape::Scalar, false, expon_dist, "v"},
    {"EXPONDIST", Level::Extra, 0, Shape::Scalar, false, expon_dist, "v"},
    {"WEIBULL", Level::Extra, 0, Shape::Scalar, false, weibull, "v"},
    {"WEIBULL.DIST", Level::Extra, 0, Shape::Scalar, false, weibull, "v"},
};

}  // namespace

std::span<const FunctionRow> gamma_distribution_functions() { return kRows; }

}  // namespace velmora_formula::functions
