#pragma once
// Pull reader over JSON text. It never allocates per token: strings without escapes come back
// as views into the text, numbers are parsed in place. Every error it returns is located
// ("{} at line {} column {}", 1-based line, column = bytes of the line consumed so far).

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "velmora/json/messages.h"
#include "velmora/json/result.h"
#include "velmora/json/tree_fwd.h"

namespace velmora_json {

// A number as the text spelled it: non-negative integers that fit are U64, negative ones I64,
// everything else (fractions, exponents, integers too large, and -0) F64.
struct Number {
  enum class Kind : std::uint8_t { U64, I64, F64 };
  Kind kind = Kind::U64;
  union {
    std::uint64_t u;
    std::int64_t i;
    double f;
  };
  Number() : u(0) {}
  static Number from_u64(std::uint64_t v) { Number n; n.kind = Kind::U64; n.u = v; return n; }
  static Number from_i64(std::int64_t v) { Number n; n.kind = Kind::I64; n.i = v; return n; }
  static Number from_f64(double v) { Number n; n.kind = Kind::F64; n.f = v; return n; }
  Unexpected unexpected() const;
  double as_f64() const;
};

// What the next value looks like, judged by its first byte.
enum class Peek { End, Null, True, False, Number, String, Array, Object, Other };

class Reader {
 public:
  // Arrays and objects may nest this deep; one level more fails with "recursion limit exceeded".
  static constexpr int kMaxDepth = 128;

  explicit Reader(std::string_view text) : text_(text) {}

  // ---- progress
  // Long sequences tell `watcher` now and then how far the text is read, so that a caller can
  // let go of what lies behind (the reader does not go back past an element it finished).
  struct ProgressWatcher {
    virtual void read_up_to(std::size_t offset) = 0;

   protected:
    ~ProgressWatcher() = default;
  };
  void set_progress_watcher(ProgressWatcher* watcher) { watcher_ = watcher; }
  void report_progress() const {
    if (watcher_ != nullptr) watcher_->read_up_to(pos_);
  }

  // ---- position and errors
  std::size_t offset() const { return pos_; }
  std::string_view text() const { return text_; }
  bool at_end() const { return pos_ >= text_.size(); }
  // The message located at the current offset / one byte further on.
  Error error(std::string_view message) const;
  Error peek_error(std::string_view message) const;
  // Adds the current position to an error that has none yet.
  Error locate(Error e) const;
  // Line and column (1-based line, column = bytes of the line before `offset`).
  static void position_of(std::string_view text, std::size_t offset, std::size_t& line,
                          std::size_t& column);

  // A place to come back to, for a caller that reads a value one way and, when that way does
  // not take it, reads it again another way.
  struct Mark {
    std::size_t pos;
    int remaining_depth;
  };
  Mark mark() const { return {pos_, remaining_depth_}; }
  void reset(Mark m) {
    pos_ = m.pos;
    remaining_depth_ = m.remaining_depth;
  }

  // While one is alive, skip_value() reads what it skips as the buffered Content reader does
  // (same depth limit, same string checks), so that a value read straight from the text
  // succeeds only where reading it through Content would.
  class ExactSkips {
   public:
    explicit ExactSkips(Reader& r) : r_(r), was_(r.exact_skips_) { r.exact_skips_ = true; }
    ~ExactSkips() { r_.exact_skips_ = was_; }
    ExactSkips(const ExactSkips&) = delete;
    ExactSkips& operator=(const ExactSkips&) = delete;

   private:
    Reader& r_;
    bool was_;
  };
  bool exact_skips() const { return exact_skips_; }

  // ---- bytes
  // Skips white space (space, tab, line feed, carriage return); the next byte or -1 at the end.
  int peek_ws();
  int peek() const { return pos_ < text_.size() ? static_cast<unsigned char>(text_[pos_]) : -1; }
  void eat() { ++pos_; }
  Peek peek_kind();
  // When exactly these bytes come next (no white space skipped), consumes them and gives true;
  // for a caller matching the text a known writer gives before reading it the general way.
  bool take(std::string_view bytes) {
    if (pos_ > text_.size() || text_.size() - pos_ < bytes.size()) return false;
    // A short byte loop: a library call costs more than the few bytes it would compare.
    const char* at = text_.data() + pos_;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (at[i] != bytes[i]) return false;
    }
    pos_ += bytes.size();
    return true;
  }
  // The same for a literal: its length is known here, so the comparison is a few word loads.
  template <std::size_t N>
  bool take(const char (&bytes)[N]) {
    constexpr std::size_t n = N - 1;
    if (pos_ > text_.size() || text_.size() - pos_ < n || !same_bytes<n>(text_.data() + pos_, bytes)) return false;
    pos_ += n;
    return true;
  }

  // ---- scalars (each skips white space first)
  // Option semantics: consumes "null" and gives true, otherwise consumes nothing.
  Result<bool> read_null_if_present();
  Status read_bool(bool& out);
  Status read_unit();  // null, or "invalid type: {}, expected unit"
  // A string; the view stays valid until the next read. Anything else fails with
  // "invalid type: {}, expected a string" (or `expected` when given).
  Status read_str(std::string_view& out, std::string_view expected = "a string");
  Status read_string(std::string& out, std::string_view expected = "a string");
  // Any JSON number; anything else fails with "invalid type: {}, expected <expected>".
  Status read_number(Number& out, std::string_view expected);
  // Skips one well-formed value of any kind.
  Status skip_value();
  // Only white space may follow; otherwise "trailing characters".
  Status finish();
  // The "invalid type" error for the value ahead, consuming it when it is a scalar; when the
  // value is malformed, the syntax error instead.
  Error invalid_type(std::string_view expected);

  // ---- containers
  // At '[' or '{' (not consumed): claims one nesting level.
  Status enter();
  void leave() { ++remaining_depth_; }
  // Object members, after enter() and eat() of '{'. Gives false at '}' (left in place).
  Result<bool> next_key(std::string_view& key, bool& first);
  Status colon();
  // At the end of an object / array: consumes the closing bracket, or fails with "trailing
  // comma", "trailing characters" or the EOF message.
  Status end_object();
  // Array elements, after enter() and eat() of '['. Gives false at ']' (left in place).
  Result<bool> next_element(bool& first);
  Status end_array();
  // A failure inside an object or array: finishes the closing step as the reader always does
  // and locates `e` where that left the reader (unless `e` is located already).
  Error fail_object(Error e);
  Error fail_array(Error e);
  // At '{' / '[' (not consumed): runs `body` over the members / elements within the depth
  // limit, then consumes the closing bracket; a failure inside is finished and located as above.
  template <class Body>
  Status in_object(Body&& body) {
    Status entered = enter();
    if (!entered.ok()) return entered;
    eat();
    Status st = body();
    leave();
    if (!st.ok()) return fail_object(std::move(st).error());
    return end_object();
  }
  template <class Body>
  Status in_array(Body&& body) {
    Status entered = enter();
    if (!entered.ok()) return entered;
    eat();
    Status st = body();
    leave();
    if (!st.ok()) return fail_array(std::move(st).error());
    return end_array();
  }

  // ---- trees
  Status read_value(Value& out);      // keys sorted, a repeated key keeps its last value
  Status read_content(Content& out);  // keys in text order, repeats kept

  // Lower-level pieces used by the number and string scanners.
  Status parse_number_at(bool positive, Number& out);  // after an optional '-' was eaten
  Status parse_string_body(std::string_view& out);      // after the opening quote
  Status parse_ident(std::string_view rest);            // "ull", "rue", "alse"

 private:
  // Whether the n bytes at a and b are equal, compared a word at a time (the last word
  // overlapping the one before it): memcmp of more than a word is a library call.
  template <std::size_t n>
  static bool same_bytes(const char* a, const char* b) {
    if constexpr (n >= 8) {
      std::uint64_t x, y;
      for (std::size_t i = 0; i + 8 <= n; i += 8) {
        std::memcpy(&x, a + i, 8);
        std::memcpy(&y, b + i, 8);
        if (x != y) return false;
      }
      if constexpr (n % 8 != 0) {
        std::memcpy(&x, a + n - 8, 8);
        std::memcpy(&y, b + n - 8, 8);
        return x == y;
      }
      return true;
    } else {
      return std::memcmp(a, b, n) == 0;
    }
  }

  Status skip_string_body();
  Status skip_number();

  std::string_view text_;
  std::size_t pos_ = 0;
  int remaining_depth_ = kMaxDepth + 1;
  bool exact_skips_ = false;
  ProgressWatcher* watcher_ = nullptr;
  std::string scratch_;
  std::string skip_stack_;
};

}  // namespace velmora_json
