// DOLLAR (a dollar amount with a point and thousands commas, whatever the
// formula locale), FIXED (in the formula locale's signs), DOLLARDE and DOLLARFR.
#include "formatted_numbers.h"

#include <charconv>
#include <cmath>
#include <system_error>
#include <vector>

#include "../evaluation_locale.h"
#include "decimal_scale.h"
#include "families.h"
#include "numeric_args.h"

namespace velmora_formula::functions {

namespace {

// DOLLAR and FIXED show at most 127 decimals; more is #VALUE!.
constexpr double kMaxDecimals = 127;

std::string non_finite_word(double x) {
  if (std::isnan(x)) return "NaN";
  return x < 0 ? "-inf" : "inf";
}

// Digits past the fifteenth significant one are zeros, the fifteenth rounded half up, as the
// other programs show numbers: 2^60 is 1152921504606850000, not 1152921504606846976.
std::string keep_15_digits(std::string text) {
  std::vector<std::size_t> digits;  // positions of the significant digits
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9' && (!digits.empty() || c != '0')) digits.push_back(i);
  }
  if (digits.size() <= 15) return text;
  const bool up = text[digits[15]] >= '5';
  for (std::size_t k = 15; k < digits.size(); ++k) text[digits[k]] = '0';
  if (!up) return text;
  for (std::size_t k = 15; k-- > 0;) {
    char& d = text[digits[k]];
    if (d != '9') {
      ++d;
      return text;
    }
    d = '0';
  }
  // Every kept digit was 9: the carry goes to the zero before them ("0.99" is "1.00") or
  // makes one more integer digit.
  for (std::size_t p = digits[0]; p > 0;) {
    --p;
    if (text[p] == '0') {
      text[p] = '1';
      return text;
    }
    if (text[p] != '.') break;
  }
  text.insert(digits[0], 1, '1');
  return text;
}

// Fixed notation: `precision` decimals correctly rounded (an exact tie to the
// even digit), or the shortest text that reads back when there is none.
std::string fixed_text(double x, std::optional<int> precision) {
  if (!std::isfinite(x)) return non_finite_word(x);
  char buf[512];  // 309 integer digits, a point and 12 decimals at most
  const auto res = precision ? std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed, *precision)
                             : std::to_chars(buf, buf + sizeof buf, x, std::chars_format::fixed);
  return keep_15_digits(std::string(buf, res.ptr));
}

// The number with `decimals` decimals, halves away from zero as ROUND takes them (2.5 is 3,
// 0.125 to two decimals 0.13); a negative count rounds to a multiple of a power of ten.
// Past 12 decimals the digits are zeros.
std::string with_decimals(double v, std::int32_t decimals) {
  v += 0.0;  // -0 (CEILING(-0.5,1), 0*-1) shows as 0, as the other programs show it
  if (decimals >= 0) {
    const int kept = std::min(decimals, 12);
    std::string text = fixed_text(round_decimal(v, kept, DecimalRounding::HalfAwayFromZero), kept);
    if (decimals > kept && std::isfinite(v)) text.append(static_cast<std::size_t>(decimals - kept), '0');
    return text;
  }
  const std::int64_t places = -static_cast<std::int64_t>(decimals);
  // Past 308 places the scale is infinite and every finite number rounds to 0.
  if (places >= 309) return std::isfinite(v) ? "0" : non_finite_word(v);
  const double p = decimal_scale(places);
  // A negative number that rounds to nothing is 0, not -0: adding zero drops the sign.
  return fixed_text(p * std::round(v / p) + 0.0, std::nullopt);
}

FnResult dollar(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double number = read(0);
  const double decimals = read.optional(1, 2);
  if (read.failed()) return read.error();
  if (decimals >= kMaxDecimals + 1) return CellError::Value;
  const std::string magnitude = with_decimals(std::fabs(number), saturate_i32(decimals));
  const std::string grouped = add_thousands_commas(magnitude);
  const auto shown = parse_number_text(magnitude);
  if (number < 0 && shown && *shown > 0) return value_result(CellValue::from_text("($" + grouped + ")"));
  return value_result(CellValue::from_text("$" + grouped));
}

FnResult fixed(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double number = read(0);
  // LibreOffice takes the default decimals for FIXED(x,), though not for DOLLAR(x,).
  const double decimals = left_out(args, 1) ? 2 : read(1);
  if (read.failed()) return read.error();
  if (decimals >= kMaxDecimals + 1) return CellError::Value;
  bool no_commas = false;
  if (args.size() > 2) {
    auto flag = arg_as_bool(args[2]);
    if (const CellError* e = std::get_if<CellError>(&flag)) return *e;
    no_commas = std::get<bool>(flag);
  }
  std::string text = with_decimals(number, saturate_i32(decimals));
  if (!no_commas) text = add_thousands_commas(text);
  // A Turkish reader writes 1.234,50, as the cells show numbers there.
  if (evaluation_locale() == velmora_model::calc::FormulaLocale::Tr) {
    for (char& c : text) c = c == '.' ? ',' : c == ',' ? '.' : c;
  }
  return value_result(CellValue::from_text(std::move(text)));
}

// DOLLARDE and DOLLARFR: the fraction's digit count sets the decimal scale.
FnResult dollar_fraction(std::string_view name, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double x = read(0);
  const double f = std::trunc(read(1));
  if (read.failed()) return read.error();
  if (std::isnan(f) || f < 0) return CellError::Num;
  if (f < 1) return CellError::Div0;
  const double i = std::trunc(x);
  const double r = x - i;
  // Digits of the fraction: 1 takes none, so 1.1 over a fraction of 1 stays 1.1.
  const double k = std::ceil(std::log10(f));
  const double p = decimal_scale(saturate_i64(k));
  return number_result(name == "DOLLARDE" ? i + (r * p) / f : i + (r * f) / p);
}

constexpr FunctionRow kRows[] = {
    {"DOLLAR", Level::Extra, 0, Shape::Scalar, false, dollar, "v"},
    {"DOLLARDE", Level::Extra, 0, Shape::Scalar, false, dollar_fraction, "v"},
    {"DOLLARFR", Level::Extra, 0, Shape::Scalar, false, dollar_fraction, "v"},
    {"FIXED", Level::Extra, 0, Shape::Scalar, false, fixed, "v"},
};

}  // namespace

std::string add_thousands_commas(std::string_view text) {
  std::string out;
  if (!text.empty() && text[0] == '-') {
    out.push_back('-');
    text.remove_prefix(1);
  }
  const std::size_t point = text.find('.');
  const std::string_view integer = text.substr(0, point);
  for (std::size_t i = 0; i < integer.size(); ++i) {
    if (i > 0 && (integer.size() - i) % 3 == 0) out.push_back(',');
    out.push_back(integer[i]);
  }
  if (point != std::string_view::npos) out.append(text.substr(point));
  return out;
}

std::span<const FunctionRow> formatted_number_functions() { return kRows; }

}  // namespace velmora_formula::functions
