// Shortest round-trip doubles, laid out as: integral values below 1e16 with ".0"
// (100.0), decimal notation for magnitudes from 1e-5 up to 1e16, scientific notation
// otherwise ("1e16", "1.234e33", "1e-7"); the exponent has no sign when positive and no
// leading zeros.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>

#include "velmora/json/writer.h"

namespace velmora_json {

void append_f64(std::string& out, double v) {
  if (!std::isfinite(v)) {
    out += "null";
    return;
  }
  if (v == 0) {
    out += std::signbit(v) ? "-0.0" : "0.0";
    return;
  }
  // A whole number below 2^53 is its own shortest form: the doubles there lie at most one
  // apart, so no decimal of fewer digits reads back to it. Most cells hold such numbers.
  if (std::fabs(v) < 0x1p53 && v == std::trunc(v)) {
    char whole[24];
    out.append(whole, std::to_chars(whole, whole + sizeof whole, static_cast<std::int64_t>(v)).ptr);
    out += ".0";
    return;
  }
  // Shortest digits from to_chars in scientific form: d[.ddd]e±XX.
  char sci[40];
  char* end = std::to_chars(sci, sci + sizeof sci, v, std::chars_format::scientific).ptr;
  const char* p = sci;
  if (*p == '-') {
    out.push_back('-');
    ++p;
  }
  char digits[20];
  int length = 0;
  while (p < end && *p != 'e') {
    if (*p != '.') digits[length++] = *p;
    ++p;
  }
  int exp10 = 0;
  std::from_chars(p + 1 + (p[1] == '+'), end, exp10);
  // digits × 10^k, with kk the position of the decimal point relative to the digits.
  int k = exp10 - (length - 1);
  int kk = length + k;
  if (k >= 0 && kk <= 16) {
    out.append(digits, length);
    out.append(static_cast<std::size_t>(k), '0');
    out += ".0";
  } else if (kk > 0 && kk <= 16) {
    out.append(digits, kk);
    out.push_back('.');
    out.append(digits + kk, length - kk);
  } else if (kk > -5 && kk <= 0) {
    out += "0.";
    out.append(static_cast<std::size_t>(-kk), '0');
    out.append(digits, length);
  } else {
    out.push_back(digits[0]);
    if (length > 1) {
      out.push_back('.');
      out.append(digits + 1, length - 1);
    }
    out.push_back('e');
    char buf[8];
    out.append(buf, std::to_chars(buf, buf + sizeof buf, kk - 1).ptr);
  }
}

std::string format_f64(double v) {
  std::string out;
  append_f64(out, v);
  return out;
}

}  // namespace velmora_json
