#include "velmora/pdf/canvas/page.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "canvas/fallback_fonts.h"
#include "velmora/pdf/canvas/font_warnings.h"
#include "velmora/pdf/canvas/text.h"

#include <cmath>
#include <functional>

namespace velmora_pdf::canvas {
namespace {

struct OpCase {
  const char* name;
  std::function<void(PdfPage&)> draw;
  const char* expected;
};

TEST(PdfPage, EachOperationAppendsItsExactText) {
  const OpCase cases[] = {
      {"fill colour", [](PdfPage& p) { p.set_fill_rgb(0.08, 0.14, 0.2225); }, "0.080 0.140 0.223 rg\n"},
      {"stroke colour", [](PdfPage& p) { p.set_stroke_rgb(1, 0, 0.5); }, "1.000 0.000 0.500 RG\n"},
      {"fill rect", [](PdfPage& p) { p.fill_rect(10, 20, 30, 40); }, "10.00 41.89 30.00 40.00 re f\n"},
      {"stroke rect", [](PdfPage& p) { p.stroke_rect(10, 20, 30, 40, 0.5); },
       "0.50 w 10.00 41.89 30.00 40.00 re S\n"},
      {"line", [](PdfPage& p) { p.stroke_line(1, 2, 3, 4, 0.75); }, "0.75 w 1.00 99.89 m 3.00 97.89 l S\n"},
      {"polygon", [](PdfPage& p) { p.fill_polygon({{0, 0}, {10, 0}, {5, 10}}); },
       "0.00 101.89 m 10.00 101.89 l 5.00 91.89 l h f\n"},
      {"stroked polygon", [](PdfPage& p) { p.stroke_polygon({{0, 0}, {10, 0}, {5, 10}}, 2); },
       "2.00 w 0.00 101.89 m 10.00 101.89 l 5.00 91.89 l h S\n"},
      {"two points", [](PdfPage& p) { p.fill_polygon({{0, 0}, {10, 0}}); }, ""},
      {"text", [](PdfPage& p) { p.draw_text("F1", "Ağaç (İş)", 11, 72, 50); },
       "BT /F1 11.0 Tf 1 0 0 1 72.00 51.89 Tm (A\\360a\\347 \\(\\335\\376\\)) Tj ET\n"},
      {"not finite", [](PdfPage& p) { p.fill_rect(NAN, INFINITY, 1, 1); }, "0.00 0.00 1.00 1.00 re f\n"},
      {"negative rounding to zero", [](PdfPage& p) { p.fill_rect(-0.001, 0, 1, 1); }, "0.00 100.89 1.00 1.00 re f\n"},
      {"image", [](PdfPage& p) { p.draw_image("Im1", 10, 20, 30, 40); },
       "q\n30.00 0 0 40.00 10.00 41.89 cm\n/Im1 Do\nQ\n"},
      {"ellipse", [](PdfPage& p) { p.append_ellipse_path(50, 51.89, 10, 20); },
       "60.00 50.00 m 60.00 61.05 55.52 70.00 50.00 70.00 c 44.48 70.00 40.00 61.05 40.00 50.00 c "
       "40.00 38.95 44.48 30.00 50.00 30.00 c 55.52 30.00 60.00 38.95 60.00 50.00 c h "},
      {"colours again and changed",
       [](PdfPage& p) {
         p.set_fill_rgb(1, 0, 0);
         p.set_fill_rgb(1, 0, 0);
         p.set_stroke_rgb(0, 0, 1);
         p.set_fill_rgb(1, 0, 0.5);
         p.set_fill_rgb(NAN, 0, 0);
         p.set_fill_rgb(NAN, 0, 0);
       },
       "1.000 0.000 0.000 rg\n1.000 0.000 0.000 rg\n0.000 0.000 1.000 RG\n1.000 0.000 0.500 rg\n"
       "0.000 0.000 0.000 rg\n0.000 0.000 0.000 rg\n"},
  };
  for (const auto& c : cases) {
    PdfPage page(200, 101.89);
    c.draw(page);
    EXPECT_EQ(page.content(), c.expected) << c.name;
  }
}

// What the standard fonts have stays in them; each run they lack is shown from a system font
// (the first one the page uses is E1) by its characters' codes.
TEST(PdfPage, TextTheEncodingLacksIsShownFromASystemFont) {
  const std::pair<const char*, const char*> cases[] = {
      {"T\u00fcrk\u00e7e\u2194\u0130ngilizce", "(T\\374rk\\347e) Tj /E1 10.0 Tf <2194> Tj /F1 10.0 Tf (\\335ngilizce) Tj"},
      {"\u03b1\u03b2 \u03b3", "() Tj /E1 10.0 Tf <03B103B2> Tj /F1 10.0 Tf ( ) Tj /E1 10.0 Tf <03B3> Tj"},
      {"\u201cx\u201d \u2026 \u2030", "(\\223x\\224 \\205 \\211) Tj"},
      {"a\tb\n", "(a b ) Tj"},
      {"\u20ba\u0416", "() Tj /F6 10.0 Tf (A) Tj /F1 10.0 Tf () Tj /E1 10.0 Tf <0416> Tj"},
  };
  for (auto [text, shown] : cases) {
    PdfPage page(100, 100);
    page.draw_text("F1", text, 10, 0, 0);
    EXPECT_EQ(page.content(), "BT /F1 10.0 Tf 1 0 0 1 0.00 100.00 Tm " + std::string(shown) + " ET\n") << text;
  }
}

// A font that cannot be read gives its characters' nearest standard form and one warning;
// nothing fails.
TEST(PdfPage, AFontThatFailsToLoadFallsBackToTheStandardFonts) {
  const auto broken = std::filesystem::temp_directory_path() / ("velmora-broken-" + std::to_string(::getpid()) + ".ttf");
  std::ofstream(broken, std::ios::binary) << "not a font";
  std::vector<std::string> warnings;
  set_font_warning_sink([&](std::string_view m) { warnings.emplace_back(m); });
  detail::use_fallback_font_files({broken.string()});
  PdfPage page(100, 100);
  const std::string text = "\u03b1\u03b2\u03b3 \u2192 \u0416\u0436 \u0130\u015f";
  page.draw_text("F1", text, 10, 0, 0);
  const double width = text_advance_width(text, "F1", 10);
  detail::use_fallback_font_files({});
  set_font_warning_sink({});
  std::filesystem::remove(broken);
  EXPECT_EQ(page.content(), "BT /F1 10.0 Tf 1 0 0 1 0.00 100.00 Tm (abg -> \\216\\236 \\335\\376) Tj ET\n");
  EXPECT_TRUE(page.font_uses().empty());
  EXPECT_DOUBLE_EQ(width, text_advance_width("abg -> \u017d\u017e \u0130\u015f", "F1", 10));
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find(broken.string()), std::string::npos) << warnings[0];
}

TEST(PdfPage, TextOnA4) {
  PdfPage page(595.28, 841.89);
  page.draw_text("F1", "x", 11, 72, 100);
  EXPECT_EQ(page.content(), "BT /F1 11.0 Tf 1 0 0 1 72.00 741.89 Tm (x) Tj ET\n");
}

TEST(PdfPage, RotatedTextCentresOnItsPoint) {
  PdfPage page(595.28, 841.89);
  // "WW" in F2 at 10: width 2 * 0.8 * 10 * 1.05 = 16.8; at 90 degrees c = 0, s = 1.
  page.draw_rotated_text("F2", "WW", 10, 100, 200, 90);
  // x0 = 100 - 0 + 3.5 = 103.5; y0 = 641.89 - 8.4 - 0 = 633.49
  EXPECT_EQ(page.content(), "BT /F2 10.0 Tf 0.0000 1.0000 -1.0000 0.0000 103.50 633.49 Tm (WW) Tj ET\n");
}

TEST(PdfPage, StrokedEllipseWrapsThePath) {
  PdfPage page(10, 10);
  page.stroke_ellipse(5, 5, 1, 1, 0.5);
  EXPECT_TRUE(page.content().starts_with("0.50 w 6.00 5.00 m "));
  EXPECT_TRUE(page.content().ends_with(" c h S\n"));
}

TEST(PdfPage, ImageNamesAreListedOnce) {
  PdfPage page(100, 100);
  page.draw_image("Im1", 0, 0, 1, 1);
  page.draw_image("Im2", 0, 0, 1, 1);
  page.draw_image("Im1", 5, 5, 1, 1);
  EXPECT_EQ(page.images_used(), (std::vector<std::string>{"Im1", "Im2"}));
  EXPECT_EQ(page.content().find("/Im1 Do", page.content().find("/Im2 Do")) != std::string::npos, true);
}

TEST(PdfPage, LinksAreFilteredTrimmedAndKeptOnThePage) {
  PdfPage page(200, 100);
  page.add_link("  HTTPS://Example.COM/A  ", 10, 20, 0, 10);
  page.add_link("javascript:alert(1)", 0, 0, 10, 10);
  page.add_link("ftp://x", 0, 0, 10, 10);
  page.add_link("http://a\nb", 0, 0, 10, 10);
  page.add_link("   ", 0, 0, 10, 10);
  page.add_link("mailto:a@b.c", -5, 95, 500, 10);
  ASSERT_EQ(page.links().size(), 2u);
  EXPECT_EQ(page.links()[0], (PdfLinkAnnotation{"HTTPS://Example.COM/A", 10, 70, 12, 80}));
  // Clamped to the page: never left of or below it, at least 2 high.
  EXPECT_EQ(page.links()[1], (PdfLinkAnnotation{"mailto:a@b.c", 0, 0, 200, 5}));
  EXPECT_TRUE(page.content().empty());
}

// A page laid out at 400 x 200 and put at half size on 300 x 300 paper, its corner at (20, 30):
// the drawing goes under one transform and the links move with it.
TEST(PdfPage, APlacedPageScalesItsDrawingAndLinks) {
  PdfPage page(400, 200);
  page.set_fill_rgb(1, 0, 0);
  page.fill_rect(0, 0, 400, 200);
  page.add_link("https://example.com", 100, 50, 40, 20);
  page.place_on(300, 300, 0.5, 20, 30);
  EXPECT_EQ(page.width(), 300);
  EXPECT_EQ(page.height(), 300);
  // y = 300 - 30 - 0.5 * 200: the laid-out page's bottom edge.
  EXPECT_EQ(page.content(), "q 0.5000 0.0000 0.0000 0.5000 20.0000 170.0000 cm\n1.000 0.000 0.000 rg\n0.00 0.00 400.00 200.00 re f\nQ\n");
  ASSERT_EQ(page.links().size(), 1u);
  EXPECT_EQ(page.links()[0], (PdfLinkAnnotation{"https://example.com", 70, 235, 90, 245}));
  // A colour set after the placing is written again: the one inside ended with it.
  page.set_fill_rgb(1, 0, 0);
  EXPECT_TRUE(page.content().ends_with("Q\n1.000 0.000 0.000 rg\n"));
}

}  // namespace
}  // namespace velmora_pdf::canvas
