#include "seal_record.h"

namespace velmora_pdf::sign::detail {

velmora_model::pdf::PdfSignatureInfo to_signature_info(EmbeddedSealRecord record, bool verified) {
  velmora_model::pdf::PdfSignatureInfo info;
  info.id = std::move(record.id);
  info.signer_name = std::move(record.signer_name);
  info.reason = std::move(record.reason);
  info.location = std::move(record.location);
  info.signed_at = std::move(record.signed_at);
  info.sha256_hex = std::move(record.sha256_hex);
  info.algorithm = std::move(record.algorithm);
  info.verified = verified;
  info.certificate_subject = std::move(record.certificate_subject);
  info.page_index = record.page_index;
  return info;
}

}  // namespace velmora_pdf::sign::detail
