#pragma once
// Strict standard base64 ("A-Za-z0-9+/", "=" padding).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/json/result.h"

namespace velmora_json {

// Always padded, no line breaks.
std::string base64_encode(std::string_view bytes);
std::string base64_encode(const std::vector<std::uint8_t>& bytes);
// Appends the encoding to `out`, so that a prefix and the text share one buffer.
void base64_encode_append(std::string_view bytes, std::string& out);

// Decodes canonical base64: the length a multiple of four, padding only where the data needs
// it, no set bits after the last whole byte, no white space anywhere (trim first with
// trim_unicode_whitespace if the caller allows it at the ends). Errors, exactly:
// "Invalid symbol {byte}, offset {i}.", "Invalid last symbol {byte}, offset {i}.",
// "Invalid input length: {n}", "Invalid padding".
Result<std::string> base64_decode(std::string_view text);

}  // namespace velmora_json
