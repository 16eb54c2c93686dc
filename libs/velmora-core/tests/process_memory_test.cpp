#include "velmora/core/process_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Set in a program this test starts: "=" and the GLIBC_TUNABLES it was started with, or "-"
// for none. That program runs this same test, which then restarts it and checks the result.
constexpr const char* kProbe = "VELMORA_TEST_RESTART_PROBE";
constexpr const char* kTest = "ProcessMemory.RestartedProgramHasTheSettingAndHandsOnTheCallersEnvironment";

std::string file_text(const char* path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Set in a probe started with the setting handed on: a second start of it is a restart.
constexpr const char* kStarted = "VELMORA_TEST_PROBE_STARTED";

// Exit status of the probe: 0 restarted (or started with the setting handed on) and right, 3 not
// restarted, 4 restarted but wrong, 6 restarted though the setting was handed on. A probe whose
// setting was handed on is "H" and then as above.
[[noreturn]] void run_probe(std::string probe) {
  if (probe.starts_with("H")) {
    probe.erase(0, 1);
    if (std::getenv(kStarted) != nullptr) std::_Exit(6);
    ::setenv(kStarted, "1", 1);
  }
  std::string self = "/proc/self/exe";
  std::string filter = std::string("--gtest_filter=") + kTest;
  char* argv[] = {self.data(), filter.data(), nullptr};
  if (!velmora_core::restart_with_huge_page_heap(argv)) std::_Exit(3);
  const char* tunables = std::getenv("GLIBC_TUNABLES");
  const bool handed_back = probe == "-" ? tunables == nullptr : tunables != nullptr && probe == std::string("=") + tunables;
  // What the program was started with, which the allocator read.
  const bool started_with_setting = file_text("/proc/self/environ").find("glibc.malloc.hugetlb=1") != std::string::npos;
  const bool marker_gone = std::getenv("VELMORA_HEAP_RESTARTED") == nullptr;
  std::_Exit(handed_back && started_with_setting && marker_gone ? 0 : 4);
}

// `handed_on`: the setting is handed on to the probe (as a launcher does) rather than the probe
// restarting itself for it.
int run_with_tunables(const std::optional<std::string>& tunables, bool handed_on) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kProbe, ((handed_on ? "H" : "") + (tunables ? "=" + *tunables : "-")).c_str(), 1);
    ::unsetenv(kStarted);
    if (tunables) {
      ::setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    } else {
      ::unsetenv("GLIBC_TUNABLES");
    }
    if (handed_on && !velmora_core::hand_on_huge_page_heap()) std::_Exit(3);
    std::string self = "/proc/self/exe";
    std::string filter = std::string("--gtest_filter=") + kTest;
    char* argv[] = {self.data(), filter.data(), nullptr};
    ::execv(argv[0], argv);
    std::_Exit(5);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(ProcessMemory, RestartedProgramHasTheSettingAndHandsOnTheCallersEnvironment) {
  if (const char* probe = std::getenv(kProbe)) run_probe(probe);
  // Where huge pages are always or never given, the setting changes nothing and no case restarts.
  const bool on_request =
      file_text("/sys/kernel/mm/transparent_hugepage/enabled").find("[madvise]") != std::string::npos;
  struct Case {
    std::optional<std::string> tunables;
    int status;
  };
  const std::vector<Case> cases = {
      {std::nullopt, 0},
      {"", 0},
      {"glibc.malloc.check=0", 0},
      {"glibc.malloc.check=0:glibc.malloc.hugetlb=0", 3},  // the caller's choice stands
  };
  for (const Case& c : cases) {
    for (const bool handed_on : {false, true}) {
      // Too few free huge blocks (on a busy machine) keep the program as it is; what is free
      // changes as it runs, so that reading is taken on both sides of the case.
      const bool at_hand = velmora_core::huge_pages_at_hand();
      const int status = run_with_tunables(c.tunables, handed_on);
      if (c.status == 0 && status == 3 && (!at_hand || !velmora_core::huge_pages_at_hand())) continue;
      EXPECT_EQ(status, on_request ? c.status : 3)
          << (c.tunables ? *c.tunables : "(none)") << (handed_on ? ", handed on" : ", restarted");
    }
  }
}

TEST(ProcessMemory, FreeBytesInBlocksOfAHugePage) {
  constexpr std::size_t kPage = 4096;
  constexpr std::size_t kHuge = 2 << 20;
  struct Case {
    const char* what;
    std::string_view text;
    std::uint64_t want;
  };
  const Case cases[] = {
      {"orders 9 and 10 of every zone",
       "Node 0, zone      DMA      0      0      0      0      0      0      0      0      1      1      3 \n"
       "Node 0, zone    DMA32   1782    556   4008  11258   4721   1165    109      4      1     34     20 \n"
       "Node 0, zone   Normal  55264  13467   6088   1813    431    101     13      3      3      0      0 \n",
       (1 + 34) * (std::uint64_t{2} << 20) + (3 + 20) * (std::uint64_t{4} << 20)},
      {"small blocks only", "Node 0, zone   Normal  5 4 3 2 1 0 0 0 0\n", 0},
      {"two nodes", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 2 0\nNode 1, zone Normal 0 0 0 0 0 0 0 0 0 0 1\n",
       std::uint64_t{8} << 20},
      {"no final line break", "Node 0, zone Normal 0 0 0 0 0 0 0 0 0 1", std::uint64_t{2} << 20},
      {"no zone lines", "something else\n", 0},
      {"empty text", "", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(velmora_core::free_bytes_in_blocks(c.text, kPage, kHuge), c.want) << c.what;
}

}  // namespace
