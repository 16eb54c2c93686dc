#include "velmora/json/tree.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "velmora/json/codec.h"
#include "velmora/json/reader.h"

namespace velmora_json {

namespace {

// Sorts members by key, keeping text order among equal keys; of repeated keys only the last
// one stays. Objects are usually small: insertion sort needs no buffer.
template <class It>
It sort_unique_last_wins(It first, It last) {
  auto less = [](const auto& a, const auto& b) { return a.first < b.first; };
  if (last - first <= 32) {
    for (It i = first + 1; i < last; ++i) {
      if (!less(*i, *(i - 1))) continue;
      auto moving = std::move(*i);
      It j = i;
      do {
        *j = std::move(*(j - 1));
        --j;
      } while (j > first && less(moving, *(j - 1)));
      *j = std::move(moving);
    }
  } else {
    std::stable_sort(first, last, less);
  }
  It out = first;
  for (It i = first; i < last; ++i) {
    if (i + 1 < last && (i + 1)->first == i->first) continue;
    if (out != i) *out = std::move(*i);
    ++out;
  }
  return out;
}

}  // namespace

template <class Tag>
BasicTree<Tag>::BasicTree(Object o) {
  if constexpr (kSortedKeys) o.erase(sort_unique_last_wins(o.begin(), o.end()), o.end());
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

namespace {

// Builds a tree from the text. Finished elements and members wait on two stacks shared by
// all levels and move into an exactly sized vector when their container closes, so a
// container costs one allocation however many elements it has.
template <class Tag>
class TreeBuilder {
 public:
  using Tree = BasicTree<Tag>;
  explicit TreeBuilder(Reader& r) : r_(r) {}

  Status read(Tree& out) {
    int c = r_.peek_ws();
    switch (c) {
      case -1: return r_.peek_error(code::kEofValue);
      case 'n':
        r_.eat();
        VJ_TRY(r_.parse_ident("ull"));
        out = Tree();
        return ok();
      case 't':
        r_.eat();
        VJ_TRY(r_.parse_ident("rue"));
        out = Tree(true);
        return ok();
      case 'f':
        r_.eat();
        VJ_TRY(r_.parse_ident("alse"));
        out = Tree(false);
        return ok();
      case '"': {
        r_.eat();
        std::string_view s;
        VJ_TRY(r_.parse_string_body(s));
        out = Tree(s);
        return ok();
      }
      case '[': return read_array(out);
      case '{': return read_object(out);
      default:
        if (c == '-' || (c >= '0' && c <= '9')) {
          Number n;
          if (c == '-') r_.eat();
          VJ_TRY(r_.parse_number_at(c != '-', n));
          switch (n.kind) {
            case Number::Kind::U64: out = Tree(n.u); break;
            case Number::Kind::I64: out = Tree(n.i); break;
            case Number::Kind::F64: out = Tree(n.f); break;
          }
          return ok();
        }
        return r_.peek_error(code::kExpectedValue);
    }
  }

 private:
  Status read_array(Tree& out) {
    VJ_TRY(r_.enter());
    r_.eat();
    const std::size_t base = items_.size();
    bool first = true;
    Status st;
    for (;;) {
      auto more = r_.next_element(first);
      if (!more.ok()) {
        st = std::move(more).error();
        break;
      }
      if (!*more) break;
      Tree item;
      st = read(item);
      if (!st.ok()) break;
      items_.push_back(std::move(item));
    }
    r_.leave();
    if (st.ok()) st = r_.end_array();
    if (!st.ok()) {
      items_.resize(base);
      return st;
    }
    typename Tree::Array array;
    array.reserve(items_.size() - base);
    std::move(items_.begin() + static_cast<std::ptrdiff_t>(base), items_.end(), std::back_inserter(array));
    items_.resize(base);
    out = Tree(std::move(array));
    return ok();
  }

  Status read_object(Tree& out) {
    VJ_TRY(r_.enter());
    r_.eat();
    const std::size_t base = members_.size();
    bool first = true;
    Status st;
    for (;;) {
      std::string_view key;
      auto more = r_.next_key(key, first);
      if (!more.ok()) {
        st = std::move(more).error();
        break;
      }
      if (!*more) break;
      std::string name(key);
      st = r_.colon();
      if (!st.ok()) break;
      Tree item;
      st = read(item);
      if (!st.ok()) break;
      members_.emplace_back(std::move(name), std::move(item));
    }
    r_.leave();
    if (st.ok()) st = r_.end_object();
    if (!st.ok()) {
      members_.resize(base);
      return st;
    }
    typename Tree::Object object;
    if constexpr (Tree::kSortedKeys) {
      take_sorted(base, object);
    } else {
      object.reserve(members_.size() - base);
      std::move(members_.begin() + static_cast<std::ptrdiff_t>(base), members_.end(), std::back_inserter(object));
    }
    members_.resize(base);
    // Already sorted and unique: store without sorting again.
    out = Tree::from_members(std::move(object));
    return ok();
  }

  // Moves the members above base into out in key order, each once; of repeated keys the last
  // stays. Keys mostly arrive in order already; otherwise the sort works on positions, so the
  // members themselves move only once.
  void take_sorted(std::size_t base, typename Tree::Object& out) {
    auto* m = members_.data() + base;
    const std::size_t n = members_.size() - base;
    bool ordered = true;
    for (std::size_t i = 1; i < n && ordered; ++i) ordered = m[i - 1].first < m[i].first;
    if (ordered) {
      out.reserve(n);
      for (std::size_t i = 0; i < n; ++i) out.push_back(std::move(m[i]));
      return;
    }
    order_.resize(n);
    for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<std::uint32_t>(i);
    auto less = [m](std::uint32_t a, std::uint32_t b) { return m[a].first < m[b].first; };
    if (n <= 32) {
      for (std::size_t i = 1; i < n; ++i) {
        const std::uint32_t moving = order_[i];
        std::size_t j = i;
        for (; j > 0 && less(moving, order_[j - 1]); --j) order_[j] = order_[j - 1];
        order_[j] = moving;
      }
    } else {
      std::stable_sort(order_.begin(), order_.end(), less);
    }
    std::size_t unique = 0;
    for (std::size_t i = 0; i < n; ++i)
      if (i + 1 == n || m[order_[i]].first != m[order_[i + 1]].first) ++unique;
    out.reserve(unique);
    for (std::size_t i = 0; i < n; ++i)
      if (i + 1 == n || m[order_[i]].first != m[order_[i + 1]].first) out.push_back(std::move(m[order_[i]]));
  }

  Reader& r_;
  std::vector<Tree> items_;
  std::vector<typename Tree::Member> members_;
  std::vector<std::uint32_t> order_;
};

}  // namespace

Status Reader::read_value(Value& out) { return TreeBuilder<ValueTag>(*this).read(out); }
Status Reader::read_content(Content& out) { return TreeBuilder<ContentTag>(*this).read(out); }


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
