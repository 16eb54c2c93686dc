// Decks from other programs: slides take geometry, text and background from their layout and
// master, colours resolve through the deck's theme, and a save keeps the design and charts.
#include <gtest/gtest.h>

#include <cmath>

#include "pptx/pptx_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

using namespace velmora_ooxml::pptx;
using pptx_test::package;
using pptx_test::para;
using pptx_test::rel;
using pptx_test::rels_xml;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::writer::TextAlign;

constexpr std::string_view kNs =
    " xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"";

std::string xfrm(int x, int y, int cx, int cy) {
  return "<a:xfrm><a:off x=\"" + std::to_string(x) + "\" y=\"" + std::to_string(y) + "\"/><a:ext cx=\"" +
         std::to_string(cx) + "\" cy=\"" + std::to_string(cy) + "\"/></a:xfrm>";
}

// A placeholder shape: its ph tag, its own shape properties and list style, then paragraphs.
std::string ph(std::string_view ph_attrs, std::string_view sp_pr, std::string_view body,
               std::string_view lst_style = "", std::string_view body_pr = "<a:bodyPr/>") {
  return "<p:sp><p:nvSpPr><p:cNvPr id=\"2\" name=\"x\"/><p:cNvSpPr/><p:nvPr><p:ph" + std::string(ph_attrs) +
         "/></p:nvPr></p:nvSpPr><p:spPr>" + std::string(sp_pr) + "</p:spPr><p:txBody>" + std::string(body_pr) + "<a:lstStyle>" +
         std::string(lst_style) + "</a:lstStyle>" + std::string(body) + "</p:txBody></p:sp>";
}

std::string part(std::string_view root, std::string_view before_tree, std::string_view tree,
                 std::string_view after = "") {
  return "<p:" + std::string(root) + std::string(kNs) + "><p:cSld>" + std::string(before_tree) + "<p:spTree>" +
         std::string(tree) + "</p:spTree></p:cSld>" + std::string(after) + "</p:" + std::string(root) + ">";
}

const std::string kTheme =
    "<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Paper\"><a:themeElements>"
    "<a:clrScheme name=\"c\"><a:dk1><a:sysClr val=\"windowText\" lastClr=\"111111\"/></a:dk1><a:lt1><a:sysClr "
    "val=\"window\" lastClr=\"FFFFFF\"/></a:lt1><a:dk2><a:srgbClr val=\"222222\"/></a:dk2><a:lt2><a:srgbClr "
    "val=\"EEEEEE\"/></a:lt2><a:accent1><a:srgbClr val=\"4472C4\"/></a:accent1><a:accent2><a:srgbClr "
    "val=\"ED7D31\"/></a:accent2></a:clrScheme><a:fontScheme name=\"f\"><a:majorFont><a:latin typeface=\"Calibri "
    "Light\"/></a:majorFont><a:minorFont><a:latin typeface=\"Calibri\"/></a:minorFont></a:fontScheme>"
    "</a:themeElements></a:theme>";

const std::string kMaster = part(
    "sldMaster", "<p:bg><p:bgRef idx=\"1001\"><a:schemeClr val=\"bg1\"/></p:bgRef></p:bg>",
    ph(" type=\"title\"", xfrm(838200, 365125, 10515600, 1325563), "") +
        ph(" type=\"body\" idx=\"1\"", xfrm(838200, 1825625, 10515600, 4351338), "") +
        ph(" type=\"sldNum\" idx=\"12\"", xfrm(8610600, 6356350, 2743200, 365125), ""),
    "<p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\"/><p:txStyles>"
    "<p:titleStyle><a:lvl1pPr algn=\"l\"><a:defRPr sz=\"4400\"><a:solidFill><a:schemeClr val=\"tx1\"/></a:solidFill>"
    "<a:latin typeface=\"+mj-lt\"/></a:defRPr></a:lvl1pPr></p:titleStyle><p:bodyStyle><a:lvl1pPr><a:defRPr "
    "sz=\"2800\"/></a:lvl1pPr><a:lvl2pPr><a:defRPr sz=\"1000\"/></a:lvl2pPr></p:bodyStyle><p:otherStyle><a:lvl1pPr>"
    "<a:defRPr sz=\"1800\"/></a:lvl1pPr></p:otherStyle></p:txStyles>");

// Title Slide: a centred title and subtitle of its own; Coloured: a background and nothing else.
const std::string kTitleLayout = part(
    "sldLayout", "",
    ph(" type=\"ctrTitle\"", xfrm(1524000, 1122363, 9144000, 2387600), "",
       "<a:lvl1pPr algn=\"ctr\"><a:defRPr sz=\"6000\"/></a:lvl1pPr>") +
        ph(" type=\"subTitle\" idx=\"1\"", xfrm(1524000, 3602038, 9144000, 1655762), "",
           "<a:lvl1pPr algn=\"ctr\"><a:defRPr sz=\"2400\" b=\"1\"/></a:lvl1pPr>"));
const std::string kColouredLayout = part(
    "sldLayout",
    "<p:bg><p:bgPr><a:solidFill><a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr></a:solidFill>"
    "</p:bgPr></p:bg>",
    "");

std::map<std::string, std::string> design_parts() {
  return {
      {"ppt/theme/theme1.xml", kTheme},
      {"ppt/slideMasters/slideMaster1.xml", kMaster},
      {"ppt/slideMasters/_rels/slideMaster1.xml.rels",
       rels_xml(rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") +
                rel("rId2", "slideLayout", "../slideLayouts/slideLayout2.xml") + rel("rId9", "theme", "../theme/theme1.xml"))},
      {"ppt/slideLayouts/slideLayout1.xml", kTitleLayout},
      {"ppt/slideLayouts/_rels/slideLayout1.xml.rels", rels_xml(rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
      {"ppt/slideLayouts/slideLayout2.xml", kColouredLayout},
      {"ppt/slideLayouts/_rels/slideLayout2.xml.rels", rels_xml(rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml"))},
  };
}

// A deck of the given slides, each with the layout target given beside it.
std::string deck(const std::vector<std::pair<std::string, std::string>>& slides,
                 std::map<std::string, std::string> parts = design_parts()) {
  std::string ids, pres_rels = rel("rIdM", "slideMaster", "slideMasters/slideMaster1.xml");
  for (std::size_t i = 0; i < slides.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    ids += "<p:sldId id=\"" + std::to_string(256 + i) + "\" r:id=\"rId" + n + "\"/>";
    pres_rels += rel("rId" + n, "slide", "slides/slide" + n + ".xml");
    parts["ppt/slides/slide" + n + ".xml"] = slides[i].first;
    if (!slides[i].second.empty()) {
      parts["ppt/slides/_rels/slide" + n + ".xml.rels"] = rels_xml(rel("rIdL", "slideLayout", slides[i].second));
    }
  }
  parts["ppt/presentation.xml"] =
      "<p:presentation" + std::string(kNs) + "><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rIdM\"/>"
      "</p:sldMasterIdLst><p:sldIdLst>" + ids + "</p:sldIdLst><p:sldSz cx=\"12192000\" cy=\"6858000\"/>"
      "<p:defaultTextStyle/></p:presentation>";
  parts["ppt/_rels/presentation.xml.rels"] = rels_xml(pres_rels);
  parts["[Content_Types].xml"] =
      "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\"><Default Extension=\"xml\" "
      "ContentType=\"application/xml\"/><Override PartName=\"/ppt/slideLayouts/slideLayout2.xml\" "
      "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/></Types>";
  return package(parts);
}

Presentation read_ok(const std::string& bytes) {
  auto r = read_pptx(bytes);
  EXPECT_TRUE(r.ok()) << (r.ok() ? "" : r.error().message());
  return r.ok() ? std::move(r.value()) : Presentation{};
}

const std::string kTitleSlide = part(
    "sld", "",
    ph(" type=\"ctrTitle\"", "", para("Quarterly")) + ph(" type=\"subTitle\" idx=\"1\"", "", para("Team")) +
        ph(" type=\"sldNum\" idx=\"12\"", "",
           "<a:p><a:fld id=\"{1}\" type=\"slidenum\"><a:t>&#8249;#&#8250;</a:t></a:fld></a:p>") +
        pptx_test::sp("<a:p><a:r><a:rPr><a:solidFill><a:schemeClr val=\"accent2\"><a:lumMod val=\"50000\"/>"
                      "</a:schemeClr></a:solidFill></a:rPr><a:t>Line one</a:t></a:r><a:br/><a:r><a:t>line two</a:t>"
                      "</a:r></a:p>",
                      xfrm(0, 0, 1270000, 1270000)));

TEST(PptxDesign, PlaceholdersTakeGeometryAndTextFromLayoutThenMaster) {
  const Presentation p = read_ok(deck({{kTitleSlide, "../slideLayouts/slideLayout1.xml"},
                                       {part("sld", "", ph(" type=\"title\"", "", para("Plain"))),
                                        "../slideLayouts/slideLayout2.xml"}}));
  ASSERT_EQ(p.slides.size(), 2u);
  const auto& els = p.slides[0].elements;
  ASSERT_EQ(els.size(), 4u);
  struct Case {
    const char* name;
    const SlideElement& el;
    double x, y, size;
    TextAlign align;
    bool bold;
  };
  const Case cases[] = {
      {"title from the layout, its colour and font from the master", els[0], 120, 1122363 / 12700.0, 60,
       TextAlign::center, false},
      {"subtitle by index from the layout", els[1], 120, 3602038 / 12700.0, 24, TextAlign::center, true},
      {"slide number from the master", els[2], 8610600 / 12700.0, 6356350 / 12700.0, 18, TextAlign::left, false},
      {"title on a layout without one: the master's", p.slides[1].elements[0], 66, 365125 / 12700.0, 44,
       TextAlign::left, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_NEAR(c.el.x_pt, c.x, 1e-6);
    EXPECT_NEAR(c.el.y_pt, c.y, 1e-6);
    EXPECT_EQ(c.el.style.font_size_pt, c.size);
    EXPECT_EQ(c.el.style.align, c.align);
    EXPECT_EQ(c.el.style.bold, c.bold);
  }
  EXPECT_EQ(els[0].style.text_color, "#111111");
  EXPECT_EQ(els[0].style.font_family, "Calibri Light, sans-serif");
  EXPECT_EQ(els[2].text, "1");
  EXPECT_EQ(els[3].text, "Line one\nline two");
  EXPECT_EQ(els[3].style.text_color, "#843C0B");
  EXPECT_EQ(p.slides[0].layout, "ppt/slideLayouts/slideLayout1.xml");
}

// A placeholder's insets come side by side from the slide, then its layout, then its master, the
// rest DrawingML's defaults, and its anchor and line spacing likewise; a label sized in points
// keeps that size against its text's.
TEST(PptxDesign, PlaceholdersInheritInsetsAndPointSizedLabels) {
  auto parts = design_parts();
  parts["ppt/slideMasters/slideMaster1.xml"] = part(
      "sldMaster", "",
      ph(" type=\"body\" idx=\"1\"", xfrm(838200, 1825625, 10515600, 4351338), "",
         "<a:lvl1pPr><a:buSzPts val=\"1400\"/><a:buChar char=\"&#8226;\"/></a:lvl1pPr>",
         "<a:bodyPr lIns=\"0\" tIns=\"254000\" bIns=\"127000\"/>") +
          ph(" type=\"title\"", xfrm(838200, 365125, 10515600, 1325563), "", "", "<a:bodyPr rIns=\"381000\" anchor=\"b\"/>"),
      "<p:txStyles><p:titleStyle><a:lvl1pPr><a:defRPr sz=\"4400\"/></a:lvl1pPr></p:titleStyle><p:bodyStyle>"
      "<a:lvl1pPr><a:lnSpc><a:spcPct val=\"150000\"/></a:lnSpc><a:spcBef><a:spcPct val=\"20000\"/></a:spcBef>"
      "<a:defRPr sz=\"2800\"/></a:lvl1pPr></p:bodyStyle></p:txStyles>");
  parts["ppt/slideLayouts/slideLayout1.xml"] =
      part("sldLayout", "", ph(" type=\"body\" idx=\"1\"", "", "", "", "<a:bodyPr tIns=\"63500\" rIns=\"0\"/>"));
  const std::string points = "<a:p><a:pPr><a:buSzPts val=\"2100\"/><a:buChar char=\"-\"/></a:pPr><a:r><a:t>Own</a:t></a:r></a:p>"
                             "<a:p><a:r><a:t>Master's</a:t></a:r></a:p>"
                             "<a:p><a:pPr><a:buSzPct val=\"50000\"/><a:buChar char=\"-\"/></a:pPr><a:r><a:t>Share</a:t></a:r></a:p>"
                             "<a:p><a:pPr><a:buSzPts val=\"2800\"/><a:buChar char=\"-\"/></a:pPr><a:r><a:t>Same</a:t></a:r></a:p>"
                             "<a:p><a:pPr><a:buSzPts val=\"700\"/></a:pPr><a:r><a:t>Sized</a:t></a:r></a:p>";
  const Presentation p = read_ok(deck(
      {{part("sld", "",
             ph(" type=\"body\" idx=\"1\"", "", points, "", "<a:bodyPr bIns=\"0\"/>") +
                 ph(" type=\"title\"", "", para("Title")) + pptx_test::sp("<a:p><a:pPr><a:lnSpc><a:spcPct val=\"80%\"/></a:lnSpc></a:pPr><a:r><a:t>Free</a:t></a:r></a:p>",
                               xfrm(0, 0, 1270000, 1270000))),
        "../slideLayouts/slideLayout1.xml"}},
      parts));
  const auto& els = p.slides.at(0).elements;
  ASSERT_EQ(els.size(), 3u);
  using velmora_model::slides::TextInsets;
  EXPECT_EQ(els[0].style.insets, (TextInsets{0, 5, 0, 0})) << "left from the master, top and right from the layout";
  EXPECT_EQ(els[1].style.insets, (TextInsets{7.2, 3.6, 30, 3.6})) << "the master's right side alone";
  EXPECT_FALSE(els[2].style.insets) << "a shape that is no placeholder keeps the editor's margins";
  EXPECT_EQ(els[0].style.line_spacing, 1.5) << "the master's body lines, not their room before";
  EXPECT_FALSE(els[1].style.line_spacing);
  EXPECT_EQ(els[2].style.line_spacing, 0.8) << "the paragraph's own";
  EXPECT_EQ(els[1].style.vertical_align, "bottom") << "the master's anchor";
  EXPECT_EQ(els[0].style.vertical_align, "") << "the top, as a text box shows it";
  ASSERT_TRUE(els[0].paragraphs);
  const auto& paras = *els[0].paragraphs;
  ASSERT_EQ(paras.size(), 5u);
  EXPECT_EQ(paras[0].label_scale, 0.75) << "21 points beside 28-point text";
  EXPECT_EQ(paras[1].label_scale, 0.5) << "the master's 14 points";
  EXPECT_EQ(paras[2].label_scale, 0.5);
  EXPECT_FALSE(paras[3].label_scale) << "the text's own size";
  EXPECT_EQ(paras[4].bullet, "\xE2\x80\xA2");
  EXPECT_EQ(paras[4].label_scale, 0.25) << "its own 7 points for the master's bullet";
}

TEST(PptxDesign, ThemeAndBackgroundsComeFromTheDeck) {
  const Presentation p = read_ok(deck({{kTitleSlide, "../slideLayouts/slideLayout1.xml"},
                                       {part("sld", "", ""), "../slideLayouts/slideLayout2.xml"}}));
  EXPECT_EQ(p.theme.name, "Paper");
  EXPECT_EQ(p.theme.background, "#FFFFFF");
  EXPECT_EQ(p.theme.text_primary, "#111111");
  EXPECT_EQ(p.theme.primary, "#4472C4");
  EXPECT_EQ(p.theme.font_body, "Calibri, sans-serif");
  // The master's white is the theme's: the slide keeps inheriting it. The layout's own colour
  // (accent 1 darkened by a quarter) is the second slide's.
  EXPECT_FALSE(p.slides[0].background);
  EXPECT_EQ(p.slides[1].background, "#2F5597");
}

TEST(PptxDesign, BadDesignPartsGiveSoundDefaults) {
  auto parts = design_parts();
  struct Case {
    const char* name;
    std::map<std::string, std::string> change;
    std::string layout;
  };
  const Case cases[] = {
      {"layout that names itself as master", {{"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
        rels_xml(rel("rId1", "slideMaster", "slideLayout1.xml"))}}, "../slideLayouts/slideLayout1.xml"},
      {"master that is a layout", {{"ppt/slideLayouts/_rels/slideLayout1.xml.rels",
        rels_xml(rel("rId1", "slideMaster", "slideLayout2.xml"))}}, "../slideLayouts/slideLayout1.xml"},
      {"missing layout", {}, "../slideLayouts/nowhere.xml"},
      {"malformed theme and master", {{"ppt/theme/theme1.xml", "<a:theme><a:clrScheme><a:dk1><a:srgbClr val=\"zz\""},
        {"ppt/slideMasters/slideMaster1.xml", "<p:sldMaster><p:cSld><p:bg><p:bgPr>"}}, "../slideLayouts/slideLayout1.xml"},
      {"colour transforms out of range", {{"ppt/slideLayouts/slideLayout2.xml", part("sldLayout",
        "<p:bg><p:bgPr><a:solidFill><a:schemeClr val=\"accent1\"><a:lumMod val=\"-9e99\"/><a:lumOff val=\"nan\"/>"
        "<a:tint val=\"400000\"/><a:shade val=\"x\"/></a:schemeClr></a:solidFill></p:bgPr></p:bg>", "")}},
        "../slideLayouts/slideLayout2.xml"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto these = parts;
    for (const auto& [k, v] : c.change) these[k] = v;
    const Presentation p = read_ok(deck({{kTitleSlide, c.layout}}, these));
    ASSERT_EQ(p.slides.size(), 1u);
    EXPECT_EQ(p.slides[0].elements.size(), 4u);
    for (const auto& el : p.slides[0].elements) EXPECT_TRUE(std::isfinite(el.x_pt) && std::isfinite(el.y_pt));
  }
}

// A shape in a group is placed by the group's frame; connectors are lines.
TEST(PptxDesign, GroupsAndConnectors) {
  const std::string png = velmora_json::base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=").value();
  const std::string tree =
      "<p:grpSp><p:nvGrpSpPr/><p:grpSpPr><a:xfrm><a:off x=\"1270000\" y=\"1270000\"/><a:ext cx=\"2540000\" "
      "cy=\"2540000\"/><a:chOff x=\"0\" y=\"0\"/><a:chExt cx=\"1270000\" cy=\"1270000\"/></a:xfrm></p:grpSpPr>"
      "<p:pic><p:blipFill><a:blip r:embed=\"rIdP\"/></p:blipFill><p:spPr>" + xfrm(635000, 0, 635000, 635000) +
      "</p:spPr></p:pic></p:grpSp><p:cxnSp><p:spPr>" + xfrm(0, 0, 1270000, 0) +
      "<a:prstGeom prst=\"straightConnector1\"/><a:ln w=\"25400\"><a:solidFill><a:srgbClr val=\"FF0000\"/>"
      "</a:solidFill><a:tailEnd type=\"triangle\"/></a:ln></p:spPr></p:cxnSp>";
  auto parts = design_parts();
  parts["ppt/media/image9.png"] = png;
  std::string bytes = deck({{part("sld", "", tree), "../slideLayouts/slideLayout1.xml"}}, parts);
  // The slide's relationships need the picture too.
  auto zip = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
  ASSERT_TRUE(zip.ok());
  std::map<std::string, std::string> entries(zip.value().entries().begin(), zip.value().entries().end());
  entries["ppt/slides/_rels/slide1.xml.rels"] =
      rels_xml(rel("rIdL", "slideLayout", "../slideLayouts/slideLayout1.xml") + rel("rIdP", "image", "../media/image9.png"));
  const Presentation p = read_ok(package(entries));
  const auto& els = p.slides[0].elements;
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0].kind, SlideElementKind::image);
  EXPECT_EQ(els[0].x_pt, 200);  // 100 + 50 x 2
  EXPECT_EQ(els[0].y_pt, 100);
  EXPECT_EQ(els[0].width_pt, 100);
  EXPECT_EQ(els[1].kind, SlideElementKind::shape);
  EXPECT_EQ(els[1].shape, ShapeKind::line);
  EXPECT_EQ(els[1].style.stroke, "#FF0000");
}

TEST(PptxDesign, TableTextColourAndLineBreaksInCells) {
  const std::string tree =
      "<p:graphicFrame><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></p:xfrm><a:graphic>"
      "<a:graphicData><a:tbl><a:tr><a:tc><a:txBody><a:p><a:r><a:t>Top</a:t></a:r><a:br/><a:r><a:t>row</a:t></a:r>"
      "</a:p><a:p><a:r><a:t>next</a:t></a:r></a:p></a:txBody></a:tc></a:tr></a:tbl></a:graphicData></a:graphic>"
      "</p:graphicFrame>";
  const Presentation p = read_ok(deck({{part("sld", "", tree), "../slideLayouts/slideLayout1.xml"}}));
  ASSERT_EQ(p.slides[0].elements.size(), 1u);
  const auto& t = p.slides[0].elements[0];
  EXPECT_EQ(t.table, (std::vector<std::vector<std::string>>{{"Top\nrow\nnext"}}));
  // The deck's dark text on its white slide, not the default meant for dark slides.
  EXPECT_EQ(t.style.text_color, "#111111");
}

// A table without colours of its own takes its text colour and fill from the deck's table
// style (the whole table's, the banded rows' when only they have one, the first row's when that
// row is the whole table); a table whose style the deck lacks keeps the deck's text colour.
TEST(PptxDesign, TableColoursComeFromTheTableStyle) {
  const std::string styles =
      "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" def=\"{A}\">"
      "<a:tblStyle styleId=\"{A}\" styleName=\"Plain\"><a:wholeTbl><a:tcTxStyle><a:fontRef idx=\"minor\">"
      "<a:prstClr val=\"black\"/></a:fontRef><a:schemeClr val=\"dk2\"/></a:tcTxStyle><a:tcStyle><a:tcBdr><a:left>"
      "<a:ln><a:solidFill><a:srgbClr val=\"FF0000\"/></a:solidFill></a:ln></a:left></a:tcBdr><a:fill><a:solidFill>"
      "<a:schemeClr val=\"accent1\"><a:lumMod val=\"75000\"/></a:schemeClr></a:solidFill></a:fill></a:tcStyle>"
      "</a:wholeTbl><a:firstRow><a:tcTxStyle b=\"on\"><a:schemeClr val=\"lt1\"/></a:tcTxStyle></a:firstRow>"
      "</a:tblStyle>"
      "<a:tblStyle styleId=\"{B}\" styleName=\"Banded\"><a:wholeTbl><a:tcTxStyle><a:fontRef idx=\"minor\">"
      "<a:schemeClr val=\"lt1\"/></a:fontRef></a:tcTxStyle></a:wholeTbl><a:band1H><a:tcStyle><a:fill><a:solidFill>"
      "<a:srgbClr val=\"00FF00\"/></a:solidFill></a:fill></a:tcStyle></a:band1H></a:tblStyle></a:tblStyleLst>";
  auto table = [](std::string_view tbl_pr, int rows, std::string_view rpr = "") {
    std::string out =
        "<p:graphicFrame><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"1270000\" cy=\"1270000\"/></p:xfrm><a:graphic>"
        "<a:graphicData><a:tbl>" + std::string(tbl_pr);
    for (int r = 0; r < rows; ++r) {
      out += "<a:tr><a:tc><a:txBody><a:p><a:r>" + std::string(rpr) + "<a:t>x</a:t></a:r></a:p></a:txBody></a:tc></a:tr>";
    }
    return out + "</a:tbl></a:graphicData></a:graphic></p:graphicFrame>";
  };
  auto pr = [](std::string_view attrs, std::string_view id) {
    return "<a:tblPr" + std::string(attrs) + "><a:tableStyleId>" + std::string(id) + "</a:tableStyleId></a:tblPr>";
  };
  struct Case {
    const char* name;
    std::string tree;
    std::string styles;
    std::optional<std::string> text, fill;
  };
  const Case cases[] = {
      {"whole table: direct text colour over the font's, fill not the border's", table(pr(" firstRow=\"1\"", "{A}"), 2),
       styles, "#222222", "#2F5597"},
      {"the first row is all there is", table(pr(" firstRow=\"1\"", "{A}"), 1), styles, "#FFFFFF", "#2F5597"},
      {"banded rows give the fill the whole table lacks; the font's colour",
       table(pr(" bandRow=\"1\"", " {B} "), 3), styles, "#FFFFFF", "#00FF00"},
      {"not banded: no band fill", table(pr("", "{B}"), 3), styles, "#FFFFFF", std::nullopt},
      {"the cells' own colour wins", table(pr("", "{A}"), 2, "<a:rPr><a:solidFill><a:srgbClr val=\"123456\"/>"
                                                             "</a:solidFill></a:rPr>"),
       styles, "#123456", "#2F5597"},
      {"a style the deck lacks", table(pr("", "{C}"), 2), styles, "#111111", std::nullopt},
      {"no style part", table(pr("", "{A}"), 2), "", "#111111", std::nullopt},
      {"a style part cut short", table(pr("", "{A}"), 2), styles.substr(0, styles.find("</a:tcTxStyle>")), "#222222",
       std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto parts = design_parts();
    if (!c.styles.empty()) parts["ppt/tableStyles.xml"] = c.styles;
    const std::string bytes = deck({{part("sld", "", c.tree), "../slideLayouts/slideLayout1.xml"}}, parts);
    const Presentation p = read_ok(bytes);
    ASSERT_EQ(p.slides.size(), 1u);
    ASSERT_EQ(p.slides[0].elements.size(), 1u);
    EXPECT_EQ(p.slides[0].elements[0].style.text_color, c.text);
    EXPECT_EQ(p.slides[0].elements[0].style.fill, c.fill);
    // Saved unedited, the slide goes back as it was: the save reads the styles as the open did.
    auto saved = write_pptx(p);
    ASSERT_TRUE(saved.ok());
    auto out = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(saved.value(), velmora_zipxml::ZipLimits{});
    ASSERT_TRUE(out.ok());
    auto slide = out.value().get_utf8("ppt/slides/slide1.xml");
    ASSERT_TRUE(slide.ok() && slide.value());
    EXPECT_EQ(*slide.value(), part("sld", "", c.tree));
  }
}

// A save over the deck's own design: masters, layouts and theme travel on, slides relate to
// the layout they were read with, an inherited background stays inherited, and a chart read
// unchanged goes back as its own part.
TEST(PptxDesign, LayoutAndMasterPicturesShowBeneathTheSlide) {
  const std::string png = velmora_json::base64_decode(
      "iVBORw0KGgoAAAANSUhEUgAAAAgAAAAGCAIAAABxZ0isAAAAEUlEQVR4nGM4ISeHFTEMpAQAaYgwwWSFouIAAAAASUVORK5CYII=").value();
  auto pic = [](int x) {
    return "<p:pic><p:nvPicPr><p:cNvPr id=\"9\" name=\"Logo\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill>"
           "<a:blip r:embed=\"rIdP\"/><a:stretch/></p:blipFill><p:spPr>" + xfrm(x, 0, 1270000, 635000) +
           "</p:spPr></p:pic>";
  };
  auto parts = design_parts();
  std::string master = kMaster;
  master.replace(master.find("</p:spTree>"), 0, pic(127000));
  std::string own = kColouredLayout;
  own.replace(own.find("</p:spTree>"), 0, pic(254000));
  std::string bare = own;
  bare.replace(bare.find("<p:sldLayout") + 12, 0, " showMasterSp=\"0\"");
  parts["ppt/slideMasters/slideMaster1.xml"] = master;
  parts["ppt/slideLayouts/slideLayout1.xml"] = own;
  parts["ppt/slideLayouts/slideLayout2.xml"] = bare;
  parts["ppt/media/logo.png"] = png;
  const std::string to_logo = rel("rIdP", "image", "../media/logo.png");
  parts["ppt/slideMasters/_rels/slideMaster1.xml.rels"] =
      rels_xml(rel("rId1", "slideLayout", "../slideLayouts/slideLayout1.xml") + rel("rId9", "theme", "../theme/theme1.xml") + to_logo);
  for (const char* n : {"1", "2"}) {
    parts["ppt/slideLayouts/_rels/slideLayout" + std::string(n) + ".xml.rels"] =
        rels_xml(rel("rId1", "slideMaster", "../slideMasters/slideMaster1.xml") + to_logo);
  }
  std::string hidden = kTitleSlide;
  hidden.replace(hidden.find("<p:sld") + 6, 0, " showMasterSp=\"0\"");
  Presentation p = read_ok(deck({{kTitleSlide, "../slideLayouts/slideLayout1.xml"},
                                 {part("sld", "", ""), "../slideLayouts/slideLayout2.xml"},
                                 {hidden, "../slideLayouts/slideLayout1.xml"}},
                                parts));
  ASSERT_EQ(p.slides.size(), 3u);
  struct Case {
    const char* name;
    std::vector<double> xs;  // the design pictures' places, in drawing order
  };
  const Case cases[] = {
      {"the master's, then the layout's", {10, 20}},
      {"a layout that hides the master's shows its own", {20}},
      {"a slide that hides them shows none", {}},
  };
  for (std::size_t k = 0; k < 3; ++k) {
    SCOPED_TRACE(cases[k].name);
    std::vector<double> xs;
    for (const auto& e : p.slides[k].elements) {
      if (!velmora_model::slides::from_design(e)) continue;
      xs.push_back(e.x_pt);
      EXPECT_LT(e.z_index, 0);
      EXPECT_TRUE(e.image_data_url && e.image_data_url->starts_with("data:image/png;base64,"));
    }
    EXPECT_EQ(xs, cases[k].xs);
  }

  // Saved with the slides rewritten, the pictures stay on the master and layouts only.
  for (auto& s : p.slides) {
    for (auto& e : s.elements) e.x_pt += 1;
  }
  auto saved = write_pptx(p);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  auto out = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(saved.value(), velmora_zipxml::ZipLimits{});
  ASSERT_TRUE(out.ok());
  for (const char* n : {"1", "2", "3"}) {
    const auto slide = out.value().get_utf8("ppt/slides/slide" + std::string(n) + ".xml");
    ASSERT_TRUE(slide.ok() && slide.value());
    EXPECT_EQ(slide.value()->find("<p:pic>"), std::string::npos) << "slide " << n;
  }
  EXPECT_EQ(read_ok(saved.value()).slides[0].elements.size(), p.slides[0].elements.size());
}

TEST(PptxDesign, SaveKeepsTheDesignAndUnchangedCharts) {
  const std::string chart =
      "<c:chartSpace xmlns:c=\"c\" xmlns:a=\"a\"><c:chart><c:plotArea><c:barChart><c:ser><c:tx><c:v>North</c:v>"
      "</c:tx><c:cat><c:strLit><c:pt idx=\"0\"><c:v>Q1</c:v></c:pt></c:strLit></c:cat><c:val><c:numLit><c:pt "
      "idx=\"0\"><c:v>3</c:v></c:pt></c:numLit></c:val></c:ser><c:ser><c:cat><c:strLit><c:pt idx=\"0\"><c:v>Q1</c:v>"
      "</c:pt></c:strLit></c:cat><c:val><c:numLit><c:pt idx=\"0\"><c:v>4</c:v></c:pt></c:numLit></c:val></c:ser>"
      "</c:barChart></c:plotArea></c:chart></c:chartSpace>";
  const std::string frame =
      "<p:graphicFrame><p:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"2540000\" cy=\"2540000\"/></p:xfrm><a:graphic>"
      "<a:graphicData><c:chart xmlns:c=\"c\" r:id=\"rIdC\"/></a:graphicData></a:graphic></p:graphicFrame>";
  auto parts = design_parts();
  parts["ppt/charts/chart7.xml"] = chart;
  parts["ppt/charts/chart8.xml"] = chart;
  std::string bytes = deck({{kTitleSlide, "../slideLayouts/slideLayout1.xml"},
                            {part("sld", "", frame + frame), "../slideLayouts/slideLayout2.xml"}},
                           parts);
  auto zip = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, velmora_zipxml::ZipLimits{});
  std::map<std::string, std::string> entries(zip.value().entries().begin(), zip.value().entries().end());
  entries["ppt/slides/_rels/slide2.xml.rels"] =
      rels_xml(rel("rIdL", "slideLayout", "../slideLayouts/slideLayout2.xml") + rel("rIdC", "chart", "../charts/chart7.xml"));
  Presentation p = read_ok(package(entries));
  ASSERT_EQ(p.slides[1].elements.size(), 2u);
  // One chart changed, one not.
  p.slides[1].elements[1].chart->values[0] = 9;
  p.slides[0].notes = "Say it";

  auto saved = write_pptx(p);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  auto out = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(saved.value(), velmora_zipxml::ZipLimits{});
  ASSERT_TRUE(out.ok());
  const auto& e = out.value().entries();
  auto text = [&](const std::string& name) { return e.contains(name) ? e.at(name) : std::string(); };
  EXPECT_EQ(text("ppt/slideMasters/slideMaster1.xml"), kMaster);
  EXPECT_EQ(text("ppt/theme/theme1.xml"), kTheme);
  EXPECT_NE(text("ppt/slides/_rels/slide1.xml.rels").find("../slideLayouts/slideLayout1.xml"), std::string::npos);
  EXPECT_NE(text("ppt/slides/_rels/slide2.xml.rels").find("../slideLayouts/slideLayout2.xml"), std::string::npos);
  // Neither slide writes the background it inherits.
  EXPECT_EQ(text("ppt/slides/slide1.xml").find("<p:bg>"), std::string::npos);
  EXPECT_EQ(text("ppt/slides/slide2.xml").find("<p:bg>"), std::string::npos);
  // The unchanged chart is the original part; the changed one a new part beside it.
  EXPECT_EQ(text("ppt/charts/chart7.xml"), chart);
  EXPECT_NE(text("ppt/slides/_rels/slide2.xml.rels").find("../charts/chart7.xml"), std::string::npos);
  EXPECT_FALSE(e.contains("ppt/charts/chart8.xml")) << "a chart no element keeps is dropped";
  const std::string pres = text("ppt/presentation.xml");
  EXPECT_NE(pres.find("<p:sldMasterIdLst>"), std::string::npos);
  EXPECT_NE(pres.find("<p:defaultTextStyle/>"), std::string::npos);
  EXPECT_NE(pres.find("notesMasterIdLst"), std::string::npos) << "notes need a master";
  EXPECT_EQ(pres.find("deckMeta"), std::string::npos) << "nothing to say beyond the design";
  const std::string types = text("[Content_Types].xml");
  EXPECT_NE(types.find("/ppt/slideLayouts/slideLayout2.xml"), std::string::npos);
  EXPECT_NE(types.find("/ppt/slides/slide2.xml"), std::string::npos) << types;

  // Read again: the same deck, still over its own design.
  const Presentation again = read_ok(saved.value());
  ASSERT_EQ(again.slides.size(), 2u);
  EXPECT_EQ(again.theme, p.theme);
  EXPECT_EQ(again.slides[0].elements[0].y_pt, p.slides[0].elements[0].y_pt);
  EXPECT_EQ(again.slides[0].elements[0].style, p.slides[0].elements[0].style) << "typeface and all";
  EXPECT_EQ(again.slides[1].background, p.slides[1].background);
  EXPECT_EQ(again.slides[0].notes, "Say it");

  // A theme chosen in the editor is saved over the design and read back.
  p.theme = velmora_model::slides::SlideTheme::deep_sea();
  auto themed = write_pptx(p);
  ASSERT_TRUE(themed.ok());
  const Presentation back = read_ok(themed.value());
  EXPECT_EQ(back.theme, p.theme);
  EXPECT_EQ(back.slides[0].layout, "ppt/slideLayouts/slideLayout1.xml");
}

}  // namespace
