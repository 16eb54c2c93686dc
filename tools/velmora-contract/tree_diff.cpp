#include "tree_diff.h"

#include <algorithm>

namespace velmora_contract {

namespace {

const char* type_name(const velmora_json::Value& v) {
  if (v.is_null()) return "null";
  if (v.is_bool()) return "boolean";
  if (v.is_number()) return "number";
  if (v.is_string()) return "string";
  if (v.is_array()) return "array";
  return "object";
}

}  // namespace

void diff_trees(const velmora_json::Value& front, const velmora_json::Value& back,
                const std::string& path, std::vector<std::string>& out) {
  const std::string where = path.empty() ? "$" : path;
  if (std::string(type_name(front)) != type_name(back)) {
    out.push_back(where + ": front end has " + type_name(front) + ", back end writes " +
                  type_name(back));
    return;
  }
  if (front.is_object()) {
    const auto& a = front.as_object();
    const auto& b = back.as_object();
    for (const auto& [key, value] : a) {
      if (const auto* other = back.find(key)) {
        diff_trees(value, *other, path + "." + key, out);
      } else {
        out.push_back(where + ": key \"" + key + "\" is dropped by the back end");
      }
    }
    for (const auto& [key, value] : b) {
      // An optional value left out reads as absent, which the back end writes as null.
      if (!front.find(key) && !value.is_null()) {
        out.push_back(where + ": key \"" + key + "\" is missing in the front end");
      }
    }
  } else if (front.is_array()) {
    const auto& a = front.as_array();
    const auto& b = back.as_array();
    if (a.size() != b.size()) {
      out.push_back(where + ": " + std::to_string(a.size()) + " elements in the front end, " +
                    std::to_string(b.size()) + " written back");
      return;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
      diff_trees(a[i], b[i], path + "[" + std::to_string(i) + "]", out);
    }
  } else if (front.is_number()) {
    if (front.number_as_f64() != back.number_as_f64()) out.push_back(where + ": number changed");
  } else if (!(front == back)) {
    out.push_back(where + ": value changed");
  }
}

}  // namespace velmora_contract
