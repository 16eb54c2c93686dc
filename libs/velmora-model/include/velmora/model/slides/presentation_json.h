#pragma once
// The JSON form of a presentation. The file side reads JSON text (messages end in
// " at line L column C"); the buffered reader reads a payload held back until its envelope's
// kind was known and the command side reads an argument tree (messages without position; also
// the bare "presentation" argument of the handout export). Every reader stops at the first
// fault and returns only its message. One writer serves files and replies.

#include <string>

#include "velmora/json/json.h"
#include "velmora/model/slides/presentation.h"

namespace velmora_model::slides {

velmora_json::Result<Presentation> read_presentation_json(velmora_json::Reader& r);
velmora_json::Result<Presentation> read_presentation_buffered(const velmora_json::Content& c);
velmora_json::Result<Presentation> read_presentation_value(const velmora_json::Value& v);

// Appends the compact payload object. Never fails; a size, position or chart value that is not
// finite is written as its default so that the text always reads back.
void write_presentation_json(const Presentation& deck, std::string& out);
void write_presentation_json(velmora_json::Writer& w, const Presentation& deck);

}  // namespace velmora_model::slides
