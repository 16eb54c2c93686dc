// ERF, ERFC and their .PRECISE twins, and the Bessel functions BESSELI,
// BESSELJ, BESSELK and BESSELY of whole order 0 to 100, to the precision of
// the C++ library's special functions.
#include <cmath>
#include <cstdint>
#include <exception>

#include "families.h"
#include "numeric_args.h"
#include "numeric_kernels.h"

namespace velmora_formula::functions {

namespace {

// The library reports a domain or overflow problem by throwing; that is NaN
// here, which the result check turns into #NUM!.
template <typename F>
double guarded(F f) {
  try {
    return f();
  } catch (const std::exception&) {
    return std::nan("");
  }
}

// J and I of a negative argument by their symmetry in x: (-1)^n of the value at -x.
double odd_even(std::uint32_t n, double value) { return n % 2 == 1 ? -value : value; }

}  // namespace

double bessel_i(std::uint32_t n, double x) {
  const double v = guarded([&] { return std::cyl_bessel_i(static_cast<double>(n), std::fabs(x)); });
  return x < 0 ? odd_even(n, v) : v;
}

double bessel_j(std::uint32_t n, double x) {
  const double v = guarded([&] { return std::cyl_bessel_j(static_cast<double>(n), std::fabs(x)); });
  return x < 0 ? odd_even(n, v) : v;
}

double bessel_k(std::uint32_t n, double x) {
  return guarded([&] { return std::cyl_bessel_k(static_cast<double>(n), x); });
}

double bessel_y(std::uint32_t n, double x) {
  return guarded([&] { return std::cyl_neumann(static_cast<double>(n), x); });
}

namespace {

FnResult erf_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs num(args);
  const double lower = num(0);
  const bool two = args.size() >= 2;
  const double upper = two ? num(1) : 0;
  if (num.failed()) return num.error();
  if (!two) return number_result(std::erf(lower));
  return number_result(std::erf(upper) - std::erf(lower));
}

FnResult erfc_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs num(args);
  const double x = num(0);
  if (num.failed()) return num.error();
  return number_result(std::erfc(x));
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
