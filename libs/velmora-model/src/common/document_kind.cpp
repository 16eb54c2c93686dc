#include "velmora/model/common/document_kind.h"

namespace velmora_model::common {

std::string_view document_kind_name(DocumentKind kind) {
  return kDocumentKindNames[static_cast<std::size_t>(kind)];
}

std::string_view document_kind_variant_name(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::writer: return "Writer";
    case DocumentKind::calc: return "Calc";
    case DocumentKind::slides: return "Slides";
    case DocumentKind::pdf: return "Pdf";
  }
  return "Writer";
}

}  // namespace velmora_model::common
