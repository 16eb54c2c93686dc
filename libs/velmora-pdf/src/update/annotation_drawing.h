// What one annotation of the viewer's list becomes in the PDF itself: an annotation of the
// matching kind with an appearance drawn the way the viewer draws it, so that every reader
// shows it alike. Nothing here touches a file; the objects are put together by the caller.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "canvas/embedded_font.h"
#include "update/page_frame.h"
#include "velmora/model/pdf/pdf_document_state.h"
#include "velmora/pdf/canvas/image.h"

namespace velmora_pdf::update {

// The intent that marks an annotation as drawn from the annotation list of this program.
inline constexpr std::string_view kOurIntent = "VelmoraAnnotation";
// Annotations are named "velmora:" and the record's identifier.
inline constexpr std::string_view kNamePrefix = "velmora:";

struct AnnotationDrawing {
  std::string subtype;  // "Highlight", "Ink", "Text", "FreeText" or "Stamp"
  UserRect rect;
  // The entries of the annotation dictionary besides /Type, /Subtype, /Rect, /P and /AP.
  std::string entries;
  // The appearance, drawn upright in a box of this size (points of the page as shown).
  double width = 0;
  double height = 0;
  std::array<double, 6> matrix{1, 0, 0, 1, 0, 0};
  std::string content;
  // Font resources the content names ("F1", "F2", "F6" for the lira sign and "ZaDb" for
  // ZapfDingbats), each once.
  std::vector<std::string> fonts;
  // The system fonts it shows as /E1, /E2 …: each font and the codes of its characters.
  std::vector<std::pair<int, canvas::detail::FontCodes>> embedded_fonts;
  // Drawn as /Im1 when present.
  std::optional<canvas::PdfImage> image;
  // The graphics state /GS1 the content sets, as a dictionary; empty when it sets none.
  std::string graphics_state;
};

// Nothing for what is not written as an annotation: a redaction box, or an ink stroke of fewer
// than two points.
std::optional<AnnotationDrawing> draw_annotation(const velmora_model::pdf::PdfAnnotation& annotation,
                                                 const PageFrame& frame);

// A number as the objects of an update write it: fixed decimals, free of the locale.
std::string pdf_number(double value, int decimals = 2);

// "D:YYYYMMDDHHmmSSZ" (or with the offset as +HH'mm') from an RFC 3339 time; nothing for other text.
std::optional<std::string> pdf_date(std::string_view rfc3339);

}  // namespace velmora_pdf::update
