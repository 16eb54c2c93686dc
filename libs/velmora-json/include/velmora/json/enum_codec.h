#pragma once
// Enumerations without data: read from their name as a string, or from an object whose only
// key is the name and whose value is null; always written as the string.
//
//   enum class PageSizeKind { A4, Letter, Legal, Custom };
//   template <>
//   struct velmora_json::Codec<PageSizeKind> : velmora_json::EnumCodec<PageSizeKind> {
//     static constexpr std::array<std::string_view, 4> names = {"a4", "letter", "legal", "custom"};
//   };
//
// The enumerators must be 0..N-1 in the order of `names`.

#include <cstddef>
#include <span>
#include <string_view>

#include "velmora/json/codec.h"

namespace velmora_json {

// The index of `name` (compared byte for byte), or "unknown variant `{}`, expected {}".
Result<std::size_t> variant_index(std::span<const std::string_view> names, std::string_view name);

// Text: a string, or {"name": null}; other values fail with "expected value" (located).
Status read_variant(Reader& r, std::span<const std::string_view> names, std::size_t& index);
// Trees: a string, or a one-member object with a null value. Otherwise "invalid type: {},
// expected string or map", "invalid value: map, expected map with a single key" or, for a
// non-null member value, "invalid type: {}, expected unit".
Status read_variant(const Value& v, std::span<const std::string_view> names, std::size_t& index);
Status read_variant(const Content& v, std::span<const std::string_view> names, std::size_t& index);

template <class E>
struct EnumCodec {
  static std::span<const std::string_view> all_names() { return Codec<E>::names; }
  static std::string_view name_of(E e) { return Codec<E>::names[static_cast<std::size_t>(e)]; }
  static Result<E> from_name(std::string_view name) {
    VJ_TRY_ASSIGN(std::size_t i, variant_index(all_names(), name));
    return static_cast<E>(i);
  }
  static Status read(Reader& r, E& out) {
    std::size_t i = 0;
    VJ_TRY(read_variant(r, all_names(), i));
    out = static_cast<E>(i);
    return ok();
  }
  template <class Tag>
  static Status read(const BasicTree<Tag>& v, E& out) {
    std::size_t i = 0;
    VJ_TRY(read_variant(v, all_names(), i));
    out = static_cast<E>(i);
    return ok();
  }
  static void write(Writer& w, E e) { w.string(name_of(e)); }
};

}  // namespace velmora_json
