#include "xlsx/xlsx_read_text.h"

#include <cctype>
#include <charconv>
#include <cmath>

#include "velmora/json/utf8.h"

namespace velmora_ooxml::xlsx::detail {

namespace {

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The code unit of "_xHHHH_" at position i, or -1.
long escape_at(std::string_view s, std::size_t i) {
  if (i + 7 > s.size() || s[i] != '_' || (s[i + 1] != 'x' && s[i + 1] != 'X') || s[i + 6] != '_') return -1;
  long v = 0;
  for (std::size_t k = 2; k < 6; ++k) {
    const int h = hex_value(s[i + k]);
    if (h < 0) return -1;
    v = v * 16 + h;
  }
  return v;
}

}  // namespace

std::optional<std::uint32_t> parse_u32(std::string_view text) {
  const auto v = parse_u64(text);
  if (!v || *v > 0xFFFFFFFFull) return std::nullopt;
  return static_cast<std::uint32_t>(*v);
}

std::optional<std::uint64_t> parse_u64(std::string_view text) {
  if (!text.empty() && text[0] == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    const std::uint64_t d = static_cast<std::uint64_t>(c - '0');
    v = v > (UINT64_MAX - d) / 10 ? UINT64_MAX : v * 10 + d;
  }
  return v;
}

namespace {

// Exactly `n` ASCII digits at `at`, advancing it.
std::optional<int> digits(std::string_view s, std::size_t& at, std::size_t n) {
  if (at + n > s.size()) return std::nullopt;
  int v = 0;
  for (std::size_t k = 0; k < n; ++k) {
    const char c = s[at + k];
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  at += n;
  return v;
}

// Days from 1970-01-01 of a proleptic Gregorian day.
std::int64_t days_from_civil(std::int64_t y, int m, int d) {
  y -= m <= 2;
  const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
  const std::int64_t yoe = y - era * 400;
  const std::int64_t doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  return era * 146097 + yoe * 365 + yoe / 4 - yoe / 100 + doy - 719468;
}

bool leap_year(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

}  // namespace

std::optional<IsoDateTime> parse_iso_datetime(std::string_view text) {
  text = trim_unicode_whitespace(text);
  std::size_t at = 0;
  IsoDateTime out{0, false, false};
  if (text.size() >= 10 && text[4] == '-') {
    const auto y = digits(text, at, 4);
    if (!y || text[at++] != '-') return std::nullopt;
    const auto m = digits(text, at, 2);
    if (!m || at >= text.size() || text[at++] != '-') return std::nullopt;
    const auto d = digits(text, at, 2);
    static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (!d || *m < 1 || *m > 12 || *d < 1) return std::nullopt;
    if (*d > kDays[*m - 1] + (*m == 2 && leap_year(*y) ? 1 : 0)) return std::nullopt;
    // 1899-12-30 is serial 0, 25569 days before 1970-01-01.
    const std::int64_t serial = days_from_civil(*y, *m, *d) + 25569;
    if (serial < 0) return std::nullopt;
    out.serial = static_cast<double>(serial);
    out.has_date = true;
    if (at == text.size()) return out;
    if (text[at++] != 'T') return std::nullopt;
  } else if (!text.empty() && text[0] == 'T') {
    ++at;
  }
  const auto h = digits(text, at, 2);
  if (!h || at >= text.size() || text[at++] != ':') return std::nullopt;
  const auto mi = digits(text, at, 2);
  if (!mi || *h > 23 || *mi > 59) return std::nullopt;
  double seconds = 0;
  if (at < text.size() && text[at] == ':') {
    ++at;
    const auto s = digits(text, at, 2);
    if (!s || *s > 59) return std::nullopt;
    seconds = *s;
    if (at < text.size() && (text[at] == '.' || text[at] == ',')) {
      const std::size_t from = ++at;
      double scale = 0.1;
      for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at, scale /= 10) {
        seconds += (text[at] - '0') * scale;
      }
      if (at == from) return std::nullopt;
    }
  }
  double minutes = *h * 60.0 + *mi;
  if (at < text.size() && text[at] == 'Z') {
    ++at;
  } else if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
    const int sign = text[at++] == '+' ? 1 : -1;
    const auto zh = digits(text, at, 2);
    if (!zh || *zh > 23) return std::nullopt;
    int zm = 0;
    if (at < text.size()) {
      if (text[at] == ':') ++at;
      const auto z = digits(text, at, 2);
      if (!z || *z > 59) return std::nullopt;
      zm = *z;
    }
    minutes -= sign * (*zh * 60.0 + zm);
  }
  if (at != text.size()) return std::nullopt;
  out.serial += (minutes * 60 + seconds) / 86400;
  if (out.serial < 0) return std::nullopt;
  out.has_time = true;
  return out;
}

std::optional<double> parse_finite(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const char* first = text.data();
  const char* last = first + text.size();
  if (*first == '+') {  // from_chars takes no '+'
    ++first;
    if (first == last || *first == '+' || *first == '-') return std::nullopt;
  }
  double v = 0;
  const auto [end, ec] = std::from_chars(first, last, v);
  // Out-of-range magnitudes (1e999) are not finite numbers either.
  if (ec != std::errc() || end != last || !std::isfinite(v)) return std::nullopt;
  return v;
}

std::string decode_x_escapes(std::string text) {
  std::size_t i = text.find("_x");
  if (i == std::string::npos) {
    i = text.find("_X");
    if (i == std::string::npos) return text;
  }
  std::string out(text, 0, i);
  while (i < text.size()) {
    const long unit = escape_at(text, i);
    if (unit < 0) {
      out.push_back(text[i++]);
      continue;
    }
    std::uint32_t cp = static_cast<std::uint32_t>(unit);
    std::size_t used = 7;
    if (cp >= 0xD800 && cp <= 0xDBFF) {
      const long low = escape_at(text, i + 7);
      if (low >= 0xDC00 && low <= 0xDFFF) {
        cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<std::uint32_t>(low) - 0xDC00);
        used = 14;
      }
    }
    if (cp >= 0xD800 && cp <= 0xDFFF) {  // a lone half stays the text it was
      out.append(text, i, 7);
    } else {
      velmora_json::utf8::append(out, cp);
    }
    i += used;
  }
  return out;
}

std::string strip_function_prefixes(std::string formula) {
  if (formula.find("_xl") == std::string::npos) return formula;
  static constexpr std::string_view kPrefixes[] = {"_xlfn.", "_xlws.", "_xlpm.", "_xlop."};
  std::string out;
  out.reserve(formula.size());
  bool in_string = false;
  bool in_quoted_name = false;
  for (std::size_t i = 0; i < formula.size();) {
    const char c = formula[i];
    if (!in_quoted_name && c == '"') in_string = !in_string;
    else if (!in_string && c == '\'') in_quoted_name = !in_quoted_name;
    if (!in_string && !in_quoted_name && c == '_') {
      bool dropped = false;
      for (std::string_view p : kPrefixes) {
        if (std::string_view(formula).substr(i, p.size()) == p) {
          i += p.size();
          dropped = true;
          // A LAMBDA's optional parameter, as it is typed: "[name]".
          if (p == "_xlop.") {
            std::size_t end = i;
            while (end < formula.size() && (std::isalnum(static_cast<unsigned char>(formula[end])) || formula[end] == '_' ||
                                            formula[end] == '.' || static_cast<unsigned char>(formula[end]) >= 0x80)) {
              ++end;
            }
            out += '[';
            out.append(formula, i, end - i);
            out += ']';
            i = end;
          }
          break;
        }
      }
      if (dropped) continue;
    }
    out.push_back(c);
    ++i;
  }
  return out;
}

std::optional<std::string> rgb_colour(const velmora_zipxml::Tag& tag) {
  const auto rgb = get_attr(tag, "rgb");
  if (!rgb) return std::nullopt;
  auto hex = velmora_zipxml::xml_utils::normalize_hex_bare(*rgb);
  if (!hex) return std::nullopt;
  return "#" + *hex;
}

}  // namespace velmora_ooxml::xlsx::detail
