// The picture road of the PDF exports: PNG and JPEG bytes and data URLs. The first byte chooses
// the entry point (even: bytes, odd: data URL); the rest is the input. Besides not crashing, a
// decoded PNG must inflate to exactly width x height RGB bytes.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "fuzz_target.h"
#include "velmora/pdf/canvas/image.h"

namespace {

std::size_t inflated_size(const std::string& data) {
  z_stream z{};
  if (inflateInit(&z) != Z_OK) return 0;
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
  z.avail_in = static_cast<uInt>(data.size());
  std::size_t total = 0;
  unsigned char buf[1 << 15];
  int rc;
  do {
    z.next_out = buf;
    z.avail_out = sizeof buf;
    rc = inflate(&z, Z_NO_FLUSH);
    total += sizeof buf - z.avail_out;
  } while (rc == Z_OK);
  inflateEnd(&z);
  return rc == Z_STREAM_END ? total : 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view input = velmora_fuzz::as_text(data + 1, size - 1);
  const auto image = (data[0] & 1) ? velmora_pdf::canvas::decode_data_url_image(input)
                                   : velmora_pdf::canvas::decode_image_bytes(input);
  if (!image) return 0;
  if (image->width == 0 || image->height == 0 || image->data.empty()) std::abort();
  if (image->filter == "FlateDecode" &&
      inflated_size(image->data) != static_cast<std::size_t>(image->width) * image->height * 3) {
    std::abort();
  }
  return 0;
}
