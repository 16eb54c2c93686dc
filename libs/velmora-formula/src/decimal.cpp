#include "decimal.h"

#include <charconv>
#include <limits>

namespace velmora_formula::detail {

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Checks the shape: digits, optional '.', digits (at least one digit in all),
// optional e/E with optional sign and at least one digit.
bool well_formed(std::string_view t) {
  std::size_t i = 0;
  std::size_t digits = 0;
  while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && is_digit(t[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
    ++i;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) ++i;
    const std::size_t exp_start = i;
    while (i < t.size() && is_digit(t[i])) ++i;
    if (i == exp_start) return false;
  }
  return i == t.size();
}

// For an out-of-range text: whether its magnitude is above the range (else below).
bool overflows(std::string_view t) {
  long long exponent = 0;
  const std::size_t e = t.find_first_of("eE");
  if (e != std::string_view::npos) {
    std::string_view exp_text = t.substr(e + 1);
    bool negative = false;
    if (!exp_text.empty() && (exp_text[0] == '+' || exp_text[0] == '-')) {
      negative = exp_text[0] == '-';
      exp_text.remove_prefix(1);
    }
    for (char c : exp_text) {
      if (exponent < 1'000'000'000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // Decimal position of the first significant digit relative to the point.
  long long lead = 0;
  long long int_digits = 0;
  long long frac_zeros = 0;
  bool seen_point = false;
  bool found = false;
  for (char c : t.substr(0, e)) {
    if (c == '.') {
      seen_point = true;
    } else if (!seen_point) {
      if (found || c != '0') {
        found = true;
        ++int_digits;
      }
    } else if (!found) {
      if (c == '0') {
        ++frac_zeros;
      } else {
        found = true;
      }
    }
  }
  lead = int_digits > 0 ? int_digits : -frac_zeros;
  return found && exponent + lead > 0;
}

}  // namespace

std::optional<double> parse_decimal(std::string_view text, bool allow_sign) {
  bool negative = false;
  if (allow_sign && !text.empty() && (text[0] == '+' || text[0] == '-')) {
    negative = text[0] == '-';
    text.remove_prefix(1);
  }
  if (!well_formed(text)) return std::nullopt;
  double value = 0;
  const auto res =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (res.ec == std::errc::result_out_of_range) {
    value = overflows(text) ? std::numeric_limits<double>::infinity() : 0.0;
  } else if (res.ec != std::errc() || res.ptr != text.data() + text.size()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

}  // namespace velmora_formula::detail
