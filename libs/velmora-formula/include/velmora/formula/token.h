// The lexical units of a formula.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace velmora_formula::lexer {

// The order is the kind number; the names appear in parser messages.
enum class TokenKind : std::uint8_t {
  Number,
  String,
  Bool,
  Ident,
  QuotedIdent,
  Plus,
  Minus,
  Star,
  Slash,
  Caret,
  Percent,
  Amp,
  Eq,
  Neq,
  Lt,
  Lte,
  Gt,
  Gte,
  LParen,
  RParen,
  LBrace,
  RBrace,
  Comma,
  Semi,
  Backslash,
  Colon,
  Bang,
  Hash,
};

std::string_view token_kind_name(TokenKind kind);

struct Token {
  TokenKind kind;
  double number = 0;    // Number
  bool boolean = false; // Bool
  std::string text;     // String, Ident, QuotedIdent

  static Token simple(TokenKind k) { return Token{k, 0, false, {}}; }
  static Token num(double v) { return Token{TokenKind::Number, v, false, {}}; }
  static Token boolean_of(bool v) { return Token{TokenKind::Bool, 0, v, {}}; }
  static Token str(std::string s) { return Token{TokenKind::String, 0, false, std::move(s)}; }
  static Token ident(std::string s) { return Token{TokenKind::Ident, 0, false, std::move(s)}; }
  static Token quoted(std::string s) {
    return Token{TokenKind::QuotedIdent, 0, false, std::move(s)};
  }

  bool operator==(const Token& other) const;
};

// Kind name plus payload, e.g. Number(1.0), Ident("B1"), Bool(true), Comma.
std::string debug_string(const Token& token);

// A number as the debug form writes it: shortest round-trip digits, ".0" after
// whole numbers, exponent form below 1e-4 and from 1e16 on.
std::string debug_number(double value);

// Text in double quotes with backslash escapes.
std::string debug_quoted(std::string_view text);

}  // namespace velmora_formula::lexer
