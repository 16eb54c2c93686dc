// The literal-string encoding appended in place, for content streams built word by word.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora_pdf::canvas::detail {

// Appends what encode_turkish_pdf_literal returns.
void append_turkish_pdf_literal(std::string& out, std::string_view text);

// Appends the literal of a text whose every character the encoding has (the lira sign and
// controls excepted); false, with part of it appended, at the first character it lacks.
bool append_standard_pdf_literal(std::string& out, std::string_view text);

// Whether some character of `text` is drawn from a system font (the standard fonts lack it).
bool needs_system_font(std::string_view text);

// The byte code of a character outside printable ASCII in the fonts' encoding, or -1 when it
// has none.
int encoded_code(std::uint32_t cp);

}  // namespace velmora_pdf::canvas::detail
