#pragma once
// The fixed vocabulary of JSON reading faults. Every reader in the code base builds its
// messages through these functions so that the wording stays byte-exact.

#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace velmora_json {

// A description of a value met where another was expected ("null", "integer `5`", ...).
class Unexpected {
 public:
  static Unexpected null() { return Unexpected(Kind::Null); }
  static Unexpected boolean(bool b) { Unexpected u(Kind::Bool); u.b_ = b; return u; }
  static Unexpected unsigned_int(std::uint64_t v) { Unexpected u(Kind::Unsigned); u.u_ = v; return u; }
  static Unexpected signed_int(std::int64_t v) { Unexpected u(Kind::Signed); u.i_ = v; return u; }
  static Unexpected floating(double v) { Unexpected u(Kind::Float); u.f_ = v; return u; }
  static Unexpected string(std::string_view s) { Unexpected u(Kind::String); u.s_ = s; return u; }
  static Unexpected sequence() { return Unexpected(Kind::Seq); }
  static Unexpected map() { return Unexpected(Kind::Map); }

  // "null", "boolean `true`", "integer `-1`", "floating point `30.0`", "string \"a\"",
  // "sequence", "map".
  std::string describe() const;

 private:
  enum class Kind { Null, Bool, Unsigned, Signed, Float, String, Seq, Map };
  explicit Unexpected(Kind k) : kind_(k) {}
  Kind kind_;
  bool b_ = false;
  std::uint64_t u_ = 0;
  std::int64_t i_ = 0;
  double f_ = 0;
  std::string_view s_;
};

std::string msg_invalid_type(const Unexpected& got, std::string_view expected);
std::string msg_invalid_value(const Unexpected& got, std::string_view expected);
std::string msg_invalid_length(std::size_t len, std::string_view expected);
std::string msg_missing_field(std::string_view field);
std::string msg_duplicate_field(std::string_view field);
std::string msg_unknown_variant(std::string_view name, std::span<const std::string_view> names);
// "`a`", "`a` or `b`", "one of `a`, `b`, `c`".
std::string one_of(std::span<const std::string_view> names);
// "struct PageMargins with 4 elements" (1 element: "with 1 element").
std::string struct_with_elements(std::string_view name, std::size_t count);

// The reader's own syntax messages.
namespace code {
inline constexpr std::string_view kEofValue = "EOF while parsing a value";
inline constexpr std::string_view kEofObject = "EOF while parsing an object";
inline constexpr std::string_view kEofList = "EOF while parsing a list";
inline constexpr std::string_view kEofString = "EOF while parsing a string";
inline constexpr std::string_view kExpectedValue = "expected value";
inline constexpr std::string_view kExpectedColon = "expected `:`";
inline constexpr std::string_view kExpectedObjectCommaOrEnd = "expected `,` or `}`";
inline constexpr std::string_view kExpectedListCommaOrEnd = "expected `,` or `]`";
inline constexpr std::string_view kExpectedIdent = "expected ident";
inline constexpr std::string_view kKeyMustBeString = "key must be a string";
inline constexpr std::string_view kTrailingCharacters = "trailing characters";
inline constexpr std::string_view kTrailingComma = "trailing comma";
inline constexpr std::string_view kRecursionLimit = "recursion limit exceeded";
inline constexpr std::string_view kInvalidNumber = "invalid number";
inline constexpr std::string_view kNumberOutOfRange = "number out of range";
inline constexpr std::string_view kInvalidEscape = "invalid escape";
inline constexpr std::string_view kControlCharacter =
    "control character (\\u0000-\\u001F) found while parsing a string";
inline constexpr std::string_view kInvalidCodePoint = "invalid unicode code point";
inline constexpr std::string_view kLoneLeadingSurrogate = "lone leading surrogate in hex escape";
inline constexpr std::string_view kUnexpectedEndOfHexEscape = "unexpected end of hex escape";
}  // namespace code

}  // namespace velmora_json
