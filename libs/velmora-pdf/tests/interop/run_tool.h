// Runs an independent program on a file and captures what it prints.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace velmora_pdf::testing {

struct ToolResult {
  int exit_code = -1;
  std::string out;
};

// `command` is a shell command line; its standard output is captured, standard error is kept
// apart so that warnings do not mix with the text.
inline ToolResult run_tool(const std::string& command, const std::filesystem::path& work,
                           const std::string& input = {}) {
  const auto in_path = work / "tool.in";
  const auto out_path = work / "tool.out";
  std::ofstream(in_path, std::ios::binary) << input;
  const std::string line = command + " <'" + in_path.string() + "' >'" + out_path.string() + "' 2>'" +
                           (work / "tool.err").string() + "'";
  const int status = std::system(line.c_str());
  std::ifstream in(out_path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, text.str()};
}

inline std::string read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

inline void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

// Positions of the texts in `haystack`, each searched after the previous one; true when all
// appear in this order.
inline bool in_order(const std::string& haystack, std::initializer_list<std::string> texts) {
  std::size_t pos = 0;
  for (const auto& t : texts) {
    pos = haystack.find(t, pos);
    if (pos == std::string::npos) return false;
    pos += t.size();
  }
  return true;
}

// A binary PPM (P6) as pdftoppm writes it.
struct Pixmap {
  int width = 0, height = 0;
  std::string rgb;
  std::array<int, 3> at(int x, int y) const {
    const std::size_t i = (static_cast<std::size_t>(y) * width + x) * 3;
    return {static_cast<unsigned char>(rgb[i]), static_cast<unsigned char>(rgb[i + 1]), static_cast<unsigned char>(rgb[i + 2])};
  }
};

inline Pixmap read_ppm(const std::string& bytes) {
  Pixmap p;
  std::istringstream in(bytes);
  std::string magic;
  int max = 0;
  in >> magic >> p.width >> p.height >> max;
  in.get();
  p.rgb.assign(std::istreambuf_iterator<char>(in), {});
  if (magic != "P6" || p.rgb.size() < static_cast<std::size_t>(p.width) * p.height * 3) p = {};
  return p;
}

}  // namespace velmora_pdf::testing
