// Text helpers shared by every PDF export: colours, width estimates for the five standard
// fonts, word wrap and the two encodings of text inside a PDF file.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::canvas {

struct Rgb {
  double r = 0;
  double g = 0;
  double b = 0;
  bool operator==(const Rgb&) const = default;
};

// The colour of text that cannot be read as a colour.
inline constexpr Rgb kFallbackColor{0.08, 0.14, 0.22};

// "#rrggbb" (any number of leading '#', either case, white space around) to components in
// 0..1; anything else gives kFallbackColor.
Rgb parse_hex_rgb(std::string_view text);

// Estimated width in points of `text` in font "F1".."F5" at `size`; never measured.
double estimate_text_width(std::string_view text, std::string_view font, double size);

// Width in points of `text` as a viewer draws it in font "F1".."F5" at `size`: the standard
// fonts' own advance widths of the glyphs encode_turkish_pdf_literal writes (a "?" for each
// character the encoding lacks). Any other font name counts as "F1".
double text_advance_width(std::string_view text, std::string_view font, double size);

// Greedy wrap by character count (capacity max(floor(max_width / (size * 0.52)), 8)); splits
// at line feeds, never splits a word. Never empty: at least one (possibly empty) line.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width);

// The body of a literal string for the fonts' WinAnsi encoding with the Turkish letters;
// only printable ASCII comes out, characters the encoding lacks as "?".
std::string encode_turkish_pdf_literal(std::string_view text);

// A complete hex string "<FEFF...>" of UTF-16BE code units.
std::string encode_pdf_utf16be_hex(std::string_view text);

}  // namespace velmora_pdf::canvas
