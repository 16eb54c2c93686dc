#include "velmora/json/tree.h"

#include <algorithm>

#include "velmora/json/codec.h"
#include "velmora/json/reader.h"

namespace velmora_json {

namespace {

// Sorts members by key; of repeated keys only the last one stays.
template <class Object>
void sort_unique_last_wins(Object& members) {
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.first < b.first; });
  std::size_t out = 0;
  for (std::size_t i = 0; i < members.size(); ++i) {
    if (i + 1 < members.size() && members[i + 1].first == members[i].first) continue;
    if (out != i) members[out] = std::move(members[i]);
    ++out;
  }
  members.resize(out);
}

}  // namespace

template <class Tag>
BasicTree<Tag>::BasicTree(Object o) {
  if constexpr (kSortedKeys) sort_unique_last_wins(o);
  data_ = std::move(o);
}

template <class Tag>
double BasicTree<Tag>::number_as_f64() const {
  switch (kind()) {
    case Kind::U64: return static_cast<double>(as_u64());
    case Kind::I64: return static_cast<double>(as_i64());
    case Kind::F64: return as_f64_exact();
    default: return 0.0;
  }
}

template <class Tag>
const BasicTree<Tag>* BasicTree<Tag>::find(std::string_view key) const {
  if (!is_object()) return nullptr;
  const Object& members = as_object();
  if constexpr (kSortedKeys) {
    auto it = std::lower_bound(members.begin(), members.end(), key,
                               [](const Member& m, std::string_view k) { return m.first < k; });
    if (it != members.end() && it->first == key) return &it->second;
  } else {
    for (const auto& m : members)
      if (m.first == key) return &m.second;
  }
  return nullptr;
}

template <class Tag>
Unexpected BasicTree<Tag>::unexpected() const {
  switch (kind()) {
    case Kind::Null: return Unexpected::null();
    case Kind::Bool: return Unexpected::boolean(as_bool());
    case Kind::U64: return Unexpected::unsigned_int(as_u64());
    case Kind::I64: return Unexpected::signed_int(as_i64());
    case Kind::F64: return Unexpected::floating(as_f64_exact());
    case Kind::String: return Unexpected::string(as_string());
    case Kind::Array: return Unexpected::sequence();
    case Kind::Object: return Unexpected::map();
  }
  return Unexpected::null();
}

template class BasicTree<ValueTag>;
template class BasicTree<ContentTag>;

template <class Tag>
Status Reader::read_tree(BasicTree<Tag>& out) {
  using Tree = BasicTree<Tag>;
  int c = peek_ws();
  switch (c) {
    case -1: return peek_error(code::kEofValue);
    case 'n':
      eat();
      VJ_TRY(parse_ident("ull"));
      out = Tree();
      return ok();
    case 't':
      eat();
      VJ_TRY(parse_ident("rue"));
      out = Tree(true);
      return ok();
    case 'f':
      eat();
      VJ_TRY(parse_ident("alse"));
      out = Tree(false);
      return ok();
    case '"': {
      eat();
      std::string_view s;
      VJ_TRY(parse_string_body(s));
      out = Tree(s);
      return ok();
    }
    case '[': {
      VJ_TRY(enter());
      eat();
      typename Tree::Array items;
      bool first = true;
      Status st;
      for (;;) {
        auto more = next_element(first);
        if (!more.ok()) {
          st = std::move(more).error();
          break;
        }
        if (!*more) break;
        items.emplace_back();
        st = read_tree(items.back());
        if (!st.ok()) break;
      }
      leave();
      VJ_TRY(st);
      VJ_TRY(end_array());
      out = Tree(std::move(items));
      return ok();
    }
    case '{': {
      VJ_TRY(enter());
      eat();
      typename Tree::Object members;
      bool first = true;
      Status st;
      for (;;) {
        std::string_view key;
        auto more = next_key(key, first);
        if (!more.ok()) {
          st = std::move(more).error();
          break;
        }
        if (!*more) break;
        members.emplace_back(std::string(key), Tree());
        st = colon();
        if (!st.ok()) break;
        st = read_tree(members.back().second);
        if (!st.ok()) break;
      }
      leave();
      VJ_TRY(st);
      VJ_TRY(end_object());
      out = Tree(std::move(members));
      return ok();
    }
    default:
      if (c == '-' || (c >= '0' && c <= '9')) {
        Number n;
        if (c == '-') eat();
        VJ_TRY(parse_number_at(c != '-', n));
        switch (n.kind) {
          case Number::Kind::U64: out = Tree(n.u); break;
          case Number::Kind::I64: out = Tree(n.i); break;
          case Number::Kind::F64: out = Tree(n.f); break;
        }
        return ok();
      }
      return peek_error(code::kExpectedValue);
  }
}

Status Reader::read_value(Value& out) { return read_tree(out); }
Status Reader::read_content(Content& out) { return read_tree(out); }

Result<Value> parse_value(std::string_view text) {
  Reader r(text);
  Value v;
  VJ_TRY(r.read_value(v));
  VJ_TRY(r.finish());
  return v;
}

Result<Content> parse_content(std::string_view text) {
  Reader r(text);
  Content c;
  VJ_TRY(r.read_content(c));
  VJ_TRY(r.finish());
  return c;
}

Content to_content(const Value& v) {
  switch (v.kind()) {
    case Value::Kind::Null: return Content();
    case Value::Kind::Bool: return Content(v.as_bool());
    case Value::Kind::U64: return Content(v.as_u64());
    case Value::Kind::I64: return Content(v.as_i64());
    case Value::Kind::F64: return Content(v.as_f64_exact());
    case Value::Kind::String: return Content(v.as_string());
    case Value::Kind::Array: {
      Content::Array items;
      items.reserve(v.as_array().size());
      for (const auto& item : v.as_array()) items.push_back(to_content(item));
      return Content(std::move(items));
    }
    case Value::Kind::Object: {
      Content::Object members;
      members.reserve(v.as_object().size());
      for (const auto& [key, item] : v.as_object()) members.emplace_back(key, to_content(item));
      return Content(std::move(members));
    }
  }
  return Content();
}

Status Codec<Value>::read(const Content& v, Value& out) {
  switch (v.kind()) {
    case Content::Kind::Null: out = Value(); break;
    case Content::Kind::Bool: out = Value(v.as_bool()); break;
    case Content::Kind::U64: out = Value(v.as_u64()); break;
    case Content::Kind::I64: out = Value(v.as_i64()); break;
    case Content::Kind::F64: out = Value(v.as_f64_exact()); break;
    case Content::Kind::String: out = Value(v.as_string()); break;
    case Content::Kind::Array: {
      Value::Array items(v.as_array().size());
      for (std::size_t i = 0; i < items.size(); ++i) VJ_TRY(read(v.as_array()[i], items[i]));
      out = Value(std::move(items));
      break;
    }
    case Content::Kind::Object: {
      Value::Object members;
      for (const auto& [key, item] : v.as_object()) {
        members.emplace_back(key, Value());
        VJ_TRY(read(item, members.back().second));
      }
      out = Value(std::move(members));
      break;
    }
  }
  return ok();
}

}  // namespace velmora_json
