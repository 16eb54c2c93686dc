#include "velmora/json/reader.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "velmora/json/tree.h"

namespace velmora_json {

void Reader::position_of(std::string_view text, std::size_t offset, std::size_t& line,
                         std::size_t& column) {
  offset = std::min(offset, text.size());
  std::size_t line_start = 0;
  line = 1;
  for (std::size_t i = 0; i < offset; ++i) {
    if (text[i] == '\n') {
      ++line;
      line_start = i + 1;
    }
  }
  column = offset - line_start;
}

namespace {

Error located_at(std::string_view text, std::size_t offset, std::string message) {
  std::size_t line = 0, column = 0;
  Reader::position_of(text, offset, line, column);
  char buf[48];
  message += " at line ";
  message.append(buf, std::to_chars(buf, buf + sizeof buf, line).ptr);
  message += " column ";
  message.append(buf, std::to_chars(buf, buf + sizeof buf, column).ptr);
  return Error(std::move(message), true);
}

}  // namespace

Error Reader::error(std::string_view message) const {
  return located_at(text_, pos_, std::string(message));
}

Error Reader::peek_error(std::string_view message) const {
  return located_at(text_, std::min(text_.size(), pos_ + 1), std::string(message));
}

Error Reader::locate(Error e) const {
  if (e.located()) return e;
  return located_at(text_, pos_, std::move(e).message());
}

int Reader::peek_ws() {
  const char* p = text_.data();
  std::size_t n = text_.size();
  while (pos_ < n) {
    char c = p[pos_];
    if (c == ' ' || c == '\n' || c == '\t' || c == '\r') {
      ++pos_;
      continue;
    }
    return static_cast<unsigned char>(c);
  }
  return -1;
}

Peek Reader::peek_kind() {
  switch (peek_ws()) {
    case -1: return Peek::End;
    case 'n': return Peek::Null;
    case 't': return Peek::True;
    case 'f': return Peek::False;
    case '"': return Peek::String;
    case '[': return Peek::Array;
    case '{': return Peek::Object;
    case '-': case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      return Peek::Number;
    default: return Peek::Other;
  }
}

Status Reader::finish() {
  if (peek_ws() >= 0) return peek_error(code::kTrailingCharacters);
  return ok();
}

Status Reader::enter() {
  if (--remaining_depth_ == 0) {
    ++remaining_depth_;
    return peek_error(code::kRecursionLimit);
  }
  return ok();
}

Result<bool> Reader::next_key(std::string_view& key, bool& first) {
  int c = peek_ws();
  if (c == '}') return false;
  if (c == ',' && !first) {
    eat();
    c = peek_ws();
  } else if (c < 0) {
    return peek_error(code::kEofObject);
  } else if (first) {
    first = false;
  } else {
    return peek_error(code::kExpectedObjectCommaOrEnd);
  }
  if (c == '"') {
    eat();
    VJ_TRY(parse_string_body(key));
    return true;
  }
  if (c == '}') return peek_error(code::kTrailingComma);
  if (c < 0) return peek_error(code::kEofValue);
  return peek_error(code::kKeyMustBeString);
}

Status Reader::colon() {
  int c = peek_ws();
  if (c == ':') {
    eat();
    return ok();
  }
  if (c < 0) return peek_error(code::kEofObject);
  return peek_error(code::kExpectedColon);
}

Status Reader::end_object() {
  int c = peek_ws();
  if (c == '}') {
    eat();
    return ok();
  }
  if (c == ',') return peek_error(code::kTrailingComma);
  if (c < 0) return peek_error(code::kEofObject);
  return peek_error(code::kTrailingCharacters);
}

Result<bool> Reader::next_element(bool& first) {
  int c = peek_ws();
  if (c == ']') return false;
  if (c == ',' && !first) {
    eat();
    c = peek_ws();
  } else if (c < 0) {
    return peek_error(code::kEofList);
  } else if (first) {
    first = false;
  } else {
    return peek_error(code::kExpectedListCommaOrEnd);
  }
  if (c == ']') return peek_error(code::kTrailingComma);
  if (c < 0) return peek_error(code::kEofValue);
  return true;
}

Status Reader::end_array() {
  int c = peek_ws();
  if (c == ']') {
    eat();
    return ok();
  }
  if (c == ',') {
    eat();
    if (peek_ws() == ']') return peek_error(code::kTrailingComma);
    return peek_error(code::kTrailingCharacters);
  }
  if (c < 0) return peek_error(code::kEofList);
  return peek_error(code::kTrailingCharacters);
}

Error Reader::fail_object(Error e) {
  if (e.located()) return e;
  (void)end_object();
  return locate(std::move(e));
}

Error Reader::fail_array(Error e) {
  if (e.located()) return e;
  (void)end_array();
  return locate(std::move(e));
}

// Skipping walks nested values with an explicit stack of open brackets, so it needs no
// recursion; it checks the syntax but not the nesting depth.
Status Reader::skip_value() {
  if (exact_skips_) {
    Content held;
    return read_content(held);
  }
  skip_stack_.clear();
  char enclosing = 0;
  for (;;) {
    int c = peek_ws();
    if (c < 0) return peek_error(code::kEofValue);
    char frame = 0;
    switch (c) {
      case 'n': eat(); VJ_TRY(parse_ident("ull")); break;
      case 't': eat(); VJ_TRY(parse_ident("rue")); break;
      case 'f': eat(); VJ_TRY(parse_ident("alse")); break;
      case '-': eat(); VJ_TRY(skip_number()); break;
      case '0': case '1': case '2': case '3': case '4':
      case '5': case '6': case '7': case '8': case '9':
        VJ_TRY(skip_number());
        break;
      case '"': eat(); VJ_TRY(skip_string_body()); break;
      case '[':
      case '{':
        if (enclosing) skip_stack_.push_back(enclosing);
        enclosing = 0;
        eat();
        frame = static_cast<char>(c);
        break;
      default: return peek_error(code::kExpectedValue);
    }
    bool accept_comma;
    if (frame) {
      accept_comma = false;
    } else if (enclosing) {
      frame = enclosing;
      enclosing = 0;
      accept_comma = true;
    } else if (!skip_stack_.empty()) {
      frame = skip_stack_.back();
      skip_stack_.pop_back();
      accept_comma = true;
    } else {
      return ok();
    }
    for (;;) {
      int d = peek_ws();
      if (d == ',' && accept_comma) {
        eat();
        break;
      }
      if ((d == ']' && frame == '[') || (d == '}' && frame == '{')) {
        eat();
        if (skip_stack_.empty()) return ok();
        frame = skip_stack_.back();
        skip_stack_.pop_back();
        accept_comma = true;
        continue;
      }
      if (d < 0) return peek_error(frame == '[' ? code::kEofList : code::kEofObject);
      if (accept_comma)
        return peek_error(frame == '[' ? code::kExpectedListCommaOrEnd : code::kExpectedObjectCommaOrEnd);
      break;
    }
    if (frame == '{') {
      int d = peek_ws();
      if (d == '"') {
        eat();
      } else if (d < 0) {
        return peek_error(code::kEofObject);
      } else {
        return peek_error(code::kKeyMustBeString);
      }
      VJ_TRY(skip_string_body());
      d = peek_ws();
      if (d == ':') {
        eat();
      } else if (d < 0) {
        return peek_error(code::kEofObject);
      } else {
        return peek_error(code::kExpectedColon);
      }
    }
    enclosing = frame;
  }
}

}  // namespace velmora_json
