#pragma once
// Small text helpers shared by the shell and the test host.
#include <string>
#include <string_view>

namespace velmora_lib {

// Decodes %XX escapes; escapes that are not two hex digits stay as written. Byte sequences that
// are not valid UTF-8 afterwards become U+FFFD.
std::string percent_decode_lossy(std::string_view text);

// Replaces every invalid UTF-8 sequence by U+FFFD.
std::string to_valid_utf8(std::string_view bytes);

// A JSON string literal (quotes included) for UTF-8 text.
std::string json_quote(std::string_view text);

}  // namespace velmora_lib
