// HTML pages to text documents (a tag walker for the elements a text document can hold) and
// text documents to standalone HTML pages.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/writer/writer_document.h"

namespace velmora_core::html_io {

// Never fails: unknown tags are ignored, an unterminated tag ends the walk, and a text
// without blocks gives the blank document titled `title`.
velmora_model::writer::WriterDocument html_to_writer(std::string_view html, std::string_view title);

// The value of attribute `name` (lower case) in a tag's text, entity-decoded; nothing when the
// attribute is missing or its quote is never closed.
std::optional<std::string> extract_html_attr(std::string_view tag, std::string_view name);

// &amp; &lt; &gt; &quot; &apos; &nbsp; (as a plain space) and numeric references; anything
// else stays literal.
std::string decode_html_entities(std::string_view text);

}  // namespace velmora_core::html_io

namespace velmora_core::markdown {

// A whole page on one line. Never fails; link targets other than web, mail and relative
// addresses (javascript:, vbscript:, data: other than images) are written as plain text.
std::string writer_to_html(const velmora_model::writer::WriterDocument& document);
void write_block_html(const velmora_model::writer::WriterBlock& block, std::string& out);
void write_runs_html(const std::vector<velmora_model::writer::InlineNode>& runs, std::string& out);

}  // namespace velmora_core::markdown
