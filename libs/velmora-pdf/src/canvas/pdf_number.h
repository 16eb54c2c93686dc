// Fixed-point numbers for content streams: correctly rounded and free of the locale.
#pragma once

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

namespace velmora_pdf::canvas::detail {

// round(magnitude * 10^decimals), ties to even, from the double's exact binary value in
// integer arithmetic. The magnitude is below 2^40 and decimals at most 4.
inline std::uint64_t scaled_exactly(double magnitude, int decimals) {
  static constexpr std::uint64_t kScale[] = {1, 10, 100, 1000, 10000};
  const auto bits = std::bit_cast<std::uint64_t>(magnitude);
  const int biased = static_cast<int>(bits >> 52);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased != 0) mantissa |= std::uint64_t{1} << 52;
  // magnitude = mantissa * 2^-shift, with shift above 12 below 2^40.
  const int shift = 1075 - (biased == 0 ? 1 : biased);
  if (shift >= 100) return 0;  // below 2^-47: zero at any of these precisions
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * kScale[decimals];
  std::uint64_t scaled = static_cast<std::uint64_t>(product >> shift);
  const unsigned __int128 rest = product - (static_cast<unsigned __int128>(scaled) << shift);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
  if (rest > half || (rest == half && (scaled & 1))) ++scaled;
  return scaled;
}

// The page coordinates, colours and sizes that fill every content stream: the same digits as
// std::to_chars (the exact binary value, ties to even) at a fraction of its cost. False when
// the value is outside that range.
inline bool append_fixed_small(std::string& out, double value, int decimals) {
  static constexpr double kScale[] = {1, 10, 100, 1000, 10000};
  if (decimals < 0 || decimals > 4) return false;
  const double magnitude = std::fabs(value);
  const double product = magnitude * kScale[decimals];
  if (!(product < 0x1p40)) return false;
  // Below 2^40 the product is within 2^-13 of the exact one and its fraction is exact, so only
  // a fraction near one half leaves the rounding in doubt.
  auto scaled = static_cast<std::uint64_t>(product);
  const double fraction = product - static_cast<double>(scaled);
  if (std::fabs(fraction - 0.5) < 0x1p-10) {
    scaled = scaled_exactly(magnitude, decimals);
  } else if (fraction > 0.5) {
    ++scaled;
  }
  const bool zero = scaled == 0;
  char buf[32];
  char* end = buf + sizeof buf;
  char* p = end;
  for (int i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  }
  if (decimals > 0) *--p = '.';
  do {
    *--p = static_cast<char>('0' + scaled % 10);
    scaled /= 10;
  } while (scaled != 0);
  if (value < 0 && !zero) *--p = '-';
  out.append(p, static_cast<std::size_t>(end - p));
  return true;
}

// `decimals` digits after the point; a value that is not finite is written as 0, and a value
// that rounds to zero carries no minus sign.
inline void append_fixed(std::string& out, double value, int decimals) {
  if (!std::isfinite(value)) value = 0;
  if (append_fixed_small(out, value, decimals)) return;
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
