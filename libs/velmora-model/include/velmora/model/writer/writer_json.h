#pragma once
// The JSON form of a text document. The file side reads JSON text (messages end in
// " at line L column C"); the buffered reader reads a payload held back until its envelope's
// kind was known and the command side reads the argument tree (messages without position).
// Every reader stops at the first fault and returns only its message. One writer serves files
// and replies: compact, every key in declaration order, absent values as null.

#include <string>

#include "velmora/json/json.h"
#include "velmora/model/writer/writer_document.h"

namespace velmora_model::writer {

velmora_json::Result<WriterDocument> read_writer_document_json(velmora_json::Reader& r);
velmora_json::Result<WriterDocument> read_writer_document_buffered(const velmora_json::Content& c);
velmora_json::Result<WriterDocument> read_writer_document_value(const velmora_json::Value& v);

// Appends the compact payload object. Never fails.
void write_writer_document_json(const WriterDocument& doc, std::string& out);
void write_writer_document_json(velmora_json::Writer& w, const WriterDocument& doc);

}  // namespace velmora_model::writer
