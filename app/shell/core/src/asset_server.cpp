#include "velmora/shell/asset_server.h"

#include <brotli/decode.h>

#include <algorithm>
#include <cstdint>

#include "velmora/shell/content_security_policy.h"
#include "velmora/shell/text_codec.h"

namespace velmora_lib {
namespace {

std::string make_key(std::string_view path) {
  if (!path.empty() && path.front() == '/') return std::string(path);
  return "/" + std::string(path);
}

const EmbeddedAsset* find(const AssetTable& table, std::string_view key) {
  for (const auto& asset : table.assets) {
    if (asset.path == key) return &asset;
  }
  return nullptr;
}

bool ends_with(std::string_view text, std::string_view suffix) {
  return text.size() >= suffix.size() &&
         text.substr(text.size() - suffix.size()) == suffix;
}

// Streams through 4,096-byte chunks: the table is trusted, but a truncated blob must still end
// in an error rather than a partial page.
bool brotli_decode(const EmbeddedAsset& asset, std::string& out) {
  BrotliDecoderState* state = BrotliDecoderCreateInstance(nullptr, nullptr, nullptr);
  if (state == nullptr) return false;
  out.clear();
  out.reserve(std::max(asset.size, asset.decoded_size));
  size_t available_in = asset.size;
  const uint8_t* next_in = asset.data;
  uint8_t buffer[4096];
  BrotliDecoderResult result;
  do {
    size_t available_out = sizeof buffer;
    uint8_t* next_out = buffer;
    result = BrotliDecoderDecompressStream(state, &available_in, &next_in, &available_out,
                                           &next_out, nullptr);
    out.append(reinterpret_cast<const char*>(buffer), sizeof buffer - available_out);
  } while (result == BROTLI_DECODER_RESULT_NEEDS_MORE_OUTPUT);
  BrotliDecoderDestroyInstance(state);
  return result == BROTLI_DECODER_RESULT_SUCCESS;
}

AssetResponse failure(std::string_view path) {
  AssetResponse r;
  r.status = 500;
  r.content_type = "text/plain";
  r.body = "asset not found: " + std::string(path);
  return r;
}

}  // namespace

std::string asset_path_from_url(std::string_view url) {
  size_t cut = url.find_first_of("?#");
  if (cut != std::string_view::npos) url = url.substr(0, cut);
  std::string prefix = std::string(kShellScheme) + "://localhost";
  if (url.substr(0, prefix.size()) != prefix) return "";
  std::string path = percent_decode_lossy(url.substr(prefix.size()));
  if (!path.empty() && path.back() == '/') path.pop_back();
  if (!path.empty() && path.front() == '/') path.erase(0, 1);
  return path;
}

std::string_view content_type_for(std::string_view key) {
  size_t dot = key.rfind('.');
  std::string ext;
  if (dot != std::string_view::npos && key.find('/', dot) == std::string_view::npos) {
    for (char c : key.substr(dot + 1)) {
      ext += (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
    }
  }
  if (ext == "html") return "text/html";
  if (ext == "js" || ext == "mjs") return "text/javascript";
  if (ext == "css") return "text/css";
  if (ext == "json" || ext == "map") return "application/json";
  if (ext == "svg") return "image/svg+xml";
  if (ext == "png") return "image/png";
  if (ext == "woff2") return "font/woff2";
  if (ext == "wasm") return "application/wasm";
  return "application/octet-stream";
}

AssetResponse serve_asset_path(const AssetTable& table, std::string_view requested) {
  std::string path = requested.empty() ? std::string("index.html") : std::string(requested);
  const std::string candidates[] = {make_key(path), make_key(path + ".html"),
                                    make_key(path + "/index.html"), make_key("index.html")};
  const EmbeddedAsset* asset = nullptr;
  std::string key;
  for (const auto& candidate : candidates) {
    asset = find(table, candidate);
    if (asset != nullptr) {
      key = candidate;
      break;
    }
  }
  if (asset == nullptr) return failure(path);

  AssetResponse r;
  if (!brotli_decode(*asset, r.body)) return failure(path);
  r.key = key;
  r.content_type = std::string(content_type_for(key));
  if (ends_with(key, ".html")) {
    r.content_security_policy = policy_with_script_hashes(kContentSecurityPolicy,
                                                          table.script_hashes);
  }
  return r;
}

AssetResponse serve_asset_url(const AssetTable& table, std::string_view url) {
  return serve_asset_path(table, asset_path_from_url(url));
}

}  // namespace velmora_lib
