// The one header check every reader and writer of PDF files here makes before touching one.
#pragma once

#include <string>
#include <string_view>

#include "velmora/pdf/pdf_error.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign::detail {

inline bool has_pdf_header(std::string_view bytes) { return pdf_header_offset(bytes).has_value(); }

inline PdfError missing_header() {
  return PdfError::invalid_pdf("File does not begin with %PDF- header");
}

}  // namespace velmora_pdf::sign::detail
