// The literal-string encoding appended in place, for content streams built word by word.
#pragma once

#include <string>
#include <string_view>

namespace velmora_pdf::canvas::detail {

// Appends what encode_turkish_pdf_literal returns.
void append_turkish_pdf_literal(std::string& out, std::string_view text);

}  // namespace velmora_pdf::canvas::detail
