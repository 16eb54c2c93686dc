#include "velmora/formula/token.h"

#include <array>
#include <charconv>
#include <cmath>

#include "unicode.h"

namespace velmora_formula::lexer {

namespace {

constexpr std::array<std::string_view, 29> kKindNames = {
    "Number", "String",  "Bool",     "Ident",  "QuotedIdent", "Plus",   "Minus",
    "Star",   "Slash",   "Caret",    "Percent", "Amp",        "Eq",     "Neq",
    "Lt",     "Lte",     "Gt",       "Gte",    "LParen",      "RParen", "LBrace",
    "RBrace", "Comma",   "Semi",     "Backslash", "Colon",    "Bang",   "Hash",
    "Error"};

using velmora_model::calc::CellError;

// The error values a formula may name; #CIRC! and #ERROR! are this program's own and never typed.
constexpr std::array<CellError, 10> kWrittenErrors = {
    CellError::Div0, CellError::Ref,  CellError::Name, CellError::Value, CellError::Na,
    CellError::Num,  CellError::Spill, CellError::Null, CellError::Calc, CellError::GettingData};

}  // namespace

std::optional<ErrorLiteral> error_literal_at(std::string_view text) {
  if (text.empty() || text.front() != '#') return std::nullopt;
  for (const CellError e : kWrittenErrors) {
    const std::string_view name = velmora_model::calc::cell_error_display(e);
    if (text.size() >= name.size() && unicode::ascii_upper(text.substr(0, name.size())) == name) {
      return ErrorLiteral{e, name.size()};
    }
  }
  return std::nullopt;
}

std::string_view token_kind_name(TokenKind kind) {
  return kKindNames[static_cast<std::size_t>(kind)];
}

bool Token::operator==(const Token& other) const {
  if (kind != other.kind) return false;
  switch (kind) {
    case TokenKind::Number:
      return number == other.number || (std::isnan(number) && std::isnan(other.number));
    case TokenKind::Bool:
      return boolean == other.boolean;
    case TokenKind::String:
    case TokenKind::Ident:
    case TokenKind::QuotedIdent:
      return text == other.text;
    case TokenKind::Error:
      return error == other.error;
    default:
      return true;
  }
}

std::string debug_number(double value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  std::string out;
  if (std::signbit(value)) out.push_back('-');
  const double mag = std::fabs(value);
  if (mag == 0) return out + "0.0";

  // Shortest round-trip digits and the decimal exponent of the first digit.
  char buf[64];
  const auto res = std::to_chars(buf, buf + sizeof buf, mag, std::chars_format::scientific);
  const std::string_view sci(buf, static_cast<std::size_t>(res.ptr - buf));
  const std::size_t e_pos = sci.find('e');
  std::string digits;
  for (char c : sci.substr(0, e_pos)) {
    if (c != '.') digits.push_back(c);
  }
  int exponent = 0;
  const std::string_view exp_text = sci.substr(e_pos + 1);
  std::from_chars(exp_text.data() + (exp_text[0] == '+' ? 1 : 0),
                  exp_text.data() + exp_text.size(), exponent);

  if (mag >= 1e-4 && mag < 1e16) {
    const int point = exponent + 1;  // digits before the decimal point
    if (point <= 0) {
      out += "0.";
      out.append(static_cast<std::size_t>(-point), '0');
      out += digits;
    } else if (static_cast<std::size_t>(point) >= digits.size()) {
      out += digits;
      out.append(static_cast<std::size_t>(point) - digits.size(), '0');
      out += ".0";
    } else {
      out += digits.substr(0, static_cast<std::size_t>(point));
      out.push_back('.');
      out += digits.substr(static_cast<std::size_t>(point));
    }
    return out;
  }
  out.push_back(digits[0]);
  if (digits.size() > 1) {
    out.push_back('.');
    out += digits.substr(1);
  }
  out.push_back('e');
  out += std::to_string(exponent);
  return out;
}

std::string debug_quoted(std::string_view text) {
  std::string out = "\"";
  for (std::size_t pos = 0; pos < text.size();) {
    const unicode::Decoded d = unicode::decode_at(text, pos);
    switch (d.cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (d.cp < 0x20 || d.cp == 0x7F) {
          char hex[16];
          const auto r = std::to_chars(hex, hex + sizeof hex, static_cast<unsigned>(d.cp), 16);
          out += "\\u{";
          out.append(hex, r.ptr);
          out += "}";
        } else {
          unicode::append_utf8(out, d.cp);
        }
    }
    pos += d.size;
  }
  out.push_back('"');
  return out;
}

std::string debug_string(const Token& token) {
  std::string out(token_kind_name(token.kind));
  switch (token.kind) {
    case TokenKind::Number:
      out += "(" + debug_number(token.number) + ")";
      break;
    case TokenKind::Bool:
      out += token.boolean ? "(true)" : "(false)";
      break;
    case TokenKind::String:
    case TokenKind::Ident:
    case TokenKind::QuotedIdent:
      out += "(" + debug_quoted(token.text) + ")";
      break;
    case TokenKind::Error:
      out += "(" + std::string(velmora_model::calc::cell_error_display(token.error)) + ")";
      break;
    default:
      break;
  }
  return out;
}

}  // namespace velmora_formula::lexer
