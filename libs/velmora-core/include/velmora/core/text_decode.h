// Bytes of a plain-text file to UTF-8 text, with a label naming the decoding that was used.
#pragma once

#include <string>
#include <string_view>

namespace velmora_core::csv_io {

inline constexpr std::string_view kLabelUtf8Bom = "UTF-8 BOM";
inline constexpr std::string_view kLabelUtf8 = "UTF-8";
inline constexpr std::string_view kLabelWindows1254 = "Windows-1254 (Turkish)";
inline constexpr std::string_view kLabelWindows1252 = "Windows-1252 (Western)";
inline constexpr std::string_view kLabelUtf8Lossy = "UTF-8 (lossy)";

struct DecodedText {
  std::string text;
  std::string_view label;  // one of the labels above
};

// Never fails. Valid UTF-8 (after an optional UTF-8 mark) is kept as it is; a UTF-8 mark before
// malformed bytes gives U+FFFD per malformed sequence; a UTF-16 mark decodes as UTF-16 and is
// labelled "UTF-8 BOM" (it is not Turkish text); anything else is Windows-1254 when it holds a
// letter only Turkish text has (ğ ı ş and their capitals), else Windows-1252.
DecodedText decode_smart_text(std::string_view bytes);

// True when the label means the text was read as Windows-1254.
bool is_windows_1254_label(std::string_view label);

// How the bytes of a text file are stored, so a save over the file writes what its readers expect.
enum class TextEncoding { Utf8, Utf8Bom, Utf16Le, Utf16Be, Windows1254, Windows1252 };

// The encoding `decode_smart_text` would read in these bytes: the leading part of a file, which
// may end inside a character.
TextEncoding sniff_text_encoding(std::string_view head);

// UTF-8 text as bytes of `encoding`, with its byte-order mark. Text that Windows-1254 or 1252
// cannot hold is written as UTF-8 with a mark instead, so no character is lost.
std::string encode_text(std::string_view text, TextEncoding encoding);

// The code point of one Windows-1254 byte (WHATWG table: every byte maps to a character).
char32_t windows_1254_code_point(unsigned char byte);

}  // namespace velmora_core::csv_io
