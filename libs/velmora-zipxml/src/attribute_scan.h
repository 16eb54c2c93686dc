// Walks the attribute text of a tag one attribute at a time, and remembers the names seen so
// far so that a repeated name is found in linear time (a short list scanned directly, a hash
// set once a tag carries many attributes).
#pragma once

#include <string_view>
#include <unordered_set>

#include "velmora/zipxml/xml_reader.h"

namespace velmora_zipxml::xml::detail {

inline bool is_xml_space(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

class AttributeScanner {
 public:
  // Without `mark_repeats` no attribute is marked repeated: for readers that take the first
  // match of a name anyway, where the bookkeeping would only cost time.
  explicit AttributeScanner(std::string_view attrs, bool mark_repeats = true)
      : s_(attrs), mark_repeats_(mark_repeats) {}

  // The next attribute, or false at the end.
  bool next(Attribute& out) {
    skip_space();
    if (i_ >= s_.size()) return false;
    const std::size_t start = i_;
    while (i_ < s_.size() && !is_xml_space(s_[i_]) && s_[i_] != '=' && s_[i_] != '"' && s_[i_] != '\'') ++i_;
    out = Attribute{s_.substr(start, i_ - start), {}, false, false};
    skip_space();
    if (out.name.empty()) return malformed(out);
    if (i_ >= s_.size() || s_[i_] != '=') {
      out.malformed = true;  // a bare name: the next attribute starts right here
      return true;
    }
    ++i_;
    skip_space();
    if (i_ >= s_.size() || (s_[i_] != '"' && s_[i_] != '\'')) return malformed(out);
    const std::size_t close = s_.find(s_[i_], i_ + 1);
    if (close == std::string_view::npos) {
      i_ = s_.size();
      out.malformed = true;
      return true;
    }
    out.raw_value = s_.substr(i_ + 1, close - i_ - 1);
    i_ = close + 1;
    out.repeated = mark_repeats_ && seen(out.name);
    return true;
  }

 private:
  void skip_space() {
    while (i_ < s_.size() && is_xml_space(s_[i_])) ++i_;
  }
  // Marks the attribute malformed and resumes after the next blank outside quotes.
  bool malformed(Attribute& out) {
    out.malformed = true;
    char quote = 0;
    while (i_ < s_.size() && (quote != 0 || !is_xml_space(s_[i_]))) {
      if (quote == 0 && (s_[i_] == '"' || s_[i_] == '\'')) quote = s_[i_];
      else if (quote != 0 && s_[i_] == quote) quote = 0;
      ++i_;
    }
    return true;
  }
  bool seen(std::string_view name) {
    if (count_ < kShortList) {
      for (std::size_t k = 0; k < count_; ++k) {
        if (short_[k] == name) return true;
      }
      short_[count_++] = name;
      return false;
    }
    if (set_.empty()) set_.insert(short_, short_ + kShortList);
    return !set_.insert(name).second;
  }

  std::string_view s_;
  bool mark_repeats_;
  std::size_t i_ = 0;
  static constexpr std::size_t kShortList = 8;
  std::string_view short_[kShortList];
  std::size_t count_ = 0;
  std::unordered_set<std::string_view> set_;
};

}  // namespace velmora_zipxml::xml::detail
