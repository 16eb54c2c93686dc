/*
 * Fragments of slide XML are wrapped into a whole slide, parsed with parse_slide_xml, and the
 * resulting Slide is checked field by field, with no archive involved. The helpers near the top
 * build the fragments, some by swapping a piece of the fixture's text for a richer one, so they
 * depend on the exact form the fixture writes. Most tests are tables of cases run in a loop, with
 * the case's name or input added to a failure message. They cover elements and their style, slide
 * background, title and transition, geometry, lists and indents, table cells, and marks on runs of
 * text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "pptx/pptx_fixture.h"
#include "velmora/ooxml/pptx_reader.h"

namespace {

using namespace velmora_ooxml::pptx;
using pptx_test::para;
using pptx_test::slide_xml;
using pptx_test::sp;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;

// Position counts from zero, so the default 0 gives identifiers that start with "s1-" and the
// fallback title "Slide 1". The empty argument and the null pointer at the end leave no
// relationships and no package, so a picture reference cannot be resolved through this helper.
Slide read(std::string_view tree, std::size_t position = 0, std::string_view before = "", std::string_view after = "",
           std::string_view attrs = "") {
  return parse_slide_xml(slide_xml(tree, before, after, attrs), position, "", {}, nullptr);
}

// A slide whose common data carries `attrs`.
Slide named(std::string_view attrs, std::string_view tree) {
  // The text looked for is 8 characters long, the count passed to replace. It must occur without
  // attributes in the fixture's output; otherwise find gives npos and replace throws. Callers
  // start attrs with a blank.
  std::string xml = slide_xml(tree);
  xml.replace(xml.find("<p:cSld>"), 8, "<p:cSld" + std::string(attrs) + ">");
  return parse_slide_xml(xml, 0, "", {}, nullptr);
}

// Lower-case on purpose of the checks: colours read from it are expected as "#FF0000".
const std::string kFill = "<a:solidFill><a:srgbClr val=\"ff0000\"/></a:solidFill>";
// Takes strings, not numbers, so that cases can pass values like "1.5" that are not valid EMU.
// Real values are EMU, 12700 to a point, and xfrm_attrs must begin with a blank.
std::string off_ext(std::string_view x, std::string_view y, std::string_view cx, std::string_view cy,
                    std::string_view xfrm_attrs = "") {
  return "<a:xfrm" + std::string(xfrm_attrs) + "><a:off x=\"" + std::string(x) + "\" y=\"" + std::string(y) +
         "\"/><a:ext cx=\"" + std::string(cx) + "\" cy=\"" + std::string(cy) + "\"/></a:xfrm>";
}

// A text box whose body shrinks its text with the given normAutofit attributes.
std::string autofit(std::string_view attrs, std::string_view rpr) {
  // The empty bodyPr element is 11 characters long and is replaced by one holding normAutofit.
  // Both attributes are in thousandths of a percent and multiply: a 40-point run with fontScale
  // 62500 and lnSpcReduction 20000 comes to 40 x 0.625 x 0.8 = 20 points.
  std::string shape = sp(para("Fits", rpr));
  shape.replace(shape.find("<a:bodyPr/>"), 11, "<a:bodyPr><a:normAutofit" + std::string(attrs) + "/></a:bodyPr>");
  return shape;
}

TEST(PptxSlideReader, Elements) {
  struct Case {
    const char* name;
    std::string tree;
    // Returns void, as gtest's ASSERT macros require. A failed ASSERT leaves only this function,
    // so the loop at the end still goes on to the remaining cases.
    std::function<void(const Slide&)> check;
  };
  const std::vector<Case> cases = {
      {"rect with text and no fill is a text box", sp(para("Hi")),
       [](const Slide& s) {
         ASSERT_EQ(s.elements.size(), 1u);
         EXPECT_EQ(s.elements[0].kind, SlideElementKind::textBox);
         // A text box carries no shape kind at all, even though the XML names the preset rect.
         EXPECT_FALSE(s.elements[0].shape);
         EXPECT_EQ(s.elements[0].text, "Hi");
       }},
      {"a fill makes it a shape", sp(para("Hi"), kFill),
       [](const Slide& s) {
         // Same rectangle and text as the case before; the fill alone turns it from a text box
         // into a shape.
         EXPECT_EQ(s.elements[0].kind, SlideElementKind::shape);
         EXPECT_EQ(s.elements[0].shape, ShapeKind::rect);
         EXPECT_EQ(s.elements[0].style.fill, "#FF0000");
       }},
      {"roundRect without text is a shape", sp("", "", "roundRect"),
       [](const Slide& s) {
         EXPECT_EQ(s.elements[0].kind, SlideElementKind::shape);
         EXPECT_EQ(s.elements[0].shape, ShapeKind::roundedRect);
         // No text is an unset optional, not an empty string.
         EXPECT_FALSE(s.elements[0].text);
       }},
      {"unknown preset with text is a text box", sp(para("x"), "", "hexagon"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].kind, SlideElementKind::textBox); }},
      {"paragraphs join with line feeds, empty ones add nothing",
       sp(para("A") + "<a:p/><a:p><a:r><a:t></a:t></a:r></a:p>" + para("B") + "<a:p></a:p>"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].text, "A\nB"); }},
      {"a break with run properties inside is a line feed like an empty one",
       sp("<a:p><a:r><a:t>Web</a:t></a:r><a:br><a:rPr lang=\"en-US\"/></a:br><a:r><a:t>HTML5</a:t></a:r><a:br/>"
          "<a:r><a:t>CSS</a:t></a:r></a:p>"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].text, "Web\nHTML5\nCSS"); }},
      {"text shrunk to fit its box keeps the shrink, its line spacing's too",
       autofit(" fontScale=\"62500\" lnSpcReduction=\"20000\"", "<a:rPr sz=\"4000\"/>"),
       [](const Slide& s) { EXPECT_DOUBLE_EQ(s.elements[0].style.font_size_pt, 20); }},
      {"a shrink without a scale, or past the bounds, changes nothing",
       autofit("", "<a:rPr sz=\"4000\"/>") + autofit(" fontScale=\"250000\" lnSpcReduction=\"-5\"", "<a:rPr sz=\"4000\"/>"),
       [](const Slide& s) {
         // A scale of 250 percent and a negative line reduction are out of range and ignored, as
         // is a normAutofit without attributes, so the 4000 hundredths stay 40 points.
         EXPECT_EQ(s.elements[0].style.font_size_pt, 40);
         EXPECT_EQ(s.elements[1].style.font_size_pt, 40);
       }},
      {"geometry floors", sp(para("x"), off_ext("762000", "381000", "12700", "0")),
       [](const Slide& s) {
         // The offsets are 762000 / 12700 = 60 and 381000 / 12700 = 30. The width of 12700 is 1
         // point and is raised to the floor of 24, and the height of 0 is raised to 20.
         const SlideElement& e = s.elements[0];
         EXPECT_EQ(e.x_pt, 60);
         EXPECT_EQ(e.y_pt, 30);
         EXPECT_EQ(e.width_pt, 24);
         EXPECT_EQ(e.height_pt, 20);
       }},
      {"negative rotation wraps", sp(para("x"), off_ext("0", "0", "127000", "127000", " rot=\"-5400000\"")),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].rotation_deg, 270); }},
      {"a decimal offset is ignored, a rotation with an exponent is read",
       sp(para("x"), off_ext("1.5", "0", "1270000", "1270000", " rot=\"9e4\"")),
       [](const Slide& s) {
         // Offsets are whole numbers, so "1.5" is dropped and x keeps its default of 60. The
         // rotation is read as a decimal number in 60000ths of a degree: 9e4 / 60000 = 1.5. In the
         // case above, -5400000 / 60000 = -90, which wraps to 270.
         EXPECT_EQ(s.elements[0].x_pt, 60);
         EXPECT_NEAR(s.elements[0].rotation_deg, 1.5, 1e-6);
       }},
      {"alpha clamps low",
       sp("", "<a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"2000\"/></a:srgbClr></a:solidFill>"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].style.opacity, 0.05); }},
      {"alpha clamps high",
       sp("", "<a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"150000\"/></a:srgbClr></a:solidFill>"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].style.opacity, 1); }},
      {"non-finite numbers never enter the deck",
       sp(para("x", "<a:rPr sz=\"inf\"/>"),
          off_ext("0", "0", "127000", "127000", " rot=\"NaN\"") +
              "<a:solidFill><a:srgbClr val=\"00FF00\"><a:alpha val=\"nan\"/></a:srgbClr></a:solidFill>"),
       [](const Slide& s) {
         // Infinity and NaN parse as numbers in many routines, so each field must reject them and
         // fall back to its own default: no turn, full opacity, 20 points.
         const SlideElement& e = s.elements[0];
         EXPECT_EQ(e.rotation_deg, 0);
         EXPECT_EQ(e.style.opacity, 1);
         EXPECT_EQ(e.style.font_size_pt, 20);
       }},
      {"run properties: the look of most letters wins, not the last run's",
       sp("<a:p><a:r><a:rPr sz=\"2400\" b=\"1\"><a:solidFill><a:srgbClr val=\"C00000\"/></a:solidFill></a:rPr>"
          "<a:t>Başlık</a:t></a:r><a:r><a:rPr sz=\"1200\" b=\"0\" i=\"1\"><a:solidFill><a:srgbClr val=\"808080\"/>"
          "</a:solidFill></a:rPr><a:t> (x)</a:t></a:r></a:p>"),
       [](const Slide& s) {
         // The element has one style while its runs have two, so runs are weighed by length: the
         // first has the longer text and wins with size, colour and weight together. The italic of
         // the shorter run must not leak in.
         const auto& st = s.elements[0].style;
         EXPECT_EQ(st.font_size_pt, 24);
         EXPECT_EQ(st.text_color, "#C00000");
         EXPECT_TRUE(st.bold);
         EXPECT_FALSE(st.italic);
       }},
      {"run properties: a long last run's look wins",
       sp("<a:p><a:r><a:rPr sz=\"2400\" b=\"1\"/><a:t>a</a:t></a:r><a:r><a:rPr sz=\"1800\" b=\"0\" "
          "i=\"1\"/><a:t>bcd</a:t></a:r></a:p>"),
       [](const Slide& s) {
         // One letter against three: the second run wins here by length, not because it comes
         // last.
         const auto& st = s.elements[0].style;
         EXPECT_EQ(st.font_size_pt, 18);
         EXPECT_FALSE(st.bold);
         EXPECT_TRUE(st.italic);
       }},
      {"alignment dist is left, an empty pPr counts",
       sp("<a:p><a:pPr algn=\"ctr\"/><a:r><a:t>a</a:t></a:r></a:p><a:p><a:pPr algn=\"dist\"></a:pPr></a:p>"),
       [](const Slide& s) { EXPECT_EQ(s.elements[0].style.align, TextAlign::left); }},
      {"text colour from a run fill, stroke from a line",
       sp("<a:p><a:r><a:rPr><a:solidFill><a:srgbClr val=\"#abcdef\"/></a:solidFill></a:rPr><a:t>c</a:t></a:r></a:p>",
          "<a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"112233\"/></a:solidFill></a:ln>"),
       [](const Slide& s) {
         // The leading "#" in the file's value is accepted and not doubled, and letters come out
         // in upper case. The line width is 25400 / 12700 = 2 points. There is no fill, yet the
         // outline is enough to make the element a shape.
         const auto& st = s.elements[0].style;
         EXPECT_EQ(st.text_color, "#ABCDEF");
         EXPECT_EQ(st.stroke, "#112233");
         EXPECT_EQ(st.stroke_width_pt, 2);
         EXPECT_EQ(s.elements[0].kind, SlideElementKind::shape);
       }},
      {"placeholder without geometry keeps the defaults",
       "<p:sp><p:nvSpPr><p:nvPr><p:ph type=\"title\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody>" + para("T") +
           "</p:txBody></p:sp>",
       [](const Slide& s) {
         // With an empty spPr nothing is given, so these are the defaults for a text element;
         // frames that hold tables have others.
         const SlideElement& e = s.elements[0];
         EXPECT_EQ(e.x_pt, 60);
         EXPECT_EQ(e.y_pt, 60);
         EXPECT_EQ(e.width_pt, 360);
         EXPECT_EQ(e.height_pt, 90);
         EXPECT_EQ(e.style.corner_radius_pt, 6);
         EXPECT_FALSE(e.style.font_family);
       }},
      {"table frame without xfrm",
       "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr><a:tc><a:txBody>" + para("a") +
           "</a:txBody></a:tc><a:tc><a:txBody>" + para("b") + "</a:txBody></a:tc><a:tc/></a:tr><a:tr><a:tc><a:txBody>" +
           para("c") + "</a:txBody></a:tc><a:tc></a:tc><a:tc><a:txBody>" + para("d&amp;e") +
           "</a:txBody></a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>",
       [](const Slide& s) {
         // The frame has no xfrm, so position and size are the defaults for tables. The number in
         // the identifier comes from the same count as for other elements, with "tbl" in place of
         // "el".
         ASSERT_EQ(s.elements.size(), 1u);
         const SlideElement& e = s.elements[0];
         EXPECT_EQ(e.kind, SlideElementKind::table);
         EXPECT_EQ(e.id, "s1-tbl-1");
         EXPECT_EQ(e.x_pt, 80);
         EXPECT_EQ(e.y_pt, 140);
         EXPECT_EQ(e.width_pt, 520);
         EXPECT_EQ(e.height_pt, 200);
         // An empty-element cell is no cell.
         const std::vector<std::vector<std::string>> want = {{"a", "b"}, {"c", "", "d&e"}};
         // The first row stays at two cells although the second has three; rows are not padded
         // here. A cell with an opening and a closing tag counts as empty text.
         EXPECT_EQ(e.table, want);
       }},
      {"identifiers and stacking follow the closing tags", sp(para("a")) + sp(para("b")) + sp(para("c")),
       [](const Slide& s) {
         ASSERT_EQ(s.elements.size(), 3u);
         // Identifier and z_index both count from 1 while the list counts from 0. The loop relies
         // on the ASSERT above for its bounds.
         for (int k = 0; k < 3; ++k) {
           EXPECT_EQ(s.elements[k].id, "s1-el-" + std::to_string(k + 1));
           EXPECT_EQ(s.elements[k].z_index, k + 1);
         }
       }},
      {"a picture without a picture part creates nothing and counts nothing",
       "<p:pic><p:blipFill><a:blip r:embed=\"rId9\"/></p:blipFill></p:pic>" + sp(para("a")),
       [](const Slide& s) {
         ASSERT_EQ(s.elements.size(), 1u);
         // If the unresolved picture had taken a number, this shape would be "s1-el-2".
         EXPECT_EQ(s.elements[0].id, "s1-el-1");
       }},
      {"only the first choice of alternate content is read",
       "<mc:AlternateContent xmlns:mc=\"m\"><mc:Choice Requires=\"p14\">" + sp(para("new")) +
           "</mc:Choice><mc:Choice>" + sp(para("other")) + "</mc:Choice><mc:Fallback>" + sp(para("old")) +
           "</mc:Fallback></mc:AlternateContent>",
       [](const Slide& s) {
         // Both choices and the fallback hold a shape; reading more than the first would show the
         // same object several times.
         ASSERT_EQ(s.elements.size(), 1u);
         EXPECT_EQ(s.elements[0].text, "new");
       }},
      {"group children are ordinary elements",
       "<p:grpSp><p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1\" cy=\"1\"/></a:xfrm></p:grpSpPr>" +
           sp(para("g"), off_ext("127000", "254000", "1270000", "635000")) + "</p:grpSp>",
       [](const Slide& s) {
         // The group's own frame is 1 by 1 EMU, and it neither becomes an element nor scales the
         // child. The child's numbers are taken directly: 127000 gives 10, 254000 gives 20 and
         // 1270000 gives 100 points.
         ASSERT_EQ(s.elements.size(), 1u);
         EXPECT_EQ(s.elements[0].x_pt, 10);
         EXPECT_EQ(s.elements[0].y_pt, 20);
         EXPECT_EQ(s.elements[0].width_pt, 100);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each tree is parsed alone at position 0, so numbering starts afresh at "s1-" for every case.
    c.check(read(c.tree));
  }
}

TEST(PptxSlideReader, SlideLevel) {
  // The spPr is empty, so these shapes take default geometry. The type decides whether the text
  // may serve as the slide's title.
  auto ph = [](std::string_view type, const std::string& paras) {
    return "<p:sp><p:nvSpPr><p:nvPr><p:ph type=\"" + std::string(type) + "\"/></p:nvPr></p:nvSpPr><p:spPr/><p:txBody>" + paras +
           "</p:txBody></p:sp>";
  };
  // Holds a Slide that is already parsed, since the cases call the parser with differing
  // arguments. Parsing thus happens while the table is built, before any case name is on the
  // trace.
  struct Case {
    const char* name;
    Slide slide;
    std::function<void(const Slide&)> check;
  };
  auto bg = [](std::string_view inner) { return "<p:bg><p:bgPr>" + std::string(inner) + "</p:bgPr></p:bg>"; };
  // The angle is a string so that a case can pass "nan".
  auto grad = [](std::string_view ang, std::string_view stops) {
    return "<a:gradFill><a:gsLst>" + std::string(stops) + "</a:gsLst><a:lin ang=\"" + std::string(ang) +
           "\" scaled=\"1\"/></a:gradFill>";
  };
  // Stop positions are in thousandths of a percent, so 100000 is 100%.
  const std::string two_stops =
      "<a:gs pos=\"0\"><a:srgbClr val=\"0B192C\"/></a:gs><a:gs pos=\"100000\"><a:srgbClr val=\"38BDF8\"/></a:gs>";
  // File angles are in 60000ths of a degree and start pointing right, while CSS starts pointing
  // up, hence 90 is added: 2700000 / 60000 = 45 becomes 135deg, and 0 becomes 90deg. An unreadable
  // angle also ends at 135deg, and an unreadable stop position at 0%. A gradient needs two stops
  // to count as a background.
  const std::vector<Case> cases = {
      {"gradient background", read("", 0, bg(grad("2700000", two_stops))),
       [](const Slide& s) { EXPECT_EQ(s.background, "linear-gradient(135deg, #0B192C 0%, #38BDF8 100%)"); }},
      {"gradient angle 0 is CSS 90", read("", 0, bg(grad("0", two_stops))),
       [](const Slide& s) { EXPECT_TRUE(s.background->starts_with("linear-gradient(90deg")); }},
      {"non-finite stop position and angle are unreadable",
       read("", 0, bg(grad("nan", "<a:gs pos=\"inf\"><a:srgbClr val=\"0B192C\"/></a:gs><a:gs pos=\"50000\"><a:srgbClr "
                                  "val=\"38BDF8\"/></a:gs>"))),
       [](const Slide& s) { EXPECT_EQ(s.background, "linear-gradient(135deg, #0B192C 0%, #38BDF8 50%)"); }},
      {"one stop gives no background",
       read("", 0, bg(grad("0", "<a:gs pos=\"0\"><a:srgbClr val=\"0B192C\"/></a:gs>"))),
       [](const Slide& s) { EXPECT_FALSE(s.background); }},
      {"solid background", read("", 0, bg("<a:solidFill><a:srgbClr val=\"0b192c\"/></a:solidFill>")),
       [](const Slide& s) { EXPECT_EQ(s.background, "#0B192C"); }},
      {"hidden and push", read("", 0, "", "<p:transition><p:push dir=\"u\"/></p:transition>", " show=\"0\""),
       [](const Slide& s) {
         EXPECT_TRUE(s.hidden);
         // A push maps to slideLeft even though the file asks for the direction "u".
         EXPECT_EQ(s.transition, SlideTransition::slideLeft);
       }},
      {"transition in alternate content takes the first choice",
       read("", 0, "",
            "<mc:AlternateContent><mc:Choice><p:transition><p:zoom/></p:transition></mc:Choice><mc:Fallback>"
            "<p:transition><p:fade/></p:transition></mc:Fallback></mc:AlternateContent>"),
       [](const Slide& s) { EXPECT_EQ(s.transition, SlideTransition::zoom); }},
      {"title from the first text, an empty first paragraph adds no line",
       read(sp("<a:p></a:p>" + para("Word")) + sp(para("Other")), 0),
       [](const Slide& s) { EXPECT_EQ(s.title, "Word"); }},
      {"title falls back when the first text begins with a line feed", read(sp(para("&#10;x"))),
       [](const Slide& s) { EXPECT_EQ(s.title, "Slide 1"); }},
      {"a named slide takes its name as title", named(" name=\"Plan &amp; b&#10;c\"", sp(para("Word"))),
       [](const Slide& s) { EXPECT_EQ(s.title, "Plan & b\nc"); }},
      {"a blank name gives the title from the text", named(" name=\" \"", sp(para("Word"))),
       [](const Slide& s) { EXPECT_EQ(s.title, "Word"); }},
      {"the title placeholder gives the title, marked in its id, before a number field and a name",
       named(" name=\"Intern\"", ph("sldNum", para("1")) + sp(para("Body")) + ph("ctrTitle", para(" ") + para(" Quarterly "))),
       [](const Slide& s) {
         // The placeholder wins although it comes third and the slide has a name. Its first
         // paragraph is blank and passed over, and the second is trimmed.
         EXPECT_EQ(s.title, "Quarterly");
         // The word changes to "title" but the count goes on: it is the third element, so the
         // number is 3.
         EXPECT_EQ(s.elements[2].id, "s1-title-3");
         // The slide-number shape is skipped for the title only; it remains an element and takes
         // number 1.
         EXPECT_EQ(s.elements[0].id, "s1-el-1");
       }},
      {"without a title placeholder, number, date and footer fields are passed over",
       read(ph("sldNum", para("1")) + ph("dt", para("14.12.2026")) + ph("ftr", para("Dranvik")) + sp(para("Body"))),
       [](const Slide& s) { EXPECT_EQ(s.title, "Body"); }},
      {"a slide without text at position 3", read("", 3),
       [](const Slide& s) {
         // Position 3 counted from zero is the fourth slide, in the title and the identifier
         // alike.
         EXPECT_EQ(s.title, "Slide 4");
         EXPECT_EQ(s.id, "slide-4");
         EXPECT_EQ(s.layout, "blank");
       }},
      {"a syntax error keeps what was read", parse_slide_xml(slide_xml(sp(para("kept")) + "</p:wrong>" + sp(para("lost"))), 0, "n", {}, nullptr),
       [](const Slide& s) {
         // Notes are handed in by the caller and stored as given, so the syntax error cannot
         // affect them. The closing tag that matches nothing ends the reading: the shape before it
         // stays and the one after it is gone.
         EXPECT_EQ(s.notes, "n");
         ASSERT_EQ(s.elements.size(), 1u);
         EXPECT_EQ(s.elements[0].text, "kept");
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.check(c.slide);
  }
}

// The lookup is exact and case-sensitive, so "Rect" finds nothing. An unset result is what lets
// callers tell an unknown name from a plain rectangle.
TEST(PptxSlideReader, PresetNames) {
  const std::pair<const char*, std::optional<ShapeKind>> cases[] = {
      {"rect", ShapeKind::rect},         {"roundRect", ShapeKind::roundedRect}, {"ellipse", ShapeKind::ellipse},
      {"triangle", ShapeKind::triangle}, {"diamond", ShapeKind::diamond},       {"rightArrow", ShapeKind::arrowRight},
      {"line", ShapeKind::line},         {"star5", ShapeKind::star},            {"wedgeRoundRectCallout", ShapeKind::callout},
      {"Rect", std::nullopt},            {"", std::nullopt}};
  for (const auto& [name, want] : cases) EXPECT_EQ(ooxml_prst_to_shape(name), want) << name;
}

// A custom geometry (as LibreOffice writes its freeforms: a heart, a moon) is a box drawn by its
// path, each path's points over its own size; arcs and quadratic curves become cubic ones. One
// that names its points by formulas, or gives its path no size, stays a plain box.
TEST(PptxSlideReader, CustomGeometryIsItsPath) {
  using velmora_model::slides::ShapeGeometry;
  // Defines a guide named "t" so that one case can refer to it as a coordinate.
  auto cust = [](std::string_view paths) {
    return "<a:custGeom><a:avLst/><a:gdLst><a:gd name=\"t\" fmla=\"*/ 1 h 2\"/></a:gdLst><a:ahLst/><a:rect l=\"l\" t=\"t\" "
           "r=\"r\" b=\"b\"/><a:pathLst>" + std::string(paths) + "</a:pathLst></a:custGeom>";
  };
  // Points are divided by their path's own size: 100 / 200 = 0.5 in the first case. A quadratic
  // curve becomes cubic by moving each end two thirds towards its control point: from (1, 1) with
  // control (0.5, 0.4) that gives x = 1 - 0.33333 = 0.66667 and y = 1 - 0.4 = 0.6. The quarter arc
  // of radius 0.5 has its control points 0.27614 along the tangents, hence 0.77614.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {cust("<a:path w=\"200\" h=\"100\"><a:moveTo><a:pt x=\"100\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"200\" y=\"100\"/></a:lnTo>"
            "<a:lnTo><a:pt x=\"0\" y=\"100\"/></a:lnTo><a:close/></a:path>"),
       "M 0.5 0 L 1 1 L 0 1 Z"},
      {cust("<a:path w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" y=\"10\"/></a:moveTo><a:cubicBezTo><a:pt x=\"0\" y=\"0\"/>"
            "<a:pt x=\"10\" y=\"0\"/><a:pt x=\"10\" y=\"10\"/></a:cubicBezTo><a:quadBezTo><a:pt x=\"5\" y=\"4\"/><a:pt x=\"0\" y=\"10\"/>"
            "</a:quadBezTo><a:close/></a:path>"),
       "M 0 1 C 0 0 1 0 1 1 C 0.66667 0.6 0.33333 0.6 0 1 Z"},
      // A quarter of a circle from its right, turning clockwise to its bottom.
      {cust("<a:path w=\"100\" h=\"100\"><a:moveTo><a:pt x=\"100\" y=\"50\"/></a:moveTo>"
            "<a:arcTo wR=\"50\" hR=\"50\" stAng=\"0\" swAng=\"5400000\"/><a:close/></a:path>"),
       "M 1 0.5 C 1 0.77614 0.77614 1 0.5 1 Z"},
      // Two paths of their own sizes; the stroked one alone is left out.
      {cust("<a:path w=\"4\" h=\"4\"><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"4\" y=\"0\"/></a:lnTo>"
            "<a:lnTo><a:pt x=\"4\" y=\"4\"/></a:lnTo><a:close/></a:path><a:path w=\"2\" h=\"2\" fill=\"none\"><a:moveTo>"
            "<a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"1\" y=\"1\"/></a:lnTo></a:path><a:path w=\"2\" h=\"2\"><a:moveTo>"
            "<a:pt x=\"1\" y=\"1\"/></a:moveTo><a:lnTo><a:pt x=\"2\" y=\"1\"/></a:lnTo><a:lnTo><a:pt x=\"2\" y=\"2\"/></a:lnTo></a:path>"),
       "M 0 0 L 1 0 L 1 1 Z M 0.5 0.5 L 1 0.5 L 1 1"},
      {cust("<a:path w=\"10\" h=\"10\"><a:moveTo><a:pt x=\"0\" y=\"t\"/></a:moveTo><a:lnTo><a:pt x=\"10\" y=\"10\"/></a:lnTo></a:path>"), ""},
      {cust("<a:path><a:moveTo><a:pt x=\"0\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"10\" y=\"10\"/></a:lnTo></a:path>"), ""},
  };
  for (const auto& [geometry, path] : cases) {
    std::string shape = sp(para("In"), kFill, "rect");
    // Replaces the whole prstGeom element, so the fixture must write it exactly as spelled here;
    // the size of that literal is the length to cut. The shape then has a custom geometry and no
    // preset.
    shape.replace(shape.find("<a:prstGeom"), std::string_view("<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>").size(), geometry);
    const Slide s = read(shape);
    ASSERT_EQ(s.elements.size(), 1u) << path;
    EXPECT_EQ(s.elements[0].kind, SlideElementKind::shape) << path;
    // The kind stays rect even when a path is kept, so code that looks only at the kind still has
    // a box to draw.
    EXPECT_EQ(s.elements[0].shape, ShapeKind::rect) << path;
    EXPECT_EQ(s.elements[0].text, std::optional<std::string>("In")) << path;
    // An empty expected path means no geometry at all, not a geometry with an empty path. The four
    // fields before the path stay empty, as no preset is named.
    const std::optional<ShapeGeometry> want = path.empty() ? std::nullopt : std::optional(ShapeGeometry{"", "", "", "", path});
    EXPECT_EQ(s.elements[0].geometry, want) << path;
  }
}

// A preset beyond the kinds, or one with adjust values, is a shape of the nearest kind keeping its
// name and values (an odp type is the odp's own alone); the kinds' own presets as they are keep
// nothing more.
TEST(PptxSlideReader, PresetGeometryBeyondTheKinds) {
  using velmora_model::slides::ShapeGeometry;
  // The av member holds the inner XML of the adjust list; when empty, the list is written with
  // nothing in it.
  struct Case {
    std::string prst, av;
    ShapeKind kind;
    std::optional<ShapeGeometry> geometry;
  };
  // Adjust values are joined as name=value pairs with a semicolon between them, in file order. A
  // preset of the kinds' own, such as roundRect, keeps a geometry as soon as it has a usable
  // value; star5 has just a formula that is dropped, so nothing is left to keep.
  const std::vector<Case> cases = {
      {"rtTriangle", "", ShapeKind::triangle, ShapeGeometry{"rtTriangle", "", "", ""}},
      {"chevron", "<a:gd name=\"adj\" fmla=\"val 30000\"/>", ShapeKind::arrowRight, ShapeGeometry{"chevron", "adj=30000", "", ""}},
      {"hexagon", "<a:gd name=\"adj\" fmla=\"val 25000\"/><a:gd name=\"vf\" fmla=\"val 115470\"/>", ShapeKind::diamond,
       ShapeGeometry{"hexagon", "adj=25000;vf=115470", "", ""}},
      {"roundRect", "<a:gd name=\"adj\" fmla=\"val 8000\"/>", ShapeKind::roundedRect, ShapeGeometry{"roundRect", "adj=8000", "", ""}},
      // A formula other than a plain value is not kept.
      {"star5", "<a:gd name=\"adj\" fmla=\"*/ 1 2 3\"/>", ShapeKind::star, std::nullopt},
      {"flowChartDecision", "", ShapeKind::rect, ShapeGeometry{"flowChartDecision", "", "", ""}},
      {"triangle", "", ShapeKind::triangle, std::nullopt},
  };
  for (const Case& c : cases) {
    // The fill matters: without it, an unknown preset with text would be read as a text box, as
    // one of the element cases shows.
    std::string shape = sp(para("In"), kFill, c.prst);
    // The empty avLst element is 10 characters long, the count given to replace.
    shape.replace(shape.find("<a:avLst/>"), 10, "<a:avLst>" + c.av + "</a:avLst>");
    const Slide s = read(shape);
    ASSERT_EQ(s.elements.size(), 1u) << c.prst;
    EXPECT_EQ(s.elements[0].kind, SlideElementKind::shape) << c.prst;
    EXPECT_EQ(s.elements[0].shape, c.kind) << c.prst;
    EXPECT_EQ(s.elements[0].geometry, c.geometry) << c.prst;
  }
}

}  // namespace

namespace {

using velmora_model::slides::SlideParagraph;

// The first argument is a complete pPr element, or empty for none; the text goes in unescaped, so
// it must already be valid XML.
std::string listed(std::string_view ppr, std::string_view text) {
  return "<a:p>" + std::string(ppr) + "<a:r><a:rPr/><a:t>" + std::string(text) + "</a:t></a:r></a:p>";
}

// A label's own face is kept, Arial too; no face (the text's) and the face a save writes for
// numbers without one are none.
TEST(PptxSlideReader, LabelFaces) {
  // The font is the first face expected for the label, or unset where the label should have none
  // of its own.
  const struct {
    const char* ppr;
    std::optional<std::string> font;
  } cases[] = {
      {"<a:buFont typeface=\"Arial\"/><a:buChar char=\"o\"/>", "Arial"},
      {"<a:buFont typeface=\"\"/><a:buChar char=\"o\"/>", std::nullopt},
      {"<a:buFontTx/><a:buChar char=\"o\"/>", std::nullopt},
      {"<a:buFont typeface=\"+mj-lt\"/><a:buAutoNum type=\"arabicPeriod\"/>", std::nullopt},
  };
  for (const auto& c : cases) {
    const Slide s = read(sp(listed("<a:pPr>" + std::string(c.ppr) + "</a:pPr>", "Line")));
    ASSERT_EQ(s.elements.size(), 1u) << c.ppr;
    // Tests the optional before looking inside it, as the next line dereferences it and takes the
    // first paragraph.
    ASSERT_TRUE(s.elements[0].paragraphs && s.elements[0].paragraphs->size() == 1) << c.ppr;
    const auto& font = (*s.elements[0].paragraphs)[0].label_font;
    // The stored label font may carry fallback faces after a comma, so only the part before the
    // first comma is compared. Without a comma, find gives npos and substr returns the whole
    // string.
    EXPECT_EQ(font ? std::optional<std::string>(font->substr(0, font->find(','))) : std::nullopt, c.font) << c.ppr;
  }
}

// Each line's level and bullet from its own properties, else from the shape's list style; a
// break goes on at the level without a bullet; an empty paragraph is no line.
TEST(PptxSlideReader, ListedLinesAndTextFlow) {
  // The lvl attribute counts from 0 and the list style's elements from 1, so lvl="1" takes its
  // numbering from lvl2pPr.
  const std::string list_style =
      "<a:lstStyle><a:lvl1pPr><a:buChar char=\"\xE2\x96\xAA\"/></a:lvl1pPr><a:lvl2pPr><a:buAutoNum "
      "type=\"alphaLcParenR\"/></a:lvl2pPr></a:lstStyle>";
  // Each paragraph takes a different route: list style, own bullet, break, empty paragraph, bullet
  // switched off, numbering, picture bullet and a Symbol-font bullet.
  std::string shape = sp(listed("<a:pPr/>", "From the list style") +
                         listed("<a:pPr lvl=\"1\"/>", "Second level") +
                         "<a:p><a:pPr lvl=\"1\"><a:buChar char=\"-\"/></a:pPr><a:r><a:rPr/><a:t>Own</a:t></a:r><a:br/>"
                         "<a:r><a:rPr/><a:t>broken</a:t></a:r></a:p><a:p/>" +
                         listed("<a:pPr><a:buNone/></a:pPr>", "None") +
                         listed("<a:pPr><a:buAutoNum type=\"romanUcPeriod\"/></a:pPr>", "Numbered") +
                         listed("<a:pPr><a:buBlip><a:blip r:embed=\"rId9\"/></a:buBlip></a:pPr>", "Picture") +
                         listed("<a:pPr><a:buFont typeface=\"Symbol\"/><a:buChar char=\"\xEF\x82\xB7\"/></a:pPr>", "Symbol"));
  // The list style is placed directly after bodyPr, where the format expects it. The attributes
  // wrap="none" and spAutoFit feed the two style checks further down.
  shape.replace(shape.find("<a:bodyPr/>"), 11, "<a:bodyPr wrap=\"none\"><a:spAutoFit/></a:bodyPr>" + list_style);
  const Slide s = read(shape);
  ASSERT_EQ(s.elements.size(), 1u);
  const auto& e = s.elements[0];
  EXPECT_EQ(e.text, "From the list style\nSecond level\nOwn\nbroken\nNone\nNumbered\nPicture\nSymbol");
  // One entry for each line of the text above: level, bullet, numbering. The eight lines include
  // the one after the break, which keeps level 1 but has neither bullet nor number. The line with
  // buNone is plain although the list style offers a bullet for its level. The picture bullet and
  // the Symbol character both come back as an ordinary bullet.
  const std::vector<SlideParagraph> want = {{0, "\xE2\x96\xAA", std::nullopt}, {1, std::nullopt, "alphaLcParenR"},
                                            {1, "-", std::nullopt},            {1, std::nullopt, std::nullopt},
                                            {0, std::nullopt, std::nullopt},   {0, std::nullopt, "romanUcPeriod"},
                                            {0, "\xE2\x80\xA2", std::nullopt},   {0, "\xE2\x80\xA2", std::nullopt}};
  EXPECT_EQ(e.paragraphs, want);
  EXPECT_TRUE(e.style.no_wrap);
  EXPECT_TRUE(e.style.auto_grow);

  // The gradient here is a shape's fill rather than a slide background, and follows the same angle
  // rule: 0 in the file becomes 90deg.
  const Slide caps = read(sp(para("Title", "<a:rPr cap=\"all\"/>"),
                             "<a:gradFill><a:gsLst><a:gs pos=\"0\"><a:srgbClr val=\"FF0000\"/></a:gs><a:gs pos=\"100000\">"
                             "<a:srgbClr val=\"0000FF\"/></a:gs></a:gsLst><a:lin ang=\"0\"/></a:gradFill>"));
  ASSERT_EQ(caps.elements.size(), 1u);
  EXPECT_TRUE(caps.elements[0].style.all_caps);
  EXPECT_EQ(caps.elements[0].style.fill, "linear-gradient(90deg, #FF0000 0%, #0000FF 100%)");
}

// A listed line stands where the file puts it: its own marL and indent, else its level's in the
// shape's list style; a line whose styles say neither keeps the step per level.
TEST(PptxSlideReader, ListedLinesKeepTheirIndents) {
  const std::string list_style =
      "<a:lstStyle><a:lvl2pPr marL=\"685800\" indent=\"-228600\"><a:buChar char=\"-\"/></a:lvl2pPr></a:lstStyle>";
  // The third line gives a margin but no indent, which shows that the two are looked up
  // separately: one from the line, the other from its level's style.
  std::string shape = sp(listed("<a:pPr marL=\"342900\" indent=\"-342900\"><a:buChar char=\"o\"/></a:pPr>", "Own") +
                         listed("<a:pPr lvl=\"1\"/>", "From the style") +
                         listed("<a:pPr lvl=\"1\" marL=\"914400\"/>", "Own margin, style's hang") +
                         listed("<a:pPr lvl=\"2\"><a:buChar char=\"+\"/></a:pPr>", "Neither") +
                         listed("<a:pPr marL=\"127000\" indent=\"254000\"><a:buChar char=\"o\"/></a:pPr>", "Hang past the margin"));
  shape.replace(shape.find("<a:bodyPr/>"), 11, "<a:bodyPr/>" + list_style);
  const Slide s = read(shape);
  ASSERT_EQ(s.elements.size(), 1u);
  const auto& paragraphs = s.elements[0].paragraphs;
  ASSERT_TRUE(paragraphs);
  ASSERT_EQ(paragraphs->size(), 5u);
  // The hang is the file's indent with its sign turned: -342900 gives 27, and the last line's
  // +254000 gives -20 because its first line starts to the right of the margin. The third line
  // pairs its own 914400 / 12700 = 72 with the style's 18. Unset is kept apart from 0, so that a
  // default step per level can still apply.
  const struct {
    std::optional<double> indent, hang;
  } want[] = {{27, 27}, {54, 18}, {72, 18}, {std::nullopt, std::nullopt}, {10, -20}};
  for (std::size_t i = 0; i < 5; ++i) {
    EXPECT_EQ((*paragraphs)[i].indent_pt, want[i].indent) << i;
    EXPECT_EQ((*paragraphs)[i].hang_pt, want[i].hang) << i;
  }
}

}  // namespace

namespace {

// Each cell sits where its own tcPr says, the top where it says nothing: one table-wide value
// where all cells agree, a grid where they differ.
TEST(PptxSlideReader, TableCellAnchor) {
  // Builds one row of two cells; an empty argument leaves that cell without any tcPr.
  auto table = [](std::string_view first, std::string_view second) {
    return "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr><a:tc><a:txBody>" + para("a") + "</a:txBody>" +
           std::string(first) + "</a:tc><a:tc><a:txBody>" + para("b") + "</a:txBody>" + std::string(second) +
           "</a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  };
  using Grid = std::optional<std::vector<std::vector<std::string>>>;
  // The file's "ctr" and "b" come back as "middle" and "bottom". When cells differ, the table-wide
  // value is empty and the grid names each cell, including "top" for one that says nothing. When
  // they agree on the top there is no grid and the value stays empty, since that is the default.
  const std::vector<std::tuple<std::string, std::string, std::string, Grid>> cases = {
      {R"(<a:tcPr anchor="ctr"/>)", R"(<a:tcPr anchor="ctr"><a:noFill/></a:tcPr>)", "middle", std::nullopt},
      {R"(<a:tcPr anchor="b"><a:noFill/></a:tcPr>)", R"(<a:tcPr anchor="ctr"/>)", "", Grid{{{"bottom", "middle"}}}},
      {"<a:tcPr/>", R"(<a:tcPr anchor="b"/>)", "", Grid{{{"top", "bottom"}}}},
      {R"(<a:tcPr anchor="t"/>)", "", "", std::nullopt},
      {"", "", "", std::nullopt},
  };
  for (const auto& [first, second, table_wide, cells] : cases) {
    const Slide s = read(table(first, second));
    ASSERT_EQ(s.elements.size(), 1u);
    EXPECT_EQ(s.elements[0].style.vertical_align, table_wide) << first << second;
    EXPECT_EQ(s.elements[0].cell_vertical_align, cells) << first << second;
  }
}

// A table is outlined in the colour its cells' borders are drawn in, its fill its first cell's;
// cells whose borders draw nothing leave it without an outline.
TEST(PptxSlideReader, TableOutlineFromCellBorders) {
  auto table = [](std::string_view tcpr) {
    return "<p:graphicFrame><a:graphic><a:graphicData><a:tbl><a:tr><a:tc><a:txBody>" + para("a") + "</a:txBody>" +
           std::string(tcpr) + "</a:tc></a:tr></a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  };
  const std::string fill = R"(<a:solidFill><a:srgbClr val="E0F0FF"/></a:solidFill>)";
  using Colour = std::optional<std::string>;
  // Borders without a drawn line are passed over: the second case skips its left border and takes
  // the bottom one, which has a colour but no width. With none drawn, the stroke stays unset.
  const std::vector<std::pair<std::string, Colour>> cases = {
      {R"(<a:tcPr><a:lnL w="12700"><a:solidFill><a:srgbClr val="C00000"/></a:solidFill></a:lnL>)" + fill + "</a:tcPr>",
       "#C00000"},
      {R"(<a:tcPr><a:lnL><a:noFill/></a:lnL><a:lnB><a:solidFill><a:srgbClr val="00FF00"/></a:solidFill></a:lnB>)" + fill +
           "</a:tcPr>",
       "#00FF00"},
      {R"(<a:tcPr><a:lnL><a:noFill/></a:lnL><a:lnR><a:noFill/></a:lnR>)" + fill + "</a:tcPr>", std::nullopt},
  };
  for (const auto& [tcpr, stroke] : cases) {
    const Slide s = read(table(tcpr));
    ASSERT_EQ(s.elements.size(), 1u);
    EXPECT_EQ(s.elements[0].style.stroke, stroke) << tcpr;
    // The cell's own fill follows the border elements, each of which may hold a solidFill too, so
    // this also shows that a border's colour is not mistaken for the fill.
    EXPECT_EQ(s.elements[0].style.fill, "#E0F0FF") << tcpr;
  }
}

}  // namespace

namespace {

using velmora_model::slides::SlideTextMark;

// The run already has a solidFill for its text, so a colour inside rpr_inner, such as a
// highlight's, must be told apart from the text colour.
std::string run(std::string_view rpr_inner, std::string_view text) {
  return "<a:r><a:rPr lang=\"en-US\"><a:solidFill><a:srgbClr val=\"000000\"/></a:solidFill>" + std::string(rpr_inner) +
         "</a:rPr><a:t>" + std::string(text) + "</a:t></a:r>";
}

// A run's highlight marks its characters in the file's colour, named or given (the pale green as
// it is); runs of one colour side by side are one mark; a run without one is plain.
TEST(PptxSlideReader, HighlightedRuns) {
  using Marks = std::optional<std::vector<SlideTextMark>>;
  const std::string green = "<a:highlight><a:srgbClr val=\"98FB98\"/></a:highlight>";
  // Marks run from start up to but not including end, counted over the element's joined text.
  // "Plain " takes 0 to 6, and the two green runs of 4 and 6 characters merge into 6 to 16. In the
  // second case the first word is 3 characters though 4 bytes, and the line feed between
  // paragraphs takes one place, so the next mark starts at 4.
  const std::vector<std::pair<std::string, Marks>> cases = {
      {"<a:p>" + run("", "Plain ") + run(green, "pale") + run(green, " green") + "</a:p>", Marks{{{6, 16, "#98FB98"}}}},
      {"<a:p>" + run("<a:highlight><a:prstClr val=\"paleGreen\"/></a:highlight>", "\xC3\xA7ok") + "</a:p><a:p>" +
           run("<a:highlight><a:srgbClr val=\"FFFF00\"/></a:highlight>", "yellow") + "</a:p>",
       Marks{{{0, 3, "#98FB98"}, {4, 10, "#FFFF00"}}}},
      {"<a:p>" + run("", "nothing") + "</a:p>", std::nullopt},
  };
  for (const auto& [paragraphs, want] : cases) {
    const Slide s = read(sp(paragraphs));
    ASSERT_EQ(s.elements.size(), 1u);
    // A copy, because the loop below changes the colours to upper case before comparing; the case
    // of a highlight's hex digits is not part of what is checked.
    auto got = s.elements[0].text_marks;
    if (got) {
      for (auto& m : *got) std::transform(m.highlight.begin(), m.highlight.end(), m.highlight.begin(), ::toupper);
    }
    EXPECT_EQ(got, want) << paragraphs;
  }
}

// A run's underline marks its characters: double lines as "double", every other line as "single",
// "none" as no line.
TEST(PptxSlideReader, UnderlinedRuns) {
  // The three double or wavy forms show that the kind of line is reduced to its count: wavyDbl is
  // "double", while heavy, dotted and wavy are "single".
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"sng", "single"}, {"dbl", "double"},    {"wavyDbl", "double"}, {"heavy", "single"},
      {"dotted", "single"}, {"wavy", "single"}, {"none", std::nullopt},
  };
  for (const auto& [u, want] : cases) {
    const std::string under = std::string("<a:r><a:rPr lang=\"en-US\" u=\"") + u + "\"/><a:t>two</a:t></a:r>";
    const Slide s = read(sp("<a:p>" + run("", "one ") + under + "</a:p>"));
    ASSERT_EQ(s.elements.size(), 1u);
    const auto& marks = s.elements[0].text_marks;
    // With u="none" there is no mark left to keep, so the whole list is unset rather than present
    // and empty.
    if (!want) {
      EXPECT_FALSE(marks) << u;
      continue;
    }
    ASSERT_TRUE(marks && marks->size() == 1) << u;
    // "one " fills places 0 to 3, so the underlined word starts at 4 and, being 3 characters long,
    // ends at 7.
    EXPECT_EQ(marks->front().start, 4) << u;
    EXPECT_EQ(marks->front().end, 7) << u;
    EXPECT_EQ(marks->front().underline, want) << u;
  }
}

}  // namespace
