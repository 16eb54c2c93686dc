// Builders that keep text-document test fixtures short.
#pragma once

#include "velmora/model/writer/writer_document.h"

namespace velmora_pdf::testing {

namespace w = velmora_model::writer;

inline w::InlineNode text(std::string t, w::TextMarks marks = {}) { return {w::TextRun{std::move(t), std::move(marks)}}; }
inline w::InlineNode link(std::string t, std::string href) { return {w::LinkRun{std::move(t), std::move(href), {}}}; }
inline w::WriterBlock para(std::vector<w::InlineNode> runs, w::TextAlign align = w::TextAlign::left) {
  return {w::ParagraphBlock{align, std::move(runs)}};
}
inline w::WriterBlock para(std::string t) { return para({text(std::move(t))}); }
inline w::WriterBlock heading(std::uint8_t level, std::vector<w::InlineNode> runs) {
  return {w::HeadingBlock{level, w::TextAlign::left, std::move(runs)}};
}
inline w::WriterBlock heading(std::uint8_t level, std::string t) { return heading(level, {text(std::move(t))}); }

inline w::WriterDocument doc(std::vector<w::WriterBlock> blocks) {
  w::WriterDocument d = w::WriterDocument::blank("Doc");
  d.blocks = std::move(blocks);
  return d;
}

}  // namespace velmora_pdf::testing
