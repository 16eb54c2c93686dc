#include "frontend_pack.h"

#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace velmora_lib::pack {
namespace {

namespace fs = std::filesystem;

const char* const kFallbackPage =
    "<!doctype html>\n"
    "<html lang=\"tr\" data-theme=\"deep-sea-light\">\n"
    "  <head>\n"
    "    <meta charset=\"UTF-8\" />\n"
    "    <meta name=\"viewport\" content=\"width=device-width, initial-scale=1.0\" />\n"
    "    <title>Velmora \xE2\x80\x94 Dranvik Desktop Suite</title>\n"
    "  </head>\n"
    "  <body>\n"
    "    <div id=\"root\"><h1>Velmora</h1><p>The front end was not built into this program "
    "(run npm run build in frontend/ and rebuild).</p></div>\n"
    "  </body>\n"
    "</html>\n";

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + p.string());
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::string compress(const std::string& bytes, int quality) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC, bytes.size(),
                             reinterpret_cast<const uint8_t*>(bytes.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string base64(const unsigned char* data, size_t n) {
  static const char* const abc = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  for (size_t i = 0; i < n; i += 3) {
    unsigned v = data[i] << 16;
    if (i + 1 < n) v |= data[i + 1] << 8;
    if (i + 2 < n) v |= data[i + 2];
    out += abc[(v >> 18) & 63];
    out += abc[(v >> 12) & 63];
    out += i + 1 < n ? abc[(v >> 6) & 63] : '=';
    out += i + 2 < n ? abc[v & 63] : '=';
  }
  return out;
}

bool ends_with(const std::string& text, const std::string& suffix) {
  return text.size() >= suffix.size() &&
         text.compare(text.size() - suffix.size(), suffix.size(), suffix) == 0;
}

}  // namespace

std::vector<PackedFile> pack_folder(const fs::path& dist, int quality) {
  std::vector<PackedFile> files;
  if (!fs::is_regular_file(dist / "index.html")) {
    files.push_back({"/index.html", kFallbackPage, ""});
  } else {
    for (const auto& entry : fs::recursive_directory_iterator(dist)) {
      if (!entry.is_regular_file()) continue;
      files.push_back({"/" + fs::relative(entry.path(), dist).generic_string(),
                       read_file(entry.path()), ""});
    }
    std::sort(files.begin(), files.end(),
              [](const PackedFile& a, const PackedFile& b) { return a.key < b.key; });
  }
  for (auto& f : files) f.packed = compress(f.bytes, quality);
  return files;
}

std::vector<std::string> script_hashes(const std::vector<PackedFile>& files) {
  std::vector<std::string> hashes;
  for (const auto& f : files) {
    if (!ends_with(f.key, ".js") && !ends_with(f.key, ".mjs")) continue;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(f.bytes.data(), f.bytes.size(), digest, &len, EVP_sha256(), nullptr);
    hashes.push_back("'sha256-" + base64(digest, len) + "'");
  }
  std::sort(hashes.begin(), hashes.end());
  return hashes;
}

OwnedAssetTable::OwnedAssetTable(std::vector<PackedFile> files)
    : files_(std::move(files)), hash_texts_(script_hashes(files_)) {
  for (const auto& h : hash_texts_) hashes_.emplace_back(h);
  for (const auto& f : files_) {
    assets_.push_back({f.key, reinterpret_cast<const unsigned char*>(f.packed.data()),
                       f.packed.size(), f.bytes.size()});
  }
}

AssetTable OwnedAssetTable::table() const { return AssetTable{assets_, hashes_}; }

}  // namespace velmora_lib::pack
