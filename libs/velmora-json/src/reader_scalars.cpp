// Scalars of the text reader: literals, numbers, strings, and the "invalid type" description
// of the value ahead.
#include "velmora/json/reader.h"

#include <cstring>

#include "velmora/json/utf8.h"

namespace velmora_json {

Unexpected Number::unexpected() const {
  switch (kind) {
    case Kind::U64: return Unexpected::unsigned_int(u);
    case Kind::I64: return Unexpected::signed_int(i);
    case Kind::F64: break;
  }
  return Unexpected::floating(f);
}

double Number::as_f64() const {
  switch (kind) {
    case Kind::U64: return static_cast<double>(u);
    case Kind::I64: return static_cast<double>(i);
    case Kind::F64: break;
  }
  return f;
}

Status Reader::parse_ident(std::string_view rest) {
  for (char expected : rest) {
    if (pos_ >= text_.size()) return error(code::kEofValue);
    if (text_[pos_++] != expected) return error(code::kExpectedIdent);
  }
  return ok();
}

Result<bool> Reader::read_null_if_present() {
  if (peek_ws() != 'n') return false;
  eat();
  VJ_TRY(parse_ident("ull"));
  return true;
}

Status Reader::read_bool(bool& out) {
  int c = peek_ws();
  if (c < 0) return peek_error(code::kEofValue);
  if (c == 't') {
    eat();
    VJ_TRY(parse_ident("rue"));
    out = true;
    return ok();
  }
  if (c == 'f') {
    eat();
    VJ_TRY(parse_ident("alse"));
    out = false;
    return ok();
  }
  return invalid_type("a boolean");
}

Status Reader::read_unit() {
  int c = peek_ws();
  if (c < 0) return peek_error(code::kEofValue);
  if (c == 'n') {
    eat();
    return parse_ident("ull");
  }
  return invalid_type("unit");
}

Status Reader::read_str(std::string_view& out, std::string_view expected) {
  int c = peek_ws();
  if (c < 0) return peek_error(code::kEofValue);
  if (c != '"') return invalid_type(expected);
  eat();
  return parse_string_body(out);
}

Status Reader::read_string(std::string& out, std::string_view expected) {
  std::string_view view;
  VJ_TRY(read_str(view, expected));
  out.assign(view.data(), view.size());
  return ok();
}

Status Reader::read_number(Number& out, std::string_view expected) {
  int c = peek_ws();
  if (c < 0) return peek_error(code::kEofValue);
  if (c == '-') {
    eat();
    return parse_number_at(false, out);
  }
  if (c >= '0' && c <= '9') return parse_number_at(true, out);
  return invalid_type(expected);
}

Error Reader::invalid_type(std::string_view expected) {
  int c = peek_ws();
  Unexpected got = Unexpected::null();
  std::string_view s;
  Number n;
  switch (c) {
    case 'n':
      eat();
      VJ_TRY(parse_ident("ull"));
      break;
    case 't':
      eat();
      VJ_TRY(parse_ident("rue"));
      got = Unexpected::boolean(true);
      break;
    case 'f':
      eat();
      VJ_TRY(parse_ident("alse"));
      got = Unexpected::boolean(false);
      break;
    case '-':
      eat();
      VJ_TRY(parse_number_at(false, n));
      got = n.unexpected();
      break;
    case '0': case '1': case '2': case '3': case '4':
    case '5': case '6': case '7': case '8': case '9':
      VJ_TRY(parse_number_at(true, n));
      got = n.unexpected();
      break;
    case '"':
      eat();
      VJ_TRY(parse_string_body(s));
      got = Unexpected::string(s);
      break;
    case '[': got = Unexpected::sequence(); break;
    case '{': got = Unexpected::map(); break;
    default: return peek_error(code::kExpectedValue);
  }
  return error(msg_invalid_type(got, expected));
}

// ---- strings ------------------------------------------------------------------------------

namespace {

// Index of the first '"', '\\' or control byte at or after `i`; `high` collects bytes >= 0x80.
std::size_t scan_plain(const char* p, std::size_t i, std::size_t n, bool& high) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHigh = 0x8080808080808080ULL;
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    std::uint64_t q = w ^ (kOnes * '"');
    std::uint64_t b = w ^ (kOnes * '\\');
    std::uint64_t special = ((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w);
    if (special & kHigh) break;
    if (w & kHigh) high = true;
    i += 8;
  }
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\' || c < 0x20) return i;
    if (c >= 0x80) high = true;
  }
  return n;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Status Reader::parse_string_body(std::string_view& out) {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  std::size_t start = pos_;
  bool copied = false;
  bool high = false;

  // Four hex digits after "\u".
  auto hex4 = [&](std::uint32_t& v) -> Status {
    if (n - pos_ < 4) {
      pos_ = n;
      return error(code::kEofString);
    }
    v = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hex_value(p[pos_ + k]);
      if (h < 0) {
        pos_ += 4;
        return error(code::kInvalidEscape);
      }
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    pos_ += 4;
    return ok();
  };

  for (;;) {
    pos_ = scan_plain(p, pos_, n, high);
    if (pos_ >= n) return error(code::kEofString);
    char c = p[pos_];
    if (c == '"') {
      if (!copied) {
        out = std::string_view(p + start, pos_ - start);
        ++pos_;
      } else {
        scratch_.append(p + start, pos_ - start);
        ++pos_;
        out = scratch_;
      }
      if (high && !utf8::valid(out)) return error(code::kInvalidCodePoint);
      return ok();
    }
    if (c != '\\') {
      ++pos_;
      return error(code::kControlCharacter);
    }
    if (!copied) {
      scratch_.clear();
      copied = true;
    }
    scratch_.append(p + start, pos_ - start);
    ++pos_;
    if (pos_ >= n) return error(code::kEofString);
    char e = p[pos_++];
    switch (e) {
      case '"': scratch_.push_back('"'); break;
      case '\\': scratch_.push_back('\\'); break;
      case '/': scratch_.push_back('/'); break;
      case 'b': scratch_.push_back('\b'); break;
      case 'f': scratch_.push_back('\f'); break;
      case 'n': scratch_.push_back('\n'); break;
      case 'r': scratch_.push_back('\r'); break;
      case 't': scratch_.push_back('\t'); break;
      case 'u': {
        std::uint32_t cp = 0;
        VJ_TRY(hex4(cp));
        if (cp >= 0xDC00 && cp <= 0xDFFF) return error(code::kLoneLeadingSurrogate);
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          for (char want : {'\\', 'u'}) {
            if (pos_ >= n) return error(code::kEofString);
            if (p[pos_++] != want) return error(code::kUnexpectedEndOfHexEscape);
          }
          std::uint32_t low = 0;
          VJ_TRY(hex4(low));
          if (low < 0xDC00 || low > 0xDFFF) return error(code::kLoneLeadingSurrogate);
          cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
        }
        utf8::append(scratch_, cp);
        break;
      }
      default: return error(code::kInvalidEscape);
    }
    start = pos_;
  }
}

Status Reader::skip_string_body() {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  bool high = false;
  for (;;) {
    pos_ = scan_plain(p, pos_, n, high);
    if (pos_ >= n) return error(code::kEofString);
    char c = p[pos_];
    if (c == '"') {
      ++pos_;
      return ok();
    }
    if (c != '\\') return error(code::kControlCharacter);
    ++pos_;
    if (pos_ >= n) return error(code::kEofString);
    char e = p[pos_++];
    switch (e) {
      case '"': case '\\': case '/': case 'b': case 'f': case 'n': case 'r': case 't': break;
      case 'u':
        if (n - pos_ < 4) {
          pos_ = n;
          return error(code::kEofString);
        }
        for (int k = 0; k < 4; ++k) {
          if (hex_value(p[pos_ + k]) < 0) {
            pos_ += 4;
            return error(code::kInvalidEscape);
          }
        }
        pos_ += 4;
        break;
      default: return error(code::kInvalidEscape);
    }
  }
}

}  // namespace velmora_json
