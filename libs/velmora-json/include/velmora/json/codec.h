#pragma once
// Codec<T>: how one C++ type is read from JSON text, from a `Value`, from `Content`, and
// written. Specializations here cover the primitive field types, std::optional, std::vector,
// std::map<std::string, T>, Value and Content; records (record.h) and enumerations
// (enum_codec.h) get theirs from a declaration.
//
// A Codec<T> provides:
//   static Status read(Reader&, T&);                      errors located
//   template <class Tag> static Status read(const BasicTree<Tag>&, T&);   errors unlocated
//   static void write(Writer&, const T&);

#include <cstdint>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "velmora/json/messages.h"
#include "velmora/json/reader.h"
#include "velmora/json/result.h"
#include "velmora/json/tree.h"
#include "velmora/json/writer.h"

namespace velmora_json {

template <class T, class Enable = void>
struct Codec;  // not defined: declare one for every type you read or write

// ---- entry points -------------------------------------------------------------------------

template <class T>
Status read_json(Reader& r, T& out) { return Codec<T>::read(r, out); }
template <class T>
Status from_value(const Value& v, T& out) { return Codec<T>::read(v, out); }
template <class T>
Status from_content(const Content& c, T& out) { return Codec<T>::read(c, out); }
template <class T>
void write_json(Writer& w, const T& v) { Codec<T>::write(w, v); }

// Reads one whole text: white space around the value allowed, anything else after it fails
// with "trailing characters". `out` starts from T{} so absent defaulted fields keep it.
// While one lives on a thread, sequences read from text keep only their last element: a read
// then answers only whether the text is valid, without building what it describes (a listing
// that must know a large document reads, but not hold it).
class CheckOnlyScope {
 public:
  CheckOnlyScope() : previous_(active()) { active() = true; }
  ~CheckOnlyScope() { active() = previous_; }
  CheckOnlyScope(const CheckOnlyScope&) = delete;
  CheckOnlyScope& operator=(const CheckOnlyScope&) = delete;
  static bool& active() {
    static thread_local bool on = false;
    return on;
  }

 private:
  bool previous_;
};

template <class T>
Result<T> parse_json(std::string_view text) {
  Reader r(text);
  T out{};
  VJ_TRY(Codec<T>::read(r, out));
  VJ_TRY(r.finish());
  return out;
}

template <class T>
std::string to_json(const T& v, bool pretty = false) {
  std::string out;
  Writer w(out, pretty);
  Codec<T>::write(w, v);
  return out;
}

// ---- numbers ------------------------------------------------------------------------------

namespace detail {

template <class T>
constexpr std::string_view integer_name() {
  if constexpr (std::is_same_v<T, std::uint8_t>) return "u8";
  else if constexpr (std::is_same_v<T, std::uint16_t>) return "u16";
  else if constexpr (std::is_same_v<T, std::uint32_t>) return "u32";
  else if constexpr (std::is_same_v<T, std::uint64_t>) return "u64";
  else if constexpr (std::is_same_v<T, std::int8_t>) return "i8";
  else if constexpr (std::is_same_v<T, std::int16_t>) return "i16";
  else if constexpr (std::is_same_v<T, std::int32_t>) return "i32";
  else return "i64";
}

// Range rules of a typed reader: out-of-range integers are invalid values, fractions are
// invalid types.
template <class T>
Status integer_from(const Number& n, T& out, std::string_view expected) {
  switch (n.kind) {
    case Number::Kind::U64:
      if (n.u <= static_cast<std::uint64_t>(std::numeric_limits<T>::max())) {
        out = static_cast<T>(n.u);
        return ok();
      }
      return Error(msg_invalid_value(Unexpected::unsigned_int(n.u), expected));
    case Number::Kind::I64:
      if constexpr (std::is_signed_v<T>) {
        if (n.i >= static_cast<std::int64_t>(std::numeric_limits<T>::min()) &&
            n.i <= static_cast<std::int64_t>(std::numeric_limits<T>::max())) {
          out = static_cast<T>(n.i);
          return ok();
        }
      }
      return Error(msg_invalid_value(Unexpected::signed_int(n.i), expected));
    case Number::Kind::F64:
      break;
  }
  return Error(msg_invalid_type(Unexpected::floating(n.f), expected));
}

template <class Tag>
bool tree_number(const BasicTree<Tag>& v, Number& n) {
  using K = typename BasicTree<Tag>::Kind;
  switch (v.kind()) {
    case K::U64: n = Number::from_u64(v.as_u64()); return true;
    case K::I64: n = Number::from_i64(v.as_i64()); return true;
    case K::F64: n = Number::from_f64(v.as_f64_exact()); return true;
    default: return false;
  }
}

}  // namespace detail

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool> &&
                                 !std::is_same_v<T, char>>> {
  static constexpr std::string_view expecting = detail::integer_name<T>();
  static Status read(Reader& r, T& out) {
    Number n;
    VJ_TRY(r.read_number(n, expecting));
    Status st = detail::integer_from(n, out, expecting);
    if (!st.ok()) return r.locate(std::move(st).error());
    return ok();
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, T& out) {
    Number n;
    if (!detail::tree_number(v, n)) return Error(msg_invalid_type(v.unexpected(), expecting));
    return detail::integer_from(n, out, expecting);
  }
  static void write(Writer& w, T v) {
    if constexpr (std::is_signed_v<T>) w.i64(v); else w.u64(v);
  }
};

template <>
struct Codec<double> {
  static constexpr std::string_view expecting = "f64";
  static Status read(Reader& r, double& out) {
    Number n;
    VJ_TRY(r.read_number(n, expecting));
    out = n.as_f64();
    return ok();
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, double& out) {
    if (!v.is_number()) return Error(msg_invalid_type(v.unexpected(), expecting));
    out = v.number_as_f64();
    return ok();
  }
  static void write(Writer& w, double v) { w.f64(v); }
};

template <>
struct Codec<bool> {
  static constexpr std::string_view expecting = "a boolean";
  static Status read(Reader& r, bool& out) { return r.read_bool(out); }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, bool& out) {
    if (!v.is_bool()) return Error(msg_invalid_type(v.unexpected(), expecting));
    out = v.as_bool();
    return ok();
  }
  static void write(Writer& w, bool v) { w.boolean(v); }
};

template <>
struct Codec<std::string> {
  static constexpr std::string_view expecting = "a string";
  static Status read(Reader& r, std::string& out) { return r.read_string(out); }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, std::string& out) {
    if (!v.is_string()) return Error(msg_invalid_type(v.unexpected(), expecting));
    out = v.as_string();
    return ok();
  }
  static void write(Writer& w, const std::string& v) { w.string(v); }
};

// ---- optional: null (or an absent key, see record.h) is "no value" -------------------------

template <class U>
struct Codec<std::optional<U>> {
  static constexpr std::string_view expecting = "option";
  static Status read(Reader& r, std::optional<U>& out) {
    VJ_TRY_ASSIGN(bool is_null, r.read_null_if_present());
    if (is_null) {
      out.reset();
      return ok();
    }
    U value{};
    VJ_TRY(Codec<U>::read(r, value));
    out = std::move(value);
    return ok();
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, std::optional<U>& out) {
    if (v.is_null()) {
      out.reset();
      return ok();
    }
    U value{};
    VJ_TRY(Codec<U>::read(v, value));
    out = std::move(value);
    return ok();
  }
  static void write(Writer& w, const std::optional<U>& v) {
    if (v) Codec<U>::write(w, *v); else w.null();
  }
};

// ---- sequences and maps -------------------------------------------------------------------

// The codec of every std::vector; a specialization for one element type may take it as its
// base and write faster.
template <class U>
struct SequenceCodec {
  static constexpr std::string_view expecting = "a sequence";
  static Status read(Reader& r, std::vector<U>& out) {
    int c = r.peek_ws();
    if (c < 0) return r.peek_error(code::kEofValue);
    if (c != '[') return r.invalid_type(expecting);
    return r.in_array([&] {
      out.clear();
      return elements(r, out);
    });
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, std::vector<U>& out) {
    if (!v.is_array()) return Error(msg_invalid_type(v.unexpected(), expecting));
    out.clear();
    out.reserve(v.as_array().size());
    for (const auto& item : v.as_array()) {
      out.emplace_back();
      VJ_TRY(Codec<U>::read(item, out.back()));
    }
    return ok();
  }
  static void write(Writer& w, const std::vector<U>& v) {
    w.begin_array();
    for (const auto& item : v) Codec<U>::write(w, item);
    w.end_array();
  }

 private:
  static Status elements(Reader& r, std::vector<U>& out) {
    bool first = true;
    for (;;) {
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) return ok();
      if (CheckOnlyScope::active() && !out.empty()) {
        out.back() = U{};
        VJ_TRY(Codec<U>::read(r, out.back()));
        continue;
      }
      // Read in place: elements can be large records, moving each one costs.
      out.emplace_back();
      VJ_TRY(Codec<U>::read(r, out.back()));
    }
  }
};

template <class U>
struct Codec<std::vector<U>> : SequenceCodec<U> {};

// Maps are objects; a repeated key keeps its last value; written in ascending key order.
template <class U>
struct Codec<std::map<std::string, U>> {
  static constexpr std::string_view expecting = "a map";
  using Map = std::map<std::string, U>;
  static Status read(Reader& r, Map& out) {
    int c = r.peek_ws();
    if (c < 0) return r.peek_error(code::kEofValue);
    if (c != '{') return r.invalid_type(expecting);
    return r.in_object([&] {
      out.clear();
      return members(r, out);
    });
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, Map& out) {
    if (!v.is_object()) return Error(msg_invalid_type(v.unexpected(), expecting));
    out.clear();
    for (const auto& [key, item] : v.as_object()) {
      U value{};
      VJ_TRY(Codec<U>::read(item, value));
      out.insert_or_assign(key, std::move(value));
    }
    return ok();
  }
  static void write(Writer& w, const Map& v) {
    w.begin_object();
    for (const auto& [key, item] : v) {
      w.key(key);
      Codec<U>::write(w, item);
    }
    w.end_object();
  }

 private:
  static Status members(Reader& r, Map& out) {
    bool first = true;
    for (;;) {
      std::string_view key_view;
      VJ_TRY_ASSIGN(bool more, r.next_key(key_view, first));
      if (!more) return ok();
      std::string key(key_view);
      VJ_TRY(r.colon());
      U value{};
      VJ_TRY(Codec<U>::read(r, value));
      out.insert_or_assign(std::move(key), std::move(value));
    }
  }
};

// ---- generic trees as field types ---------------------------------------------------------

template <>
struct Codec<Value> {
  static constexpr std::string_view expecting = "any valid JSON value";
  static Status read(Reader& r, Value& out) { return r.read_value(out); }
  static Status read(const Value& v, Value& out) { out = v; return ok(); }
  static Status read(const Content& v, Value& out);
  static void write(Writer& w, const Value& v) { write_tree(w, v); }
};

template <>
struct Codec<Content> {
  static constexpr std::string_view expecting = "any valid JSON value";
  static Status read(Reader& r, Content& out) { return r.read_content(out); }
  static Status read(const Value& v, Content& out) { out = to_content(v); return ok(); }
  static Status read(const Content& v, Content& out) { out = v; return ok(); }
  static void write(Writer& w, const Content& v) { write_tree(w, v); }
};

}  // namespace velmora_json
