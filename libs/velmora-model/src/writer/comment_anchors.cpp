#include "velmora/model/writer/comment_anchors.h"

#include <algorithm>

namespace velmora_model::writer {

std::string inline_plain_text(const std::vector<InlineNode>& runs) {
  std::string out;
  for (const InlineNode& node : runs) {
    if (const auto* t = std::get_if<InlineNode::Text>(&node.value)) {
      out += t->text;
    } else if (const auto* l = std::get_if<InlineNode::Link>(&node.value)) {
      out += l->text;
    } else if (std::holds_alternative<InlineNode::LineBreak>(node.value)) {
      out += ' ';
    }
  }
  return out;
}

std::vector<std::optional<CommentAnchor>> locate_comment_anchors(const WriterDocument& doc) {
  std::vector<std::optional<CommentAnchor>> out(doc.comments.size());
  const bool any = std::any_of(doc.comments.begin(), doc.comments.end(), [](const WriterComment& c) {
    return c.quote.find_first_not_of(" \t\r\n") != std::string::npos;
  });
  if (!any) return out;
  // The whole text once, with where each paragraph starts in it.
  std::string text;
  std::vector<std::size_t> starts;
  for_each_text_block(doc.blocks, [&](const std::vector<InlineNode>& runs) {
    if (!starts.empty()) text += ' ';
    starts.push_back(text.size());
    text += inline_plain_text(runs);
  });
  auto point = [&](std::size_t at, bool is_end) {
    // An end that falls on a separator belongs to the paragraph before it.
    auto it = std::upper_bound(starts.begin(), starts.end(), at);
    std::size_t block = static_cast<std::size_t>(it - starts.begin()) - 1;
    if (is_end && block > 0 && at == starts[block] && at > 0) {
      --block;
      return TextPoint{block, at - 1 - starts[block]};
    }
    return TextPoint{block, at - starts[block]};
  };
  for (std::size_t i = 0; i < doc.comments.size(); ++i) {
    const std::string& quote = doc.comments[i].quote;
    if (quote.find_first_not_of(" \t\r\n") == std::string::npos || starts.empty()) continue;
    const std::size_t at = text.find(quote);
    if (at == std::string::npos) continue;
    out[i] = CommentAnchor{point(at, false), point(at + quote.size(), true)};
  }
  return out;
}

}  // namespace velmora_model::writer
