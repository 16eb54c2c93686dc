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

// The bodies of the font's objects, numbered from `first`: the Type0 font (the one pages name),
// its CIDFont, descriptor, font file, ToUnicode map and CID-to-glyph map. `codes` pairs each
// code the content streams show with its character, sorted by code.
std::vector<std::string> embedded_font_objects(int face, const std::vector<std::pair<std::uint16_t, std::uint32_t>>& codes,
                                               std::size_t first);

}  // namespace velmora_pdf::canvas::detail
