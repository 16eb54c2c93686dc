#include "velmora/model/slides/slide_style.h"

namespace velmora_model::slides {

ElementStyle ElementStyle::default_style() {
  ElementStyle style;
  style.text_color = "#f1f5f9";
  style.corner_radius_pt = 6.0;
  return style;
}

SlideTheme SlideTheme::deep_sea() {
  return SlideTheme{
      .name = "Deep Sea Glass",
      .background = "#0b192c",
      .surface = "#122640",
      .primary = "#38bdf8",
      .accent = "#2dd4bf",
      .text_primary = "#f1f5f9",
      .text_muted = "#94a3b8",
      .font_heading = "Inter, -apple-system, sans-serif",
      .font_body = "Inter, -apple-system, sans-serif",
  };
}

}  // namespace velmora_model::slides
