// Workbook defined names, expanded in formula text before it is parsed.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace velmora_formula::engine {

// Upper-cased name (ASCII letters) to definition text (trimmed, no leading '=').
using DefinedNames = std::map<std::string, std::string, std::less<>>;

// Replaces defined names in `formula` by their definitions, in up to six
// passes so that definitions may refer to other names. A definition that is a
// range, a single cell or sheet-qualified goes in as written, any other in
// parentheses. Text literals, quoted sheet names, function names, sheet
// prefixes and names bound by LET or LAMBDA are left alone. Never fails.
std::string expand_defined_names(std::string_view formula, const DefinedNames& names);

}  // namespace velmora_formula::engine
