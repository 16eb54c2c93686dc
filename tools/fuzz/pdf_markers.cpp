// The scans that open a PDF: the page count (through libqpdf), the seal lines with their checks (digests, offsets,
// the lines after each seal) and the annotation lines. Besides not crashing, the annotation list
// read from the bytes must be written back and read again with the same length.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_target.h"
#include "velmora/pdf/sign/sign.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  namespace sign = velmora_pdf::sign;
  const std::string_view bytes = velmora_fuzz::as_text(data, size);
  if (auto pages = sign::count_pdf_pages(bytes); pages.ok() && pages.value() == 0) std::abort();
  for (const auto& seal : sign::verify_pdf_signatures(bytes)) {
    if (seal.verified && seal.sha256_hex.size() != 64) std::abort();
  }
  const auto annotations = sign::extract_pdf_annotations(bytes);
  auto written = sign::embed_pdf_annotations(bytes, annotations);
  if (written.ok()) {
    if (!std::string_view(written.value()).starts_with(bytes)) std::abort();
    if (sign::extract_pdf_annotations(written.value()).size() != annotations.size()) std::abort();
  }
  return 0;
}
