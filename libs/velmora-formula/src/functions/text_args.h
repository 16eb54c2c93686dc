// Argument readers and character-level helpers of the text, date, radix and
// regular-expression functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kernel_util.h"

namespace velmora_formula::functions {

template <class T>
using Or = std::variant<T, CellError>;

// Binds `var` to the value of an Or<T> expression, or returns its error.
#define FN_TRY(var, expr)                                                  \
  auto var##_or = (expr);                                                  \
  if (const CellError* var##_err = std::get_if<CellError>(&var##_or)) return *var##_err; \
  auto var = std::move(std::get<0>(var##_or))

// Longest text a function builds; a longer result is #VALUE!.
inline constexpr std::size_t kMaxTextChars = 32767;

// The number of argument i; a missing argument is #VALUE! at the point it is needed.
Or<double> num_at(std::span<const ArgValue> args, std::size_t i);
// The display text of argument i's scalar; an error value is returned as the error.
Or<std::string> text_at(std::span<const ArgValue> args, std::size_t i);
Or<std::string> display_text(const CellValue& v);
// The display text of every cell of an argument, in order; its first error value instead.
Or<std::vector<std::string>> cell_texts(const ArgValue& arg);

std::u32string to_u32(std::string_view text);
std::string to_utf8(std::u32string_view text);
std::size_t char_count(std::string_view text);

// A text result, or #VALUE! past kMaxTextChars characters.
FnResult text_result(std::string text);

// A text lower-cased character by character, each lowered code point knowing
// the character of the original text it came from, so that positions found in
// the lowered text point back into the original even when lower-casing changes
// a character's length (İ becomes two code points).
struct LoweredText {
  std::u32string cps;
  std::vector<std::size_t> origin;  // per lowered code point: its original character index
};
LoweredText lower_chars(std::u32string_view text);
// The text to search in: lower-cased when `insensitive`, else as given (each character its own origin).
LoweredText searched_chars(std::u32string_view text, bool insensitive);
std::u32string lower_u32(std::u32string_view text);

}  // namespace velmora_formula::functions
