// Work split over a few threads for the writers of long replies and files. A helper thread
// must never let an exception escape (the process would end): what one throws comes back to
// the caller, as it would from work done on the caller's thread alone. The system may refuse a
// thread (no memory for its stack under an address-space limit, too many threads): the work is
// then done on fewer threads, down to the caller's own, never refused for that.
#pragma once

#include <algorithm>
#include <atomic>
#include <charconv>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <string_view>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "velmora/json/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
#endif

namespace velmora_json {

#if defined(__linux__)
// Gives the system `advice` for the whole pages inside [begin, begin + size); the partial pages
// at either end may hold other data and are left alone.
inline void advise_whole_pages(void* begin, std::size_t size, int advice) {
  static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
  if (last > first) ::madvise(reinterpret_cast<void*>(first), last - first, advice);
}
#endif

// Buffers at least this large are given huge pages where the system gives them on request.
inline constexpr std::size_t kHugeBuffer = std::size_t{8} << 20;

// Asks for huge pages over the huge-page-aligned inside of a fresh, unwritten buffer of at least
// kHugeBuffer bytes, before its first write; the ends, which may share pages with other data,
// are left alone. A fresh small page costs microseconds to fault in, and as much again at its
// first write under a hypervisor that shadows the page tables: one huge page takes the place of
// 512 (a 1,000,000-cell recalculation took 7,000 faults instead of 66,000, and about half the
// processor time). Where the system gives none, small pages come as before, and where it has too
// few free (`at_hand`, see huge_pages.h) none are asked for: their compaction in the page faults
// would cost more than the faults they spare.
inline void advise_huge_pages(void* begin, std::size_t size, bool (*at_hand)() = huge_pages_at_hand) {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
  if (size < kHugeBuffer) return;
  constexpr std::uintptr_t kHuge = std::uintptr_t{2} << 20;
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1);
  const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(kHuge - 1);
  if (last <= first) return;
  // Memory in use before (a heap's freed blocks taken again) keeps its pages: marked, its small
  // pages would be gathered into huge ones behind the program's back, a cost with no fault spared.
  unsigned char resident = 0;
  if (::mincore(reinterpret_cast<void*>(first), 1, &resident) == 0 && (resident & 1) != 0) return;
  if (!at_hand()) return;
  ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
  (void)begin;
  (void)size;
  (void)at_hand;
#endif
}

// Makes the whole pages of a fresh, unwritten buffer resident (where the system can), so that
// the writes that follow take no page faults; several threads calling this on parts of one
// buffer share the kernel's work. Elsewhere nothing happens.
inline void prefault(char* begin, std::size_t size) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  advise_huge_pages(begin, size);
  advise_whole_pages(begin, size, MADV_POPULATE_WRITE);
#else
  (void)begin;
  (void)size;
#endif
}

// Threads ready to run on the whole machine now, the caller's among them, from a /proc/loadavg
// text ("0.52 0.58 0.59 3/912 12345"); 0 where the text does not say.
inline std::size_t runnable_threads(std::string_view loadavg) {
  const std::size_t slash = loadavg.find('/');
  if (slash == std::string_view::npos) return 0;
  std::size_t from = loadavg.rfind(' ', slash);
  from = from == std::string_view::npos ? 0 : from + 1;
  std::size_t n = 0;
  for (std::size_t i = from; i < slash; ++i) {
    if (loadavg[i] < '0' || loadavg[i] > '9') return 0;
    n = n * 10 + static_cast<std::size_t>(loadavg[i] - '0');
  }
  return n;
}

// Cores no other work is using: the load average, or the threads ready to run right now where
// they are more (the average trails a load that has just come, such as a build started a few
// seconds ago). Splitting work costs memory and a join, and repays it only with cores to spare;
// on a busy machine one thread does it all.
inline std::size_t idle_cores() {
  const double cores = std::max(1u, std::thread::hardware_concurrency());
  double busy = 0;
#if defined(__linux__)
  // One read gives both: the first figure is the load average, the one before the slash the
  // threads ready to run.
  if (FILE* f = std::fopen("/proc/loadavg", "re")) {
    char text[128];
    const std::size_t n = std::fread(text, 1, sizeof text - 1, f);
    std::fclose(f);
    // Not strtod: the window's locale may write its decimals with a comma.
    std::from_chars(text, text + n, busy);
    const std::size_t runnable = runnable_threads(std::string_view(text, n));
    // Less the caller's own thread.
    if (runnable > 0) busy = std::max(busy, static_cast<double>(runnable - 1));
  }
#else
  double load[1] = {0};
  if (::getloadavg(load, 1) == 1) busy = load[0];
#endif
  return static_cast<std::size_t>(std::max(0.0, cores - busy));
}

// A thread running fn, or an empty one (not joinable) when the system gives no thread or no
// memory for one. An rvalue fn is spent either way; a caller that does the work itself when no
// thread starts passes an lvalue, which is copied.
template <class Fn>
std::jthread start_thread(Fn&& fn) noexcept {
  try {
    return std::jthread(std::forward<Fn>(fn));
  } catch (...) {  // std::system_error from the system, std::bad_alloc for the thread's record
    return {};
  }
}

// Runs fn on a thread of its own that nobody waits for; without a thread to spare, here before
// returning. What fn throws on its thread ends the process: fn catches what it may throw.
template <class Fn>
void run_apart(Fn&& fn) {
  auto job = std::make_shared<std::decay_t<Fn>>(std::forward<Fn>(fn));
  if (std::jthread t = start_thread([job] { (*job)(); }); t.joinable()) {
    t.detach();
    return;
  }
  (*job)();
}

// Calls fn(i) once for every i below `count`, on the calling thread and up to `threads` - 1
// helpers; when the system gives no more threads the others do the rest. Returns once every
// call has ended. If a call throws, the indices not yet started are skipped and the first
// exception is thrown here after the helpers have ended.
template <class Fn>
void run_parallel(std::size_t count, std::size_t threads, Fn&& fn) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> failed{false};
  std::exception_ptr error;
  std::mutex error_mutex;
  auto work = [&] {
    for (std::size_t i = next++; i < count && !failed; i = next++) {
      try {
        fn(i);
      } catch (...) {
        std::lock_guard lock(error_mutex);
        if (!error) error = std::current_exception();
        failed = true;
      }
    }
  };
  {
    std::size_t helpers = std::min(threads, count) > 1 ? std::min(threads, count) - 1 : 0;
    std::vector<std::jthread> running;
    try {
      running.reserve(helpers);
    } catch (const std::bad_alloc&) {
      helpers = 0;
    }
    for (std::size_t t = 0; t < helpers; ++t) {
      std::jthread helper = start_thread(work);
      if (!helper.joinable()) break;
      running.push_back(std::move(helper));
    }
    work();
  }  // joins the helpers
  if (error) std::rethrow_exception(error);
}

// Forms `count` pieces of text on up to `threads` helper threads, a few pieces ahead, while the
// caller hands them on in order: form(i, buffer) appends piece i to an empty buffer, emit(i,
// text) is called for every piece in turn on the calling thread, and the buffer is used again
// once emit has returned. Forming and emitting overlap even with one helper (an emit that waits
// for a reader no longer holds the forming up); without a helper the caller does both. What
// form or emit throws comes back here once the helpers have stopped; the pieces after it are
// neither formed nor emitted.
template <class Form, class Emit>
void form_in_order(std::size_t count, std::size_t threads, Form&& form, Emit&& emit) {
  threads = std::max<std::size_t>(1, std::min(threads, count));
  const std::size_t slots = threads + 2;
  std::vector<std::string> buffers(slots);
  // Per slot, the piece it holds ready, or none.
  constexpr std::size_t kNone = SIZE_MAX;
  std::vector<std::size_t> ready(slots, kNone);
  std::mutex m;
  std::condition_variable changed;
  std::size_t emitted = 0;
  bool failed = false;
  std::exception_ptr error;
  std::atomic<std::size_t> next{0};
  auto fail = [&](std::exception_ptr e) {
    std::lock_guard lock(m);
    if (!error) error = std::move(e);
    failed = true;
    changed.notify_all();
  };
  auto work = [&] {
    for (std::size_t i = next++; i < count; i = next++) {
      std::string& buffer = buffers[i % slots];
      {
        // The slot is free once the piece `slots` before this one has been emitted.
        std::unique_lock lock(m);
        changed.wait(lock, [&] { return failed || emitted + slots > i; });
        if (failed) return;
      }
      try {
        buffer.clear();
        form(i, buffer);
      } catch (...) {
        fail(std::current_exception());
        return;
      }
      std::lock_guard lock(m);
      ready[i % slots] = i;
      changed.notify_all();
    }
  };
  {
    std::vector<std::jthread> helpers;
    try {
      helpers.reserve(threads);
    } catch (const std::bad_alloc&) {
    }
    for (std::size_t t = 0; t < helpers.capacity() && t < threads; ++t) {
      std::jthread helper = start_thread(work);
      if (!helper.joinable()) break;
      helpers.push_back(std::move(helper));
    }
    if (helpers.empty()) {
      try {
        for (std::size_t i = 0; i < count; ++i) {
          buffers[0].clear();
          form(i, buffers[0]);
          emit(i, std::string_view(buffers[0]));
        }
      } catch (...) {
        error = std::current_exception();
      }
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        {
          std::unique_lock lock(m);
          changed.wait(lock, [&] { return failed || ready[i % slots] == i; });
          if (failed) break;
        }
        try {
          emit(i, std::string_view(buffers[i % slots]));
        } catch (...) {
          fail(std::current_exception());
          break;
        }
        std::lock_guard lock(m);
        ready[i % slots] = kNone;
        emitted = i + 1;
        changed.notify_all();
      }
    }
  }  // joins the helpers
  if (error) std::rethrow_exception(error);
}

// Faults in the whole pages of a fresh buffer on `threads` threads, each taking an equal share.
// `touch`: each page is then written once on the thread that faulted it in (its bytes stay as
// they are), for a buffer that one thread fills next: under a hypervisor that shadows the
// guest's page tables, the program's first write to a page the kernel populated is a fault of
// its own, as dear as the population, and would otherwise all fall on that one thread
// (elsewhere it is a page walk).
inline void prefault_on(std::size_t threads, char* begin, std::size_t size, bool touch = false) {
  // Once over the whole: a thread's share may be too short for huge pages of its own.
  advise_huge_pages(begin, size);
  const std::size_t share = size / std::max<std::size_t>(threads, 1) + 1;
  run_parallel(threads, threads, [&](std::size_t t) {
    const std::size_t from = std::min(size, t * share);
    const std::size_t length = std::min(share, size - from);
    prefault(begin + from, length);
#if defined(__linux__)
    if (!touch) return;
    static const std::uintptr_t page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin + from) + page - 1) & ~(page - 1);
    const std::uintptr_t last = (reinterpret_cast<std::uintptr_t>(begin + from) + length) & ~(page - 1);
    for (std::uintptr_t at = first; at < last; at += page) {
      volatile char* byte = reinterpret_cast<volatile char*>(at);
      *byte = *byte;
    }
#endif
  });
}

// Destroys `doomed` on a thread of its own, so that the caller does not wait for the release of
// a large structure; without a thread to spare, here.
template <class T>
void release_apart(T&& doomed) {
  // Released here as the lambda goes when no thread starts.
  if (std::jthread t = start_thread([gone = std::forward<T>(doomed)] {}); t.joinable()) t.detach();
}

}  // namespace velmora_json
