#include "velmora/json/parallel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "no_threads.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace {

TEST(RunParallel, EveryIndexRunsOnce) {
  const struct {
    std::size_t count, threads;
  } cases[] = {{0, 4}, {1, 4}, {3, 8}, {100, 1}, {100, 4}, {5, 0}, {0, 0}, {0, 1}};
  for (const auto& c : cases) {
    std::vector<std::atomic<int>> runs(c.count);
    velmora_json::run_parallel(c.count, c.threads, [&](std::size_t i) { ++runs[i]; });
    for (std::size_t i = 0; i < c.count; ++i) EXPECT_EQ(runs[i], 1) << c.count << "/" << c.threads << " #" << i;
  }
}

// An exception on a helper thread used to end the process; it must reach the caller, and only
// once no call is running any more (the calls use the caller's locals).
TEST(RunParallel, AThrowingCallReachesTheCallerAfterEveryCallEnded) {
  for (const std::size_t throwing_from : {0u, 1u, 40u}) {
    std::atomic<int> active{0};
    try {
      velmora_json::run_parallel(64, 4, [&](std::size_t i) {
        ++active;
        struct Leave {
          std::atomic<int>& n;
          ~Leave() { --n; }
        } leave{active};
        if (i >= throwing_from) throw std::runtime_error("call " + std::to_string(i));
      });
      ADD_FAILURE() << "nothing thrown from " << throwing_from;
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()).rfind("call ", 0), 0u);
      EXPECT_EQ(active, 0) << throwing_from;
    }
  }
}

// Pieces formed ahead on helpers come out in order, each buffer used again only after its piece
// was emitted (a piece formed into a buffer still being emitted would show as a changed text).
TEST(FormInOrder, PiecesComeOutInOrderWhateverTheHelpers) {
  for (const std::size_t threads : {0u, 1u, 3u, 8u}) {
    for (const std::size_t count : {0u, 1u, 2u, 50u}) {
      std::vector<std::size_t> order;
      std::string text;
      velmora_json::form_in_order(
          count, threads,
          [](std::size_t i, std::string& buffer) {
            EXPECT_TRUE(buffer.empty());
            buffer = "<" + std::to_string(i) + ">";
            if (i % 7 == 3) std::this_thread::yield();
          },
          [&](std::size_t i, std::string_view piece) {
            order.push_back(i);
            const std::string expected = "<" + std::to_string(i) + ">";
            EXPECT_EQ(piece, expected);
            // A slow reader: the helpers run ahead meanwhile.
            if (i % 5 == 0) std::this_thread::sleep_for(std::chrono::microseconds(200));
            EXPECT_EQ(piece, expected) << "changed while emitted";
            text += piece;
          });
      std::string expected;
      for (std::size_t i = 0; i < count; ++i) expected += "<" + std::to_string(i) + ">";
      EXPECT_EQ(text, expected) << threads << "/" << count;
      EXPECT_EQ(order.size(), count);
    }
  }
}

// A failure in forming or in emitting ends the run with that exception: nothing after the
// failing piece is emitted, and the helpers have stopped (they use the caller's locals).
TEST(FormInOrder, AFailureStopsTheRestAndReachesTheCaller) {
  for (const bool in_emit : {false, true}) {
    for (const std::size_t threads : {0u, 1u, 4u}) {
      std::size_t last_emitted = SIZE_MAX;
      std::atomic<int> forming{0};
      try {
        velmora_json::form_in_order(
            40, threads,
            [&](std::size_t i, std::string& buffer) {
              ++forming;
              buffer = std::to_string(i);
              --forming;
              if (!in_emit && i == 9) throw std::runtime_error("form 9");
            },
            [&](std::size_t i, std::string_view) {
              if (in_emit && i == 9) throw std::runtime_error("emit 9");
              last_emitted = i;
            });
        ADD_FAILURE() << "nothing thrown";
      } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), in_emit ? "emit 9" : "form 9");
      }
      // A failed emit is the ninth; a failed forming may be seen before the pieces ahead of it are out.
      if (in_emit) EXPECT_EQ(last_emitted, 8u) << threads;
      else EXPECT_TRUE(last_emitted == SIZE_MAX || last_emitted <= 8u) << threads << ": " << last_emitted;
      EXPECT_EQ(forming, 0);
    }
  }
}

TEST(IdleCores, RunnableThreadsFromTheLoadText) {
  const struct {
    const char* text;
    std::size_t runnable;
  } cases[] = {{"0.52 0.58 0.59 3/912 12345\n", 3}, {"12.00 8.10 6.00 17/1204 99", 17}, {"0.00 0.00 0.00 0/1 1", 0},
               {"", 0}, {"0.1 0.2 0.3", 0}, {"0.1 0.2 0.3 x3/9 1", 0}};
  for (const auto& c : cases) EXPECT_EQ(velmora_json::runnable_threads(c.text), c.runnable) << c.text;
}

#if defined(__linux__)
// Whether the mapping that holds `at` is marked for huge pages (its "hg" flag in smaps).
bool marked_huge(const void* at) {
  std::ifstream smaps("/proc/self/smaps");
  const auto address = reinterpret_cast<std::uintptr_t>(at);
  bool inside = false;
  for (std::string line; std::getline(smaps, line);) {
    unsigned long long from = 0, to = 0;
    if (std::sscanf(line.c_str(), "%llx-%llx ", &from, &to) == 2 && line.find(':') > line.find(' ')) {
      inside = address >= from && address < to;
    } else if (inside && line.rfind("VmFlags:", 0) == 0) {
      return (line + " ").find(" hg ") != std::string::npos;
    }
  }
  return false;
}

// Only whole huge pages inside a large fresh buffer are marked: a page the buffer shares with
// other data, a buffer too small to hold huge pages, memory written before, or any buffer while
// the system has too few huge pages free keeps its pages.
TEST(HugePages, OnlyTheWholeHugePagesOfALargeBufferAreAsked) {
  constexpr std::size_t kHuge = std::size_t{2} << 20;
  constexpr std::size_t kSpan = 32 * kHuge;
  const struct {
    std::size_t offset, size;
    bool written, at_hand, marked;
  } cases[] = {
      {0, velmora_json::kHugeBuffer, false, true, true},
      {100, 20 * kHuge, false, true, true},
      {kHuge - 1, velmora_json::kHugeBuffer + 2, false, true, true},
      {100, velmora_json::kHugeBuffer - 1, false, true, false},
      {100, 20 * kHuge, true, true, false},
      {100, 20 * kHuge, false, false, false},
  };
  for (const auto& c : cases) {
    void* mapped = ::mmap(nullptr, kSpan, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(mapped, MAP_FAILED);
    // A huge-page boundary to start from.
    char* const base = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(mapped) + kHuge - 1) & ~(kHuge - 1));
    char* const begin = base + kHuge + c.offset;
    if (c.written) std::fill(begin, begin + c.size, 'x');
    velmora_json::advise_huge_pages(begin, c.size, c.at_hand ? +[] { return true; } : +[] { return false; });
    char* const first = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(begin) + kHuge - 1) & ~(kHuge - 1));
    char* const last = reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(begin + c.size)) & ~(kHuge - 1));
    EXPECT_EQ(marked_huge(first), c.marked) << c.offset << " " << c.size;
    EXPECT_EQ(marked_huge(last - 1), c.marked) << c.offset << " " << c.size;
    EXPECT_FALSE(marked_huge(first - 1)) << c.offset << " " << c.size;
    EXPECT_FALSE(marked_huge(last)) << c.offset << " " << c.size;
    ::munmap(mapped, kSpan);
  }
}
#endif

// Under an address-space limit no thread starts: every helper does its work on the caller's
// thread instead of ending the process with std::system_error.
TEST(Parallel, WithoutThreadsTheCallerDoesTheWork) {
  const velmora_test::NoThreads none;
  const auto caller = std::this_thread::get_id();

  int calls = 0;
  const auto count = [&] { ++calls; };
  EXPECT_FALSE(velmora_json::start_thread(count).joinable());
  count();  // an lvalue is left to the caller whole
  EXPECT_EQ(calls, 1);

  std::vector<std::thread::id> ran(5);
  velmora_json::run_parallel(ran.size(), 4, [&](std::size_t i) { ran[i] = std::this_thread::get_id(); });
  for (const auto& id : ran) EXPECT_EQ(id, caller);

  std::thread::id apart;
  velmora_json::run_apart([&] { apart = std::this_thread::get_id(); });
  EXPECT_EQ(apart, caller);  // done before run_apart returned

  auto doomed = std::make_shared<int>(1);
  std::weak_ptr<int> watch = doomed;
  velmora_json::release_apart(std::move(doomed));
  EXPECT_TRUE(watch.expired());

  std::string text;
  velmora_json::form_in_order(
      6, 4, [](std::size_t i, std::string& buffer) { buffer = std::to_string(i); },
      [&](std::size_t, std::string_view piece) {
        EXPECT_EQ(std::this_thread::get_id(), caller);
        text += piece;
      });
  EXPECT_EQ(text, "012345");
}

}  // namespace
