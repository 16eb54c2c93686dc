#include "json_scan.h"

#include <cstdint>
#include <cstring>
#include <vector>

#include "utf8.h"

namespace velmora_core::detail {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

// Index of the first byte at or after `i` that is '"', '\\', a control byte or >= 0x80.
// Eight bytes at a time: string bodies are the bulk of a large document (images above all).
std::size_t scan_plain_ascii(const char* p, std::size_t i, std::size_t n) {
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, p + i, 8);
    std::uint64_t q = w ^ (kOnes * '"');
    std::uint64_t b = w ^ (kOnes * '\\');
    std::uint64_t special = ((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w) | w;
    if (special & kHigh) break;
    i += 8;
  }
  for (; i < n; ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (c == '"' || c == '\\' || c < 0x20 || c >= 0x80) return i;
  }
  return n;
}

// Length of the well-formed UTF-8 sequence at p[0] (a byte >= 0x80), or 0.
std::size_t utf8_sequence(const unsigned char* p, std::size_t left) {
  unsigned char c = p[0];
  std::size_t len;
  std::uint32_t cp, min;
  if ((c & 0xE0) == 0xC0) {
    len = 2, cp = c & 0x1F, min = 0x80;
  } else if ((c & 0xF0) == 0xE0) {
    len = 3, cp = c & 0x0F, min = 0x800;
  } else if ((c & 0xF8) == 0xF0) {
    len = 4, cp = c & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (left < len) return 0;
  for (std::size_t k = 1; k < len; ++k) {
    if ((p[k] & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (p[k] & 0x3F);
  }
  if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return 0;
  return len;
}

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

void append_utf8(std::string& out, std::uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

}  // namespace

int JsonScanner::peek_ws() {
  while (pos_ < text_.size()) {
    char c = text_[pos_];
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return static_cast<unsigned char>(c);
    ++pos_;
  }
  return -1;
}

bool JsonScanner::consume(char c) {
  if (peek_ws() != static_cast<unsigned char>(c)) return false;
  ++pos_;
  return true;
}

// After the backslash: one escape, decoded into `out` when given.
bool JsonScanner::escape(std::string* out) {
  const std::size_t n = text_.size();
  if (pos_ >= n) return false;
  char e = text_[pos_++];
  switch (e) {
    case '"': case '\\': case '/':
      if (out) out->push_back(e);
      return true;
    case 'b': if (out) out->push_back('\b'); return true;
    case 'f': if (out) out->push_back('\f'); return true;
    case 'n': if (out) out->push_back('\n'); return true;
    case 'r': if (out) out->push_back('\r'); return true;
    case 't': if (out) out->push_back('\t'); return true;
    case 'u': break;
    default: return false;
  }
  auto hex4 = [&](std::uint32_t& v) {
    if (n - pos_ < 4) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hex_value(text_[pos_ + k]);
      if (h < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    pos_ += 4;
    return true;
  };
  std::uint32_t cp;
  if (!hex4(cp)) return false;
  if (cp >= 0xDC00 && cp <= 0xDFFF) return false;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (n - pos_ < 2 || text_[pos_] != '\\' || text_[pos_ + 1] != 'u') return false;
    pos_ += 2;
    std::uint32_t low;
    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return false;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  if (out) append_utf8(*out, cp);
  return true;
}

bool JsonScanner::skip_string() {
  const char* p = text_.data();
  const std::size_t n = text_.size();
  ++pos_;  // the opening quote
  for (;;) {
    pos_ = scan_plain_ascii(p, pos_, n);
    if (pos_ >= n) return false;
    unsigned char c = static_cast<unsigned char>(p[pos_]);
    if (c == '"') {
      ++pos_;
      return true;
    }
    if (c == '\\') {
      ++pos_;
      if (!escape(nullptr)) return false;
    } else if (c >= 0x80) {
      std::size_t len = utf8_sequence(reinterpret_cast<const unsigned char*>(p + pos_), n - pos_);
      if (len == 0) return false;
      pos_ += len;
    } else {
      return false;  // a control character
    }
  }
}

bool JsonScanner::read_string(std::string& out) {
  out.clear();
  if (peek_ws() != '"') return false;
  std::size_t start = pos_ + 1;
  if (!skip_string()) return false;
  std::string_view body = text_.substr(start, pos_ - start - 1);
  if (body.find('\\') == std::string_view::npos) {
    out.assign(body);
    return true;
  }
  JsonScanner inner(body);
  while (inner.pos_ < body.size()) {
    char c = body[inner.pos_++];
    if (c != '\\') {
      out.push_back(c);
    } else if (!inner.escape(&out)) {
      return false;
    }
  }
  return true;
}

bool JsonScanner::skip_number() {
  const std::size_t n = text_.size();
  auto digit = [&] { return pos_ < n && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  if (pos_ < n && text_[pos_] == '-') ++pos_;
  if (!digit()) return false;
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (digit()) ++pos_;
  }
  if (pos_ < n && text_[pos_] == '.') {
    ++pos_;
    if (!digit()) return false;
    while (digit()) ++pos_;
  }
  if (pos_ < n && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (pos_ < n && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (!digit()) return false;
    while (digit()) ++pos_;
  }
  return true;
}

bool JsonScanner::skip_literal(std::string_view word) {
  if (text_.substr(pos_, word.size()) != word) return false;
  pos_ += word.size();
  return true;
}

bool JsonScanner::skip_value(int open_around) {
  // One byte per open container: '[' or '{'. Iterative, so hostile nesting cannot overflow
  // the stack; the depth limit matches the document reader's.
  std::vector<char> open;
  for (;;) {
    int c = peek_ws();
    bool scalar = true;
    switch (c) {
      case '"': if (!skip_string()) return false; break;
      case 'n': if (!skip_literal("null")) return false; break;
      case 't': if (!skip_literal("true")) return false; break;
      case 'f': if (!skip_literal("false")) return false; break;
      case '[':
      case '{':
        if (static_cast<int>(open.size()) + open_around >= kMaxDepth) return false;
        open.push_back(static_cast<char>(c));
        ++pos_;
        scalar = false;
        break;
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          if (!skip_number()) return false;
          break;
        }
        return false;
    }
    // After a value, or just inside a new container: close what ends here, then find where
    // the next value starts.
    bool fresh = !scalar;
    for (;;) {
      if (open.empty()) return true;
      char frame = open.back();
      int d = peek_ws();
      char close = frame == '[' ? ']' : '}';
      if (d == close) {
        ++pos_;
        open.pop_back();
        fresh = false;
        continue;
      }
      if (!fresh) {
        if (d != ',') return false;
        ++pos_;
      }
      if (frame == '{') {
        if (peek_ws() != '"' || !skip_string()) return false;
        if (!consume(':')) return false;
      }
      break;
    }
  }
}

}  // namespace velmora_core::detail
