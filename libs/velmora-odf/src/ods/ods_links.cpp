#include "ods/ods_links.h"

#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

namespace {

// The separator between the sheet and the cell of a place ("#'A.b'.C3": the last outside quotes).
std::size_t sheet_end(std::string_view place, char separator) {
  bool quoted = false;
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 1; i < place.size(); ++i) {
    if (place[i] == '\'') quoted = !quoted;
    else if (place[i] == separator && !quoted) at = i;
  }
  return at;
}

std::string swap_separator(std::string_view target, char from, char to) {
  std::string out(target);
  if (out.size() < 2 || out.front() != '#') return out;
  if (const std::size_t at = sheet_end(out, from); at != std::string::npos) out[at] = to;
  return out;
}

}  // namespace

std::string link_from_ods(std::string_view href) { return swap_separator(href, '.', '!'); }

std::string link_to_ods(std::string_view target) { return swap_separator(target, '!', '.'); }

std::string linked_paragraphs(std::string_view paragraphs, std::string_view target, std::string_view tip) {
  std::string open =
      "<text:a xlink:type=\"simple\" xlink:href=\"" + velmora_zipxml::xml_utils::xml_escape(link_to_ods(target)) + "\"";
  if (!tip.empty()) open += " office:title=\"" + velmora_zipxml::xml_utils::xml_escape(tip) + "\"";
  open += ">";
  constexpr std::string_view kBreak = "</text:p><text:p>";
  std::string out = open;
  for (std::size_t from = 0;;) {
    const std::size_t at = paragraphs.find(kBreak, from);
    out += paragraphs.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from);
    if (at == std::string_view::npos) break;
    out += "</text:a>";
    out += kBreak;
    out += open;
    from = at + kBreak.size();
  }
  out += "</text:a>";
  return out;
}

}  // namespace velmora_odf::ods::detail
