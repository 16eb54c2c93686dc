#include "canvas/deflate.h"

#include <zlib.h>

namespace velmora_pdf::canvas::detail {

std::optional<std::string> deflate_level6(std::string_view data) {
  uLongf size = compressBound(static_cast<uLong>(data.size()));
  std::string out(size, '\0');
  const int rc = compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                           reinterpret_cast<const Bytef*>(data.data()), static_cast<uLong>(data.size()), 6);
  if (rc != Z_OK) return std::nullopt;
  out.resize(size);
  return out;
}

}  // namespace velmora_pdf::canvas::detail
