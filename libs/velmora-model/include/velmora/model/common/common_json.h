#pragma once
// Named readers and field writers of the common records. The file side reads
// JSON text (messages carry the position), the buffered readers read a payload
// held back until its envelope's kind was known, and the command side reads
// the argument tree (messages carry no position). Each reader stops at the
// first fault and returns only the message.

#include <optional>

#include "velmora/json/json.h"
#include "velmora/model/common/common_codecs.h"

namespace velmora_model::common {

using velmora_json::Content;
using velmora_json::Reader;
using velmora_json::Result;
using velmora_json::Value;
using velmora_json::Writer;

// ---- file side (JSON text)
Result<DocumentMetadata> read_document_metadata_json(Reader& r);
Result<PageSetup> read_page_setup_json(Reader& r);
Result<PageMargins> read_page_margins_json(Reader& r);
Result<PageSizeKind> read_page_size_kind_json(Reader& r);
Result<PassthroughList> read_passthrough_list_json(Reader& r);
// Inside a payload's array form: the next element as the passthrough list, or
// nothing when the array has no more elements (the payload then keeps an
// empty list). `first` is the element flag of Reader::next_element.
Result<std::optional<PassthroughList>> read_next_passthrough_element(Reader& r, bool& first);

// ---- buffered content
Result<DocumentMetadata> read_document_metadata_buffered(const Content& c);
Result<PageSetup> read_page_setup_buffered(const Content& c);
Result<PageMargins> read_page_margins_buffered(const Content& c);
Result<PageSizeKind> read_page_size_kind_buffered(const Content& c);
Result<PassthroughList> read_passthrough_list_buffered(const Content& c);

// ---- command side (argument tree)
Result<DocumentMetadata> read_document_metadata_value(const Value& v);
Result<PageSetup> read_page_setup_value(const Value& v);
Result<PageMargins> read_page_margins_value(const Value& v);
Result<PageSizeKind> read_page_size_kind_value(const Value& v);
Result<PassthroughList> read_passthrough_list_value(const Value& v);

// ---- field writers: a comma unless first, the key, the compact value. The
// same bytes serve files and replies.
void write_metadata_field(Writer& w, const DocumentMetadata& metadata);
void write_page_setup_field(Writer& w, const PageSetup& setup);
void write_passthrough_field(Writer& w, const PassthroughList& parts);

}  // namespace velmora_model::common
