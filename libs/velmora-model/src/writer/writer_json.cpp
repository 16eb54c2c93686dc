#include "velmora/model/writer/writer_json.h"

#include "writer/writer_codecs.h"

namespace velmora_model::writer {

namespace vj = velmora_json;

vj::Result<WriterDocument> read_writer_document_json(vj::Reader& r) {
  WriterDocument doc{};
  VJ_TRY(vj::read_json(r, doc));
  return doc;
}

vj::Result<WriterDocument> read_writer_document_buffered(const vj::Content& c) {
  WriterDocument doc{};
  VJ_TRY(vj::from_content(c, doc));
  return doc;
}

vj::Result<WriterDocument> read_writer_document_value(const vj::Value& v) {
  WriterDocument doc{};
  VJ_TRY(vj::from_value(v, doc));
  return doc;
}

void write_writer_document_json(vj::Writer& w, const WriterDocument& doc) {
  vj::write_json(w, doc);
}

void write_writer_document_json(const WriterDocument& doc, std::string& out) {
  vj::Writer w(out);
  vj::write_json(w, doc);
}

}  // namespace velmora_model::writer
