// What the docx reader and writer share: number parsing that refuses non-finite values, the
// rounding of lengths into file units, and the numbering instances of the writer.
#pragma once

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "velmora/model/writer/writer_block.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::docx::detail {

// Numbering instances the writer defines: bullets and decimal numbers, level 0 only.
inline constexpr std::string_view kBulletNumId = "1";
inline constexpr std::string_view kOrderedNumId = "2";

inline std::string_view strip_plus(std::string_view s) {
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  return s;
}

// The whole text as a finite decimal number; nothing otherwise.
inline std::optional<double> parse_decimal(std::string_view s) {
  s = strip_plus(s);
  if (s.empty()) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

template <class Int>
std::optional<Int> parse_integer(std::string_view s) {
  s = strip_plus(s);
  if (s.empty() || s[0] == '+') return std::nullopt;
  Int v{};
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return std::nullopt;
  return v;
}

// A length rounded half away from zero into an integer file unit; non-finite values give 0,
// values beyond the range are clamped.
inline std::int64_t round_units(double value, double per_point) {
  const double scaled = value * per_point;
  if (!std::isfinite(scaled)) return 0;
  constexpr double kMax = 2147483647.0;
  if (scaled >= kMax) return static_cast<std::int64_t>(kMax);
  if (scaled <= -kMax) return -static_cast<std::int64_t>(kMax);
  return static_cast<std::int64_t>(std::round(scaled));
}

inline std::string ascii_lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

inline std::string_view trim_ascii(std::string_view s) {
  auto space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
  while (!s.empty() && space(s.front())) s.remove_prefix(1);
  while (!s.empty() && space(s.back())) s.remove_suffix(1);
  return s;
}

// Whether a border element (w:top, w:insideH, …) draws a line.
bool border_shows(const velmora_zipxml::xml::Tag& tag);

// A border element (w:top, w:insideH, …) as a line in the CSS border shorthand ("none" for no
// line); nothing when it says no kind of line. And a line appended to `out` as the element
// `element` (w:top, …).
std::optional<std::string> border_line(const velmora_zipxml::xml::Tag& tag);
void border_xml_to(std::string& out, std::string_view element, std::string_view line);
// A border element's side: start and end are the left and right of text running left to right.
inline std::string_view border_side(std::string_view name) {
  return name == "start" ? "left" : name == "end" ? "right" : name;
}
// A tblCellMar side's place (top, bottom, left, right) and its width in twentieths of a point;
// nothing for another element or a width given in other units.
std::optional<std::size_t> cell_margin_side(std::string_view name);
std::optional<double> cell_margin_twips(const velmora_zipxml::xml::Tag& tag);
// A w:tab of a paragraph's w:tabs as a tab stop measured from the paragraph's left indent (in
// points); nothing for bars and cleared stops. And the stops appended to `out` as w:tabs.
std::optional<velmora_model::writer::TabStop> tab_stop(const velmora_zipxml::xml::Tag& tag, double indent_pt);
void tabs_xml_to(std::string& out, const std::vector<velmora_model::writer::TabStop>& stops, double indent_pt);

// The highlight names of docx and the colours the editor shows them in, yellow first. The six
// light ones are the editor's own highlight palette; the others are the colours Word names.
inline constexpr std::pair<std::string_view, std::string_view> kHighlightColours[] = {
    {"yellow", "#FEF08A"},      {"red", "#FECACA"},         {"cyan", "#BAE6FD"},       {"blue", "#BFDBFE"},
    {"green", "#BBF7D0"},       {"magenta", "#FBCFE8"},     {"black", "#000000"},      {"white", "#FFFFFF"},
    {"darkBlue", "#000080"},    {"darkCyan", "#008080"},    {"darkGreen", "#008000"},  {"darkMagenta", "#800080"},
    {"darkRed", "#800000"},     {"darkYellow", "#808000"},  {"darkGray", "#808080"},   {"lightGray", "#C0C0C0"},
};

// The flags of a table look, and their bits in its older hexadecimal value.
inline constexpr std::pair<std::string_view, std::uint32_t> kTableLookFlags[] = {
    {"firstRow", 0x20}, {"lastRow", 0x40}, {"firstColumn", 0x80}, {"lastColumn", 0x100}, {"noHBand", 0x200}, {"noVBand", 0x400}};

}  // namespace velmora_ooxml::docx::detail
