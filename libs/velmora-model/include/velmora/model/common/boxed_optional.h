#pragma once

#include <memory>
#include <optional>
#include <utility>

namespace velmora_model::common {

// An optional value kept on the heap and shared between copies until one of them is changed:
// it behaves like std::optional (a change through one copy never shows in another), but an
// absent value costs one pointer and a copy costs no allocation. Cell entries use it for their
// style, which a whole sheet often shares. Changing a value that another copy shares gives the
// changed copy its own; copies that several threads hold are safe to read concurrently. Text
// marks use it for what few runs carry (who made a change, a note's kind), so that every run
// stays small.
template <class T>
class BoxedOptional {
 public:
  BoxedOptional() = default;
  BoxedOptional(std::nullopt_t) {}
  BoxedOptional(T value) : ptr_(std::make_shared<T>(std::move(value))) {}
  BoxedOptional(std::optional<T> value) {
    if (value) ptr_ = std::make_shared<T>(std::move(*value));
  }
  BoxedOptional(const BoxedOptional&) = default;
  BoxedOptional(BoxedOptional&&) noexcept = default;
  BoxedOptional& operator=(const BoxedOptional&) = default;
  BoxedOptional& operator=(BoxedOptional&&) noexcept = default;
  BoxedOptional& operator=(std::nullopt_t) {
    ptr_.reset();
    return *this;
  }
  BoxedOptional& operator=(T value) {
    ptr_ = std::make_shared<T>(std::move(value));
    return *this;
  }

  bool has_value() const { return ptr_ != nullptr; }
  explicit operator bool() const { return ptr_ != nullptr; }
  const T& operator*() const { return *ptr_; }
  T& operator*() { return *own(); }
  const T* operator->() const { return ptr_.get(); }
  T* operator->() { return own(); }
  const T* get() const { return ptr_.get(); }
  template <class U>
  T value_or(U&& fallback) const {
    return ptr_ ? *ptr_ : T(std::forward<U>(fallback));
  }
  void reset() { ptr_.reset(); }
  template <class... Args>
  T& emplace(Args&&... args) {
    ptr_ = std::make_shared<T>(std::forward<Args>(args)...);
    return *ptr_;
  }

  friend bool operator==(const BoxedOptional& a, const BoxedOptional& b) {
    if (!a.ptr_ || !b.ptr_) return !a.ptr_ && !b.ptr_;
    return a.ptr_ == b.ptr_ || *a.ptr_ == *b.ptr_;
  }
  friend bool operator==(const BoxedOptional& a, std::nullopt_t) { return !a.ptr_; }
  friend bool operator==(const BoxedOptional& a, const T& b) { return a.ptr_ && *a.ptr_ == b; }

 private:
  // The value for changing: copied first while another copy shares it.
  T* own() {
    if (ptr_ && ptr_.use_count() > 1) ptr_ = std::make_shared<T>(*ptr_);
    return ptr_.get();
  }

  std::shared_ptr<T> ptr_;
};

}  // namespace velmora_model::common
