#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>

#include "export/slides_fixture.h"
#include "pdf_inspect.h"
#include "png_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

using namespace velmora_pdf::testing;

PdfFile exported(const sl::Presentation& p) { return PdfFile(export_slides_to_pdf(p)); }

std::string png_data_url(unsigned w, unsigned h) {
  PngSpec spec{w, h, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, std::vector<unsigned char>(w * h * 3, 200)};
  return "data:image/png;base64," + velmora_json::base64_encode(write_png(spec));
}

TEST(ExportSlidesToPdf, NoVisibleSlidesGiveTheBlankPage) {
  for (const auto& p : {deck({}), deck({slide("a", {}, true)})}) {
    PdfFile pdf = exported(p);
    ASSERT_EQ(pdf.pages().size(), 1u);
    EXPECT_EQ(pdf.object(1), "<< /Type /Catalog /Pages 2 0 R >>");
    EXPECT_EQ(pdf.page_content(0), "");
  }
}

TEST(ExportSlidesToPdf, HiddenSlidesAreNotCounted) {
  sl::Presentation p = deck({slide("One"), slide("Two", {}, true), slide("  ")});
  p.show_slide_numbers = true;
  p.footer_text = "  Gizli  ";
  PdfFile pdf = exported(p);
  ASSERT_EQ(pdf.pages().size(), 2u);
  EXPECT_NE(pdf.page_content(0).find("BT /F1 11.0 Tf 1 0 0 1 902.00 18.00 Tm (1 / 2) Tj ET"), std::string::npos);
  EXPECT_NE(pdf.page_content(1).find("(2 / 2)"), std::string::npos);
  EXPECT_NE(pdf.page_content(0).find("BT /F1 10.5 Tf 1 0 0 1 24.00 18.00 Tm (Gizli) Tj ET"), std::string::npos);
  EXPECT_EQ(pdf.object(2), "<< /Type /Pages /Kids [ 10 0 R 12 0 R ] /Count 2 >>");
  // Outline "1. One" and "Slide 2".
  EXPECT_EQ(pdf.object(15), "<< /Title <FEFF0031002E0020004F006E0065> /Parent 14 0 R /Next 16 0 R /Dest [10 0 R /Fit] >>");
  EXPECT_EQ(pdf.object(16), "<< /Title <FEFF0053006C00690064006500200032> /Parent 14 0 R /Prev 15 0 R /Dest [12 0 R /Fit] >>");
}

TEST(ExportSlidesToPdf, PageSizeFallsBackTo960By540) {
  sl::Presentation p = deck({slide("a")});
  p.width_pt = NAN;
  const std::string page = exported(p).object(10);
  EXPECT_NE(page.find("/MediaBox [0 0 960.00 540.00]"), std::string::npos);
}

TEST(ExportSlidesToPdf, GradientBackgrounds) {
  sl::Slide s = slide("g");
  s.background = "linear-gradient(135deg, #0b192c, #0e6785)";
  std::string c = exported(deck({s})).page_content(0);
  EXPECT_EQ(count_of(c, " re f\n"), 48u);
  EXPECT_TRUE(c.starts_with("0.043 0.101 0.176 rg\n0.00 527.95 960.00 12.05 re f\n")) << c.substr(0, 80);
  s.background = "linear-gradient(#0e6785, red)";
  c = exported(deck({s})).page_content(0);
  EXPECT_TRUE(c.starts_with("0.080 0.140 0.220 rg\n0.00 0.00 960.00 540.00 re f\n")) << c.substr(0, 80);
  s.background = "linear-gradient(to right, #000000 30%, #ffffff 150%)";
  c = exported(deck({s})).page_content(0);
  EXPECT_TRUE(c.starts_with("0.000 0.000 0.000 rg\n")) << c.substr(0, 80);  // s = 0.01 <= 0.3
  EXPECT_NE(c.find("0.985 0.985 0.985 rg\n0.00 -0.80 960.00 12.05 re f"), std::string::npos) << c;
}

TEST(ExportSlidesToPdf, PictureBackgroundsAndTheirFallback) {
  sl::Slide s = slide("p");
  s.background = "url('" + png_data_url(2, 1) + "')";
  PdfFile pdf = exported(deck({s}));
  EXPECT_NE(pdf.page_content(0).find("q\n960.00 0 0 540.00 0.00 0.00 cm\n/Im1 Do\nQ"), std::string::npos);
  s.background = "url(data:image/gif;base64,R0lGODlhAQABAAAAACw=)";
  sl::Presentation p = deck({s});
  p.theme.background = "#102030";
  EXPECT_TRUE(exported(p).page_content(0).starts_with("0.063 0.125 0.188 rg\n0.00 0.00 960.00 540.00 re f\n"));
}

TEST(ExportSlidesToPdf, ElementsInStackingOrder) {
  auto a = element(sl::SlideElementKind::shape, 0, 0, 10, 10);
  a.style.fill = "#ff0000";
  auto b = a;
  b.style.fill = "#00ff00";
  b.z_index = -1;
  auto c = a;
  c.style.fill = "#0000ff";
  const std::string content = exported(deck({slide("z", {a, b, c})})).page_content(0);
  const std::size_t green = content.find("0.000 1.000 0.000 rg");
  const std::size_t red = content.find("1.000 0.000 0.000 rg");
  const std::size_t blue = content.find("0.000 0.000 1.000 rg");
  EXPECT_LT(green, red);
  EXPECT_LT(red, blue);
}

TEST(ExportSlidesToPdf, ShapesTextAndSizes) {
  auto line = element(sl::SlideElementKind::shape, 10, 10, 100, 20);
  line.shape = sl::ShapeKind::line;
  line.style.stroke_width_pt = 0.5;
  auto rect = element(sl::SlideElementKind::shape, 10, 10, 100, 20);
  rect.style.stroke = "#000000";
  auto star = element(sl::SlideElementKind::shape, 10, 10, 100, 20);
  star.shape = sl::ShapeKind::star;
  auto big = text_box("Big", 100);
  auto small = text_box("Small", 4);
  small.rotation_deg = 45;
  auto link = text_box("see https://example.com/x.");
  const std::string c = exported(deck({slide("s", {line, rect, star, big, small, link})})).page_content(0);
  EXPECT_NE(c.find("2.00 w 10.00 520.00 m 110.00 520.00 l S"), std::string::npos) << c;
  EXPECT_NE(c.find("1.00 w 10.00 510.00 100.00 20.00 re S"), std::string::npos);
  EXPECT_NE(c.find("0.071 0.149 0.251 rg\n60.00 529.20 m"), std::string::npos);  // star in the theme's surface
  EXPECT_NE(c.find("/F1 72.0 Tf 1 0 0 1 108.00 360.00 Tm (Big)"), std::string::npos);
  EXPECT_NE(c.find("/F1 8.0 Tf 1 0 0 1 108.00 424.00 Tm (Small)"), std::string::npos);  // turned by the page's matrix
  PdfFile pdf = exported(deck({slide("s", {link})}));
  EXPECT_NE(pdf.bytes().find("/URI (https://example.com/x)"), std::string::npos);
}

// A turned element is drawn turned clockwise about its middle, and only it: a line sloping down
// at 45 degrees, a box turned a quarter; none turned a whole turn or not at all.
TEST(ExportSlidesToPdf, TurnedElementsTurnAboutTheirMiddle) {
  struct Case {
    double turn;
    std::string matrix;
  };
  // A 100 x 20 box at (10, 10): its middle at (60, 520) on the 540-point page.
  const std::vector<Case> cases = {{45, "q 0.70711 -0.70711 0.70711 0.70711 -350.122 194.731 cm\n"},
                                   {90, "q 0.00000 -1.00000 1.00000 0.00000 -460.000 580.000 cm\n"},
                                   {0, ""},
                                   {360, ""}};
  for (const Case& c : cases) {
    auto line = element(sl::SlideElementKind::shape, 10, 10, 100, 20);
    line.shape = sl::ShapeKind::line;
    line.rotation_deg = c.turn;
    auto still = element(sl::SlideElementKind::shape, 200, 10, 100, 20);
    still.style.stroke = "#00ff00";
    const std::string content = exported(deck({slide("t", {line, still})})).page_content(0);
    const std::size_t drawn = content.find("10.00 520.00 m 110.00 520.00 l S");
    ASSERT_NE(drawn, std::string::npos) << content;
    if (c.matrix.empty()) {
      EXPECT_EQ(content.find(" cm\n"), std::string::npos) << c.turn;
      continue;
    }
    const std::size_t turned = content.find(c.matrix);
    EXPECT_LT(turned, drawn) << c.turn << "\n" << content;
    EXPECT_LT(content.find("Q\n", drawn), content.find("0.000 1.000 0.000 RG")) << "the next element stands upright";
  }
}

// A flipped shape is drawn mirrored about its middle, its text not: an arrow mirrored left to
// right, top to bottom or both, and one not flipped.
TEST(ExportSlidesToPdf, FlippedShapesMirrorAboutTheirMiddle) {
  struct Case {
    bool h, v;
    std::string matrix;
  };
  // A 100 x 20 box at (10, 10): its middle at (60, 520) on the 540-point page.
  const std::vector<Case> cases = {{true, false, "q -1 0 0 1 120.000 0.000 cm\n"},
                                   {false, true, "q 1 0 0 -1 0.000 1040.000 cm\n"},
                                   {true, true, "q -1 0 0 -1 120.000 1040.000 cm\n"},
                                   {false, false, ""}};
  for (const Case& c : cases) {
    auto arrow = element(sl::SlideElementKind::shape, 10, 10, 100, 20);
    arrow.shape = sl::ShapeKind::arrowRight;
    arrow.text = "Go";
    arrow.style.flip_h = c.h;
    arrow.style.flip_v = c.v;
    const std::string content = exported(deck({slide("f", {arrow})})).page_content(0);
    const std::size_t text = content.find("(Go)");
    ASSERT_NE(text, std::string::npos) << content;
    if (c.matrix.empty()) {
      EXPECT_EQ(content.find(" cm\n"), std::string::npos) << content;
      continue;
    }
    const std::size_t mirrored = content.find(c.matrix);
    ASSERT_NE(mirrored, std::string::npos) << content;
    EXPECT_LT(content.find(" f\n", mirrored), content.find("Q\n", mirrored)) << "the arrow inside the mirror";
    EXPECT_LT(content.find("Q\n", mirrored), text) << "the text after it\n" << content;
  }
}

// A box's own insets place its text, and a label drawn at its own share of the text's size and
// in its own colour sits on the line's middle.
TEST(ExportSlidesToPdf, InsetsAndLabelLooks) {
  auto box = text_box("Dot");
  box.style.insets = sl::TextInsets{40, 30, 0, 0};
  sl::SlideParagraph dot{0, "-", std::nullopt};
  dot.label_scale = 0.5;
  dot.label_color = "#c00000";
  box.paragraphs = std::vector<sl::SlideParagraph>{dot};
  const std::string c = exported(deck({slide("s", {box})})).page_content(0);
  EXPECT_NE(c.find("0.753 0.000 0.000 rg\nBT /F1 10.0 Tf 1 0 0 1 140.00 393.50 Tm (-)"), std::string::npos) << c;
  EXPECT_NE(c.find("/F1 20.0 Tf 1 0 0 1 165.50 390.00 Tm (Dot)"), std::string::npos) << c;
}

TEST(ExportSlidesToPdf, FullPagePictureCoversThePageOrIsLetterboxed) {
  auto full = element(sl::SlideElementKind::image, 0, 0, 960, 540);
  full.image_data_url = png_data_url(16, 9);
  EXPECT_NE(exported(deck({slide("f", {full})})).page_content(0).find("q\n960.00 0 0 540.00 0.00 0.00 cm\n/Im1 Do"),
            std::string::npos);
  full.image_data_url = png_data_url(4, 3);
  EXPECT_NE(exported(deck({slide("f", {full})})).page_content(0).find("q\n720.00 0 0 540.00 120.00 0.00 cm\n/Im1 Do"),
            std::string::npos);
  full.image_data_url = "data:image/gif;base64,R0lGODlhAQABAAAAACw=";
  EXPECT_EQ(exported(deck({slide("f", {full})})).page_content(0).find(" Do"), std::string::npos);
}

TEST(ExportSlidesToPdf, ChartsAndTables) {
  auto chart = element(sl::SlideElementKind::chart, 0, 0, 200, 100);
  chart.chart = sl::SlideChartData{velmora_model::calc::ChartKind::Pie, "Sales", {"a", "b"}, {-3, 0}};
  std::string c = exported(deck({slide("c", {chart})})).page_content(0);
  EXPECT_NE(c.find("(Sales) Tj"), std::string::npos);
  EXPECT_EQ(count_of(c, " 4.00 re f"), 2u) << c;  // two 4-point stubs
  // A legend names the series beside the bars, which give way to it.
  auto bars = element(sl::SlideElementKind::chart, 0, 0, 400, 200);
  bars.chart = sl::SlideChartData{velmora_model::calc::ChartKind::Bar, "Revenue", {"a", "b"}, {1, 2}};
  bars.chart->horizontal = true;
  const std::string plain = exported(deck({slide("b", {bars})})).page_content(0);
  EXPECT_EQ(count_of(plain, "(Revenue) Tj"), 1u);
  for (const std::string side : {"right", "left", "top", "bottom"}) {
    bars.chart->legend = side;
    c = exported(deck({slide("b", {bars})})).page_content(0);
    EXPECT_EQ(count_of(c, "(Revenue) Tj"), 2u) << side;
    EXPECT_EQ(count_of(c, " 8.00 8.00 re f"), 1u) << side << c;  // the swatch
    EXPECT_NE(c, plain) << side;
  }
  auto table = element(sl::SlideElementKind::table, 0, 0, 300, 30);
  table.table = std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"d"}};
  c = exported(deck({slide("t", {table})})).page_content(0);
  EXPECT_EQ(count_of(c, "0.70 w "), 4u);  // missing cells stay unframed
  // A row is at least one line of text high.
  EXPECT_NE(c.find("0.70 w 100.00 517.70 100.00 22.30 re S"), std::string::npos) << c;
}

// The baselines (page y, top down) of each drawn text, in drawing order.
std::vector<std::pair<std::string, double>> texts(const std::string& content, double page_h) {
  std::vector<std::pair<std::string, double>> out;
  for (std::size_t at = content.find(" Tm ("); at != std::string::npos; at = content.find(" Tm (", at + 1)) {
    const std::size_t y_end = at, y_start = content.rfind(' ', y_end - 1) + 1;
    const std::size_t close = content.find(") Tj", at);
    out.emplace_back(content.substr(at + 5, close - at - 5), page_h - std::stod(content.substr(y_start, y_end - y_start)));
  }
  return out;
}

TEST(ExportSlidesToPdf, TableRowsGrowToTheirWrappedCells) {
  auto table = element(sl::SlideElementKind::table, 0, 100, 200, 40);
  table.table = std::vector<std::vector<std::string>>{
      {"Head", "A cell with many words that wrap over several lines"}, {"Next", "row"}, {"Last", "one"}};
  table.style.text_color = "#112233";
  const std::string c = exported(deck({slide("t", {table})})).page_content(0);
  const auto drawn = texts(c, 540);
  // Every line of the first row lies above the second row's text, which lies above the third.
  double first_row_bottom = 0, next = 0, last = 0;
  for (const auto& [text, y] : drawn) {
    if (text == "Next") next = y;
    else if (text == "Last") last = y;
    else if (text != "row" && text != "one") first_row_bottom = std::max(first_row_bottom, y);
  }
  EXPECT_GT(next, first_row_bottom + 11);
  EXPECT_GT(last, next + 11);
  EXPECT_GT(count_of(c, "(Head) Tj"), 0u);
  EXPECT_NE(c.find("/F2 11.0 Tf"), std::string::npos) << "the first row is bold";
  EXPECT_NE(c.find("0.067 0.133 0.200 rg"), std::string::npos) << "the table's own text colour";
}

// Cell text sits at the top, middle or bottom of its row: a row 100 points high leaves 92 - 14.3
// of room under one line of text.
TEST(ExportSlidesToPdf, TableCellsSitWhereTheFileSays) {
  auto table = element(sl::SlideElementKind::table, 0, 100, 200, 100);
  table.table = std::vector<std::vector<std::string>>{{"Only", "two\nlines"}};
  using Grid = std::optional<std::vector<std::vector<std::string>>>;
  // The table's word, or each cell's own: shares of the room left under the first and second cell.
  const std::vector<std::tuple<std::string, Grid, double, double>> cases = {
      {"", std::nullopt, 0, 0},          {"middle", std::nullopt, 0.5, 0.5}, {"bottom", std::nullopt, 1, 1},
      {"", Grid{{{"bottom", "middle"}}}, 1, 0.5}, {"middle", Grid{{{"top"}}}, 0, 0.5},
  };
  for (const auto& [at, cells, first, second] : cases) {
    table.style.vertical_align = at;
    table.cell_vertical_align = cells;
    const auto drawn = texts(exported(deck({slide("t", {table})})).page_content(0), 540);
    ASSERT_EQ(drawn.size(), 3u) << at;
    EXPECT_NEAR(drawn[0].second, 100 + 4 + 11 + first * (92 - 14.3), 0.05) << at;
    EXPECT_NEAR(drawn[1].second, 100 + 4 + 11 + second * (92 - 2 * 14.3), 0.05) << at;
  }
}

// A text box's and a shape's text sit where the element says, else a text box's at the top and a
// shape's in the middle, as the editor draws them: a box 200 points high leaves 200 - 16 - 27 of
// room under one line of 20-point text.
TEST(ExportSlidesToPdf, TextSitsWhereTheElementSays) {
  const std::vector<std::tuple<sl::SlideElementKind, std::string, double>> cases = {
      {sl::SlideElementKind::textBox, "", 0},      {sl::SlideElementKind::textBox, "middle", 0.5},
      {sl::SlideElementKind::textBox, "bottom", 1}, {sl::SlideElementKind::shape, "", 0.5},
      {sl::SlideElementKind::shape, "top", 0},      {sl::SlideElementKind::shape, "bottom", 1},
  };
  for (const auto& [kind, at, share] : cases) {
    auto e = element(kind, 100, 100, 400, 200);
    e.text = "Words";
    e.style.vertical_align = at;
    const auto drawn = texts(exported(deck({slide("t", {e})})).page_content(0), 540);
    ASSERT_EQ(drawn.size(), 1u) << at;
    EXPECT_NEAR(drawn[0].second, 100 + 8 + 20 + share * (200 - 16 - 27), 0.05) << static_cast<int>(kind) << " " << at;
  }
}

// Lines stand the file's spacing apart: twice single spacing (27 points for 20-point text).
TEST(ExportSlidesToPdf, LinesStandTheFilesSpacingApart) {
  for (const auto& [spacing, gap] : std::vector<std::pair<std::optional<double>, double>>{{std::nullopt, 27}, {2.0, 54}, {0.5, 13.5}}) {
    auto e = text_box("One\nTwo");
    e.style.line_spacing = spacing;
    const auto drawn = texts(exported(deck({slide("t", {e})})).page_content(0), 540);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1].second - drawn[0].second, gap, 0.05) << spacing.value_or(1);
  }
}

// Lines stand the file's exact spacing apart, whatever share of single spacing is beside it.
TEST(ExportSlidesToPdf, LinesStandTheFilesExactSpacingApart) {
  for (const auto& [share, points] : std::vector<std::pair<std::optional<double>, double>>{{std::nullopt, 30}, {2.0, 12}}) {
    auto e = text_box("One\nTwo");
    e.style.line_spacing = share;
    e.style.line_height_pt = points;
    const auto drawn = texts(exported(deck({slide("t", {e})})).page_content(0), 540);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1].second - drawn[0].second, points, 0.05) << points;
  }
}

// Paragraphs stand apart by the room below one and above the next; lines of one paragraph do not.
TEST(ExportSlidesToPdf, ParagraphsStandTheFilesRoomApart) {
  struct Case {
    std::optional<double> before, after;
    double gap;
  };
  for (const Case& c : std::vector<Case>{{6, std::nullopt, 33}, {std::nullopt, 10, 37}, {6, 10, 43}, {std::nullopt, std::nullopt, 27}}) {
    auto e = text_box("One\nTwo");
    e.style.space_before_pt = c.before;
    e.style.space_after_pt = c.after;
    const auto drawn = texts(exported(deck({slide("t", {e})})).page_content(0), 540);
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_NEAR(drawn[1].second - drawn[0].second, c.gap, 0.05) << c.gap;
    EXPECT_NEAR(drawn[0].second, texts(exported(deck({slide("t", {text_box("One")})})).page_content(0), 540)[0].second, 0.05)
        << "the first paragraph where it stood";
  }
}

// Presets the kinds draw only as an ellipse or a box (a heart, a donut, a face), and paths a file
// drew itself, are drawn as their own outline, its holes left open, and clipped to it; not as the
// ellipse or box.
TEST(ExportSlidesToPdf, CurvedPresetsDrawTheirOwnOutline) {
  struct Case {
    sl::ShapeKind shape;
    std::string preset, odp_type;
    std::string start;  // where the outline begins on the page
    bool holes;
  };
  // A 40 x 20 box at (10, 10): its top at 530, its bottom at 510 on the 540-point page.
  const std::vector<Case> cases = {
      {sl::ShapeKind::ellipse, "heart", "", "30.00 525.00 m ", false},
      {sl::ShapeKind::ellipse, "", "ooxml-heart", "30.00 525.00 m ", false},
      {sl::ShapeKind::ellipse, "donut", "ring", "50.00 520.00 m ", true},
      {sl::ShapeKind::ellipse, "smileyFace", "smiley", "50.00 520.00 m ", true},
      {sl::ShapeKind::rect, "frame", "frame", "10.00 530.00 m ", true},
      {sl::ShapeKind::rect, "lightningBolt", "lightning", "25.66 530.00 m ", false},
  };
  for (const Case& c : cases) {
    auto shape = element(sl::SlideElementKind::shape, 10, 10, 40, 20);
    shape.shape = c.shape;
    shape.geometry = sl::ShapeGeometry{c.preset, "", c.odp_type, ""};
    shape.style.fill = "#ff0000";
    const std::string page = exported(deck({slide("p", {shape})})).page_content(0);
    const std::size_t at = page.find(c.start);
    ASSERT_NE(at, std::string::npos) << c.preset << c.odp_type << "\n" << page;
    EXPECT_EQ(page.find(" c\n", at), std::string::npos) << c.preset << ": an ellipse";
    EXPECT_EQ(page.find(" re f", at), std::string::npos) << c.preset << ": a box";
    EXPECT_EQ(page.find("h f*\n") != std::string::npos, c.holes) << c.preset;
    shape.style.fill = "pattern(horz, #ff0000, #0000ff)";
    const std::string patterned = exported(deck({slide("p", {shape})})).page_content(0);
    EXPECT_NE(patterned.find("q " + c.start), std::string::npos) << c.preset;
    EXPECT_NE(patterned.find(c.holes ? "h W* n" : "h W n"), std::string::npos) << c.preset;
  }
  // A path the file drew itself.
  auto drawn = element(sl::SlideElementKind::shape, 10, 10, 40, 20);
  drawn.shape = sl::ShapeKind::rect;
  drawn.geometry = sl::ShapeGeometry{"", "", "non-primitive", "", "M 0.5 0 L 1 1 L 0 1 Z"};
  drawn.style.fill = "#ff0000";
  EXPECT_NE(exported(deck({slide("p", {drawn})})).page_content(0).find("30.00 530.00 m 50.00 510.00 l 10.00 510.00 l h f"),
            std::string::npos);
}

// A pattern fills its background and strokes its lines inside the shape's outline, in its own
// colour; a line has no inside to fill.
// A shape its file named by a preset beyond the kinds is drawn as that preset's outline, filled
// and clipped alike; once the editor makes it another kind, as that kind.
TEST(ExportSlidesToPdf, PresetShapesDrawTheirOutline) {
  struct Case {
    sl::ShapeKind shape;
    std::string preset, odp_type;
    std::string path;
    std::string adjust = "";
  };
  // A 40 x 20 box at (10, 10): its top at 530, its bottom at 510 on the 540-point page.
  const std::vector<Case> cases = {
      {sl::ShapeKind::triangle, "rtTriangle", "right-triangle", "10.00 530.00 m 50.00 510.00 l 10.00 510.00 l h "},
      {sl::ShapeKind::triangle, "", "right-triangle", "10.00 530.00 m 50.00 510.00 l 10.00 510.00 l h "},
      {sl::ShapeKind::arrowRight, "chevron", "", "10.00 530.00 m 40.00 530.00 l 50.00 520.00 l 40.00 510.00 l 10.00 510.00 l 20.00 520.00 l h "},
      // Slopes a quarter of the shorter side across.
      {sl::ShapeKind::diamond, "hexagon", "hexagon", "15.00 530.00 m 45.00 530.00 l 50.00 520.00 l 45.00 510.00 l 15.00 510.00 l 10.00 520.00 l h "},
      {sl::ShapeKind::rect, "parallelogram", "", "15.00 530.00 m 50.00 530.00 l 45.00 510.00 l 10.00 510.00 l h "},
      // Its own thin shaft and long head.
      {sl::ShapeKind::arrowRight, "rightArrow", "", "10.00 522.00 m 30.00 522.00 l 30.00 530.00 l 50.00 520.00 l 30.00 510.00 l 30.00 518.00 l 10.00 518.00 l h ", "adj1=20000;adj2=100000"},
      // Made a diamond in the editor: the right triangle is gone.
      {sl::ShapeKind::diamond, "rtTriangle", "right-triangle", "30.00 530.00 m 50.00 520.00 l 30.00 510.00 l 10.00 520.00 l h "},
      // No outline of its own to draw: its kind's.
      {sl::ShapeKind::rect, "flowChartDecision", "", "10.00 510.00 40.00 20.00 re"},
  };
  for (const Case& c : cases) {
    auto shape = element(sl::SlideElementKind::shape, 10, 10, 40, 20);
    shape.shape = c.shape;
    shape.geometry = sl::ShapeGeometry{c.preset, c.adjust, c.odp_type, "", ""};
    shape.style.fill = "#ff0000";
    EXPECT_NE(exported(deck({slide("p", {shape})})).page_content(0).find(c.path), std::string::npos) << c.preset << c.odp_type;
    shape.style.fill = "pattern(horz, #ff0000, #0000ff)";
    const std::string clip = c.path.ends_with(" re") ? c.path + " W n" : "q " + c.path + "W n";
    EXPECT_NE(exported(deck({slide("p", {shape})})).page_content(0).find(clip), std::string::npos) << c.preset << c.odp_type;
  }
}

TEST(ExportSlidesToPdf, PatternFillsDrawTheirLines) {
  struct Case {
    std::string preset;
    sl::ShapeKind shape;
    std::size_t lines;
    std::string clip;
  };
  // A 40 x 20 box at spacing 4: 5 across, 10 down, 15 diagonals.
  const std::string box = "10.00 510.00 40.00 20.00 re W n";
  const std::vector<Case> cases = {{"horz", sl::ShapeKind::rect, 5, box},
                                   {"vert", sl::ShapeKind::rect, 10, box},
                                   {"upDiag", sl::ShapeKind::rect, 15, box},
                                   {"cross", sl::ShapeKind::rect, 15, box},
                                   {"horz", sl::ShapeKind::ellipse, 5, "q 50.00 520.00 m "},
                                   {"horz", sl::ShapeKind::triangle, 5, "q 30.00 530.00 m 50.00 510.00 l 10.00 510.00 l h W n"},
                                   {"vert", sl::ShapeKind::diamond, 10, "q 30.00 530.00 m 50.00 520.00 l 30.00 510.00 l 10.00 520.00 l h W n"},
                                   {"horz", sl::ShapeKind::line, 1, ""}};  // the line itself
  for (const Case& c : cases) {
    auto shape = element(sl::SlideElementKind::shape, 10, 10, 40, 20);
    shape.shape = c.shape;
    shape.style.fill = "pattern(" + c.preset + ", #ff0000, #0000ff)";
    const std::string content = exported(deck({slide("p", {shape})})).page_content(0);
    EXPECT_EQ(count_of(content, " l S"), c.lines) << c.preset;
    if (c.clip.empty()) {
      EXPECT_EQ(content.find("W n"), std::string::npos) << content;
    } else {
      EXPECT_NE(content.find("0.000 0.000 1.000 rg"), std::string::npos) << c.preset << content;
      EXPECT_NE(content.find("1.000 0.000 0.000 RG"), std::string::npos) << c.preset;
      EXPECT_NE(content.find(c.clip), std::string::npos) << content;
      if (c.shape == sl::ShapeKind::ellipse) EXPECT_NE(content.find(" c h W n"), std::string::npos) << content;
    }
  }
}

// A dashed outline draws its dashes in line widths, and only the outline: the solid one after it
// and the text stay whole.
TEST(ExportSlidesToPdf, DashedOutlinesDrawTheirDashes) {
  struct Case {
    sl::ShapeKind shape;
    std::string dash;
    double width;
    std::string want;
  };
  const std::vector<Case> cases = {{sl::ShapeKind::rect, "dash", 2, "[8.00 6.00 ] 0 d"},
                                   {sl::ShapeKind::ellipse, "sysDot", 3, "[3.00 3.00 ] 0 d"},
                                   {sl::ShapeKind::triangle, "lgDashDotDot", 1, "[8.00 3.00 1.00 3.00 1.00 3.00 ] 0 d"},
                                   {sl::ShapeKind::line, "dashDot", 0, "[8.00 6.00 2.00 6.00 ] 0 d"},  // drawn two wide
                                   {sl::ShapeKind::rect, "", 2, ""},
                                   {sl::ShapeKind::rect, "wavy", 2, ""}};
  for (const Case& c : cases) {
    auto dashed = element(sl::SlideElementKind::shape, 10, 10, 40, 20);
    dashed.shape = c.shape;
    dashed.style.stroke = "#ff0000";
    dashed.style.stroke_width_pt = c.width;
    dashed.style.stroke_dash = c.dash;
    auto solid = element(sl::SlideElementKind::shape, 100, 10, 40, 20);
    solid.shape = sl::ShapeKind::rect;
    solid.style.stroke = "#00ff00";
    const std::string content = exported(deck({slide("p", {dashed, solid})})).page_content(0);
    if (c.want.empty()) {
      EXPECT_EQ(content.find(" d\n"), std::string::npos) << c.dash;
      continue;
    }
    const std::size_t on = content.find(c.want), off = content.find("[] 0 d"), green = content.find("0.000 1.000 0.000 RG");
    EXPECT_NE(on, std::string::npos) << c.dash << content;
    EXPECT_LT(on, off) << c.dash;
    EXPECT_LT(off, green) << c.dash;
  }
}

TEST(ExportSlidesToPdf, TextWrapsByMeasuredWidth) {
  // Narrow letters fill the box's width on one line; a word wider than the box is cut.
  auto narrow = text_box(std::string(40, 'i'), 20);
  narrow.width_pt = 16 + 40 * 4.44 + 1;
  auto wide = text_box(std::string(30, 'W'), 20);
  wide.y_pt = 300;
  const auto drawn = texts(exported(deck({slide("w", {narrow, wide})})).page_content(0), 540);
  ASSERT_GE(drawn.size(), 3u);
  EXPECT_EQ(drawn[0].first, std::string(40, 'i'));
  for (std::size_t k = 1; k < drawn.size(); ++k) EXPECT_LE(drawn[k].first.size(), 21u) << drawn[k].first;
}

// Words of a look of their own are drawn in it, the rest in the element's, underlined words over
// their lines; a link is laid over its words only when its address is a safe one.
TEST(ExportSlidesToPdf, MarkedWordsDrawInTheirOwnLook) {
  struct Case {
    const char* name;
    sl::SlideTextMark mark;  // over "Two" of "One Two Three"
    std::string drawn;       // how "Two" is drawn
    bool linked;
    int underlines = 0;  // lines a twentieth of the size thick under "Two"
  };
  const Case cases[] = {
      {"bold and italic", {.bold = true, .italic = true}, "/F5 20.0 Tf", false},
      {"italic over a bold box", {.bold = false, .italic = true}, "/F3 20.0 Tf", false},
      {"typewriter face", {.font_family = "Courier New"}, "/F4 20.0 Tf", false},
      {"serif face", {.font_family = "Liberation Serif"}, "/F7 20.0 Tf", false},
      {"bold serif face", {.bold = true, .font_family = "Cambria"}, "/F8 20.0 Tf", false},
      {"size past the clamp", {.font_size_pt = 100.0}, "/F1 72.0 Tf", false},
      {"colour", {.color = "#c00000"}, "0.753 0.000 0.000 rg\nBT /F1 20.0 Tf", false},
      {"safe link", {.link = "https://example.org/a"}, "/F1 20.0 Tf", true},
      {"unsafe link", {.link = "javascript:alert(1)"}, "/F1 20.0 Tf", false},
      {"underline", {.underline = "single"}, "/F1 20.0 Tf", false, 1},
      {"double underline", {.color = "#c00000", .underline = "double"}, "0.753 0.000 0.000 rg\nBT /F1 20.0 Tf", false, 2},
  };
  for (const auto& c : cases) {
    auto box = text_box("One Two Three");
    box.style.bold = std::string_view(c.name) == "italic over a bold box";
    sl::SlideTextMark mark = c.mark;
    mark.start = 4;
    mark.end = 7;
    box.text_marks = std::vector<sl::SlideTextMark>{mark};
    PdfFile pdf = exported(deck({slide("s", {box})}));
    const std::string content = pdf.page_content(0);
    const std::string plain = box.style.bold ? "/F2 20.0 Tf" : "/F1 20.0 Tf";
    EXPECT_NE(content.find(c.drawn + " 1 0 0 1 "), std::string::npos) << c.name << "\n" << content;
    // The words around it keep the element's look, on one baseline with it.
    const auto drawn = texts(content, 540);
    ASSERT_EQ(drawn.size(), 3u) << c.name << "\n" << content;
    EXPECT_EQ(drawn[1].first, "Two") << c.name;
    EXPECT_EQ(drawn[0].second, drawn[2].second) << c.name;
    EXPECT_NE(content.find(plain + " 1 0 0 1 108.00"), std::string::npos) << c.name;
    EXPECT_EQ(pdf.bytes().find("/URI (https://example.org/a)") != std::string::npos, c.linked) << c.name;
    EXPECT_EQ(pdf.bytes().find("javascript"), std::string::npos) << c.name;
    // Under "Two" only, in its colour: drawn before the fill goes back to the element's.
    const std::size_t two = content.find("(Two)"), after = content.find(" rg\n", two);
    int lines = 0;
    for (std::size_t at = content.find(" 1.00 re f\n", two); at < after; at = content.find(" 1.00 re f\n", at + 1)) ++lines;
    EXPECT_EQ(lines, c.underlines) << c.name << "\n" << content;
    EXPECT_EQ(content.find(" 1.00 re f\n"), lines ? content.find(" 1.00 re f\n", two) : std::string::npos) << c.name;
  }
}

// A line is as tall as its largest words, and words are wrapped as wide as they are drawn.
TEST(ExportSlidesToPdf, MarkedWordsSetTheirLinesHeightAndBreaks) {
  auto box = text_box("small BIG next\nlast");
  box.width_pt = 16 + 170;
  // "BIG" at 60 points no longer fits after "small" beside "next".
  box.text_marks = std::vector<sl::SlideTextMark>{{.start = 6, .end = 9, .highlight = {}, .font_size_pt = 60.0}};
  const auto drawn = texts(exported(deck({slide("s", {box})})).page_content(0), 540);
  ASSERT_EQ(drawn.size(), 4u);
  EXPECT_EQ(drawn[0].first, "small ");
  EXPECT_EQ(drawn[1].first, "BIG");
  EXPECT_EQ(drawn[2].first, "next");
  EXPECT_DOUBLE_EQ(drawn[0].second, drawn[1].second);
  EXPECT_DOUBLE_EQ(drawn[0].second, 100 + 8 + 60);  // below the box's inset by the line's largest size
  EXPECT_NEAR(drawn[2].second - drawn[1].second, 1.35 * 60 - 60 + 20, 0.01);  // below the tall line's room
  EXPECT_NEAR(drawn[3].second - drawn[2].second, 1.35 * 20, 0.01);
}

// A text box's face, weight and slant pick the standard font its words are drawn in, on the
// slide's page and in the handout: typewriter faces Courier, serif ones Times, the rest Helvetica.
TEST(ExportSlidesToPdf, FacesDrawInTheirStandardFont) {
  struct Case {
    const char* family;
    bool bold, italic;
    const char* font;
    bool times;  // the serif faces named in the file
  };
  const Case cases[] = {
      {"Times New Roman", false, false, "F7", true},      {"Georgia", true, false, "F8", true},
      {"DejaVu Serif", false, true, "F9", true},          {"Liberation Serif", true, true, "F10", true},
      {"Noto Serif Display", false, false, "F7", true},   {"Microsoft Sans Serif", false, false, "F1", false},
      {"DejaVu Sans", false, true, "F3", false},          {"Liberation Mono", true, false, "F4", false},
      {"Calibri", true, true, "F5", false},
  };
  for (const auto& c : cases) {
    auto box = text_box("Words");
    box.style.font_family = c.family;
    box.style.bold = c.bold;
    box.style.italic = c.italic;
    const auto d = deck({slide("s", {box})});
    for (const auto& [name, bytes] : {std::pair{"pdf", export_slides_to_pdf(d)}, std::pair{"handout", export_slides_handout_to_pdf(d)}}) {
      PdfFile pdf(bytes);
      ASSERT_TRUE(pdf.valid()) << c.family << " " << name;
      const std::string content = pdf.page_content(0);
      const std::size_t words = content.find("(Words) Tj");
      ASSERT_NE(words, std::string::npos) << c.family << " " << name;
      const std::size_t tf = content.rfind(" Tf ", words);
      const std::size_t slash = content.rfind('/', tf);
      EXPECT_EQ(content.substr(slash + 1, content.find(' ', slash) - slash - 1), c.font) << c.family << " " << name;
      // A serif face is named where it is drawn.
      EXPECT_EQ(pdf.bytes().find("/BaseFont /Times-") != std::string::npos, c.times) << c.family << " " << name;
    }
  }
}

// A long paragraph with many marks, unwrapped or in a wide box, is laid out in time: its lines
// are not measured over again for every word.
TEST(ExportSlidesToPdf, LongMarkedParagraphsExportInTime) {
  std::string text;
  std::vector<sl::SlideTextMark> marks;
  for (int i = 0; i < 60000; ++i) {
    text += "ab ";
    if (i % 2 == 0) marks.push_back({.start = 3 * i, .end = 3 * i + 2, .highlight = {}, .bold = true});
  }
  for (const bool unwrapped : {true, false}) {
    auto box = text_box(text);
    box.style.no_wrap = unwrapped;
    box.width_pt = unwrapped ? 400 : 1e7;
    box.text_marks = marks;
    const auto started = std::chrono::steady_clock::now();
    const std::string content = exported(deck({slide("s", {box})})).page_content(0);
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(20)) << unwrapped;
    EXPECT_NE(content.find("/F2 20.0 Tf"), std::string::npos) << unwrapped;
  }
}

// A link to a slide by its name jumps to the page showing it; one to a hidden slide or a name no
// slide has is no link. The handout shows two slides on each page.
TEST(ExportSlidesToPdf, SlideJumpsLandOnTheSlidesPage) {
  struct Case {
    std::string link;
    int pdf_page, handout_page;  // the target's page, -1 for no link
  };
  const Case cases[] = {{"#Third", 1, 0}, {"#Slide 4", 2, 1}, {"#Hidden", -1, -1}, {"#Nowhere", -1, -1}, {"#", -1, -1}};
  for (const auto& c : cases) {
    auto box = text_box("go there");
    box.text_marks = std::vector<sl::SlideTextMark>{{.start = 3, .end = 8, .highlight = {}, .link = c.link}};
    auto p = deck({slide("First", {box}), slide("Hidden", {}, true), slide("Third"), slide("")});
    for (const auto& [name, bytes, page] : {std::tuple{"pdf", export_slides_to_pdf(p), c.pdf_page},
                                             std::tuple{"handout", export_slides_handout_to_pdf(p), c.handout_page}}) {
      PdfFile pdf(bytes);
      const std::size_t dest = bytes.find("/Subtype /Link /Rect");
      ASSERT_EQ(dest != std::string::npos, page >= 0) << c.link << " " << name;
      if (page < 0) continue;
      const std::string annot = bytes.substr(dest, bytes.find(">>", dest) - dest);
      EXPECT_NE(annot.find("/Dest [" + std::to_string(pdf.pages().at(static_cast<std::size_t>(page))) + " 0 R /Fit]"),
                std::string::npos) << c.link << " " << name << ": " << annot;
    }
  }
}

// A turned text box's link lies over its words where the turn put them, not where they would
// stand unturned.
TEST(ExportSlidesToPdf, LinksTurnWithTheirWords) {
  struct Case {
    double turn;
    bool upright;  // the link runs down the page
  };
  for (const Case c : {Case{0, false}, Case{90, true}, Case{180, false}, Case{270, true}}) {
    auto box = text_box("see https://example.com/x");  // 400 x 100 at (100, 100), its middle (300, 150)
    box.rotation_deg = c.turn;
    const std::string bytes = export_slides_to_pdf(deck({slide("s", {box})}));
    const std::size_t at = bytes.find("/Rect [");
    ASSERT_NE(at, std::string::npos) << c.turn;
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    ASSERT_EQ(std::sscanf(bytes.c_str() + at, "/Rect [%lf %lf %lf %lf]", &x1, &y1, &x2, &y2), 4) << c.turn;
    EXPECT_EQ(y2 - y1 > x2 - x1, c.upright) << c.turn << ": " << x1 << " " << y1 << " " << x2 << " " << y2;
    // Within the turned box, whose middle stays where it was.
    const double half_w = c.upright ? 50 : 200, half_h = c.upright ? 200 : 50;
    EXPECT_GE(x1, 300 - half_w - 0.01) << c.turn;
    EXPECT_LE(x2, 300 + half_w + 0.01) << c.turn;
    EXPECT_GE(y1, 540 - 150 - half_h - 0.01) << c.turn;
    EXPECT_LE(y2, 540 - 150 + half_h + 0.01) << c.turn;
  }
}

}  // namespace
}  // namespace velmora_pdf::exports
