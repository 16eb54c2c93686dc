// A deck from another program saved here: the slides the user did not touch go back as the file
// had them, and on a slide that was edited the shapes left alone (a connector's arrowhead, a
// group, a diagram the deck cannot show) go back among the new ones.
#include <gtest/gtest.h>

#include <functional>

#include "pptx/pptx_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/zipxml/safe_zip.h"
#include "velmora/zipxml/xml_reader.h"

namespace {

using namespace velmora_ooxml::pptx;
using pptx_test::rel;
using pptx_test::rels_xml;
using pptx_test::slide_xml;

// These constants are built in the order they stand in the file, so a string made from others,
// such as the slide 1 text, has to come after them.
const std::string kPng = velmora_json::base64_decode(
    "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=").value();
const std::string kP14 = "http://schemas.microsoft.com/office/powerpoint/2010/main";

// Sizes are in EMU, 12700 to a point, so 1270000 is 100 points and 635000 is 50.
std::string xfrm(int x, int y, int cx, int cy) {
  return "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
         std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm>";
}

// The link text goes inside p:cNvPr, so a click action there belongs to the whole shape and not to
// its text run.
std::string shape(int id, std::string_view name, std::string_view prst, int x, std::string_view text = "",
                  std::string_view link = "") {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"" + std::to_string(id) + "\" name=\"" + std::string(name) + "\">" +
         std::string(link) + "</p:cNvPr><p:cNvSpPr/><p:nvPr/></p:nvSpPr><p:spPr>" + xfrm(x, 0, 1270000, 635000) +
         "<a:prstGeom prst=\"" + std::string(prst) + "\"/><a:solidFill><a:srgbClr val=\"9DC3E6\"/></a:solidFill>"
         "</p:spPr><p:txBody><a:bodyPr/><a:p><a:r><a:t>" + std::string(text) + "</a:t></a:r></a:p></p:txBody></p:sp>";
}

// Slide 1: a connector with an arrowhead (and an extension in a namespace only the root declares),
// a group, a picture and a shape that links to slide 3.
const std::string kConnector =
    "<p:cxnSp><p:nvCxnSpPr><p:cNvPr id=\"5\" name=\"Arrow\"/><p:cNvCxnSpPr/><p:nvPr><p:extLst><p:ext uri=\"{1}\">"
    "<p14:modId val=\"7\"/></p:ext></p:extLst></p:nvPr></p:nvCxnSpPr><p:spPr><a:xfrm flipV=\"1\"><a:off x=\"0\" "
    "y=\"2540000\"/><a:ext cx=\"1270000\" cy=\"635000\"/></a:xfrm>"
    "<a:prstGeom prst=\"straightConnector1\"/><a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
    "</a:solidFill><a:tailEnd type=\"triangle\"/></a:ln></p:spPr></p:cxnSp>";
// The child space has the same size as the group and starts at 0, so children are shifted but not
// scaled: the box at 0 lands 200 points across the slide and the disc at 1270000 lands at 300.
const std::string kGroup =
    "<p:grpSp><p:nvGrpSpPr><p:cNvPr id=\"6\" name=\"Group\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr>"
    "<a:xfrm><a:off x=\"2540000\" y=\"0\"/><a:ext cx=\"2540000\" cy=\"635000\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"2540000\" cy=\"635000\"/></a:xfrm></p:grpSpPr>" + shape(7, "Box", "rect", 0) +
    shape(8, "Disc", "ellipse", 1270000) + "</p:grpSp>";
// The r:embed id ties this XML to the slide's relationships part, so the piece can go back
// verbatim only if rIdP still exists there. The srcRect crops 10 percent off the left.
const std::string kPicture =
    "<p:pic><p:nvPicPr><p:cNvPr id=\"9\" name=\"Pic\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip "
    "r:embed=\"rIdP\"/><a:srcRect l=\"10000\"/></p:blipFill><p:spPr>" + xfrm(0, 3810000, 1270000, 1270000) +
    "</p:spPr></p:pic>";
const std::string kLink =
    shape(10, "Link", "rect", 5080000, "Go on", "<a:hlinkClick r:id=\"rIdS3\" action=\"ppaction://hlinksldjump\"/>");
// The root carries what the pieces lean on: the p14 prefix used inside the connector is declared
// here alone, and mc:Ignorable names that prefix. The showMasterSp setting is there to see whether
// a root attribute outlives an edit.
const std::string kSlide1 =
    slide_xml(kConnector + kGroup + kPicture + kLink, "", "",
              " xmlns:mc=\"http://schemas.openxmlformats.org/markup-compatibility/2006\" xmlns:p14=\"" + kP14 +
                  "\" mc:Ignorable=\"p14\" showMasterSp=\"0\"");
const std::string kSlide2 = slide_xml(shape(2, "Text", "rect", 0, "Second"));
// Slide 3: a diagram the deck cannot hold, then a text.
const std::string kDiagram =
    "<p:graphicFrame><p:nvGraphicFramePr><p:cNvPr id=\"4\" name=\"Diagram\"/><p:cNvGraphicFramePr/><p:nvPr/>"
    "</p:nvGraphicFramePr><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2540000\" cy=\"2540000\"/></p:xfrm><a:graphic>"
    "<a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\"><dgm:relIds "
    "xmlns:dgm=\"http://schemas.openxmlformats.org/drawingml/2006/diagram\" r:dm=\"rIdD\" r:lo=\"rIdL\"/>"
    "</a:graphicData></a:graphic></p:graphicFrame>";
// The diagram stands before the text, and that order is what a later case checks once the slide
// has been edited.
const std::string kSlide3 = slide_xml(kDiagram + shape(5, "Text", "rect", 2540000, "Third"));

// Relationship targets are relative to ppt/slides, hence the "../" for media, notes and diagrams
// and the bare name for slide 3. The ids have to match those written into the slide constants.
std::string source_deck() {
  return pptx_test::deck(
      {kSlide1, kSlide2, kSlide3},
      {{"ppt/slides/_rels/slide1.xml.rels",
        rels_xml(rel("rIdP", "image", "../media/image1.png") + rel("rIdS3", "slide", "slide3.xml") +
                 rel("rIdN", "notesSlide", "../notesSlides/notesSlide1.xml"))},
       {"ppt/slides/_rels/slide3.xml.rels",
        rels_xml(rel("rIdD", "diagramData", "../diagrams/data1.xml") +
                 rel("rIdL", "diagramLayout", "../diagrams/layout1.xml"))},
       {"ppt/media/image1.png", kPng},
       {"ppt/notesSlides/notesSlide1.xml", "<p:notes><p:cSld><p:spTree>" + pptx_test::sp(pptx_test::para("Hello")) +
                                               "</p:spTree></p:cSld></p:notes>"},
       {"ppt/diagrams/data1.xml", "<dgm:dataModel/>"},
       {"ppt/diagrams/layout1.xml", "<dgm:layoutDef/>"}});
}

// The bytes are kept for reading the package again, the unpacked parts for looking at its text. An
// absent part reads as an empty string, so a check that some text is not there also passes when
// the part itself is gone.
struct Saved {
  std::string bytes;
  std::map<std::string, std::string> parts;
  std::string part(const std::string& name) const { return parts.contains(name) ? parts.at(name) : std::string(); }
  bool has(std::string_view text, const std::string& name) const {
    return part(name).find(text) != std::string::npos;
  }
};

// Failures are reported with EXPECT because ASSERT needs a function that returns void. The early
// returns then hand back an empty Saved, which keeps value() from being called on an error.
Saved save(const Presentation& deck) {
  auto bytes = write_pptx(deck);
  EXPECT_TRUE(bytes.ok()) << (bytes.ok() ? "" : bytes.error().message());
  if (!bytes.ok()) return {};
  auto zip = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes.value(), velmora_zipxml::ZipLimits{});
  EXPECT_TRUE(zip.ok());
  if (!zip.ok()) return {};
  return {bytes.value(), {zip.value().entries().begin(), zip.value().entries().end()}};
}

// Reaching the end is not enough: the count of open elements must also be zero, so text cut off
// inside an element is refused.
bool well_formed(std::string_view text) {
  velmora_zipxml::xml::XmlReader reader(text);
  for (auto e = reader.next();; e = reader.next()) {
    if (e.kind == velmora_zipxml::xml::EventKind::Error) return false;
    if (e.kind == velmora_zipxml::xml::EventKind::Eof) return reader.open_elements() == 0;
  }
}

// The search moves on by one character after each hit, so overlapping matches count too: "aa" is
// found twice in "aaa". The text looked for should not be empty, as that matches at each position.
std::size_t count(std::string_view text, std::string_view what) {
  std::size_t n = 0;
  for (auto at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

const std::string kSlide1Part = "ppt/slides/slide1.xml", kSlide1Rels = "ppt/slides/_rels/slide1.xml.rels";

TEST(PptxKeepSlides, UntouchedSlidesGoBackAsTheFileHadThem) {
  auto read = read_pptx(source_deck());
  ASSERT_TRUE(read.ok());
  // Kept const and copied for each case, so that no edit leaks into the next one.
  const Presentation original = read.value();
  ASSERT_EQ(original.slides.size(), 3u);
  // The cases below address elements by these positions: 0 is the connector, 1 and 2 the grouped
  // shapes, 3 the picture, 4 the link.
  ASSERT_EQ(original.slides[0].elements.size(), 5u);  // connector, two grouped shapes, picture, link
  ASSERT_EQ(original.slides[2].elements.size(), 1u);  // the diagram gives none

  // A case changes a copy of the deck through edit, and check then looks at the saved package. The
  // lambdas capture nothing and work from the file's constants.
  struct Case {
    const char* name;
    std::function<void(Presentation&)> edit;
    std::function<void(const Saved&)> check;
  };
  const Case cases[] = {
      {"unedited: each part as it was, its picture, link and notes where they are now",
       [](Presentation& p) { p.slides[0].notes = "Changed notes"; },
       [](const Saved& s) {
         // Notes live in a part of their own, so changing them must leave the slide's XML byte for
         // byte the same.
         EXPECT_EQ(s.part(kSlide1Part), kSlide1);
         EXPECT_EQ(s.part("ppt/slides/slide2.xml"), kSlide2);
         EXPECT_EQ(s.part("ppt/slides/slide3.xml"), kSlide3);
         // The slide text goes back with r:embed="rIdP" in it, so the relationship must keep that
         // very id, whatever name the media part gets.
         EXPECT_TRUE(s.has("Id=\"rIdP\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
                           "image\" Target=\"../media/image1.png\"", kSlide1Rels));
         EXPECT_EQ(s.part("ppt/media/image1.png"), kPng);
         EXPECT_TRUE(s.has("Id=\"rIdS3\"", kSlide1Rels) && s.has("Target=\"slide3.xml\"", kSlide1Rels));
         EXPECT_TRUE(s.has("notesSlide1.xml", kSlide1Rels));
         EXPECT_TRUE(s.has("Changed notes", "ppt/notesSlides/notesSlide1.xml"));
         // The diagram gives the deck no element, so its relationships and data have to be carried
         // over apart from the slide's elements.
         EXPECT_TRUE(s.has("../diagrams/data1.xml", "ppt/slides/_rels/slide3.xml.rels"));
         EXPECT_EQ(s.part("ppt/diagrams/data1.xml"), "<dgm:dataModel/>");
       }},
      {"moved and deleted slides: parts under their new names, links follow",
       [](Presentation& p) {
         // Slides 1, 2, 3 become 1, 3 after the erase and 3, 1 after the swap. Source slide 3 is
         // thus saved as slide1.xml and source slide 1 as slide2.xml.
         p.slides.erase(p.slides.begin() + 1);
         std::swap(p.slides[0], p.slides[1]);
       },
       [](const Saved& s) {
         EXPECT_EQ(s.part(kSlide1Part), kSlide3);
         EXPECT_EQ(s.part("ppt/slides/slide2.xml"), kSlide1);
         EXPECT_FALSE(s.parts.contains("ppt/slides/slide3.xml"));
         EXPECT_TRUE(s.has("Id=\"rIdS3\"", "ppt/slides/_rels/slide2.xml.rels"));
         // The id inside the slide text stays rIdS3, and just its target changes, since the linked
         // slide is now the first.
         EXPECT_TRUE(s.has("Target=\"slide1.xml\"", "ppt/slides/_rels/slide2.xml.rels"));
       }},
      {"a picture swapped for another: the part as it was, the new picture in its media",
       [](Presentation& p) {
         p.slides[0].elements[3].image_data_url = "data:image/gif;base64," + velmora_json::base64_encode("GIF89a");
       },
       [](const Saved& s) {
         // The slide names its picture by relationship id alone, so new image data changes the
         // target and the media part but not this XML.
         EXPECT_EQ(s.part(kSlide1Part), kSlide1);
         EXPECT_TRUE(s.has("Target=\"../media/image1.gif\"", kSlide1Rels));
         EXPECT_EQ(s.part("ppt/media/image1.gif"), "GIF89a");
       }},
      {"an edited slide keeps the shapes left alone, with the namespaces and settings they need",
       [](Presentation& p) { p.slides[0].elements[3].x_pt += 10; },
       [](const Saved& s) {
         const std::string part = s.part(kSlide1Part);
         EXPECT_NE(part, kSlide1);
         EXPECT_TRUE(well_formed(part));
         for (const std::string* piece : {&kConnector, &kGroup, &kLink}) {
           EXPECT_NE(part.find(*piece), std::string::npos) << *piece;
         }
         EXPECT_EQ(part.find(kPicture), std::string::npos) << "the moved picture is written anew";
         // Document order is stacking order, so the rewritten picture must stay between the group
         // and the link. If no picture were written, find would give npos, the largest value, and
         // the second comparison would fail.
         EXPECT_LT(part.find(kGroup), part.find("<p:pic>"));
         EXPECT_LT(part.find("<p:pic>"), part.find(kLink));
         // The connector goes back verbatim with its p14 element, so the new root has to declare
         // that prefix, and mc:Ignorable has to name it again.
         EXPECT_NE(part.find("xmlns:p14=\"" + kP14 + "\""), std::string::npos);
         EXPECT_NE(part.find("mc:Ignorable=\"p14\""), std::string::npos);
         EXPECT_NE(part.find("showMasterSp=\"0\""), std::string::npos);
         // Ids 5, 6, 7, 8 and 10 remain in use by the kept pieces; 9 belonged to the picture that
         // was replaced.
         EXPECT_EQ(count(part, "<p:cNvPr id=\"9\""), 0u) << "new shapes take ids the kept ones do not use";
         EXPECT_TRUE(s.has("Id=\"rIdS3\"", kSlide1Rels));
       }},
      {"a moved connector is written anew with its arrowhead and slope",
       [](Presentation& p) { p.slides[0].elements[0].x_pt += 10; },
       [](const Saved& s) {
         const std::string part = s.part(kSlide1Part);
         EXPECT_TRUE(well_formed(part));
         // The numbers below come from a flat line turned about its middle. The angle is 360 -
         // 26.565 = 333.435 degrees, times 60000 = 20006097. The middle is (60, 225), and 60 less
         // half the length, 55.902, is 4.098 points or 52048 EMU; 225 points are 2857500.
         EXPECT_EQ(part.find(kConnector), std::string::npos);
         // Rising from (10, 250) to (110, 200) points: 111.8 long, turned 26.57 degrees up about its middle.
         EXPECT_NE(part.find("<a:xfrm rot=\"20006097\"><a:off x=\"52048\" y=\"2857500\"/><a:ext cx=\"1419903\" cy=\"0\"/>"),
                   std::string::npos)
             << part;
         EXPECT_EQ(part.find("flipV"), std::string::npos) << "the slope holds the direction";
         // The arrowhead has to follow the fill inside a:ln, as the schema fixes the order of
         // these children.
         EXPECT_NE(part.find("</a:solidFill><a:tailEnd type=\"triangle\"/></a:ln>"), std::string::npos);
         EXPECT_NE(part.find(kGroup), std::string::npos);
       }},
      {"a kept shape whose link leads nowhere now is written anew",
       [](Presentation& p) { p.slides.pop_back(); },
       [](const Saved& s) {
         const std::string part = s.part(kSlide1Part);
         EXPECT_NE(part.find(kConnector), std::string::npos);
         EXPECT_NE(part.find(kPicture), std::string::npos);
         EXPECT_EQ(part.find("hlinkClick"), std::string::npos);
         // Only the click action goes; the shape's text has to survive the rewrite.
         EXPECT_NE(part.find("Go on"), std::string::npos);
         EXPECT_FALSE(s.has("rIdS3", kSlide1Rels));
       }},
      {"an edited slide keeps what the deck cannot show, in its place",
       [](Presentation& p) {
         // The order of these steps matters: index 0 is the slide's own text until the insert
         // pushes it to 1, and after that index 0 is the copy from slide 2. The copy gets a new id
         // so that it does not share one with its source.
         p.slides[2].elements[0].text = "Changed";
         p.slides[2].elements.insert(p.slides[2].elements.begin(), p.slides[1].elements[0]);
         p.slides[2].elements[0].id = "new";
       },
       [](const Saved& s) {
         const std::string part = s.part("ppt/slides/slide3.xml");
         EXPECT_TRUE(well_formed(part));
         const auto diagram = part.find(kDiagram), second = part.find("Second"), changed = part.find("Changed");
         // This has to stop the check, because a missing diagram would be npos and the first
         // comparison below would pass.
         ASSERT_NE(diagram, std::string::npos);
         // The diagram stood before the text in the source, so it stays between the inserted shape
         // and the changed one.
         EXPECT_LT(second, diagram);
         EXPECT_LT(diagram, changed);
         EXPECT_TRUE(s.has("../diagrams/layout1.xml", "ppt/slides/_rels/slide3.xml.rels"));
       }},
      {"a new background for the theme reaches slides that showed the theme's",
       [](Presentation& p) { p.theme.background = "#123456"; },
       [](const Saved& s) {
         // Slide 2 has no background of its own in the source, so going back unchanged would not
         // show the new colour. It needs a p:bg written into it.
         EXPECT_TRUE(s.has("<p:bg>", "ppt/slides/slide2.xml"));
         EXPECT_TRUE(s.has("123456", "ppt/slides/slide2.xml"));
         // Slide 1 is affected by the theme as well, but its connector must still be the source
         // piece.
         EXPECT_TRUE(s.has(kConnector, kSlide1Part));
       }},
  };
  for (const Case& c : cases) {
    // The trace adds the case name to each failure, including those raised inside save and check.
    SCOPED_TRACE(c.name);
    Presentation deck = original;
    c.edit(deck);
    const Saved saved = save(deck);
    c.check(saved);
    // Each result must also be readable again. A failed ASSERT here ends the whole test, so the
    // remaining cases do not run.
    auto back = read_pptx(saved.bytes);
    ASSERT_TRUE(back.ok());
    // Compared with the edited deck and not with 3, since two of the cases remove a slide.
    ASSERT_EQ(back.value().slides.size(), deck.slides.size());
  }
}

}  // namespace
