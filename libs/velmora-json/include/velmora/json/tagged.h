#pragma once
// Unions tagged by a key inside the object ({"type": "number", "v": 2}). The tag is read and
// matched first; the other members are held, in order, as `Content` and read afterwards as
// the variant's own record with from_content(). Errors from that second step carry no
// position: return them as they are and the enclosing text reader locates them where it
// stands after the enclosing object or array, as the reader always does.

#include <cstddef>
#include <span>
#include <string_view>

#include "velmora/json/codec.h"

namespace velmora_json {

struct Tagged {
  std::size_t variant = 0;
  Content rest;  // object of the other members, or array of the elements after the tag
};

// `expecting` names the union in messages, e.g. "internally tagged enum CellValue".
// Object form: "missing field `type`", "duplicate field `type`", unknown tag names; array form:
// the tag first ("missing field `type`" when empty); other values: "invalid type: {}, expected
// <expecting>". A tag in buffered content may also be the variant's index (0-based).
Status read_tagged(Reader& r, std::string_view tag_key, std::span<const std::string_view> names,
                   std::string_view expecting, Tagged& out);
Status read_tagged(const Value& v, std::string_view tag_key,
                   std::span<const std::string_view> names, std::string_view expecting,
                   Tagged& out);
Status read_tagged(const Content& v, std::string_view tag_key,
                   std::span<const std::string_view> names, std::string_view expecting,
                   Tagged& out);

// One tag held in a tree: a variant name, or in buffered content also the variant's index.
Status read_variant_tag(const Value& tag, std::span<const std::string_view> names,
                        std::size_t& index);
Status read_variant_tag(const Content& tag, std::span<const std::string_view> names,
                        std::size_t& index);

// For a variant without fields: any object or array is accepted (its members are ignored).
Status read_unit_variant(const Content& rest, std::string_view expecting);

}  // namespace velmora_json
