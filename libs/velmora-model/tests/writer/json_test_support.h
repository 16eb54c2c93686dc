#pragma once
// Reads one JSON text through the three readers of a payload (text, argument tree, buffered
// content) and reports each outcome as "ok" or the message, so that case tables can state
// where the sides differ.

#include <functional>

#include <gtest/gtest.h>
#include <string>

#include "velmora/json/json.h"

namespace velmora_model::test {

struct Outcomes {
  std::string text;     // straight from JSON text, with position
  std::string value;    // from the command-side tree
  std::string content;  // from buffered content
};

template <class T>
struct PayloadReaders {
  std::function<velmora_json::Result<T>(velmora_json::Reader&)> json;
  std::function<velmora_json::Result<T>(const velmora_json::Content&)> buffered;
  std::function<velmora_json::Result<T>(const velmora_json::Value&)> value;
};

template <class T>
std::string outcome(const velmora_json::Result<T>& r) {
  return r.ok() ? "ok" : r.error().message();
}

// Reads `text` through all three readers; `out_*` receive the values that were read.
template <class T>
Outcomes read_three(const PayloadReaders<T>& readers, const std::string& text, T* out_text = nullptr,
                    T* out_value = nullptr, T* out_content = nullptr) {
  Outcomes o;
  {
    velmora_json::Reader r(text);
    auto result = readers.json(r);
    if (result.ok()) {
      auto fin = r.finish();
      if (!fin.ok()) {
        o.text = fin.error().message();
      } else {
        o.text = "ok";
        if (out_text) *out_text = *result;
      }
    } else {
      o.text = result.error().message();
    }
  }
  auto value = velmora_json::parse_value(text);
  if (!value.ok()) {
    o.value = "parse: " + value.error().message();
  } else {
    auto result = readers.value(*value);
    o.value = outcome(result);
    if (result.ok() && out_value) *out_value = *result;
  }
  auto content = velmora_json::parse_content(text);
  if (!content.ok()) {
    o.content = "parse: " + content.error().message();
  } else {
    auto result = readers.buffered(*content);
    o.content = outcome(result);
    if (result.ok() && out_content) *out_content = *result;
  }
  return o;
}

// Expected outcomes: `value` is the command side's message, `content` the buffered one
// (nullptr: same as `value`), `text` the start of the file side's (nullptr: `value`, then a
// position).
struct Case {
  const char* json;
  const char* value;
  const char* content = nullptr;
  const char* text = nullptr;
};

template <class T>
void expect_case(const PayloadReaders<T>& readers, const Case& c) {
  const Outcomes o = read_three(readers, c.json);
  EXPECT_EQ(o.value, c.value) << "value: " << c.json;
  EXPECT_EQ(o.content, c.content ? c.content : c.value) << "content: " << c.json;
  if (c.text) {
    EXPECT_EQ(o.text.rfind(c.text, 0), 0u) << "text: " << c.json << " gave " << o.text;
  } else if (std::string(c.value) == "ok") {
    EXPECT_EQ(o.text, "ok") << "text: " << c.json;
  } else {
    EXPECT_EQ(o.text.rfind(std::string(c.value) + " at line ", 0), 0u)
        << "text: " << c.json << " gave " << o.text;
  }
}

}  // namespace velmora_model::test
