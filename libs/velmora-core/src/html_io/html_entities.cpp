// Character references and attribute values of the HTML reader.
#include "velmora/core/html_io.h"

#include <array>
#include <utility>

#include "html_io/html_text.h"
#include "velmora/json/utf8.h"

namespace velmora_core::html_io {
namespace {

constexpr std::size_t kMaxReferenceName = 10;

constexpr std::array<std::pair<std::string_view, std::string_view>, 6> kNamed = {{
    {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "},
}};

int digit_value(char c, int base) {
  int v = c >= '0' && c <= '9' ? c - '0'
          : c >= 'a' && c <= 'f' ? c - 'a' + 10
          : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                 : 99;
  return v < base ? v : -1;
}

// "#65", "#x41", "#+65": the code point, or nothing for anything else.
std::optional<char32_t> numeric_reference(std::string_view name) {
  if (name.size() < 2 || name[0] != '#') return std::nullopt;
  std::size_t i = 1;
  int base = 10;
  if (name[i] == 'x' || name[i] == 'X') {
    base = 16;
    ++i;
  }
  if (i < name.size() && name[i] == '+') ++i;
  if (i == name.size()) return std::nullopt;
  std::uint64_t code = 0;
  for (; i < name.size(); ++i) {
    int d = digit_value(name[i], base);
    if (d < 0) return std::nullopt;
    code = code * base + static_cast<std::uint64_t>(d);  // at most 9 digits: no overflow
  }
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
  return static_cast<char32_t>(code);
}

bool is_space(char c) { return c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' '; }

}  // namespace

std::string decode_html_entities(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t amp = text.find('&', i);
    if (amp == std::string_view::npos) {
      out.append(text.substr(i));
      break;
    }
    out.append(text.substr(i, amp - i));
    i = amp + 1;
    std::size_t semi = text.find(';', i);
    if (semi == std::string_view::npos || semi == i || semi - i > kMaxReferenceName) {
      out.push_back('&');
      continue;
    }
    std::string_view name = text.substr(i, semi - i);
    bool replaced = false;
    for (const auto& [entity, replacement] : kNamed) {
      if (name == entity) {
        out.append(replacement);
        replaced = true;
        break;
      }
    }
    if (!replaced) {
      if (auto cp = numeric_reference(name)) {
        velmora_json::utf8::append(out, *cp);
        replaced = true;
      }
    }
    if (replaced) {
      i = semi + 1;
    } else {
      out.push_back('&');
    }
  }
  return out;
}

std::optional<std::string> extract_html_attr(std::string_view tag, std::string_view name) {
  std::string lowered(tag);
  for (char& c : lowered) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  const std::string needle = std::string(name) + "=";
  std::size_t at = lowered.find(needle);
  if (at == std::string::npos) return std::nullopt;
  std::size_t i = at + needle.size();
  while (i < tag.size() && is_space(tag[i])) ++i;
  if (i == tag.size()) return std::string();
  std::string_view value;
  if (tag[i] == '"' || tag[i] == '\'') {
    std::size_t close = tag.find(tag[i], i + 1);
    if (close == std::string_view::npos) return std::nullopt;
    value = tag.substr(i + 1, close - i - 1);
  } else {
    std::size_t end = i;
    while (end < tag.size() && !is_space(tag[end])) ++end;
    value = tag.substr(i, end - i);
  }
  return decode_html_entities(value);
}

}  // namespace velmora_core::html_io
