// The return type of the core services: a value or a CoreError.
#pragma once

#include <utility>
#include <variant>

#include "velmora/core/error.h"

namespace velmora_core {

using error::CoreError;

template <class T>
class [[nodiscard]] CoreResult {
 public:
  CoreResult(T value) : data_(std::in_place_index<0>, std::move(value)) {}
  CoreResult(CoreError error) : data_(std::in_place_index<1>, std::move(error)) {}

  bool ok() const { return data_.index() == 0; }
  explicit operator bool() const { return ok(); }
  T& value() & { return std::get<0>(data_); }
  const T& value() const& { return std::get<0>(data_); }
  T&& value() && { return std::get<0>(std::move(data_)); }
  const CoreError& error() const { return std::get<1>(data_); }

 private:
  std::variant<T, CoreError> data_;
};

// Success without a value.
struct Done {
  bool operator==(const Done&) const = default;
};

}  // namespace velmora_core
