#include "velmora/model/writer/writer_document.h"

namespace velmora_model::writer {

std::string_view text_align_name(TextAlign align) {
  switch (align) {
    case TextAlign::left: return "left";
    case TextAlign::center: return "center";
    case TextAlign::right: return "right";
    case TextAlign::justify: return "justify";
  }
  return "left";
}

WriterDocument WriterDocument::blank(std::string_view title) {
  WriterDocument doc;
  doc.metadata.title = std::string(title);
  doc.footer.show_page_number = true;
  WriterBlock::Paragraph paragraph;
  paragraph.runs.push_back(InlineNode{InlineNode::Text{}});
  doc.blocks.push_back(WriterBlock{std::move(paragraph)});
  return doc;
}

}  // namespace velmora_model::writer
