#include <gtest/gtest.h>

#include "velmora/json/base64.h"
#include "velmora/odf/odp.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_odf::odp {
namespace {

using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;

struct Written {
  std::string content, styles, manifest;
  velmora_zipxml::SafeZipArchive archive;
};

Written write_ok(const Presentation& deck) {
  auto bytes = write_odp(deck);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message();
  auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(*bytes, {});
  EXPECT_TRUE(archive.ok());
  return Written{**archive->get_utf8("content.xml"), **archive->get_utf8("styles.xml"),
                 **archive->get_utf8("META-INF/manifest.xml"), std::move(*archive)};
}

bool has(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

SlideElement element(SlideElementKind kind, std::optional<std::string> text = std::nullopt) {
  SlideElement e;
  e.kind = kind;
  e.text = std::move(text);
  return e;
}

Presentation one_slide(std::vector<SlideElement> elements) {
  Presentation deck;
  Slide s;
  s.title = "Intro";
  s.elements = std::move(elements);
  deck.slides.push_back(s);
  return deck;
}

TEST(OdpWriter, PagesAndPageStyles) {
  Presentation deck = one_slide({});
  Written plain = write_ok(deck);
  EXPECT_TRUE(has(plain.content, "<office:presentation><draw:page draw:name=\"Intro\" draw:master-page-name=\"Default\">"
                                 "</draw:page></office:presentation>"));
  // The master page carries the theme's background and text colour, which slides without their own show.
  EXPECT_TRUE(has(plain.styles, "<office:styles><style:default-style style:family=\"graphic\"><style:text-properties "
                                "fo:color=\"#f1f5f9\"/></style:default-style></office:styles>"));
  EXPECT_TRUE(has(plain.styles, "<style:style style:name=\"Mdp1\" style:family=\"drawing-page\"><style:drawing-page-properties "
                                "draw:fill=\"solid\" draw:fill-color=\"#0b192c\"/></style:style>"));
  EXPECT_TRUE(has(plain.styles, "<style:master-page style:name=\"Default\" style:display-name=\"Deep Sea Glass\" "
                                "style:page-layout-name=\"PM1\" draw:style-name=\"Mdp1\"/>"));
  EXPECT_TRUE(has(plain.styles, "fo:page-width=\"33.87cm\" fo:page-height=\"19.05cm\" style:print-orientation=\"landscape\""));

  deck.width_pt = 800;
  deck.height_pt = 600;
  deck.slides[0].title = "";
  deck.slides[0].transition = SlideTransition::slideLeft;
  deck.slides[0].background = "#123456";
  deck.slides.push_back(deck.slides[0]);
  deck.slides[1].background = "linear-gradient(red, blue)";
  deck.slides[1].transition = SlideTransition::none;
  deck.show_slide_numbers = true;
  Written w = write_ok(deck);
  EXPECT_TRUE(has(w.styles, "fo:page-width=\"28.22cm\" fo:page-height=\"21.17cm\""));
  EXPECT_TRUE(has(w.content, "<style:style style:name=\"dp1\" style:family=\"drawing-page\"><style:drawing-page-properties "
                             "draw:fill=\"solid\" draw:fill-color=\"#123456\" presentation:display-page-number=\"true\" "
                             "smil:type=\"pushWipe\" smil:direction=\"reverse\"/></style:style>"));
  EXPECT_TRUE(has(w.content, "<style:style style:name=\"dp2\" style:family=\"drawing-page\"><style:drawing-page-properties "
                             "presentation:display-page-number=\"true\"/></style:style>"));
  EXPECT_TRUE(has(w.content, "<draw:page draw:name=\"Slide 2\" draw:style-name=\"dp2\""));
}

TEST(OdpWriter, ElementStylesAndForms) {
  SlideElement rotated = element(SlideElementKind::textBox, "A\nB\n");
  rotated.rotation_deg = 90;
  rotated.style.opacity = 0.5;
  rotated.style.stroke = "#000000";
  rotated.style.stroke_width_pt = 0;
  rotated.style.align = velmora_model::writer::TextAlign::center;
  rotated.style.bold = true;
  SlideElement tiny = element(SlideElementKind::textBox, "t");
  tiny.rotation_deg = 0.005;
  tiny.style.opacity = 0.995;
  SlideElement empty = element(SlideElementKind::textBox);
  SlideElement table = element(SlideElementKind::table);
  table.table = std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d", "e<"}, {"f"}};
  SlideElement shape = element(SlideElementKind::shape);
  shape.shape = ShapeKind::arrowRight;
  Presentation deck = one_slide({rotated, tiny, empty});
  Slide second;
  second.elements = {table, shape};
  deck.slides.push_back(second);
  Written w = write_ok(deck);

  EXPECT_TRUE(has(w.content, "<style:style style:name=\"gr1\" style:family=\"graphic\"><style:graphic-properties "
                             "draw:fill=\"none\" draw:stroke=\"solid\" svg:stroke-color=\"#000000\" "
                             "svg:stroke-width=\"0.04cm\" draw:opacity=\"50%\" draw:auto-grow-height=\"false\" "
                             "draw:textarea-vertical-align=\"top\"/><style:paragraph-properties "
                             "fo:text-align=\"center\"/><style:text-properties fo:font-size=\"20.0pt\" "
                             "fo:color=\"#f1f5f9\" fo:font-weight=\"bold\"/></style:style>"));
  // A turned element is placed by its transform alone.
  EXPECT_TRUE(has(w.content, "<draw:frame draw:style-name=\"gr1\" svg:width=\"0.00cm\" svg:height=\"0.00cm\" "
                             "draw:transform=\"rotate (-1.570796327) translate (0.000cm 0.000cm)\">"));
  EXPECT_TRUE(has(w.content, "<draw:text-box><text:p text:style-name=\"P1\">A</text:p><text:p text:style-name=\"P1\">B</text:p>"
                             "<text:p text:style-name=\"P1\"></text:p></draw:text-box>"));
  EXPECT_TRUE(has(w.content, "<style:graphic-properties draw:fill=\"none\" draw:stroke=\"none\" draw:auto-grow-height=\"false\"/>"));
  EXPECT_TRUE(has(w.content, "<draw:frame draw:style-name=\"gr2\" svg:width="));
  EXPECT_TRUE(has(w.content, "style:name=\"gr3\""));
  EXPECT_FALSE(has(w.content, "draw:style-name=\"gr3\""));  // no text: no frame, the style stays
  EXPECT_TRUE(has(w.content, "<draw:frame draw:style-name=\"gr4\" svg:width=\"0.00cm\" svg:height=\"0.00cm\" svg:x=\"0.00cm\" "
                             "svg:y=\"0.00cm\"><table:table><table:table-column table:style-name=\"co1\" "
                             "table:number-columns-repeated=\"3\"/><table:table-row><table:table-cell table:style-name=\"ce1\"><text:p text:style-name=\"P3\">a</text:p>"));
  EXPECT_TRUE(has(w.content, "e&lt;</text:p></table:table-cell></table:table-row><table:table-row>"
                             "<table:table-cell table:style-name=\"ce1\"><text:p text:style-name=\"P3\">f</text:p>"
                             "</table:table-cell></table:table-row></table:table>"));
  // The text look goes to the paragraphs too, which is where LibreOffice takes it from.
  EXPECT_TRUE(has(w.content, "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties "
                             "fo:text-align=\"center\"/><style:text-properties fo:font-size=\"20.0pt\" fo:color=\"#f1f5f9\" "
                             "fo:font-weight=\"bold\"/></style:style>"));
  // The cells carry the element's look, so that no default table design stands in for it.
  EXPECT_TRUE(has(w.content, "<style:style style:name=\"ce1\" style:family=\"table-cell\">"));
  EXPECT_TRUE(has(w.content, "<draw:custom-shape draw:style-name=\"gr5\" svg:width=\"0.00cm\" svg:height=\"0.00cm\" "
                             "svg:x=\"0.00cm\" svg:y=\"0.00cm\"><draw:enhanced-geometry "
                             "draw:type=\"right-arrow\"/></draw:custom-shape>"));
}

// A shape's own odp type and modifiers go back as they were; a pptx preset goes as its odp
// counterpart, one with none (or only LibreOffice's name for it) as its kind; a type made another
// kind in the editor, as that kind.
TEST(OdpWriter, ShapeGeometryTypes) {
  using velmora_model::slides::ShapeGeometry;
  struct Case {
    ShapeKind kind;
    ShapeGeometry geometry;
    std::string written;
  };
  const std::vector<Case> cases = {
      {ShapeKind::arrowRight, {"chevron", "", "chevron", "16200"}, "draw:type=\"chevron\" draw:modifiers=\"16200\""},
      {ShapeKind::triangle, {"rtTriangle", "adj=0", "", ""}, "draw:type=\"right-triangle\"/>"},
      // A pptx preset's adjust values (LibreOffice's "ooxml-" ones among them, its defaults where
      // none are given) as the odp type measures them in the 200 x 100 pt box.
      {ShapeKind::arrowRight, {"homePlate", "", "ooxml-homePlate", "100000"}, "draw:type=\"pentagon-right\" draw:modifiers=\"10800\"/>"},
      {ShapeKind::arrowRight, {"chevron", "adj=100000", "", ""}, "draw:type=\"chevron\" draw:modifiers=\"10800\"/>"},
      {ShapeKind::roundedRect, {"roundRect", "adj=25000", "", ""}, "draw:type=\"round-rectangle\" draw:modifiers=\"5400\"/>"},
      {ShapeKind::arrowRight, {"rightArrow", "adj1=72222;adj2=100000", "", ""}, "draw:type=\"right-arrow\" draw:modifiers=\"10800 3000\"/>"},
      {ShapeKind::arrowRight, {"upArrow", "adj2=25000", "", ""}, "draw:type=\"up-arrow\" draw:modifiers=\"5400 5400\"/>"},
      {ShapeKind::callout, {"wedgeRectCallout", "adj1=-31481;adj2=88888", "", ""}, "draw:type=\"rectangular-callout\" draw:modifiers=\"4000 30000\"/>"},
      {ShapeKind::rect, {"flowChartDecision", "", "", ""}, "draw:type=\"rectangle\"/>"},
      {ShapeKind::rect, {"flowChartDecision", "", "ooxml-flowChartDecision", ""}, "draw:type=\"rectangle\"/>"},
      {ShapeKind::rect, {"", "", "mso-spt100", "1 2"}, "draw:type=\"mso-spt100\" draw:modifiers=\"1 2\"/>"},
      {ShapeKind::ellipse, {"rtTriangle", "", "right-triangle", ""}, "draw:type=\"ellipse\"/>"},
      // Presets LibreOffice has no type of its own for (or draws only with a path) go under their
      // pptx name, drawn by their outline.
      {ShapeKind::rect, {"can", "", "", ""}, "draw:type=\"ooxml-can\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 0 12500 L "},
      {ShapeKind::rect, {"can", "", "can", ""}, "draw:type=\"ooxml-can\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 0 12500 L "},
      {ShapeKind::rect, {"frame", "", "", ""},
       "draw:type=\"ooxml-frame\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 0 0 L 100000 0 L 100000 100000 L 0 100000 Z "
       "M 12500 12500 L 87500 12500 L 87500 87500 L 12500 87500 Z N\"/>"},
      // Its slope a quarter of the shorter side, else as its adjust value says.
      {ShapeKind::rect, {"trapezoid", "", "", ""}, "draw:type=\"ooxml-trapezoid\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 12500 0 L 87500 0 L "},
      {ShapeKind::rect, {"trapezoid", "adj=50000", "", ""}, "draw:type=\"ooxml-trapezoid\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 25000 0 L 75000 0 L "},
      {ShapeKind::ellipse, {"cloud", "", "", ""}, "draw:type=\"ooxml-cloud\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M "},
      // A path the file drew, over a square of 100000 units; one not well formed is not written.
      {ShapeKind::rect, {"", "", "ooxml-non-primitive", "", "M 0.5 0 L 1 1 C 0.5 1 0 0.5 0 1 Z"},
       "draw:type=\"non-primitive\" svg:viewBox=\"0 0 100000 100000\" draw:enhanced-path=\"M 50000 0 L 100000 100000 C 50000 100000 0 50000 0 100000 Z N\"/>"},
      {ShapeKind::rect, {"", "", "", "", "M 0 0 L 1 \"/><x"}, "draw:type=\"rectangle\"/>"},
      // Nothing that is not a name or numbers reaches the file.
      {ShapeKind::rect, {"", "", "a\"b", "1\"/>"}, "draw:type=\"rectangle\"/>"},
      {ShapeKind::rect, {"", "", "mso-spt100", "1\"/><x"}, "draw:type=\"mso-spt100\"/>"},
  };
  for (const Case& c : cases) {
    SlideElement e = element(SlideElementKind::shape);
    e.shape = c.kind;
    e.width_pt = 200;
    e.height_pt = 100;
    e.geometry = c.geometry;
    const std::string content = write_ok(one_slide({e})).content;
    EXPECT_TRUE(has(content, "<draw:enhanced-geometry " + c.written)) << c.geometry.preset << c.geometry.odp_type << "\n" << content;
  }
}

// A box that grows keeps its height as the least, so LibreOffice does not shrink it to short text:
// the least of its text area, inside its padding or LibreOffice's own; table cells are outlined
// only in the table's outline colour.
TEST(OdpWriter, GrowingBoxesAndCellOutlines) {
  SlideElement grows = element(SlideElementKind::textBox, "a");
  grows.height_pt = 72;
  grows.style.auto_grow = true;
  SlideElement padded = grows;
  padded.height_pt = 113.39;
  padded.style.insets = velmora_model::slides::TextInsets{28.35, 28.35, 28.35, 28.35};
  SlideElement fixed = element(SlideElementKind::shape, "b");
  fixed.height_pt = 36;
  SlideElement plain = element(SlideElementKind::table);
  plain.table = std::vector<std::vector<std::string>>{{"x"}};
  SlideElement ruled = plain;
  ruled.style.stroke = "#c00000";
  const Written w = write_ok(one_slide({grows, padded, fixed, plain, ruled}));
  EXPECT_TRUE(has(w.content, "draw:auto-grow-height=\"true\" fo:min-height=\"2.29cm\" draw:textarea-vertical-align=\"top\"/>"));
  EXPECT_TRUE(has(w.content, "draw:auto-grow-height=\"true\" fo:min-height=\"2.00cm\" draw:textarea-vertical-align=\"top\" fo:padding-top=\"28.35pt\""));
  EXPECT_FALSE(has(w.content, "fo:min-height=\"1.27cm\""));
  EXPECT_TRUE(has(w.content, "fo:border=\"none\""));
  EXPECT_TRUE(has(w.content, "fo:border=\"0.03cm solid #c00000\""));
  EXPECT_FALSE(has(w.content, "#808080"));
}

TEST(OdpWriter, PicturesNotesFooterAndPreservedParts) {
  SlideElement gif = element(SlideElementKind::image);
  gif.image_data_url = "data:image/gif;base64," + velmora_json::base64_encode("G");
  SlideElement link = element(SlideElementKind::image);
  link.image_data_url = "https://example.com/a.png";
  SlideElement link_text = link;
  link_text.text = "caption";
  Presentation deck = one_slide({gif, link, link_text});
  deck.slides[0].notes = "line 1\nline 2 ";  // a paragraph per line
  Slide second;
  SlideElement jpeg = element(SlideElementKind::image);
  jpeg.image_data_url = "data:image/jpeg;base64," + velmora_json::base64_encode("J");
  second.elements = {jpeg};
  second.notes = "  ";
  deck.slides.push_back(second);
  deck.footer_text = " Foot ";
  deck.passthrough = {{"content.xml", velmora_json::base64_encode("stale")},
                      {"settings.xml", velmora_json::base64_encode("<s/>")},
                      {"ppt/slides/slide1.xml", velmora_json::base64_encode("<p/>")}};
  Written w = write_ok(deck);
  EXPECT_EQ(w.archive.get_bytes("Pictures/img1.png"), "G");
  EXPECT_EQ(w.archive.get_bytes("Pictures/img2.jpg"), "J");
  EXPECT_TRUE(has(w.manifest, "manifest:full-path=\"Pictures/img1.png\" manifest:media-type=\"image/png\""));
  EXPECT_TRUE(has(w.manifest, "manifest:full-path=\"settings.xml\""));
  EXPECT_FALSE(w.archive.get_bytes("ppt/slides/slide1.xml"));
  EXPECT_TRUE(has(w.content, "<draw:frame draw:style-name=\"gr3\" svg:width=\"0.00cm\" svg:height=\"0.00cm\" svg:x=\"0.00cm\" "
                             "svg:y=\"0.00cm\"><draw:text-box><text:p text:style-name=\"P1\">caption</text:p>"));
  EXPECT_FALSE(has(w.content, "draw:style-name=\"gr2\""));
  EXPECT_TRUE(has(w.content, "<presentation:notes><draw:frame svg:x=\"2cm\" svg:y=\"12cm\" svg:width=\"16cm\" "
                             "svg:height=\"8cm\"><draw:text-box><text:p>line 1</text:p><text:p>line 2 </text:p></draw:text-box>"));
  EXPECT_EQ(w.content.find("<presentation:notes>"), w.content.rfind("<presentation:notes>"));
  EXPECT_TRUE(has(w.content, "<office:presentation><presentation:footer-decl presentation:name=\"ftr1\"> Foot "
                             "</presentation:footer-decl>"));
  EXPECT_TRUE(has(w.content, "presentation:display-footer=\"true\""));

  Presentation unsafe;
  unsafe.passthrough = {{"a/../../x", velmora_json::base64_encode("x")}};
  auto r = write_odp(unsafe);
  ASSERT_FALSE(r.ok());
  EXPECT_EQ(r.error().message(), "ZIP/XML error: Unsafe archive path rejected (Zip-Slip guard): a/../../x");
}

}  // namespace
}  // namespace velmora_odf::odp
