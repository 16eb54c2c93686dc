/*
 * Routes a payload to the codec of its document kind, for reading from text, buffered content or a
 * value tree, and for writing. The three readers share one macro and differ only in the function
 * suffix and the source handed to it; wrap then lifts the codec's result into an OfficeDocument. A
 * new kind needs a case both in the macro and in the switch of write.
 */
#include "payload_dispatch.h"

#include <string>
#include <utility>

#include "velmora/model/pdf/pdf_json.h"
#include "velmora/model/slides/presentation_json.h"
#include "velmora/model/workbook/workbook_json.h"
#include "velmora/model/writer/writer_json.h"

namespace text_codec = velmora_model::writer;
namespace calc_codec = velmora_model::calc;
namespace slides_codec = velmora_model::slides;
namespace pdf_codec = velmora_model::pdf;

namespace velmora_model::common::payload {
namespace {

// Passes an error on unchanged and moves a good payload into the document, so the codecs need not
// know about OfficeDocument.
template <class T>
velmora_json::Result<OfficeDocument> wrap(velmora_json::Result<T>&& r) {
  if (!r.ok()) return std::move(r).error();
  return OfficeDocument{std::move(r).value()};
}

// Reads with the codec of `kind` from any source the four codecs accept.
#define VELMORA_PAYLOAD_READ(suffix, source)                                         \
  switch (kind) {                                                                    \
    case DocumentKind::writer: return wrap(text_codec::read_writer_document_##suffix(source)); \
    case DocumentKind::calc: return wrap(calc_codec::read_workbook_##suffix(source));         \
    case DocumentKind::slides: return wrap(slides_codec::read_presentation_##suffix(source)); \
    case DocumentKind::pdf: return wrap(pdf_codec::read_pdf_document_state_##suffix(source)); \
  }                                                                                  \
  return velmora_json::Error("unknown document kind")

}  // namespace

// The suffix json makes the writer case call read_writer_document_json. A kind outside the four
// cases falls past the switch to the "unknown document kind" error.
velmora_json::Result<OfficeDocument> read_json(DocumentKind kind, velmora_json::Reader& r) {
  VELMORA_PAYLOAD_READ(json, r);
}

velmora_json::Result<OfficeDocument> read_buffered(DocumentKind kind, const velmora_json::Content& c) {
  VELMORA_PAYLOAD_READ(buffered, c);
}

velmora_json::Result<OfficeDocument> read_value(DocumentKind kind, const velmora_json::Value& v) {
  VELMORA_PAYLOAD_READ(value, v);
}

void write(velmora_json::Writer& w, const OfficeDocument& document) {
  // The payload writers append compact text to a byte buffer; an empty raw
  // value lets `w` account for the value they append.
  w.raw("");
  // Must be a reference: the codecs append to the bytes of w itself, and a copy would lose the
  // payload.
  std::string& out = w.buffer();
  // The indices tie each kind to its slot in payload: writer 0, calc 1, slides 2, pdf 3. They have
  // to change together with the order of those slots.
  switch (document.kind()) {
    case DocumentKind::writer:
      text_codec::write_writer_document_json(std::get<0>(document.payload), out);
      break;
    case DocumentKind::calc:
      calc_codec::write_workbook_json(std::get<1>(document.payload), out);
      break;
    case DocumentKind::slides:
      slides_codec::write_presentation_json(std::get<2>(document.payload), out);
      break;
    case DocumentKind::pdf:
      pdf_codec::write_pdf_document_state_json(std::get<3>(document.payload), out);
      break;
  }
}

}  // namespace velmora_model::common::payload
