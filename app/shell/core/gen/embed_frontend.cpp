// Build-time generator: compresses the built front end (frontend/dist) into a C++ table of
// Brotli blobs and computes the SHA-256 script hashes that the page policy needs.
//
//   velmora_embed_frontend DIST_DIR OUT_CPP
//
// Without DIST_DIR/index.html a small built-in page is embedded, so the C++ build never depends
// on the front-end build having run. The output is rewritten only when its inputs changed.
#include <brotli/encode.h>
#include <openssl/evp.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Input {
  std::string key;  // "/index.html", "/assets/..."
  std::string bytes;
};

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
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

std::vector<Input> collect(const fs::path& dist) {
  std::vector<Input> inputs;
  if (!fs::is_regular_file(dist / "index.html")) {
    inputs.push_back({"/index.html", kFallbackPage});
    return inputs;
  }
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    std::string rel = fs::relative(entry.path(), dist).generic_string();
    inputs.push_back({"/" + rel, read_file(entry.path())});
  }
  std::sort(inputs.begin(), inputs.end(),
            [](const Input& a, const Input& b) { return a.key < b.key; });
  return inputs;
}

// Cheap fingerprint of the inputs so an unchanged front end is not compressed again.
std::string fingerprint(const fs::path& dist) {
  std::string fp = "v1\n";
  if (!fs::is_regular_file(dist / "index.html")) return fp + "fallback\n";
  std::vector<std::string> lines;
  for (const auto& entry : fs::recursive_directory_iterator(dist)) {
    if (!entry.is_regular_file()) continue;
    auto stamp = entry.last_write_time().time_since_epoch().count();
    lines.push_back(fs::relative(entry.path(), dist).generic_string() + " " +
                    std::to_string(entry.file_size()) + " " + std::to_string(stamp));
  }
  std::sort(lines.begin(), lines.end());
  for (const auto& l : lines) fp += l + "\n";
  return fp;
}

std::string compress(const std::string& bytes) {
  size_t size = BrotliEncoderMaxCompressedSize(bytes.size());
  if (size == 0) size = bytes.size() + 1024;
  std::string out(size, '\0');
  if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_GENERIC,
                             bytes.size(), reinterpret_cast<const uint8_t*>(bytes.data()), &size,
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

std::string script_hash(const std::string& bytes) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(bytes.data(), bytes.size(), digest, &len, EVP_sha256(), nullptr);
  return "'sha256-" + base64(digest, len) + "'";
}

bool is_script(const std::string& key) {
  auto ends = [&](const char* ext) {
    std::string e = ext;
    return key.size() >= e.size() && key.compare(key.size() - e.size(), e.size(), e) == 0;
  };
  return ends(".js") || ends(".mjs");
}

std::string cpp_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\%03o", c);
      out += buf;
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string generate(const std::vector<Input>& inputs) {
  std::ostringstream cpp;
  cpp << "// Generated from the front-end build by velmora_embed_frontend. Do not edit.\n"
         "#include \"velmora/shell/embedded_frontend.h\"\n\n"
         "namespace {\n";
  std::vector<std::string> hashes;
  for (size_t i = 0; i < inputs.size(); ++i) {
    std::string packed = compress(inputs[i].bytes);
    cpp << "alignas(16) const unsigned char blob" << i << "[] = {";
    for (size_t j = 0; j < packed.size(); ++j) {
      if (j % 24 == 0) cpp << "\n";
      cpp << static_cast<unsigned>(static_cast<unsigned char>(packed[j])) << ",";
    }
    cpp << "0};\nconstexpr std::size_t blob" << i << "_size = " << packed.size() << ";\n";
    if (is_script(inputs[i].key)) hashes.push_back(script_hash(inputs[i].bytes));
  }
  std::sort(hashes.begin(), hashes.end());
  cpp << "const velmora_lib::EmbeddedAsset assets[] = {\n";
  for (size_t i = 0; i < inputs.size(); ++i) {
    cpp << "  {" << cpp_string(inputs[i].key) << ", blob" << i << ", blob" << i << "_size, "
        << inputs[i].bytes.size() << "},\n";
  }
  cpp << "};\nconst std::string_view script_hashes[] = {\n";
  for (const auto& h : hashes) cpp << "  " << cpp_string(h) << ",\n";
  if (hashes.empty()) cpp << "  \"\",\n";
  cpp << "};\n}  // namespace\n\n"
         "namespace velmora_lib {\n"
         "AssetTable embedded_frontend() {\n"
         "  return AssetTable{std::span<const EmbeddedAsset>(assets),\n"
         "                    std::span<const std::string_view>(script_hashes, "
      << hashes.size() << ")};\n}\n}  // namespace velmora_lib\n";
  return cpp.str();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::cerr << "usage: velmora_embed_frontend DIST_DIR OUT_CPP\n";
    return 2;
  }
  try {
    fs::path dist = argv[1];
    fs::path out = argv[2];
    fs::path stamp = out;
    stamp += ".inputs";
    std::string fp = fingerprint(dist);
    if (fs::exists(out) && fs::exists(stamp) && read_file(stamp) == fp) return 0;

    std::string text = generate(collect(dist));
    if (!fs::exists(out) || read_file(out) != text) {
      fs::path tmp = out;
      tmp += ".tmp";
      std::ofstream(tmp, std::ios::binary) << text;
      fs::rename(tmp, out);
    }
    std::ofstream(stamp, std::ios::binary) << fp;
  } catch (const std::exception& e) {
    std::cerr << "velmora_embed_frontend: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
