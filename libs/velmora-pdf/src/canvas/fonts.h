// The standard fonts as every file written here names them: WinAnsi with the Turkish letters
// in place of six rarely used ones.
#pragma once

#include <string_view>

namespace velmora_pdf::canvas::detail {

inline constexpr std::string_view kTurkishEncoding =
    "<< /Type /Encoding /BaseEncoding /WinAnsiEncoding /Differences [ 208 /Gbreve 221 "
    "/Idotaccent 222 /Scedilla 240 /gbreve 253 /dotlessi 254 /scedilla ] >>";

// The fonts behind the resource names "F1" to "F5".
inline constexpr std::string_view kBaseFonts[5] = {"Helvetica", "Helvetica-Bold", "Helvetica-Oblique",
                                                   "Courier", "Helvetica-BoldOblique"};

// The serif faces behind "F7" to "F10", named only on pages that draw with them.
inline constexpr std::string_view kTimesFonts[4] = {"Times-Roman", "Times-Bold", "Times-Italic", "Times-BoldItalic"};

// 0 to 3 for "F7" to "F10", -1 for any other font.
constexpr int times_face(std::string_view font) {
  return font == "F7" ? 0 : font == "F8" ? 1 : font == "F9" ? 2 : font == "F10" ? 3 : -1;
}

}  // namespace velmora_pdf::canvas::detail
