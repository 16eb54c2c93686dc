#include "json_scan.h"

#include <cstdint>
#include <cstring>
#include <string_view>

#include "velmora/json/utf8.h"

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace velmora_core::detail {

namespace {

constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

inline bool is_ws(char c) { return c == ' ' || c == '\n' || c == '\t' || c == '\r'; }

inline const char* skip_ws(const char* p, const char* end) {
  while (p < end && is_ws(*p)) ++p;
  return p;
}

inline bool is_digit(const char* p, const char* end) { return p < end && *p >= '0' && *p <= '9'; }

int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}



// After a backslash: one escape, decoded into `out` when given; the position after it, or
// nullptr. Surrogates must pair up, as the document reader demands.
const char* escape(const char* p, const char* end, std::string* out) {
  if (p >= end) return nullptr;
  char e = *p++;
  switch (e) {
    case '"': case '\\': case '/':
      if (out) out->push_back(e);
      return p;
    case 'b': if (out) out->push_back('\b'); return p;
    case 'f': if (out) out->push_back('\f'); return p;
    case 'n': if (out) out->push_back('\n'); return p;
    case 'r': if (out) out->push_back('\r'); return p;
    case 't': if (out) out->push_back('\t'); return p;
    case 'u': break;
    default: return nullptr;
  }
  auto hex4 = [&](std::uint32_t& v) {
    if (end - p < 4) return false;
    v = 0;
    for (int k = 0; k < 4; ++k) {
      int h = hex_value(p[k]);
      if (h < 0) return false;
      v = v * 16 + static_cast<std::uint32_t>(h);
    }
    p += 4;
    return true;
  };
  std::uint32_t cp;
  if (!hex4(cp) || (cp >= 0xDC00 && cp <= 0xDFFF)) return nullptr;
  if (cp >= 0xD800 && cp <= 0xDBFF) {
    if (end - p < 2 || p[0] != '\\' || p[1] != 'u') return nullptr;
    p += 2;
    std::uint32_t low;
    if (!hex4(low) || low < 0xDC00 || low > 0xDFFF) return nullptr;
    cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
  }
  if (out) velmora_json::utf8::append(*out, cp);
  return p;
}

// After the opening quote: the position after the closing quote, or nullptr. Runs of plain
// ASCII go eight bytes at a time, jumping straight to the first byte that needs a look.
const char* skip_string(const char* p, const char* end) {
  for (;;) {
#ifdef __SSE2__
    // Sixteen bytes at a time where the instruction set allows (every x86-64 does).
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i backslash = _mm_set1_epi8('\\');
    const __m128i space = _mm_set1_epi8(0x20);
    while (end - p >= 16) {
      __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
      // Signed compare: bytes >= 0x80 are negative, so "v < 0x20" catches controls and
      // non-ASCII bytes together.
      __m128i special = _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, quote), _mm_cmpeq_epi8(v, backslash)),
                                     _mm_cmplt_epi8(v, space));
      int mask = _mm_movemask_epi8(special);
      if (mask != 0) {
        p += __builtin_ctz(static_cast<unsigned>(mask));
        break;
      }
      p += 16;
    }
#endif
    while (end - p >= 8) {
      std::uint64_t w;
      std::memcpy(&w, p, 8);
      std::uint64_t q = w ^ (kOnes * '"');
      std::uint64_t b = w ^ (kOnes * '\\');
      std::uint64_t special = (((q - kOnes) & ~q) | ((b - kOnes) & ~b) | ((w - kOnes * 0x20) & ~w) | w) & kHigh;
      if (special != 0) {
        p += __builtin_ctzll(special) / 8;
        break;
      }
      p += 8;
    }
    if (p >= end) return nullptr;
    unsigned char c = static_cast<unsigned char>(*p);
    if (c == '"') return p + 1;
    if (c == '\\') {
      p = escape(p + 1, end, nullptr);
      if (p == nullptr) return nullptr;
    } else if (c >= 0x80) {
      std::uint32_t cp;
      size_t len = velmora_json::utf8::decode(std::string_view(p, static_cast<size_t>(end - p)), 0, cp);
      if (len == 0) return nullptr;
      p += len;
    } else if (c < 0x20) {
      return nullptr;
    } else {
      ++p;  // a plain byte of the last few
    }
  }
}

const char* skip_number(const char* p, const char* end) {
  if (*p == '-') ++p;
  if (!is_digit(p, end)) return nullptr;
  if (*p == '0') {
    ++p;
  } else {
    while (is_digit(p, end)) ++p;
  }
  if (p < end && *p == '.') {
    ++p;
    if (!is_digit(p, end)) return nullptr;
    while (is_digit(p, end)) ++p;
  }
  if (p < end && (*p == 'e' || *p == 'E')) {
    ++p;
    if (p < end && (*p == '+' || *p == '-')) ++p;
    if (!is_digit(p, end)) return nullptr;
    while (is_digit(p, end)) ++p;
  }
  return p;
}

const char* skip_word(const char* p, const char* end, std::string_view word) {
  if (static_cast<size_t>(end - p) < word.size() || std::memcmp(p, word.data(), word.size()) != 0) return nullptr;
  return p + word.size();
}

}  // namespace

int JsonScanner::peek_ws() {
  pos_ = static_cast<size_t>(skip_ws(text_.data() + pos_, text_.data() + text_.size()) - text_.data());
  return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1;
}

bool JsonScanner::consume(char c) {
  if (peek_ws() != static_cast<unsigned char>(c)) return false;
  ++pos_;
  return true;
}

bool JsonScanner::read_string(std::string& out) {
  out.clear();
  if (peek_ws() != '"') return false;
  const char* begin = text_.data() + pos_ + 1;
  const char* end = text_.data() + text_.size();
  const char* after = skip_string(begin, end);
  if (after == nullptr) return false;
  pos_ = static_cast<size_t>(after - text_.data());
  const char* body_end = after - 1;
  for (const char* p = begin; p < body_end;) {
    if (*p != '\\') {
      out.push_back(*p++);
    } else {
      p = escape(p + 1, body_end, &out);
      if (p == nullptr) return false;
    }
  }
  return true;
}

bool JsonScanner::skip_value(int open_around) {
  const char* p = text_.data() + pos_;
  const char* const end = text_.data() + text_.size();
  const int limit = kMaxDepth - open_around;
  char open[kMaxDepth + 1];  // '[' or '{' per open container
  int depth = 0;
  auto fail = [&] {
    pos_ = static_cast<size_t>(p - text_.data());
    return false;
  };

value:
  p = skip_ws(p, end);
  if (p >= end) return fail();
  switch (*p) {
    case '"':
      p = skip_string(p + 1, end);
      break;
    case '{':
    case '[':
      if (depth >= limit) return fail();
      open[depth++] = *p++;
      p = skip_ws(p, end);
      if (p < end && *p == (open[depth - 1] == '[' ? ']' : '}')) {
        ++p;
        --depth;
        goto after_value;
      }
      if (open[depth - 1] == '{') goto key;
      goto value;
    case 't': p = skip_word(p, end, "true"); break;
    case 'f': p = skip_word(p, end, "false"); break;
    case 'n': p = skip_word(p, end, "null"); break;
    default:
      if (*p == '-' || (*p >= '0' && *p <= '9')) {
        p = skip_number(p, end);
        break;
      }
      return fail();
  }
  if (p == nullptr) {
    p = end;
    return fail();
  }

after_value:
  while (depth > 0) {
    p = skip_ws(p, end);
    if (p >= end) return fail();
    char frame = open[depth - 1];
    if (*p == ',') {
      ++p;
      if (frame == '{') goto key;
      goto value;
    }
    if (*p != (frame == '[' ? ']' : '}')) return fail();
    ++p;
    --depth;
  }
  pos_ = static_cast<size_t>(p - text_.data());
  return true;

key:
  p = skip_ws(p, end);
  if (p >= end || *p != '"') return fail();
  p = skip_string(p + 1, end);
  if (p == nullptr) {
    p = end;
    return fail();
  }
  p = skip_ws(p, end);
  if (p >= end || *p != ':') return fail();
  ++p;
  goto value;
}

}  // namespace velmora_core::detail
