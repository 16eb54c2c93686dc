#pragma once
// Field codecs and the "type"-tagged union codec shared by the text-document, presentation
// and PDF-state JSON forms.

#include <cmath>
#include <span>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "velmora/json/json.h"

namespace velmora_model::json_support {

using velmora_json::BasicTree;
using velmora_json::Content;
using velmora_json::Reader;
using velmora_json::Status;
using velmora_json::Value;
using velmora_json::Writer;

// A float that is written as `Fallback` when it is not finite, so that a stored document never
// carries the null that its own readers would refuse. The fallbacks are whole numbers, given as
// integers: clang 14 (the fuzz build) takes no floating-point template arguments.
template <long long Fallback>
struct FiniteF64 {
  static Status read(Reader& r, double& out) { return velmora_json::Codec<double>::read(r, out); }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, double& out) {
    return velmora_json::Codec<double>::read(v, out);
  }
  static void write(Writer& w, double v) { w.f64(std::isfinite(v) ? v : static_cast<double>(Fallback)); }
};

// A list of floats whose non-finite members are written as 0.
struct FiniteF64List {
  using List = std::vector<double>;
  static Status read(Reader& r, List& out) { return velmora_json::Codec<List>::read(r, out); }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, List& out) {
    return velmora_json::Codec<List>::read(v, out);
  }
  static void write(Writer& w, const List& values) {
    w.begin_array();
    for (double v : values) w.f64(std::isfinite(v) ? v : 0.0);
    w.end_array();
  }
};

// A nested record read from a fresh value, so that keys missing inside it take the record's
// own per-key defaults rather than whatever the enclosing record started with.
template <class T>
struct FreshRecord {
  static Status read(Reader& r, T& out) {
    T value{};
    VJ_TRY(velmora_json::Codec<T>::read(r, value));
    out = std::move(value);
    return velmora_json::ok();
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, T& out) {
    T value{};
    VJ_TRY(velmora_json::Codec<T>::read(v, value));
    out = std::move(value);
    return velmora_json::ok();
  }
  static void write(Writer& w, const T& v) { velmora_json::Codec<T>::write(w, v); }
};

// Whether a record leaves out one of its members when writing (a Codec says so with `omitted`).
template <class T>
bool omitted(std::string_view name, const T& v) {
  if constexpr (requires { velmora_json::Codec<T>::omitted(name, v); }) {
    return velmora_json::Codec<T>::omitted(name, v);
  } else {
    return false;
  }
}

// The members of a record without its braces, for records written after a tag.
template <class T>
void write_fields(Writer& w, const T& v) {
  std::apply(
      [&](const auto&... f) {
        ((omitted(f.name, v) ? void()
                             : (w.key(f.name), std::decay_t<decltype(f)>::FieldCodec::write(w, v.*(f.member)))),
         ...);
      },
      velmora_json::Codec<T>::fields);
}

inline constexpr std::string_view kTypeKey = "type";

// A union whose object form names its alternative under "type" and whose array form starts
// with that name. Codec<Union> supplies `names` (in the order of Union::value's alternatives)
// and `expecting`; each alternative with fields has a record Codec of its own.
template <class Union>
struct TaggedUnionCodec {
  using Variant = decltype(Union::value);

  static Status read(Reader& r, Union& out) {
    if (read_tag_first(r, out)) return velmora_json::ok();
    velmora_json::Tagged tagged;
    Status st = velmora_json::read_tagged(r, kTypeKey, names(), expecting(), tagged);
    if (!st.ok()) return empty_array_as_missing_tag(std::move(st).error());
    return read_alternative(tagged.variant, tagged.rest, out);
  }
  static Status read(const Value& v, Union& out) { return read_tree(v, out); }
  static Status read(const Content& v, Union& out) { return read_tree(v, out); }

  static void write(Writer& w, const Union& u) {
    w.begin_object();
    w.key(kTypeKey);
    w.string(names()[u.value.index()]);
    std::visit(
        [&](const auto& alt) {
          using A = std::decay_t<decltype(alt)>;
          if constexpr (!std::is_empty_v<A>) write_fields(w, alt);
        },
        u.value);
    w.end_object();
  }

 private:
  static std::span<const std::string_view> names() { return velmora_json::Codec<Union>::names; }
  static std::string_view expecting() { return velmora_json::Codec<Union>::expecting; }

  // Our own writer puts the tag first: then the alternative is read straight from the text
  // instead of through a buffered copy of its members. Anything this way does not take whole
  // (the tag further on, a repeated tag, any error) is read again from the mark the buffered
  // way, so values and messages stay exactly those of the buffered reading.
  static bool read_tag_first(Reader& r, Union& out) {
    if (r.peek_ws() != '{') return false;
    const Reader::Mark mark = r.mark();
    auto give_up = [&] {
      r.reset(mark);
      return false;
    };
    if (!r.enter().ok()) return false;
    r.eat();
    bool first = true;
    std::string_view key;
    auto more = r.next_key(key, first);
    if (!more.ok() || !more.value() || key != kTypeKey || !r.colon().ok()) return give_up();
    std::string_view name;
    if (!r.read_str(name, "variant identifier").ok()) return give_up();
    auto variant = velmora_json::variant_index(names(), name);
    if (!variant.ok()) return give_up();
    Reader::ExactSkips exact(r);
    bool done = false;
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      (void)((*variant == I ? (done = members_as<std::variant_alternative_t<I, Variant>>(r, out), true)
                            : false) ||
             ...);
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});
    if (!done) return give_up();
    r.leave();
    if (!r.end_object().ok()) return give_up();
    return true;
  }

  // The members after the tag as alternative A's record; an alternative without fields holds
  // them as the buffered reading does.
  template <class A>
  static bool members_as(Reader& r, Union& out) {
    A alt{};
    if constexpr (std::is_empty_v<A>) {
      bool first = false;
      for (;;) {
        std::string_view key;
        auto more = r.next_key(key, first);
        if (!more.ok()) return false;
        if (!more.value()) break;
        if (key == kTypeKey || !r.colon().ok() || !r.skip_value().ok()) return false;
      }
    } else if constexpr (requires { velmora_json::Codec<A>::members_after(r, alt, kTypeKey); }) {
      if (!velmora_json::Codec<A>::members_after(r, alt, kTypeKey).ok()) return false;
    } else {
      return false;
    }
    out.value = std::move(alt);
    return true;
  }

  // An array without even the tag lacks the tag, like an object without "type".
  static velmora_json::Error empty_array_as_missing_tag(velmora_json::Error e) {
    const std::string empty = velmora_json::msg_invalid_length(0, expecting());
    const std::string& message = e.message();
    if (message.compare(0, empty.size(), empty) != 0) return e;
    if (message.size() != empty.size() && message.compare(empty.size(), 4, " at ") != 0) return e;
    std::string fixed = velmora_json::msg_missing_field(kTypeKey) + message.substr(empty.size());
    return velmora_json::Error(std::move(fixed), e.located());
  }

  // An object in a tree is read in place: the alternative's record skips the "type" member
  // like any key it does not know, so no member (an image's data URL, say) is copied on the
  // way. Arrays go through the held rest of read_tagged.
  template <class Tag>
  static Status read_tree(const BasicTree<Tag>& v, Union& out) {
    if (v.is_object()) {
      std::size_t variant = 0;
      bool have_tag = false;
      for (const auto& [key, item] : v.as_object()) {
        if (key != kTypeKey) continue;
        if (have_tag) return velmora_json::Error(velmora_json::msg_duplicate_field(kTypeKey));
        if (!item.is_string())
          return velmora_json::Error(
              velmora_json::msg_invalid_type(item.unexpected(), "variant identifier"));
        VJ_TRY_ASSIGN(variant, velmora_json::variant_index(names(), item.as_string()));
        have_tag = true;
      }
      if (!have_tag) return velmora_json::Error(velmora_json::msg_missing_field(kTypeKey));
      return read_alternative(variant, v, out);
    }
    if (v.is_array() && v.as_array().empty())
      return velmora_json::Error(velmora_json::msg_missing_field(kTypeKey));
    velmora_json::Tagged tagged;
    VJ_TRY(velmora_json::read_tagged(v, kTypeKey, names(), expecting(), tagged));
    return read_alternative(tagged.variant, tagged.rest, out);
  }

  template <class Source>
  static Status read_alternative(std::size_t variant, const Source& fields, Union& out) {
    Status st = velmora_json::Error("unknown alternative");
    [&]<std::size_t... I>(std::index_sequence<I...>) {
      ((variant == I ? (st = read_as<std::variant_alternative_t<I, Variant>>(fields, out), true)
                     : false) ||
       ...);
    }(std::make_index_sequence<std::variant_size_v<Variant>>{});
    return st;
  }

  template <class A, class Source>
  static Status read_as(const Source& fields, Union& out) {
    A alt{};
    if constexpr (!std::is_empty_v<A>) VJ_TRY(velmora_json::Codec<A>::read(fields, alt));
    out.value = std::move(alt);
    return velmora_json::ok();
  }
};

}  // namespace velmora_model::json_support
