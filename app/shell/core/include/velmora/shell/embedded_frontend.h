#pragma once
// The front-end files compiled into the program: Brotli blobs keyed by "/path", plus the
// SHA-256 script-source expressions of every JavaScript file, sorted by their text.
#include <cstddef>
#include <span>
#include <string_view>

namespace velmora_lib {

struct EmbeddedAsset {
  std::string_view path;  // always begins with "/"
  const unsigned char* data;
  std::size_t size;          // stored (compressed) bytes
  std::size_t decoded_size;  // bytes after decoding
};

struct AssetTable {
  std::span<const EmbeddedAsset> assets;
  std::span<const std::string_view> script_hashes;  // "'sha256-…'" each
};

// The table generated at build time from the front-end build (or a built-in page when the front
// end was not built).
AssetTable embedded_frontend();

}  // namespace velmora_lib
