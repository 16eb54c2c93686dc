// A presentation written as .odp and read back: what is kept and what changes, one test per kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "velmora/json/base64.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/odf/odp.h"
#include "table_cell_cases.h"

namespace velmora_odf::odp {
namespace {

using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideChartData;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTableCell;
using velmora_model::writer::TextAlign;

Presentation round_trip(const Presentation& deck) {
  auto bytes = write_odp(deck);
  EXPECT_TRUE(bytes.ok());
  auto back = read_odp(*bytes);
  EXPECT_TRUE(back.ok()) << back.error().message();
  return std::move(back).value();
}

SlideElement element(SlideElementKind kind, std::optional<std::string> text = std::nullopt) {
  SlideElement e;
  e.kind = kind;
  e.text = std::move(text);
  e.x_pt = 100;
  e.y_pt = 50;
  e.width_pt = 300;
  e.height_pt = 120;
  return e;
}

Slide slide(std::string title, std::vector<SlideElement> elements = {}) {
  Slide s;
  s.id = "custom-id";
  s.title = std::move(title);
  s.layout = "title";
  s.elements = std::move(elements);
  return s;
}

TEST(OdpRoundTrip, SlideOrderAndTitles) {
  Presentation deck;
  deck.slides = {slide("First"), slide(""), slide("Third")};
  Presentation back = round_trip(deck);
  ASSERT_EQ(back.slides.size(), 3u);
  EXPECT_EQ(back.slides[0].title, "First");
  EXPECT_EQ(back.slides[1].title, "Slide 2");
  EXPECT_EQ(back.slides[2].title, "Third");
  EXPECT_EQ(back.slides[0].id, "slide-1");
  EXPECT_EQ(back.slides[0].layout, "blank");
}

TEST(OdpRoundTrip, BackgroundsHiddenAndTransitions) {
  Presentation deck;
  const SlideTransition transitions[] = {SlideTransition::none, SlideTransition::fade, SlideTransition::slideLeft,
                                         SlideTransition::zoom};
  for (SlideTransition t : transitions) {
    Slide s = slide("s");
    s.transition = t;
    s.background = "#abcdef";
    deck.slides.push_back(s);
  }
  deck.slides[1].hidden = true;
  deck.slides[2].background = "url(data:image/png;base64,AAAA)";
  deck.slides[3].background = "url(data:image/png;tile=12.00x9.00;base64,AAAA)";
  Presentation back = round_trip(deck);
  for (std::size_t i = 0; i < 4; ++i) EXPECT_EQ(back.slides[i].transition, transitions[i]) << i;
  EXPECT_TRUE(back.slides[1].hidden);
  EXPECT_FALSE(back.slides[0].hidden);
  EXPECT_EQ(back.slides[0].background, "#abcdef");
  EXPECT_EQ(back.slides[2].background, "url(data:image/png;base64,AAAA)");
  // A tile's size goes through centimetres with two decimals.
  ASSERT_TRUE(back.slides[3].background);
  EXPECT_TRUE(back.slides[3].background->starts_with("url(data:image/png;tile=11.9")) << *back.slides[3].background;
  EXPECT_TRUE(back.slides[3].background->ends_with(";base64,AAAA)"));
}

// A shape's picture fill comes back as the picture, stretched or repeating at its size.
TEST(OdpRoundTrip, ShapePictureFills) {
  SlideElement stretched = element(SlideElementKind::shape);
  stretched.shape = velmora_model::slides::ShapeKind::rect;
  stretched.style.fill = "url(data:image/png;base64,AAAA)";
  SlideElement tiled = stretched;
  tiled.style.fill = "url(data:image/png;tile=12.00x9.00;base64,BBBB)";
  Presentation deck;
  deck.slides = {slide("s", {stretched, tiled})};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].style.fill, stretched.style.fill);
  ASSERT_TRUE(back[1].style.fill);
  EXPECT_TRUE(back[1].style.fill->starts_with("url(data:image/png;tile=11.9")) << *back[1].style.fill;
  EXPECT_TRUE(back[1].style.fill->ends_with(";base64,BBBB)"));
}

// A pattern goes as hatch lines over its background and comes back as lines the same way.
TEST(OdpRoundTrip, PatternFillsAsHatches) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"pattern(dkDnDiag, #112233, #ffeedd)", "pattern(dnDiag, #112233, #ffeedd)"},
      {"pattern(ltUpDiag, #112233, #ffeedd)", "pattern(upDiag, #112233, #ffeedd)"},
      {"pattern(horz, #000000, #ffffff)", "pattern(horz, #000000, #ffffff)"},
      {"pattern(vert, #000000, #ffffff)", "pattern(vert, #000000, #ffffff)"},
      {"pattern(smGrid, #000000, #ffffff)", "pattern(cross, #000000, #ffffff)"},
      {"pattern(diagCross, #000000, #ffffff)", "pattern(diagCross, #000000, #ffffff)"},
  };
  for (const auto& [given, want] : cases) {
    SlideElement shape = element(SlideElementKind::shape);
    shape.shape = velmora_model::slides::ShapeKind::rect;
    shape.style.fill = given;
    Presentation deck;
    deck.slides = {slide("s", {shape})};
    EXPECT_EQ(round_trip(deck).slides[0].elements.at(0).style.fill, want) << given;
  }
}

TEST(OdpRoundTrip, NotesThemeAndAspect) {
  Presentation deck;
  deck.slides = {slide("a"), slide("b")};
  deck.slides[0].notes = "one  two\tthree\nfour";
  deck.slides[1].notes = " \n ";
  deck.theme.name = "Other";
  deck.aspect = SlideAspect::custom;
  deck.width_pt = 1000;
  deck.height_pt = 500;
  Presentation back = round_trip(deck);
  EXPECT_EQ(back.slides[0].notes, "one  two\tthree\nfour");
  EXPECT_EQ(back.slides[1].notes, "");
  // The theme's background and name come back from the master page; its other colours are the default's.
  velmora_model::slides::SlideTheme theme = velmora_model::slides::SlideTheme::deep_sea();
  theme.name = "Other";
  EXPECT_EQ(back.theme, theme);
  // The page keeps its size, whatever its aspect.
  EXPECT_EQ(back.aspect, SlideAspect::custom);
  EXPECT_NEAR(back.width_pt, 1000, 0.2);
  EXPECT_NEAR(back.height_pt, 500, 0.2);

  deck.width_pt = 800;
  deck.height_pt = 600;
  EXPECT_EQ(round_trip(deck).aspect, SlideAspect::standard4x3);
}

TEST(OdpRoundTrip, FooterSlideNumbersElementIdsAndOrder) {
  Presentation deck;
  deck.footer_text = "  Foot  ";
  deck.show_slide_numbers = true;
  SlideElement a = element(SlideElementKind::textBox, "a");
  a.id = "mine";
  a.z_index = 9;
  SlideElement b = element(SlideElementKind::textBox, "b");
  b.z_index = -3;
  deck.slides = {slide("s", {a, b})};
  Presentation back = round_trip(deck);
  EXPECT_EQ(back.footer_text, "Foot");
  EXPECT_TRUE(back.show_slide_numbers);
  ASSERT_EQ(back.slides[0].elements.size(), 2u);
  EXPECT_EQ(back.slides[0].elements[0].id, "slide-1-el-1");
  EXPECT_EQ(back.slides[0].elements[0].z_index, 1);
  EXPECT_EQ(back.slides[0].elements[1].text, "b");
  EXPECT_EQ(back.slides[0].elements[1].z_index, 2);
}

TEST(OdpRoundTrip, KindsShapesAndCharts) {
  std::vector<SlideElement> els;
  for (ShapeKind k : {ShapeKind::rect, ShapeKind::roundedRect, ShapeKind::ellipse, ShapeKind::triangle, ShapeKind::diamond,
                      ShapeKind::arrowRight, ShapeKind::line, ShapeKind::star, ShapeKind::callout}) {
    SlideElement s = element(SlideElementKind::shape);
    s.shape = k;
    els.push_back(s);
  }
  SlideElement chart = element(SlideElementKind::chart, "chart text");
  chart.chart = SlideChartData{};
  SlideElement bare_chart = element(SlideElementKind::chart);
  bare_chart.chart = SlideChartData{};
  SlideElement sales = element(SlideElementKind::chart);
  sales.chart = SlideChartData{velmora_model::calc::ChartKind::Line, "Sales & more", {"Q1", "Q2"}, {3, 2.5}};
  SlideElement across = element(SlideElementKind::chart);
  across.chart = SlideChartData{velmora_model::calc::ChartKind::Bar, "Across", {"a", "b"}, {1, 2}};
  across.chart->horizontal = true;
  across.chart->legend = "bottom";
  // Several series: a column of the chart's table each, with its name.
  SlideElement regions = element(SlideElementKind::chart);
  regions.chart = SlideChartData{velmora_model::calc::ChartKind::Bar, "Regions", {"Q1", "Q2", "Q1", "Q2", "Q1", "Q2"},
                                 {1, 2, 3, 4, 5, 6}, false, "right", {"North", "South & East", "West"}};
  els.push_back(chart);
  els.push_back(bare_chart);
  els.push_back(sales);
  els.push_back(across);
  els.push_back(regions);
  Presentation deck;
  deck.slides = {slide("s", els)};
  Presentation result = round_trip(deck);
  const auto& back = result.slides[0].elements;
  ASSERT_EQ(back.size(), 13u);
  for (std::size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(back[i].kind, SlideElementKind::shape);
    EXPECT_EQ(back[i].shape, els[i].shape) << i;
  }
  // A chart without points has nothing to draw: its text stays.
  EXPECT_EQ(back[9].kind, SlideElementKind::textBox);
  EXPECT_EQ(back[9].text, "chart text");
  EXPECT_FALSE(back[9].chart);
  EXPECT_EQ(back[10].kind, SlideElementKind::chart);
  EXPECT_EQ(back[10].chart, sales.chart);
  EXPECT_EQ(back[11].chart, across.chart);
  EXPECT_EQ(back[12].chart, regions.chart);
}

// A line's arrowheads come back with their outlines and widths; a second line sharing a mark
// shares its marker, and a mark without an outline is left off.
TEST(OdpRoundTrip, LineEnds) {
  const velmora_model::slides::LineEnd arrow{"Arrow", "0 0 20 30", "M10 0l-10 30h20z", 18, false};
  const velmora_model::slides::LineEnd circle{"Circle", "0 0 1131 1131", "M462 1118l-102-29-102-51z", 36, true};
  std::vector<SlideElement> els;
  for (int i = 0; i < 3; ++i) {
    SlideElement line = element(SlideElementKind::shape);
    line.shape = ShapeKind::line;
    line.style.stroke = "#aa0000";
    els.push_back(line);
  }
  els[0].style.line_end = arrow;
  els[1].style.line_start = circle;
  els[1].style.line_end = arrow;
  els[2].style.line_start = velmora_model::slides::LineEnd{"Bare", "", "", 5, false};
  Presentation deck;
  deck.slides = {slide("s", els)};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), 3u);
  EXPECT_FALSE(back[0].style.line_start);
  EXPECT_EQ(back[0].style.line_end, arrow);
  EXPECT_EQ(back[1].style.line_start, circle);
  EXPECT_EQ(back[1].style.line_end, arrow);
  EXPECT_FALSE(back[2].style.line_start);
}

// Each named dash comes back on shapes and lines, two shapes sharing one; a name not known and an outline not drawn leave a solid line.
TEST(OdpRoundTrip, OutlineDashes) {
  const struct {
    ShapeKind shape;
    std::optional<std::string> stroke;
    std::string dash, back;
  } cases[] = {
      {ShapeKind::rect, "#aa0000", "dash", "dash"},           {ShapeKind::ellipse, "#aa0000", "sysDot", "sysDot"},
      {ShapeKind::line, "#aa0000", "lgDashDotDot", "lgDashDotDot"}, {ShapeKind::star, "#aa0000", "dash", "dash"},
      {ShapeKind::rect, "#aa0000", "wavy", ""},               {ShapeKind::rect, std::nullopt, "dash", ""},
  };
  std::vector<SlideElement> els;
  for (const auto& c : cases) {
    SlideElement e = element(SlideElementKind::shape);
    e.shape = c.shape;
    e.style.stroke = c.stroke;
    e.style.stroke_dash = c.dash;
    els.push_back(e);
  }
  Presentation deck;
  deck.slides = {slide("s", els)};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), std::size(cases));
  for (std::size_t i = 0; i < back.size(); ++i) EXPECT_EQ(back[i].style.stroke_dash, cases[i].back) << cases[i].dash;
}

// Lines spaced by a share of single spacing or by exact points come back so; points stand where
// both are given.
TEST(OdpRoundTrip, LineSpacings) {
  const struct {
    std::optional<double> share, points, back_share, back_points;
  } cases[] = {
      {1.5, std::nullopt, 1.5, std::nullopt},
      {std::nullopt, 30, std::nullopt, 30},
      {2, 14.5, std::nullopt, 14.5},
      {std::nullopt, std::nullopt, std::nullopt, std::nullopt},
  };
  std::vector<SlideElement> els;
  for (const auto& c : cases) {
    SlideElement e = element(SlideElementKind::textBox, "One\nTwo");
    e.style.line_spacing = c.share;
    e.style.line_height_pt = c.points;
    els.push_back(e);
  }
  Presentation deck;
  deck.slides = {slide("s", els)};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), std::size(cases));
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].style.line_spacing, cases[i].back_share) << i;
    EXPECT_EQ(back[i].style.line_height_pt, cases[i].back_points) << i;
  }
}

// The room above and below paragraphs comes back; none comes back as none.
TEST(OdpRoundTrip, ParagraphRoom) {
  const std::pair<std::optional<double>, std::optional<double>> cases[] = {
      {6, 12.5}, {std::nullopt, 3}, {10, std::nullopt}, {std::nullopt, std::nullopt}};
  std::vector<SlideElement> els;
  for (const auto& [before, after] : cases) {
    SlideElement e = element(SlideElementKind::textBox, "One\nTwo");
    e.style.space_before_pt = before;
    e.style.space_after_pt = after;
    els.push_back(e);
  }
  Presentation deck;
  deck.slides = {slide("s", els)};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), std::size(cases));
  for (std::size_t i = 0; i < back.size(); ++i) {
    EXPECT_EQ(back[i].style.space_before_pt, cases[i].first) << i;
    EXPECT_EQ(back[i].style.space_after_pt, cases[i].second) << i;
  }
}

// Text shrunk to fit its box shrinks to fit after the save too, from its own size (the shown
// size undone by the shrink), in a box that no longer grows; text that was not shrunk is not.
TEST(OdpRoundTrip, TextShrunkToFit) {
  SlideElement shrunk = element(SlideElementKind::textBox, "Shrunk words");
  shrunk.style.font_size_pt = 14;
  shrunk.style.auto_grow = true;
  shrunk.style.text_fit = velmora_model::slides::TextFit{0.5, 0.2};
  SlideElement plain = element(SlideElementKind::shape, "Plain words");
  plain.style.auto_grow = true;
  Presentation deck;
  deck.slides = {slide("s", {shrunk, plain})};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), 2u);
  ASSERT_TRUE(back[0].style.text_fit);
  EXPECT_NEAR(back[0].style.font_size_pt / back[0].style.text_fit->font_scale, 14 / (0.5 * 0.8), 0.1);
  EXPECT_FALSE(back[0].style.auto_grow);
  EXPECT_FALSE(back[1].style.text_fit);
  EXPECT_TRUE(back[1].style.auto_grow);
}

TEST(OdpRoundTrip, GeometryRotationAndTextLines) {
  SlideElement e = element(SlideElementKind::textBox, "A\n\n  B\tC  D\n");
  e.x_pt = 123.45;
  e.y_pt = 67.8;
  e.width_pt = 500.5;
  e.height_pt = 200.25;
  e.rotation_deg = 33.3;
  SlideElement empty_text = element(SlideElementKind::textBox, "");
  Presentation deck;
  deck.slides = {slide("s", {e, empty_text})};
  Presentation result = round_trip(deck);
  const auto& back = result.slides[0].elements;
  ASSERT_EQ(back.size(), 1u);
  const double cm = 72 / 2.54 * 0.01;  // 0.01 cm in points, plus the page's own rounding
  EXPECT_NEAR(back[0].x_pt, e.x_pt, cm);
  EXPECT_NEAR(back[0].y_pt, e.y_pt, cm);
  EXPECT_NEAR(back[0].width_pt, e.width_pt, cm);
  EXPECT_NEAR(back[0].height_pt, e.height_pt, cm);
  EXPECT_NEAR(back[0].rotation_deg, 33.3, 1e-4);
  EXPECT_EQ(back[0].text, "A\n  B\tC  D");  // spaces and tabs kept, empty lines dropped
}

TEST(OdpRoundTrip, StyleValues) {
  SlideElement a = element(SlideElementKind::shape, "x");
  a.style.fill = "#112233";
  a.style.stroke = "#445566";
  a.style.stroke_width_pt = 0.5;
  a.style.font_size_pt = 13.26;
  a.style.opacity = 0.256;
  a.style.bold = a.style.italic = true;
  a.style.align = TextAlign::justify;
  a.style.font_family = "Inter Display, sans-serif";
  a.style.corner_radius_pt = 2;
  a.style.text_color.reset();
  SlideElement b = element(SlideElementKind::shape);
  b.style.opacity = 0.995;
  b.style.stroke_width_pt = 4;
  SlideElement c = element(SlideElementKind::shape);
  c.style.opacity = 0.01;
  Presentation deck;
  deck.slides = {slide("s", {a, b, c})};
  Presentation result = round_trip(deck);
  const auto& back = result.slides[0].elements;
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].style.fill, "#112233");
  EXPECT_EQ(back[0].style.stroke, "#445566");
  EXPECT_NEAR(back[0].style.stroke_width_pt, 1.0, 0.15);
  EXPECT_DOUBLE_EQ(back[0].style.font_size_pt, 13.3);
  EXPECT_DOUBLE_EQ(back[0].style.opacity, 0.26);
  EXPECT_TRUE(back[0].style.bold);
  EXPECT_TRUE(back[0].style.italic);
  EXPECT_EQ(back[0].style.align, TextAlign::justify);
  // The face comes back with its kind, as the page names it.
  EXPECT_EQ(back[0].style.font_family, "Inter Display, sans-serif");
  EXPECT_EQ(back[0].style.corner_radius_pt, 6);
  // No colour of its own: the deck's text colour, from the master page, applies.
  EXPECT_FALSE(back[0].style.text_color);
  EXPECT_EQ(back[1].style.opacity, 1.0);
  EXPECT_EQ(back[1].style.stroke_width_pt, 0);
  EXPECT_EQ(back[2].style.opacity, 0.05);
}

TEST(OdpRoundTrip, TableCells) {
  SlideElement t = element(SlideElementKind::table);
  t.table = std::vector<std::vector<std::string>>{{"a\nb", "c  \td"}, {"d"}};
  Presentation deck;
  deck.slides = {slide("s", {t})};
  Presentation result = round_trip(deck);
  const auto& back = result.slides[0].elements;
  ASSERT_EQ(back.size(), 1u);
  EXPECT_EQ(back[0].kind, SlideElementKind::table);
  EXPECT_EQ(back[0].table, t.table);
  for (const std::string at : {"middle", "bottom"}) {
    t.style.vertical_align = at;
    deck.slides = {slide("s", {t})};
    EXPECT_EQ(round_trip(deck).slides[0].elements.at(0).style.vertical_align, at);
  }
  // The cells' text keeps its size and face, the outline its width.
  t.style.font_size_pt = 24;
  t.style.font_family = "DejaVu Serif";
  t.style.stroke = "#008000";
  t.style.stroke_width_pt = 2.5;
  deck.slides = {slide("s", {t})};
  const Presentation looked = round_trip(deck);
  const auto& cells = looked.slides[0].elements.at(0).style;
  EXPECT_EQ(cells.font_size_pt, 24);
  EXPECT_EQ(cells.font_family, "DejaVu Serif");
  EXPECT_EQ(cells.stroke, "#008000");
  EXPECT_NEAR(cells.stroke_width_pt, 2.5, 0.01);
  // Cells that differ keep their own places; a cell without one sits as the table says.
  t.style.vertical_align = "bottom";
  t.cell_vertical_align = std::vector<std::vector<std::string>>{{"top", "middle"}, {""}};
  deck.slides = {slide("s", {t})};
  EXPECT_EQ(round_trip(deck).slides[0].elements.at(0).cell_vertical_align,
            (std::vector<std::vector<std::string>>{{"top", "middle"}, {"bottom"}}));
}

using velmora_test::CellCase;
using velmora_test::cell_cases;
using velmora_test::shown_cells;
TEST(OdpRoundTrip, CellLooksAndMerges) {
  for (const CellCase& k : cell_cases()) {
    SlideElement t = element(SlideElementKind::table);
    t.table = k.text;
    t.table_cells = k.cells;
    Presentation deck;
    deck.slides = {slide("s", {t})};
    const Presentation result = round_trip(deck);
    const SlideElement& back = result.slides.at(0).elements.at(0);
    EXPECT_EQ(back.table, k.text_back) << k.name;
    EXPECT_EQ(shown_cells(back), shown_cells(t)) << k.name;
  }
}

// Highlighted words go out as spans of a text style per colour and read back on the same words,
// in lines, bulleted lines and shapes alike; spaces at a piece's edge are kept.
TEST(OdpRoundTrip, Highlights) {
  using Marks = std::vector<velmora_model::slides::SlideTextMark>;
  SlideElement box = element(SlideElementKind::textBox);
  box.text = "Plain  pale green\nwords";
  box.text_marks = Marks{{5, 12, "#98fb98"}, {18, 20, "#ffff00"}};
  SlideElement listed = box;
  listed.paragraphs = std::vector<velmora_model::slides::SlideParagraph>{{0, "\xE2\x80\xA2", std::nullopt}, {1, "-", std::nullopt}};
  SlideElement shape = box;
  shape.kind = SlideElementKind::shape;
  shape.shape = velmora_model::slides::ShapeKind::ellipse;
  Presentation deck;
  deck.slides = {slide("s", {box, listed, shape})};
  const Presentation back = round_trip(deck);
  ASSERT_EQ(back.slides[0].elements.size(), 3u);
  for (const auto& e : back.slides[0].elements) {
    EXPECT_EQ(e.text, box.text);
    EXPECT_EQ(e.text_marks, box.text_marks);
  }
}

TEST(OdpRoundTrip, PictureBytes) {
  SlideElement png = element(SlideElementKind::image);
  png.image_data_url = "data:image/png;base64," + velmora_json::base64_encode("PNG");
  SlideElement gif = element(SlideElementKind::image);
  gif.image_data_url = "data:image/gif;base64," + velmora_json::base64_encode("GIF");
  Presentation deck;
  deck.slides = {slide("s", {png, gif})};
  Presentation back = round_trip(deck);
  const auto& els = back.slides[0].elements;
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0].image_data_url, png.image_data_url);
  EXPECT_EQ(els[1].image_data_url, "data:image/png;base64," + velmora_json::base64_encode("GIF"));
  EXPECT_TRUE(back.passthrough.empty());
}

}  // namespace
}  // namespace velmora_odf::odp

namespace velmora_odf::odp {
namespace {

using velmora_model::slides::SlideParagraph;

// Backgrounds of every kind, the deck's own included, and lines listed at their levels.
TEST(OdpRoundTrip, BackgroundsListsAndTextFlow) {
  struct Case {
    const char* name;
    std::string theme_background;
    std::optional<std::string> slide_background;
  };
  const Case cases[] = {
      {"deck colour", "#f0d890", std::nullopt},
      {"deck gradient", "linear-gradient(90deg, #ff8000 0%, #400080 100%)", std::nullopt},
      {"slide gradient over a deck colour", "#ffffff", "linear-gradient(180deg, #102030 0%, #405060 100%)"},
      {"axial gradient", "#ffffff", "linear-gradient(90deg, #000000 0%, #ffffff 50%, #000000 100%)"},
  };
  for (const auto& c : cases) {
    Presentation deck;
    deck.theme.background = c.theme_background;
    Slide s = slide("s");
    s.background = c.slide_background;
    deck.slides = {s};
    Presentation back = round_trip(deck);
    EXPECT_EQ(back.theme.background, c.theme_background) << c.name;
    EXPECT_EQ(back.slides[0].background, c.slide_background) << c.name;
  }

  SlideElement list = element(SlideElementKind::textBox, "Alpha\nBeta\nmore of beta\nGamma\nOne\nTwo\nPlain");
  list.paragraphs = std::vector<SlideParagraph>{{0, "\xE2\x97\x8F", std::nullopt}, {1, "\xE2\x80\x93", std::nullopt},
                                                {1, std::nullopt, std::nullopt},   {0, "\xE2\x97\x8F", std::nullopt},
                                                {0, std::nullopt, "arabicPeriod"}, {2, std::nullopt, "romanUcParenR"},
                                                {0, std::nullopt, std::nullopt}};
  SlideElement flow = element(SlideElementKind::shape, "One line");
  flow.style.no_wrap = true;
  flow.style.auto_grow = true;
  flow.style.all_caps = true;
  flow.style.fill = "linear-gradient(90deg, #ff0000 0%, #0000ff 100%)";
  Presentation deck;
  deck.slides = {slide("lists", {list, flow})};
  Presentation back = round_trip(deck);
  ASSERT_EQ(back.slides[0].elements.size(), 2u);
  const auto& read = back.slides[0].elements[0];
  EXPECT_EQ(read.text, list.text);
  // The last, plain line carries no listing to keep.
  auto want = *list.paragraphs;
  want.pop_back();
  // Each line comes back where it was written: 0.9 cm a level, the labels hanging 0.9 cm.
  for (auto& p : want) {
    p.indent_pt = p.level == 0 ? 25.51 : p.level == 1 ? 51.02 : 76.54;
    p.hang_pt = 25.51;
  }
  EXPECT_EQ(read.paragraphs, want);
  const auto& style = back.slides[0].elements[1].style;
  EXPECT_TRUE(style.no_wrap);
  EXPECT_TRUE(style.auto_grow);
  EXPECT_TRUE(style.all_caps);
  EXPECT_EQ(style.fill, flow.style.fill);
}

// A label's own size, colour and face, a list's start and a box's padding and line spacing come
// back from a save; a label and a box without them come back without, though the label follows one
// with them.
TEST(OdpRoundTrip, LabelLooksAndInsets) {
  using velmora_model::slides::SlideParagraph;
  SlideElement looks = element(SlideElementKind::textBox, "Dot\nCount\nPlain\nBare dot");
  SlideParagraph dot{0, "\xE2\x97\x8F", std::nullopt, 34.02, 34.02};
  dot.label_scale = 0.45;
  dot.label_color = "#c00000";
  dot.label_font = "DejaVu Sans";
  SlideParagraph count{1, std::nullopt, "arabicPeriod", 68.03, 34.02};
  count.label_scale = 1.5;
  count.start = 4;
  const SlideParagraph plain{2, "\xE2\x80\xA2", std::nullopt, 102.05, 34.02};
  // The same bullet without the first's look: a list of its own, not the first's.
  const SlideParagraph bare_dot{0, "\xE2\x97\x8F", std::nullopt, 34.02, 34.02};
  looks.paragraphs = std::vector<SlideParagraph>{dot, count, plain, bare_dot};
  looks.style.insets = velmora_model::slides::TextInsets{0, 42.52, 14.17, 5.67};
  looks.style.line_spacing = 1.5;
  SlideElement bare = element(SlideElementKind::textBox, "Words");
  Presentation deck;
  deck.slides = {slide("s", {looks, bare})};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), 2u);
  EXPECT_EQ(back[0].paragraphs, looks.paragraphs);
  EXPECT_EQ(back[0].style.insets, looks.style.insets);
  EXPECT_EQ(back[0].style.line_spacing, 1.5);
  EXPECT_FALSE(back[1].style.insets);
  EXPECT_FALSE(back[1].style.line_spacing);
}

// Where each text box's and shape's text sits comes back, a shape's middle and a text box's top as
// they were: said by nothing.
TEST(OdpRoundTrip, TextPlacesBetweenTopAndBottom) {
  std::vector<SlideElement> els;
  for (const auto kind : {SlideElementKind::textBox, SlideElementKind::shape}) {
    for (const char* at : {"top", "middle", "bottom"}) {
      SlideElement e = element(kind, "Words");
      e.style.fill = "#ffe080";
      if (kind == SlideElementKind::shape) e.shape = velmora_model::slides::ShapeKind::rect;
      velmora_model::slides::set_text_vertical_align(e, at);
      els.push_back(e);
    }
  }
  Presentation deck;
  deck.slides = {slide("s", els)};
  const auto back = round_trip(deck).slides[0].elements;
  ASSERT_EQ(back.size(), els.size());
  for (std::size_t i = 0; i < els.size(); ++i) {
    EXPECT_EQ(back[i].kind, els[i].kind) << i;
    EXPECT_EQ(back[i].style.vertical_align, els[i].style.vertical_align) << i;
  }
}

}  // namespace
}  // namespace velmora_odf::odp
