#include "velmora/model/pdf/pdf_document_state.h"

namespace velmora_model::pdf {

std::string_view pdf_annotation_kind_name(PdfAnnotationKind kind) {
  switch (kind) {
    case PdfAnnotationKind::highlight: return "highlight";
    case PdfAnnotationKind::ink: return "ink";
    case PdfAnnotationKind::stickyNote: return "stickyNote";
    case PdfAnnotationKind::stamp: return "stamp";
    case PdfAnnotationKind::signature: return "signature";
  }
  return "highlight";
}

}  // namespace velmora_model::pdf
