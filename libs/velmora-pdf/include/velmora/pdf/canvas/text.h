// Text helpers shared by every PDF export: colours, width estimates for the five standard
// fonts, word wrap and the two encodings of text inside a PDF file.
#pragma once

#include <optional>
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

struct Rgba {
  Rgb rgb;
  double alpha = 1;
  bool operator==(const Rgba&) const = default;
};

// A colour as the viewer writes one: "#rgb", "#rrggbb", "#rrggbbaa", "rgb(r, g, b)",
// "rgba(r, g, b, a)" (components 0 to 255 or percentages, alpha 0 to 1 or a percentage, values
// clamped) or "transparent"; case and white space around are free. Nothing for anything else.
std::optional<Rgba> parse_css_colour(std::string_view text);

// Estimated width in points of `text` in font "F1".."F5" or "F7".."F10" at `size`; never measured.
double estimate_text_width(std::string_view text, std::string_view font, double size);

// Width in points of `text` as a viewer draws it in font "F1".."F5" or "F7".."F10" at `size`:
// the standard fonts' own advance widths of the glyphs encode_turkish_pdf_literal writes (a "?"
// for each character the encoding lacks). Any other font name counts as "F1".
double text_advance_width(std::string_view text, std::string_view font, double size);

// The width a layout places `text` by: the estimate, or, where a system font draws some of its
// characters (widths the estimate does not know), text_advance_width.
double layout_text_width(std::string_view text, std::string_view font, double size);

// Greedy wrap by character count (capacity max(floor(max_width / (size * 0.52)), 8)); splits
// at line feeds, never splits a word. Never empty: at least one (possibly empty) line.
std::vector<std::string> wrap_text(std::string_view text, double size, double max_width);

// Greedy wrap by measured width (text_advance_width in `font`), as the text document export
// measures; splits at line feeds and white space, and a word wider than the line at the last
// character that fits. Never empty.
std::vector<std::string> wrap_text_to_width(std::string_view text, std::string_view font, double size,
                                            double max_width);

// The longest start of `text` that fits `max_width` in `font`, with "…" written as "..." when
// it had to be cut.
std::string fit_text(std::string_view text, std::string_view font, double size, double max_width);

// The body of a literal string for the fonts' WinAnsi encoding with the Turkish letters;
// only printable ASCII comes out, characters the encoding lacks as "?".
std::string encode_turkish_pdf_literal(std::string_view text);

// A complete hex string "<FEFF...>" of UTF-16BE code units.
std::string encode_pdf_utf16be_hex(std::string_view text);

// A complete text string for dictionaries (titles, names, annotation texts): printable ASCII
// as a literal "(...)"; anything else, line breaks too, as UTF-16 so that readers show the
// letters themselves.
std::string encode_pdf_text_string(std::string_view text);

}  // namespace velmora_pdf::canvas
