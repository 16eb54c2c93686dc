// An owning pointer with value semantics: copying a Box copies what it holds.
#pragma once

#include <memory>
#include <utility>

namespace velmora_formula {

template <class T>
class Box {
 public:
  Box(T value) : ptr_(std::make_unique<T>(std::move(value))) {}
  // A moved-from Box holds nothing; copying or comparing it stays safe.
  Box(const Box& other) : ptr_(other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr) {}
  Box(Box&&) noexcept = default;
  Box& operator=(const Box& other) {
    if (this != &other) ptr_ = other.ptr_ ? std::make_unique<T>(*other.ptr_) : nullptr;
    return *this;
  }
  Box& operator=(Box&&) noexcept = default;
  ~Box() = default;

  T& operator*() { return *ptr_; }
  const T& operator*() const { return *ptr_; }
  T* operator->() { return ptr_.get(); }
  const T* operator->() const { return ptr_.get(); }

  bool operator==(const Box& other) const {
    return ptr_ && other.ptr_ ? *ptr_ == *other.ptr_ : ptr_ == other.ptr_;
  }

 private:
  std::unique_ptr<T> ptr_;
};

}  // namespace velmora_formula
