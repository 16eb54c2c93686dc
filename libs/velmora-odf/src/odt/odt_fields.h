#pragma once

#include <optional>
#include <string_view>

namespace velmora_odf::detail {

// The header and footer fields both formats have: OpenDocument's element and the field code a
// word processor writes for it. A section's page count has no element of its own: the page
// count stands for it. The author is the document's, who made it; OpenDocument's author-name
// (whoever edits it now) has no field code and stays words.
struct HeaderFieldName {
  std::string_view odf;
  std::string_view code;
};
inline constexpr HeaderFieldName kHeaderFields[] = {
    {"page-number", "PAGE"}, {"page-count", "NUMPAGES"},        {"page-count", "SECTIONPAGES"}, {"date", "DATE"},
    {"time", "TIME"},        {"initial-creator", "AUTHOR"},     {"title", "TITLE"},             {"file-name", "FILENAME"},
};

// The code of a field element; nothing for an element that is no field the model keeps.
inline std::optional<std::string_view> field_code_of(std::string_view element) {
  for (const auto& f : kHeaderFields) {
    if (f.odf == element) return f.code;
  }
  return std::nullopt;
}

// The element of a field's kind ("PAGE"), as field_kind gives it.
inline std::optional<std::string_view> field_element_of(std::string_view kind) {
  for (const auto& f : kHeaderFields) {
    if (f.code == kind) return f.odf;
  }
  return std::nullopt;
}

}  // namespace velmora_odf::detail
