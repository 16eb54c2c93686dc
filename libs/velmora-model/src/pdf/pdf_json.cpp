#include "velmora/model/pdf/pdf_json.h"

#include "pdf/pdf_codecs.h"

namespace velmora_model::pdf {

namespace vj = velmora_json;

namespace {

template <class T, class Source, class ReadFn>
vj::Result<T> read_fresh(const Source& source, ReadFn read) {
  T out{};
  VJ_TRY(read(source, out));
  return out;
}

}  // namespace

vj::Result<PdfDocumentState> read_pdf_document_state_json(vj::Reader& r) {
  PdfDocumentState state{};
  VJ_TRY(vj::read_json(r, state));
  return state;
}

vj::Result<PdfDocumentState> read_pdf_document_state_buffered(const vj::Content& c) {
  return read_fresh<PdfDocumentState>(c, vj::from_content<PdfDocumentState>);
}

vj::Result<PdfDocumentState> read_pdf_document_state_value(const vj::Value& v) {
  return read_fresh<PdfDocumentState>(v, vj::from_value<PdfDocumentState>);
}

void write_pdf_document_state_json(vj::Writer& w, const PdfDocumentState& state) {
  vj::write_json(w, state);
}

void write_pdf_document_state_json(const PdfDocumentState& state, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, state);
}

vj::Result<std::vector<PdfAnnotation>> read_pdf_annotation_list_text(std::string_view text) {
  return vj::parse_json<std::vector<PdfAnnotation>>(text);
}

void write_pdf_annotation_list_json(const std::vector<PdfAnnotation>& list, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, list);
}

vj::Result<PdfSignRequest> read_pdf_sign_request_json(vj::Reader& r) {
  PdfSignRequest request{};
  VJ_TRY(vj::read_json(r, request));
  return request;
}

vj::Result<PdfSignRequest> read_pdf_sign_request_value(const vj::Value& v) {
  return read_fresh<PdfSignRequest>(v, vj::from_value<PdfSignRequest>);
}

void write_pdf_signature_info_json(vj::Writer& w, const PdfSignatureInfo& info) {
  vj::write_json(w, info);
}

void write_pdf_signature_info_json(const PdfSignatureInfo& info, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, info);
}

void write_pdf_signature_list_json(vj::Writer& w, const std::vector<PdfSignatureInfo>& list) {
  vj::write_json(w, list);
}

void write_pdf_signature_list_json(const std::vector<PdfSignatureInfo>& list, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, list);
}

void write_sign_pdf_output_json(vj::Writer& w, const SignPdfOutput& output) {
  vj::write_json(w, output);
}

void write_sign_pdf_output_json(const SignPdfOutput& output, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, output);
}

}  // namespace velmora_model::pdf
