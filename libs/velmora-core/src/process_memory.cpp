#include "velmora/core/process_memory.h"

#include <cstddef>  // defines __GLIBC__ where the C library is glibc
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#if defined(__GLIBC__)
#include <gnu/libc-version.h>
#include <malloc.h>

#include <cstdlib>
#include <cstring>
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
  // Under an address-space limit only a share of it: a heap that cannot grow by the whole
  // padding fails even a small allocation.
  std::size_t pad = std::size_t{64} << 20;
  struct rlimit space {};
  if (::getrlimit(RLIMIT_AS, &space) == 0 && space.rlim_cur != RLIM_INFINITY) {
    pad = std::min<std::size_t>(pad, space.rlim_cur / 32);
  }
  mallopt(M_TOP_PAD, static_cast<int>(pad));
  // Commands run on whichever thread of the pool is free, and each thread's own heap would keep
  // what the largest command it ran took: a long-running process held a copy per thread, and a
  // command on a thread new to such work faulted all its memory in afresh. Two heaps are shared
  // by all threads instead; the work split over threads allocates little per cell.
  mallopt(M_ARENA_MAX, 2);
#endif
}

#if defined(__GLIBC__)
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugeHeap = "glibc.malloc.hugetlb=1";
// Set for the restarted program: "=" and the caller's GLIBC_TUNABLES, or empty when it had none.
constexpr const char* kRestarted = "VELMORA_HEAP_RESTARTED";

// Huge pages only where asked for with madvise, which the allocator then does.
bool huge_pages_on_request() {
  std::ifstream modes("/sys/kernel/mm/transparent_hugepage/enabled");
  std::string line;
  return std::getline(modes, line) && line.find("[madvise]") != std::string::npos;
}

// The setting came with glibc 2.35.
bool allocator_knows_the_setting() {
  const std::string_view version = gnu_get_libc_version();
  int major = 0;
  int minor = 0;
  const char* end = version.data() + version.size();
  auto [dot, e1] = std::from_chars(version.data(), end, major);
  if (e1 != std::errc() || dot == end || *dot != '.') return false;
  if (std::from_chars(dot + 1, end, minor).ec != std::errc()) return false;
  return major > 2 || (major == 2 && minor >= 35);
}

void restore_tunables(const std::string& marker) {
  if (!marker.empty()) {
    ::setenv(kTunables, marker.c_str() + 1, 1);
  } else {
    ::unsetenv(kTunables);
  }
  ::unsetenv(kRestarted);
}

}  // namespace
#endif

bool hand_on_huge_page_heap() {
#if defined(__GLIBC__)
  if (std::getenv(kRestarted) != nullptr) return false;
  const char* own = std::getenv(kTunables);
  if (own != nullptr && std::strstr(own, "glibc.malloc.hugetlb") != nullptr) return false;
  if (!huge_pages_on_request() || !allocator_knows_the_setting() || !huge_pages_at_hand()) return false;
  const std::string marker = own != nullptr ? std::string("=") + own : std::string();
  const std::string tunables = own != nullptr && *own != '\0' ? std::string(own) + ":" + kHugeHeap : kHugeHeap;
  ::setenv(kRestarted, marker.c_str(), 1);
  ::setenv(kTunables, tunables.c_str(), 1);
  return true;
#else
  return false;
#endif
}

bool restart_with_huge_page_heap(char** argv) {
#if defined(__GLIBC__)
  if (const char* restarted = std::getenv(kRestarted)) {
    restore_tunables(restarted);
    return true;
  }
  const char* own = std::getenv(kTunables);
  const std::string marker = own != nullptr ? std::string("=") + own : std::string();
  if (!hand_on_huge_page_heap()) return false;
  ::execv("/proc/self/exe", argv);
  restore_tunables(marker);
#else
  (void)argv;
#endif
  return false;
}

void give_back_free_memory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace velmora_core
