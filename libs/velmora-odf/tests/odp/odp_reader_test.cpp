#include <gtest/gtest.h>

#include <cmath>

#include "odp/odp_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/odf/odp.h"

namespace velmora_odf::odp {
namespace {

using testing::content_doc;
using testing::layout;
using testing::package;
using testing::styles_doc;
using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideElementKind;
using velmora_model::writer::TextAlign;

OdpContent parse(std::string_view styles, std::string_view body, const SafeZipArchive* archive = nullptr) {
  return parse_odp_content(content_doc(styles, body), archive);
}

TEST(OdpReader, PackageFailuresAndTheGeneratedDeck) {
  auto missing = read_odp(package({{"styles.xml", "<x/>"}}));
  ASSERT_FALSE(missing.ok());
  EXPECT_EQ(missing.error().message(), "ZIP/XML error: Missing required container entry: content.xml");
  EXPECT_FALSE(read_odp("junk").ok());

  auto deck = read_odp(package({{"content.xml", content_doc("", "")},
                                {"meta.xml", "<office:document-meta><office:meta><dc:title>Deck</dc:title></office:meta>"
                                             "</office:document-meta>"},
                                {"styles.xml", styles_doc(layout("a", "21cm", "29.7cm"))},
                                {"settings.xml", "<s/>"}}));
  ASSERT_TRUE(deck.ok());
  // A deck without slides is the generated one, on the editor's page.
  EXPECT_EQ(deck->aspect, SlideAspect::widescreen16x9);
  EXPECT_EQ(deck->width_pt, 960);
  EXPECT_TRUE(deck->passthrough.empty());
  ASSERT_EQ(deck->slides.size(), 1u);
  const Slide& s = deck->slides[0];
  EXPECT_EQ(s.id, "slide-1");
  EXPECT_EQ(s.layout, "title");
  EXPECT_EQ(s.transition, SlideTransition::fade);
  ASSERT_EQ(s.elements.size(), 2u);
  EXPECT_EQ(s.elements[0].text, "Deck");
  EXPECT_EQ(s.elements[0].style.font_size_pt, 44);
  EXPECT_TRUE(s.elements[0].style.bold);
  EXPECT_EQ(s.elements[1].text, "");
  EXPECT_EQ(s.elements[1].style.font_size_pt, 22);
  EXPECT_EQ(s.elements[1].style.text_color, "#94a3b8");
}

struct SizeCase {
  const char* name;
  std::string styles;
  SlideAspect aspect;
  double width_pt, height_pt;  // 960 x 540 where the file gives no usable size
};

class OdpSlideSize : public ::testing::TestWithParam<SizeCase> {};

// The deck keeps the page size its file gives, and its elements their places on it.
TEST_P(OdpSlideSize, KeepsThePageSizeAndPlaces) {
  const SizeCase& c = GetParam();
  auto deck = read_odp(package(
      {{"content.xml", content_doc("", "<draw:page><draw:frame svg:x=\"10cm\"><draw:text-box><text:p>t</text:p>"
                                       "</draw:text-box></draw:frame></draw:page>")},
       {"styles.xml", c.styles}}));
  ASSERT_TRUE(deck.ok());
  EXPECT_EQ(deck->aspect, c.aspect);
  EXPECT_NEAR(deck->width_pt, c.width_pt, 1e-6);
  EXPECT_NEAR(deck->height_pt, c.height_pt, 1e-6);
  EXPECT_NEAR(deck->slides[0].elements[0].x_pt, 10 * 72 / 2.54, 1e-6);
}

const double kCm = 72 / 2.54;

INSTANTIATE_TEST_SUITE_P(
    Cases, OdpSlideSize,
    ::testing::Values(
        SizeCase{"portrait_is_custom", styles_doc(layout("a", "21cm", "29.7cm")), SlideAspect::custom, 21 * kCm, 29.7 * kCm},
        SizeCase{"libreoffice_wide", styles_doc(layout("a", "28cm", "15.75cm")), SlideAspect::widescreen16x9, 28 * kCm,
                 15.75 * kCm},
        SizeCase{"screen_four_by_three", styles_doc(layout("a", "28cm", "21cm")), SlideAspect::standard4x3, 28 * kCm, 21 * kCm},
        SizeCase{"ratio_1_55_is_custom", styles_doc(layout("a", "155pt", "100pt")), SlideAspect::custom, 155, 100},
        SizeCase{"master_page_layout_wins_over_handout",
                 styles_doc(layout("PM0", "21cm", "29.7cm") + layout("PM1", "28cm", "15.75cm"),
                            "<style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/>"),
                 SlideAspect::widescreen16x9, 28 * kCm, 15.75 * kCm},
        SizeCase{"unusable_master_layout_falls_back",
                 styles_doc("<style:page-layout style:name=\"PM1\"><style:page-layout-properties fo:page-width=\"x\"/>"
                            "</style:page-layout>" + layout("PM2", "20cm", "15cm"),
                            "<style:master-page style:name=\"Default\" style:page-layout-name=\"PM1\"/>"),
                 SlideAspect::standard4x3, 20 * kCm, 15 * kCm},
        SizeCase{"broken_styles", "<office:document-styles><a></b>", SlideAspect::widescreen16x9, 960, 540},
        SizeCase{"zero_height", styles_doc(layout("a", "20cm", "0cm")), SlideAspect::widescreen16x9, 960, 540}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(OdpReader, SlidesElementsAndIds) {
  const std::string styles =
      "<style:style style:name=\"dp1\" style:family=\"drawing-page\"><style:drawing-page-properties "
      "draw:fill-color=\"#123456\" presentation:visibility=\"hidden\" smil:type=\"barWipe\"/></style:style>"
      "<style:style style:name=\"dp9\" style:family=\"drawing-page\"><style:drawing-page-properties "
      "presentation:display-page-number=\"true\" smil:type=\"checkerboard\"/></style:style>"
      "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"none\" "
      "draw:fill-color=\"#ff0000\" svg:stroke-color=\"#00ff00\" svg:stroke-width=\"2pt\" draw:opacity=\"2%\"/>"
      "<style:paragraph-properties fo:text-align=\"end\"/><style:text-properties fo:font-size=\"18 pt\" "
      "fo:color=\"#abcdef\" fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"gr2\" style:family=\"graphic\"><style:graphic-properties draw:opacity=\"0.5\"/>"
      "<style:text-properties fo:font-size=\"18pt\"/></style:style>";
  const std::string body =
      "<presentation:footer-decl presentation:name=\"f\"> Foot </presentation:footer-decl>"
      "<draw:page draw:name=\"One\" draw:style-name=\"dp1\"><draw:frame draw:style-name=\"gr1\" svg:width=\"10pt\" "
      "svg:height=\"10pt\" draw:transform=\"rotate (1)\"><draw:text-box><text:p>A</text:p><text:p/><text:p>B</text:p>"
      "</draw:text-box></draw:frame><draw:frame><draw:text-box><text:p/></draw:text-box></draw:frame>"
      "<draw:custom-shape draw:style-name=\"gr2\" svg:width=\"10pt\" svg:height=\"10pt\" "
      "draw:transform=\"rotate(1.5707963267949)\"><text:p>S</text:p><draw:enhanced-geometry draw:type=\"Ellipse\"/>"
      "</draw:custom-shape><draw:frame draw:transform=\"rotate(-1.5707963267949) translate(1cm 1cm)\"><table:table>"
      "<table:table-row><table:table-cell><text:p>a</text:p><text:p>b</text:p></table:table-cell><table:table-cell/>"
      "</table:table-row><table:table-row/></table:table></draw:frame>"
      "<presentation:notes><draw:frame><draw:text-box><text:p>n1</text:p><text:p>n2</text:p></draw:text-box>"
      "</draw:frame></presentation:notes></draw:page>"
      "<draw:page/><draw:page></draw:page><draw:page><draw:frame><draw:text-box><text:p>x<text:line-break/>y "
      "<text:span>z<text:tab/>1<text:s/>2<text:s text:c=\"3\"/>3<text:s text:c=\"x\"/>4<text:s text:c=\"99999\"/>"
      "</text:span></text:p></draw:text-box>"
      "</draw:frame><draw:custom-shape><draw:enhanced-geometry draw:type=\"mso-spt100\"/></draw:custom-shape>"
      "</draw:page>";
  OdpContent got = parse(styles, body);
  EXPECT_TRUE(got.show_slide_numbers);  // dp9 is used by no page
  EXPECT_EQ(got.footer_text, "Foot");
  ASSERT_EQ(got.slides.size(), 3u);
  const Slide& one = got.slides[0];
  EXPECT_EQ(one.title, "One");
  EXPECT_EQ(one.background, "#123456");
  EXPECT_TRUE(one.hidden);
  EXPECT_EQ(one.transition, SlideTransition::slideLeft);
  EXPECT_EQ(one.notes, "n1\nn2");  // a line per paragraph
  ASSERT_EQ(one.elements.size(), 3u);

  const auto& box = one.elements[0];
  EXPECT_EQ(box.id, "slide-1-el-1");
  EXPECT_EQ(box.kind, SlideElementKind::textBox);
  EXPECT_EQ(box.text, "A\nB");
  // Its own small size; placed and turned by its transform (LibreOffice's space before the bracket
  // reads too): a radian counter-clockwise about the page's corner.
  EXPECT_EQ(box.width_pt, 10);
  EXPECT_EQ(box.height_pt, 10);
  EXPECT_NEAR(box.x_pt, 5 * std::cos(1.0) + 5 * std::sin(1.0) - 5, 1e-9);
  EXPECT_NEAR(box.rotation_deg, 360 - 57.29577951308232, 1e-9);
  EXPECT_FALSE(box.style.fill);    // draw:fill none
  EXPECT_EQ(box.style.stroke, "#00ff00");
  EXPECT_EQ(box.style.stroke_width_pt, 2);
  EXPECT_EQ(box.style.opacity, 0.05);
  EXPECT_EQ(box.style.align, TextAlign::right);
  EXPECT_EQ(box.style.font_size_pt, 20);  // "18 pt" is unreadable
  EXPECT_EQ(box.style.text_color, "#abcdef");
  EXPECT_TRUE(box.style.bold);

  const auto& shape = one.elements[1];
  EXPECT_EQ(shape.id, "slide-1-shp-2");  // the empty frame took no number
  EXPECT_EQ(shape.shape, ShapeKind::rect);
  EXPECT_EQ(shape.text, "S");
  EXPECT_EQ(shape.width_pt, 10);
  EXPECT_EQ(shape.height_pt, 10);
  EXPECT_NEAR(shape.rotation_deg, 270, 1e-6);
  EXPECT_EQ(shape.style.opacity, 1.0);
  EXPECT_EQ(shape.style.font_size_pt, 18);

  const auto& table = one.elements[2];
  EXPECT_EQ(table.id, "slide-1-tbl-3");
  EXPECT_EQ(table.z_index, 3);
  EXPECT_NEAR(table.rotation_deg, 90, 1e-6);
  EXPECT_EQ(table.table, (std::vector<std::vector<std::string>>{{"a\nb", ""}}));  // a self-closing row adds nothing
  EXPECT_EQ(table.width_pt, 400);

  EXPECT_EQ(got.slides[1].title, "Slide 2");
  EXPECT_TRUE(got.slides[1].elements.empty());
  EXPECT_EQ(got.slides[2].id, "slide-3");
  EXPECT_EQ(got.slides[2].elements[0].id, "slide-3-el-1");
  // Breaks, tabs and kept spaces; a count past reason stops at 256 spaces.
  EXPECT_EQ(got.slides[2].elements[0].text, "x\ny z\t1 2   3 4" + std::string(256, ' '));
  EXPECT_EQ(got.slides[2].elements[1].shape, ShapeKind::rect);
  EXPECT_EQ(got.slides[2].elements[1].text, std::nullopt);
}

// Each cell sits as its own style says, as a text area or as a cell, following parents; the top
// where it says nothing. Cells that agree give the table one value, cells that differ a grid.
// Every cell keeps its column: one under a merged cell, an empty one, one repeated across columns
// (as many as a row may sensibly hold).
TEST(OdpReader, TableCellsKeepTheirColumns) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"<table:table-cell table:number-columns-spanned=\"2\"><text:p>ab</text:p></table:table-cell>"
       "<table:covered-table-cell/><table:table-cell><text:p>c</text:p></table:table-cell>",
       {"ab", "", "c"}},
      {"<table:table-cell/><table:table-cell><text:p>b</text:p></table:table-cell>", {"", "b"}},
      {"<table:table-cell table:number-columns-repeated=\"2\"><text:p>x</text:p></table:table-cell>"
       "<table:covered-table-cell><text:p/></table:covered-table-cell><table:table-cell><text:p>d</text:p></table:table-cell>",
       {"x", "x", "", "d"}},
      {"<table:table-cell table:number-columns-repeated=\"99999\"/>", std::vector<std::string>(64, "")},
  };
  for (const auto& [cells, want] : cases) {
    const std::string body = "<draw:page><draw:frame svg:width=\"100pt\" svg:height=\"50pt\"><table:table><table:table-row>" +
                             cells + "</table:table-row></table:table></draw:frame></draw:page>";
    const OdpContent got = parse("", body);
    ASSERT_EQ(got.slides.size(), 1u);
    ASSERT_EQ(got.slides[0].elements.size(), 1u) << cells;
    ASSERT_TRUE(got.slides[0].elements[0].table) << cells;
    EXPECT_EQ(*got.slides[0].elements[0].table, (std::vector<std::vector<std::string>>{want})) << cells;
  }
}

TEST(OdpReader, TableCellVerticalAlign) {
  const std::string styles =
      "<style:style style:name=\"base\" style:family=\"table-cell\"><style:graphic-properties "
      "draw:textarea-vertical-align=\"middle\"/></style:style>"
      "<style:style style:name=\"ce1\" style:family=\"table-cell\" style:parent-style-name=\"base\">"
      "<style:graphic-properties draw:fill=\"none\"/></style:style>"
      "<style:style style:name=\"ce2\" style:family=\"table-cell\"><style:table-cell-properties "
      "style:vertical-align=\"bottom\"/></style:style>"
      "<style:style style:name=\"ce3\" style:family=\"table-cell\" style:parent-style-name=\"base\">"
      "<style:graphic-properties draw:textarea-vertical-align=\"top\"/></style:style>";
  using Grid = std::optional<std::vector<std::vector<std::string>>>;
  const std::vector<std::tuple<std::string, std::string, std::string, Grid>> cases = {
      {"ce1", "base", "middle", std::nullopt},
      {"ce2", "ce2", "bottom", std::nullopt},
      {"ce1", "ce2", "", Grid{{{"middle", "bottom"}}}},
      {"ce3", "ce2", "", Grid{{{"top", "bottom"}}}},
      {"nowhere", "ce3", "", std::nullopt},
  };
  for (const auto& [first, second, table_wide, cells] : cases) {
    const std::string body =
        "<draw:page><draw:frame svg:width=\"100pt\" svg:height=\"50pt\"><table:table><table:table-row>"
        "<table:table-cell table:style-name=\"" + first + "\"><text:p>a</text:p></table:table-cell>"
        "<table:table-cell table:style-name=\"" + second + "\"><text:p>b</text:p></table:table-cell></table:table-row>"
        "</table:table></draw:frame></draw:page>";
    auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
    ASSERT_TRUE(deck.ok());
    ASSERT_EQ(deck->slides.size(), 1u);
    ASSERT_EQ(deck->slides[0].elements.size(), 1u);
    EXPECT_EQ(deck->slides[0].elements[0].style.vertical_align, table_wide) << first << second;
    EXPECT_EQ(deck->slides[0].elements[0].cell_vertical_align, cells) << first << second;
  }
}

// The default graphic style gives text its face and size where the element's styles name none
// (an empty family names none), never its colour.
TEST(OdpReader, DefaultStyleGivesFaceAndSize) {
  const std::string styles =
      "<office:document-styles><office:font-face-decls><style:font-face style:name=\"Serif1\" "
      "svg:font-family=\"'DejaVu Serif'\" style:font-family-generic=\"roman\"/></office:font-face-decls>"
      "<office:styles><style:default-style style:family=\"graphic\"><style:graphic-properties "
      "draw:fill-color=\"#729fcf\" fo:wrap-option=\"no-wrap\"/><style:text-properties style:font-name=\"Serif1\" "
      "fo:font-size=\"24pt\" fo:color=\"#123456\"/></style:default-style>"
      "<style:style style:name=\"Sub\" style:family=\"presentation\"><style:text-properties fo:font-family=\"\" "
      "fo:font-size=\"28pt\"/></style:style>"
      "<style:style style:name=\"Mono\" style:family=\"presentation\"><style:text-properties "
      "fo:font-family=\"'DejaVu Sans Mono'\"/></style:style></office:styles></office:document-styles>";
  const struct {
    const char* style;
    const char* family;
    double size;
  } cases[] = {{"Sub", "DejaVu Serif, serif", 28}, {"Mono", "DejaVu Sans Mono", 24}, {"none", "DejaVu Serif, serif", 24}};
  for (const auto& c : cases) {
    const std::string body = std::string("<draw:page><draw:frame presentation:style-name=\"") + c.style +
                             "\" svg:width=\"100pt\" svg:height=\"50pt\"><draw:text-box><text:p>t</text:p>"
                             "</draw:text-box></draw:frame></draw:page>";
    auto deck = read_odp(package({{"content.xml", content_doc("", body)}, {"styles.xml", styles}}));
    ASSERT_TRUE(deck.ok());
    ASSERT_EQ(deck->slides.at(0).elements.size(), 1u);
    const auto& st = deck->slides[0].elements[0].style;
    EXPECT_EQ(st.font_family, c.family) << c.style;
    EXPECT_EQ(st.font_size_pt, c.size) << c.style;
    EXPECT_FALSE(st.text_color) << c.style;
    EXPECT_FALSE(st.fill) << c.style;
    EXPECT_FALSE(st.no_wrap) << c.style;
  }
}

// A text frame or custom shape grows with its text unless its style says it does not; plain
// rectangles, pictures and tables keep their height.
TEST(OdpReader, WhichBoxesGrowWithTheirText) {
  const std::string styles =
      "<style:style style:name=\"fixed\" style:family=\"graphic\"><style:graphic-properties "
      "draw:auto-grow-height=\"false\"/></style:style>"
      "<style:style style:name=\"plain\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"none\"/>"
      "</style:style>";
  const std::string png = velmora_json::base64_decode("iVBORw0KGgo=").value();
  const struct {
    const char* name;
    std::string element;
    bool grows;
  } cases[] = {
      {"text frame", "<draw:frame draw:style-name=\"plain\"><draw:text-box><text:p>t</text:p></draw:text-box></draw:frame>", true},
      {"fixed text frame", "<draw:frame draw:style-name=\"fixed\"><draw:text-box><text:p>t</text:p></draw:text-box></draw:frame>", false},
      {"custom shape", "<draw:custom-shape draw:style-name=\"plain\"><text:p>t</text:p><draw:enhanced-geometry/></draw:custom-shape>", true},
      {"fixed custom shape", "<draw:custom-shape draw:style-name=\"fixed\"><text:p>t</text:p></draw:custom-shape>", false},
      {"rectangle", "<draw:rect draw:style-name=\"plain\"><text:p>t</text:p></draw:rect>", false},
      {"table", "<draw:frame draw:style-name=\"plain\"><table:table><table:table-row><table:table-cell><text:p>t</text:p>"
                "</table:table-cell></table:table-row></table:table></draw:frame>", false},
      {"picture", "<draw:frame draw:style-name=\"plain\"><draw:image xlink:href=\"Pictures/a.png\"/></draw:frame>", false},
  };
  for (const auto& c : cases) {
    auto deck = read_odp(package({{"content.xml", content_doc(styles, "<draw:page>" + c.element + "</draw:page>")},
                                  {"Pictures/a.png", png}}));
    ASSERT_TRUE(deck.ok()) << c.name;
    ASSERT_EQ(deck->slides.at(0).elements.size(), 1u) << c.name;
    EXPECT_EQ(deck->slides[0].elements[0].style.auto_grow, c.grows) << c.name;
  }
}

// A table shows its first cell's fill (its own style's, else its row's) and outline; the frame's
// fill stands in for cells without a style, its outline never does.
TEST(OdpReader, TablePaintFromItsCells) {
  const std::string styles =
      "<style:style style:name=\"frame\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"solid\" "
      "draw:fill-color=\"#729fcf\" draw:stroke=\"solid\" svg:stroke-color=\"#3465a4\"/></style:style>"
      "<style:style style:name=\"filled\" style:family=\"table-cell\"><loext:graphic-properties draw:fill=\"solid\" "
      "draw:fill-color=\"#e0f0ff\"/></style:style>"
      "<style:style style:name=\"ruled\" style:family=\"table-cell\" style:parent-style-name=\"filled\">"
      "<style:paragraph-properties fo:border=\"1.42pt solid #c00000\"/></style:style>"
      "<style:style style:name=\"bare\" style:family=\"table-cell\"><style:graphic-properties draw:fill=\"none\"/>"
      "<style:paragraph-properties fo:border=\"none\"/></style:style>";
  using Colour = std::optional<std::string>;
  const struct {
    const char* row;
    const char* cell;
    Colour fill, stroke;
  } cases[] = {
      {"", "filled", "#e0f0ff", std::nullopt},
      {"", "ruled", "#e0f0ff", "#c00000"},
      {"ruled", "", "#e0f0ff", "#c00000"},
      {"", "bare", std::nullopt, std::nullopt},
      {"", "", "#729fcf", std::nullopt},
  };
  auto attr = [](const char* name, const char* value) {
    return *value ? std::string(" table:") + name + "=\"" + value + "\"" : std::string();
  };
  for (const auto& c : cases) {
    const std::string body = "<draw:page><draw:frame draw:style-name=\"frame\"><table:table><table:table-row" +
                             attr("default-cell-style-name", c.row) + "><table:table-cell" + attr("style-name", c.cell) +
                             "><text:p>t</text:p></table:table-cell></table:table-row></table:table></draw:frame></draw:page>";
    auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
    ASSERT_TRUE(deck.ok());
    ASSERT_EQ(deck->slides.at(0).elements.size(), 1u);
    const auto& st = deck->slides[0].elements[0].style;
    EXPECT_EQ(st.fill, c.fill) << c.row << "/" << c.cell;
    EXPECT_EQ(st.stroke, c.stroke) << c.row << "/" << c.cell;
  }
}

// A table's words show at the size and in the face their cells, paragraphs and spans give most
// of their letters, and its outline is as wide as its cells' border.
TEST(OdpReader, TableTextAndBorderFromItsCells) {
  const std::string styles =
      "<style:style style:name=\"frame\" style:family=\"graphic\"><style:text-properties fo:font-size=\"18pt\"/>"
      "</style:style>"
      "<style:style style:name=\"big\" style:family=\"table-cell\"><style:paragraph-properties "
      "fo:border=\"0.06cm solid #008000\"/><style:text-properties fo:font-size=\"24pt\" "
      "fo:font-family=\"'URW Gothic'\"/></style:style>"
      "<style:style style:name=\"small\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"12pt\"/>"
      "</style:style>"
      "<style:style style:name=\"mono\" style:family=\"text\"><style:text-properties "
      "fo:font-family=\"'DejaVu Sans Mono'\"/></style:style>";
  const struct {
    const char* name;
    const char* cells;
    double size;
    std::optional<std::string> face;
    double border;
  } cases[] = {
      {"the frame's look", "<table:table-cell><text:p>abc</text:p></table:table-cell>", 18, std::nullopt, 0},
      {"the cell's look", "<table:table-cell table:style-name=\"big\"><text:p>abc</text:p></table:table-cell>", 24,
       "URW Gothic", 1.7},
      {"a paragraph's size over the cell's",
       "<table:table-cell table:style-name=\"big\"><text:p text:style-name=\"small\">abc</text:p></table:table-cell>",
       12, "URW Gothic", 1.7},
      {"most letters' face",
       "<table:table-cell table:style-name=\"big\"><text:p><text:span text:style-name=\"mono\">longer</text:span> x"
       "</text:p></table:table-cell>",
       24, "DejaVu Sans Mono", 1.7},
  };
  for (const auto& c : cases) {
    const std::string body = std::string("<draw:page><draw:frame draw:style-name=\"frame\"><table:table><table:table-row>") +
                             c.cells + "</table:table-row></table:table></draw:frame></draw:page>";
    auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
    ASSERT_TRUE(deck.ok());
    const auto& st = deck->slides.at(0).elements.at(0).style;
    EXPECT_EQ(st.font_size_pt, c.size) << c.name;
    EXPECT_EQ(st.font_family, c.face) << c.name;
    EXPECT_NEAR(st.stroke_width_pt, c.border, 0.01) << c.name;
  }
}

// Bullets a symbol face draws from its private code points (LibreOffice's own outline bullet in
// StarBats, Symbol's and Wingdings' from other programs) read as the signs they show; other
// characters stay.
TEST(OdpReader, SymbolFaceBulletsReadAsTheirSigns) {
  const struct {
    const char* written;
    const char* shown;
  } cases[] = {
      {"\xEF\x82\x95", "\xE2\x80\xA2"},  // StarBats U+F095
      {"\xEF\x82\xB7", "\xE2\x80\xA2"},  // Symbol U+F0B7
      {"\xEF\x82\xA7", "\xE2\x96\xAA"},  // Wingdings U+F0A7
      {"\xEF\x83\x98", "\xE2\x9E\xA2"},  // Wingdings U+F0D8
      {"\xEF\x83\xBC", "\xE2\x9C\x93"},  // Wingdings U+F0FC
      {"\xEF\x80\xAA", "\xE2\x80\xA2"},  // unknown U+F02A
      {"\xEF\x84\x80", "\xEF\x84\x80"},  // U+F100, past the symbol faces' range
      {"\xE2\x80\x93", "\xE2\x80\x93"},  // an en dash
  };
  for (const auto& c : cases) {
    const std::string styles = std::string("<text:list-style style:name=\"L1\"><text:list-level-style-bullet text:level=\"1\" "
                                           "text:bullet-char=\"") + c.written + "\"/></text:list-style>";
    const std::string body = "<draw:page><draw:frame><draw:text-box><text:list text:style-name=\"L1\"><text:list-item>"
                             "<text:p>Point</text:p></text:list-item></text:list></draw:text-box></draw:frame></draw:page>";
    auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
    ASSERT_TRUE(deck.ok());
    const auto& e = deck->slides.at(0).elements.at(0);
    ASSERT_TRUE(e.paragraphs) << c.shown;
    EXPECT_EQ(e.paragraphs->at(0).bullet, c.shown) << c.shown;
  }
}

// Highlights from text styles of spans (through parents, inner spans keeping an outer one's) and
// from a paragraph's own style; a style without one leaves its words plain. Words bold or slanted
// where most are not keep that look of their own beside their highlight.
TEST(OdpReader, Highlights) {
  const std::string styles =
      "<style:style style:name=\"Tbase\" style:family=\"text\"><style:text-properties fo:background-color=\"#98fb98\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\" style:parent-style-name=\"Tbase\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"T2\" style:family=\"text\"><style:text-properties fo:font-style=\"italic\"/></style:style>"
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties fo:background-color=\"#ffff00\"/></style:style>";
  const std::string body =
      "<draw:page><draw:frame svg:width=\"100pt\" svg:height=\"50pt\"><draw:text-box>"
      "<text:p>Plain <text:span text:style-name=\"T1\">pale <text:span text:style-name=\"T2\">green</text:span></text:span> "
      "<text:span text:style-name=\"T2\">words</text:span></text:p><text:p text:style-name=\"P1\">Whole "
      "<text:span text:style-name=\"T1\">line</text:span></text:p></draw:text-box></draw:frame></draw:page>";
  auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
  ASSERT_TRUE(deck.ok());
  const auto& e = deck->slides.at(0).elements.at(0);
  EXPECT_EQ(e.text, "Plain pale green words\nWhole line");
  auto mark = [](std::int32_t start, std::int32_t end, std::string highlight, std::optional<bool> bold, std::optional<bool> italic) {
    velmora_model::slides::SlideTextMark m{start, end, std::move(highlight)};
    m.bold = bold;
    m.italic = italic;
    return m;
  };
  EXPECT_FALSE(e.style.bold);
  EXPECT_FALSE(e.style.italic);
  EXPECT_EQ(e.text_marks, (std::vector<velmora_model::slides::SlideTextMark>{
                              mark(6, 11, "#98fb98", true, {}), mark(11, 16, "#98fb98", true, true), mark(17, 22, "", {}, true),
                              mark(23, 29, "#ffff00", {}, {}), mark(29, 33, "#98fb98", true, {})}));
}

// Underlines from text styles of spans (through parents; an inner span keeps an outer one's
// unless its own says "none") and from a paragraph's own style; double lines as "double",
// dotted and wavy ones as "single".
TEST(OdpReader, Underlines) {
  const std::string styles =
      "<style:style style:name=\"Tbase\" style:family=\"text\"><style:text-properties style:text-underline-style=\"solid\" "
      "style:text-underline-type=\"double\"/></style:style>"
      "<style:style style:name=\"T1\" style:family=\"text\" style:parent-style-name=\"Tbase\"><style:text-properties "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"Tnone\" style:family=\"text\"><style:text-properties style:text-underline-style=\"none\"/></style:style>"
      "<style:style style:name=\"Twave\" style:family=\"text\"><style:text-properties style:text-underline-style=\"wave\"/></style:style>"
      "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:text-properties style:text-underline-style=\"dotted\"/></style:style>";
  const std::string body =
      "<draw:page><draw:frame svg:width=\"100pt\" svg:height=\"50pt\"><draw:text-box>"
      "<text:p>Plain <text:span text:style-name=\"T1\">two <text:span text:style-name=\"Tnone\">none</text:span> "
      "<text:span text:style-name=\"Twave\">wave</text:span></text:span></text:p><text:p text:style-name=\"P1\">Dots "
      "<text:span text:style-name=\"Tnone\">bare</text:span></text:p></draw:text-box></draw:frame></draw:page>";
  auto deck = read_odp(package({{"content.xml", content_doc(styles, body)}}));
  ASSERT_TRUE(deck.ok());
  const auto& e = deck->slides.at(0).elements.at(0);
  EXPECT_EQ(e.text, "Plain two none wave\nDots bare");
  auto mark = [](std::int32_t start, std::int32_t end, std::optional<std::string> underline) {
    velmora_model::slides::SlideTextMark m{start, end, ""};
    m.bold = true;
    m.underline = std::move(underline);
    return m;
  };
  velmora_model::slides::SlideTextMark dots{20, 25, ""};
  dots.underline = "single";
  EXPECT_EQ(e.text_marks, (std::vector<velmora_model::slides::SlideTextMark>{mark(6, 10, "double"), mark(10, 14, std::nullopt),
                                                                            mark(14, 15, "double"), mark(15, 19, "single"), dots}));
}

TEST(OdpReader, PicturesAndPreservedParts) {
  const std::string body =
      "<draw:page><draw:frame><draw:image xlink:href=\"./Pictures/photo.JPG\"/></draw:frame>"
      "<draw:frame><draw:image xlink:href=\"Pictures/a.webp\"/></draw:frame>"
      "<draw:frame><draw:image xlink:href=\"Pictures/missing.png\"/></draw:frame></draw:page>";
  auto deck = read_odp(package({{"content.xml", content_doc("", body)},
                                {"Pictures/photo.JPG", "J"},
                                {"Pictures/a.webp", "W"},
                                {"settings.xml", "<s/>"},
                                {"Thumbnails/thumbnail.png", "T"}}));
  ASSERT_TRUE(deck.ok());
  const auto& els = deck->slides[0].elements;
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0].image_data_url, "data:image/jpeg;base64," + velmora_json::base64_encode("J"));
  EXPECT_EQ(els[0].id, "slide-1-img-1");
  EXPECT_EQ(els[1].image_data_url, "data:image/webp;base64," + velmora_json::base64_encode("W"));
  ASSERT_EQ(deck->passthrough.size(), 2u);
  EXPECT_EQ(deck->passthrough[0].path, "Thumbnails/thumbnail.png");
  EXPECT_EQ(deck->passthrough[1].path, "settings.xml");
}

// Presentation objects take their place from the master page's frame of their class when they
// give none, and their look from their presentation style's parent chain; a deck whose master
// page has a background opens on it, with text in a colour that reads on it.
TEST(OdpReader, PresentationObjectsFollowTheirMasterAndStyles) {
  const std::string styles =
      "<office:document-styles><office:styles>"
      "<style:style style:name=\"Base\" style:family=\"presentation\"><style:text-properties fo:font-size=\"40pt\" "
      "fo:font-weight=\"bold\"/></style:style>"
      "<style:style style:name=\"Title\" style:family=\"presentation\" style:parent-style-name=\"Base\">"
      "<style:paragraph-properties fo:text-align=\"center\"/><style:text-properties fo:color=\"#1f2937\"/></style:style>"
      "<style:style style:name=\"LoopA\" style:family=\"presentation\" style:parent-style-name=\"LoopB\">"
      "<style:text-properties fo:font-size=\"30pt\"/></style:style>"
      "<style:style style:name=\"LoopB\" style:family=\"presentation\" style:parent-style-name=\"LoopA\"/>"
      "</office:styles><office:automatic-styles>" + layout("PM1", "28cm", "15.75cm") +
      "<style:style style:name=\"Mdp\" style:family=\"drawing-page\"><style:drawing-page-properties draw:fill=\"solid\" "
      "draw:fill-color=\"#ffffff\"/></style:style></office:automatic-styles><office:master-styles>"
      "<style:master-page style:name=\"M\" style:page-layout-name=\"PM1\" draw:style-name=\"Mdp\">"
      "<draw:frame presentation:class=\"title\" presentation:style-name=\"Title\" svg:x=\"1.4cm\" svg:y=\"0.6cm\" "
      "svg:width=\"25.2cm\" svg:height=\"2.6cm\"/><draw:frame presentation:class=\"outline\" svg:x=\"1.4cm\" "
      "svg:y=\"3.7cm\" svg:width=\"25.2cm\" svg:height=\"9cm\"/><presentation:notes><draw:frame "
      "presentation:class=\"title\" svg:x=\"9cm\" svg:y=\"9cm\" svg:width=\"1cm\" svg:height=\"1cm\"/>"
      "</presentation:notes></style:master-page></office:master-styles></office:document-styles>";
  const std::string body =
      "<draw:page draw:name=\"One\" draw:master-page-name=\"M\">"
      "<draw:frame presentation:class=\"title\" presentation:style-name=\"Title\"><draw:text-box><text:p>Heading</text:p>"
      "</draw:text-box></draw:frame>"
      "<draw:frame presentation:class=\"outline\" presentation:style-name=\"LoopA\" svg:y=\"8cm\"><draw:text-box>"
      "<text:p text:style-name=\"P9\">Body</text:p></draw:text-box></draw:frame></draw:page>";
  const std::string content =
      "<office:document-content><office:automatic-styles><style:style style:name=\"P9\" style:family=\"paragraph\">"
      "<style:text-properties fo:font-style=\"italic\"/></style:style></office:automatic-styles><office:body>"
      "<office:presentation>" + body + "</office:presentation></office:body></office:document-content>";
  auto deck = read_odp(package({{"content.xml", content}, {"styles.xml", styles}}));
  ASSERT_TRUE(deck.ok());
  EXPECT_EQ(deck->theme.background, "#ffffff");
  EXPECT_EQ(deck->theme.text_primary, "#111827");
  ASSERT_EQ(deck->slides.size(), 1u);
  const auto& els = deck->slides[0].elements;
  ASSERT_EQ(els.size(), 2u);
  EXPECT_NEAR(els[0].x_pt, 1.4 / 2.54 * 72, 0.01);
  EXPECT_NEAR(els[0].y_pt, 0.6 / 2.54 * 72, 0.01);
  EXPECT_EQ(els[0].style.font_size_pt, 40);
  EXPECT_TRUE(els[0].style.bold);
  EXPECT_EQ(els[0].style.align, TextAlign::center);
  EXPECT_EQ(els[0].style.text_color, "#1f2937");
  // Its own y, the master's x; a looping parent chain ends; the paragraph's style is read; no
  // colour of its own leaves the deck's text colour to apply.
  EXPECT_NEAR(els[1].y_pt, 8 / 2.54 * 72, 0.01);
  EXPECT_NEAR(els[1].x_pt, els[0].x_pt, 0.01);
  EXPECT_EQ(els[1].style.font_size_pt, 30);
  EXPECT_TRUE(els[1].style.italic);
  EXPECT_FALSE(els[1].style.text_color);
}

// A placeholder's padding is its styles', and none where they give none, as LibreOffice shows it;
// a plain frame without padding keeps the editor's own margins.
TEST(OdpReader, PlaceholderPaddingIsItsStyles) {
  using velmora_model::slides::TextInsets;
  const std::string styles =
      "<office:document-styles><office:styles>"
      "<style:style style:name=\"Bare\" style:family=\"presentation\"><style:graphic-properties draw:fill=\"none\"/></style:style>"
      "<style:style style:name=\"Padded\" style:family=\"presentation\"><style:graphic-properties fo:padding-left=\"1cm\" "
      "fo:padding-top=\"0.5cm\" fo:padding-right=\"1cm\" fo:padding-bottom=\"0.5cm\"/></style:style>"
      "<style:style style:name=\"Child\" style:family=\"presentation\" style:parent-style-name=\"Padded\"/>"
      "</office:styles><office:automatic-styles>" + layout("PM1", "28cm", "15.75cm") +
      "</office:automatic-styles><office:master-styles><style:master-page style:name=\"M\" style:page-layout-name=\"PM1\">"
      "<draw:frame presentation:class=\"outline\" presentation:style-name=\"Bare\" svg:x=\"1cm\" svg:y=\"4cm\" svg:width=\"20cm\" svg:height=\"8cm\"/>"
      "</style:master-page></office:master-styles></office:document-styles>";
  const auto text = [](std::string_view attrs) {
    return "<draw:frame " + std::string(attrs) + " svg:width=\"10cm\" svg:height=\"2cm\"><draw:text-box><text:p>t</text:p></draw:text-box></draw:frame>";
  };
  const std::string content =
      "<office:document-content><office:automatic-styles><style:style style:name=\"gr1\" style:family=\"graphic\">"
      "<style:graphic-properties draw:fill=\"none\"/></style:style></office:automatic-styles><office:body><office:presentation>"
      "<draw:page draw:name=\"One\" draw:master-page-name=\"M\">" +
      text("presentation:class=\"title\" presentation:style-name=\"Bare\"") +
      text("presentation:class=\"title\" presentation:style-name=\"Child\"") +
      text("presentation:class=\"outline\"") + text("draw:style-name=\"gr1\"") +
      "</draw:page></office:presentation></office:body></office:document-content>";
  auto deck = read_odp(package({{"content.xml", content}, {"styles.xml", styles}}));
  ASSERT_TRUE(deck.ok());
  const auto& els = deck->slides.at(0).elements;
  ASSERT_EQ(els.size(), 4u);
  const double cm = 72 / 2.54;
  EXPECT_EQ(els[0].style.insets, TextInsets{}) << "a title whose style gives no padding";
  ASSERT_TRUE(els[1].style.insets) << "padding from the style's parent";
  EXPECT_NEAR(els[1].style.insets->left_pt, cm, 0.01);
  EXPECT_NEAR(els[1].style.insets->top_pt, 0.5 * cm, 0.01);
  EXPECT_EQ(els[2].style.insets, TextInsets{}) << "an outline following its master's placeholder";
  EXPECT_EQ(els[3].style.insets, std::nullopt) << "a plain text frame";
}

// A master page's gradient or picture background is the deck's background, as its colour is.
TEST(OdpReader, MasterPageGradientAndPictureBackgrounds) {
  const std::string png = velmora_json::base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=").value();
  const std::string defs =
      "<draw:gradient draw:name=\"Sky\" draw:style=\"linear\" draw:start-color=\"#ffffff\" draw:end-color=\"#3465a4\" "
      "draw:angle=\"300\"/><draw:gradient draw:name=\"Band\" draw:style=\"axial\" draw:start-color=\"#000000\" "
      "draw:end-color=\"#ff0000\" draw:angle=\"90deg\"/><draw:gradient draw:name=\"Bad\" draw:start-color=\"red\" "
      "draw:end-color=\"#ff0000\"/><draw:fill-image draw:name=\"Part\" xlink:href=\"Pictures/bg.png\"/>"
      "<draw:fill-image draw:name=\"Inline\"><office:binary-data>iVBORw0K\n  GgoAAAA</office:binary-data>"
      "</draw:fill-image><draw:fill-image draw:name=\"Gone\" xlink:href=\"Pictures/none.png\"/>";
  struct Case {
    const char* name;
    std::string props;
    std::string background;  // empty: the default theme's
    bool light_text;
  };
  const Case cases[] = {
      {"linear, angle in tenths", "draw:fill=\"gradient\" draw:fill-gradient-name=\"Sky\"",
       "linear-gradient(150deg, #ffffff 0%, #3465a4 100%)", true},
      {"axial, angle in degrees", "draw:fill=\"gradient\" draw:fill-gradient-name=\"Band\"",
       "linear-gradient(90deg, #000000 0%, #ff0000 50%, #000000 100%)", false},
      {"picture in the package", "draw:fill=\"bitmap\" draw:fill-image-name=\"Part\"",
       "url(data:image/png;base64," + velmora_json::base64_encode(png) + ")", false},
      {"picture in the styles", "draw:fill=\"bitmap\" draw:fill-image-name=\"Inline\"",
       "url(data:image/png;base64,iVBORw0KGgoAAAA)", false},
      {"a gradient without colours", "draw:fill=\"gradient\" draw:fill-gradient-name=\"Bad\"", "", false},
      {"a missing picture", "draw:fill=\"bitmap\" draw:fill-image-name=\"Gone\"", "", false},
      {"a missing gradient", "draw:fill=\"gradient\" draw:fill-gradient-name=\"None\"", "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string styles =
        "<office:document-styles><office:styles>" + defs + "</office:styles><office:automatic-styles>" +
        layout("PM1", "28cm", "15.75cm") + "<style:style style:name=\"Mdp\" style:family=\"drawing-page\">"
        "<style:drawing-page-properties " + c.props + "/></style:style></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"M\" style:page-layout-name=\"PM1\" "
        "draw:style-name=\"Mdp\"/></office:master-styles></office:document-styles>";
    const std::string content =
        "<office:document-content><office:automatic-styles><style:style style:name=\"bare\" "
      "style:family=\"drawing-page\"><style:drawing-page-properties presentation:background-objects-visible=\"false\"/>"
      "</style:style></office:automatic-styles><office:body><office:presentation><draw:page draw:name=\"One\" "
        "draw:master-page-name=\"M\"/></office:presentation></office:body></office:document-content>";
    auto deck = read_odp(package({{"content.xml", content}, {"styles.xml", styles}, {"Pictures/bg.png", png}}));
    ASSERT_TRUE(deck.ok());
    // A master page without a usable fill shows white.
    EXPECT_EQ(deck->theme.background, c.background.empty() ? "#ffffff" : c.background);
    EXPECT_EQ(deck->theme.text_primary == "#111827", c.light_text);
  }
}

TEST(OdpReader, MasterPicturesAndShrunkText) {
  const std::string png = velmora_json::base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=").value();
  const std::string styles =
      "<office:document-styles><office:styles><style:style style:name=\"fit\" style:family=\"presentation\">"
      "<style:graphic-properties style:shrink-to-fit=\"true\"/><style:text-properties fo:font-size=\"40pt\"/>"
      "</style:style><style:style style:name=\"fitchild\" style:family=\"presentation\" "
      "style:parent-style-name=\"fit\"/><style:style style:name=\"nofit\" style:family=\"presentation\" "
      "style:parent-style-name=\"fit\"><style:graphic-properties style:shrink-to-fit=\"false\"/></style:style>"
      "</office:styles><office:automatic-styles>" + layout("PM1", "28cm", "15.75cm") + "</office:automatic-styles>"
      "<office:master-styles><style:master-page style:name=\"M\" style:page-layout-name=\"PM1\"><draw:frame "
      "svg:x=\"14cm\" svg:y=\"1cm\" svg:width=\"2cm\" svg:height=\"1cm\"><draw:image xlink:href=\"Pictures/logo.png\"/>"
      "</draw:frame><draw:frame svg:x=\"1cm\"><draw:image xlink:href=\"Pictures/none.png\"/></draw:frame>"
      // Placeholders and the notes page draw nothing on the slide; shapes and text boxes do.
      "<draw:frame presentation:class=\"title\" svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"20cm\" svg:height=\"2cm\">"
      "<draw:text-box><text:p>Click to add a title</text:p></draw:text-box></draw:frame>"
      "<draw:custom-shape svg:x=\"0cm\" svg:y=\"14cm\" svg:width=\"28cm\" svg:height=\"1cm\">"
      "<draw:enhanced-geometry draw:type=\"ellipse\"/></draw:custom-shape>"
      "<draw:line svg:x1=\"1cm\" svg:y1=\"13cm\" svg:x2=\"27cm\" svg:y2=\"13cm\"/>"
      "<draw:frame svg:x=\"20cm\" svg:y=\"14cm\" svg:width=\"6cm\" svg:height=\"1cm\"><draw:text-box>"
      "<text:p>Master words</text:p></draw:text-box></draw:frame>"
      "<presentation:notes><draw:frame svg:x=\"1cm\" svg:y=\"1cm\" svg:width=\"2cm\" svg:height=\"2cm\">"
      "<draw:text-box><text:p>Notes page</text:p></draw:text-box></draw:frame></presentation:notes>"
      "</style:master-page></office:master-styles></office:document-styles>";
  std::string lines;
  for (int k = 0; k < 12; ++k) lines += "<text:p>A line long enough to wrap in a narrow box</text:p>";
  auto frame = [&](const char* style) {
    return "<draw:frame presentation:style-name=\"" + std::string(style) + "\" svg:x=\"1cm\" svg:y=\"1cm\" "
           "svg:width=\"8cm\" svg:height=\"4cm\"><draw:text-box>" + lines + "</draw:text-box></draw:frame>";
  };
  const std::string content =
      "<office:document-content><office:automatic-styles><style:style style:name=\"bare\" "
      "style:family=\"drawing-page\"><style:drawing-page-properties presentation:background-objects-visible=\"false\"/>"
      "</style:style></office:automatic-styles><office:body><office:presentation><draw:page draw:name=\"One\" "
      "draw:master-page-name=\"M\">" + frame("fitchild") + frame("nofit") + "</draw:page><draw:page draw:name=\"Two\" "
      "draw:style-name=\"bare\" draw:master-page-name=\"M\"></draw:page></office:presentation></office:body>"
      "</office:document-content>";
  auto deck = read_odp(package({{"content.xml", content}, {"styles.xml", styles}, {"Pictures/logo.png", png}}));
  ASSERT_TRUE(deck.ok());
  ASSERT_EQ(deck->slides.size(), 2u);
  const auto& one = deck->slides[0].elements;
  ASSERT_EQ(one.size(), 6u) << "the two frames, the one master picture that is in the package, its shape, line and words";
  EXPECT_LT(one[0].style.font_size_pt, 40) << "shrunk, as its parent style says";
  EXPECT_GE(one[0].style.font_size_pt, 6);
  ASSERT_TRUE(one[0].style.text_fit) << "the shrink, kept for saves";
  EXPECT_NEAR(one[0].style.text_fit->font_scale, one[0].style.font_size_pt / 40, 0.001);
  EXPECT_EQ(one[1].style.font_size_pt, 40) << "its own style says no";
  EXPECT_FALSE(one[1].style.text_fit);
  EXPECT_TRUE(velmora_model::slides::from_design(one[2]));
  EXPECT_EQ(one[2].kind, SlideElementKind::image);
  EXPECT_NEAR(one[2].x_pt, 14 / 2.54 * 72, 0.01);  // half of the page
  EXPECT_LT(one[2].z_index, 0);
  EXPECT_EQ(one[2].image_data_url, "data:image/png;base64," + velmora_json::base64_encode(png));
  // The master's drawings in their order, all beneath the slide's own.
  EXPECT_EQ(one[3].kind, SlideElementKind::shape);
  EXPECT_EQ(one[3].shape, ShapeKind::ellipse);
  EXPECT_NEAR(one[3].y_pt, 14 / 2.54 * 72, 0.01);
  EXPECT_EQ(one[4].shape, ShapeKind::line);
  EXPECT_EQ(one[5].kind, SlideElementKind::textBox);
  EXPECT_EQ(one[5].text, "Master words");
  for (std::size_t k = 2; k < one.size(); ++k) {
    EXPECT_TRUE(velmora_model::slides::from_design(one[k])) << k;
    EXPECT_LT(one[k].z_index, 0) << k;
    if (k > 2) {
      EXPECT_GT(one[k].z_index, one[k - 1].z_index) << k;
    }
  }
  EXPECT_TRUE(deck->slides[1].elements.empty()) << "a page that hides the master's objects";
}

// The plain shapes LibreOffice keeps from older files (rectangles, ellipses, circles and
// connectors between two points) are shapes of the slide as its drawn shapes are.
TEST(OdpReader, PlainShapes) {
  struct Case {
    const char* what;
    const char* xml;
    ShapeKind kind;
    double x_cm, width_cm;
    const char* text;
  };
  const Case cases[] = {
      {"a rectangle", R"(<draw:rect svg:x="1cm" svg:y="1cm" svg:width="4cm" svg:height="2cm"/>)", ShapeKind::rect, 1, 4, ""},
      {"an ellipse with words", R"(<draw:ellipse svg:x="2cm" svg:y="1cm" svg:width="3cm" svg:height="2cm"><text:p>Oval</text:p></draw:ellipse>)",
       ShapeKind::ellipse, 2, 3, "Oval"},
      {"a circle", R"(<draw:circle svg:x="3cm" svg:y="1cm" svg:width="2cm" svg:height="2cm"/>)", ShapeKind::ellipse, 3, 2, ""},
      {"a connector", R"(<draw:connector svg:x1="1cm" svg:y1="5cm" svg:x2="7cm" svg:y2="5cm"/>)", ShapeKind::line, 1, 6, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OdpContent got = parse("", std::string("<draw:page draw:name=\"1\">") + c.xml + "</draw:page>");
    ASSERT_EQ(got.slides.size(), 1u);
    ASSERT_EQ(got.slides[0].elements.size(), 1u);
    const auto& e = got.slides[0].elements[0];
    EXPECT_EQ(e.kind, SlideElementKind::shape);
    EXPECT_EQ(e.shape, c.kind);
    EXPECT_NEAR(e.x_pt, c.x_cm / 2.54 * 72, 0.01);
    EXPECT_NEAR(e.width_pt, c.width_cm / 2.54 * 72, 0.01);
    EXPECT_EQ(e.text.value_or(""), c.text);
  }
}

// A custom shape's type beyond the kinds is a shape of the nearest kind keeping its type, its
// modifiers and its pptx counterpart; the kinds' own types keep only their modifiers.
TEST(OdpReader, CustomShapeTypesBeyondTheKinds) {
  using velmora_model::slides::ShapeGeometry;
  struct Case {
    std::string type, modifiers;
    ShapeKind kind;
    std::optional<ShapeGeometry> geometry;
  };
  const std::vector<Case> cases = {
      {"right-triangle", "", ShapeKind::triangle, ShapeGeometry{"rtTriangle", "", "right-triangle", ""}},
      {"chevron", "16200", ShapeKind::arrowRight, ShapeGeometry{"chevron", "", "chevron", "16200"}},
      {"pentagon-right", "", ShapeKind::arrowRight, ShapeGeometry{"homePlate", "", "pentagon-right", ""}},
      {"hexagon", "5400", ShapeKind::diamond, ShapeGeometry{"hexagon", "", "hexagon", "5400"}},
      // LibreOffice's name for a pptx preset, known to us or not.
      {"ooxml-heart", "", ShapeKind::ellipse, ShapeGeometry{"heart", "", "ooxml-heart", ""}},
      {"ooxml-flowChartDecision", "", ShapeKind::rect, ShapeGeometry{"flowChartDecision", "", "ooxml-flowChartDecision", ""}},
      {"mso-spt100", "", ShapeKind::rect, ShapeGeometry{"", "", "mso-spt100", ""}},
      {"isosceles-triangle", "4000", ShapeKind::triangle, ShapeGeometry{"triangle", "", "isosceles-triangle", "4000"}},
      {"round-rectangle", "3600", ShapeKind::roundedRect, ShapeGeometry{"roundRect", "", "round-rectangle", "3600"}},
      {"round-rectangle", "", ShapeKind::roundedRect, std::nullopt},
      {"rectangle", "", ShapeKind::rect, std::nullopt},
  };
  for (const Case& c : cases) {
    const std::string modifiers = c.modifiers.empty() ? "" : " draw:modifiers=\"" + c.modifiers + "\"";
    const OdpContent got = parse("", "<draw:page draw:name=\"1\"><draw:custom-shape svg:width=\"4cm\" svg:height=\"3cm\">"
                                     "<draw:enhanced-geometry draw:type=\"" + c.type + "\"" + modifiers +
                                     "/></draw:custom-shape><draw:custom-shape><draw:enhanced-geometry/></draw:custom-shape></draw:page>");
    ASSERT_EQ(got.slides.size(), 1u);
    ASSERT_EQ(got.slides[0].elements.size(), 2u) << c.type;
    EXPECT_EQ(got.slides[0].elements[0].shape, c.kind) << c.type;
    EXPECT_EQ(got.slides[0].elements[0].geometry, c.geometry) << c.type;
    EXPECT_EQ(got.slides[0].elements[1].geometry, std::nullopt) << "the next shape keeps nothing of it";
  }
}

TEST(OdpReader, XmlErrorKeepsFinishedSlides) {
  OdpContent got = parse("", "<draw:page draw:name=\"1\"/><draw:page draw:name=\"a\"></draw:page>"
                             "<draw:page draw:name=\"b\"></draw:page><draw:page draw:name=\"c\"><draw:frame></draw:page>");
  ASSERT_EQ(got.slides.size(), 2u);
  EXPECT_EQ(got.slides[1].title, "b");
}

TEST(OdpProps, SmallReaders) {
  EXPECT_EQ(parse_odp_transition("pushWipe"), SlideTransition::slideLeft);
  EXPECT_EQ(parse_odp_transition("irisWipe"), SlideTransition::zoom);
  EXPECT_EQ(parse_odp_transition("FADE"), SlideTransition::fade);
  EXPECT_EQ(parse_odp_shape_type("star5"), ShapeKind::star);
  EXPECT_EQ(parse_odp_shape_type("round-rectangular-callout"), ShapeKind::callout);
  EXPECT_EQ(odp_mime_from_path("a.GIF"), "image/gif");
  EXPECT_EQ(odp_mime_from_path("noext"), "image/png");
  EXPECT_EQ(odp_mime_from_path("x.svg"), "image/svg+xml");
  EXPECT_EQ(parse_odf_rotation_deg("rotate(x)"), 0);
  EXPECT_EQ(parse_odf_rotation_deg("rotate(1"), 0);
  EXPECT_EQ(parse_odf_rotation_deg("rotate(1e308)"), 0);
  EXPECT_NEAR(parse_odf_rotation_deg("ROTATE( 0.5 )"), 360 - 28.64788975654116, 1e-9);
  // LibreOffice writes a space before the bracket.
  EXPECT_NEAR(parse_odf_rotation_deg("rotate (0.523598775598299) translate (14cm 8cm)"), 330, 1e-9);
}

// A freeform of a type we do not know is a box drawn by its enhanced path, over its view box (or
// LibreOffice's sub-view size where the view box is empty), repeated points going on as the same
// command; a path with formulas or arcs, or one over no size, keeps only the type.
TEST(OdpReader, FreeformIsItsPath) {
  using velmora_model::slides::ShapeGeometry;
  struct Case {
    std::string attrs, path;
  };
  const std::vector<Case> cases = {
      {"draw:type=\"non-primitive\" svg:viewBox=\"0 0 200 100\" draw:enhanced-path=\"M 100 0 L 200 100 0 100 Z N\"",
       "M 0.5 0 L 1 1 L 0 1 Z"},
      {"draw:type=\"ooxml-non-primitive\" svg:viewBox=\"0 0 0 0\" drawooo:sub-view-size=\"10 10\" "
       "draw:enhanced-path=\"M 0 10 C 0 0 10 0 10 10 10 5 5 10 0 10 Z N\"",
       "M 0 1 C 0 0 1 0 1 1 C 1 0.5 0.5 1 0 1 Z"},
      // Without a type the path alone draws; a subpath not filled is left out; a quadratic curve.
      {"svg:viewBox=\"10 10 10 10\" draw:enhanced-path=\"M 10 10 L 20 10 20 20 Z N F M 10 10 L 12 12 N M 10 20 Q 15 10 20 20 N\"",
       "M 0 0 L 1 0 L 1 1 Z M 0 1 C 0.33333 0.33333 0.66667 0.33333 1 1"},
      {"draw:type=\"non-primitive\" svg:viewBox=\"0 0 10 10\" draw:enhanced-path=\"M 0 0 L ?f0 10 0 10 Z N\"", ""},
      {"draw:type=\"non-primitive\" svg:viewBox=\"0 0 10 10\" draw:enhanced-path=\"M 0 0 L 10 0 A 0 0 10 10 0 5 5 0 Z N\"", ""},
      {"draw:type=\"non-primitive\" draw:enhanced-path=\"M 0 0 L 10 0 10 10 Z N\"", ""},
  };
  for (const Case& c : cases) {
    const OdpContent got = parse("", "<draw:page draw:name=\"1\"><draw:custom-shape svg:width=\"4cm\" svg:height=\"3cm\">"
                                     "<draw:enhanced-geometry " + c.attrs + "/></draw:custom-shape></draw:page>");
    ASSERT_EQ(got.slides.size(), 1u);
    ASSERT_EQ(got.slides[0].elements.size(), 1u) << c.attrs;
    EXPECT_EQ(got.slides[0].elements[0].shape, ShapeKind::rect) << c.attrs;
    ASSERT_TRUE(got.slides[0].elements[0].geometry) << c.attrs;
    EXPECT_EQ(got.slides[0].elements[0].geometry->path, c.path) << c.attrs;
  }
}

// A shape mirrored by its geometry or by a transform that turns it over reads flipped, one
// mirrored once with its turn the other way round (LibreOffice mirrors after turning); a style's
// mirror is a picture's only, and a line's ends say all.
TEST(OdpReader, MirrorsReadAsFlips) {
  const std::string styles =
      "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties style:mirror=\"horizontal\"/>"
      "</style:style><style:style style:name=\"gr2\" style:family=\"graphic\"><style:graphic-properties "
      "style:mirror=\"vertical\"/></style:style>";
  const std::string shape = "<draw:custom-shape svg:x=\"0cm\" svg:y=\"0cm\" svg:width=\"4cm\" svg:height=\"2cm\"";
  const std::string body =
      "<draw:page>" + shape + "><draw:enhanced-geometry draw:type=\"right-arrow\" draw:mirror-horizontal=\"true\"/>"
      "</draw:custom-shape>" + shape + "><draw:enhanced-geometry draw:type=\"triangle\" draw:mirror-vertical=\"true\"/>"
      "</draw:custom-shape>" + shape + " draw:transform=\"rotate (-0.523598775598299) translate (1cm 1cm)\">"
      "<draw:enhanced-geometry draw:type=\"right-arrow\" draw:mirror-horizontal=\"true\"/></draw:custom-shape>" +
      shape + " draw:transform=\"scale (-1 1) translate (4cm 0cm)\"><draw:enhanced-geometry draw:type=\"right-arrow\"/>"
      "</draw:custom-shape><draw:frame draw:style-name=\"gr2\" svg:width=\"4cm\" svg:height=\"2cm\"><draw:text-box><text:p>T</text:p>"
      "</draw:text-box></draw:frame><draw:line draw:style-name=\"gr1\" svg:x1=\"0cm\" svg:y1=\"0cm\" svg:x2=\"1cm\" "
      "svg:y2=\"1cm\"/></draw:page>";
  const OdpContent got = parse(styles, body);
  ASSERT_EQ(got.slides.size(), 1u);
  std::vector<std::string> seen;
  for (const auto& e : got.slides[0].elements) {
    seen.push_back(std::string(e.style.flip_h ? "h" : "-") + (e.style.flip_v ? "v" : "-") + " " +
                   std::to_string(std::lround(e.rotation_deg)));
  }
  const std::vector<std::string> want = {"h- 0", "-v 0", "h- 330", "h- 0", "-- 0", "-- 45"};
  EXPECT_EQ(seen, want);
}

// A turned shape stands where LibreOffice's transform puts it: the box's top-left corner before
// the turn, the turn clockwise about its centre and whether it is turned over, and our transform
// reads back as written.
TEST(OdpProps, TransformsPlaceTurnedBoxes) {
  struct Case {
    const char* transform;
    double w, h;
    std::optional<OdfPlacement> want;
  };
  const double cm = 72 / 2.54;
  const Case cases[] = {
      // A 5 x 2 cm box turned 30 degrees counter-clockwise, its turned corner at (14, 8) cm.
      {"rotate (0.523598775598299) translate (14cm 8cm)", 5 * cm, 2 * cm,
       OdfPlacement{14.165063509 * cm, 6.616025404 * cm, 330}},
      {"translate (2cm 3cm)", 10, 20, OdfPlacement{2 * cm, 3 * cm, 0}},
      // A half turn about the page's corner leaves the box's corner up and left of it.
      {"rotate(3.141592653589793) translate(10pt 20pt)", 4, 6, OdfPlacement{6, 14, 180}},
      {"matrix(1 0 0 1 5pt 7pt)", 1, 1, OdfPlacement{5, 7, 0}},
      // Turned over: mirrored left to right, or top to bottom (a left-right mirror and a half turn).
      {"scale (-1 1) translate (12pt 0pt)", 4, 6, OdfPlacement{8, 0, 0, true}},
      {"scale (1 -1) translate (0pt 10pt)", 4, 6, OdfPlacement{0, 4, 180, true}},
      {"scale (-1 1) rotate (-0.523598775598299) translate (0pt 0pt)", 4, 6, OdfPlacement{-5.232, -1.402, 30, true}},
      {"rotate (x) translate (1cm 1cm)", 1, 1, std::nullopt},
      {"wobble (1)", 1, 1, std::nullopt},
      {"", 1, 1, std::nullopt},
  };
  for (const Case& c : cases) {
    const auto got = parse_odf_transform(c.transform, c.w, c.h);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.transform;
    if (!got) continue;
    EXPECT_NEAR(got->x_pt, c.want->x_pt, 0.01) << c.transform;
    EXPECT_NEAR(got->y_pt, c.want->y_pt, 0.01) << c.transform;
    EXPECT_NEAR(got->rotation_deg, c.want->rotation_deg, 1e-6) << c.transform;
    EXPECT_EQ(got->mirrored, c.want->mirrored) << c.transform;
  }
  for (const double turn : {30.0, 90.0, 181.5, 359.0}) {
    const auto back = parse_odf_transform(odf_transform(100, 50, 80, 40, turn), 80, 40);
    ASSERT_TRUE(back) << turn;
    EXPECT_NEAR(back->x_pt, 100, 0.05) << turn;
    EXPECT_NEAR(back->y_pt, 50, 0.05) << turn;
    EXPECT_NEAR(back->rotation_deg, turn, 1e-6) << turn;
  }
}

}  // namespace
}  // namespace velmora_odf::odp

namespace velmora_odf::odp {
namespace {

using testing::package;

// A shape's picture fill shows its picture; one whose picture or hatch the package lacks keeps
// its colour and is counted for the open warning.
TEST(OdpReader, ShapePictureFills) {
  const std::string styles =
      "<office:document-styles><office:styles>"
      "<draw:fill-image draw:name=\"Here\" xlink:href=\"Pictures/here.png\"/>"
      "<draw:fill-image draw:name=\"Gone\" xlink:href=\"Pictures/gone.png\"/>"
      "</office:styles></office:document-styles>";
  const std::string automatic =
      "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"bitmap\" "
      "draw:fill-image-name=\"Here\" style:repeat=\"stretch\"/></style:style>"
      "<style:style style:name=\"gr2\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"bitmap\" "
      "draw:fill-color=\"#123456\" draw:fill-image-name=\"Gone\"/></style:style>"
      "<style:style style:name=\"gr3\" style:family=\"graphic\"><style:graphic-properties draw:fill=\"hatch\" "
      "draw:fill-color=\"#654321\" draw:fill-hatch-name=\"Nowhere\"/></style:style>";
  const std::string body =
      "<draw:page draw:name=\"One\">"
      "<draw:custom-shape draw:style-name=\"gr1\" svg:width=\"10pt\" svg:height=\"10pt\"><draw:enhanced-geometry "
      "draw:type=\"rectangle\"/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name=\"gr2\" svg:width=\"10pt\" svg:height=\"10pt\"><draw:enhanced-geometry "
      "draw:type=\"rectangle\"/></draw:custom-shape>"
      "<draw:custom-shape draw:style-name=\"gr3\" svg:width=\"10pt\" svg:height=\"10pt\"><draw:enhanced-geometry "
      "draw:type=\"rectangle\"/></draw:custom-shape></draw:page>";
  std::vector<std::string> warnings;
  auto deck = read_odp(package({{"content.xml", testing::content_doc(automatic, body)},
                                {"styles.xml", styles},
                                {"Pictures/here.png", "PNG"}}),
                       &warnings);
  ASSERT_TRUE(deck.ok());
  const auto& els = deck->slides.at(0).elements;
  ASSERT_EQ(els.size(), 3u);
  EXPECT_EQ(els[0].style.fill, "url(data:image/png;base64," + velmora_json::base64_encode("PNG") + ")");
  EXPECT_EQ(els[1].style.fill, "#123456");
  EXPECT_EQ(els[2].style.fill, "#654321");  // a hatch the package lacks
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("2 ")) << warnings[0];
}

// What other programs' decks hold around the text: a notes page's number field, graphic styles
// that take back their parent's fill and line, and lists whose style is a picture, the
// presentation style's own or nowhere.
TEST(OdpReader, NotesFieldsStyleParentsAndListStyles) {
  const std::string styles =
      "<office:document-styles><office:styles>"
      "<style:style style:name=\"standard\" style:family=\"graphic\"><style:graphic-properties draw:stroke=\"solid\" "
      "svg:stroke-color=\"#3465a4\" draw:fill=\"solid\" draw:fill-color=\"#729fcf\"/></style:style>"
      "<style:style style:name=\"Outline\" style:family=\"presentation\"><style:graphic-properties>"
      "<text:list-style style:name=\"Outline\"><text:list-level-style-bullet text:level=\"1\" text:bullet-char=\"\xE2\x96\xA0\"/>"
      "</text:list-style></style:graphic-properties></style:style>"
      "</office:styles></office:document-styles>";
  const std::string automatic =
      "<style:style style:name=\"gr1\" style:family=\"graphic\" style:parent-style-name=\"standard\">"
      "<style:graphic-properties draw:stroke=\"none\" draw:fill=\"none\"/></style:style>"
      "<style:style style:name=\"gr2\" style:family=\"graphic\" style:parent-style-name=\"standard\"/>"
      "<text:list-style style:name=\"Pic\"><text:list-level-style-image text:level=\"1\"/></text:list-style>";
  const std::string body =
      "<draw:page draw:name=\"One\">"
      "<draw:frame draw:style-name=\"gr1\"><draw:text-box><text:p>Bare</text:p></draw:text-box></draw:frame>"
      "<draw:frame draw:style-name=\"gr2\"><draw:text-box><text:p>Framed</text:p></draw:text-box></draw:frame>"
      "<draw:frame presentation:style-name=\"Outline\" presentation:class=\"outline\"><draw:text-box>"
      "<text:list><text:list-item><text:p>Own</text:p></text:list-item></text:list>"
      "<text:list text:style-name=\"Pic\"><text:list-item><text:p>Picture</text:p></text:list-item></text:list>"
      "<text:list text:style-name=\"Nowhere\"><text:list-item><text:p>Lost</text:p></text:list-item></text:list>"
      "</draw:text-box></draw:frame>"
      "<presentation:notes><draw:frame presentation:class=\"notes\"><draw:text-box><text:p>Say this</text:p>"
      "</draw:text-box></draw:frame><draw:frame presentation:class=\"page-number\"><draw:text-box><text:p>"
      "<text:page-number>&lt;number&gt;</text:page-number></text:p></draw:text-box></draw:frame></presentation:notes>"
      "</draw:page>";
  std::vector<std::string> warnings;
  auto deck = read_odp(package({{"content.xml", testing::content_doc(automatic, body)}, {"styles.xml", styles}}), &warnings);
  ASSERT_TRUE(deck.ok());
  // The picture bullet and the list without a style are counted for the open warning.
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_TRUE(warnings[0].starts_with("2 ")) << warnings[0];
  const auto& s = deck->slides.at(0);
  EXPECT_EQ(s.notes, "Say this");
  ASSERT_EQ(s.elements.size(), 3u);
  EXPECT_FALSE(s.elements[0].style.fill);
  EXPECT_FALSE(s.elements[0].style.stroke);
  EXPECT_EQ(s.elements[1].style.fill, "#729fcf");
  EXPECT_EQ(s.elements[1].style.stroke, "#3465a4");
  ASSERT_TRUE(s.elements[2].paragraphs);
  std::vector<std::optional<std::string>> bullets;
  for (const auto& p : *s.elements[2].paragraphs) bullets.push_back(p.bullet);
  EXPECT_EQ(bullets, (std::vector<std::optional<std::string>>{"\xE2\x96\xA0", "\xE2\x80\xA2", "\xE2\x80\xA2"}));
  EXPECT_EQ(s.elements[2].text, "Own\nPicture\nLost");
}

}  // namespace
}  // namespace velmora_odf::odp
