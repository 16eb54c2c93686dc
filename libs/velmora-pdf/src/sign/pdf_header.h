// The one check both writers of marker lines make before touching a file.
#pragma once

#include <string>
#include <string_view>

#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::sign::detail {

inline bool has_pdf_header(std::string_view bytes) {
  return bytes.size() >= 5 && bytes.starts_with("%PDF-");
}

inline PdfError missing_header() {
  return PdfError::invalid_pdf("File does not begin with %PDF- header");
}

}  // namespace velmora_pdf::sign::detail
