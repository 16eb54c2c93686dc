#include "velmora/json/enum_codec.h"

namespace velmora_json {

Result<std::size_t> variant_index(std::span<const std::string_view> names, std::string_view name) {
  for (std::size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return i;
  return Error(msg_unknown_variant(name, names));
}

Status read_variant(Reader& r, std::span<const std::string_view> names, std::size_t& index) {
  int c = r.peek_ws();
  if (c < 0) return r.peek_error(code::kEofValue);
  if (c == '"') {
    std::string_view name;
    r.eat();
    VJ_TRY(r.parse_string_body(name));
    auto found = variant_index(names, name);
    if (!found.ok()) return r.locate(std::move(found).error());
    index = *found;
    return ok();
  }
  if (c != '{') return r.peek_error(code::kExpectedValue);
  // {"name": null}: the name, a colon, null, and nothing else before the '}'.
  VJ_TRY(r.enter());
  r.eat();
  std::string_view name;
  VJ_TRY(r.read_str(name, "variant identifier"));
  auto found = variant_index(names, name);
  if (!found.ok()) return r.locate(std::move(found).error());
  VJ_TRY(r.colon());
  VJ_TRY(r.read_unit());
  r.leave();
  int d = r.peek_ws();
  if (d == '}') {
    r.eat();
    index = *found;
    return ok();
  }
  if (d < 0) return r.error(code::kEofObject);
  return r.error(code::kExpectedValue);
}

template <class Tag>
static Status read_variant_tree(const BasicTree<Tag>& v, std::span<const std::string_view> names,
                                std::size_t& index) {
  if (v.is_string()) {
    VJ_TRY_ASSIGN(index, variant_index(names, v.as_string()));
    return ok();
  }
  if (v.is_object()) {
    const auto& members = v.as_object();
    if (members.size() != 1)
      return Error(msg_invalid_value(Unexpected::map(), "map with a single key"));
    VJ_TRY_ASSIGN(std::size_t found, variant_index(names, members[0].first));
    if (!members[0].second.is_null())
      return Error(msg_invalid_type(members[0].second.unexpected(), "unit"));
    index = found;
    return ok();
  }
  return Error(msg_invalid_type(v.unexpected(), "string or map"));
}

Status read_variant(const Value& v, std::span<const std::string_view> names, std::size_t& index) {
  return read_variant_tree(v, names, index);
}

Status read_variant(const Content& v, std::span<const std::string_view> names, std::size_t& index) {
  return read_variant_tree(v, names, index);
}

}  // namespace velmora_json
