#include "velmora/pdf/export/links.h"

#include "canvas/code_points.h"
#include "velmora/json/whitespace.h"

namespace velmora_pdf::exports {

std::string_view trim_link(std::string_view text) { return velmora_json::trim_unicode_whitespace(text); }

namespace {

bool starts_with_ascii_lower(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != prefix[i]) return false;
  }
  return true;
}

bool is_trim_punct(char c) {
  switch (c) {
    case '(': case ')': case ',': case '.': case ';': case '<': case '>': case '[': case ']':
      return true;
    default:
      return false;
  }
}

}  // namespace

bool is_safe_link_url(std::string_view text) {
  const std::string_view t = trim_link(text);
  if (t.empty() || t.find_first_of("\r\n") != std::string_view::npos) return false;
  return starts_with_ascii_lower(t, "https://") || starts_with_ascii_lower(t, "http://") ||
         starts_with_ascii_lower(t, "mailto:");
}

std::optional<std::string> find_first_safe_url(std::string_view text) {
  for (std::string_view word : canvas::detail::split_whitespace(text)) {
    while (!word.empty() && is_trim_punct(word.front())) word.remove_prefix(1);
    while (!word.empty() && is_trim_punct(word.back())) word.remove_suffix(1);
    if (is_safe_link_url(word)) return std::string(word);
  }
  return std::nullopt;
}

}  // namespace velmora_pdf::exports
