// The lira sign, which the standard fonts lack, as a one-glyph font of its own drawn in the
// current text colour; readers map its code back to U+20BA.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora_pdf::canvas::detail {

// Advance of the glyph in thousandths of the font size (a digit's width).
inline constexpr std::uint32_t kLiraWidth = 556;

// The glyph (code 'A'): a stem with two rising bars and a foot that curves up to the right.
inline constexpr std::string_view kLiraGlyph =
    "556 0 0 0 505 700 d1\n"
    "175 0 75 700 re f\n"
    "70 395 m 430 525 l 430 600 l 70 470 l h f\n"
    "70 245 m 430 375 l 430 450 l 70 320 l h f\n"
    "175 0 m 290 0 l 430 0 505 130 505 330 c 430 330 l 430 180 375 75 290 75 c 175 75 l h f\n";

inline constexpr std::string_view kLiraToUnicode =
    "/CIDInit /ProcSet findresource begin 12 dict begin begincmap /CIDSystemInfo << /Registry (Adobe) "
    "/Ordering (UCS) /Supplement 0 >> def /CMapName /Adobe-Identity-UCS def /CMapType 2 def\n"
    "1 begincodespacerange <00> <FF> endcodespacerange\n"
    "1 beginbfchar <41> <20BA> endbfchar\n"
    "endcmap CMapName currentdict /CMap defineresource pop end end\n";

}  // namespace velmora_pdf::canvas::detail
