// A validating skip over JSON text: checks that a value is well-formed (strings valid UTF-8,
// escapes and surrogate pairs sound, nesting at most 128 deep) without building anything.
// Used where a large value only has to be known good, such as the document of a recovery
// snapshot when the snapshots are listed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace velmora_core::detail {

class JsonScanner {
 public:
  static constexpr int kMaxDepth = 128;

  explicit JsonScanner(std::string_view text) : text_(text) {}

  std::size_t offset() const { return pos_; }
  // Skips white space; the next byte, or -1 at the end.
  int peek_ws();
  bool consume(char c);
  // Skips one well-formed value; false (position unspecified) when it is not. `open_around`
  // is the number of arrays and objects already open around the value, which count toward
  // the depth limit as they do for the document reader.
  bool skip_value(int open_around = 0);
  // Reads a string (at its opening quote) with its escapes decoded.
  bool read_string(std::string& out);
  // Only white space remains.
  bool at_end_after_ws() { return peek_ws() < 0; }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace velmora_core::detail
