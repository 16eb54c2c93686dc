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

}  // namespace velmora_pdf::canvas::detail
