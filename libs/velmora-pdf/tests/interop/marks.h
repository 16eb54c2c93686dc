// What the interop tests of marks share: a mark as the page makes one, and a colour read back near
// the one drawn.
#pragma once

#include <array>
#include <cstdlib>
#include <optional>
#include <string>

#include "velmora/model/pdf/pdf_json.h"

namespace velmora_pdf::testing {

// A mark by Ada at a fixed time, placed in fractions of the page.
inline velmora_model::pdf::PdfAnnotation mark(std::string id, velmora_model::pdf::PdfAnnotationKind kind, double x,
                                              double y, double w, double h, std::string color,
                                              std::optional<std::string> text) {
  velmora_model::pdf::PdfAnnotation a;
  a.id = std::move(id);
  a.kind = kind;
  a.x_norm = x;
  a.y_norm = y;
  a.width_norm = w;
  a.height_norm = h;
  a.color = std::move(color);
  a.text = std::move(text);
  a.author = "Ada";
  a.created_at = "2026-01-31T09:15:00.000Z";
  return a;
}

// Whether each channel of `got` is within `tolerance` of `want` (a renderer smooths edges).
inline bool near(std::array<int, 3> got, std::array<int, 3> want, int tolerance) {
  for (int i = 0; i < 3; ++i) {
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  }
  return true;
}

}  // namespace velmora_pdf::testing
