#pragma once
// Result<T>: a value or an error message. Errors are values at every library boundary.
//
//   velmora_json::Result<int> parse_count(std::string_view s);
//   velmora_json::Status check(...);                 // Result<void>
//   VJ_TRY(check(...));                              // returns the error from the enclosing function
//   VJ_TRY_ASSIGN(int n, parse_count(s));            // declares n (or assigns an existing lvalue)
//   return velmora_json::Error("missing field `x`");

#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>

namespace velmora_json {

// An error message. `located()` tells whether a JSON text reader has already added
// " at line L column C"; readers of value trees and buffered content leave it unset so that
// the text reader that drove them can add the position it stands at.
class Error {
 public:
  Error() = default;
  explicit Error(std::string message, bool located = false)
      : message_(std::move(message)), located_(located) {}
  explicit Error(std::string_view message) : message_(message) {}
  explicit Error(const char* message) : message_(message) {}

  const std::string& message() const& { return message_; }
  std::string message() && { return std::move(message_); }
  bool located() const { return located_; }

 private:
  std::string message_;
  bool located_ = false;
};

template <class T>
class [[nodiscard]] Result {
 public:
  Result(const T& value) : data_(std::in_place_index<0>, value) {}
  Result(T&& value) : data_(std::in_place_index<0>, std::move(value)) {}
  template <class U, class = std::enable_if_t<std::is_constructible_v<T, U&&> &&
                                              !std::is_same_v<std::decay_t<U>, T> &&
                                              !std::is_same_v<std::decay_t<U>, Error> &&
                                              !std::is_same_v<std::decay_t<U>, Result>>>
  Result(U&& value) : data_(std::in_place_index<0>, std::forward<U>(value)) {}
  Result(Error error) : data_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }

  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  T& operator*() & { return value(); }
  const T& operator*() const& { return value(); }
  T&& operator*() && { return std::move(*this).value(); }
  T* operator->() { return &value(); }
  const T* operator->() const { return &value(); }

  const Error& error() const& { return std::get<1>(data_); }
  Error&& error() && { return std::get<1>(std::move(data_)); }
  // The message text; empty when the result holds a value.
  std::string message() const { return ok() ? std::string() : error().message(); }

 private:
  std::variant<T, Error> data_;
};

template <>
class [[nodiscard]] Result<void> {
 public:
  Result() = default;
  Result(Error error) : error_(std::move(error)), failed_(true) {}

  bool ok() const { return !failed_; }
  explicit operator bool() const { return ok(); }
  const Error& error() const& { return error_; }
  Error&& error() && { return std::move(error_); }
  std::string message() const { return failed_ ? error_.message() : std::string(); }

 private:
  Error error_;
  bool failed_ = false;
};

using Status = Result<void>;

inline Status ok() { return {}; }

}  // namespace velmora_json

#define VJ_CONCAT_INNER_(a, b) a##b
#define VJ_CONCAT_(a, b) VJ_CONCAT_INNER_(a, b)

// Evaluates a Result/Status expression and returns its error from the enclosing function.
#define VJ_TRY(expr)                                              \
  do {                                                            \
    auto&& vj_try_result_ = (expr);                               \
    if (!vj_try_result_.ok())                                     \
      return ::velmora_json::Error(std::move(vj_try_result_).error()); \
  } while (0)

// `VJ_TRY_ASSIGN(auto x, f())` or `VJ_TRY_ASSIGN(existing, f())`.
#define VJ_TRY_ASSIGN(lhs, expr) VJ_TRY_ASSIGN_IMPL_(VJ_CONCAT_(vj_try_tmp_, __LINE__), lhs, expr)
#define VJ_TRY_ASSIGN_IMPL_(tmp, lhs, expr)                 \
  auto tmp = (expr);                                        \
  if (!tmp.ok()) return ::velmora_json::Error(std::move(tmp).error()); \
  lhs = std::move(tmp).value()
