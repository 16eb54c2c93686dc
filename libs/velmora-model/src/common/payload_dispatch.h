#pragma once
// One dispatch point from a document kind to its payload codec, shared by the
// file side and the command side so that both read and write alike.

#include "velmora/json/json.h"
#include "velmora/model/common/office_document.h"

namespace velmora_model::common::payload {

velmora_json::Result<OfficeDocument> read_json(DocumentKind kind, velmora_json::Reader& r);
velmora_json::Result<OfficeDocument> read_buffered(DocumentKind kind, const velmora_json::Content& c);
velmora_json::Result<OfficeDocument> read_value(DocumentKind kind, const velmora_json::Value& v);
// The payload object, written as one value of `w` (compact).
void write(velmora_json::Writer& w, const OfficeDocument& document);

}  // namespace velmora_model::common::payload
