// The outcome of a formula operation that can fail with a message.
#pragma once

#include <string>
#include <utility>
#include <variant>

namespace velmora_formula {

template <class T>
class Result {
 public:
  Result(T value) : state_(std::in_place_index<0>, std::move(value)) {}
  static Result failure(std::string message) {
    return Result(std::in_place_index<1>, std::move(message));
  }

  bool ok() const { return state_.index() == 0; }
  explicit operator bool() const { return ok(); }

  // Only valid when ok().
  const T& value() const& { return std::get<0>(state_); }
  T& value() & { return std::get<0>(state_); }
  T&& value() && { return std::get<0>(std::move(state_)); }

  // Only valid when !ok().
  const std::string& error() const { return std::get<1>(state_); }
  // The message text; empty when the result holds a value.
  std::string message() const { return ok() ? std::string() : error(); }

 private:
  template <std::size_t I>
  Result(std::in_place_index_t<I> tag, std::string message) : state_(tag, std::move(message)) {}

  std::variant<T, std::string> state_;
};

}  // namespace velmora_formula
