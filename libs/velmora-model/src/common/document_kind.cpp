#include "velmora/model/common/document_kind.h"

namespace velmora_model::common {

std::string_view document_kind_name(DocumentKind kind) {
  switch (kind) {
    case DocumentKind::writer: return "writer";
    case DocumentKind::calc: return "calc";
    case DocumentKind::slides: return "slides";
    case DocumentKind::pdf: return "pdf";
  }
  return "writer";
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
