// Lexical helpers shared by the text-level formula rewrites.
#pragma once

#include <cstddef>
#include <string_view>

namespace velmora_formula::detail {

// Identifiers of the rewrites: a letter, '_' or alphabetic character, then
// ASCII digits, letters, alphanumerics, '_' and '.' (no '$').
bool starts_word(char32_t cp);
bool continues_word(char32_t cp);

// Byte offset just past the identifier starting at `pos`.
std::size_t word_end(std::string_view text, std::size_t pos);

// Byte offset just past the quoted run opened at `pos` by `quote`; a doubled
// quote inside stays inside when `doubled_escapes`. Runs to the end when unclosed.
std::size_t quoted_end(std::string_view text, std::size_t pos, char quote, bool doubled_escapes);

// The first character after `pos` that is not white space (0 at the end).
char32_t next_non_space(std::string_view text, std::size_t pos);

}  // namespace velmora_formula::detail
