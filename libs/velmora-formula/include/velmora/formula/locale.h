// Formula text between English and Turkish function names.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora_formula::locale {

// Rewrites function names, the words for TRUE and FALSE, the argument
// separator (',' / ';') and the array column separator (',' / '\') of a
// formula. `to_localized` false: towards English (`english_target` is then
// ignored); `to_localized` true and `english_target` false: towards Turkish;
// both true: the text unchanged. Text literals, quoted sheet names and names
// bound by LET or LAMBDA are copied unchanged. Never fails; malformed UTF-8 is
// copied through.
std::string translate_formula_tokens(std::string_view formula, bool english_target,
                                     bool to_localized);

// English function name (ASCII letters in either case) to its first Turkish name.
std::optional<std::string> en_to_tr_name(std::string_view name);

// Turkish function name (any case; upper-cased with the Turkish rules) to the
// English name of its first record.
std::optional<std::string> tr_to_en_name(std::string_view name);

// Upper case with the Turkish rules: i -> İ, ı -> I, other characters by
// their full Unicode mapping.
std::string turkish_upper(std::string_view text);

}  // namespace velmora_formula::locale
