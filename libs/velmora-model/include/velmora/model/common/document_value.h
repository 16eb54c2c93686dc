#pragma once
// The envelope and the kind and format names on the command side: read from
// the argument tree (keys sorted and unique, messages without position) and
// written into an open reply object. The bytes written are those of the file
// side.

#include "velmora/json/json.h"
#include "velmora/model/common/document_json.h"

namespace velmora_model::common {

// The value of an envelope's "kind": a name as a string or a one-entry object
// {name: null}. Fails with "unknown variant …", "invalid type: …, expected
// string or map", "invalid value: map, expected map with a single key" or
// "invalid type: …, expected unit".
velmora_json::Result<DocumentKind> read_document_kind_tag(const velmora_json::Value& v);
// The same rules for a DocumentKind or a FileFormat given as a value.
velmora_json::Result<DocumentKind> read_document_kind_value(const velmora_json::Value& v);
velmora_json::Result<FileFormat> read_file_format_value(const velmora_json::Value& v);
// The payload of a known kind from the argument tree.
velmora_json::Result<OfficeDocument> read_document_payload_value(DocumentKind kind,
                                                                 const velmora_json::Value& v);
// A whole envelope argument: an object with "kind" and "payload" (other keys
// ignored) or the array [kind, payload].
velmora_json::Result<OfficeDocument> read_document_value(const velmora_json::Value& v);

// Append to an open reply object: a comma unless first, the key, the value.
void write_document_entry(velmora_json::Writer& w, const OfficeDocument& document);
void write_format_field(velmora_json::Writer& w, FileFormat format);
void write_kind_field(velmora_json::Writer& w, DocumentKind kind);

}  // namespace velmora_model::common
