#include <charconv>
#include <cstdlib>
#include <cstring>

#include "file_tail.h"
#include "openssl_subject.h"
#include "pdf_header.h"
#include "seal_record.h"
#include "sha256.h"
#include "velmora/json/rfc3339.h"
#include "velmora/json/uuid.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_pdf::sign {
SealOptions default_seal_options() {
  SealOptions options;
  if (const char* text = std::getenv("VELMORA_TEST_OPENSSL_TIMEOUT_SECONDS")) {
    int seconds = 0;
    auto [end, error] = std::from_chars(text, text + std::strlen(text), seconds);
    if (error == std::errc() && *end == '\0' && seconds >= 1 && seconds <= 30)
      options.openssl_timeout = std::chrono::seconds(seconds);
  }
  return options;
}

PdfResult<SealedPdf> sign_pdf_bytes(std::string_view pdf, const PdfSignRequest& request) {
  return sign_pdf_bytes(pdf, request, default_seal_options());
}

PdfResult<SealedPdf> sign_pdf_bytes(std::string_view pdf, const PdfSignRequest& request,
                                    const SealOptions& options) {
  if (!detail::has_pdf_header(pdf)) return detail::missing_header();

  detail::EmbeddedSealRecord record;
  record.certificate_subject = request.certificate_label;
  record.algorithm = kAlgorithmPlain;
  if (request.p12_path && !velmora_json::is_blank(*request.p12_path)) {
    // A leading hyphen would reach openssl as an option of its own.
    if (request.p12_path->starts_with('-')) return PdfError::signing("Invalid certificate path");
    auto subject = detail::read_pkcs12_subject(*request.p12_path, request.p12_password.value_or(""),
                                               options.openssl_timeout);
    if (!subject.ok()) return subject.error();
    record.certificate_subject = std::move(subject.value());
    record.algorithm = kAlgorithmPkcs12;
  }
  record.sha256_hex = detail::sha256_hex(pdf);
  record.id = velmora_json::new_uuid_v4();
  record.signed_at = velmora_json::now_rfc3339();
  record.signed_byte_len = pdf.size();
  record.signer_name = request.signer_name;
  record.reason = request.reason;
  record.location = request.location;
  record.page_index = request.page_index;

  SealedPdf sealed;
  sealed.bytes = detail::append_marker_line(pdf, kSealMarker, velmora_json::to_json(record));
  sealed.signature = detail::to_signature_info(std::move(record), true);
  return sealed;
}

}  // namespace velmora_pdf::sign
