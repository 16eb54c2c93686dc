// Character-level helpers shared by the HTML reader and writer.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora_core::html_io::detail {

// The code point at `i` and its length in bytes; a malformed byte reads as itself, length 1.
std::pair<char32_t, std::size_t> next_code_point(std::string_view text, std::size_t i);

// Every run of Unicode white space as one space.
std::string collapse_white_space(std::string_view text);

// &, <, >, " and ' as character references, for element text and attribute values alike.
std::string escape_text(std::string_view text);

}  // namespace velmora_core::html_io::detail
