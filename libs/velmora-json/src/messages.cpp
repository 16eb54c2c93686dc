#include "velmora/json/messages.h"

#include <charconv>

#include "velmora/json/record.h"
#include "velmora/json/writer.h"

namespace velmora_json {
namespace {

void append_uint(std::string& out, std::uint64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

void append_int(std::string& out, std::int64_t v) {
  char buf[24];
  auto res = std::to_chars(buf, buf + sizeof buf, v);
  out.append(buf, res.ptr);
}

// Decodes one UTF-8 sequence at s[i]; returns its length (1 for a stray byte, cp = the byte).
std::size_t decode_utf8(std::string_view s, std::size_t i, std::uint32_t& cp) {
  unsigned char c = static_cast<unsigned char>(s[i]);
  std::size_t len = c < 0x80 ? 1 : (c >> 5) == 0x6 ? 2 : (c >> 4) == 0xE ? 3 : (c >> 3) == 0x1E ? 4 : 1;
  if (len == 1 || i + len > s.size()) {
    cp = c;
    return 1;
  }
  cp = c & (0xFF >> (len + 1));
  for (std::size_t k = 1; k < len; ++k) cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3F);
  return len;
}

bool needs_debug_escape(std::uint32_t cp) {
  return cp < 0x20 || (cp >= 0x7F && cp < 0xA0) || cp == 0xAD || (cp >= 0x200B && cp <= 0x200F) ||
         (cp >= 0x2028 && cp <= 0x202E) || (cp >= 0x2060 && cp <= 0x206F) || cp == 0xFEFF;
}

// A text in double quotes with backslash escapes, the way the message vocabulary quotes it.
void append_debug_string(std::string& out, std::string_view s) {
  out.push_back('"');
  for (std::size_t i = 0; i < s.size();) {
    std::uint32_t cp = 0;
    std::size_t len = decode_utf8(s, i, cp);
    switch (cp) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      case 0: out += "\\0"; break;
      default:
        if (needs_debug_escape(cp)) {
          char buf[16];
          auto res = std::to_chars(buf, buf + sizeof buf, cp, 16);
          out += "\\u{";
          out.append(buf, res.ptr);
          out += '}';
        } else {
          out.append(s.substr(i, len));
        }
    }
    i += len;
  }
  out.push_back('"');
}

}  // namespace

std::string Unexpected::describe() const {
  std::string out;
  switch (kind_) {
    case Kind::Null: return "null";
    case Kind::Bool: return b_ ? "boolean `true`" : "boolean `false`";
    case Kind::Unsigned:
      out = "integer `";
      append_uint(out, u_);
      out += '`';
      return out;
    case Kind::Signed:
      out = "integer `";
      append_int(out, i_);
      out += '`';
      return out;
    case Kind::Float:
      out = "floating point `";
      append_f64(out, f_);
      out += '`';
      return out;
    case Kind::String:
      out = "string ";
      append_debug_string(out, s_);
      return out;
    case Kind::Seq: return "sequence";
    case Kind::Map: return "map";
  }
  return out;
}

std::string msg_invalid_type(const Unexpected& got, std::string_view expected) {
  std::string out = "invalid type: ";
  out += got.describe();
  out += ", expected ";
  out += expected;
  return out;
}

std::string msg_invalid_value(const Unexpected& got, std::string_view expected) {
  std::string out = "invalid value: ";
  out += got.describe();
  out += ", expected ";
  out += expected;
  return out;
}

std::string msg_invalid_length(std::size_t len, std::string_view expected) {
  std::string out = "invalid length ";
  append_uint(out, len);
  out += ", expected ";
  out += expected;
  return out;
}

std::string msg_missing_field(std::string_view field) {
  std::string out = "missing field `";
  out += field;
  out += '`';
  return out;
}

std::string msg_duplicate_field(std::string_view field) {
  std::string out = "duplicate field `";
  out += field;
  out += '`';
  return out;
}

std::string one_of(std::span<const std::string_view> names) {
  std::string out;
  if (names.empty()) return "no variants";
  if (names.size() == 1) return "`" + std::string(names[0]) + "`";
  if (names.size() == 2) return "`" + std::string(names[0]) + "` or `" + std::string(names[1]) + "`";
  out = "one of ";
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i) out += ", ";
    out += '`';
    out += names[i];
    out += '`';
  }
  return out;
}

std::string msg_unknown_variant(std::string_view name, std::span<const std::string_view> names) {
  std::string out = "unknown variant `";
  out += name;
  out += "`, expected ";
  out += one_of(names);
  return out;
}

std::string struct_with_elements(std::string_view name, std::size_t count) {
  return with_elements("struct " + std::string(name), count);
}

std::string with_elements(std::string_view expecting, std::size_t count) {
  std::string out(expecting);
  out += " with ";
  append_uint(out, count);
  out += count == 1 ? " element" : " elements";
  return out;
}

std::string elements_in_sequence(std::size_t count) {
  std::string out;
  append_uint(out, count);
  out += count == 1 ? " element in sequence" : " elements in sequence";
  return out;
}

}  // namespace velmora_json
