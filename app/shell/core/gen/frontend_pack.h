#pragma once
// Packs a front-end build folder into the form the page server reads: each file Brotli-compressed
// under its "/path" key, plus the sorted SHA-256 script-source expressions of the scripts.
// Used by the build-time generator and by the test host's --dist mode.
#include <filesystem>
#include <string>
#include <vector>

#include "velmora/shell/embedded_frontend.h"

namespace velmora_lib::pack {

struct PackedFile {
  std::string key;     // "/index.html", "/assets/…"
  std::string bytes;   // the file as built
  std::string packed;  // Brotli
};

// Every file of `dist`, sorted by key; a built-in page alone when dist has no index.html.
// Throws std::runtime_error when a file cannot be read or compressed.
std::vector<PackedFile> pack_folder(const std::filesystem::path& dist, int quality);

// "'sha256-<base64>'" of every .js and .mjs file, sorted by text.
std::vector<std::string> script_hashes(const std::vector<PackedFile>& files);

// A table that owns its bytes (the generated table points into the program instead).
class OwnedAssetTable {
 public:
  explicit OwnedAssetTable(std::vector<PackedFile> files);
  AssetTable table() const;

 private:
  std::vector<PackedFile> files_;
  std::vector<std::string> hash_texts_;
  std::vector<std::string_view> hashes_;
  std::vector<EmbeddedAsset> assets_;
};

}  // namespace velmora_lib::pack
