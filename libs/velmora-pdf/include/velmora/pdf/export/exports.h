// The PDF exports of the four document views: text documents, spreadsheets, presentations
// and handouts. Each reads its document in place, draws through the page canvas and returns
// the bytes of a complete file. None fails: bad content degrades to a placeholder or nothing,
// numbers that are not finite are drawn as 0, and a page size that is not a positive finite
// number takes its kind's default.
#pragma once

#include <string>

#include "velmora/model/slides/presentation.h"
#include "velmora/model/workbook/workbook.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_pdf::exports {

// Flowing layout on the document's own pages (A4 portrait when its size is unusable), with
// header, footer, page numbers, watermark, columns, an outline of the headings and links.
std::string export_writer_to_pdf(const velmora_model::writer::WriterDocument& document);

// Every sheet on A4 landscape pages with a fixed grid (columns A to J, rows 1 to 501) and its
// charts below; the values come from a recalculated copy of the workbook.
std::string export_calc_to_pdf(const velmora_model::calc::Workbook& workbook);

// One page per visible slide, of the deck's size (960 x 540 when that is unusable).
std::string export_slides_to_pdf(const velmora_model::slides::Presentation& presentation);

// A4 portrait pages with two visible slides each as thumbnails, their notes and writing lines.
std::string export_slides_handout_to_pdf(const velmora_model::slides::Presentation& presentation);

}  // namespace velmora_pdf::exports
