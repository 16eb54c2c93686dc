/*
 * Decodes a PNG held in memory into packed RGB without alpha. decode_png_rgb owns the libpng
 * structs and the buffers, read_png fills the buffers, and a last loop reduces rows of one to four
 * channels to three. A libpng error while reading jumps back into read_png, which answers false,
 * and the structs are released on that path as on the good one.
 */
#include "canvas/png_decode.h"

#include <png.h>

#include <csetjmp>
#include <cstring>
#include <vector>

#include "velmora/pdf/canvas/image.h"

namespace velmora_pdf::canvas::detail {

namespace {

struct MemoryInput {
  const unsigned char* data;
  std::size_t size;
  std::size_t pos;
};

void read_from_memory(png_structp png, png_bytep out, png_size_t length) {
  auto* in = static_cast<MemoryInput*>(png_get_io_ptr(png));
  // pos never passes size, so the subtraction cannot wrap, whereas pos + length might. png_error
  // does not return, so the copy runs only when all the bytes are there.
  if (length > in->size - in->pos) png_error(png, "read past end");
  std::memcpy(out, in->data + in->pos, length);
  in->pos += length;
}

void silent_warning(png_structp, png_const_charp) {}

// Over white: a·c + (255 − a)·255, divided by 255, in integers.
unsigned char over_white(unsigned c, unsigned a) {
  return static_cast<unsigned char>((a * c + (255 - a) * 255) / 255);
}

// Kept apart from the C++ objects that own memory: libpng reports errors by longjmp, which
// must not cross a frame with destructors to run, so every container lives in the caller.
// The frame size is checked before any row is read.
bool read_png(png_structp png, png_infop info, MemoryInput& input, std::vector<unsigned char>& pixels,
              std::vector<png_bytep>& rows, png_uint_32& width, png_uint_32& height, int& channels) {
  // This must come before the other libpng calls here: an error in one of them returns to this
  // point with a nonzero result.
  if (setjmp(png_jmpbuf(png))) return false;
  png_set_read_fn(png, &input, read_from_memory);
  png_set_user_limits(png, 1'000'000, 1'000'000);
  png_set_chunk_malloc_max(png, kPngMemoryLimit);
  png_read_info(png, info);
  // Transforms are requested before png_read_update_info. The width, channels and row size read
  // after it describe the converted rows, not those in the file.
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  channels = png_get_channels(png, info);
  const png_size_t row_bytes = png_get_rowbytes(png, info);
  const int color_type = png_get_color_type(png, info);
  if (color_type & PNG_COLOR_MASK_PALETTE) return false;
  if (png_get_bit_depth(png, info) != 8) return false;
  // Rows without padding let the conversion loop walk through pixels in steps of channels, from
  // one row straight into the next.
  if (width == 0 || height == 0 || row_bytes != static_cast<png_size_t>(width) * channels) return false;
  // The product is formed in 64 bits so that it cannot wrap before it is compared.
  if (static_cast<std::uint64_t>(row_bytes) * height > kPngMaxFrameBytes) return false;
  pixels.resize(row_bytes * height);
  rows.resize(height);
  // The row pointers lead into pixels, so they are taken after its resize, and it must not grow
  // while they are in use.
  for (png_uint_32 y = 0; y < height; ++y) rows[y] = pixels.data() + y * row_bytes;
  png_read_image(png, rows.data());
  return true;
}

}  // namespace

std::optional<RgbPixels> decode_png_rgb(std::string_view bytes) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, silent_warning);
  if (!png) return std::nullopt;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_read_struct(&png, nullptr, nullptr);
    return std::nullopt;
  }
  // Errors end in read_png's setjmp; this handler only keeps libpng from printing them.
  png_set_error_fn(png, nullptr, [](png_structp p, png_const_charp) { png_longjmp(p, 1); },
                   silent_warning);
  MemoryInput input{reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size(), 0};
  std::vector<unsigned char> pixels;
  std::vector<png_bytep> rows;
  png_uint_32 width = 0;
  png_uint_32 height = 0;
  int channels = 0;
  const bool ok = read_png(png, info, input, pixels, rows, width, height, channels);
  png_destroy_read_struct(&png, &info, nullptr);
  if (!ok) return std::nullopt;

  RgbPixels out;
  out.width = width;
  out.height = height;
  const std::size_t count = static_cast<std::size_t>(width) * height;
  out.rgb.resize(count * 3);
  auto* dst = reinterpret_cast<unsigned char*>(out.rgb.data());
  const unsigned char* src = pixels.data();
  for (std::size_t i = 0; i < count; ++i, src += channels, dst += 3) {
    // One channel is grey and three are RGB; two and four add alpha as the last sample. Black with
    // alpha 128 becomes 127 * 255 / 255 = 127.
    switch (channels) {
      case 1:
        dst[0] = dst[1] = dst[2] = src[0];
        break;
      case 2:
        dst[0] = dst[1] = dst[2] = over_white(src[0], src[1]);
        break;
      case 3:
        dst[0] = src[0];
        dst[1] = src[1];
        dst[2] = src[2];
        break;
      case 4:
        dst[0] = over_white(src[0], src[3]);
        dst[1] = over_white(src[1], src[3]);
        dst[2] = over_white(src[2], src[3]);
        break;
      default:
        return std::nullopt;
    }
  }
  return out;
}

}  // namespace velmora_pdf::canvas::detail
