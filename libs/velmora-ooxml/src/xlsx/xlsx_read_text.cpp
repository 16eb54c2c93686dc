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
