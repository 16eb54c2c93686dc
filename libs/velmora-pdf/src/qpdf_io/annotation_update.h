// Annotation objects for the viewer's list: one update that puts each annotation on its page
// and takes away every annotation an earlier save of this program put there.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/pdf/pdf_document_state.h"
#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::update {

// `pdf` with the update appended; `pdf` itself when it holds none of ours and the list is
// empty. Annotations on pages the file does not have, redaction boxes and ink strokes of fewer
// than two points get no object. Fails with InvalidPdf when qpdf cannot read the file or the
// file is encrypted (its objects would have to be encrypted too).
PdfResult<std::string> write_annotation_objects(std::string_view pdf,
                                                const std::vector<velmora_model::pdf::PdfAnnotation>& annotations);

}  // namespace velmora_pdf::update
