#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/common/document_metadata.h"
#include "velmora/model/common/page_setup.h"
#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/writer/writer_block.h"

namespace velmora_model::writer {

// Whether a kept header or footer part still says what the model does: equal, or one lone text
// each, the same, wherever it stands (a part converted between formats loses its paragraph's
// alignment, which alone places a lone text).
inline bool same_words(const HeaderFooter& a, const HeaderFooter& b) {
  if (a == b) return true;
  auto lone = [](const HeaderFooter& h) -> const std::string* {
    const int texts = !h.left.empty() + !h.center.empty() + !h.right.empty();
    if (texts != 1) return nullptr;
    return !h.left.empty() ? &h.left : !h.center.empty() ? &h.center : &h.right;
  };
  const std::string* x = lone(a);
  const std::string* y = lone(b);
  return x && y && *x == *y && a.show_page_number == b.show_page_number;
}

// A comment on the document. The quoted passage anchors it to the body: at the occurrence of
// the quote it names, counted from 0 in reading order, or at the first when there are fewer.
struct WriterComment {
  std::string id;
  std::string author;
  std::string created_at;  // kept as read, never parsed
  std::string quote;
  std::string text;
  bool resolved = false;
  std::uint32_t occurrence = 0;
  bool operator==(const WriterComment&) const = default;
};

// A text document: the payload of an envelope of kind "writer".
struct WriterDocument {
  common::DocumentMetadata metadata;
  common::PageSetup page_setup;
  HeaderFooter header;
  HeaderFooter footer;
  std::vector<WriterBlock> blocks;
  std::vector<WriterComment> comments;
  std::vector<common::PassthroughPart> passthrough;

  bool operator==(const WriterDocument&) const = default;

  // The document the HTML, Markdown and plain-text readers start from: A4 page, a footer
  // with the page number and one empty left-aligned paragraph.
  static WriterDocument blank(std::string_view title);
};

}  // namespace velmora_model::writer
