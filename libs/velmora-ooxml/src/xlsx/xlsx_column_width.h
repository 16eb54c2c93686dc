// Column widths between a file's characters and the grid's pixels. A file counts a width in
// digits of its default font; the grid holds it at the size LibreOffice shows and prints it, each
// character one digit of that font and no padding besides, so that a column stands as wide here,
// on paper and in an OpenDocument save as there.
#pragma once

#include <algorithm>
#include <cctype>
#include <cmath>
#include <string>
#include <string_view>

#include "velmora/model/workbook/workbook.h"

namespace velmora_ooxml::xlsx::detail {

// The digit of the font `name` in ems as LibreOffice sets it: fonts that take the measures of
// Arial, Times or Courier have their own; others it lacks (Calibri, Aptos) it sets in its
// stand-in, whose digits are 0.636 em wide.
inline double digit_em(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (std::string_view f : {"arial", "helvetica", "liberation sans", "arimo", "nimbus sans"}) {
    if (folded.starts_with(f)) return 0.556;
  }
  for (std::string_view f : {"times", "liberation serif", "tinos", "nimbus roman"}) {
    if (folded.starts_with(f)) return 0.5;
  }
  for (std::string_view f : {"courier", "liberation mono", "cousine", "nimbus mono"}) {
    if (folded.starts_with(f)) return 0.6;
  }
  return 0.636;
}

// One character of a width in grid pixels (96 to the inch), the default font `font_pt` points.
inline double column_digit_px(double font_pt, std::string_view font) {
  return std::max(1.0, digit_em(font) * font_pt * 4.0 / 3.0);
}

// A file's width in characters, its default font `font` of `font_pt` points, to grid pixels.
inline double column_px(double chars, double font_pt,
                        std::string_view font = velmora_model::calc::kWorkbookFontName) {
  return std::clamp(chars * column_digit_px(font_pt, font), 24.0, 960.0);
}

// Grid pixels to the characters written for a file whose default font is `font` of `font_pt`
// points: the inverse of column_px, so that a width read is written as it was.
inline double column_chars(double px, double font_pt = 11,
                           std::string_view font = velmora_model::calc::kWorkbookFontName) {
  return std::clamp(px / column_digit_px(font_pt, font), 1.0, 255.0);
}

// A file's row height in points to grid pixels (96 to the inch), and back.
inline double row_px(double points) { return points * 4.0 / 3.0; }
inline double row_points(double px) { return px * 0.75; }

}  // namespace velmora_ooxml::xlsx::detail
