// Column widths between a file's characters and the grid's pixels. A file counts the digits of
// its default font with 5 px of padding on a 7-px digit; the grid draws digits about 0.72 of the
// font's point size wide (8 px at 11 pt) and pads a cell by 10 px. Either way a column holds the
// same number of digits, so a value that fits in the program that wrote the file fits here.
#pragma once

#include <algorithm>
#include <cmath>

namespace velmora_ooxml::xlsx::detail {

inline double column_digit_px(double font_pt) { return std::max(4.0, std::round(font_pt * 0.72)); }

inline constexpr double kFilePaddingDigits = 5.0 / 7.0;
inline constexpr double kGridPaddingPx = 10;

// A file's width in characters, its default font `font_pt` points, to grid pixels.
inline double column_px(double chars, double font_pt) {
  return std::clamp((chars - kFilePaddingDigits) * column_digit_px(font_pt) + kGridPaddingPx, 24.0, 960.0);
}

// Grid pixels to the characters written for a file whose default font is `font_pt` points: the
// inverse of column_px, so that a width read is written as it was.
inline double column_chars(double px, double font_pt = 11) {
  return std::clamp((px - kGridPaddingPx) / column_digit_px(font_pt) + kFilePaddingDigits, 1.0, 255.0);
}

// A file's row height in points to grid pixels (96 to the inch), and back.
inline double row_px(double points) { return points * 4.0 / 3.0; }
inline double row_points(double px) { return px * 0.75; }

}  // namespace velmora_ooxml::xlsx::detail
