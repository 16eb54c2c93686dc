// Footnotes and endnotes as the editor keeps its own: the marker "[n]" (superscript) in the text
// and, after a rule at the end of the document, each note's blocks led by "[n] " in bold.
#pragma once

#include <cstddef>
#include <vector>

#include "velmora/model/writer/writer_block.h"

namespace velmora_model::writer {

// The marker of the n-th note (counted from 1), in the marks of the text around it.
InlineNode note_marker(std::size_t n, TextMarks marks);

// Appends the rule and the notes in order; the n-th note is notes[n - 1]. A note without a
// paragraph first gets one for its number; white space before its text is dropped.
void append_notes(std::vector<WriterBlock>& blocks, std::vector<std::vector<WriterBlock>> notes);

}  // namespace velmora_model::writer
