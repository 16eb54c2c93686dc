// Result<T, E>: a value or an error value. The package libraries return their own error
// enumerations through it; an error converts to an outer library's error where that error has
// a converting constructor (ZipXmlError -> OoxmlError, OdfError).
//
//   Result<std::string> read(...);                 // E defaults to ZipXmlError
//   VZ_TRY(builder.add_utf8(...));                 // returns the error from the enclosing function
//   VZ_TRY_ASSIGN(auto archive, SafeZipArchive::from_bytes_with_limits(bytes, {}));
#pragma once

#include <optional>
#include <type_traits>
#include <utility>
#include <variant>

#include "velmora/zipxml/error.h"

namespace velmora_zipxml {

template <class T, class E = ZipXmlError>
class [[nodiscard]] Result {
 public:
  Result(const T& value) : data_(std::in_place_index<0>, value) {}
  Result(T&& value) : data_(std::in_place_index<0>, std::move(value)) {}
  Result(const E& error) : data_(std::in_place_index<1>, error) {}
  Result(E&& error) : data_(std::in_place_index<1>, std::move(error)) {}
  // A value convertible to T, or an inner error convertible to E.
  template <class U, class D = std::decay_t<U>,
            class = std::enable_if_t<!std::is_same_v<D, T> && !std::is_same_v<D, E> &&
                                     !std::is_same_v<D, Result> &&
                                     (std::is_constructible_v<T, U&&> ||
                                      std::is_convertible_v<U&&, E>)>>
  Result(U&& v) : data_(make(std::forward<U>(v))) {}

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

  const E& error() const& { return std::get<1>(data_); }
  E&& error() && { return std::get<1>(std::move(data_)); }

 private:
  template <class U>
  static std::variant<T, E> make(U&& v) {
    if constexpr (std::is_constructible_v<T, U&&>) {
      return std::variant<T, E>(std::in_place_index<0>, std::forward<U>(v));
    } else {
      return std::variant<T, E>(std::in_place_index<1>, E(std::forward<U>(v)));
    }
  }

  std::variant<T, E> data_;
};

template <class E>
class [[nodiscard]] Result<void, E> {
 public:
  Result() = default;
  Result(const E& error) : error_(error) {}
  Result(E&& error) : error_(std::move(error)) {}
  template <class U, class D = std::decay_t<U>,
            class = std::enable_if_t<!std::is_same_v<D, E> && !std::is_same_v<D, Result> &&
                                     std::is_convertible_v<U&&, E>>>
  Result(U&& inner) : error_(E(std::forward<U>(inner))) {}

  bool ok() const { return !error_.has_value(); }
  explicit operator bool() const { return ok(); }
  const E& error() const& { return *error_; }
  E&& error() && { return std::move(*error_); }

 private:
  std::optional<E> error_;
};

template <class E = ZipXmlError>
using Status = Result<void, E>;

}  // namespace velmora_zipxml

#define VZ_CONCAT_INNER_(a, b) a##b
#define VZ_CONCAT_(a, b) VZ_CONCAT_INNER_(a, b)

// Evaluates a Result expression and returns its error from the enclosing function; the error
// converts to the enclosing function's error type.
#define VZ_TRY(expr)                                   \
  do {                                                 \
    auto&& vz_try_result_ = (expr);                    \
    if (!vz_try_result_.ok()) return std::move(vz_try_result_).error(); \
  } while (0)

// `VZ_TRY_ASSIGN(auto x, f())` or `VZ_TRY_ASSIGN(existing, f())`.
#define VZ_TRY_ASSIGN(lhs, expr) VZ_TRY_ASSIGN_IMPL_(VZ_CONCAT_(vz_try_tmp_, __LINE__), lhs, expr)
#define VZ_TRY_ASSIGN_IMPL_(tmp, lhs, expr)                  \
  auto tmp = (expr);                                         \
  if (!tmp.ok()) return std::move(tmp).error();              \
  lhs = std::move(tmp).value()
