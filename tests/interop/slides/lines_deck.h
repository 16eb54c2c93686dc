// What our readers must find in the deck LibreOffice makes from lines.fodp, whichever format it
// came in: the title's break, the subtitle's three lines with their tab and spaces, the notes'
// two paragraphs, the list shrunk to fit its box, the tiled background and the master's picture.
#pragma once

#include <gtest/gtest.h>

#include <string_view>

#include "velmora/model/slides/presentation.h"

namespace velmora_interop {

inline void expect_lines_deck(const velmora_model::slides::Presentation& deck) {
  using velmora_model::slides::SlideElement;
  ASSERT_EQ(deck.slides.size(), 2u);
  auto find = [](const velmora_model::slides::Slide& s, auto&& wanted) -> const SlideElement* {
    for (const auto& e : s.elements) {
      if (wanted(e)) return &e;
    }
    return nullptr;
  };
  auto with_text = [](std::string_view text) { return [text](const SlideElement& e) { return e.text == text; }; };
  const auto& lines = deck.slides[0];
  EXPECT_TRUE(find(lines, with_text("Web\nHTML5"))) << "a break written with its run properties";
  EXPECT_TRUE(find(lines, with_text("One\nTwo\ttabbed\nThree   spaced")));
  EXPECT_EQ(lines.notes, "First note line\nSecond note line");
  // Ten lines at 28 points need far more than the box's 5 cm.
  const auto& fit = deck.slides[1];
  const SlideElement* list = find(fit, [](const SlideElement& e) { return e.text && e.text->starts_with("Point 1 "); });
  ASSERT_TRUE(list);
  EXPECT_LT(list->style.font_size_pt, 16);
  EXPECT_TRUE(list->style.text_fit) << "the shrink, kept for saves";
  EXPECT_GE(list->style.font_size_pt, 6);
  ASSERT_TRUE(fit.background);
  EXPECT_TRUE(fit.background->starts_with("url(data:image/png;tile=")) << "a repeating picture, at its size";
  // The master's picture, at its place (24 cm across a 28 cm slide), beneath each slide's own.
  for (const auto& s : deck.slides) {
    const SlideElement* logo = find(s, [](const SlideElement& e) { return velmora_model::slides::from_design(e); });
    ASSERT_TRUE(logo) << s.title;
    EXPECT_EQ(logo->kind, velmora_model::slides::SlideElementKind::image);
    EXPECT_NEAR(logo->x_pt, 24.0 / 28.0 * deck.width_pt, 1);
    EXPECT_LT(logo->z_index, 0);
  }
}

}  // namespace velmora_interop
