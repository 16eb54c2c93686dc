// The IM functions: complex arithmetic on complex texts, results written back
// as complex texts (or plain numbers for the parts, modulus and argument).
#include <cmath>

#include "complex_text.h"
#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

using ComplexOr = std::variant<Complex, CellError>;

ComplexOr complex_at(std::span<const ArgValue> args, std::size_t i) {
  if (i >= args.size()) return CellError::Value;
  return parse_complex(args[i].scalar_ref());
}

#define Z_TRY(var, expr)                                                           \
  auto var##_or = (expr);                                                          \
  if (const CellError* var##_err = std::get_if<CellError>(&var##_or)) return *var##_err; \
  const Complex var = std::get<Complex>(var##_or)

FnResult text_of(char suffix, double re, double im) {
  // A part past the largest double (a sum or product that overflows) has no text.
  if (!std::isfinite(re) || !std::isfinite(im)) return CellError::Num;
  return value_result(CellValue::from_text(format_complex(suffix, re, im)));
}
FnResult text_of(char suffix, const Complex& z) { return text_of(suffix, z.re, z.im); }

bool finite(const Complex& z) { return std::isfinite(z.re) && std::isfinite(z.im); }

Complex sin_of(const Complex& z) {
  return {std::sin(z.re) * std::cosh(z.im), std::cos(z.re) * std::sinh(z.im), z.suffix};
}
Complex cos_of(const Complex& z) {
  return {std::cos(z.re) * std::cosh(z.im), -(std::sin(z.re) * std::sinh(z.im)), z.suffix};
}
Complex sinh_of(const Complex& z) {
  return {std::sinh(z.re) * std::cos(z.im), std::cosh(z.re) * std::sin(z.im), z.suffix};
}
Complex cosh_of(const Complex& z) {
  return {std::cosh(z.re) * std::cos(z.im), std::sinh(z.re) * std::sin(z.im), z.suffix};
}

FnResult imabs(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  return number_result(std::hypot(z.re, z.im));
}

FnResult imaginary(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  return number_result(z.im);
}

FnResult imreal(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  return number_result(z.re);
}

FnResult imargument(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  if (std::fabs(z.re) < 1e-15 && std::fabs(z.im) < 1e-15) return CellError::Div0;
  return number_result(std::atan2(z.im, z.re));
}

FnResult imconjugate(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  return text_of(z.suffix, z.re, -z.im);
}

FnResult imsqrt(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  const double root = std::sqrt(std::hypot(z.re, z.im));
  const double t = std::atan2(z.im, z.re);
  return text_of(z.suffix, root * std::cos(t / 2), root * std::sin(t / 2));
}

FnResult imexp(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  const double e = std::exp(z.re);
  if (!std::isfinite(e)) return CellError::Num;
  return text_of(z.suffix, e * std::cos(z.im), e * std::sin(z.im));
}

// IMLN, IMLOG10 and IMLOG2: the natural logarithm, both parts scaled.
FnResult imlog(std::string_view name, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  const double r = std::hypot(z.re, z.im);
  if (!(r > 0)) return CellError::Num;
  double re = std::log(r), im = std::atan2(z.im, z.re);
  if (name == "IMLOG10") {
    re *= 0.43429448190325176;
    im *= 0.43429448190325176;
  } else if (name == "IMLOG2") {
    re *= 1.4426950408889634;
    im *= 1.4426950408889634;
  }
  return text_of(z.suffix, re, im);
}

FnResult impower(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  NumberArgs read(args);
  const double n = read(1);
  if (read.failed()) return read.error();
  const double r = std::hypot(z.re, z.im);
  if (r == 0) return n > 0 ? value_result(CellValue::from_text("0")) : FnResult(CellError::Num);
  const double p = std::pow(r, n);
  const double t = std::atan2(z.im, z.re);
  return text_of(z.suffix, p * std::cos(n * t), p * std::sin(n * t));
}

enum class Trig { Sin, Cos, Sinh, Cosh, Tan, Cot, Sec, Csc, Sech, Csch };

template <Trig T>
FnResult imtrig(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z, complex_at(args, 0));
  auto guarded = [](const Complex& w) -> ComplexOr {
    if (!finite(w)) return CellError::Num;
    return w;
  };
  auto quotient = [&](const Complex& num, const Complex& den) -> FnResult {
    Z_TRY(q, complex_div(num.re, num.im, den.re, den.im));
    return text_of(z.suffix, q);
  };
  const Complex one{1, 0, z.suffix};
  if constexpr (T == Trig::Sin || T == Trig::Csc) {
    Z_TRY(s, guarded(sin_of(z)));
    if constexpr (T == Trig::Sin) return text_of(z.suffix, s);
    else return quotient(one, s);
  } else if constexpr (T == Trig::Cos || T == Trig::Sec) {
    Z_TRY(c, guarded(cos_of(z)));
    if constexpr (T == Trig::Cos) return text_of(z.suffix, c);
    else return quotient(one, c);
  } else if constexpr (T == Trig::Sinh || T == Trig::Csch) {
    Z_TRY(h, guarded(sinh_of(z)));
    if constexpr (T == Trig::Sinh) return text_of(z.suffix, h);
    else return quotient(one, h);
  } else if constexpr (T == Trig::Cosh || T == Trig::Sech) {
    Z_TRY(h, guarded(cosh_of(z)));
    if constexpr (T == Trig::Cosh) return text_of(z.suffix, h);
    else return quotient(one, h);
  } else {
    if constexpr (T == Trig::Tan) {
      // Over the double angles the real part keeps the digits that sin/cos loses to
      // cancellation (IMTAN("4+3i") is 0.00490825806749606+1.00070953606723i).
      const double d = std::cos(2 * z.re) + std::cosh(2 * z.im);
      if (std::isfinite(d) && d != 0) {
        const Complex t{std::sin(2 * z.re) / d, std::sinh(2 * z.im) / d, z.suffix};
        if (finite(t)) return text_of(z.suffix, t);
      }
    }
    Z_TRY(s, guarded(sin_of(z)));
    Z_TRY(c, guarded(cos_of(z)));
    if constexpr (T == Trig::Tan) return quotient(s, c);
    else return quotient(c, s);
  }
}

// IMSUM and IMPRODUCT: every value of every argument, empty cells skipped.
// The suffix is that of the first value with an imaginary part.
template <bool Product>
FnResult fold(std::string_view, std::span<const ArgValue> args) {
  if (args.empty()) return CellError::Value;
  double re = Product ? 1 : 0, im = 0;
  char suffix = 0;
  std::optional<CellError> failure;
  for (const ArgValue& a : args) {
    a.for_each([&](const CellValue& v) {
      if (failure || v.is_empty()) return;
      auto parsed = parse_complex(v);
      if (const CellError* e = std::get_if<CellError>(&parsed)) {
        failure = *e;
        return;
      }
      const Complex w = std::get<Complex>(parsed);
      if (suffix == 0 && w.im != 0) suffix = w.suffix;
      if constexpr (Product) {
        const double x = re, y = im;
        re = x * w.re - y * w.im;
        im = y * w.re + x * w.im;
      } else {
        re += w.re;
        im += w.im;
      }
    });
    if (failure) return *failure;
  }
  return text_of(suffix == 0 ? 'i' : suffix, re, im);
}

FnResult imsub(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z1, complex_at(args, 0));
  Z_TRY(z2, complex_at(args, 1));
  return text_of(z1.im != 0 ? z1.suffix : z2.suffix, z1.re - z2.re, z1.im - z2.im);
}

FnResult imdiv(std::string_view, std::span<const ArgValue> args) {
  Z_TRY(z1, complex_at(args, 0));
  Z_TRY(z2, complex_at(args, 1));
  const double a = z1.re, b = z1.im, c = z2.re, d = z2.im;
  const double q = c * c + d * d;
  if (q < 1e-30) return CellError::Num;
  return text_of(b != 0 ? z1.suffix : z2.suffix, (a * c + b * d) / q, (b * c - a * d) / q);
}

constexpr FunctionRow kRows[] = {
    {"IMABS", Level::Engineering, 0, Shape::Scalar, false, imabs, "v"},
    {"IMAGINARY", Level::Engineering, 0, Shape::Scalar, false, imaginary, "v"},
    {"IMARGUMENT", Level::Engineering, 0, Shape::Scalar, false, imargument, "v"},
    {"IMCONJUGATE", Level::Engineering, 0, Shape::Scalar, false, imconjugate, "v"},
    {"IMCOS", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Cos>, "v"},
    {"IMCOSH", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Cosh>, "v"},
    {"IMCOT", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Cot>, "v"},
    {"IMCSC", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Csc>, "v"},
    {"IMCSCH", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Csch>, "v"},
    {"IMDIV", Level::Engineering, 0, Shape::Scalar, false, imdiv, "v"},
    {"IMEXP", Level::Engineering, 0, Shape::Scalar, false, imexp, "v"},
    {"IMLN", Level::Engineering, 0, Shape::Scalar, false, imlog, "v"},
    {"IMLOG10", Level::Engineering, 0, Shape::Scalar, false, imlog, "v"},
    {"IMLOG2", Level::Engineering, 0, Shape::Scalar, false, imlog, "v"},
    {"IMPOWER", Level::Engineering, 0, Shape::Scalar, false, impower, "v"},
    {"IMPRODUCT", Level::Engineering, 0, Shape::Scalar, false, fold<true>},
    {"IMREAL", Level::Engineering, 0, Shape::Scalar, false, imreal, "v"},
    {"IMSEC", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Sec>, "v"},
    {"IMSECH", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Sech>, "v"},
    {"IMSIN", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Sin>, "v"},
    {"IMSINH", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Sinh>, "v"},
    {"IMSQRT", Level::Engineering, 0, Shape::Scalar, false, imsqrt, "v"},
    {"IMSUB", Level::Engineering, 0, Shape::Scalar, false, imsub, "v"},
    {"IMSUM", Level::Engineering, 0, Shape::Scalar, false, fold<false>},
    {"IMTAN", Level::Engineering, 0, Shape::Scalar, false, imtrig<Trig::Tan>, "v"},
};

}  // namespace

std::span<const FunctionRow> complex_functions() { return kRows; }

}  // namespace velmora_formula::functions
