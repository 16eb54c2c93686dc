#include "velmora/model/common/common_json.h"

namespace velmora_model::common {
namespace {

template <class T, class Source>
Result<T> read_as(Source& source) {
  T out{};
  VJ_TRY(velmora_json::Codec<T>::read(source, out));
  return out;
}

}  // namespace

Result<DocumentMetadata> read_document_metadata_json(Reader& r) { return read_as<DocumentMetadata>(r); }
Result<PageSetup> read_page_setup_json(Reader& r) { return read_as<PageSetup>(r); }
Result<PageMargins> read_page_margins_json(Reader& r) { return read_as<PageMargins>(r); }
Result<PageSizeKind> read_page_size_kind_json(Reader& r) { return read_as<PageSizeKind>(r); }
Result<PassthroughList> read_passthrough_list_json(Reader& r) { return read_as<PassthroughList>(r); }

Result<std::optional<PassthroughList>> read_next_passthrough_element(Reader& r, bool& first) {
  VJ_TRY_ASSIGN(bool more, r.next_element(first));
  if (!more) return std::optional<PassthroughList>();
  VJ_TRY_ASSIGN(PassthroughList parts, read_passthrough_list_json(r));
  return std::optional<PassthroughList>(std::move(parts));
}

Result<DocumentMetadata> read_document_metadata_buffered(const Content& c) { return read_as<DocumentMetadata>(c); }
Result<PageSetup> read_page_setup_buffered(const Content& c) { return read_as<PageSetup>(c); }
Result<PageMargins> read_page_margins_buffered(const Content& c) { return read_as<PageMargins>(c); }
Result<PageSizeKind> read_page_size_kind_buffered(const Content& c) { return read_as<PageSizeKind>(c); }
Result<PassthroughList> read_passthrough_list_buffered(const Content& c) { return read_as<PassthroughList>(c); }

Result<DocumentMetadata> read_document_metadata_value(const Value& v) { return read_as<DocumentMetadata>(v); }
Result<PageSetup> read_page_setup_value(const Value& v) { return read_as<PageSetup>(v); }
Result<PageMargins> read_page_margins_value(const Value& v) { return read_as<PageMargins>(v); }
Result<PageSizeKind> read_page_size_kind_value(const Value& v) { return read_as<PageSizeKind>(v); }
Result<PassthroughList> read_passthrough_list_value(const Value& v) { return read_as<PassthroughList>(v); }

void write_metadata_field(Writer& w, const DocumentMetadata& metadata) {
  w.key("metadata");
  velmora_json::write_json(w, metadata);
}

void write_page_setup_field(Writer& w, const PageSetup& setup) {
  w.key("pageSetup");
  velmora_json::write_json(w, setup);
}

void write_passthrough_field(Writer& w, const PassthroughList& parts) {
  w.key("passthrough");
  velmora_json::write_json(w, parts);
}

}  // namespace velmora_model::common
