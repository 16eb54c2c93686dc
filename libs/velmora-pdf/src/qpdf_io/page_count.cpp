#include <qpdf/Buffer.hh>
#include <qpdf/QPDFWriter.hh>

#include "qpdf_io/qpdf_file.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {

PdfResult<PdfPageReading> read_pdf_pages(std::string_view bytes) {
  auto file = update::open_qpdf(bytes);
  if (!file.ok()) return file.error();
  if (file.value().needs_password) return PdfPageReading{1, std::nullopt};
  return update::guarded([&]() -> PdfResult<PdfPageReading> {
    // qpdf walks the page tree itself (inherited counts included); /Count is not read.
    QPDF& pdf = *file.value().pdf;
    const std::size_t pages = pdf.getAllPages().size();
    if (pages == 0 && update::ran_out_of_memory(pdf)) throw std::bad_alloc();
    if (pages == 0) return PdfError::invalid_pdf("the file has no pages");
    if (pages > UINT32_MAX) return PdfError::invalid_pdf("the file has too many pages");
    PdfPageReading out{static_cast<std::uint32_t>(pages), std::nullopt};
    if (file.value().repaired) {
      QPDFWriter writer(pdf);
      writer.setOutputMemory();
      // Stream data goes out exactly as it came in.
      writer.setCompressStreams(false);
      writer.setDecodeLevel(qpdf_dl_none);
      writer.write();
      auto buffer = writer.getBufferSharedPointer();
      out.repaired.emplace(reinterpret_cast<const char*>(buffer->getBuffer()), buffer->getSize());
    }
    return out;
  });
}

PdfResult<std::uint32_t> count_pdf_pages(std::string_view bytes) {
  auto read = read_pdf_pages(bytes);
  if (!read.ok()) return read.error();
  return read.value().pages;
}

}  // namespace velmora_pdf::sign
