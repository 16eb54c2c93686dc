#include "velmora/json/tree_allocator.h"

#include <array>
#include <cstdlib>
#include <mutex>
#include <new>
#include <vector>

namespace velmora_json::detail {

namespace {

// Small blocks (nearly every container of a tree) come from 1 MiB slabs in 16-byte size
// classes with one free list each; larger blocks go to the general heap. Slabs are kept
// while any block is out. When the last block comes back every slab is free: the pool starts
// carving from the first slab again (the next tree lies in the pages the last one warmed)
// and gives back to the system what lies beyond kRetainedBytes.
constexpr std::size_t kGranule = 16;
constexpr std::size_t kLargest = 1024;
constexpr std::size_t kSlabBytes = std::size_t{1} << 20;
constexpr std::size_t kRetainedBytes = std::size_t{256} << 20;

struct FreeBlock {
  FreeBlock* next;
};

class Pool {
 public:
  void* allocate(std::size_t bytes) {
    const std::size_t cls = class_of(bytes);
    std::lock_guard lock(mutex_);
    ++live_;
    if (FreeBlock* b = free_[cls]) {
      free_[cls] = b->next;
      return b;
    }
    const std::size_t size = (cls + 1) * kGranule;
    if (static_cast<std::size_t>(end_ - next_) < size) next_slab();
    void* p = next_;
    next_ += size;
    return p;
  }

  void deallocate(void* p, std::size_t bytes) noexcept {
    const std::size_t cls = class_of(bytes);
    std::lock_guard lock(mutex_);
    auto* b = static_cast<FreeBlock*>(p);
    b->next = free_[cls];
    free_[cls] = b;
    if (--live_ == 0) reset();
  }

  std::size_t reserved_bytes() {
    std::lock_guard lock(mutex_);
    return slabs_.size() * kSlabBytes;
  }

 private:
  static std::size_t class_of(std::size_t bytes) {
    return bytes == 0 ? 0 : (bytes - 1) / kGranule;
  }

  void next_slab() {
    ++slab_index_;  // kNoSlab wraps round to the first slab
    if (slab_index_ == slabs_.size()) {
      void* s = std::malloc(kSlabBytes);
      if (s == nullptr || !push_slab(static_cast<char*>(s))) {
        std::free(s);
        --slab_index_;
        --live_;
        throw std::bad_alloc();
      }
    }
    next_ = slabs_[slab_index_];
    end_ = next_ + kSlabBytes;
  }

  bool push_slab(char* s) noexcept {
    try {
      slabs_.push_back(s);
      return true;
    } catch (const std::bad_alloc&) {
      return false;
    }
  }

  void reset() noexcept {
    free_.fill(nullptr);
    const std::size_t keep = kRetainedBytes / kSlabBytes;
    while (slabs_.size() > keep) {
      std::free(slabs_.back());
      slabs_.pop_back();
    }
    slab_index_ = kNoSlab;
    next_ = end_ = nullptr;
  }

  static constexpr std::size_t kNoSlab = static_cast<std::size_t>(-1);

  std::mutex mutex_;
  std::array<FreeBlock*, kLargest / kGranule> free_{};
  std::vector<char*> slabs_;
  std::size_t slab_index_ = kNoSlab;
  char* next_ = nullptr;
  char* end_ = nullptr;
  std::size_t live_ = 0;
};

// Never destroyed: trees in static storage may be dropped after this file's statics.
Pool& pool() {
  static Pool* p = new Pool;
  return *p;
}

}  // namespace

void* tree_pool_allocate(std::size_t bytes) {
  if (bytes > kLargest) return ::operator new(bytes);
  return pool().allocate(bytes);
}

void tree_pool_deallocate(void* p, std::size_t bytes) noexcept {
  if (p == nullptr) return;
  if (bytes > kLargest) {
    ::operator delete(p, bytes);
    return;
  }
  pool().deallocate(p, bytes);
}

std::size_t tree_pool_reserved_bytes() { return pool().reserved_bytes(); }

}  // namespace velmora_json::detail
