// Pieces the presentation and handout exports share.
#pragma once

#include <algorithm>
#include <cmath>
#include <vector>

#include "velmora/model/slides/presentation.h"
#include "velmora/pdf/canvas/page.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::exports::detail {

namespace slides = velmora_model::slides;

// The deck's slide size; one that is not a positive finite number is 960 x 540 as a whole.
inline std::pair<double, double> slide_size(const slides::Presentation& p) {
  if (std::isfinite(p.width_pt) && std::isfinite(p.height_pt) && p.width_pt > 0 && p.height_pt > 0) {
    return {p.width_pt, p.height_pt};
  }
  return {960.0, 540.0};
}

// The elements in drawing order: by zIndex, equal values in list order.
inline std::vector<const slides::SlideElement*> stacking_order(const slides::Slide& slide) {
  std::vector<const slides::SlideElement*> out;
  out.reserve(slide.elements.size());
  for (const auto& e : slide.elements) out.push_back(&e);
  std::stable_sort(out.begin(), out.end(), [](auto* a, auto* b) { return a->z_index < b->z_index; });
  return out;
}

inline void fill_hex(canvas::PdfPage& page, std::string_view hex) {
  const auto c = canvas::parse_hex_rgb(hex);
  page.set_fill_rgb(c.r, c.g, c.b);
}

inline void stroke_hex(canvas::PdfPage& page, std::string_view hex) {
  const auto c = canvas::parse_hex_rgb(hex);
  page.set_stroke_rgb(c.r, c.g, c.b);
}

// A length that is not finite counts as 0, so one bad element cannot spoil a page.
inline double finite0(double v) { return std::isfinite(v) ? v : 0.0; }

}  // namespace velmora_pdf::exports::detail
