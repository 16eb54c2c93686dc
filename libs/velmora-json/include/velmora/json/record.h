#pragma once
// Records: declare the field table once, get readers for JSON text, `Value` and `Content`
// (object form and array form) and a compact/pretty writer.
//
//   struct PageMargins { double topPt = 72, bottomPt = 72, leftPt = 72, rightPt = 72; };
//
//   template <>
//   struct velmora_json::Codec<PageMargins> : velmora_json::RecordCodec<PageMargins> {
//     static constexpr std::string_view expecting = "struct PageMargins";
//     static constexpr auto fields = std::make_tuple(
//         velmora_json::field("topPt", &PageMargins::topPt),           // required
//         velmora_json::field("bottomPt", &PageMargins::bottomPt, velmora_json::kDefault),
//         ...);
//   };
//
// A field may also go through functions: velmora_json::accessor<Owner, M>("key", get, set).
//
// Reading rules:
// - object form: keys matched exactly, unknown keys skipped, a repeated key fails with
//   "duplicate field `k`" (text and Content; a Value never repeats a key), a missing required
//   key with "missing field `k`" (first missing in declaration order). A std::optional field
//   that is missing is empty; null is accepted only by optional fields.
// - array form: values in declaration order; left off only at the end and only where the
//   field is kDefault, else "invalid length i, expected struct X with N elements". Too many
//   values: text "trailing characters", Value "invalid length n, expected fewer elements in
//   array", Content "invalid length n, expected N elements in sequence".
// - anything else: "invalid type: <value>, expected struct X".
// - kDefault fields that are absent keep the value they had in the record passed in (readers
//   start from T{}, so the member initializers are the defaults).
// The record is read into `out` field by field; on error `out` is partly filled and should be
// dropped.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "velmora/json/codec.h"

namespace velmora_json {

enum class Presence : std::uint8_t { Required, Default };
inline constexpr Presence kRequired = Presence::Required;
inline constexpr Presence kDefault = Presence::Default;

namespace detail {
template <class T>
struct is_optional : std::false_type {};
template <class U>
struct is_optional<std::optional<U>> : std::true_type {};
}  // namespace detail

// One field: JSON key, member, presence and the codec that reads and writes the member
// (Codec<M> unless another is named, e.g. for an enumeration stored as an integer).
// RecordCodec uses only name, presence, Member, read(), write() and clear().
template <class Owner, class M, class C>
struct Field {
  std::string_view name;
  M Owner::*member;
  Presence presence;
  using Member = M;
  using FieldCodec = C;

  template <class Source>
  Status read(Source& src, Owner& out) const { return C::read(src, out.*member); }
  void write(Writer& w, const Owner& v) const { C::write(w, v.*member); }
  void clear(Owner& out) const {
    if constexpr (detail::is_optional<M>::value) (out.*member).reset();
  }
};

template <class C = void, class Owner, class M>
constexpr auto field(std::string_view name, M Owner::*member, Presence presence = kRequired) {
  using Use = std::conditional_t<std::is_void_v<C>, Codec<M>, C>;
  return Field<Owner, M, Use>{name, member, presence};
}

// A field reached through functions instead of a member: `get(const Owner&)` gives the value
// to write (by value or reference), `set(Owner&, M&&)` stores a value read into a fresh M.
template <class Owner, class M, class C, class Get, class Set>
struct AccessorField {
  std::string_view name;
  Get get;
  Set set;
  Presence presence;
  using Member = M;
  using FieldCodec = C;

  template <class Source>
  Status read(Source& src, Owner& out) const {
    M value{};
    VJ_TRY(C::read(src, value));
    set(out, std::move(value));
    return ok();
  }
  void write(Writer& w, const Owner& v) const { C::write(w, get(v)); }
  void clear(Owner& out) const {
    if constexpr (detail::is_optional<M>::value) set(out, M{});
  }
};

template <class Owner, class M, class C = Codec<M>, class Get, class Set>
constexpr auto accessor(std::string_view name, Get get, Set set, Presence presence = kRequired) {
  return AccessorField<Owner, M, C, Get, Set>{name, get, set, presence};
}

// "struct X with N elements" ("with 1 element").
std::string with_elements(std::string_view expecting, std::size_t count);
// "N elements in sequence" ("1 element in sequence").
std::string elements_in_sequence(std::size_t count);

template <class T>
struct RecordCodec {
  static Status read(Reader& r, T& out) {
    int c = r.peek_ws();
    if (c < 0) return r.peek_error(code::kEofValue);
    if (c == '{') {
      return r.in_object([&] { return members(r, out); });
    }
    if (c == '[') {
      return r.in_array([&] { return elements(r, out); });
    }
    return r.invalid_type(Codec<T>::expecting);
  }

  template <class Tag>
  static Status read(const BasicTree<Tag>& v, T& out) {
    if (v.is_object()) {
      std::uint64_t seen = 0;
      for (const auto& [key, item] : v.as_object()) {
        int idx = index_of(key);
        if (idx < 0) continue;
        if (seen & (std::uint64_t{1} << idx)) return Error(msg_duplicate_field(key));
        seen |= std::uint64_t{1} << idx;
        VJ_TRY(read_field(idx, item, out));
      }
      return finish_members(seen, out);
    }
    if (v.is_array()) {
      const auto& items = v.as_array();
      if (items.size() < array_count()) {
        for (std::size_t i = 0; i < items.size(); ++i) VJ_TRY(read_field(static_cast<int>(i), items[i], out));
        return missing_elements(items.size());
      }
      for (std::size_t i = 0; i < array_count(); ++i) VJ_TRY(read_field(static_cast<int>(i), items[i], out));
      if (items.size() > array_count()) {
        if constexpr (BasicTree<Tag>::kSortedKeys)
          return Error(msg_invalid_length(items.size(), "fewer elements in array"));
        else
          return Error(msg_invalid_length(items.size(), elements_in_sequence(array_count())));
      }
      return ok();
    }
    return Error(msg_invalid_type(v.unexpected(), Codec<T>::expecting));
  }

  // The members after one the caller has read already (a union's tag, at the object's start):
  // the object form's rules, and a second member named `refused` fails as a repeat.
  static Status members_after(Reader& r, T& out, std::string_view refused) {
    return member_loop(r, out, false, &refused);
  }

  static void write(Writer& w, const T& v) {
    w.begin_object();
    std::apply(
        [&](const auto&... f) {
          ((w.key(f.name), f.write(w, v)), ...);
        },
        Codec<T>::fields);
    w.end_object();
  }

  // As write, but the last N fields are left out where `absent` says so: keys added after stored
  // files and callers came to expect a record's shape, written only where they hold something.
  template <std::size_t N>
  static void write_without_tail(Writer& w, const T& v, const std::array<bool, N>& absent) {
    constexpr std::size_t kCount = count();
    static_assert(N <= kCount);
    const auto one = [&]<std::size_t I>() {
      if constexpr (I >= kCount - N) {
        if (absent[I - (kCount - N)]) return;
      }
      w.key(nth<I>().name);
      nth<I>().write(w, v);
    };
    w.begin_object();
    [&]<std::size_t... I>(std::index_sequence<I...>) { (one.template operator()<I>(), ...); }(std::make_index_sequence<kCount>{});
    w.end_object();
  }

 private:
  // Codec<T> is complete only once member functions are instantiated, so the field count is
  // a function rather than a constant of this base class.
  static constexpr std::size_t count() {
    constexpr std::size_t n = std::tuple_size_v<std::decay_t<decltype(Codec<T>::fields)>>;
    static_assert(n <= 64, "a record holds at most 64 fields");
    return n;
  }

  // How many leading fields the array form holds: all of them, unless the codec names fewer in
  // `array_fields` (fields that came after the array form was fixed are read from objects only).
  static constexpr std::size_t array_count() {
    if constexpr (requires { Codec<T>::array_fields; }) {
      static_assert(Codec<T>::array_fields <= count());
      return Codec<T>::array_fields;
    } else {
      return count();
    }
  }

  template <std::size_t I>
  static constexpr const auto& nth() { return std::get<I>(Codec<T>::fields); }

  static const auto& names() {
    static constexpr auto kNames = []<std::size_t... I>(std::index_sequence<I...>) {
      return std::array<std::string_view, count()>{nth<I>().name...};
    }(std::make_index_sequence<count()>{});
    return kNames;
  }

  // Members usually come in declaration order (our writers put them so): the field after the
  // previous one is tried first.
  static int index_after(int previous, std::string_view key) {
    const auto next = static_cast<std::size_t>(previous + 1);
    if (next < count() && names()[next] == key) return static_cast<int>(next);
    return index_of(key);
  }

  static int index_of(std::string_view key) {
    int found = -1;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((found < 0 && nth<I>().name == key ? (found = static_cast<int>(I), true) : false) || ...);
    }(std::make_index_sequence<count()>{});
    return found;
  }

  static Presence presence_of(std::size_t idx) {
    Presence p = kRequired;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((idx == I ? (p = nth<I>().presence, true) : false) || ...);
    }(std::make_index_sequence<count()>{});
    return p;
  }

  template <class Source>
  static Status read_field(int idx, Source& src, T& out) {
    Status st;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((idx == static_cast<int>(I) ? (st = nth<I>().read(src, out), true) : false) || ...);
    }(std::make_index_sequence<count()>{});
    return st;
  }

  // After the members: the first missing field in declaration order decides.
  static Status finish_members(std::uint64_t seen, T& out) {
    Status st;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((seen & (std::uint64_t{1} << I) ? false : missing<I>(out, st)) || ...);
    }(std::make_index_sequence<count()>{});
    return st;
  }

  template <std::size_t I>
  static bool missing(T& out, Status& st) {
    const auto& f = nth<I>();
    if (f.presence == kDefault) return false;
    using M = typename std::decay_t<decltype(f)>::Member;
    if constexpr (detail::is_optional<M>::value) {
      f.clear(out);
      return false;
    } else {
      st = Error(msg_missing_field(f.name));
      return true;
    }
  }

  // The array ended before field `from`: fine if every field from there on has a default.
  static Status missing_elements(std::size_t from) {
    for (std::size_t i = from; i < array_count(); ++i) {
      if (presence_of(i) != kDefault)
        return Error(msg_invalid_length(i, with_elements(Codec<T>::expecting, array_count())));
    }
    return ok();
  }

  static Status members(Reader& r, T& out) { return member_loop(r, out, true, nullptr); }

  static Status member_loop(Reader& r, T& out, bool first, const std::string_view* refused) {
    std::uint64_t seen = 0;
    int previous = -1;
    for (;;) {
      std::string_view key;
      VJ_TRY_ASSIGN(bool more, r.next_key(key, first));
      if (!more) break;
      if (refused && key == *refused) return Error(msg_duplicate_field(key));
      const int idx = index_after(previous, key);
      if (idx >= 0) previous = idx;
      if (idx < 0) {
        VJ_TRY(r.colon());
        VJ_TRY(r.skip_value());
        continue;
      }
      if (seen & (std::uint64_t{1} << idx)) return Error(msg_duplicate_field(key));
      seen |= std::uint64_t{1} << idx;
      VJ_TRY(r.colon());
      VJ_TRY(read_field(idx, r, out));
    }
    return finish_members(seen, out);
  }

  static Status elements(Reader& r, T& out) {
    bool first = true;
    for (std::size_t i = 0; i < array_count(); ++i) {
      VJ_TRY_ASSIGN(bool more, r.next_element(first));
      if (!more) return missing_elements(i);
      VJ_TRY(read_field(static_cast<int>(i), r, out));
    }
    return ok();
  }
};

}  // namespace velmora_json
