#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/slides/slide_style.h"

namespace velmora_model::slides {

// The look of some words of an element: size, colour, weight, slant and face, each absent where
// the words take the element's.
struct TextLook {
  std::optional<double> font_size_pt;
  std::optional<std::string> color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<std::string> font_family;
  bool operator==(const TextLook&) const = default;
};

// The looks of an element's words, counted by their letters (spaces not counted): an element
// holds one look, and the one most of its letters show stands for them all, whichever comes last.
class TextLooks {
 public:
  void add(const TextLook& look, std::string_view text);
  void add(const ElementStyle& look, std::string_view text);
  // The look most letters showed (the first of equal ones); nothing when no letter was counted.
  std::optional<TextLook> dominant() const;
  // That look onto the style: its colour (none: the deck's), and its size, weight, slant and face
  // where it says them.
  void settle(ElementStyle& style) const;

 private:
  std::vector<std::pair<TextLook, std::size_t>> counts_;
};

}  // namespace velmora_model::slides
