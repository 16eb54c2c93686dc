#pragma once

#include <variant>

#include "velmora/model/common/document_kind.h"
#include "velmora/model/pdf/pdf_document_state.h"
#include "velmora/model/slides/presentation.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_model::common {

// One open document of any kind. The alternative's index is its DocumentKind;
// the envelope owns its payload by value and holds nothing else.
struct OfficeDocument {
  using Payload = std::variant<writer::WriterDocument, calc::Workbook, slides::Presentation,
                               pdf::PdfDocumentState>;
  Payload payload;

  DocumentKind kind() const { return static_cast<DocumentKind>(payload.index()); }

  bool operator==(const OfficeDocument&) const = default;
};

}  // namespace velmora_model::common
