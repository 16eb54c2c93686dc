// libFuzzer target over the scans that read untrusted PDF bytes: the page count, the seal lines
// with their checks (digests, offsets, the lines after each seal) and the annotation lines as
// JSON values. Run: velmora_pdf_marker_fuzz -dict=fuzz/marker.dict CORPUS_DIR fuzz/marker_corpus
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "line_scan.h"
#include "velmora/json/tree.h"
#include "velmora/pdf/sign/sign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  namespace sign = velmora_pdf::sign;
  if (sign::count_pdf_pages(bytes) == 0) std::abort();
  for (const auto& seal : sign::verify_pdf_signatures(bytes)) {
    if (seal.verified && seal.sha256_hex.size() != 64) std::abort();
  }
  sign::detail::for_each_marker_line(bytes, sign::kAnnotationMarker, [](std::string_view json) {
    auto value = velmora_json::parse_value(json);
    (void)value;
  });
  return 0;
}
