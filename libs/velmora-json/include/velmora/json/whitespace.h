#pragma once
// Unicode White_Space: tab, line feed, vertical tab, form feed, carriage return, space, U+0085,
// U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F, U+205F, U+3000.

#include <cstdint>
#include <string_view>

namespace velmora_json {

bool is_unicode_whitespace(std::uint32_t code_point);
// Removes white space at both ends only. Bytes that are not valid UTF-8 end the trimming.
std::string_view trim_unicode_whitespace(std::string_view text);
std::string_view trim_unicode_whitespace_start(std::string_view text);
std::string_view trim_unicode_whitespace_end(std::string_view text);
// True when the text is empty or holds only white space.
bool is_blank(std::string_view text);

}  // namespace velmora_json
