#include "qpdf_io/qpdf_file.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {

PdfResult<std::uint32_t> count_pdf_pages(std::string_view bytes) {
  auto file = update::open_qpdf(bytes);
  if (!file.ok()) return file.error();
  if (file.value().needs_password) return std::uint32_t{1};
  return update::guarded([&]() -> PdfResult<std::uint32_t> {
    // qpdf walks the page tree itself (inherited counts and loops included); /Count is not read.
    const std::size_t pages = file.value().pdf->getAllPages().size();
    if (pages == 0) return PdfError::invalid_pdf("the file has no pages");
    if (pages > UINT32_MAX) return PdfError::invalid_pdf("the file has too many pages");
    return static_cast<std::uint32_t>(pages);
  });
}

}  // namespace velmora_pdf::sign
