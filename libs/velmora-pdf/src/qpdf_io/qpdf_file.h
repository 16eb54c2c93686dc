// A PDF file parsed by libqpdf over bytes held elsewhere (nothing is copied), and the one guard
// that keeps the library's exceptions inside this library.
#pragma once

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFExc.hh>

#include <memory>
#include <new>
#include <string>
#include <string_view>

#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::update {

struct QpdfFile {
  std::unique_ptr<QPDF> pdf;
  // Where the header begins; the file's own offsets count from there.
  std::size_t header = 0;
  // Without a password the file does not open; nothing but this flag is filled then.
  bool needs_password = false;
  // The page tree looped and was rebuilt in memory from the pages reachable without the loop.
  bool repaired = false;
};

// Parses the cross-reference data of `bytes`, which must outlive the result; qpdf's repair of
// a broken table and of a page tree that loops is part of opening. Fails with InvalidPdf "File does not begin with %PDF-
// header" when no header begins within the first kilobyte, or with qpdf's reason.
PdfResult<QpdfFile> open_qpdf(std::string_view bytes);

// Whether qpdf had to repair or guess anything so far (a rebuilt cross-reference table, a page
// tree with loops or repeats); offsets it gives then need not be the file's own.
bool damaged(QPDF& pdf);
// qpdf takes an allocation that failed while it read for damage and goes on with what it could
// rebuild: when that ends in failure (a missing root, no pages), the cause is in its warnings.
bool ran_out_of_memory(QPDF& pdf);

// Why a file that needs a password to open is refused: the back end never gets the password.
inline constexpr std::string_view kNeedsPassword = "the file is encrypted and needs a password";

// qpdf's reason in a sentence of our own, without its file name and offset.
std::string describe(const QPDFExc& e);

// Runs `work`, turning anything thrown into InvalidPdf.
template <class Work>
auto guarded(Work&& work) -> decltype(work()) {
  try {
    return work();
  } catch (const QPDFExc& e) {
    return PdfError::invalid_pdf(describe(e));
  } catch (const std::bad_alloc&) {
    return PdfError::invalid_pdf("the file needs more memory than is available");
  } catch (const std::exception& e) {
    return PdfError::invalid_pdf(std::string("the file could not be read: ") + e.what());
  } catch (...) {
    return PdfError::invalid_pdf("the file could not be read");
  }
}

}  // namespace velmora_pdf::update
