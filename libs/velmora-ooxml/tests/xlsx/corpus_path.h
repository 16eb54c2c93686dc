// Where the shared corpus of files saved by other programs lives: $VELMORA_CORPUS, or
// "shared/corpus" beside the source tree.
#pragma once

#include <cstdlib>
#include <filesystem>

namespace velmora_ooxml::testing {

inline std::filesystem::path corpus_dir() {
  if (const char* env = std::getenv("VELMORA_CORPUS"); env && *env) return env;
  return std::filesystem::path(VELMORA_SOURCE_DIR) / ".." / "shared" / "corpus";
}

}  // namespace velmora_ooxml::testing
