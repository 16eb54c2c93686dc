/*
 * Turns an error's kind and text into one message, with a prefix that names the kind.
 */
#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf {

std::string PdfError::message() const {
  switch (kind_) {
    case Kind::InvalidPdf: return "Invalid PDF document: " + text_;
    case Kind::Signing: return "PDF signing failed: " + text_;
    case Kind::Io: return "I/O error: " + text_;
  }
  return text_;
}

}  // namespace velmora_pdf
