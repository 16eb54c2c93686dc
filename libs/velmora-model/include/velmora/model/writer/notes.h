// Footnotes and endnotes as the editor keeps them: the marker "[n]" (superscript, its marks naming
// the kind) in the text and, after a rule at the end of the document, each note's blocks led by
// "[n] " in bold. The file writers turn that shape back into the format's own notes.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "velmora/model/writer/writer_block.h"

namespace velmora_model::writer {

inline constexpr std::string_view kFootnote = "footnote";
inline constexpr std::string_view kEndnote = "endnote";

// The marker of the n-th note (counted from 1), in the marks of the text around it.
InlineNode note_marker(std::size_t n, TextMarks marks, std::string_view kind = kFootnote);

// Appends the rule and the notes in order; the n-th note is notes[n - 1]. A note without a
// paragraph first gets one for its number; white space before its text is dropped.
void append_notes(std::vector<WriterBlock>& blocks, std::vector<std::vector<WriterBlock>> notes);

// The notes of a document in the shape above, for a writer.
struct DocumentNotes {
  // Where the rule before the notes stands among the top-level blocks: the body ends there.
  std::size_t body_end = 0;
  struct Note {
    bool endnote = false;
    // Top-level block indexes [first, last) of the note; its first block is a paragraph whose
    // first `lead` bytes are the "[n] " the editor shows.
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t lead = 0;
  };
  std::vector<Note> notes;
  // The marker runs in the body, to the index of their note.
  std::unordered_map<const InlineNode*, std::size_t> markers;
};

// Finds the notes block and one superscript "[n]" marker in the body for each of its notes.
// Nothing when the document has no notes, or its markers and notes do not match one to one:
// such a document is written as the text it shows.
std::optional<DocumentNotes> find_notes(const std::vector<WriterBlock>& blocks);

}  // namespace velmora_model::writer
