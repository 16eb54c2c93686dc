// The system fonts that draw what the standard fonts cannot: found through fontconfig, loaded
// once per process and shared by every export. A character is drawn from the first font of its
// face's list that has it; one no font has is drawn as the first font's missing-glyph box.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_pdf::canvas::detail {

// The faces behind "F1".."F5": sans, sans bold, sans oblique, monospace, sans bold oblique.
int face_style_of(std::string_view font);

struct FallbackGlyph {
  int face = -1;            // the loaded font; -1 when no font can be used for the character
  std::uint32_t width = 0;  // advance in thousandths of an em
};

// The font and advance for `cp` in the face of `font`. A font that fails to load or to subset
// is given up (with one warning), so its characters come back with face -1.
FallbackGlyph fallback_glyph(std::string_view font, std::uint32_t cp);

// One font's metrics and embedded subset for the glyphs of `code_points`. Nothing for a font
// that is not loaded; `file` stays empty (with a warning) when the font cannot be subset.
struct FontSubset {
  std::string postscript_name;  // PDF name characters only
  std::string file;             // the TrueType subset
  std::vector<std::uint16_t> new_glyph;  // for each code point, its glyph in `file` (0: the box)
  std::vector<std::uint32_t> widths;     // for each code point, thousandths of an em
  double units_per_em = 1000;
  std::int32_t bbox[4] = {0, 0, 0, 0};  // thousandths of an em
  std::int32_t ascent = 0, descent = 0, cap_height = 0;  // thousandths of an em
  double italic_angle = 0;
  bool fixed_pitch = false;
};
std::optional<FontSubset> subset_font(int face, const std::vector<std::uint32_t>& code_points);

// Replaces fontconfig's choice by these files for every face, in this order (an empty list
// goes back to fontconfig). For tests of fonts that cannot be used.
void use_fallback_font_files(std::vector<std::string> paths);

// Reports a problem with a font; the export goes on without it.
void warn_font(std::string_view message);

}  // namespace velmora_pdf::canvas::detail
