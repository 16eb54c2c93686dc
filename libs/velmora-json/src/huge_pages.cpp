#include "velmora/json/huge_pages.h"

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <cstdio>

#if defined(__linux__)
#include <unistd.h>
#endif

namespace velmora_json {

namespace {

// Below this much memory free in blocks of a huge page or more, huge pages would mostly come by
// compaction, in the page fault: on a machine busy with other work that moves memory for longer
// than the faults it spares (a 1,000,000-cell recalculation took twice as long with its heap so,
// and a fifth more processor time with its large arrays so).
constexpr std::uint64_t kHugeBlocksWanted = std::uint64_t{512} << 20;
constexpr std::size_t kHugePage = std::size_t{2} << 20;
// How long an answer holds: a recalculation asks for each of its large arrays in turn.
constexpr std::int64_t kAnswerHoldsNs = 50'000'000;

bool read_huge_pages_at_hand() {
#if defined(__linux__)
  std::FILE* f = std::fopen("/proc/buddyinfo", "re");
  if (f == nullptr) return true;
  char text[8192];
  const std::size_t n = std::fread(text, 1, sizeof text, f);
  std::fclose(f);
  const long page = ::sysconf(_SC_PAGESIZE);
  return free_bytes_in_blocks(std::string_view(text, n), page > 0 ? static_cast<std::size_t>(page) : 4096,
                              kHugePage) >= kHugeBlocksWanted;
#else
  return true;
#endif
}

}  // namespace

std::uint64_t free_bytes_in_blocks(std::string_view buddyinfo, std::size_t page_size, std::size_t block_bytes) {
  std::uint64_t total = 0;
  std::size_t line_start = 0;
  while (line_start < buddyinfo.size()) {
    std::size_t line_end = buddyinfo.find('\n', line_start);
    if (line_end == std::string_view::npos) line_end = buddyinfo.size();
    std::string_view line = buddyinfo.substr(line_start, line_end - line_start);
    line_start = line_end + 1;
    // "Node 0, zone   Normal  c0 c1 ... c10": free blocks of 2^order pages, by order.
    const std::size_t zone = line.find("zone");
    if (zone == std::string_view::npos) continue;
    line.remove_prefix(zone + 4);
    const auto skip_blanks = [&] {
      while (!line.empty() && (line.front() == ' ' || line.front() == '\t')) line.remove_prefix(1);
    };
    skip_blanks();
    while (!line.empty() && line.front() != ' ' && line.front() != '\t') line.remove_prefix(1);  // its name
    for (std::uint64_t block = page_size;; block *= 2) {
      skip_blanks();
      if (line.empty()) break;
      std::uint64_t count = 0;
      const auto [end, ec] = std::from_chars(line.data(), line.data() + line.size(), count);
      if (ec != std::errc()) break;
      line.remove_prefix(static_cast<std::size_t>(end - line.data()));
      if (block >= block_bytes) total += count * block;
    }
  }
  return total;
}

bool huge_pages_at_hand() {
  // When it was last read (steady-clock nanoseconds), its answer in the lowest bit; -1 for never.
  static std::atomic<std::int64_t> last{-1};
  const std::int64_t now =
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
  const std::int64_t seen = last.load(std::memory_order_relaxed);
  if (seen >= 0 && now - (seen >> 1) < kAnswerHoldsNs) return (seen & 1) != 0;
  const bool at_hand = read_huge_pages_at_hand();
  last.store((std::max<std::int64_t>(now, 0) << 1) | (at_hand ? 1 : 0), std::memory_order_relaxed);
  return at_hand;
}

}  // namespace velmora_json
