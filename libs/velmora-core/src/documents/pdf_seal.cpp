#include "velmora/core/pdf_seal.h"

#include "velmora/json/base64.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_core::service {

CoreResult<velmora_model::pdf::SignPdfOutput> sign_pdf_document(
    std::string_view pdf_base64, const velmora_model::pdf::PdfSignRequest& request) {
  auto bytes = velmora_json::base64_decode(velmora_json::trim_unicode_whitespace(pdf_base64));
  if (!bytes.ok()) return CoreError::unsupported("Geçersiz PDF verisi: " + bytes.error().message());
  auto sealed = velmora_pdf::sign::sign_pdf_bytes(bytes.value(), request);
  if (!sealed.ok()) return CoreError::pdf(sealed.error().message());
  velmora_model::pdf::SignPdfOutput output;
  output.pdf_base64 = velmora_json::base64_encode(sealed.value().bytes);
  output.signature = std::move(sealed.value().signature);
  return output;
}

}  // namespace velmora_core::service
