#include <algorithm>
#include <charconv>
#include <cmath>

#include "canvas/hex.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::canvas {

namespace {

using detail::hex_digit;

double hex_pair(std::string_view t, std::size_t i) {
  return (hex_digit(t[i]) * 16 + hex_digit(t[i + 1])) / 255.0;
}

bool all_hex(std::string_view t) {
  return std::all_of(t.begin(), t.end(), [](char c) { return hex_digit(c) >= 0; });
}

bool equals_ignoring_case(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return (x >= 'A' && x <= 'Z' ? x + 32 : x) == y;
         });
}

// One component of "rgb(...)": a number, or a percentage of `full`; clamped to 0..1.
std::optional<double> component(std::string_view t, double full) {
  t = velmora_json::trim_unicode_whitespace(t);
  bool percent = !t.empty() && t.back() == '%';
  if (percent) t.remove_suffix(1);
  double value = 0;
  auto [end, error] = std::from_chars(t.data(), t.data() + t.size(), value);
  if (t.empty() || error != std::errc() || end != t.data() + t.size() || !std::isfinite(value)) return std::nullopt;
  return std::clamp(percent ? value / 100 : value / full, 0.0, 1.0);
}

std::optional<Rgba> functional(std::string_view t) {
  const std::size_t open = t.find('(');
  if (open == std::string_view::npos || t.back() != ')') return std::nullopt;
  const std::string_view name = velmora_json::trim_unicode_whitespace(t.substr(0, open));
  if (!equals_ignoring_case(name, "rgb") && !equals_ignoring_case(name, "rgba")) return std::nullopt;
  std::string_view rest = t.substr(open + 1, t.size() - open - 2);
  double parts[4] = {0, 0, 0, 1};
  int count = 0;
  for (;;) {
    const std::size_t comma = rest.find(',');
    if (count == 4) return std::nullopt;
    auto value = component(rest.substr(0, comma), count == 3 ? 1.0 : 255.0);
    if (!value) return std::nullopt;
    parts[count++] = *value;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  if (count < 3) return std::nullopt;
  return Rgba{{parts[0], parts[1], parts[2]}, parts[3]};
}

}  // namespace

std::optional<Rgba> parse_css_colour(std::string_view text) {
  std::string_view t = velmora_json::trim_unicode_whitespace(text);
  if (equals_ignoring_case(t, "transparent")) return Rgba{{0, 0, 0}, 0};
  if (t.starts_with('#')) {
    t.remove_prefix(1);
    if (!all_hex(t)) return std::nullopt;
    if (t.size() == 3) {
      auto digit = [&](std::size_t i) { return hex_digit(t[i]) * 17 / 255.0; };
      return Rgba{{digit(0), digit(1), digit(2)}, 1};
    }
    if (t.size() == 6 || t.size() == 8) {
      return Rgba{{hex_pair(t, 0), hex_pair(t, 2), hex_pair(t, 4)}, t.size() == 8 ? hex_pair(t, 6) : 1};
    }
    return std::nullopt;
  }
  if (t.empty()) return std::nullopt;
  return functional(t);
}

Rgb parse_hex_rgb(std::string_view text) {
  std::string_view t = velmora_json::trim_unicode_whitespace(text);
  while (!t.empty() && t.front() == '#') t.remove_prefix(1);
  if (t.size() != 6) return kFallbackColor;
  double c[3];
  for (int i = 0; i < 3; ++i) {
    const int hi = hex_digit(t[2 * i]);
    const int lo = hex_digit(t[2 * i + 1]);
    if (hi < 0 || lo < 0) return kFallbackColor;
    c[i] = (hi * 16 + lo) / 255.0;
  }
  return {c[0], c[1], c[2]};
}

}  // namespace velmora_pdf::canvas
