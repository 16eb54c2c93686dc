#pragma once
// Stand-ins for payload codecs that have not landed yet, behind the same
// interface as the real ones (payload_dispatch.cpp picks the real codec as soon
// as its header exists). They keep the payload's keys, required keys, defaults
// and messages, and hold only empty element lists: a payload whose sheets,
// blocks, slides, annotations or seals are not empty is refused rather than
// silently emptied.

#include <string>

#include "velmora/json/json.h"
#include "velmora/model/common/office_document.h"

namespace velmora_model::common::placeholder {

using velmora_json::Content;
using velmora_json::Reader;
using velmora_json::Result;
using velmora_json::Value;

Result<calc::Workbook> read_workbook_json(Reader& r);
Result<calc::Workbook> read_workbook_buffered(const Content& c);
Result<calc::Workbook> read_workbook_value(const Value& v);
void write_workbook_json(const calc::Workbook& doc, std::string& out);

Result<writer::WriterDocument> read_writer_document_json(Reader& r);
Result<writer::WriterDocument> read_writer_document_buffered(const Content& c);
Result<writer::WriterDocument> read_writer_document_value(const Value& v);
void write_writer_document_json(const writer::WriterDocument& doc, std::string& out);

Result<slides::Presentation> read_presentation_json(Reader& r);
Result<slides::Presentation> read_presentation_buffered(const Content& c);
Result<slides::Presentation> read_presentation_value(const Value& v);
void write_presentation_json(const slides::Presentation& doc, std::string& out);

Result<pdf::PdfDocumentState> read_pdf_document_state_json(Reader& r);
Result<pdf::PdfDocumentState> read_pdf_document_state_buffered(const Content& c);
Result<pdf::PdfDocumentState> read_pdf_document_state_value(const Value& v);
void write_pdf_document_state_json(const pdf::PdfDocumentState& doc, std::string& out);

}  // namespace velmora_model::common::placeholder
