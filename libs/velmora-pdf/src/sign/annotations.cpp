#include "file_tail.h"
#include "line_scan.h"
#include "pdf_header.h"
#include "qpdf_io/annotation_update.h"
#include "update/annotation_drawing.h"
#include "velmora/model/pdf/pdf_json.h"
#include "velmora/pdf/sign/sign.h"

#include <set>

namespace velmora_pdf::sign {

namespace {

// A redaction box covers text that stays in the page content, which this layer never changes.
bool is_redaction_box(const PdfAnnotation& annotation) {
  return annotation.kind == velmora_model::pdf::PdfAnnotationKind::highlight &&
         annotation.text && *annotation.text == "REDACT";
}

// The list of the last readable annotation line; none when the file holds no readable line.
std::optional<std::vector<PdfAnnotation>> line_list(std::string_view bytes) {
  std::optional<std::vector<PdfAnnotation>> current;
  detail::for_each_marker_line(bytes, kAnnotationMarker, [&](std::string_view json) {
    auto list = velmora_model::pdf::read_pdf_annotation_list_text(json);
    if (list.ok()) current = std::move(list.value());
  });
  return current;
}

std::set<std::string> ids_of(const std::vector<PdfAnnotation>& list) {
  std::set<std::string> out;
  for (const auto& a : list) out.insert(a.id);
  return out;
}

}  // namespace

PdfResult<std::string> embed_pdf_annotations(std::string_view pdf,
                                             const std::vector<PdfAnnotation>& annotations) {
  if (!detail::has_pdf_header(pdf)) return detail::missing_header();
  for (const auto& annotation : annotations) {
    if (is_redaction_box(annotation))
      return PdfError::invalid_pdf("Redaction boxes must be applied before the PDF is written");
  }
  // A list the file already holds is not written again: a save with nothing to change must
  // leave the bytes (and a signature over all of them) as they are.
  if (annotations == extract_pdf_annotations(pdf)) return std::string(pdf);
  const bool has_line = detail::find_bytes(pdf, kAnnotationMarker, 0) != std::string_view::npos;
  // Objects of ours are looked for only where the intent's name appears in the bytes.
  const bool may_hold_objects = detail::find_bytes(pdf, update::kOurIntent, 0) != std::string_view::npos;
  // An empty list is written only to supersede an earlier line; the marker anywhere in the
  // file counts, as the file's text would show it.
  if (annotations.empty() && !has_line && !may_hold_objects) return std::string(pdf);
  std::string out;
  // Files qpdf cannot update (encrypted, unreadable) keep their annotations in the line only.
  auto with_objects = update::write_annotation_objects(pdf, annotations);
  if (with_objects.ok()) out = std::move(with_objects).value();
  else out.assign(pdf);
  if (annotations.empty() && !has_line) return out;
  std::string json;
  velmora_model::pdf::write_pdf_annotation_list_json(annotations, json);
  return detail::append_marker_line(out, kAnnotationMarker, json);
}

std::vector<PdfAnnotation> extract_pdf_annotations(std::string_view bytes) {
  auto line = line_list(bytes);
  // Programs that rewrite a file drop comment lines but keep our annotation objects, and a
  // program that edits annotations leaves the line behind: the objects then tell the list.
  if (detail::find_bytes(bytes, update::kOurIntent, 0) == std::string_view::npos) return line.value_or(std::vector<PdfAnnotation>{});
  auto objects = update::read_annotation_objects(bytes);
  if (!objects || objects->objects == 0) return line.value_or(std::vector<PdfAnnotation>{});
  if (line && ids_of(*line) == ids_of(objects->records)) return std::move(*line);
  // Objects of an older save carry no record: while the line lists them, it is the better guess.
  if (line && objects->records.size() < objects->objects) return std::move(*line);
  return std::move(objects->records);
}

}  // namespace velmora_pdf::sign
