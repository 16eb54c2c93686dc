#include "velmora/ooxml/pptx_writer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "velmora/json/base64.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

using namespace velmora_ooxml::pptx;
using velmora_model::calc::ChartKind;
using velmora_model::slides::ElementStyle;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;
using velmora_zipxml::SafeZipArchive;

SafeZipArchive written(const Presentation& deck) {
  auto bytes = write_pptx(deck);
  EXPECT_TRUE(bytes.ok());
  auto archive = SafeZipArchive::from_bytes_with_limits(bytes.ok() ? bytes.value() : "", {});
  EXPECT_TRUE(archive.ok());
  return archive.ok() ? archive.value() : SafeZipArchive{};
}

std::string part(const SafeZipArchive& a, std::string_view name) {
  auto bytes = a.get_bytes(name);
  return bytes ? std::string(*bytes) : std::string("<missing>");
}

// The text between the first `open` and the `close` after it.
std::string between(const std::string& text, std::string_view open, std::string_view close) {
  const std::size_t a = text.find(open);
  if (a == std::string::npos) return "<none>";
  const std::size_t b = text.find(close, a + open.size());
  return text.substr(a + open.size(), b == std::string::npos ? std::string::npos : b - a - open.size());
}

SlideElement element(SlideElementKind kind, double x = 72, double y = 170, double w = 816, double h = 96) {
  SlideElement el;
  el.id = "e";
  el.kind = kind;
  el.x_pt = x;
  el.y_pt = y;
  el.width_pt = w;
  el.height_pt = h;
  return el;
}

Presentation one_slide(std::vector<SlideElement> elements) {
  Presentation deck;
  Slide s;
  s.id = "slide-1";
  s.title = "Slide 1";
  s.layout = "blank";
  s.elements = std::move(elements);
  deck.slides.push_back(std::move(s));
  return deck;
}

const std::string kPng = velmora_json::base64_encode(std::string("\x89PNG\r\n\x1a\n", 8));

TEST(PptxWriter, PackageEntriesAndFixedParts) {
  Presentation deck = one_slide({});
  deck.slides.push_back(deck.slides[0]);
  deck.show_slide_numbers = true;
  deck.theme.name = "A & B";
  const SafeZipArchive a = written(deck);
  std::vector<std::string> names;
  for (const auto& [name, bytes] : a.entries()) names.push_back(name);
  const std::vector<std::string> want = {
      "[Content_Types].xml", "_rels/.rels", "docProps/core.xml", "ppt/_rels/presentation.xml.rels",
      "ppt/notesMasters/_rels/notesMaster1.xml.rels", "ppt/notesMasters/notesMaster1.xml", "ppt/presentation.xml",
      "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
      "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/slideMasters/slideMaster1.xml",
      "ppt/slides/_rels/slide1.xml.rels", "ppt/slides/_rels/slide2.xml.rels", "ppt/slides/slide1.xml",
      "ppt/slides/slide2.xml", "ppt/theme/theme1.xml", "ppt/theme/theme2.xml"};
  EXPECT_EQ(names, want);

  EXPECT_EQ(part(a, "ppt/presentation.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:presentation "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n  <p:sldMasterIdLst>"
            "<p:sldMasterId id=\"2147483648\" r:id=\"rIdMaster\"/></p:sldMasterIdLst><p:notesMasterIdLst>"
            "<p:notesMasterId r:id=\"rIdNotesMaster\"/></p:notesMasterIdLst>\n  <p:sldIdLst><p:sldId id=\"256\" "
            "r:id=\"rIdSlide1\"/><p:sldId id=\"257\" r:id=\"rIdSlide2\"/></p:sldIdLst>\n  <p:sldSz cx=\"12192000\" "
            "cy=\"6858000\"/>\n  <p:notesSz cx=\"6858000\" cy=\"9144000\"/>\n  <p:extLst><p:ext "
            "uri=\"{VELMORA-DECK-V1}\"><velm:deckMeta xmlns:velm=\"urn:dranvik:velmora:deck:1\" showSlideNumbers=\"1\" "
            "footerText=\"\" themeName=\"A &amp; B\" background=\"#0b192c\" surface=\"#122640\" primary=\"#38bdf8\" "
            "accent=\"#2dd4bf\" textPrimary=\"#f1f5f9\" textMuted=\"#94a3b8\" fontHeading=\"Inter, -apple-system, "
            "sans-serif\" fontBody=\"Inter, -apple-system, sans-serif\"/></p:ext></p:extLst>\n</p:presentation>");
  EXPECT_EQ(part(a, "ppt/_rels/presentation.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdMaster\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster\" "
            "Target=\"slideMasters/slideMaster1.xml\"/><Relationship Id=\"rIdSlide1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
            "Target=\"slides/slide1.xml\"/><Relationship Id=\"rIdSlide2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
            "Target=\"slides/slide2.xml\"/><Relationship Id=\"rIdNotesMaster\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster\" "
            "Target=\"notesMasters/notesMaster1.xml\"/><Relationship Id=\"rIdTheme\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" "
            "Target=\"theme/theme1.xml\"/></Relationships>");
  EXPECT_EQ(part(a, "ppt/slideMasters/slideMaster1.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:sldMaster "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><p:cSld><p:spTree>"
            "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/></p:spTree>"
            "</p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" accent1=\"accent1\" accent2=\"accent2\" "
            "accent3=\"accent3\" accent4=\"accent4\" accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" "
            "folHlink=\"folHlink\"/><p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
            "</p:sldLayoutIdLst></p:sldMaster>");
  EXPECT_EQ(part(a, "ppt/slideMasters/_rels/slideMaster1.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
            "Target=\"../slideLayouts/slideLayout1.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/theme\" "
            "Target=\"../theme/theme1.xml\"/></Relationships>");
  EXPECT_EQ(part(a, "ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideMaster\" "
            "Target=\"../slideMasters/slideMaster1.xml\"/></Relationships>");
  EXPECT_EQ(part(a, "ppt/slides/slide1.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
            "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\">\n  <p:cSld><p:bg><p:bgPr>"
            "<a:solidFill><a:srgbClr val=\"0B192C\"/></a:solidFill><a:effectLst/></p:bgPr></p:bg><p:spTree>"
            "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/>"
            // The slide's number as its placeholder for it, where other programs look for it.
            "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Slide Number\"/><p:cNvSpPr><a:spLocks noGrp=\"1\"/></p:cNvSpPr>"
            "<p:nvPr><p:ph type=\"sldNum\" sz=\"quarter\" idx=\"12\"/></p:nvPr></p:nvSpPr><p:spPr><a:xfrm>"
            "<a:off x=\"10414000\" y=\"6426200\"/><a:ext cx=\"1524000\" cy=\"304800\"/></a:xfrm></p:spPr><p:txBody>"
            "<a:bodyPr/><a:lstStyle/><a:p><a:pPr algn=\"r\"/><a:fld id=\"{B6F15528-21DE-4FAA-801E-634DDDAF4B2B}\" "
            "type=\"slidenum\"><a:rPr lang=\"tr-TR\" sz=\"1100\"><a:solidFill><a:srgbClr val=\"94A3B8\"/></a:solidFill>"
            "</a:rPr><a:t>1</a:t></a:fld></a:p></p:txBody></p:sp></p:spTree></p:cSld>\n</p:sld>");
  EXPECT_EQ(part(a, "[Content_Types].xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<Types "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
            "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
            "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
            "  <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
            "  <Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\n"
            "  <Default Extension=\"gif\" ContentType=\"image/gif\"/>\n"
            "  <Default Extension=\"svg\" ContentType=\"image/svg+xml\"/>\n"
            "  <Default Extension=\"webp\" ContentType=\"image/webp\"/>\n"
            "  <Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>\n"
            "  <Override PartName=\"/ppt/presentation.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.presentation.main+xml\"/>\n"
            "  <Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>\n"
            "  <Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>\n"
            "  <Override PartName=\"/docProps/core.xml\" "
            "ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>\n"
            "  <Override PartName=\"/ppt/notesMasters/notesMaster1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.notesMaster+xml\"/>\n"
            "  <Override PartName=\"/ppt/theme/theme1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>\n"
            "  <Override PartName=\"/ppt/theme/theme2.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.theme+xml\"/>\n"
            "  <Override PartName=\"/ppt/slides/slide1.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/><Override "
            "PartName=\"/ppt/slides/slide2.xml\" "
            "ContentType=\"application/vnd.openxmlformats-officedocument.presentationml.slide+xml\"/>\n</Types>");
}

TEST(PptxWriter, SlideSizes) {
  const std::pair<double, double> cases[][2] = {
      {{960, 540}, {12192000, 6858000}},
      {{720, 540}, {9144000, 6858000}},
      // Other programs refuse sides outside 1 to 56 inches.
      {{0, -5}, {914400, 914400}},
      {{1e9, std::nan("")}, {51206400, 914400}},
  };
  for (const auto& c : cases) {
    Presentation deck;
    deck.width_pt = c[0].first;
    deck.height_pt = c[0].second;
    const std::string p = part(written(deck), "ppt/presentation.xml");
    EXPECT_EQ(between(p, "<p:sldSz ", "/>"), "cx=\"" + std::to_string(static_cast<std::int64_t>(c[1].first)) +
                                                  "\" cy=\"" + std::to_string(static_cast<std::int64_t>(c[1].second)) +
                                                  "\"")
        << c[0].first;
  }
}

TEST(PptxWriter, Shapes) {
  SlideElement box = element(SlideElementKind::textBox);
  box.text = "Başlık";
  box.style.font_size_pt = 44;
  box.style.bold = true;
  box.style.align = TextAlign::center;
  std::string slide = part(written(one_slide({box})), "ppt/slides/slide1.xml");
  EXPECT_EQ(between(slide, "<p:grpSpPr/>", "</p:spTree>"),
            "<p:sp><p:nvSpPr><p:cNvPr id=\"3\" name=\"Element 3\"/><p:cNvSpPr txBox=\"1\"/><p:nvPr/></p:nvSpPr><p:spPr><a:xfrm>"
            "<a:off x=\"914400\" y=\"2159000\"/><a:ext cx=\"10363200\" cy=\"1219200\"/></a:xfrm><a:prstGeom "
            "prst=\"rect\"><a:avLst/></a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"square\"/>"
            "<a:lstStyle/><a:p><a:pPr algn=\"ctr\"/><a:r><a:rPr lang=\"tr-TR\" sz=\"4400\" b=\"1\"><a:solidFill>"
            "<a:srgbClr val=\"F1F5F9\"/></a:solidFill></a:rPr><a:t>Başlık</a:t></a:r></a:p></p:txBody></p:sp>");

  struct Case {
    const char* name;
    std::function<void(SlideElement&)> edit;
    std::vector<std::string> contains;
    std::vector<std::string> lacks;
  };
  const std::vector<Case> cases = {
      {"lines become paragraphs, the last one empty", [](SlideElement& e) { e.text = "A\nB\n"; },
       {"<a:t>A</a:t>", "<a:t>B</a:t>", "<a:t></a:t>"}, {}},
      {"an absent text gives one empty paragraph", [](SlideElement& e) { e.text.reset(); }, {"<a:t></a:t>"}, {}},
      {"tiny rotation", [](SlideElement& e) { e.rotation_deg = 0.005; }, {"<a:xfrm>"}, {"rot="}},
      {"rotation 45", [](SlideElement& e) { e.rotation_deg = 45; }, {"<a:xfrm rot=\"2700000\">"}, {}},
      {"rotation -30", [](SlideElement& e) { e.rotation_deg = -30; }, {"<a:xfrm rot=\"-1800000\">"}, {}},
      {"opacity with fill",
       [](SlideElement& e) {
         e.style.fill = "#ff0000";
         e.style.opacity = 0.5;
       },
       {"<a:solidFill><a:srgbClr val=\"FF0000\"><a:alpha val=\"50000\"/></a:srgbClr></a:solidFill>"}, {}},
      {"opacity near one",
       [](SlideElement& e) {
         e.style.fill = "#ff0000";
         e.style.opacity = 0.995;
       },
       {"<a:srgbClr val=\"FF0000\"></a:srgbClr>"}, {"alpha"}},
      {"opacity without fill is lost", [](SlideElement& e) { e.style.opacity = 0.5; }, {"<a:noFill/>"}, {"alpha"}},
      {"stroke of width 0",
       [](SlideElement& e) {
         e.style.stroke = "00ff00";
         e.style.stroke_width_pt = 0;
       },
       {"<a:ln w=\"12700\"><a:solidFill><a:srgbClr val=\"00FF00\"/></a:solidFill></a:ln>"}, {}},
      {"a narrow width", [](SlideElement& e) { e.width_pt = 4; }, {"<a:ext cx=\"127000\""}, {}},
      {"a colour that is no colour is absent",
       [](SlideElement& e) {
         e.style.fill = "red";
         e.style.stroke = "#12345";
         e.style.text_color = "#zzzzzz";
       },
       {"<a:noFill/>", "sz=\"2000\"></a:rPr>"}, {"<a:ln"}},
      {"shape presets", [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::callout;
       },
       {"prst=\"wedgeRoundRectCallout\""}, {}},
      {"a shape's text in its middle unless it says otherwise",
       [](SlideElement& e) { e.kind = SlideElementKind::shape; e.shape = ShapeKind::rect; },
       {"<a:bodyPr wrap=\"square\" anchor=\"ctr\"/>"}, {}},
      {"a shape's text at the top",
       [](SlideElement& e) { e.kind = SlideElementKind::shape; e.shape = ShapeKind::rect; e.style.vertical_align = "top"; },
       {"anchor=\"t\""}, {}},
      {"a text box's text at the bottom", [](SlideElement& e) { e.style.vertical_align = "bottom"; }, {"anchor=\"b\""}, {}},
      {"font size stays in the file's range", [](SlideElement& e) { e.style.font_size_pt = -3; }, {"sz=\"100\""}, {}},
      {"a chart element without data is a shape with its text",
       [](SlideElement& e) {
         e.kind = SlideElementKind::chart;
         e.text = "c";
       },
       {"<p:sp>", "prst=\"rect\"", "<a:t>c</a:t>"}, {"graphicFrame"}},
      {"escaped text", [](SlideElement& e) { e.text = "a<b & \"c\""; }, {"<a:t>a&lt;b &amp; &quot;c&quot;</a:t>"}, {}},
      {"a file's preset and its adjust values",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::triangle;
         e.geometry = velmora_model::slides::ShapeGeometry{"rtTriangle", "adj=0;adj2=-25", "right-triangle", ""};
       },
       {"<a:prstGeom prst=\"rtTriangle\"><a:avLst><a:gd name=\"adj\" fmla=\"val 0\"/><a:gd name=\"adj2\" fmla=\"val -25\"/></a:avLst>"},
       {}},
      {"an odp type as its pptx counterpart, its modifiers as the preset's adjust values",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::arrowRight;
         e.width_pt = 200;
         e.height_pt = 100;
         e.geometry = velmora_model::slides::ShapeGeometry{"", "", "pentagon-right", "16200"};
       },
       {"<a:prstGeom prst=\"homePlate\"><a:avLst><a:gd name=\"adj\" fmla=\"val 50000\"/></a:avLst>"}, {}},
      {"an odp type with no counterpart as its kind",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::rect;
         e.geometry = velmora_model::slides::ShapeGeometry{"", "", "flowchart-process", ""};
       },
       {"<a:prstGeom prst=\"rect\"><a:avLst/>"}, {}},
      {"a shape the editor made another kind is that kind",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::ellipse;
         e.geometry = velmora_model::slides::ShapeGeometry{"rtTriangle", "adj=0", "right-triangle", ""};
       },
       {"<a:prstGeom prst=\"ellipse\"><a:avLst/>"}, {"rtTriangle"}},
      {"names and values not fit for the file are left out",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::rect;
         e.geometry = velmora_model::slides::ShapeGeometry{"flowChart\"/><x", "a\"b=1;adj=1/>;adj3=;adj4=7", "", ""};
       },
       {"<a:prstGeom prst=\"rect\"><a:avLst/>"}, {"<x", "flowChart"}},
      {"a path the file drew, over a square of 100000 units",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::rect;
         e.geometry = velmora_model::slides::ShapeGeometry{"", "", "", "", "M 0.5 0 L 1 1 C 0.5 1 0 0.5 0 1 Z"};
       },
       {"<a:custGeom><a:avLst/><a:gdLst/><a:ahLst/><a:cxnLst/><a:rect l=\"l\" t=\"t\" r=\"r\" b=\"b\"/><a:pathLst><a:path w=\"100000\" "
        "h=\"100000\"><a:moveTo><a:pt x=\"50000\" y=\"0\"/></a:moveTo><a:lnTo><a:pt x=\"100000\" y=\"100000\"/></a:lnTo><a:cubicBezTo>"
        "<a:pt x=\"50000\" y=\"100000\"/><a:pt x=\"0\" y=\"50000\"/><a:pt x=\"0\" y=\"100000\"/></a:cubicBezTo><a:close/></a:path>"
        "</a:pathLst></a:custGeom>"},
       {"prstGeom"}},
      {"a path not well formed is a box",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::rect;
         e.geometry = velmora_model::slides::ShapeGeometry{"", "", "", "", "M 0 0 L 1 \"/><x"};
       },
       {"<a:prstGeom prst=\"rect\"><a:avLst/>"}, {"custGeom", "<x"}},
      {"an unknown preset keeps its name",
       [](SlideElement& e) {
         e.kind = SlideElementKind::shape;
         e.shape = ShapeKind::rect;
         e.geometry = velmora_model::slides::ShapeGeometry{"flowChartDecision", "", "", ""};
       },
       {"<a:prstGeom prst=\"flowChartDecision\"><a:avLst/>"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SlideElement el = element(SlideElementKind::textBox);
    el.text = "x";
    c.edit(el);
    slide = part(written(one_slide({el})), "ppt/slides/slide1.xml");
    for (const std::string& s : c.contains) EXPECT_NE(slide.find(s), std::string::npos) << s << "\n" << slide;
    for (const std::string& s : c.lacks) EXPECT_EQ(slide.find(s), std::string::npos) << s << "\n" << slide;
  }
}

TEST(PptxWriter, Tables) {
  SlideElement big = element(SlideElementKind::table, 0, 0, 960, 540);
  big.table = std::vector<std::vector<std::string>>{{"a", "b", "c"}, {"d"}};
  big.style.font_size_pt = 16;
  SlideElement small = element(SlideElementKind::table, 0, 0, 30, 20);
  small.table = std::vector<std::vector<std::string>>{{"x"}};
  SlideElement none = element(SlideElementKind::table, 0, 0, 100, 100);
  none.table = std::vector<std::vector<std::string>>{};
  const std::string slide = part(written(one_slide({big, small, none})), "ppt/slides/slide1.xml");
  // Without colours of their own the cells take the theme's text colour on no fill, at the
  // element's size.
  const std::string cell =
      "<a:tc><a:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:rPr lang=\"tr-TR\" sz=\"1600\"><a:solidFill>"
      "<a:srgbClr val=\"F1F5F9\"/></a:solidFill></a:rPr><a:t>";
  const std::string end = "</a:t></a:r></a:p></a:txBody><a:tcPr><a:noFill/></a:tcPr></a:tc>";
  const std::string col = "<a:gridCol w=\"4064000\"/>";
  // The short second row is padded to the three columns of the grid.
  EXPECT_NE(slide.find("<a:tblGrid>" + col + col + col + "</a:tblGrid><a:tr h=\"3429000\">" + cell + "a" + end + cell +
                       "b" + end + cell + "c" + end + "</a:tr><a:tr h=\"3429000\">" + cell + "d" + end + cell + end +
                       cell + end + "</a:tr>"),
            std::string::npos)
      << slide;
  EXPECT_NE(slide.find("<a:tblGrid><a:gridCol w=\"457200\"/></a:tblGrid><a:tr h=\"285750\">"), std::string::npos);
  EXPECT_NE(slide.find("<a:tblGrid><a:gridCol w=\"1270000\"/></a:tblGrid></a:tbl>"), std::string::npos);
  EXPECT_NE(slide.find("name=\"Table 3\""), std::string::npos);
}

TEST(PptxWriter, PicturesAndNotes) {
  Presentation deck = one_slide({});
  SlideElement bad = element(SlideElementKind::image);
  bad.image_data_url = "data:image/png;base64,@@@";
  SlideElement pic = element(SlideElementKind::image);
  pic.image_data_url = "data:image/png;base64," + kPng;
  deck.slides[0].elements = {bad};
  deck.slides[0].notes = "  ";
  deck.slides.push_back(deck.slides[0]);
  SlideElement jpeg = element(SlideElementKind::image);
  jpeg.image_data_url = "data:image/jpeg;base64," + velmora_json::base64_encode("jpeg");
  deck.slides[1].elements = {pic, jpeg, pic};
  deck.slides[1].notes = "a < b\nc";
  deck.slides[1].hidden = true;
  deck.slides[1].transition = SlideTransition::zoom;
  const SafeZipArchive a = written(deck);
  // The undecodable picture leaves number 1 to the next one but still takes a shape id; a
  // picture used twice is stored once.
  EXPECT_EQ(part(a, "ppt/media/image1.png"), std::string("\x89PNG\r\n\x1a\n", 8));
  EXPECT_EQ(part(a, "ppt/media/image2.jpg"), "jpeg");
  std::vector<std::string> media;
  for (const auto& [name, bytes] : a.entries()) {
    if (name.starts_with("ppt/media/")) media.push_back(name);
  }
  EXPECT_EQ(media, (std::vector<std::string>{"ppt/media/image1.png", "ppt/media/image2.jpg"}));
  EXPECT_EQ(part(a, "ppt/slides/slide1.xml").find("<p:pic>"), std::string::npos);
  const std::string s2 = part(a, "ppt/slides/slide2.xml");
  EXPECT_NE(s2.find("<p:cNvPr id=\"3\" name=\"Picture 3\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip "
                    "r:embed=\"rIdImg1\"/>"),
            std::string::npos);
  EXPECT_NE(s2.find("<p:cNvPr id=\"4\" name=\"Picture 4\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip "
                    "r:embed=\"rIdImg2\"/>"),
            std::string::npos);
  EXPECT_NE(s2.find("<p:cNvPr id=\"5\" name=\"Picture 5\"/><p:cNvPicPr/><p:nvPr/></p:nvPicPr><p:blipFill><a:blip "
                    "r:embed=\"rIdImg1\"/>"),
            std::string::npos);
  EXPECT_TRUE(s2.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<p:sld show=\"0\" "));
  EXPECT_TRUE(s2.ends_with("</p:cSld><p:transition><p:zoom/></p:transition>\n</p:sld>"));

  // Notes of spaces write no notes slide.
  EXPECT_FALSE(a.get_bytes("ppt/notesSlides/notesSlide1.xml"));
  EXPECT_EQ(part(a, "ppt/notesSlides/notesSlide2.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><p:notes "
            "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\" "
            "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><p:cSld><p:spTree><p:nvGrpSpPr>"
            "<p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr><p:grpSpPr/><p:sp><p:nvSpPr><p:cNvPr "
            "id=\"2\" name=\"Notes\"/><p:cNvSpPr/><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr>"
            "<p:spPr/><p:txBody><a:bodyPr/><a:lstStyle/><a:p><a:r><a:t>a &lt; b</a:t></a:r></a:p><a:p><a:r><a:t>c</a:t></a:r></a:p></p:txBody>"
            "</p:sp></p:spTree></p:cSld></p:notes>");
  EXPECT_EQ(part(a, "ppt/notesSlides/_rels/notesSlide2.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rId1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesMaster\" "
            "Target=\"../notesMasters/notesMaster1.xml\"/><Relationship Id=\"rId2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slide\" "
            "Target=\"../slides/slide2.xml\"/></Relationships>");
  EXPECT_EQ(part(a, "ppt/slides/_rels/slide2.xml.rels"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?><Relationships "
            "xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\"><Relationship Id=\"rIdLayout\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/slideLayout\" "
            "Target=\"../slideLayouts/slideLayout1.xml\"/><Relationship Id=\"rIdImg1\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"../media/image1.png\"/><Relationship Id=\"rIdImg2\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" "
            "Target=\"../media/image2.jpg\"/><Relationship Id=\"rIdNotes\" "
            "Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/notesSlide\" "
            "Target=\"../notesSlides/notesSlide2.xml\"/></Relationships>");
  EXPECT_NE(part(a, "[Content_Types].xml").find("<Override PartName=\"/ppt/notesSlides/notesSlide2.xml\""),
            std::string::npos);
}

TEST(PptxWriter, SlideTitleOfItsOwnIsTheSlideName) {
  auto text = [](std::string t) {
    SlideElement e = element(SlideElementKind::textBox);
    e.text = std::move(t);
    return e;
  };
  SlideElement table = element(SlideElementKind::table);
  table.table = std::vector<std::vector<std::string>>{{"cell"}};
  table.text = "Agenda";
  struct Case {
    const char* name;
    std::string title;
    std::vector<SlideElement> elements;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"title equal to the first line", "Agenda", {text("Agenda\nmore"), text("Other")}, "<p:cSld>"},
      {"title after empty lines", "Agenda", {text("\n\nAgenda")}, "<p:cSld>"},
      {"default title of a slide without text", "Slide 1", {}, "<p:cSld>"},
      {"empty title", "", {text("Agenda")}, "<p:cSld>"},
      {"typed title", "Plan & <b>", {text("Agenda")}, "<p:cSld name=\"Plan &amp; &lt;b&gt;\">"},
      {"title that is a later text", "Other", {text("Agenda"), text("Other")}, "<p:cSld name=\"Other\">"},
      {"line feed in a title", "a\nb", {}, "<p:cSld name=\"a&#10;b\">"},
      {"a table's text is no title", "Agenda", {table}, "<p:cSld name=\"Agenda\">"},
      {"title on a slide without text", "Agenda", {}, "<p:cSld name=\"Agenda\">"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Presentation deck = one_slide(c.elements);
    deck.slides[0].title = c.title;
    const std::string xml = part(written(deck), "ppt/slides/slide1.xml");
    const std::size_t at = xml.find("<p:cSld");
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(xml.substr(at, xml.find('>', at) + 1 - at), c.want);
    auto back = read_pptx(write_pptx(deck).value());
    ASSERT_TRUE(back.ok());
    EXPECT_EQ(back.value().slides[0].title, c.title.empty() ? (c.elements.empty() ? "Slide 1" : "Agenda") : c.title);
  }
}

// Where each cell's text sits is written on the cell and read back: the table's word, or each
// cell's own (a cell without one, or past the grid, as the table says).
TEST(PptxWriter, TableCellAnchorRoundTrips) {
  using Grid = std::optional<std::vector<std::vector<std::string>>>;
  const std::vector<std::tuple<std::string, Grid, std::vector<std::string>>> cases = {
      {"middle", std::nullopt, {"ctr", "ctr", "ctr", "ctr"}},
      {"bottom", std::nullopt, {"b", "b", "b", "b"}},
      {"", std::nullopt, {"", "", "", ""}},
      {"bottom", Grid{{{"top", "middle"}, {""}}}, {"", "ctr", "b", "b"}},
      {"", Grid{{{"bottom"}}}, {"b", "", "", ""}},
  };
  for (const auto& [table_wide, cells, anchors] : cases) {
    SlideElement table = element(SlideElementKind::table);
    table.table = std::vector<std::vector<std::string>>{{"a", "b"}, {"c"}};
    table.style.vertical_align = table_wide;
    table.cell_vertical_align = cells;
    const Presentation deck = one_slide({table});
    const std::string xml = part(written(deck), "ppt/slides/slide1.xml");
    std::vector<std::string> got;  // the short row is padded
    for (std::size_t p = xml.find("<a:tcPr"); p != std::string::npos; p = xml.find("<a:tcPr", p + 1)) {
      const std::size_t end = xml.find('>', p);
      const std::size_t at = xml.find("anchor=\"", p);
      got.push_back(at < end ? xml.substr(at + 8, xml.find('"', at + 8) - at - 8) : "");
    }
    EXPECT_EQ(got, anchors) << table_wide;
    auto back = read_pptx(write_pptx(deck).value());
    ASSERT_TRUE(back.ok());
    const SlideElement& read = back.value().slides[0].elements.at(0);
    for (std::size_t r = 0; r < 2; ++r) {
      for (std::size_t c = 0; c < 2; ++c) {
        EXPECT_EQ(velmora_model::slides::cell_vertical_align(read, r, c), velmora_model::slides::cell_vertical_align(table, r, c))
            << table_wide << r << c;
      }
    }
  }
}

// Highlighted words go back as runs of their own, the highlight after the fill and before the
// typeface as the schema orders them, and read back as they were.
TEST(PptxWriter, HighlightsRoundTrip) {
  SlideElement box = element(SlideElementKind::textBox);
  box.text = "Plain pale green\nwords";
  box.text_marks = std::vector<velmora_model::slides::SlideTextMark>{{6, 19, "#98FB98"}};
  const std::string xml = part(written(one_slide({box})), "ppt/slides/slide1.xml");
  EXPECT_NE(xml.find("<a:t>Plain </a:t>"), std::string::npos) << xml;
  EXPECT_NE(xml.find("</a:solidFill><a:highlight><a:srgbClr val=\"98FB98\"/></a:highlight></a:rPr><a:t>pale green</a:t>"), std::string::npos)
      << xml;
  EXPECT_NE(xml.find("<a:highlight><a:srgbClr val=\"98FB98\"/></a:highlight></a:rPr><a:t>wo</a:t>"), std::string::npos) << xml;
  auto back = read_pptx(write_pptx(one_slide({box})).value());
  ASSERT_TRUE(back.ok());
  const SlideElement& read = back.value().slides[0].elements.at(0);
  EXPECT_EQ(read.text, box.text);
  EXPECT_EQ(read.text_marks, (std::vector<velmora_model::slides::SlideTextMark>{{6, 16, "#98FB98"}, {17, 19, "#98FB98"}}));
}

TEST(PptxWriter, PassthroughParts) {
  Presentation deck = one_slide({});
  SlideElement pic = element(SlideElementKind::image);
  pic.image_data_url = "data:image/gif;base64,R0lG";
  deck.slides[0].elements = {pic};
  auto pass = [](std::string path, std::string text) {
    return velmora_model::common::PassthroughPart{std::move(path), velmora_json::base64_encode(text)};
  };
  deck.passthrough = {pass("ppt/slideLayouts/slideLayout2.xml", "mine"), pass("ppt/slides/slide1.xml", "stale"),
                      pass("ppt/media/image1.gif", "stale"), pass("ppt/embeddings/data.bin", "b"),
                      pass("ppt/custom/blob", "c"), pass("ppt/fonts/f.FNTDATA", "f")};
  const SafeZipArchive a = written(deck);
  EXPECT_EQ(part(a, "ppt/slideLayouts/slideLayout2.xml"), "mine");
  EXPECT_EQ(part(a, "ppt/media/image1.gif"), "GIF");
  EXPECT_NE(part(a, "ppt/slides/slide1.xml"), "stale");
  const std::string types = part(a, "[Content_Types].xml");
  // Every part has a type: a Default for each extension (any case), an Override for a part
  // without one.
  for (const char* want : {"<Default Extension=\"bin\" ", "<Default Extension=\"fntdata\" ",
                           "<Override PartName=\"/ppt/custom/blob\" ContentType=\"application/octet-stream\"/>"}) {
    EXPECT_NE(types.find(want), std::string::npos) << want;
  }
  // Two decks written one after the other number their media from 1 each time, byte for byte.
  EXPECT_EQ(write_pptx(deck).value(), write_pptx(deck).value());
}

TEST(PptxWriter, PassthroughThatDoesNotDecodeFails) {
  Presentation deck;
  deck.passthrough = {{"ppt/x.xml", "not base64!"}};
  auto r = write_pptx(deck);
  ASSERT_FALSE(r.ok());
  EXPECT_TRUE(r.error().message().starts_with("ZIP/XML error: ")) << r.error().message();
  deck.passthrough = {{"../evil.xml", ""}};
  EXPECT_FALSE(write_pptx(deck).ok());
}

TEST(PptxWriter, TitlePlaceholderIsWrittenAsOne) {
  SlideElement title = element(SlideElementKind::textBox);
  title.id = "s1-title-2";
  title.text = "Plan";
  SlideElement body = element(SlideElementKind::textBox);
  body.text = "Body";
  Presentation deck = one_slide({body, title});
  deck.slides[0].title = "Plan";
  const std::string slide = part(written(deck), "ppt/slides/slide1.xml");
  EXPECT_NE(slide.find("<p:nvPr><p:ph type=\"title\"/></p:nvPr>"), std::string::npos) << slide;
  // The placeholder names the title: no slide name is needed for it.
  EXPECT_EQ(slide.find("<p:cSld name="), std::string::npos) << slide;
  auto bytes = write_pptx(deck);
  ASSERT_TRUE(bytes.ok());
  auto read = read_pptx(bytes.value());
  ASSERT_TRUE(read.ok());
  EXPECT_EQ(read.value().slides[0].title, "Plan");
}

}  // namespace

namespace {

// Lines listed at their levels, a styled table's header and bands, unwrapped text and shapes'
// gradient and picture fills come back from a save as they went in.
// Every look of an element's words the deck holds comes back from a pptx save (a table's cells
// give back their size, colour and face), and a table's outline comes back on its cells.
TEST(PptxWriter, TextLooksComeBack) {
  ElementStyle look;
  look.font_size_pt = 30;
  look.bold = true;
  look.italic = true;
  look.text_color = "#204080";
  look.font_family = "DejaVu Serif, serif";
  const struct {
    const char* name;
    SlideElementKind kind;
    std::function<void(ElementStyle&)> edit;
  } cases[] = {
      {"text box", SlideElementKind::textBox, [](ElementStyle&) {}},
      {"text box in capitals", SlideElementKind::textBox, [](ElementStyle& st) { st.all_caps = true; }},
      {"quoted face", SlideElementKind::textBox, [](ElementStyle& st) { st.font_family = "'DejaVu Serif', serif"; }},
      {"table", SlideElementKind::table, [](ElementStyle& st) {
         st.stroke = "#008000";
         st.stroke_width_pt = 2.5;
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SlideElement el = element(c.kind);
    el.style = look;
    c.edit(el.style);
    if (c.kind == SlideElementKind::table) el.table = std::vector<std::vector<std::string>>{{"a", "b"}, {"c", "d"}};
    else el.text = "Words";
    auto bytes = write_pptx(one_slide({el}));
    ASSERT_TRUE(bytes.ok());
    auto back = read_pptx(*bytes);
    ASSERT_TRUE(back.ok());
    const ElementStyle& got = back->slides.at(0).elements.at(0).style;
    EXPECT_EQ(got.font_size_pt, 30);
    EXPECT_EQ(got.text_color, "#204080");
    EXPECT_EQ(got.font_family, "DejaVu Serif, sans-serif");
    if (c.kind == SlideElementKind::textBox) {
      EXPECT_TRUE(got.bold);
      EXPECT_TRUE(got.italic);
      EXPECT_EQ(got.all_caps, el.style.all_caps);
    } else {
      EXPECT_EQ(got.stroke, "#008000");
      EXPECT_EQ(got.stroke_width_pt, 2.5);
    }
  }
  // A generic family alone names no face: the text stays in the theme's.
  SlideElement generic = element(SlideElementKind::textBox);
  generic.text = "Words";
  generic.style.font_family = "sans-serif";
  EXPECT_EQ(part(written(one_slide({generic})), "ppt/slides/slide1.xml").find("<a:latin"), std::string::npos);
}

// Listed lines hang their labels as far before the text as the widest label needs at the text's
// size; ordinary sizes keep the usual step.
TEST(PptxWriter, LabelsHangClearOfLargeText) {
  const struct {
    double size;
    const char* props;
  } cases[] = {
      {20, "<a:pPr marL=\"323850\" indent=\"-323850\" algn=\"l\"><a:buFont typeface=\"+mj-lt\"/><a:buAutoNum"},
      {40, "<a:pPr marL=\"635000\" indent=\"-635000\" algn=\"l\"><a:buFont typeface=\"+mj-lt\"/><a:buAutoNum"},
  };
  for (const auto& c : cases) {
    SlideElement el = element(SlideElementKind::textBox);
    el.text = "One\nTwo";
    el.style.font_size_pt = c.size;
    el.paragraphs = std::vector<velmora_model::slides::SlideParagraph>(2, {0, std::nullopt, "arabicPeriod"});
    const std::string slide = part(written(one_slide({el})), "ppt/slides/slide1.xml");
    EXPECT_NE(slide.find(c.props), std::string::npos) << c.size << "\n" << slide;
  }
}

// A line's marks go out as the nearest heads and tails at its start and end, sized against the
// line's width.
TEST(PptxWriter, LineEndsOfTheStyle) {
  using velmora_model::slides::LineEnd;
  const struct {
    const char* name;
    double width;
    const char* tag;
  } cases[] = {
      {"Arrow", 11.3, "<a:tailEnd type=\"triangle\" w=\"lg\" len=\"lg\"/>"},
      {"Line Arrow", 8, "<a:tailEnd type=\"arrow\" w=\"med\" len=\"med\"/>"},
      {"Circle", 4, "<a:tailEnd type=\"oval\" w=\"sm\" len=\"sm\"/>"},
      {"Square 45", 8, "<a:tailEnd type=\"diamond\" w=\"med\" len=\"med\"/>"},
      {"Square", 8, "<a:tailEnd type=\"square\" w=\"med\" len=\"med\"/>"},
  };
  for (const auto& c : cases) {
    SlideElement line = element(SlideElementKind::shape, 10, 10, 200, 0);
    line.shape = ShapeKind::line;
    line.style.stroke = "#C00000";
    line.style.stroke_width_pt = 2.8;
    line.style.line_end = LineEnd{c.name, "0 0 20 30", "M10 0l-10 30h20z", c.width, false};
    const std::string slide = part(written(one_slide({line})), "ppt/slides/slide1.xml");
    EXPECT_NE(slide.find(std::string(c.tag) + "</a:ln>"), std::string::npos) << c.name << "\n" << slide;
    EXPECT_EQ(slide.find("headEnd"), std::string::npos) << c.name;
  }
  SlideElement both = element(SlideElementKind::shape, 10, 10, 200, 0);
  both.shape = ShapeKind::line;
  both.style.stroke = "#C00000";
  both.style.line_start = LineEnd{"Circle", "", "", 3, true};
  both.style.line_end = LineEnd{"Arrow", "", "", 3, false};
  EXPECT_NE(part(written(one_slide({both})), "ppt/slides/slide1.xml")
                .find("<a:headEnd type=\"oval\" w=\"med\" len=\"med\"/><a:tailEnd type=\"triangle\" w=\"med\" len=\"med\"/>"),
            std::string::npos);
}

// Each named dash comes back on shapes and lines; a name not known and an outline not drawn
// leave a solid line.
TEST(PptxWriter, OutlineDashesComeBack) {
  const struct {
    ShapeKind shape;
    std::optional<std::string> stroke;
    std::string dash, back;
  } cases[] = {
      {ShapeKind::rect, "#C00000", "dash", "dash"},          {ShapeKind::ellipse, "#C00000", "sysDot", "sysDot"},
      {ShapeKind::line, "#C00000", "lgDashDot", "lgDashDot"}, {ShapeKind::star, "#C00000", "sysDashDotDot", "sysDashDotDot"},
      {ShapeKind::rect, "#C00000", "wavy", ""},              {ShapeKind::rect, std::nullopt, "dash", ""},
  };
  std::vector<SlideElement> shapes;
  for (const auto& c : cases) {
    SlideElement e = element(SlideElementKind::shape, 10, 10 + 30 * static_cast<double>(shapes.size()), 200, 20);
    e.id = "s" + std::to_string(shapes.size());
    e.shape = c.shape;
    e.style.stroke = c.stroke;
    e.style.stroke_dash = c.dash;
    shapes.push_back(e);
  }
  auto back = read_pptx(write_pptx(one_slide(shapes)).value());
  ASSERT_TRUE(back.ok());
  const auto& els = back.value().slides.at(0).elements;
  ASSERT_EQ(els.size(), std::size(cases));
  for (std::size_t i = 0; i < els.size(); ++i) EXPECT_EQ(els[i].style.stroke_dash, cases[i].back) << cases[i].dash;
}

// Lines spaced by a share of single spacing or by exact points come back so, on listed lines too;
// points stand where both are given.
TEST(PptxWriter, LineSpacingsComeBack) {
  const struct {
    std::optional<double> share, points;
    bool listed;
    std::optional<double> back_share, back_points;
  } cases[] = {
      {1.5, std::nullopt, false, 1.5, std::nullopt},
      {std::nullopt, 30, false, std::nullopt, 30},
      {std::nullopt, 14.5, true, std::nullopt, 14.5},
      {2, 30, false, std::nullopt, 30},
      {std::nullopt, std::nullopt, false, std::nullopt, std::nullopt},
  };
  std::vector<SlideElement> els;
  for (const auto& c : cases) {
    SlideElement e = element(SlideElementKind::textBox, 10, 10 + 60 * static_cast<double>(els.size()), 200, 50);
    e.id = "e" + std::to_string(els.size());
    e.text = "One\nTwo";
    e.style.line_spacing = c.share;
    e.style.line_height_pt = c.points;
    if (c.listed) e.paragraphs = std::vector<velmora_model::slides::SlideParagraph>(2, {0, "\xE2\x80\xA2"});
    els.push_back(e);
  }
  auto back = read_pptx(write_pptx(one_slide(els)).value());
  ASSERT_TRUE(back.ok());
  const auto& read = back.value().slides.at(0).elements;
  ASSERT_EQ(read.size(), std::size(cases));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].style.line_spacing, cases[i].back_share) << i;
    EXPECT_EQ(read[i].style.line_height_pt, cases[i].back_points) << i;
  }
}

// The room above and below paragraphs comes back, on listed lines too; none comes back as none.
TEST(PptxWriter, ParagraphRoomComesBack) {
  const struct {
    std::optional<double> before, after;
    bool listed;
  } cases[] = {{6, 12.5, false}, {std::nullopt, 3, true}, {10, std::nullopt, false}, {std::nullopt, std::nullopt, false}};
  std::vector<SlideElement> els;
  for (const auto& c : cases) {
    SlideElement e = element(SlideElementKind::textBox, 10, 10 + 60 * static_cast<double>(els.size()), 200, 50);
    e.id = "e" + std::to_string(els.size());
    e.text = "One\nTwo";
    e.style.space_before_pt = c.before;
    e.style.space_after_pt = c.after;
    e.style.line_spacing = 1.5;
    if (c.listed) e.paragraphs = std::vector<velmora_model::slides::SlideParagraph>(2, {0, "\xE2\x80\xA2"});
    els.push_back(e);
  }
  auto back = read_pptx(write_pptx(one_slide(els)).value());
  ASSERT_TRUE(back.ok());
  const auto& read = back.value().slides.at(0).elements;
  ASSERT_EQ(read.size(), std::size(cases));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].style.space_before_pt, cases[i].before) << i;
    EXPECT_EQ(read[i].style.space_after_pt, cases[i].after) << i;
    EXPECT_EQ(read[i].style.line_spacing, 1.5) << i;
  }
}

// A text box says so whatever its fill and outline, and comes back a text box with them; a
// filled shape with words stays a shape.
TEST(PptxWriter, TextBoxesStayTextBoxes) {
  const struct {
    SlideElementKind kind;
    std::optional<std::string> fill, stroke;
  } cases[] = {
      {SlideElementKind::textBox, "#FFE080", "#C00000"},
      {SlideElementKind::textBox, "#FFE080", std::nullopt},
      {SlideElementKind::textBox, std::nullopt, std::nullopt},
      {SlideElementKind::shape, "#FFE080", std::nullopt},
  };
  std::vector<SlideElement> els;
  for (const auto& c : cases) {
    SlideElement e = element(c.kind, 10, 10 + 60 * static_cast<double>(els.size()), 200, 50);
    e.id = "e" + std::to_string(els.size());
    e.text = "Words";
    if (c.kind == SlideElementKind::shape) e.shape = ShapeKind::rect;
    e.style.fill = c.fill;
    e.style.stroke = c.stroke;
    els.push_back(e);
  }
  const std::string bytes = write_pptx(one_slide(els)).value();
  auto back = read_pptx(bytes);
  ASSERT_TRUE(back.ok());
  const auto& read = back.value().slides.at(0).elements;
  ASSERT_EQ(read.size(), std::size(cases));
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(read[i].kind, cases[i].kind) << i;
    EXPECT_EQ(read[i].style.fill.has_value(), cases[i].fill.has_value()) << i;
    EXPECT_EQ(read[i].style.stroke.has_value(), cases[i].stroke.has_value()) << i;
  }
}

TEST(PptxWriter, ListsTableLooksAndFillsComeBack) {
  Presentation deck;
  Slide s;
  s.id = "s1";
  s.title = "Looks";
  s.layout = "blank";
  SlideElement list;
  list.id = "list";
  list.kind = SlideElementKind::textBox;
  list.width_pt = list.height_pt = 200;
  list.text = "One\nTwo\nThree\nPlain";
  list.paragraphs = std::vector<velmora_model::slides::SlideParagraph>{
      {0, "\xE2\x80\xA2", std::nullopt}, {1, std::nullopt, "romanLcParenR"}, {2, std::nullopt, std::nullopt}};
  list.style.no_wrap = true;
  list.style.all_caps = true;
  SlideElement table;
  table.id = "table";
  table.kind = SlideElementKind::table;
  table.width_pt = table.height_pt = 200;
  table.table = std::vector<std::vector<std::string>>{{"Head", "Er"}, {"a", "b"}, {"c", "d"}, {"e", "f"}};
  table.style.fill = "#E9EBF5";
  table.style.text_color = "#000000";
  table.table_look = velmora_model::slides::SlideTableLook{true, true, true, "#4472C4", "#FFFFFF", "#CFD5EA"};
  SlideElement shape;
  shape.id = "shape";
  shape.kind = SlideElementKind::shape;
  shape.shape = ShapeKind::rect;
  shape.width_pt = shape.height_pt = 100;
  shape.style.fill = "linear-gradient(90deg, #FF0000 0%, #0000FF 100%)";
  SlideElement pictured = shape;
  pictured.id = "pictured";
  pictured.style.fill =
      "url(data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAYAAAAfFcSJAAAADUlEQVR42mP8z8BQDwAEhQGAhKmMIQAAAABJRU5ErkJggg==)";
  s.elements = {list, table, shape, pictured};
  deck.slides = {s};
  auto bytes = write_pptx(deck);
  ASSERT_TRUE(bytes.ok());
  auto back = read_pptx(*bytes);
  ASSERT_TRUE(back.ok());
  const auto& els = back->slides.at(0).elements;
  ASSERT_EQ(els.size(), 4u);
  // The plain last line carries its buNone, which reads as a plain line.
  auto want = *list.paragraphs;
  want.push_back({});
  // Each line comes back where it was written: one step a level, the labels hanging one step.
  const double indents[][2] = {{25.5, 25.5}, {51, 25.5}, {51, 0}, {0, 0}};
  for (std::size_t i = 0; i < want.size(); ++i) {
    want[i].indent_pt = indents[i][0];
    want[i].hang_pt = indents[i][1];
  }
  EXPECT_EQ(els[0].paragraphs, want);
  EXPECT_TRUE(els[0].style.no_wrap);
  EXPECT_TRUE(els[0].style.all_caps);
  EXPECT_EQ(els[1].table_look, table.table_look);
  EXPECT_EQ(els[1].style.fill, "#E9EBF5");
  EXPECT_EQ(els[2].style.fill, shape.style.fill);
  EXPECT_EQ(els[3].style.fill, pictured.style.fill);
}

// A label's own size, colour and face, a list's start and a box's insets and line spacing come
// back from a save; a label without them and a box without them come back without, though the save
// names a face for every label.
TEST(PptxWriter, LabelLooksAndInsetsComeBack) {
  using velmora_model::slides::SlideParagraph;
  SlideElement looks;
  looks.id = "looks";
  looks.kind = SlideElementKind::textBox;
  looks.width_pt = looks.height_pt = 200;
  looks.text = "Dot\nCount\nPlain dot\nPlain count";
  SlideParagraph dot{0, "\xE2\x97\x8F", std::nullopt, 34, 34};
  dot.label_scale = 0.45;
  dot.label_color = "#C00000";
  dot.label_font = "DejaVu Sans, sans-serif";
  SlideParagraph count{0, std::nullopt, "arabicPeriod", 34, 34};
  count.label_scale = 1.5;
  count.start = 4;
  const SlideParagraph plain_dot{0, "\xE2\x80\xA2", std::nullopt, 34, 34}, plain_count{0, std::nullopt, "alphaLcParenR", 34, 34};
  looks.paragraphs = std::vector<SlideParagraph>{dot, count, plain_dot, plain_count};
  looks.style.insets = velmora_model::slides::TextInsets{0, 42.52, 14.17, 5.67};
  looks.style.line_spacing = 1.5;
  SlideElement plain = looks;
  plain.id = "plain";
  plain.paragraphs.reset();
  plain.style.insets.reset();
  plain.style.line_spacing.reset();
  auto bytes = write_pptx(one_slide({looks, plain}));
  ASSERT_TRUE(bytes.ok());
  auto back = read_pptx(*bytes);
  ASSERT_TRUE(back.ok());
  const auto& els = back->slides.at(0).elements;
  ASSERT_EQ(els.size(), 2u);
  EXPECT_EQ(els[0].paragraphs, looks.paragraphs);
  EXPECT_EQ(els[0].style.insets, looks.style.insets);
  EXPECT_EQ(els[0].style.line_spacing, 1.5);
  EXPECT_FALSE(els[1].style.insets);
  EXPECT_FALSE(els[1].style.line_spacing);
}

// Where each text box's and shape's text sits comes back from a save, a shape's middle and a text
// box's top as they were: said by nothing.
TEST(PptxWriter, TextPlacesBetweenTopAndBottomComeBack) {
  std::vector<SlideElement> els;
  for (const auto kind : {SlideElementKind::textBox, SlideElementKind::shape}) {
    for (const char* at : {"", "top", "middle", "bottom"}) {
      SlideElement e = element(kind);
      e.id = "e" + std::to_string(els.size());
      e.text = "Words";
      // Filled, a shape stays one.
      if (kind == SlideElementKind::shape) {
        e.shape = ShapeKind::rect;
        e.style.fill = "#FFE080";
      }
      velmora_model::slides::set_text_vertical_align(e, *at ? at : kind == SlideElementKind::shape ? "middle" : "top");
      els.push_back(e);
    }
  }
  auto bytes = write_pptx(one_slide(els));
  ASSERT_TRUE(bytes.ok());
  auto back = read_pptx(*bytes);
  ASSERT_TRUE(back.ok());
  const auto& got = back->slides.at(0).elements;
  ASSERT_EQ(got.size(), els.size());
  for (std::size_t i = 0; i < els.size(); ++i) {
    EXPECT_EQ(got[i].kind, els[i].kind) << i;
    EXPECT_EQ(got[i].style.vertical_align, els[i].style.vertical_align) << i;
    EXPECT_EQ(velmora_model::slides::text_vertical_align(got[i]), velmora_model::slides::text_vertical_align(els[i])) << i;
  }
}

}  // namespace
