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
#include <utility>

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

// A PNG, GIF or JPEG picture's size in points at 96 pixels per inch, from its header; nothing
// for other bytes.
inline std::optional<std::pair<double, double>> picture_points(std::string_view b) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(b[k])); };
  auto be16 = [&](std::size_t k) { return byte(k) << 8 | byte(k + 1); };
  std::uint32_t w = 0, h = 0;
  if (b.size() >= 24 && b.starts_with("\x89PNG") && b.substr(12, 4) == "IHDR") {
    w = be16(16) << 16 | be16(18);
    h = be16(20) << 16 | be16(22);
  } else if (b.size() >= 10 && b.starts_with("GIF8")) {
    w = byte(6) | byte(7) << 8;
    h = byte(8) | byte(9) << 8;
  } else if (b.size() >= 4 && byte(0) == 0xFF && byte(1) == 0xD8) {
    for (std::size_t k = 2; k + 9 < b.size() && byte(k) == 0xFF;) {
      const std::uint32_t marker = byte(k + 1);
      if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
        h = be16(k + 5);
        w = be16(k + 7);
        break;
      }
      k += 2 + be16(k + 2);
    }
  }
  if (w == 0 || h == 0) return std::nullopt;
  return std::pair{w * 0.75, h * 0.75};
}

// A data URL with ";tile=WxH" (points) after its media type, which marks a picture that repeats.
inline std::string with_tile(std::string_view data_url, std::string_view tile) {
  const std::size_t at = data_url.find_first_of(";,", 5);
  if (tile.empty() || at == std::string_view::npos) return std::string(data_url);
  std::string out;
  out.reserve(data_url.size() + tile.size());
  out.append(data_url.substr(0, at)).append(tile).append(data_url.substr(at));
  return out;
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
