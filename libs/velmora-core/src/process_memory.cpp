#include "velmora/core/process_memory.h"

#include <cstddef>  // defines __GLIBC__ where the C library is glibc

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace velmora_core {

void keep_freed_memory_for_reuse() {
#if defined(__GLIBC__)
  // Blocks below 1 GiB come from the heap, so that freeing them keeps their pages (older
  // allocators cap the threshold at 32 MiB); the heap is trimmed only past 1 GiB of free space.
  constexpr int kGiB = 1 << 30;
  if (mallopt(M_MMAP_THRESHOLD, kGiB) == 0) mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
  mallopt(M_TRIM_THRESHOLD, kGiB);
  // A thread's heap (64 MiB each) that falls empty is unmapped whatever the trim threshold
  // unless this much is kept: the evaluation thread faulted its large arrays in on every run.
  mallopt(M_TOP_PAD, 64 * 1024 * 1024);
#endif
}

void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace velmora_core
