// Formula text to a flat list of tokens.
#pragma once

#include <string_view>
#include <vector>

#include "velmora/formula/result.h"
#include "velmora/formula/token.h"

namespace velmora_formula::lexer {

// One leading '=' is dropped; both argument separators are accepted. Fails
// with the first error message ("Unterminated string literal", "Unterminated
// sheet name", "Invalid number '…'", "Unexpected character '…'"); malformed
// UTF-8 bytes count as U+FFFD. Empty or blank text gives an empty list.
Result<std::vector<Token>> tokenize(std::string_view formula);

// True when every bracket and brace of the formula is closed in order and no quoted text or
// sheet name is left open: no program reads a formula that fails this. One pass, no tokens.
bool brackets_closed(std::string_view formula);

}  // namespace velmora_formula::lexer
