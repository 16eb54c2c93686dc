// Small builders for the text-document tests: content.xml around a body, packages from parts,
// and the plain text of blocks.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include <gtest/gtest.h>

#include "velmora/odf/odt.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odt::testing {

using velmora_model::writer::InlineNode;

inline std::string content_doc(std::string_view styles, std::string_view body) {
  return std::string(
             "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-content><office:automatic-styles>") +
         std::string(styles) + "</office:automatic-styles><office:body><office:text>" + std::string(body) +
         "</office:text></office:body></office:document-content>";
}

inline std::string package(const std::vector<std::pair<std::string, std::string>>& parts) {
  velmora_zipxml::ZipBuilder b;
  EXPECT_TRUE(b.set_stored_first("mimetype", std::string(kOdtMediaType)).ok());
  for (const auto& [name, text] : parts) EXPECT_TRUE(b.add_utf8(name, text).ok());
  return std::move(b).finish().value();
}

inline std::string runs_text(const std::vector<InlineNode>& runs) {
  std::string out;
  for (const auto& r : runs) {
    if (const auto* t = std::get_if<InlineNode::Text>(&r.value)) out += t->text;
    else if (const auto* l = std::get_if<InlineNode::Link>(&r.value)) out += l->text;
    else if (const auto* brk = std::get_if<InlineNode::LineBreak>(&r.value)) out += brk->column ? "[C]" : "\n";
    else if (std::holds_alternative<InlineNode::Image>(r.value)) out += "[I]";
  }
  return out;
}

// A compact outline of blocks: "P(text)" (a picture in the line as "[I]", a column break as "[C]"), "H2(text)", "L[[..],[..]]", "T[[cell|cell],[..]]",
// "I", "BR".
inline std::string outline(const std::vector<WriterBlock>& blocks);
inline std::string outline(const WriterBlock& b) {
  if (const auto* p = std::get_if<WriterBlock::Paragraph>(&b.value)) return "P(" + runs_text(p->runs) + ")";
  if (const auto* h = std::get_if<WriterBlock::Heading>(&b.value))
    return "H" + std::to_string(h->level) + "(" + runs_text(h->runs) + ")";
  if (const auto* l = std::get_if<WriterBlock::BulletList>(&b.value)) {
    std::string out = "L[";
    for (std::size_t i = 0; i < l->items.size(); ++i) out += (i ? ",[" : "[") + outline(l->items[i]) + "]";
    return out + "]";
  }
  if (const auto* l = std::get_if<WriterBlock::OrderedList>(&b.value)) {
    std::string out = "N" + std::to_string(l->start) + "[";
    for (std::size_t i = 0; i < l->items.size(); ++i) out += (i ? ",[" : "[") + outline(l->items[i]) + "]";
    return out + "]";
  }
  if (const auto* t = std::get_if<WriterBlock::Table>(&b.value)) {
    std::string out = "T[";
    for (std::size_t r = 0; r < t->rows.size(); ++r) {
      out += r ? ",[" : "[";
      for (std::size_t c = 0; c < t->rows[r].cells.size(); ++c) out += (c ? "|" : "") + outline(t->rows[r].cells[c].blocks);
      out += "]";
    }
    return out + "]";
  }
  if (std::holds_alternative<WriterBlock::Image>(b.value)) return "I";
  if (std::holds_alternative<WriterBlock::PageBreak>(b.value)) return "BR";
  return "?";
}
inline std::string outline(const std::vector<WriterBlock>& blocks) {
  std::string out;
  for (std::size_t i = 0; i < blocks.size(); ++i) out += (i ? " " : "") + outline(blocks[i]);
  return out;
}

}  // namespace velmora_odf::odt::testing
