#include "velmora/model/slides/text_looks.h"

namespace velmora_model::slides {

void TextLooks::add(const TextLook& look, std::string_view text) {
  std::size_t letters = 0;
  for (unsigned char c : text) {
    // One count per code point, none for white space.
    if ((c & 0xC0) != 0x80 && c != ' ' && c != '\t' && c != '\n' && c != '\r') ++letters;
  }
  if (letters == 0) return;
  for (auto& [known, count] : counts_) {
    if (known == look) {
      count += letters;
      return;
    }
  }
  counts_.emplace_back(look, letters);
}

void TextLooks::add(const ElementStyle& look, std::string_view text) {
  add(TextLook{look.font_size_pt, look.text_color, look.bold, look.italic, look.font_family}, text);
}

std::optional<TextLook> TextLooks::dominant() const {
  const std::pair<TextLook, std::size_t>* best = nullptr;
  for (const auto& entry : counts_) {
    if (!best || entry.second > best->second) best = &entry;
  }
  if (!best) return std::nullopt;
  return best->first;
}

void TextLooks::settle(ElementStyle& style) const {
  const auto look = dominant();
  if (!look) return;
  if (look->font_size_pt) style.font_size_pt = *look->font_size_pt;
  style.text_color = look->color;
  if (look->bold) style.bold = *look->bold;
  if (look->italic) style.italic = *look->italic;
  if (look->font_family) style.font_family = look->font_family;
}

}  // namespace velmora_model::slides
