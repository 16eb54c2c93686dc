// Small builders that keep text-document expectations readable in tests.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "velmora/model/writer/writer_document.h"
#include "velmora/model/writer/writer_json.h"

namespace velmora_core::testing {

using velmora_model::writer::InlineNode;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TableRowData;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;

// Marks left out mean a plain run, which is what the parser must give for unmarked text.
inline InlineNode text(std::string t, TextMarks marks = {}) {
  return InlineNode{InlineNode::Text{std::move(t), std::move(marks)}};
}
inline TextMarks bold() { TextMarks m; m.bold = true; return m; }
inline TextMarks italic() { TextMarks m; m.italic = true; return m; }
inline TextMarks bold_italic() { TextMarks m; m.bold = m.italic = true; return m; }
inline TextMarks code() { TextMarks m; m.code = true; return m; }
inline TextMarks strike() { TextMarks m; m.strike = true; return m; }
inline InlineNode link(std::string t, std::string href, TextMarks marks = {}) {
  return InlineNode{InlineNode::Link{std::move(t), std::move(href), std::move(marks)}};
}
// An empty list gives a paragraph with no runs at all. That differs from p(""), which holds one
// run with empty text, so expectations for empty table cells have to use this form.
inline WriterBlock p(std::vector<InlineNode> runs) {
  WriterBlock::Paragraph para;
  para.runs = std::move(runs);
  return WriterBlock{std::move(para)};
}
inline WriterBlock p(std::string t) { return p(std::vector<InlineNode>{text(std::move(t))}); }
// The level is stored as given, with no clamping, so any limit seen in a test comes from the code
// under test.
inline WriterBlock h(std::uint8_t level, std::vector<InlineNode> runs) {
  WriterBlock::Heading head;
  head.level = level;
  head.runs = std::move(runs);
  return WriterBlock{std::move(head)};
}
inline WriterBlock h(std::uint8_t level, std::string t) { return h(level, {text(std::move(t))}); }
// Each item is itself a list of blocks, hence the double braces in calls; a nested list is simply
// an item whose block is another ul.
inline WriterBlock ul(std::vector<std::vector<WriterBlock>> items) {
  return WriterBlock{WriterBlock::BulletList{std::move(items)}};
}
inline WriterBlock ol(std::uint32_t start, std::vector<std::vector<WriterBlock>> items) {
  return WriterBlock{WriterBlock::OrderedList{start, std::move(items)}};
}
inline WriterBlock quote(std::vector<WriterBlock> blocks) {
  return WriterBlock{WriterBlock::Blockquote{std::move(blocks)}};
}
// Without a language the field stays unset, which is not the same as an empty string.
inline WriterBlock code_block(std::string code, std::optional<std::string> language = {}) {
  WriterBlock::CodeBlock c;
  c.code = std::move(code);
  c.language = std::move(language);
  return WriterBlock{std::move(c)};
}
inline TableCellData cell(std::vector<WriterBlock> blocks) {
  TableCellData c;
  c.blocks = std::move(blocks);
  return c;
}
// The Markdown import marks the first row of a table as header, so expected tables must pass true
// for that row.
inline TableRowData row(std::vector<TableCellData> cells, bool header = false) {
  TableRowData r;
  r.cells = std::move(cells);
  r.is_header = header;
  return r;
}
inline WriterBlock table(std::vector<TableRowData> rows) {
  return WriterBlock{WriterBlock::Table{std::move(rows)}};
}
inline WriterBlock hr() { return WriterBlock{WriterBlock::HorizontalRule{}}; }

}  // namespace velmora_core::testing

namespace velmora_model::writer {
// Failures print blocks as the JSON of a document holding them.
inline void PrintTo(const WriterBlock& block, std::ostream* os) {
  // GoogleTest finds PrintTo through the namespace of its argument, so it has to stay beside
  // WriterBlock. The document here is only a wrapper, as the JSON writer takes whole documents.
  WriterDocument doc;
  doc.blocks = {block};
  std::string json;
  write_writer_document_json(doc, json);
  // The printed part runs from here to the bracket that closes the list, found by the "comments"
  // key right after it. Without that key the computed length is huge and substr simply stops at
  // the end of the text.
  const std::size_t at = json.find("\"blocks\":");
  *os << (at == std::string::npos ? json : json.substr(at, json.find("],\"comments\"") - at + 1));
}
}  // namespace velmora_model::writer
