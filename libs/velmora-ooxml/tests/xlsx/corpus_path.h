// Where the shared corpus of files saved by other programs lives: $VELMORA_CORPUS, or
// "shared/corpus" beside the source tree.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace velmora_ooxml::testing {

inline std::filesystem::path corpus_dir() {
  if (const char* env = std::getenv("VELMORA_CORPUS"); env && *env) return env;
  return std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "corpus";
}

/** Every .xlsx under `dir`, sorted, so a failure names the same file on every run. */
inline std::vector<std::filesystem::path> corpus_xlsx_files(const std::filesystem::path& dir) {
  std::vector<std::filesystem::path> files;
  for (const auto& e : std::filesystem::recursive_directory_iterator(dir)) {
    if (e.path().extension() == ".xlsx") files.push_back(e.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace velmora_ooxml::testing
