// PNG to 8-bit RGB through libpng: palettes, small depths and transparency expanded, 16-bit
// samples cut to their high byte, interlacing undone, alpha composited over white.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_pdf::canvas::detail {

struct RgbPixels {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string rgb;  // width * height * 3 bytes
};

// Nothing on any decoding error, or when the decoded frame would exceed the frame limit.
std::optional<RgbPixels> decode_png_rgb(std::string_view bytes);

}  // namespace velmora_pdf::canvas::detail
