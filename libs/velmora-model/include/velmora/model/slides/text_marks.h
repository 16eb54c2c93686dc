#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/presentation.h"

namespace velmora_model::slides {

// A highlight a reader met over bytes of the text it was gathering, and the words' own look and
// link there (its start, end and highlight not counted).
struct ByteMark {
  std::size_t begin = 0;
  std::size_t end = 0;
  std::string highlight;
  SlideTextMark look = {};
};

// Byte marks of `text` as the element's marks (code points): clipped to the text, empty ones and
// ones saying nothing dropped, touching or overlapping ones of one look joined. None left: absent.
std::optional<std::vector<SlideTextMark>> text_marks_from_bytes(std::string_view text, std::vector<ByteMark> marks);

// A stretch of one line of text and the highlight behind it (empty: none), with the mark over it
// (null: none).
struct MarkedPiece {
  std::string_view text;
  std::string_view highlight;
  const SlideTextMark* mark = nullptr;
};

// A stretch of text whose first character is the element text's code point `first`, cut where
// marks begin and end; empty text gives no pieces.
std::vector<MarkedPiece> marked_pieces(std::string_view text, std::int32_t first, const std::vector<SlideTextMark>* marks);

// Each line of `text` (split at line feeds) cut where marks begin and end; a line without marks
// is one piece, an empty line none.
std::vector<std::vector<MarkedPiece>> marked_lines(std::string_view text, const std::vector<SlideTextMark>* marks);

// The name a link jumping to a slide uses for it ("#" and the name, as odp files write it): its
// title, or "Slide " and its 1-based place in the deck when it has none.
std::string slide_link_name(const Slide& slide, std::size_t index);

// The slide (0-based) a link such as "#Second" jumps to: the first whose name it gives; nothing
// for an address out of the deck or a name no slide has.
std::optional<std::size_t> jump_target(const Presentation& deck, std::string_view link);

}  // namespace velmora_model::slides
