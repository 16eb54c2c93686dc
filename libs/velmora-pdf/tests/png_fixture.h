// Small PNG files written with libpng, for the decoder's expansion cases.
#pragma once

#include <png.h>

#include <csetjmp>
#include <string>
#include <vector>

namespace velmora_pdf::testing {

struct PngSpec {
  unsigned width = 1;
  unsigned height = 1;
  int bit_depth = 8;
  int color_type = PNG_COLOR_TYPE_RGB;
  bool interlaced = false;
  std::vector<png_color> palette;
  std::vector<unsigned char> trans;  // palette alpha
  // Rows follow one another without gaps, each rounded up to whole bytes: a grey row of 10 pixels
  // at 1 bit takes 2 bytes. The vector must hold height such rows.
  std::vector<unsigned char> pixels;  // packed rows as libpng takes them
};

inline std::string write_png(const PngSpec& spec) {
  std::string out;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::vector<png_bytep> rows(spec.height);
  // libpng reports an error by jumping back here, and the result is then an empty string. rows is
  // built before this point, so a jump does not skip its destructor.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return {};
  }
  png_set_write_fn(
      png, &out,
      [](png_structp p, png_bytep data, png_size_t n) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<char*>(data), n);
      },
      nullptr);
  png_set_IHDR(png, info, spec.width, spec.height, spec.bit_depth, spec.color_type,
               spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (!spec.palette.empty()) png_set_PLTE(png, info, spec.palette.data(), static_cast<int>(spec.palette.size()));
  if (!spec.trans.empty()) {
    png_set_tRNS(png, info, spec.trans.data(), static_cast<int>(spec.trans.size()), nullptr);
  }
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 1);
  // Header, palette and alpha have to be set before this call, which writes them ahead of the
  // image data.
  png_write_info(png, info);
  const std::size_t row_bytes = png_get_rowbytes(png, info);
  for (unsigned y = 0; y < spec.height; ++y) {
    rows[y] = const_cast<png_bytep>(spec.pixels.data() + y * row_bytes);
  }
  // Makes the Adam7 passes itself, so an interlaced spec supplies the same plain rows as any
  // other.
  png_write_image(png, rows.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace velmora_pdf::testing
