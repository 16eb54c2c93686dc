#include "qpdf_io/qpdf_file.h"

#include <new>
#include <string_view>

#include "qpdf_io/page_tree.h"
#include "sign/pdf_header.h"

namespace velmora_pdf::update {

std::string describe(const QPDFExc& e) {
  std::string detail = e.getMessageDetail();
  if (detail.empty()) detail = e.what();
  if (e.getErrorCode() == qpdf_e_password) return std::string(kNeedsPassword);
  return "the file cannot be read as PDF (" + detail + ")";
}

bool damaged(QPDF& pdf) { return pdf.anyWarnings(); }

bool ran_out_of_memory(QPDF& pdf) {
  for (const QPDFExc& w : pdf.getWarnings()) {
    if (std::string_view(w.what()).find("bad_alloc") != std::string_view::npos) return true;
  }
  return false;
}

PdfResult<QpdfFile> open_qpdf(std::string_view bytes) {
  const auto header = sign::pdf_header_offset(bytes);
  if (!header) return sign::detail::missing_header();
  return guarded([&]() -> PdfResult<QpdfFile> {
    QpdfFile file;
    file.header = *header;
    file.pdf = std::make_unique<QPDF>();
    file.pdf->setSuppressWarnings(true);
    try {
      file.pdf->processMemoryFile("PDF", bytes.data(), bytes.size());
      file.repaired = settle_page_tree(*file.pdf);
    } catch (const QPDFExc& e) {
      if (e.getErrorCode() != qpdf_e_password) {
        if (ran_out_of_memory(*file.pdf)) throw std::bad_alloc();
        throw;
      }
      file.pdf.reset();
      file.needs_password = true;
    }
    return file;
  });
}

}  // namespace velmora_pdf::update
