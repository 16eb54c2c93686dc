// Pixels of the binary PPM (P6) pictures pdftoppm writes, for comparing how pages look.
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace velmora_interop {

struct Rgb {
  int r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The pixels at (x, y), each given in pixels when `fractions` is false, else as fractions of
// the width and height; nothing when the picture does not read or a point lies outside it.
inline std::vector<Rgb> ppm_pixels(const std::filesystem::path& ppm, const std::vector<std::pair<double, double>>& at,
                                   bool fractions) {
  std::ifstream in(ppm, std::ios::binary);
  const std::string data{std::istreambuf_iterator<char>(in), {}};
  std::istringstream head(data);
  std::string magic;
  int w = 0, h = 0, max = 0;
  head >> magic >> w >> h >> max;
  if (magic != "P6" || w < 8 || h < 8) return {};
  const std::size_t start = static_cast<std::size_t>(head.tellg()) + 1;
  std::vector<Rgb> out;
  for (auto [fx, fy] : at) {
    const double px = fractions ? fx * (w - 1) : fx, py = fractions ? fy * (h - 1) : fy;
    if (px < 0 || py < 0 || px >= w || py >= h) return {};
    const std::size_t k = start + (static_cast<std::size_t>(py) * static_cast<std::size_t>(w) + static_cast<std::size_t>(px)) * 3;
    if (k + 2 >= data.size()) return {};
    out.push_back({static_cast<unsigned char>(data[k]), static_cast<unsigned char>(data[k + 1]),
                   static_cast<unsigned char>(data[k + 2])});
  }
  return out;
}

// The picture's width and height in pixels; zero when it does not read.
inline std::pair<int, int> ppm_size(const std::filesystem::path& ppm) {
  std::ifstream in(ppm, std::ios::binary);
  std::string magic;
  int w = 0, h = 0;
  in >> magic >> w >> h;
  return magic == "P6" ? std::pair{w, h} : std::pair{0, 0};
}

}  // namespace velmora_interop
