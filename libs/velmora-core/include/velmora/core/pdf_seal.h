// Sealing a PDF handed over as base64 text, beside the document service. Writes no file; the
// only file it may read is the certificate the request names.
#pragma once

#include <string_view>

#include "velmora/core/core_result.h"
#include "velmora/model/pdf/pdf_document_state.h"

namespace velmora_core::service {

// Trims white space at both ends and decodes strict base64 (failure: CoreError::Unsupported
// "Geçersiz PDF verisi: {}"), seals the bytes (failure: CoreError::Pdf around the sealer's
// message) and gives the sealed file in base64 with the new seal's record.
CoreResult<velmora_model::pdf::SignPdfOutput> sign_pdf_document(
    std::string_view pdf_base64, const velmora_model::pdf::PdfSignRequest& request);

}  // namespace velmora_core::service
