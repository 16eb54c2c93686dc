// Rounding to digits and multiples, integer parts and remainders, GCD, LCM,
// FACT, COMBIN and PERMUT.
#include <cmath>
#include <numeric>

#include "decimal_scale.h"
#include "families.h"
#include "numeric_args.h"
#include "../unicode.h"
#include "kernel_util.h"
#include "velmora/formula/literal_value.h"

namespace velmora_formula::functions {

namespace {

// A text that reads as a number only as a date, after its surrounding spaces are dropped.
bool padded_date_text(const CellValue& v) {
  if (!v.is_text()) return false;
  const std::string_view t = unicode::trim_white_space(v.text());
  return t.size() != v.text().size() && !t.empty() && !engine::parse_literal_value(t).is_number() &&
         text_to_number(t).has_value();
}

}  // namespace

FnResult padded_date_failure(FnResult result, std::span<const ArgValue> args) {
  if (!std::holds_alternative<CellError>(result)) return result;
  // An error among the arguments stays the answer, as LibreOffice gives it.
  bool padded = false;
  for (const ArgValue& a : args) {
    if (a.scalar_ref().is_error()) return result;
    padded = padded || padded_date_text(a.scalar_ref());
  }
  return padded ? FnResult(CellError::Value) : result;
}

namespace {

NumberAnswer int_of(std::span<const double> x) { return std::floor(x[0]); }

NumberAnswer mod_of(std::span<const double> x) {
  const double n = x[0], d = x[1];
  if (d == 0) return CellError::Div0;
  return n - d * std::floor(n / d);
}

NumberAnswer quotient_of(std::span<const double> x) {
  if (x[1] == 0) return CellError::Div0;
  return std::trunc(x[0] / x[1]);
}

FnResult round_digits(std::string_view name, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double digits = read.optional(1, 0);
  if (read.failed()) return read.error();
  const DecimalRounding mode = name == "ROUND"       ? DecimalRounding::HalfAwayFromZero
                               : name == "ROUNDDOWN" || name == "TRUNC" ? DecimalRounding::TowardZero
                                                     : DecimalRounding::AwayFromZero;
  return number_result(round_decimal(x, saturate_i32(digits), mode));
}

FnResult ceiling_floor_steps(std::string_view name, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double sig = read.optional(1, 1);
  if (read.failed()) return read.error();
  const bool ceiling = name == "CEILING";
  if (sig == 0) {
    if (ceiling || x == 0) return number_result(0);
    return CellError::Div0;
  }
  if (x > 0 && sig < 0) return CellError::Num;
  const double q = step_quotient(x, sig);
  return number_result(step_multiple(ceiling ? std::ceil(q) : std::floor(q), sig));
}

FnResult ceiling_floor(std::string_view name, std::span<const ArgValue> args) {
  return padded_date_failure(ceiling_floor_steps(name, args), args);
}

FnResult mround(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double multiple = read(1);
  if (read.failed()) return read.error();
  if (multiple == 0) return number_result(0);
  if (x != 0 && (x > 0) != (multiple > 0)) return CellError::Num;
  // The quotient as it falls: 6.05 / 0.1 lies just below 60.5, so 6.05 goes to 6 (while 7.05
  // goes to 7.1), as in the other programs. Made whole to 15 digits it would be a midpoint.
  return number_result(step_multiple(std::round(x / multiple), multiple));
}

FnResult even(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  const double q = step_quotient(x, 2);
  return number_result(2 * (x < 0 ? std::floor(q) : std::ceil(q)));
}

FnResult odd(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  // Past 2^53 every double is even: the number itself stands, as in the other programs.
  const double a = std::ceil(round_to_15_digits(std::fabs(x)));
  if (a >= 9007199254740992.0) return number_result(x < 0 ? -a : a);
  const std::int64_t n = static_cast<std::int64_t>(a) | 1;
  return number_result(static_cast<double>(x < 0 ? -n : n));
}

FnResult fact(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  if (read.failed()) return read.error();
  const std::int64_t n = whole_count(x);
  if (n < 0 || n > 170) return CellError::Num;
  double r = 1;
  for (std::int64_t i = 2; i <= n; ++i) r *= static_cast<double>(i);
  return number_result(r);
}

// Whole numbers from 2^53 on are no longer all exact in a double: such an
// operand, or an LCM past 2^53, is #NUM!.
FnResult gcd_lcm(std::string_view name, std::span<const ArgValue> args) {
  constexpr std::uint64_t kExact = std::uint64_t{1} << 53;
  // A range's texts are passed over, but a text in an array the formula wrote is no number.
  for (const ArgValue& a : args) {
    if (!a.is_matrix() || a.is_referenced()) continue;
    bool text = false;
    a.for_each([&](const CellValue& v) { text = text || v.is_text(); });
    if (text) return CellError::Value;
  }
  // Omitted arguments are skipped as empty cells are, not read as 0.
  std::vector<ArgValue> given = as_typed(args);
  std::erase_if(given, [](const ArgValue& a) { return a.is_omitted(); });
  auto collected = collect_numbers(given);
  if (const CellError* e = std::get_if<CellError>(&collected)) return *e;
  const bool lcm = name == "LCM";
  const std::vector<double>& values = std::get<std::vector<double>>(collected);
  // Every operand is judged before a 0 ends LCM: LCM(0,-1) is #NUM!, not 0.
  for (double v : values) {
    if (v < 0 || saturate_u64(v) >= kExact) return CellError::Num;
  }
  std::uint64_t acc = lcm ? 1 : 0;
  for (double v : values) {
    const std::uint64_t m = saturate_u64(v);
    if (!lcm) {
      if (m != 0) acc = std::gcd(acc, m);
      continue;
    }
    if (m == 0) return number_result(0);
    const std::uint64_t q = acc / std::gcd(acc, m);
    std::uint64_t product;
    if (__builtin_mul_overflow(q, m, &product) || product > kExact) return CellError::Num;
    acc = product;
  }
  return number_result(static_cast<double>(acc));
}

// The running product stays positive, so once it is infinite the result is
// #NUM! whatever follows: stopping there bounds the walk (a few thousand
// steps at most) without changing any finite answer.
FnResult combin_permut(std::string_view name, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const std::int64_t n = whole_count(read(0));
  if (read.failed()) return read.error();
  if (args.size() < 2) return CellError::Value;
  std::int64_t k = whole_count(read(1));
  if (read.failed()) return read.error();
  if (k > n || n < 0 || k < 0) return CellError::Num;
  const bool combin = name == "COMBIN";
  // C(n, k) is C(n, n - k): from the shorter side COMBIN(2000,1999) is 2000, where the
  // terms on the way from the longer one pass the largest float.
  if (combin) k = std::min(k, n - k);
  double r = 1;
  for (std::int64_t i = 1; i <= k && std::isfinite(r); ++i) {
    r *= static_cast<double>(n - i + 1);
    if (combin) r /= static_cast<double>(i);
  }
  return number_result(r);
}

constexpr FunctionRow kRows[] = {
    {"INT", Level::First, 0, Shape::Scalar, false, fixed_numbers<int_of, 1>, "v", fixed_numbers_of<int_of, 1>},
    {"MOD", Level::First, 0, Shape::Scalar, false, fixed_numbers<mod_of, 2>, "v", fixed_numbers_of<mod_of, 2>},
    {"QUOTIENT", Level::First, 0, Shape::Scalar, false, fixed_numbers<quotient_of, 2>, "v",
     fixed_numbers_of<quotient_of, 2>},
    {"ROUND", Level::First, 0, Shape::Scalar, false, round_digits, "v"},
    {"ROUNDDOWN", Level::First, 0, Shape::Scalar, false, round_digits, "v"},
    {"ROUNDUP", Level::First, 0, Shape::Scalar, false, round_digits, "v"},
    {"TRUNC", Level::First, 0, Shape::Scalar, false, round_digits, "v"},
    {"CEILING", Level::First, 0, Shape::Scalar, false, ceiling_floor, "v"},
    {"FLOOR", Level::First, 0, Shape::Scalar, false, ceiling_floor, "v"},
    {"MROUND", Level::First, 0, Shape::Scalar, false, mround, "v"},
    {"EVEN", Level::First, 0, Shape::Scalar, false, even, "v"},
    {"ODD", Level::First, 0, Shape::Scalar, true, odd, "v"},
    {"FACT", Level::First, 0, Shape::Scalar, false, fact, "v"},
    {"GCD", Level::First, 0, Shape::Scalar, true, gcd_lcm},
    {"LCM", Level::First, 0, Shape::Scalar, true, gcd_lcm},
    {"COMBIN", Level::First, 0, Shape::Scalar, false, combin_permut, "v"},
    {"PERMUT", Level::First, 0, Shape::Scalar, false, combin_permut, "v"},
};

}  // namespace

std::span<const FunctionRow> rounding_functions() { return kRows; }

}  // namespace velmora_formula::functions
