#include "velmora/model/slides/table_cells.h"

namespace velmora_model::slides {

namespace {

std::string_view shown(std::string_view at) { return at == "middle" || at == "bottom" ? at : std::string_view(); }

}  // namespace

std::string_view cell_vertical_align(const SlideElement& e, std::size_t r, std::size_t c) {
  if (e.cell_vertical_align && r < e.cell_vertical_align->size()) {
    const auto& row = (*e.cell_vertical_align)[r];
    if (c < row.size() && !row[c].empty()) return shown(row[c]);
  }
  return shown(e.style.vertical_align);
}

void set_cell_vertical_aligns(SlideElement& e, std::vector<std::vector<std::string>> aligns) {
  const std::string* first = nullptr;
  bool alike = true;
  for (const auto& row : aligns) {
    for (const auto& at : row) {
      if (!first) first = &at;
      else if (shown(at) != shown(*first)) alike = false;
    }
  }
  e.cell_vertical_align.reset();
  e.style.vertical_align = first ? std::string(shown(*first)) : std::string();
  if (!alike) {
    e.style.vertical_align.clear();
    e.cell_vertical_align = std::move(aligns);
  }
}

std::string_view text_vertical_align(const SlideElement& e) {
  const std::string_view at = e.style.vertical_align;
  if (at == "top" || at == "middle" || at == "bottom") return at;
  return e.kind == SlideElementKind::shape ? "middle" : "top";
}

void set_text_vertical_align(SlideElement& e, std::string_view at) {
  if (at != "middle" && at != "bottom") at = "top";
  e.style.vertical_align.clear();
  if (text_vertical_align(e) != at) e.style.vertical_align = std::string(at);
}

}  // namespace velmora_model::slides
