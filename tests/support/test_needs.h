// What tests that run other programs or read shared files need. A program scripts/setup installs
// is never optional: a test without it fails naming it, since a skipped check reads as a passed
// one. Only the shared corpus, which a clone may lack, lets a test skip, and it says so.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace velmora_test {

// Whether `program` is an executable file on PATH.
inline bool on_path(std::string_view program) {
  const char* path = std::getenv("PATH");
  std::string_view rest = path != nullptr ? path : "";
  while (true) {
    const std::size_t colon = rest.find(':');
    const std::string dir(rest.substr(0, colon));
    const std::filesystem::path file = std::filesystem::path(dir.empty() ? "." : dir) / program;
    if (::access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file)) return true;
    if (colon == std::string_view::npos) return false;
    rest.remove_prefix(colon + 1);
  }
}

inline constexpr const char* kPython = "/usr/bin/python3";

// For ASSERT_TRUE: success when every program is on PATH and kPython imports every module, else a
// failure naming each one missing.
inline ::testing::AssertionResult installed(std::initializer_list<std::string_view> programs,
                                            std::initializer_list<std::string_view> python_modules = {}) {
  std::vector<std::string> missing;
  for (std::string_view p : programs) {
    if (!on_path(p)) missing.emplace_back(p);
  }
  // Debian's python3, which scripts/setup gives the modules; PATH may name another first.
  const bool python = ::access(kPython, X_OK) == 0;
  if (python_modules.size() > 0 && !python) missing.emplace_back(kPython);
  for (std::string_view m : python_modules) {
    const std::string command = std::string(kPython) + " -c 'import " + std::string(m) + "' >/dev/null 2>&1";
    if (python && std::system(command.c_str()) != 0) missing.push_back("the python3 module " + std::string(m));
  }
  if (missing.empty()) return ::testing::AssertionSuccess();
  std::string names;
  for (const std::string& m : missing) names += (names.empty() ? "" : ", ") + m;
  return ::testing::AssertionFailure() << "missing " << names << ": scripts/setup installs what the test runs";
}

// Files saved by other programs, shared beside the repository: $VELMORA_CORPUS, or shared/corpus
// next to the source tree.
inline std::filesystem::path corpus_dir() {
  if (const char* env = std::getenv("VELMORA_CORPUS"); env && *env) return env;
  return std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "corpus";
}

// Every .xlsx under `dir`, sorted, so a failure names the same file on every run.
inline std::vector<std::filesystem::path> corpus_xlsx_files(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() == ".xlsx") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// The start of the message a test skips with when the corpus is absent; scripts and CI tell that
// skip from any other by it.
inline constexpr std::string_view kNoCorpus = "no corpus at ";

}  // namespace velmora_test

// Skips the test when the clone has no corpus beside it, naming where it looked.
#define VELMORA_SKIP_WITHOUT_CORPUS()                                  \
  if (!std::filesystem::is_directory(::velmora_test::corpus_dir()))   \
  GTEST_SKIP() << ::velmora_test::kNoCorpus << ::velmora_test::corpus_dir().string()
