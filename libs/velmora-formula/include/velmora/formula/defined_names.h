// Workbook defined names, expanded in formula text before it is parsed.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_formula::engine {

// Upper-cased name (ASCII letters) to definition text (trimmed, no leading '=').
using DefinedNames = std::map<std::string, std::string, std::less<>>;

// Replaces defined names in `formula` by their definitions, in up to six
// passes so that definitions may refer to other names. A definition that is a
// range, a single cell or sheet-qualified goes in as written, any other in
// parentheses. Text literals, quoted sheet names, function names, sheet
// prefixes and names bound by LET or LAMBDA are left alone. Never fails; an
// expansion that would grow past kDefaultExpansionLimit bytes leaves the text
// as it was given.
std::string expand_defined_names(std::string_view formula, const DefinedNames& names);

inline constexpr std::size_t kDefaultExpansionLimit = std::size_t{1} << 20;

// The same, but nothing when the text would grow past `limit` bytes (names
// whose definitions repeat one another grow exponentially with each pass).
std::optional<std::string> expand_defined_names_within(std::string_view formula,
                                                       const DefinedNames& names,
                                                       std::size_t limit);

}  // namespace velmora_formula::engine
