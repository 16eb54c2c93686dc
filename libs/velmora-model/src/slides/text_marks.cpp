#include "velmora/model/slides/text_marks.h"

#include <algorithm>

namespace velmora_model::slides {

namespace {

bool continuation(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

}  // namespace

std::optional<std::vector<SlideTextMark>> text_marks_from_bytes(std::string_view text, std::vector<ByteMark> marks) {
  for (ByteMark& m : marks) m.look.highlight = m.highlight;
  std::erase_if(marks, [&](const ByteMark& m) { return m.look.says_nothing() || m.begin >= std::min(m.end, text.size()); });
  if (marks.empty()) return std::nullopt;
  std::stable_sort(marks.begin(), marks.end(), [](const ByteMark& a, const ByteMark& b) { return a.begin < b.begin; });
  // Code points before each byte offset, counted once over the text.
  std::vector<std::int32_t> points(text.size() + 1, 0);
  for (std::size_t i = 0; i < text.size(); ++i) points[i + 1] = points[i] + (continuation(text[i]) ? 0 : 1);
  std::vector<SlideTextMark> out;
  auto placed = [](SlideTextMark look, std::int32_t start, std::int32_t end) {
    look.start = start;
    look.end = end;
    return look;
  };
  for (const ByteMark& m : marks) {
    const std::int32_t start = points[m.begin], end = points[std::min(m.end, text.size())];
    if (!out.empty() && out.back().same_look(m.look) && start <= out.back().end) {
      out.back().end = std::max(out.back().end, end);
    } else if (!out.empty() && start < out.back().end) {
      // Marks do not overlap: a later one starts where the earlier ends.
      if (end > out.back().end) out.push_back(placed(m.look, out.back().end, end));
    } else {
      out.push_back(placed(m.look, start, end));
    }
  }
  return out;
}

std::vector<MarkedPiece> marked_pieces(std::string_view text, std::int32_t first, const std::vector<SlideTextMark>* marks) {
  std::vector<MarkedPiece> out;
  std::size_t mark = 0;
  auto mark_at = [&](std::int32_t p) -> const SlideTextMark* {
    if (!marks) return nullptr;
    while (mark < marks->size() && (*marks)[mark].end <= p) ++mark;
    return mark < marks->size() && (*marks)[mark].start <= p ? &(*marks)[mark] : nullptr;
  };
  std::int32_t point = first;
  std::size_t at = 0, piece = 0;
  const SlideTextMark* current = mark_at(point);
  while (at < text.size()) {
    ++at;
    while (at < text.size() && continuation(text[at])) ++at;
    const SlideTextMark* next = at < text.size() ? mark_at(++point) : current;
    if (next != current || at == text.size()) {
      out.push_back({text.substr(piece, at - piece), current ? std::string_view(current->highlight) : std::string_view(), current});
      piece = at;
      current = next;
    }
  }
  return out;
}

std::vector<std::vector<MarkedPiece>> marked_lines(std::string_view text, const std::vector<SlideTextMark>* marks) {
  std::vector<std::vector<MarkedPiece>> lines;
  std::int32_t first = 0;
  for (;;) {
    const std::size_t lf = text.find('\n');
    const std::string_view line = text.substr(0, lf);
    lines.push_back(marked_pieces(line, first, marks));
    if (lf == std::string_view::npos) break;
    for (char c : line) first += continuation(c) ? 0 : 1;
    ++first;
    text.remove_prefix(lf + 1);
  }
  return lines;
}

std::string slide_link_name(const Slide& slide, std::size_t index) {
  return slide.title.empty() ? "Slide " + std::to_string(index) : slide.title;
}

std::optional<std::size_t> jump_target(const Presentation& deck, std::string_view link) {
  if (!link.starts_with('#') || link.size() < 2) return std::nullopt;
  link.remove_prefix(1);
  for (std::size_t i = 0; i < deck.slides.size(); ++i) {
    if (slide_link_name(deck.slides[i], i + 1) == link) return i;
  }
  return std::nullopt;
}

}  // namespace velmora_model::slides
