// Reading and writing complex numbers as text, and COMPLEX.
#include "complex_text.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "../unicode.h"
#include "families.h"
#include "numeric_args.h"
#include "text_args.h"

namespace velmora_formula::functions {

namespace {


// A part past the largest double ("1E+400") is no number.
std::optional<double> part(std::string_view text) {
  auto v = parse_number_text(text);
  if (v && !std::isfinite(*v)) return std::nullopt;
  return v;
}

// A space anywhere, even around the number, makes the text no complex number, as both other
// widely used spreadsheets read it.
std::variant<Complex, CellError> parse_complex_text(std::string_view text) {
  if (text.empty() || unicode::trim_white_space(text).size() != text.size() ||
      text.find_first_of(" \t\n\r") != std::string_view::npos) {
    return CellError::Num;
  }
  const char last = text.back();
  if (last != 'i' && last != 'j') {
    auto re = part(text);
    if (!re) return CellError::Num;
    return Complex{*re, 0, 'i'};
  }
  const std::string_view body = std::string_view(text).substr(0, text.size() - 1);
  if (body.empty()) return Complex{0, 1, last};
  if (body.size() == 1) {
    if (body[0] == '+') return Complex{0, 1, last};
    if (body[0] == '-') return Complex{0, -1, last};
    auto im = part(body);
    if (!im) return CellError::Num;
    return Complex{0, *im, last};
  }
  // The split is the last sign that does not belong to an exponent; the
  // first character is never a split point.
  std::size_t split = 0;
  for (std::size_t k = body.size() - 1; k >= 1; --k) {
    if ((body[k] == '+' || body[k] == '-') && body[k - 1] != 'e' && body[k - 1] != 'E') {
      split = k;
      break;
    }
  }
  if (split == 0) {
    auto im = part(body);
    if (!im) return CellError::Num;
    return Complex{0, *im, last};
  }
  auto re = part(body.substr(0, split));
  if (!re) return CellError::Num;
  if (split == body.size() - 1) return Complex{*re, body[split] == '-' ? -1.0 : 1.0, last};
  auto im = part(body.substr(split));
  if (!im) return CellError::Num;
  return Complex{*re, *im, last};
}

FnResult complex_fn(std::string_view, std::span<const ArgValue> args) {
  NumberArgs read(args);
  const double re = read(0);
  const double im = read(1);
  if (read.failed()) return read.error();
  // Left out, or the empty text (an empty cell), the suffix is i, as the other programs take it.
  char suffix = 'i';
  if (!left_out(args, 2)) {
    FN_TRY(text, text_at(args, 2));
    if (!text.empty() && text != "i" && text != "j") return CellError::Value;
    if (!text.empty()) suffix = text[0];
  }
  return value_result(CellValue::from_text(format_complex(suffix, re, im)));
}

constexpr FunctionRow kRows[] = {
    {"COMPLEX", Level::Engineering, 0, Shape::Scalar, false, complex_fn, "v"},
};

}  // namespace

std::variant<Complex, CellError> parse_complex(const CellValue& v) {
  if (v.is_number()) return Complex{v.number(), 0, 'i'};
  if (v.is_error()) return v.error();
  if (v.is_text()) return parse_complex_text(v.text());
  if (v.is_bool()) return CellError::Value;  // a truth value is no complex number
  return CellError::Num;
}

// Fifteen significant digits, as the other programs write a part: 1.27201964951407, 1E-20.
std::string format_coeff(double x) {
  if (std::isnan(x)) return "NaN";
  if (std::isinf(x)) return x < 0 ? "-inf" : "inf";
  if (x == 0) return "0";
  char buf[64];
  const int n = std::snprintf(buf, sizeof buf, "%.15G", x);
  return std::string(buf, static_cast<std::size_t>(std::max(n, 0)));
}

std::string format_complex(char suffix, double re, double im) {
  if (im == 0) return format_coeff(re);
  const std::string m = format_coeff(std::fabs(im));
  const std::string coeff = m == "1" ? "" : m;
  if (re != 0) return format_coeff(re) + (im < 0 ? "-" : "+") + coeff + suffix;
  return (im < 0 ? "-" : "") + coeff + suffix;
}

std::variant<Complex, CellError> complex_div(double a, double b, double c, double d) {
  const double q = c * c + d * d;
  if (!std::isfinite(q) || q < 1e-30) return CellError::Num;
  const double re = (a * c + b * d) / q;
  const double im = (b * c - a * d) / q;
  if (!std::isfinite(re) || !std::isfinite(im)) return CellError::Num;
  return Complex{re, im, 'i'};
}

std::span<const FunctionRow> complex_text_functions() { return kRows; }

}  // namespace velmora_formula::functions
