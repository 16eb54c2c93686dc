// What the pptx reader and writer share: number parsing that refuses non-finite values, the
// rounding of points into EMU, and the budget that keeps a hostile deck's copies in bounds.
#pragma once

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_ooxml::pptx::detail {

inline constexpr double kEmuPerPoint = 12700.0;

inline std::string_view strip_plus(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  return s;
}

// A signed decimal integer (optional sign, digits only); nothing otherwise.
inline std::optional<std::int64_t> parse_int(std::string_view s) {
  s = strip_plus(s);
  if (s.empty() || s[0] == '+') return std::nullopt;
  std::int64_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A finite decimal number, fraction and exponent allowed; "nan" and "inf" are refused, so no
// such value ever reaches a deck.
inline std::optional<double> parse_float(std::string_view s) {
  s = strip_plus(s);
  if (s.empty() || s[0] == '+') return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Half away from zero; NaN gives 0 and values past the bounds saturate.
inline std::int64_t round_clamped(double v, double lo, double hi) {
  if (std::isnan(v)) return 0;
  if (v <= lo) return static_cast<std::int64_t>(lo);
  if (v >= hi) return static_cast<std::int64_t>(hi);
  return static_cast<std::int64_t>(std::round(v));
}

// The largest coordinate DrawingML allows.
inline constexpr double kMaxCoordinate = 27273042316900.0;

inline std::int64_t emu(double points) {
  return round_clamped(points * kEmuPerPoint, -kMaxCoordinate, kMaxCoordinate);
}

inline std::string_view trim_ws(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// The data URL of a picture background, "url(data:…)" with optional quotes; nothing for any
// other background.
inline std::optional<std::string_view> background_picture(std::string_view background) {
  std::string_view t = trim_ws(background);
  if (t.size() <= 4 || !t.starts_with("url(") || !t.ends_with(")")) return std::nullopt;
  std::string_view inside = trim_ws(t.substr(4, t.size() - 5));
  while (!inside.empty() && inside.front() == '"') inside.remove_prefix(1);
  while (!inside.empty() && inside.back() == '"') inside.remove_suffix(1);
  while (!inside.empty() && inside.front() == '\'') inside.remove_prefix(1);
  while (!inside.empty() && inside.back() == '\'') inside.remove_suffix(1);
  if (!inside.starts_with("data:")) return std::nullopt;
  return inside;
}

// The bytes a read copies into the deck (texts, pictures, cells, chart points, and a fixed
// cost per element), so that a small file repeating one large picture or text on thousands
// of slides cannot grow without bound.
struct ReadBudget {
  static constexpr std::uint64_t kLimit = 1'073'741'824;
  std::uint64_t used = 0;
  bool take(std::uint64_t n) {
    used = n > kLimit - std::min(used, kLimit) ? kLimit + 1 : used + n;
    return used <= kLimit;
  }
  bool spent() const { return used > kLimit; }
};

}  // namespace velmora_ooxml::pptx::detail
