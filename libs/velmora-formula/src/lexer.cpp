#include "velmora/formula/lexer.h"

#include <optional>

#include "decimal.h"
#include "unicode.h"

namespace velmora_formula::lexer {

namespace {

using unicode::Decoded;
using unicode::decode_at;

std::string char_text(char32_t cp) {
  std::string s;
  unicode::append_utf8(s, cp);
  return s;
}

bool starts_identifier(char32_t cp) {
  return unicode::is_ascii_letter(cp) || cp == '$' || cp == '_' || unicode::is_alphabetic(cp);
}

bool continues_identifier(char32_t cp) {
  return unicode::is_ascii_letter(cp) || unicode::is_ascii_digit(cp) || cp == '$' ||
         cp == '.' || cp == '_' || unicode::is_alphanumeric(cp);
}

class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  Result<std::vector<Token>> run() {
    while (pos_ < text_.size()) {
      const Decoded d = decode_at(text_, pos_);
      const char32_t c = d.cp;
      if (unicode::is_white_space(c)) {
        pos_ += d.size;
        continue;
      }
      if (c == '\'' || c == '"') {
        std::string body;
        if (!read_quoted(static_cast<char>(c), body)) {
          return Result<std::vector<Token>>::failure(c == '"' ? "Unterminated string literal"
                                                              : "Unterminated sheet name");
        }
        tokens_.push_back(c == '"' ? Token::str(std::move(body))
                                   : Token::quoted(std::move(body)));
        continue;
      }
      if (unicode::is_ascii_digit(c) || (c == '.' && next_is_digit(pos_ + 1))) {
        const std::size_t start = pos_;
        scan_number();
        const std::string_view number_text = text_.substr(start, pos_ - start);
        const std::optional<double> value = detail::parse_decimal(number_text, false);
        if (!value) {
          return Result<std::vector<Token>>::failure("Invalid number '" +
                                                     std::string(number_text) + "'");
        }
        tokens_.push_back(Token::num(*value));
        continue;
      }
      if (starts_identifier(c)) {
        read_identifier();
        continue;
      }
      if (c == '[' && read_optional_parameter()) continue;
      // After a reference '#' marks its spill range (A1#); elsewhere it may open an error value.
      if (c == '#' && (tokens_.empty() || tokens_.back().kind != TokenKind::Ident)) {
        if (const auto literal = error_literal_at(text_.substr(pos_))) {
          tokens_.push_back(Token::error_of(literal->error));
          pos_ += literal->length;
          continue;
        }
      }
      if (!read_operator(c)) {
        return Result<std::vector<Token>>::failure("Unexpected character '" + char_text(c) +
                                                   "'");
      }
      pos_ += d.size;
    }
    return std::move(tokens_);
  }

 private:
  bool next_is_digit(std::size_t at) const {
    return at < text_.size() && unicode::is_ascii_digit(static_cast<unsigned char>(text_[at]));
  }

  // Reads a quoted run opened at pos_; a doubled quote stands for one.
  bool read_quoted(char quote, std::string& body) {
    std::size_t i = pos_ + 1;
    while (i < text_.size()) {
      if (text_[i] == quote) {
        if (i + 1 < text_.size() && text_[i + 1] == quote) {
          body.push_back(quote);
          i += 2;
          continue;
        }
        pos_ = i + 1;
        return true;
      }
      body.push_back(text_[i]);
      ++i;
    }
    return false;
  }

  void scan_number() {
    bool seen_point = false;
    while (pos_ < text_.size()) {
      const char c = text_[pos_];
      if (unicode::is_ascii_digit(static_cast<unsigned char>(c))) {
        ++pos_;
      } else if (c == '.' && !seen_point) {
        seen_point = true;
        ++pos_;
      } else if (c == 'e' || c == 'E') {
        if (pos_ + 1 >= text_.size()) return;  // a trailing e is not part of the number
        const char next = text_[pos_ + 1];
        pos_ += (next == '+' || next == '-') ? 2 : 1;
      } else {
        return;
      }
    }
  }

  void read_identifier() {
    const std::size_t start = pos_;
    while (pos_ < text_.size()) {
      const Decoded d = decode_at(text_, pos_);
      if (pos_ != start && !continues_identifier(d.cp)) break;
      pos_ += d.size;
    }
    std::string word(text_.substr(start, pos_ - start));
    const std::string upper = unicode::ascii_upper(word);
    if ((upper == "TRUE" || upper == "FALSE") && !followed_by_paren()) {
      tokens_.push_back(Token::boolean_of(upper == "TRUE"));
    } else {
      tokens_.push_back(Token::ident(std::move(word)));
    }
  }

  // A LAMBDA's optional parameter, "[name]" after "(" or ",": read as the name itself, since a
  // parameter left out of a call is omitted whether marked optional or not.
  bool read_optional_parameter() {
    if (tokens_.empty() || (tokens_.back().kind != TokenKind::LParen && tokens_.back().kind != TokenKind::Comma)) {
      return false;
    }
    const std::size_t start = pos_ + 1;
    std::size_t i = start;
    while (i < text_.size()) {
      const Decoded d = decode_at(text_, i);
      if (i == start ? !starts_identifier(d.cp) : !continues_identifier(d.cp)) break;
      i += d.size;
    }
    if (i == start || i >= text_.size() || text_[i] != ']') return false;
    std::size_t after = i + 1;
    while (after < text_.size()) {
      const Decoded d = decode_at(text_, after);
      if (!unicode::is_white_space(d.cp)) break;
      after += d.size;
    }
    if (after >= text_.size() || (text_[after] != ',' && text_[after] != ')')) return false;
    tokens_.push_back(Token::ident(std::string(text_.substr(start, i - start))));
    pos_ = i + 1;
    return true;
  }

  bool followed_by_paren() const {
    std::size_t i = pos_;
    while (i < text_.size()) {
      const Decoded d = decode_at(text_, i);
      if (!unicode::is_white_space(d.cp)) return d.cp == '(';
      i += d.size;
    }
    return false;
  }

  bool read_operator(char32_t c) {
    const char32_t next = pos_ + 1 < text_.size() ? static_cast<unsigned char>(text_[pos_ + 1]) : 0;
    TokenKind kind;
    switch (c) {
      case '<':
        if (next == '=' || next == '>') {
          ++pos_;
          kind = next == '=' ? TokenKind::Lte : TokenKind::Neq;
        } else {
          kind = TokenKind::Lt;
        }
        break;
      case '>':
        if (next == '=') {
          ++pos_;
          kind = TokenKind::Gte;
        } else {
          kind = TokenKind::Gt;
        }
        break;
      case '+': kind = TokenKind::Plus; break;
      case '-': kind = TokenKind::Minus; break;
      case '*': kind = TokenKind::Star; break;
      case '/': kind = TokenKind::Slash; break;
      case '^': kind = TokenKind::Caret; break;
      case '%': kind = TokenKind::Percent; break;
      case '&': kind = TokenKind::Amp; break;
      case '=': kind = TokenKind::Eq; break;
      case '(': kind = TokenKind::LParen; break;
      case ')': kind = TokenKind::RParen; break;
      case '{': kind = TokenKind::LBrace; break;
      case '}': kind = TokenKind::RBrace; break;
      case ',': kind = TokenKind::Comma; break;
      case ';': kind = TokenKind::Semi; break;
      case '\\': kind = TokenKind::Backslash; break;
      case ':': kind = TokenKind::Colon; break;
      case '!': kind = TokenKind::Bang; break;
      case '#': kind = TokenKind::Hash; break;
      default: return false;
    }
    tokens_.push_back(Token::simple(kind));
    return true;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::vector<Token> tokens_;
};

}  // namespace

Result<std::vector<Token>> tokenize(std::string_view formula) {
  std::string_view text = unicode::trim_white_space(formula);
  if (!text.empty() && text.front() == '=') text.remove_prefix(1);
  return Scanner(text).run();
}

bool brackets_closed(std::string_view formula) {
  int brackets = 0, braces = 0;
  for (std::size_t i = 0; i < formula.size(); ++i) {
    const char c = formula[i];
    if (c == '"' || c == '\'') {
      // The delimiter doubled inside stands for itself.
      std::size_t j = i + 1;
      while (j < formula.size() && !(formula[j] == c && (j + 1 >= formula.size() || formula[j + 1] != c))) j += formula[j] == c ? 2 : 1;
      if (j >= formula.size()) return false;
      i = j;
    } else if (c == '(') {
      ++brackets;
    } else if (c == ')' && --brackets < 0) {
      return false;
    } else if (c == '{') {
      ++braces;
    } else if (c == '}' && --braces < 0) {
      return false;
    }
  }
  return brackets == 0 && braces == 0;
}

}  // namespace velmora_formula::lexer
