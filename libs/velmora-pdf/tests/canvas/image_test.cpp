/*
 * Feeds generated PNG and JPEG bytes to the decoder and checks what a PDF would hold. PNGs must
 * come out as compressed 8-bit RGB with transparency laid over white, so their data is inflated
 * before it is compared; JPEGs are only measured from their headers and passed through. Input that
 * is damaged, too large or of another kind must give an empty result.
 */
#include "velmora/pdf/canvas/image.h"

#include <gtest/gtest.h>

#include "pdf_inspect.h"
#include "png_fixture.h"
#include "velmora/json/base64.h"

namespace velmora_pdf::canvas {
namespace {

using testing::inflate;
using testing::PngSpec;
using testing::write_png;

// Also builds JPEG segments; zero bytes are kept because each value is pushed singly.
std::string rgb(std::initializer_list<int> bytes) {
  std::string s;
  for (int b : bytes) s.push_back(static_cast<char>(b));
  return s;
}

struct PngCase {
  const char* name;
  PngSpec spec;
  std::string expected_rgb;
};

TEST(DecodeImageBytes, PngExpansions) {
  // A spec gives width, height, bit depth, colour type, interlacing, palette, palette alpha and
  // pixel bytes. The second palette entry has alpha 0, so blue turns white. Alpha 51 is a fifth:
  // red 200 becomes (51 * 200 + 204 * 255) / 255 = 244. The 2-bit samples 0 to 3 are scaled by 85
  // to reach 255.
  PngCase cases[] = {
      {"palette with transparency",
       {2, 1, 8, PNG_COLOR_TYPE_PALETTE, false, {{255, 0, 0}, {0, 0, 255}}, {255, 0}, {0, 1}},
       rgb({255, 0, 0, 255, 255, 255})},
      {"16-bit grey keeps the high byte", {2, 1, 16, PNG_COLOR_TYPE_GRAY, false, {}, {}, {0x12, 0x34, 0xAB, 0xCD}},
       rgb({0x12, 0x12, 0x12, 0xAB, 0xAB, 0xAB})},
      {"grey with alpha over white", {2, 1, 8, PNG_COLOR_TYPE_GRAY_ALPHA, false, {}, {}, {100, 128, 0, 0}},
       // (128*100 + 127*255) / 255 = 177
       rgb({177, 177, 177, 255, 255, 255})},
      {"rgb with alpha", {1, 1, 8, PNG_COLOR_TYPE_RGBA, false, {}, {}, {200, 0, 10, 51}},
       rgb({(51 * 200 + 204 * 255) / 255, 204, (51 * 10 + 204 * 255) / 255})},
      {"2-bit grey", {4, 1, 2, PNG_COLOR_TYPE_GRAY, false, {}, {}, {0b00011011}}, rgb({0, 0, 0, 85, 85, 85, 170, 170, 170, 255, 255, 255})},
  };
  for (auto& c : cases) {
    auto image = decode_image_bytes(write_png(c.spec));
    ASSERT_TRUE(image) << c.name;
    EXPECT_EQ(image->color_space, "DeviceRGB") << c.name;
    EXPECT_EQ(image->filter, "FlateDecode") << c.name;
    EXPECT_EQ(image->width, c.spec.width);
    EXPECT_EQ(inflate(image->data), c.expected_rgb) << c.name;
  }
}

TEST(DecodeImageBytes, InterlacedPngIsDeinterlaced) {
  // Nine is no multiple of the 8 x 8 interlacing pattern, so the passes meet a partial block at
  // the edges.
  PngSpec spec{9, 9, 8, PNG_COLOR_TYPE_RGB, true, {}, {}, {}};
  // The 243 values all differ, so any misplaced byte shows.
  for (int i = 0; i < 9 * 9 * 3; ++i) spec.pixels.push_back(static_cast<unsigned char>(i));
  auto image = decode_image_bytes(write_png(spec));
  ASSERT_TRUE(image);
  EXPECT_EQ(inflate(image->data), std::string(spec.pixels.begin(), spec.pixels.end()));
}

TEST(DecodeImageBytes, DamagedAndOversizedPngsYieldNothing) {
  PngSpec spec{4, 4, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, std::vector<unsigned char>(48, 7)};
  const std::string good = write_png(spec);
  EXPECT_TRUE(decode_image_bytes(good));
  EXPECT_FALSE(decode_image_bytes(good.substr(0, good.size() / 2)));
  // The 8-byte signature and the 25-byte IHDR chunk make up the 33 bytes kept.
  EXPECT_FALSE(decode_image_bytes(good.substr(0, 33) + "garbage"));  // header, then no valid chunk
  // The frame limit is checked on the decoded size: 4100 x 4100 RGB is 50.43 MB.
  PngSpec big_rgb{4100, 4100, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, std::vector<unsigned char>(4100 * 4100 * 3)};
  EXPECT_FALSE(decode_image_bytes(write_png(big_rgb)));  // 50.43 MB of frame
}

std::string jpeg_with_frame(int marker, int components, int height = 16, int width = 32) {
  std::string b = rgb({0xFF, 0xD8, 0xFF, 0xE0, 0x00, 0x04, 0x00, 0x00});  // APP0 of length 4
  // Height comes before width. The length of 11 counts its own two bytes and runs three bytes into
  // the zeros that follow, which stand in for a component's entry.
  b += rgb({0xFF, marker, 0x00, 0x0B, 0x08, height >> 8, height & 0xFF, width >> 8, width & 0xFF, components});
  b += std::string(20, '\0');
  b += rgb({0xFF, 0xD9});
  return b;
}

TEST(DecodeImageBytes, JpegHeaderWalk) {
  // There is no picture data in these bytes, so success shows that the header alone is read.
  auto rgb_jpeg = decode_image_bytes(jpeg_with_frame(0xC0, 3));
  ASSERT_TRUE(rgb_jpeg);
  EXPECT_EQ(rgb_jpeg->width, 32u);
  EXPECT_EQ(rgb_jpeg->height, 16u);
  EXPECT_EQ(rgb_jpeg->color_space, "DeviceRGB");
  EXPECT_EQ(rgb_jpeg->filter, "DCTDecode");
  EXPECT_EQ(rgb_jpeg->data, jpeg_with_frame(0xC0, 3));  // passed through
  EXPECT_EQ(decode_image_bytes(jpeg_with_frame(0xC2, 1))->color_space, "DeviceGray");
  EXPECT_FALSE(decode_image_bytes(jpeg_with_frame(0xC0, 4)));     // CMYK
  EXPECT_FALSE(decode_image_bytes(jpeg_with_frame(0xC3, 3)));     // lossless frame passed over
  EXPECT_FALSE(decode_image_bytes(jpeg_with_frame(0xC0, 3, 0)));  // zero height
  // The scan starts before any frame header, so no size is known.
  EXPECT_FALSE(decode_image_bytes(rgb({0xFF, 0xD8, 0xFF, 0xDA, 0, 8, 0, 0, 0, 0, 0, 0, 0})));
  EXPECT_FALSE(decode_image_bytes(rgb({0xFF, 0xD8, 0xFF, 0xE0, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0})));  // runs past the end
  EXPECT_FALSE(decode_image_bytes(rgb({0xFF, 0xD8, 0xFF})));  // too short
}

TEST(DecodeImageBytes, OtherKinds) {
  EXPECT_FALSE(decode_image_bytes(""));
  // Input shorter than a signature must be refused without reading past its end.
  EXPECT_FALSE(decode_image_bytes("G"));
  EXPECT_FALSE(decode_image_bytes("GIF89a......"));
}

TEST(DecodeDataUrlImage, PayloadAfterTheFirstComma) {
  PngSpec spec{1, 1, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {1, 2, 3}};
  const std::string b64 = velmora_json::base64_encode(write_png(spec));
  EXPECT_TRUE(decode_data_url_image("data:image/png;base64," + b64));
  EXPECT_TRUE(decode_data_url_image("data:image/gif;base64,  " + b64 + "\n"));  // the bytes decide
  // The scheme is matched in lower case only.
  EXPECT_FALSE(decode_data_url_image("DATA:image/png;base64," + b64));
  // Without a comma there is no payload to find.
  EXPECT_FALSE(decode_data_url_image("data:image/png;base64" + b64));
  // Losing one character shifts every later bit by six, so the PNG signature is gone.
  EXPECT_FALSE(decode_data_url_image("data:image/png;base64," + b64.substr(1)));
  EXPECT_FALSE(decode_data_url_image("data:image/gif;base64,R0lGODlhAQABAAAAACw="));
}

}  // namespace
}  // namespace velmora_pdf::canvas
