// Numbers of the text reader. Integers stay exact while they fit 64 bits; everything else is
// converted once with from_chars over the number's own bytes (no locale, correctly rounded).
#include "velmora/json/reader.h"

#include <charconv>
#include <cmath>
#include <limits>

namespace velmora_json {
namespace {

bool is_digit(int c) { return c >= '0' && c <= '9'; }

// The decimal magnitude of a number text whose conversion left the double range: positive
// means it overflowed, otherwise it underflowed to zero.
long long decimal_magnitude(std::string_view s) {
  std::size_t i = 0;
  if (i < s.size() && s[i] == '-') ++i;
  long long int_digits = 0;
  bool leading = true;
  long long frac_leading_zeros = 0;
  for (; i < s.size() && is_digit(s[i]); ++i) {
    if (leading && s[i] == '0') continue;
    leading = false;
    ++int_digits;
  }
  if (i < s.size() && s[i] == '.') {
    for (++i; i < s.size() && is_digit(s[i]); ++i) {
      if (leading && s[i] == '0') {
        ++frac_leading_zeros;
        continue;
      }
      leading = false;
    }
  }
  long long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
    for (; i < s.size() && is_digit(s[i]); ++i) {
      if (exp < 1000000000LL) exp = exp * 10 + (s[i] - '0');
    }
    if (neg) exp = -exp;
  }
  return int_digits > 0 ? int_digits + exp : exp - frac_leading_zeros;
}

}  // namespace

Status Reader::parse_number_at(bool positive, Number& out) {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  const std::size_t start = positive ? pos_ : pos_ - 1;
  if (pos_ >= n) return error(code::kEofValue);
  char first = p[pos_++];
  std::uint64_t significand = 0;
  bool overflowed = false;
  bool nonzero = false;
  if (first == '0') {
    if (pos_ < n && is_digit(p[pos_])) return peek_error(code::kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    significand = static_cast<std::uint64_t>(first - '0');
    nonzero = true;
    while (pos_ < n && is_digit(p[pos_])) {
      std::uint64_t digit = static_cast<std::uint64_t>(p[pos_] - '0');
      if (!overflowed) {
        if (significand > (std::numeric_limits<std::uint64_t>::max() - digit) / 10)
          overflowed = true;
        else
          significand = significand * 10 + digit;
      }
      ++pos_;
    }
  } else {
    return error(code::kInvalidNumber);
  }

  bool is_float = overflowed;
  if (pos_ < n && p[pos_] == '.') {
    is_float = true;
    ++pos_;
    std::size_t digits_start = pos_;
    while (pos_ < n && is_digit(p[pos_])) {
      if (p[pos_] != '0') nonzero = true;
      ++pos_;
    }
    if (pos_ == digits_start) {
      if (pos_ >= n) return peek_error(code::kEofValue);
      return peek_error(code::kInvalidNumber);
    }
  }
  if (pos_ < n && (p[pos_] == 'e' || p[pos_] == 'E')) {
    is_float = true;
    ++pos_;
    bool positive_exp = true;
    if (pos_ < n && (p[pos_] == '+' || p[pos_] == '-')) positive_exp = p[pos_++] == '+';
    if (pos_ >= n) return error(code::kEofValue);
    if (!is_digit(p[pos_++])) return error(code::kInvalidNumber);
    std::int64_t exp = p[pos_ - 1] - '0';
    while (pos_ < n && is_digit(p[pos_])) {
      exp = exp * 10 + (p[pos_] - '0');
      ++pos_;
      if (exp > std::numeric_limits<std::int32_t>::max()) {
        // An exponent past 32 bits: a non-zero number can only overflow (or vanish).
        if (nonzero && positive_exp) return error(code::kNumberOutOfRange);
        while (pos_ < n && is_digit(p[pos_])) ++pos_;
        out = Number::from_f64(positive ? 0.0 : -0.0);
        return ok();
      }
    }
  }

  if (!is_float) {
    if (positive) {
      out = Number::from_u64(significand);
    } else if (significand == 0) {
      out = Number::from_f64(-0.0);
    } else if (significand <= (std::uint64_t{1} << 63)) {
      out = Number::from_i64(static_cast<std::int64_t>(0 - significand));
    } else {
      out = Number::from_f64(-static_cast<double>(significand));
    }
    return ok();
  }

  double value = 0;
  auto res = std::from_chars(p + start, p + pos_, value);
  if (res.ec == std::errc::result_out_of_range) {
    if (decimal_magnitude(text_.substr(start, pos_ - start)) > 0) return error(code::kNumberOutOfRange);
    value = positive ? 0.0 : -0.0;
  } else if (res.ec != std::errc() || !std::isfinite(value)) {
    return error(code::kNumberOutOfRange);
  }
  out = Number::from_f64(value);
  return ok();
}

// Checks a number's syntax without converting it (values being skipped are not range-checked).
Status Reader::skip_number() {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  char first = pos_ < n ? p[pos_] : '\0';
  ++pos_;
  if (first == '0') {
    if (pos_ < n && is_digit(p[pos_])) return peek_error(code::kInvalidNumber);
  } else if (first >= '1' && first <= '9') {
    while (pos_ < n && is_digit(p[pos_])) ++pos_;
  } else {
    if (pos_ > n) pos_ = n;
    return error(code::kInvalidNumber);
  }
  if (pos_ < n && p[pos_] == '.') {
    ++pos_;
    std::size_t digits_start = pos_;
    while (pos_ < n && is_digit(p[pos_])) ++pos_;
    if (pos_ == digits_start) return peek_error(code::kInvalidNumber);
  }
  if (pos_ < n && (p[pos_] == 'e' || p[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n && (p[pos_] == '+' || p[pos_] == '-')) ++pos_;
    char d = pos_ < n ? p[pos_] : '\0';
    ++pos_;
    if (!is_digit(d)) {
      if (pos_ > n) pos_ = n;
      return error(code::kInvalidNumber);
    }
    while (pos_ < n && is_digit(p[pos_])) ++pos_;
  }
  return ok();
}

}  // namespace velmora_json
