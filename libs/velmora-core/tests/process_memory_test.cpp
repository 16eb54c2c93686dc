#include "velmora/core/process_memory.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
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

// Exit status of the probe: 0 restarted and right, 3 not restarted, 4 restarted but wrong.
[[noreturn]] void run_probe(const std::string& probe) {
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

int run_with_tunables(const std::optional<std::string>& tunables) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::setenv(kProbe, tunables ? ("=" + *tunables).c_str() : "-", 1);
    if (tunables) {
      ::setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    } else {
      ::unsetenv("GLIBC_TUNABLES");
    }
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
    EXPECT_EQ(run_with_tunables(c.tunables), on_request ? c.status : 3) << (c.tunables ? *c.tunables : "(none)");
  }
}

}  // namespace
