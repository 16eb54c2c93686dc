// Fixed-point numbers for content streams: correctly rounded and free of the locale.
#pragma once

#include <charconv>
#include <cmath>
#include <string>

namespace velmora_pdf::canvas::detail {

// `decimals` digits after the point; a value that is not finite is written as 0, and a value
// that rounds to zero carries no minus sign.
inline void append_fixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) {
    out.push_back('0');
    return;
  }
  const char* start = buf;
  if (*start == '-') {
    bool all_zero = true;
    for (const char* p = start + 1; p < end; ++p) {
      if (*p != '0' && *p != '.') all_zero = false;
    }
    if (all_zero) ++start;
  }
  out.append(start, static_cast<std::size_t>(end - start));
}

// Appends each value with the same number of decimals, separated by single spaces.
template <class... Ts>
void append_fixed_list(std::string& out, int decimals, Ts... values) {
  bool first = true;
  ((first ? void(first = false) : out.push_back(' '), append_fixed(out, values, decimals)), ...);
}

}  // namespace velmora_pdf::canvas::detail
