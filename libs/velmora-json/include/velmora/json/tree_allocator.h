#pragma once
// Storage for the containers of command-side trees. Argument trees of tens of MB are built and
// dropped for every command; taken from the general heap, their pages go back to the system
// when a tree is dropped and are faulted in again by the next one, which costs more than
// building the tree. The pool keeps them (see tree_pool.cpp for what it keeps and when).

#include <cstddef>

namespace velmora_json::detail {

void* tree_pool_allocate(std::size_t bytes);
void tree_pool_deallocate(void* p, std::size_t bytes) noexcept;

// Bytes the pool holds from the system, in use or free (for tests and diagnostics).
std::size_t tree_pool_reserved_bytes();

// Stateless: any instance frees what another allocated, on any thread.
template <class T>
struct TreeAllocator {
  using value_type = T;

  TreeAllocator() noexcept = default;
  template <class U>
  TreeAllocator(const TreeAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) { return static_cast<T*>(tree_pool_allocate(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { tree_pool_deallocate(p, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const TreeAllocator&, const TreeAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace velmora_json::detail
