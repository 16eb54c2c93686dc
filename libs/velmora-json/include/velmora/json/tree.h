#pragma once
// Generic JSON trees: `Value` for command arguments (sorted, unique keys) and `Content` for a
// value held back until the code that reads it is known (text order, repeats kept).

#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "velmora/json/messages.h"
#include "velmora/json/result.h"
#include "velmora/json/tree_allocator.h"
#include "velmora/json/tree_fwd.h"

namespace velmora_json {

struct ValueTag {};
struct ContentTag {};

template <class Tag>
class BasicTree {
 public:
  enum class Kind : std::uint8_t { Null, Bool, U64, I64, F64, String, Array, Object };
  static constexpr bool kSortedKeys = std::is_same_v<Tag, ValueTag>;
  // Command-side containers live in the tree pool (tree_allocator.h).
  template <class T>
  using Vector = std::conditional_t<kSortedKeys, std::vector<T, detail::TreeAllocator<T>>, std::vector<T>>;
  using Array = Vector<BasicTree>;
  using Member = std::pair<std::string, BasicTree>;
  using Object = Vector<Member>;

  BasicTree() = default;
  BasicTree(std::nullptr_t) {}
  BasicTree(bool b) : data_(b) {}
  BasicTree(std::uint64_t v) : data_(v) {}
  BasicTree(std::int64_t v) {
    if (v >= 0) data_ = static_cast<std::uint64_t>(v); else data_ = v;
  }
  BasicTree(int v) : BasicTree(static_cast<std::int64_t>(v)) {}
  BasicTree(unsigned v) : BasicTree(static_cast<std::uint64_t>(v)) {}
  template <class I, class = std::enable_if_t<std::is_same_v<I, long long> &&
                                              !std::is_same_v<long long, std::int64_t>>>
  BasicTree(I v) : BasicTree(static_cast<std::int64_t>(v)) {}
  template <class I, class = std::enable_if_t<std::is_same_v<I, unsigned long long> &&
                                              !std::is_same_v<unsigned long long, std::uint64_t>>,
            int = 0>
  BasicTree(I v) : BasicTree(static_cast<std::uint64_t>(v)) {}
  BasicTree(double v) : data_(v) {}
  BasicTree(std::string s) : data_(std::move(s)) {}
  BasicTree(std::string_view s) : data_(std::string(s)) {}
  BasicTree(const char* s) : data_(std::string(s)) {}
  BasicTree(Array a) : data_(std::move(a)) {}
  // For `Value` the members are sorted by key and a repeated key keeps its last value.
  BasicTree(Object o);
  // Members known to be in the right order already (sorted and unique for `Value`).
  static BasicTree from_members(Object o) {
    BasicTree t;
    t.data_ = std::move(o);
    return t;
  }

  Kind kind() const { return static_cast<Kind>(data_.index()); }
  bool is_null() const { return kind() == Kind::Null; }
  bool is_bool() const { return kind() == Kind::Bool; }
  bool is_number() const { return kind() == Kind::U64 || kind() == Kind::I64 || kind() == Kind::F64; }
  bool is_integer() const { return kind() == Kind::U64 || kind() == Kind::I64; }
  bool is_string() const { return kind() == Kind::String; }
  bool is_array() const { return kind() == Kind::Array; }
  bool is_object() const { return kind() == Kind::Object; }

  bool as_bool() const { return std::get<bool>(data_); }
  std::uint64_t as_u64() const { return std::get<std::uint64_t>(data_); }
  std::int64_t as_i64() const { return std::get<std::int64_t>(data_); }
  double as_f64_exact() const { return std::get<double>(data_); }
  // Any number as a double.
  double number_as_f64() const;
  const std::string& as_string() const { return std::get<std::string>(data_); }
  std::string& as_string() { return std::get<std::string>(data_); }
  const Array& as_array() const { return std::get<Array>(data_); }
  Array& as_array() { return std::get<Array>(data_); }
  const Object& as_object() const { return std::get<Object>(data_); }
  Object& as_object() { return std::get<Object>(data_); }

  // The member with this key (for `Content` the first one), or nullptr; nullptr on non-objects.
  const BasicTree* find(std::string_view key) const;

  // How the reader describes this value in "invalid type" messages.
  Unexpected unexpected() const;

  friend bool operator==(const BasicTree& a, const BasicTree& b) { return a.data_ == b.data_; }

 private:
  template <class>
  friend class BasicTree;
  std::variant<std::monostate, bool, std::uint64_t, std::int64_t, double, std::string, Array, Object>
      data_;
};

// Parses a whole text (white space around the value allowed); errors are located.
Result<Value> parse_value(std::string_view text);
Result<Content> parse_content(std::string_view text);

// Converts a command-side tree into buffered content (same members, same order).
Content to_content(const Value& v);

extern template class BasicTree<ValueTag>;
extern template class BasicTree<ContentTag>;

}  // namespace velmora_json
