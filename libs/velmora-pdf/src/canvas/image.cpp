/*
 * Turns the bytes of a JPEG or PNG, raw or inside a data URL, into a PdfImage whose data and
 * filter can go into a PDF stream. The data-URL entry decodes the base64 and hands the result to
 * the raw entry, which picks the format from the leading bytes and not from a declared type. A
 * JPEG only has its headers read for size and colour space, while a PNG is decoded to RGB and
 * deflated again. Any failure comes back as nullopt.
 */
#include "velmora/pdf/canvas/image.h"

#include "canvas/deflate.h"
#include "canvas/png_decode.h"
#include "velmora/json/base64.h"
#include "velmora/json/whitespace.h"

namespace velmora_pdf::canvas {

namespace {

unsigned byte_at(std::string_view b, std::size_t i) { return static_cast<unsigned char>(b[i]); }
unsigned be16(std::string_view b, std::size_t i) { return byte_at(b, i) << 8 | byte_at(b, i + 1); }

// Walks the segments up to the first usable frame header; the bytes themselves go into the
// file unchanged.
std::optional<PdfImage> decode_jpeg(std::string_view b) {
  const std::size_t n = b.size();
  if (n < 12) return std::nullopt;
  std::size_t i = 2;
  while (i + 9 < n) {
    if (byte_at(b, i) != 0xFF) {
      ++i;
      continue;
    }
    while (i < n && byte_at(b, i) == 0xFF) ++i;
    if (i >= n) return std::nullopt;
    const unsigned marker = byte_at(b, i);
    // At the end of the image or the start of scan data no frame header was found in time, and the
    // compressed data is not searched for one.
    if (marker == 0xD9 || marker == 0xDA) return std::nullopt;
    if (n - i < 3) return std::nullopt;
    const std::size_t length = be16(b, i + 1);
    if (length < 2 || i + 1 + length > n) return std::nullopt;
    // A length of 8 or more, with the bound checked above, keeps the reads up to i + 8 inside the
    // bytes.
    if ((marker == 0xC0 || marker == 0xC1 || marker == 0xC2) && length >= 8) {
      const unsigned height = be16(b, i + 4);
      const unsigned width = be16(b, i + 6);
      const unsigned components = byte_at(b, i + 8);
      if (height != 0 && width != 0 && (components == 3 || components == 1)) {
        PdfImage image;
        image.width = width;
        image.height = height;
        image.color_space = components == 3 ? "DeviceRGB" : "DeviceGray";
        image.filter = "DCTDecode";
        image.data.assign(b);
        return image;
      }
    }
    // i is on the marker byte and the length counts its own two bytes: a length of 16 moves i on
    // by 17, to the next 0xFF.
    i += length + 1;
  }
  return std::nullopt;
}

std::optional<PdfImage> decode_png(std::string_view b) {
  auto pixels = detail::decode_png_rgb(b);
  if (!pixels) return std::nullopt;
  auto data = detail::deflate_level6(pixels->rgb);
  if (!data) return std::nullopt;
  PdfImage image;
  image.width = pixels->width;
  image.height = pixels->height;
  image.color_space = "DeviceRGB";
  image.filter = "FlateDecode";
  image.data = std::move(*data);
  return image;
}

constexpr std::string_view kPngSignature("\x89PNG\r\n\x1a\n", 8);

}  // namespace

std::optional<PdfImage> decode_image_bytes(std::string_view bytes) {
  if (bytes.size() < 2) return std::nullopt;
  if (byte_at(bytes, 0) == 0xFF && byte_at(bytes, 1) == 0xD8) return decode_jpeg(bytes);
  if (bytes.starts_with(kPngSignature)) return decode_png(bytes);
  return std::nullopt;
}

std::optional<PdfImage> decode_data_url_image(std::string_view data_url) {
  if (!data_url.starts_with("data:")) return std::nullopt;
  const std::size_t comma = data_url.find(',', 5);
  if (comma == std::string_view::npos) return std::nullopt;
  // What stands before the comma is not looked at, so the payload is read as base64 whatever the
  // URL declares.
  auto decoded = velmora_json::base64_decode(velmora_json::trim_unicode_whitespace(data_url.substr(comma + 1)));
  if (!decoded.ok()) return std::nullopt;
  return decode_image_bytes(decoded.value());
}

}  // namespace velmora_pdf::canvas
