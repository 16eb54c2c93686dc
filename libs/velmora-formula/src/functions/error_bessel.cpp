// ERF, ERFC and their .PRECISE twins on the error-function approximation, and
// the Bessel functions BESSELI, BESSELJ, BESSELK and BESSELY of whole order
// 0 to 100.
#include <cmath>
#include <cstdint>

#include "families.h"
#include "int_power.h"
#include "numeric_args.h"
#include "numeric_kernels.h"

namespace velmora_formula::functions {

namespace {

constexpr double kEuler = 0.5772156649015329;

bool settled(double term, double sum) { return std::fabs(term) <= std::fabs(sum) * 1e-15 + 1e-30; }

// I_n (q = h²) or J_n (q = -h²) by the power series alone; for large |x| the
// partial sum at the term limit is the answer.
double bessel_series(std::uint32_t n, double x, bool alternating) {
  const double h = x / 2;
  const double q = alternating ? -(h * h) : h * h;
  double t = int_power(h, n);
  for (std::uint32_t j = 1; j <= n; ++j) t /= j;
  double s = t;
  for (std::uint32_t k = 1; k <= 120; ++k) {
    t = t * (q / (static_cast<double>(k) * (n + k)));
    s += t;
    if (settled(t, s)) break;
  }
  return s;
}

// The four series behind K0, K1, Y0 and Y1 for q = ±(x/2)².
struct SmallArgSeries {
  double a = 0, i0 = 1, b, i1;
};

SmallArgSeries small_arg_series(double h, double q) {
  SmallArgSeries s;
  double t = 1, harmonic = 0;
  for (int k = 1; k <= 80; ++k) {
    const double kd = k;
    t = t * q / (kd * kd);
    harmonic += 1 / kd;
    s.a += harmonic * t;
    if (std::fabs(harmonic * t) <= std::fabs(s.a) * 1e-15 + 1e-30) break;
  }
  double u = 1;
  for (int k = 1; k <= 120; ++k) {
    const double kd = k;
    u = u * q / (kd * kd);
    s.i0 += u;
    if (settled(u, s.i0)) break;
  }
  double v = h;
  harmonic = 0;
  s.b = h;
  for (int k = 2; k <= 81; ++k) {
    const double kd = k;
    v = v * q / (kd * (kd - 1));
    harmonic += 1 / (kd - 1);
    const double w = v * (2 * harmonic + 1 / kd);
    s.b += w;
    if (settled(w, s.b)) break;
  }
  double g = h;
  s.i1 = h;
  for (int k = 2; k <= 121; ++k) {
    const double kd = k;
    g = g * q / ((kd - 1) * kd);
    s.i1 += g;
    if (settled(g, s.i1)) break;
  }
  return s;
}

}  // namespace

double bessel_i(std::uint32_t n, double x) { return bessel_series(n, x, false); }
double bessel_j(std::uint32_t n, double x) { return bessel_series(n, x, true); }

double bessel_k_asymp(double x, int nu) {
  const double mu = 4.0 * nu * nu;
  double t = (mu - 1) / (8 * x);
  double s = 1 + t;
  for (int k = 2; k <= 10 && std::fabs(t) >= 1e-15; ++k) {
    const double odd = 2 * k - 1;
    t = t * (mu - odd * odd) / (8 * k * x);
    s += t;
  }
  return std::exp(-x) * std::sqrt(1.5707963267948966 / x) * s;
}

double bessel_k(std::uint32_t n, double x) {
  double k0, k1;
  if (x > 7.5) {
    k0 = bessel_k_asymp(x, 0);
    if (n == 0) return k0;
    k1 = bessel_k_asymp(x, 1);
  } else {
    const double h = x / 2;
    const double l = std::log(h) + kEuler;
    const SmallArgSeries s = small_arg_series(h, h * h);
    k0 = s.a - l * s.i0;
    if (n == 0) return k0;
    k1 = 1 / x + l * s.i1 - 0.5 * s.b;
  }
  for (std::uint32_t m = 1; m < n; ++m) {
    const double next = k0 + (2 * m / x) * k1;
    k0 = k1;
    k1 = next;
  }
  return k1;
}

double bessel_y(std::uint32_t n, double x) {
  double y0, y1;
  if (x > 14) {
    constexpr double kPi = 3.141592653589793;
    const double g = 1 / (8 * x);
    const double e = g * g;
    const double s = std::sqrt(2 / (kPi * x));
    const double p0 = x - 0.7853981633974483;
    y0 = s * (std::cos(p0) * (12.5 * g * e - g) + std::sin(p0) * (153.125 * e * e - 4.5 * e + 1));
    const double p1 = x - 2.356194490192345;
    y1 = s * (std::cos(p1) * (3 * g - 17.5 * g * e) + std::sin(p1) * (7.5 * e + 1 - 196.875 * e * e));
  } else {
    const double h = x / 2;
    const double l = std::log(h) + kEuler;
    const SmallArgSeries s = small_arg_series(h, -(h * h));
    y0 = (l * s.i0 - s.a) * 0.6366197723675814;
    y1 = (l * s.i1 - 1 / x - 0.5 * s.b) * 0.6366197723675814;
  }
  if (n == 0) return y0;
  for (std::uint32_t m = 1; m < n; ++m) {
    const double next = (2 * m / x) * y1 - y0;
    y0 = y1;
    y1 = next;
  }
  return y1;
}

namespace {

FnResult erf_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs num(args);
  const double lower = num(0);
  const bool two = args.size() >= 2;
  const double upper = two ? num(1) : 0;
  if (num.failed()) return num.error();
  if (!two) return number_result(erf_approx(lower));
  return number_result(erf_approx(upper) - erf_approx(lower));
}

FnResult erfc_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs num(args);
  const double x = num(0);
  if (num.failed()) return num.error();
  return number_result(1 - erf_approx(x));
}

FnResult bessel_fn(std::string_view name, std::span<const ArgValue> args) {
  NumberArgs num(args);
  const double x = num(0);
  const double order = std::trunc(num(1));
  if (num.failed()) return num.error();
  if (!(order >= 0 && order <= 100)) return CellError::Num;
  const auto n = static_cast<std::uint32_t>(order);
  const char kind = name[6];
  if ((kind == 'K' || kind == 'Y') && !(x > 0)) return CellError::Num;
  switch (kind) {
    case 'I': return number_result(bessel_i(n, x));
    case 'J': return number_result(bessel_j(n, x));
    case 'K': return number_result(bessel_k(n, x));
    default: return number_result(bessel_y(n, x));
  }
}

constexpr FunctionRow kRows[] = {
    {"ERF", Level::Extra, 0, Shape::Scalar, false, erf_fn, "v"},
    {"ERFC", Level::Extra, 0, Shape::Scalar, false, erfc_fn, "v"},
    {"ERF.PRECISE", Level::Engineering, 0, Shape::Scalar, false, erf_fn, "v"},
    {"ERFC.PRECISE", Level::Engineering, 0, Shape::Scalar, false, erfc_fn, "v"},
    {"BESSELI", Level::Engineering, 0, Shape::Scalar, false, bessel_fn, "v"},
    {"BESSELJ", Level::Engineering, 0, Shape::Scalar, false, bessel_fn, "v"},
    {"BESSELK", Level::Engineering, 0, Shape::Scalar, false, bessel_fn, "v"},
    {"BESSELY", Level::Engineering, 0, Shape::Scalar, false, bessel_fn, "v"},
};

}  // namespace

std::span<const FunctionRow> error_bessel_functions() { return kRows; }

}  // namespace velmora_formula::functions
