// Elementary and trigonometric functions: ABS, SIGN, PI, roots, powers,
// logarithms, angle conversion, the circular and hyperbolic functions.
#include <cmath>

#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

constexpr double kPi = 3.141592653589793;
constexpr double kEps = 2.220446049250313e-16;

enum class Domain { Any, NonNegative, Positive, UnitInterval };

// One argument, a domain check after it is read, one call of the C library.
template <double (*F)(double), Domain D>
FnResult unary(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  if constexpr (D == Domain::NonNegative) {
    if (x < 0) return CellError::Num;
  } else if constexpr (D == Domain::Positive) {
    if (x <= 0) return CellError::Num;
  } else if constexpr (D == Domain::UnitInterval) {
    if (std::fabs(x) > 1) return CellError::Num;
  }
  return number_result(F(x));
}

double abs_of(double x) { return std::fabs(x); }
double sqrt_of(double x) { return std::sqrt(x); }
double sqrtpi_of(double x) { return std::sqrt(x * kPi); }
double exp_of(double x) { return std::exp(x); }
double ln_of(double x) { return std::log(x); }
double log10_of(double x) { return std::log10(x); }
double radians_of(double x) { return x * 0.017453292519943295; }
double degrees_of(double x) { return x * 57.29577951308232; }
double sin_of(double x) { return std::sin(x); }
double cos_of(double x) { return std::cos(x); }
double tan_of(double x) { return std::tan(x); }
double asin_of(double x) { return std::asin(x); }
double acos_of(double x) { return std::acos(x); }
double atan_of(double x) { return std::atan(x); }
double sinh_of(double x) { return std::sinh(x); }
double cosh_of(double x) { return std::cosh(x); }
double tanh_of(double x) { return std::tanh(x); }
// NaN has no sign here: it gives 0 like zero does.
double sign_of(double x) { return x < 0 ? -1.0 : (x > 0 ? 1.0 : 0.0); }

FnResult pi(std::string_view, std::span<const ArgValue>) { return number_result(kPi); }

FnResult power(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double base = read(0);
  const double exponent = read(1);
  if (read.failed()) return read.error();
  return number_result(std::pow(base, exponent));
}

FnResult log_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double base = read.optional(1, 10);
  if (read.failed()) return read.error();
  if (x <= 0 || base <= 0 || std::fabs(base - 1) < kEps) return CellError::Num;
  return number_result(std::log(x) / std::log(base));
}

// ATAN2 takes x first, as written, and hands the library y first.
FnResult atan2_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double y = read(1);
  if (read.failed()) return read.error();
  if (x == 0 && y == 0) return CellError::Div0;
  return number_result(std::atan2(y, x));
}

constexpr FunctionRow kRows[] = {
    {"ABS", Level::First, 0, Shape::Scalar, false, unary<abs_of, Domain::Any>, "v"},
    {"SIGN", Level::First, 0, Shape::Scalar, true, unary<sign_of, Domain::Any>, "v"},
    {"PI", Level::First, 0, Shape::Scalar, true, pi, "v"},
    {"SQRT", Level::First, 0, Shape::Scalar, false, unary<sqrt_of, Domain::NonNegative>, "v"},
    {"SQRTPI", Level::First, 0, Shape::Scalar, false, unary<sqrtpi_of, Domain::NonNegative>, "v"},
    {"POWER", Level::First, 0, Shape::Scalar, false, power, "v"},
    {"EXP", Level::First, 0, Shape::Scalar, false, unary<exp_of, Domain::Any>, "v"},
    {"LN", Level::First, 0, Shape::Scalar, false, unary<ln_of, Domain::Positive>, "v"},
    {"LOG10", Level::First, 0, Shape::Scalar, false, unary<log10_of, Domain::Positive>, "v"},
    {"LOG", Level::First, 0, Shape::Scalar, false, log_fn, "v"},
    {"RADIANS", Level::First, 0, Shape::Scalar, false, unary<radians_of, Domain::Any>, "v"},
    {"DEGREES", Level::First, 0, Shape::Scalar, false, unary<degrees_of, Domain::Any>, "v"},
    {"SIN", Level::First, 0, Shape::Scalar, false, unary<sin_of, Domain::Any>, "v"},
    {"COS", Level::First, 0, Shape::Scalar, false, unary<cos_of, Domain::Any>, "v"},
    {"TAN", Level::First, 0, Shape::Scalar, false, unary<tan_of, Domain::Any>, "v"},
    {"ASIN", Level::First, 0, Shape::Scalar, false, unary<asin_of, Domain::UnitInterval>, "v"},
    {"ACOS", Level::First, 0, Shape::Scalar, false, unary<acos_of, Domain::UnitInterval>, "v"},
    {"ATAN", Level::First, 0, Shape::Scalar, false, unary<atan_of, Domain::Any>, "v"},
    {"ATAN2", Level::First, 0, Shape::Scalar, false, atan2_fn, "v"},
    {"SINH", Level::First, 0, Shape::Scalar, false, unary<sinh_of, Domain::Any>, "v"},
    {"COSH", Level::First, 0, Shape::Scalar, false, unary<cosh_of, Domain::Any>, "v"},
    {"TANH", Level::First, 0, Shape::Scalar, false, unary<tanh_of, Domain::Any>, "v"},
};

}  // namespace

std::span<const FunctionRow> elementary_functions() { return kRows; }

}  // namespace velmora_formula::functions
