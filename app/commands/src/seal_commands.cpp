// sign_pdf_cmd and verify_pdf_cmd: the PDF travels as base64 text both ways. A seal is logged
// only once it is made; a check records nothing.
#include "command_table.h"
#include "velmora/core/logger.h"
#include "velmora/core/pdf_seal.h"
#include "velmora/json/base64.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/pdf/pdf_json.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_lib::commands {

namespace model_pdf = velmora_model::pdf;
namespace logger = velmora_core::logger;

CommandReply sign_pdf_cmd(const CommandArgs& args) {
  auto pdf_base64 = args.text("pdfBase64");
  if (!pdf_base64.ok()) return failure(pdf_base64.error());
  auto request = args.record<model_pdf::PdfSignRequest>("request", model_pdf::read_pdf_sign_request_value);
  if (!request.ok()) return failure(request.error());
  auto sealed = velmora_core::service::sign_pdf_document(pdf_base64.value(), request.value());
  if (!sealed.ok()) return failure(sealed.error().message());
  logger::append_log(logger::default_logs_dir(), "INFO", "pdf-sign",
                     "Signed PDF as " + sealed.value().signature.signer_name);
  std::string out;
  model_pdf::write_sign_pdf_output_json(sealed.value(), out);
  return success(std::move(out));
}

CommandReply verify_pdf_cmd(const CommandArgs& args) {
  auto pdf_base64 = args.text("pdfBase64");
  if (!pdf_base64.ok()) return failure(pdf_base64.error());
  auto bytes = velmora_json::base64_decode(velmora_json::trim_unicode_whitespace(pdf_base64.value()));
  if (!bytes.ok()) return failure("Invalid PDF payload: " + bytes.error().message());
  std::string out;
  model_pdf::write_pdf_signature_list_json(velmora_pdf::sign::verify_pdf_signatures(bytes.value()), out);
  return success(std::move(out));
}

}  // namespace velmora_lib::commands
