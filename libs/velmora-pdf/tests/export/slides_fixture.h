// Builders for presentation test fixtures.
#pragma once

#include "velmora/model/slides/presentation.h"

namespace velmora_pdf::testing {

namespace sl = velmora_model::slides;

inline sl::Slide slide(std::string title, std::vector<sl::SlideElement> elements = {}, bool hidden = false) {
  sl::Slide s;
  s.id = "slide-" + title;
  s.title = std::move(title);
  s.elements = std::move(elements);
  s.hidden = hidden;
  return s;
}

inline sl::SlideElement element(sl::SlideElementKind kind, double x, double y, double w, double h) {
  sl::SlideElement e;
  e.kind = kind;
  e.x_pt = x;
  e.y_pt = y;
  e.width_pt = w;
  e.height_pt = h;
  return e;
}

inline sl::SlideElement text_box(std::string text, double size = 20) {
  sl::SlideElement e = element(sl::SlideElementKind::textBox, 100, 100, 400, 100);
  e.text = std::move(text);
  e.style.font_size_pt = size;
  return e;
}

inline sl::Presentation deck(std::vector<sl::Slide> slides) {
  sl::Presentation p;
  p.metadata.title = "Deck";
  p.slides = std::move(slides);
  return p;
}

}  // namespace velmora_pdf::testing
