#include "velmora/model/writer/notes.h"

#include <string>

namespace velmora_model::writer {

InlineNode note_marker(std::size_t n, TextMarks marks) {
  marks.superscript = true;
  marks.subscript = false;
  return InlineNode{InlineNode::Text{"[" + std::to_string(n) + "]", std::move(marks)}};
}

void append_notes(std::vector<WriterBlock>& blocks, std::vector<std::vector<WriterBlock>> notes) {
  if (notes.empty()) return;
  blocks.push_back(WriterBlock{WriterBlock::HorizontalRule{}});
  for (std::size_t i = 0; i < notes.size(); ++i) {
    std::vector<WriterBlock>& note = notes[i];
    auto* first = note.empty() ? nullptr : std::get_if<WriterBlock::Paragraph>(&note.front().value);
    if (!first) {
      note.insert(note.begin(), WriterBlock{WriterBlock::Paragraph{}});
      first = std::get_if<WriterBlock::Paragraph>(&note.front().value);
    }
    // The space a note's own number leaves before its text.
    while (!first->runs.empty()) {
      auto* t = std::get_if<InlineNode::Text>(&first->runs.front().value);
      if (!t) break;
      const std::size_t keep = t->text.find_first_not_of(" \t");
      if (keep != std::string::npos) {
        t->text.erase(0, keep);
        break;
      }
      first->runs.erase(first->runs.begin());
    }
    TextMarks bold;
    bold.bold = true;
    first->runs.insert(first->runs.begin(), InlineNode{InlineNode::Text{"[" + std::to_string(i + 1) + "] ", bold}});
    for (auto& b : note) blocks.push_back(std::move(b));
  }
}

}  // namespace velmora_model::writer
