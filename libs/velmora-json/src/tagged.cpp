#include "velmora/json/tagged.h"

#include <string>

#include "velmora/json/enum_codec.h"

namespace velmora_json {
namespace {

// The tag value read from text: a string naming a variant.
Status read_tag(Reader& r, std::span<const std::string_view> names, std::size_t& index) {
  std::string_view name;
  VJ_TRY(r.read_str(name, "variant identifier"));
  auto found = variant_index(names, name);
  if (!found.ok()) return r.locate(std::move(found).error());
  index = *found;
  return ok();
}

Status tagged_members(Reader& r, std::string_view tag_key, std::span<const std::string_view> names,
                      Tagged& out) {
  bool first = true;
  bool have_tag = false;
  Content::Object rest;
  for (;;) {
    std::string_view key;
    VJ_TRY_ASSIGN(bool more, r.next_key(key, first));
    if (!more) break;
    if (key == tag_key) {
      if (have_tag) return Error(msg_duplicate_field(tag_key));
      VJ_TRY(r.colon());
      VJ_TRY(read_tag(r, names, out.variant));
      have_tag = true;
      continue;
    }
    rest.emplace_back(std::string(key), Content());
    VJ_TRY(r.colon());
    VJ_TRY(r.read_content(rest.back().second));
  }
  if (!have_tag) return Error(msg_missing_field(tag_key));
  out.rest = Content(std::move(rest));
  return ok();
}

Status tagged_elements(Reader& r, std::string_view tag_key,
                       std::span<const std::string_view> names, Tagged& out) {
  bool first = true;
  VJ_TRY_ASSIGN(bool more, r.next_element(first));
  if (!more) return Error(msg_missing_field(tag_key));
  VJ_TRY(read_tag(r, names, out.variant));
  Content::Array rest;
  for (;;) {
    VJ_TRY_ASSIGN(more, r.next_element(first));
    if (!more) break;
    rest.emplace_back();
    VJ_TRY(r.read_content(rest.back()));
  }
  out.rest = Content(std::move(rest));
  return ok();
}

// A tag held in a tree: a variant name, or in buffered content also the variant's index.
template <class Tag>
Status tree_tag(const BasicTree<Tag>& tag, std::span<const std::string_view> names,
                std::size_t& index) {
  if (tag.is_string()) {
    VJ_TRY_ASSIGN(index, variant_index(names, tag.as_string()));
    return ok();
  }
  if constexpr (!BasicTree<Tag>::kSortedKeys) {
    if (tag.kind() == BasicTree<Tag>::Kind::U64) {
      if (tag.as_u64() < names.size()) {
        index = static_cast<std::size_t>(tag.as_u64());
        return ok();
      }
      return Error(msg_invalid_value(Unexpected::unsigned_int(tag.as_u64()),
                                     "variant index 0 <= i < " + std::to_string(names.size())));
    }
  }
  return Error(msg_invalid_type(tag.unexpected(), "variant identifier"));
}

template <class Tag>
Status read_tagged_tree(const BasicTree<Tag>& v, std::string_view tag_key,
                        std::span<const std::string_view> names, std::string_view expecting,
                        Tagged& out) {
  if (v.is_object()) {
    bool have_tag = false;
    Content::Object rest;
    for (const auto& [key, item] : v.as_object()) {
      if (key == tag_key) {
        if (have_tag) return Error(msg_duplicate_field(tag_key));
        VJ_TRY(tree_tag(item, names, out.variant));
        have_tag = true;
        continue;
      }
      if constexpr (BasicTree<Tag>::kSortedKeys)
        rest.emplace_back(key, to_content(item));
      else
        rest.emplace_back(key, item);
    }
    if (!have_tag) return Error(msg_missing_field(tag_key));
    out.rest = Content(std::move(rest));
    return ok();
  }
  if (v.is_array()) {
    const auto& items = v.as_array();
    if (items.empty()) return Error(msg_missing_field(tag_key));
    VJ_TRY(tree_tag(items[0], names, out.variant));
    Content::Array rest;
    for (std::size_t i = 1; i < items.size(); ++i) {
      if constexpr (BasicTree<Tag>::kSortedKeys)
        rest.push_back(to_content(items[i]));
      else
        rest.push_back(items[i]);
    }
    out.rest = Content(std::move(rest));
    return ok();
  }
  return Error(msg_invalid_type(v.unexpected(), expecting));
}

}  // namespace

Status read_variant_tag(const Value& tag, std::span<const std::string_view> names,
                        std::size_t& index) {
  return tree_tag(tag, names, index);
}

Status read_variant_tag(const Content& tag, std::span<const std::string_view> names,
                        std::size_t& index) {
  return tree_tag(tag, names, index);
}

Status read_tagged(Reader& r, std::string_view tag_key, std::span<const std::string_view> names,
                   std::string_view expecting, Tagged& out) {
  int c = r.peek_ws();
  if (c < 0) return r.peek_error(code::kEofValue);
  if (c == '{') {
    return r.in_object([&] { return tagged_members(r, tag_key, names, out); });
  }
  if (c == '[') {
    return r.in_array([&] { return tagged_elements(r, tag_key, names, out); });
  }
  return r.invalid_type(expecting);
}

Status read_tagged(const Value& v, std::string_view tag_key,
                   std::span<const std::string_view> names, std::string_view expecting,
                   Tagged& out) {
  return read_tagged_tree(v, tag_key, names, expecting, out);
}

Status read_tagged(const Content& v, std::string_view tag_key,
                   std::span<const std::string_view> names, std::string_view expecting,
                   Tagged& out) {
  return read_tagged_tree(v, tag_key, names, expecting, out);
}

Status read_unit_variant(const Content& rest, std::string_view expecting) {
  if (rest.is_object() || rest.is_array()) return ok();
  return Error(msg_invalid_type(rest.unexpected(), expecting));
}

}  // namespace velmora_json
