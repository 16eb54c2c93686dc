// A system font as the builder embeds it: a Type0 font with Identity-H codes over a TrueType
// subset, its widths, and a ToUnicode map so that readers extract the characters drawn.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace velmora_pdf::canvas::detail {

inline constexpr std::size_t kEmbeddedFontObjects = 6;

using FontCodes = std::vector<std::pair<std::uint16_t, std::uint32_t>>;

// The code of each character drawn from one font (a list with repeats), sorted by code: a
// character's code is itself, those beyond U+FFFF take the codes no character has (the
// surrogates) in order, the last one shared past 2,048 of them.
FontCodes font_codes(std::vector<std::uint32_t> code_points);

// The code `codes` gives a character drawn from the font.
std::uint16_t code_of(const FontCodes& codes, std::uint32_t cp);

// The bodies of the font's objects, which `refs` names ("N G R", kEmbeddedFontObjects of
// them): the Type0 font (the one pages name), its CIDFont, descriptor, font file, ToUnicode
// map and CID-to-glyph map.
std::vector<std::string> embedded_font_objects(int face, const FontCodes& codes, const std::vector<std::string>& refs);

// The lira sign's own font, three objects named by `refs`: the font, its glyph, its ToUnicode.
std::vector<std::string> lira_font_objects(const std::vector<std::string>& refs);

}  // namespace velmora_pdf::canvas::detail
