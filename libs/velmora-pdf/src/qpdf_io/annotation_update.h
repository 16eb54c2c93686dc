// Annotation objects for the viewer's list: one update that puts each annotation on its page
// and takes away every annotation an earlier save of this program put there, and the reading
// back of their records.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/pdf/pdf_document_state.h"
#include "velmora/pdf/pdf_error.h"

namespace velmora_pdf::update {

// `pdf` with the update appended; `pdf` itself when it holds none of ours and the list is
// empty. Annotations on pages the file does not have, redaction boxes and ink strokes of fewer
// than two points get no object; the objects of an encrypted file are encrypted with its key.
// Fails with InvalidPdf when qpdf cannot read the file, or the file is encrypted in a way this
// cannot write or forbids changing annotations.
PdfResult<std::string> write_annotation_objects(std::string_view pdf,
                                                const std::vector<velmora_model::pdf::PdfAnnotation>& annotations);

// The key of an annotation of ours that names a stream holding its record as a one-element
// JSON list, so that the list can be read back after another program dropped the annotation line.
inline constexpr std::string_view kRecordKey = "VelmoraRecord";

struct OwnAnnotations {
  // Records in page order, then in the order of each page's list.
  std::vector<velmora_model::pdf::PdfAnnotation> records;
  // How many annotations of ours the pages hold, with or without a readable record.
  std::size_t objects = 0;
};

// The annotations of ours on the file's pages; none when qpdf cannot read the file. Never throws.
std::optional<OwnAnnotations> read_annotation_objects(std::string_view pdf);

}  // namespace velmora_pdf::update
