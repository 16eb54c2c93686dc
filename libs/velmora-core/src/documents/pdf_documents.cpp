#include "documents/pdf_documents.h"

#include "velmora/json/base64.h"
#include "velmora/pdf/sign/sign.h"

namespace velmora_core::service::detail {

namespace model_pdf = velmora_model::pdf;
namespace sign = velmora_pdf::sign;

CoreResult<velmora_model::common::OfficeDocument> read_pdf_file(std::string_view bytes,
                                                                std::string_view name) {
  if (bytes.size() < 5 || !bytes.starts_with("%PDF-")) {
    return CoreError::pdf(
        velmora_pdf::PdfError::invalid_pdf("File does not begin with %PDF- header").message());
  }
  model_pdf::PdfDocumentState state;
  state.metadata.title = std::string(name);
  state.pdf_base64 = velmora_json::base64_encode(bytes);
  state.page_count = sign::count_pdf_pages(bytes);
  state.signatures = sign::verify_pdf_signatures(bytes);
  state.annotations = sign::extract_pdf_annotations(bytes);
  return velmora_model::common::OfficeDocument{std::move(state)};
}

CoreResult<std::string> embed_pdf_document(std::string bytes,
                                           const velmora_model::common::OfficeDocument& document) {
  const auto& state = std::get<model_pdf::PdfDocumentState>(document.payload);
  auto embedded = sign::embed_pdf_annotations(bytes, state.annotations);
  if (!embedded.ok()) return CoreError::pdf(embedded.error().message());
  return std::move(embedded).value();
}

}  // namespace velmora_core::service::detail
