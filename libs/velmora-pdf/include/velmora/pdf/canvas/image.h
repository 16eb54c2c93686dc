// Pictures for PDF pages: PNG (decoded, composited over white, recompressed) and JPEG (its
// bytes passed through). Anything that cannot be decoded yields nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace velmora_pdf::canvas {

// An image ready to become an image XObject; components are always 8 bits deep.
struct PdfImage {
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  std::string color_space;  // "DeviceRGB" or "DeviceGray"
  std::string filter;       // "FlateDecode" or "DCTDecode"
  std::string data;
  bool operator==(const PdfImage&) const = default;
};

// Limits a PNG must stay within: the decoder's memory and the decoded frame.
inline constexpr std::size_t kPngMemoryLimit = 64u * 1024 * 1024;
inline constexpr std::size_t kPngMaxFrameBytes = 50'331'648;

// PNG or JPEG bytes to an image. A JPEG without a usable frame header (or with four
// components), a damaged PNG or one whose frame exceeds kPngMaxFrameBytes yields nothing.
std::optional<PdfImage> decode_image_bytes(std::string_view bytes);

// "data:...,<base64>" to an image; the kind comes from the bytes, not the media type. No
// comma, invalid base64 or undecodable bytes yield nothing.
std::optional<PdfImage> decode_data_url_image(std::string_view data_url);

}  // namespace velmora_pdf::canvas
