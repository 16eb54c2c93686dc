#pragma once
// The JSON form of the PDF state and the seal records. The file side reads JSON text (messages
// end in " at line L column C"); the buffered reader reads a payload held back until its
// envelope's kind was known and the command side reads argument trees (messages without
// position). Every reader stops at the first fault and returns only its message. One writer per
// record serves files and replies: compact, every member in declaration order, absent optional
// values as null.

#include <string>
#include <string_view>
#include <vector>

#include "velmora/json/json.h"
#include "velmora/model/pdf/pdf_document_state.h"

namespace velmora_model::pdf {

velmora_json::Result<PdfDocumentState> read_pdf_document_state_json(velmora_json::Reader& r);
velmora_json::Result<PdfDocumentState> read_pdf_document_state_buffered(
    const velmora_json::Content& c);
velmora_json::Result<PdfDocumentState> read_pdf_document_state_value(const velmora_json::Value& v);

// Appends the compact payload object. Never fails; a non-finite box fraction or point
// coordinate is written as 0 so that the text always reads back.
void write_pdf_document_state_json(const PdfDocumentState& state, std::string& out);
void write_pdf_document_state_json(velmora_json::Writer& w, const PdfDocumentState& state);

// An annotation list as a whole JSON text (the annotation lines appended to PDF files): JSON
// white space around the array is allowed, anything else after it fails.
velmora_json::Result<std::vector<PdfAnnotation>> read_pdf_annotation_list_text(std::string_view text);
void write_pdf_annotation_list_json(const std::vector<PdfAnnotation>& list, std::string& out);

// The "request" argument of the seal command.
velmora_json::Result<PdfSignRequest> read_pdf_sign_request_json(velmora_json::Reader& r);
velmora_json::Result<PdfSignRequest> read_pdf_sign_request_value(const velmora_json::Value& v);

// The seal records of the seal and verification replies; the same bytes as inside a state.
void write_pdf_signature_info_json(const PdfSignatureInfo& info, std::string& out);
void write_pdf_signature_info_json(velmora_json::Writer& w, const PdfSignatureInfo& info);
void write_pdf_signature_list_json(const std::vector<PdfSignatureInfo>& list, std::string& out);
void write_pdf_signature_list_json(velmora_json::Writer& w,
                                   const std::vector<PdfSignatureInfo>& list);
// {"pdfBase64": ..., "signature": {...}}
void write_sign_pdf_output_json(const SignPdfOutput& output, std::string& out);
void write_sign_pdf_output_json(velmora_json::Writer& w, const SignPdfOutput& output);

}  // namespace velmora_model::pdf
