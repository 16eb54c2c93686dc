#include "velmora/model/writer/notes.h"

#include <charconv>
#include <span>
#include <string>

#include "velmora/model/writer/comment_anchors.h"

namespace velmora_model::writer {

InlineNode note_marker(std::size_t n, TextMarks marks, std::string_view kind) {
  marks.superscript = true;
  marks.subscript = false;
  marks.note = std::string(kind);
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

namespace {

// n when `text` starts with "[n]" (n from 1), and how long that is.
std::optional<std::pair<std::size_t, std::size_t>> bracket_number(std::string_view text) {
  if (text.size() < 3 || text[0] != '[') return std::nullopt;
  std::size_t n = 0;
  auto [end, ec] = std::from_chars(text.data() + 1, text.data() + text.size(), n);
  if (ec != std::errc() || end == text.data() + 1 || end == text.data() + text.size() || *end != ']' || n == 0) {
    return std::nullopt;
  }
  return std::pair{n, static_cast<std::size_t>(end - text.data()) + 1};
}

// The lead of a note's first paragraph: "[n]" and the one space after it.
std::optional<std::pair<std::size_t, std::size_t>> note_lead(const WriterBlock& block) {
  const auto* p = std::get_if<WriterBlock::Paragraph>(&block.value);
  if (!p || p->runs.empty()) return std::nullopt;
  const auto* t = std::get_if<InlineNode::Text>(&p->runs.front().value);
  if (!t) return std::nullopt;
  auto found = bracket_number(t->text);
  if (!found) return std::nullopt;
  if (found->second < t->text.size()) {
    if (t->text[found->second] != ' ') return std::nullopt;
    ++found->second;
  }
  return found;
}

}  // namespace

std::optional<DocumentNotes> find_notes(const std::vector<WriterBlock>& blocks) {
  std::size_t rule = blocks.size();
  for (std::size_t i = blocks.size(); i-- > 0;) {
    if (std::holds_alternative<WriterBlock::HorizontalRule>(blocks[i].value)) {
      rule = i;
      break;
    }
  }
  if (rule + 1 >= blocks.size()) return std::nullopt;
  DocumentNotes out;
  out.body_end = rule;
  for (std::size_t i = rule + 1; i < blocks.size(); ++i) {
    const auto lead = note_lead(blocks[i]);
    if (lead && lead->first == out.notes.size() + 1) {
      if (!out.notes.empty()) out.notes.back().last = i;
      out.notes.push_back({false, i, blocks.size(), lead->second});
    } else if (out.notes.empty()) {
      return std::nullopt;
    }
  }
  // Two markers of one note cannot both be its place.
  std::vector<std::size_t> seen(out.notes.size(), 0);
  auto visit = [&](const std::vector<InlineNode>& runs) {
    for (const InlineNode& node : runs) {
      const auto* t = std::get_if<InlineNode::Text>(&node.value);
      if (!t || !t->marks.superscript) continue;
      const auto n = bracket_number(t->text);
      if (!n || n->second != t->text.size() || n->first > out.notes.size()) continue;
      out.markers.emplace(&node, n->first - 1);
      ++seen[n->first - 1];
      out.notes[n->first - 1].endnote = t->marks.note && *t->marks.note == kEndnote;
    }
  };
  for_each_text_block(std::span(blocks.data(), rule), visit);
  for (std::size_t count : seen) {
    if (count != 1) return std::nullopt;
  }
  return out;
}

}  // namespace velmora_model::writer
