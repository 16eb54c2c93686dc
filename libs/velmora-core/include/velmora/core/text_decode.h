// Bytes of a plain-text file to UTF-8 text, with a label naming the decoding that was used.
#pragma once

#include <string>
#include <string_view>

namespace velmora_core::csv_io {

inline constexpr std::string_view kLabelUtf8Bom = "UTF-8 BOM";
inline constexpr std::string_view kLabelUtf8 = "UTF-8";
inline constexpr std::string_view kLabelWindows1254 = "Windows-1254 (Turkish)";
inline constexpr std::string_view kLabelUtf8Lossy = "UTF-8 (lossy)";

struct DecodedText {
  std::string text;
  std::string_view label;  // one of the four labels above
};

// Never fails. Valid UTF-8 (after an optional UTF-8 mark) is kept as it is; a UTF-8 mark before
// malformed bytes gives U+FFFD per malformed sequence; a UTF-16 mark decodes as UTF-16 and is
// labelled "UTF-8 BOM" (it is not Turkish text); anything else is Windows-1254.
DecodedText decode_smart_text(std::string_view bytes);

// True when the label means the text was read as Windows-1254.
bool is_windows_1254_label(std::string_view label);

// The code point of one Windows-1254 byte (WHATWG table: every byte maps to a character).
char32_t windows_1254_code_point(unsigned char byte);

}  // namespace velmora_core::csv_io
