// Build-time generator: compresses the built front end (frontend/dist) into a C++ table of
// Brotli blobs and computes the SHA-256 script hashes that the page policy needs.
//
//   velmora_embed_frontend DIST_DIR OUT_CPP
//
// Without DIST_DIR/index.html a small built-in page is embedded, so the C++ build never depends
// on the front-end build having run. The output is rewritten only when its inputs changed.
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <brotli/encode.h>

#include "frontend_pack.h"

namespace fs = std::filesystem;
using velmora_lib::pack::PackedFile;

namespace {

std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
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

std::string cpp_string(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c < 0x20 || c >= 0x7f) {
      out += '\\';
      out += static_cast<char>('0' + (c >> 6));
      out += static_cast<char>('0' + ((c >> 3) & 7));
      out += static_cast<char>('0' + (c & 7));
    } else {
      out += static_cast<char>(c);
    }
  }
  return out + "\"";
}

std::string generate(const std::vector<PackedFile>& files) {
  std::ostringstream cpp;
  cpp << "// Generated from the front-end build by velmora_embed_frontend. Do not edit.\n"
         "#include \"velmora/shell/embedded_frontend.h\"\n\n"
         "namespace {\n";
  for (size_t i = 0; i < files.size(); ++i) {
    const std::string& packed = files[i].packed;
    cpp << "alignas(16) const unsigned char blob" << i << "[] = {";
    for (size_t j = 0; j < packed.size(); ++j) {
      if (j % 24 == 0) cpp << "\n";
      cpp << static_cast<unsigned>(static_cast<unsigned char>(packed[j])) << ",";
    }
    cpp << "0};\nconstexpr std::size_t blob" << i << "_size = " << packed.size() << ";\n";
  }
  std::vector<std::string> hashes = velmora_lib::pack::script_hashes(files);
  cpp << "const velmora_lib::EmbeddedAsset assets[] = {\n";
  for (size_t i = 0; i < files.size(); ++i) {
    cpp << "  {" << cpp_string(files[i].key) << ", blob" << i << ", blob" << i << "_size, "
        << files[i].bytes.size() << "},\n";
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

    std::string text = generate(velmora_lib::pack::pack_folder(dist, BROTLI_MAX_QUALITY));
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
