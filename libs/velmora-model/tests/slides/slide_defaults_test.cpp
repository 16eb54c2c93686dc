#include <gtest/gtest.h>

#include "velmora/model/slides/presentation.h"

namespace velmora_model::slides {
namespace {

TEST(SlideThemeTest, DeepSeaHoldsTheBuiltInColoursAndFonts) {
  const SlideTheme theme = SlideTheme::deep_sea();
  EXPECT_EQ(theme.name, "Deep Sea Glass");
  EXPECT_EQ(theme.background, "#0b192c");
  EXPECT_EQ(theme.surface, "#122640");
  EXPECT_EQ(theme.primary, "#38bdf8");
  EXPECT_EQ(theme.accent, "#2dd4bf");
  EXPECT_EQ(theme.text_primary, "#f1f5f9");
  EXPECT_EQ(theme.text_muted, "#94a3b8");
  EXPECT_EQ(theme.font_heading, "Inter, -apple-system, sans-serif");
  EXPECT_EQ(theme.font_body, "Inter, -apple-system, sans-serif");
}

TEST(SlideThemeTest, DeepSeaValuesAreIndependent) {
  SlideTheme a = SlideTheme::deep_sea();
  const SlideTheme b = SlideTheme::deep_sea();
  a.primary = "#000000";
  EXPECT_EQ(b.primary, "#38bdf8");
  EXPECT_EQ(SlideTheme::deep_sea(), b);
}

TEST(ElementStyleTest, DefaultStyleDiffersFromAnEmptyStyleInTwoKeys) {
  const ElementStyle absent = ElementStyle::default_style();
  const ElementStyle empty;
  EXPECT_EQ(absent.text_color, std::optional<std::string>("#f1f5f9"));
  EXPECT_EQ(absent.corner_radius_pt, 6.0);
  EXPECT_EQ(empty.text_color, std::nullopt);
  EXPECT_EQ(empty.corner_radius_pt, 0.0);

  ElementStyle aligned = absent;
  aligned.text_color.reset();
  aligned.corner_radius_pt = 0.0;
  EXPECT_EQ(aligned, empty);
  EXPECT_EQ(empty.opacity, 1.0);
  EXPECT_EQ(empty.font_size_pt, 20.0);
  EXPECT_EQ(empty.align, writer::TextAlign::left);
}

TEST(PresentationTest, NewElementCarriesTheDefaultStyle) {
  EXPECT_EQ(SlideElement{}.style, ElementStyle::default_style());
  EXPECT_EQ(Presentation{}.theme, SlideTheme::deep_sea());
}

}  // namespace
}  // namespace velmora_model::slides
