// Where comments stand in the text. The model keeps a comment's quoted passage, not a position,
// so the file writers anchor each comment at the first place its quote occurs.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "velmora/model/writer/writer_document.h"

namespace velmora_model::writer {

// A place in the text: the index of a paragraph or heading in reading order (lists, quotes and
// table cells walked depth first) and a byte offset into its text.
struct TextPoint {
  std::size_t block = 0;
  std::size_t offset = 0;
  bool operator==(const TextPoint&) const = default;
};

struct CommentAnchor {
  TextPoint start;
  TextPoint end;
  bool operator==(const CommentAnchor&) const = default;
};

// The text of a paragraph or heading as the editor quotes it: a line break reads as one space.
std::string inline_plain_text(const std::vector<InlineNode>& runs);

// Calls f(runs) for every paragraph and heading in reading order.
template <class F>
void for_each_text_block(const std::vector<WriterBlock>& blocks, F&& f);

// One entry per comment: the first occurrence of its quote in the text, paragraphs joined by one
// space, or nothing when the quote is blank or does not occur.
std::vector<std::optional<CommentAnchor>> locate_comment_anchors(const WriterDocument& doc);

template <class F>
void for_each_text_block(const std::vector<WriterBlock>& blocks, F&& f) {
  for (const WriterBlock& block : blocks) {
    if (const auto* p = std::get_if<WriterBlock::Paragraph>(&block.value)) {
      f(p->runs);
    } else if (const auto* h = std::get_if<WriterBlock::Heading>(&block.value)) {
      f(h->runs);
    } else if (const auto* b = std::get_if<WriterBlock::BulletList>(&block.value)) {
      for (const auto& item : b->items) for_each_text_block(item, f);
    } else if (const auto* o = std::get_if<WriterBlock::OrderedList>(&block.value)) {
      for (const auto& item : o->items) for_each_text_block(item, f);
    } else if (const auto* q = std::get_if<WriterBlock::Blockquote>(&block.value)) {
      for_each_text_block(q->blocks, f);
    } else if (const auto* t = std::get_if<WriterBlock::Table>(&block.value)) {
      for (const auto& row : t->rows)
        for (const auto& cell : row.cells) for_each_text_block(cell.blocks, f);
    }
  }
}

}  // namespace velmora_model::writer
