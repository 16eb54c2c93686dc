#pragma once
// Runs one JSON text through the three reading paths of a record: JSON text, buffered content
// and an argument tree. Each gives "OK" or the message (text messages without their position,
// which json_paths checks is present).

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <string_view>

#include "velmora/model/workbook/workbook_json.h"

namespace velmora_model::calc::testing {

inline std::string strip_position(const std::string& message) {
  static const std::regex kPosition(" at line [0-9]+ column [0-9]+$");
  return std::regex_replace(message, kPosition, "");
}

template <class T>
std::string text_message(std::string_view json, T* out = nullptr) {
  auto result = velmora_json::parse_json<T>(json);
  if (result.ok()) {
    if (out) *out = std::move(result).value();
    return "OK";
  }
  std::string stripped = strip_position(result.message());
  EXPECT_NE(stripped, result.message()) << "no position in: " << result.message();
  return stripped;
}

template <class T>
std::string content_message(std::string_view json, T* out = nullptr) {
  auto content = velmora_json::parse_content(json);
  if (!content.ok()) return "unparsable: " + content.message();
  T value{};
  velmora_json::Status st = velmora_json::from_content(*content, value);
  if (!st.ok()) return st.message();
  if (out) *out = std::move(value);
  return "OK";
}

template <class T>
std::string value_message(std::string_view json, T* out = nullptr) {
  auto tree = velmora_json::parse_value(json);
  if (!tree.ok()) return "unparsable: " + tree.message();
  T value{};
  velmora_json::Status st = velmora_json::from_value(*tree, value);
  if (!st.ok()) return st.message();
  if (out) *out = std::move(value);
  return "OK";
}

// One reading case: the message on the text path, on buffered content (nullptr: as on
// text) and on an argument tree (nullptr: as on content).
struct ReadCase {
  const char* json;
  const char* text;
  const char* content = nullptr;
  const char* value = nullptr;
};

template <class T, std::size_t N>
void check_read_cases(const ReadCase (&cases)[N]) {
  for (const ReadCase& c : cases) {
    const char* content = c.content ? c.content : c.text;
    const char* value = c.value ? c.value : content;
    EXPECT_EQ(text_message<T>(c.json), c.text) << "text path: " << c.json;
    EXPECT_EQ(content_message<T>(c.json), content) << "content path: " << c.json;
    EXPECT_EQ(value_message<T>(c.json), value) << "value path: " << c.json;
  }
}

template <class T>
std::string written(const T& value) {
  return velmora_json::to_json(value);
}

}  // namespace velmora_model::calc::testing
