/*
 * Decks are built in memory from XML strings through the fixture helpers, read with read_pptx, and
 * the resulting Presentation is compared with literal expectations; notes XML also goes straight
 * to parse_notes_xml. The cases run from slide size, slide list and deck settings to notes,
 * pictures and charts, then to reads that must fail, and end with a deck stored on disk. Most deck
 * tests go through read_ok, which reports a failed read but carries on with an empty Presentation,
 * so size checks have to come before indexing. Passthrough is checked as a list of part paths,
 * which shows what the reader consumed and what it left for a later save.
 */
#include "velmora/ooxml/pptx_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "pptx/pptx_fixture.h"
#include "velmora/json/base64.h"

namespace {

using namespace velmora_ooxml::pptx;
using pptx_test::deck;
using pptx_test::package;
using pptx_test::para;
using pptx_test::presentation_xml;
using pptx_test::rel;
using pptx_test::rels_xml;
using pptx_test::slide_xml;
using pptx_test::sp;
using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTheme;
using velmora_model::slides::SlideTransition;

// A failed read is recorded with EXPECT, which does not stop the calling test, and an empty
// Presentation comes back. Callers therefore assert the slide count before they index into slides.
// The local variable hides the fixture function of the same name inside this body.
Presentation read_ok(const std::string& bytes) {
  auto deck = read_pptx(bytes);
  EXPECT_TRUE(deck.ok()) << (deck.ok() ? "" : deck.error().message());
  return deck.ok() ? deck.value() : Presentation{};
}

// Keeps the reader's order and drops the contents, so a comparison with a literal list also pins
// the order in which parts are kept.
std::vector<std::string> passthrough_paths(const Presentation& d) {
  std::vector<std::string> out;
  for (const auto& p : d.passthrough) out.push_back(p.path);
  return out;
}

// Its one text also serves as a marker: with no title placeholder the slide's title is taken from
// it, so a title of "Hello" proves that this part was the one read.
const std::string kSlide = slide_xml(sp(para("Hello")));

// Sizes in the file are in EMU, 12700 to a point: 9144000 / 12700 = 720 and 6858000 / 12700 = 540.
// Values are whole numbers, so "9144000.0" and "9.1e6" are not read and the width falls back to
// 960. A missing element gives the same 960 by 540. The aspect follows from the size: 720 by 540
// is 4:3, while 612 by 792 matches neither known ratio and becomes custom.
TEST(PptxReader, SlideSizeAndAspect) {
  struct Case {
    const char* sld_sz;
    double width, height;
    SlideAspect aspect;
  };
  const Case cases[] = {
      {"", 960, 540, SlideAspect::widescreen16x9},
      {"<p:sldSz cx=\"9144000\" cy=\"6858000\"/>", 720, 540, SlideAspect::standard4x3},
      {"<p:sldSz cx=\"12192000\" cy=\"6858000\"/>", 960, 540, SlideAspect::widescreen16x9},
      {"<p:sldSz cx=\"7772400\" cy=\"10058400\"/>", 612, 792, SlideAspect::custom},
      {"<p:sldSz cx=\"9144000.0\" cy=\"6858000\"/>", 960, 540, SlideAspect::widescreen16x9},
      {"<p:sldSz cx=\"9.1e6\" cy=\"+6858000\"/>", 960, 540, SlideAspect::widescreen16x9},
      // A side of zero or less is unreadable: the deck keeps a size it can show.
      {"<p:sldSz cx=\"0\" cy=\"-6858000\"/>", 960, 540, SlideAspect::widescreen16x9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sld_sz);
    const Presentation p = read_ok(deck({kSlide}, {}, c.sld_sz));
    // Exact comparison of doubles is fine here, as each size in the table divides by 12700 without
    // a remainder.
    EXPECT_EQ(p.width_pt, c.width);
    EXPECT_EQ(p.height_pt, c.height);
    EXPECT_EQ(p.aspect, c.aspect);
  }
}

TEST(PptxReader, SlideList) {
  // The id "256" is no relationship id, so r:id names it; rId7 is not among the relationships,
  // so the first slide is looked for at slide1.xml.
  const std::string pres = presentation_xml("<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId7\"/></p:sldIdLst>");
  // No relationships part is passed in, so the slide can be found only by its fallback name, made
  // from its place in the list.
  Presentation p = read_ok(package({{"ppt/presentation.xml", pres}, {"ppt/slides/slide1.xml", kSlide}}));
  ASSERT_EQ(p.slides.size(), 1u);
  EXPECT_EQ(p.slides[0].title, "Hello");

  // The first listed slide is missing: the second keeps its number.
  const std::string two = presentation_xml(
      "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/><p:sldId id=\"257\" r:id=\"rId2\"/></p:sldIdLst><bad");
  // The list string ends in an unfinished tag after the closing sldIdLst. The two entries come
  // before the syntax error, so they must still count.
  p = read_ok(package({{"ppt/presentation.xml", two},
                       {"ppt/_rels/presentation.xml.rels",
                        rels_xml(rel("rId1", "slide", "slides/gone.xml") + rel("rId2", "slide", "slides/s2.xml"))},
                       {"ppt/slides/s2.xml", kSlide}}));
  ASSERT_EQ(p.slides.size(), 1u);
  // Numbers come from the place in the slide list, not from the slides that could be read or from
  // the file name: s2.xml is listed second, so the slide is "slide-2" and its elements start with
  // "s2-", although it is the only one in the deck.
  EXPECT_EQ(p.slides[0].id, "slide-2");
  EXPECT_EQ(p.slides[0].elements[0].id, "s2-el-1");

  // A slide listed twice is read once.
  const std::string twice = presentation_xml(
      "<p:sldIdLst><p:sldId id=\"256\" r:id=\"rId1\"/><p:sldId id=\"257\" r:id=\"rId1\"/></p:sldIdLst>");
  p = read_ok(package({{"ppt/presentation.xml", twice},
                       {"ppt/_rels/presentation.xml.rels", rels_xml(rel("rId1", "slide", "slides/slide1.xml"))},
                       {"ppt/slides/slide1.xml", kSlide}}));
  // Both entries have their own id, 256 and 257, but point at the same relationship; the part they
  // lead to decides that they are one slide.
  EXPECT_EQ(p.slides.size(), 1u);
}

TEST(PptxReader, DeckSettings) {
  // The settings element is found by its local name, under whatever prefix and inside an extension
  // list as well as directly in the presentation. Each attribute is judged on its own: an empty
  // accent is still a given value and replaces the theme's, whereas an empty footerText means no
  // footer.
  const std::string meta =
      "<p:extLst><p:ext uri=\"x\"><v:deckMeta xmlns:v=\"u\" showSlideNumbers=\"true\" footerText=\"\" accent=\"\" "
      "themeName=\"A &amp; B\" fontBody=\"Serif\"/></p:ext></p:extLst>";
  Presentation p = read_ok(deck({kSlide}, {}, meta));
  // The flag is written as "1"; the word "true" does not switch slide numbers on.
  EXPECT_FALSE(p.show_slide_numbers);
  EXPECT_FALSE(p.footer_text);
  // The expected theme starts from deep_sea because attributes that are absent leave that theme's
  // values in place. Here just accent, name and body font are overwritten, with the entity in the
  // name decoded.
  SlideTheme want = SlideTheme::deep_sea();
  want.accent = "";
  want.name = "A & B";
  want.font_body = "Serif";
  EXPECT_EQ(p.theme, want);

  p = read_ok(deck({kSlide}, {}, "<velm:deckMeta showSlideNumbers=\"1\" footerText=\"F\"/>"));
  EXPECT_TRUE(p.show_slide_numbers);
  EXPECT_EQ(p.footer_text, "F");
}

TEST(PptxReader, TitleDeckWhenNoSlideReads) {
  // Creator is filled in so that the author check below can show it being dropped when the title
  // deck is made.
  const std::string core =
      "<cp:coreProperties xmlns:cp=\"c\" xmlns:dc=\"d\"><dc:title>Plan</dc:title><dc:creator>Ayşe</dc:creator>"
      "</cp:coreProperties>";
  // There is no slide list and no slide part, so nothing can be read as a slide. The size of 720
  // by 540, the slide-number flag and the picture are there to show that none of them carries over
  // into the deck made instead.
  const Presentation p = read_ok(package({{"ppt/presentation.xml", presentation_xml("<p:sldSz cx=\"9144000\" cy=\"6858000\"/>"
                                                                                     "<velm:deckMeta showSlideNumbers=\"1\"/>")},
                                          {"docProps/core.xml", core},
                                          {"ppt/media/image1.png", "x"}}));
  EXPECT_EQ(p.metadata.title, "Plan");
  EXPECT_EQ(p.metadata.author, "");
  // The file's 9144000 EMU would be 720 points; 960 shows that the replacement deck starts from
  // default settings and takes the title alone from what the checks here cover.
  EXPECT_EQ(p.width_pt, 960);
  EXPECT_FALSE(p.show_slide_numbers);
  // The unread picture is not kept either, unlike in a deck whose slides could be read.
  EXPECT_TRUE(p.passthrough.empty());
  ASSERT_EQ(p.slides.size(), 1u);
  const Slide& s = p.slides[0];
  EXPECT_EQ(s.id, "slide-1");
  EXPECT_EQ(s.title, "Plan");
  EXPECT_EQ(s.layout, "title");
  EXPECT_EQ(s.transition, SlideTransition::fade);
  // An ASSERT, since the lines after it index both elements and would run past the end of a
  // shorter list.
  ASSERT_EQ(s.elements.size(), 2u);
  EXPECT_EQ(s.elements[0].id, "el-title");
  EXPECT_EQ(s.elements[0].text, "Plan");
  EXPECT_EQ(s.elements[0].style.font_size_pt, 44);
  EXPECT_TRUE(s.elements[0].style.bold);
  EXPECT_EQ(s.elements[1].id, "el-subtitle");
  EXPECT_EQ(s.elements[1].text, "");
  EXPECT_EQ(s.elements[1].style.text_color, "#94a3b8");
  EXPECT_EQ(s.elements[1].style.corner_radius_pt, 6);
}

TEST(PptxReader, NotesText) {
  const std::string fields =
      "<p:notes><p:cSld><p:spTree><p:sp><p:txBody>" + para("A") + para("B") +
      "</p:txBody></p:sp><p:sp><p:txBody><a:p><a:fld type=\"slidenum\"><a:t>3</a:t></a:fld></a:p></p:txBody></p:sp>"
      "</p:spTree></p:cSld></p:notes>";
  // Without a body placeholder the first shape with text is the notes.
  EXPECT_EQ(parse_notes_xml(fields), "A\nB");
  // With a body placeholder only its text is the notes: no slide number in every note.
  const std::string with_body =
      "<p:notes><p:cSld><p:spTree><p:sp><p:nvSpPr><p:nvPr><p:ph type=\"sldImg\"/></p:nvPr></p:nvSpPr><p:txBody>" +
      para("img") + "</p:txBody></p:sp><p:sp><p:nvSpPr><p:nvPr><p:ph type=\"body\" idx=\"1\"/></p:nvPr></p:nvSpPr>"
      "<p:txBody>" + para(" A ") + para("B &amp; C") + "</p:txBody></p:sp><p:sp><p:nvSpPr><p:nvPr><p:ph type=\"sldNum\"/>"
      "</p:nvPr></p:nvSpPr><p:txBody><a:p><a:fld><a:t>3</a:t></a:fld></a:p></p:txBody></p:sp></p:spTree></p:cSld></p:notes>";
  // Trimming applies to the joined text, not to each paragraph: the blank before "A" goes, the one
  // after it stays because a line feed follows.
  EXPECT_EQ(parse_notes_xml(with_body), "A \nB & C");
  // An empty first argument gives a shape without a placeholder, which the last case needs for its
  // loose text.
  auto shape = [](std::string_view ph, std::string_view body) {
    return "<p:sp><p:nvSpPr><p:nvPr>" + std::string(ph) + "</p:nvPr></p:nvSpPr><p:txBody>" + std::string(body) +
           "</p:txBody></p:sp>";
  };
  auto notes = [](const std::string& shapes) { return "<p:notes><p:cSld><p:spTree>" + shapes + "</p:spTree></p:cSld></p:notes>"; };
  const std::pair<std::string, std::string> cases[] = {
      // A body holding fields keeps what they show, with its line breaks.
      {notes(shape("<p:ph type=\"body\" idx=\"1\"/>",
                   "<a:p><a:r><a:t>Due </a:t></a:r><a:fld type=\"datetime1\"><a:t>3/4/2024</a:t></a:fld><a:br/>"
                   "<a:r><a:t>page </a:t></a:r><a:fld type=\"slidenum\"><a:t>2</a:t></a:fld></a:p>")),
       "Due 3/4/2024\npage 2"},
      // An empty body: the first text shape that is not the slide picture or its number.
      {notes(shape("<p:ph type=\"sldImg\"/>", para("img")) + shape("<p:ph type=\"sldNum\"/>", para("4")) +
             shape("<p:ph type=\"body\"/>", "<a:p/>") + shape("", para("Loose words"))),
       "Loose words"},
  };
  // Without a slide number as second argument the field keeps the text stored in the file, here
  // "2".
  for (const auto& [xml, want] : cases) EXPECT_EQ(parse_notes_xml(xml), want);
  // Read with its slide, a slide-number field shows that slide's number.
  EXPECT_EQ(parse_notes_xml(cases[0].first, 5), "Due 3/4/2024\npage 5");
  // Trimming covers the no-break space and the ideographic space as well as ASCII blanks. The
  // paragraph stands outside any shape and the XML breaks off after it, yet its text is still
  // found.
  EXPECT_EQ(parse_notes_xml("<p:notes>" + para("\xC2\xA0kept\xE3\x80\x80") + "<broken"), "kept");
}

TEST(PptxReader, PartsReadIntoTheDeckAreConsumed) {
  // The content need not be a real picture, because it is compared as base64 of the same bytes.
  const std::string png = "\x89PNG\r\n\x1a\nfake";
  // The series has literal categories and values and the chart has no title, so the title expected
  // further down, "Chart", is the reader's own default.
  const std::string chart =
      "<c:chartSpace><c:chart><c:plotArea><c:lineChart><c:ser><c:cat><c:strLit><c:pt idx=\"0\"><c:v>Q1</c:v></c:pt>"
      "</c:strLit></c:cat><c:val><c:numLit><c:pt idx=\"0\"><c:v>3</c:v></c:pt></c:numLit></c:val></c:ser>"
      "</c:lineChart></c:plotArea></c:chart></c:chartSpace>";
  // Four frames give three elements. The first two pictures share one relationship, the second of
  // them without a frame of its own; the third points outside the package and yields nothing; the
  // chart comes last, so its number shows whether the dropped picture was counted.
  const std::string tree =
      "<p:pic><p:blipFill><a:blip r:embed=\"rIdP\"/></p:blipFill><p:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext "
      "cx=\"1270000\" cy=\"1270000\"/></a:xfrm></p:spPr></p:pic>"
      "<p:pic><p:blipFill><a:blip r:embed=\"rIdP\"/></p:blipFill></p:pic>"
      "<p:pic><p:blipFill><a:blip r:embed=\"rIdX\"/></p:blipFill></p:pic>"
      "<p:graphicFrame><a:graphic><a:graphicData><c:chart r:id=\"rIdC\"/></a:graphicData></a:graphic></p:graphicFrame>";
  const std::string notes = "<p:notes>" + para("Say hi") + "</p:notes>";
  const std::string bytes = deck(
      {slide_xml(tree, "<p:bg><p:bgPr><a:blipFill><a:blip r:embed=\"rIdB\"/></a:blipFill></p:bgPr></p:bg>")},
      {{"ppt/slides/_rels/slide1.xml.rels",
        rels_xml(rel("rIdP", "image", "../media/image1.png") + rel("rIdB", "image", "../media/bg.jpeg") +
                 "<Relationship Id=\"rIdX\" Type=\"image\" Target=\"http://example.com/x.png\" TargetMode=\"External\"/>" +
                 rel("rIdC", "chart", "../charts/chart1.xml") + rel("rIdN", "notesSlide", "../notesSlides/notesSlide1.xml"))},
       {"ppt/media/image1.png", png},
       {"ppt/media/bg.jpeg", "jpeg"},
       {"ppt/media/unused.png", "u"},
       {"ppt/charts/chart1.xml", chart},
       {"ppt/charts/_rels/chart1.xml.rels", rels_xml("")},
       {"ppt/notesSlides/notesSlide1.xml", notes},
       {"ppt/notesSlides/_rels/notesSlide1.xml.rels", rels_xml("")},
       {"ppt/slideLayouts/slideLayout1.xml", "<p:sldLayout/>"},
       {"ppt/theme/theme1.xml", "<a:theme/>"},
       {"docProps/app.xml", "<Properties/>"}});
  const Presentation p = read_ok(bytes);
  ASSERT_EQ(p.slides.size(), 1u);
  const Slide& s = p.slides[0];
  // Nothing in the slide's XML mentions the notes; they are reached through the slide's notesSlide
  // relationship.
  EXPECT_EQ(s.notes, "Say hi");
  // The part's content is just the word "jpeg", so the image type in the data URL cannot come from
  // looking at the bytes.
  EXPECT_EQ(s.background, "url(data:image/jpeg;base64," + velmora_json::base64_encode("jpeg") + ")");
  ASSERT_EQ(s.elements.size(), 3u);
  EXPECT_EQ(s.elements[0].kind, SlideElementKind::image);
  EXPECT_EQ(s.elements[0].image_data_url, "data:image/png;base64," + velmora_json::base64_encode(png));
  // 1270000 EMU / 12700 = 100 points.
  EXPECT_EQ(s.elements[0].width_pt, 100);
  EXPECT_EQ(s.elements[1].image_data_url, s.elements[0].image_data_url);
  // The second picture has no xfrm, so 80 is the default left edge for pictures.
  EXPECT_EQ(s.elements[1].x_pt, 80);
  EXPECT_EQ(s.elements[2].kind, SlideElementKind::chart);
  // The number is the place among the elements kept: two pictures come before it, and the external
  // one takes no number.
  EXPECT_EQ(s.elements[2].id, "s1-cht-3");
  const SlideChartData want{velmora_model::calc::ChartKind::Line, "Chart", {"Q1"}, {3}};
  EXPECT_EQ(s.elements[2].chart, want);
  // Layouts, themes and unread media travel on; notes and media read into the deck are written
  // afresh and so are not kept. A deck from another program also keeps its presentation part,
  // slides and charts, for a save to build on.
  const std::vector<std::string> want_paths = {"docProps/app.xml",
                                               "ppt/_rels/presentation.xml.rels",
                                               "ppt/charts/_rels/chart1.xml.rels",
                                               "ppt/charts/chart1.xml",
                                               "ppt/media/unused.png",
                                               "ppt/presentation.xml",
                                               "ppt/slideLayouts/slideLayout1.xml",
                                               "ppt/slides/_rels/slide1.xml.rels",
                                               "ppt/slides/slide1.xml",
                                               "ppt/theme/theme1.xml"};
  // Absent from the list are image1.png, bg.jpeg, the notes part and its relationships. The
  // charts' relationships stay with the chart. The comparison is by order too, and the expected
  // paths are sorted.
  EXPECT_EQ(passthrough_paths(p), want_paths);
}

TEST(PptxReader, Failures) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string message;
  };
  // 0xff can never occur in UTF-8, so the entry is refused before any question of XML arises.
  const std::string bad_utf8 = "<p:sld>\xff</p:sld>";
  // An empty message matches any error, since every string starts with the empty one; the first
  // case therefore checks only that reading fails. The others also pin the name of the entry at
  // fault.
  const Case cases[] = {
      {"not an archive", "PK\x03\x04", ""},
      {"no presentation part", package({{"ppt/slides/slide1.xml", kSlide}}),
       "ZIP/XML error: Missing required container entry: ppt/presentation.xml"},
      {"presentation part not UTF-8", package({{"ppt/presentation.xml", "<p:presentation>\xfe"}}),
       "ZIP/XML error: Invalid UTF-8 in entry ppt/presentation.xml"},
      {"slide part not UTF-8", deck({bad_utf8}), "ZIP/XML error: Invalid UTF-8 in entry ppt/slides/slide1.xml"},
      {"slide relationships not UTF-8", deck({kSlide}, {{"ppt/slides/_rels/slide1.xml.rels", "\xc3"}}),
       "ZIP/XML error: Invalid UTF-8 in entry ppt/slides/_rels/slide1.xml.rels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto r = read_pptx(c.bytes);
    // Must be an ASSERT: the next line asks for the error, which exists only when the read failed.
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.error().message().starts_with(c.message)) << r.error().message();
  }
  // Notes that are not UTF-8 only leave the notes empty.
  const Presentation p = read_ok(deck({kSlide}, {{"ppt/slides/_rels/slide1.xml.rels",
                                                  rels_xml(rel("rIdN", "notesSlide", "../notesSlides/n.xml"))},
                                                 {"ppt/notesSlides/n.xml", "<p:notes>\xff</p:notes>"}}));
  // Contrast with the slide part and its relationships above, where the same kind of bad byte
  // fails the whole read.
  EXPECT_EQ(p.slides.at(0).notes, "");
}

}  // namespace

namespace {

// A deck of ours as LibreOffice saves it again: its own master, twelve layouts, notes pages with
// slide-number placeholders, and a chart with a cached series (kept, as in any deck from
// another program).
TEST(PptxReader, LibreOfficeResave) {
  // The path is built from a source directory macro supplied by the build. Binary mode keeps the
  // archive's bytes as they are on platforms that translate line ends.
  std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/libs/velmora-zipxml/tests/fixtures/packages/libreoffice.pptx",
                   std::ios::binary);
  // The extra parentheses around the first iterator keep this from being parsed as a function
  // declaration. If the file could not be opened, bytes is simply empty, and the trouble shows up
  // in read_ok.
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const Presentation p = read_ok(bytes);
  EXPECT_EQ(p.metadata.title, "Velmora deck");
  EXPECT_EQ(p.width_pt, 960);
  ASSERT_EQ(p.slides.size(), 3u);
  const Slide& s1 = p.slides[0];
  EXPECT_EQ(s1.title, "Quarterly Review");
  EXPECT_EQ(s1.notes, "Speaker note one");
  EXPECT_EQ(s1.background, "#0B192C");
  ASSERT_EQ(s1.elements.size(), 2u);
  EXPECT_EQ(s1.elements[1].kind, SlideElementKind::shape);
  EXPECT_EQ(s1.elements[1].shape, ShapeKind::ellipse);
  EXPECT_EQ(s1.elements[1].text, "Ellipse label");
  EXPECT_EQ(s1.elements[1].style.fill, "#38BDF8");
  // The tolerance leaves room for a position that another program has rounded when it saved the
  // deck again.
  EXPECT_NEAR(s1.elements[1].x_pt, 600, 0.1);
  const Slide& s2 = p.slides[1];
  EXPECT_EQ(s2.transition, SlideTransition::fade);
  ASSERT_EQ(s2.elements.size(), 2u);
  const std::vector<std::vector<std::string>> table = {{"Fruit", "Count"}, {"Apple", "12"}, {"Pear", "7"}};
  EXPECT_EQ(s2.elements[0].table, table);
  const SlideChartData chart{velmora_model::calc::ChartKind::Bar, "Sales", {"Q1", "Q2"}, {3, 5}};
  EXPECT_EQ(s2.elements[1].chart, chart);
  // A hidden slide is still read in full and stays in the list; the flag is all that sets it
  // apart.
  EXPECT_TRUE(p.slides[2].hidden);
  EXPECT_EQ(p.slides[2].title, "Hidden slide text");
  const auto paths = passthrough_paths(p);
  // The last of the twelve layouts stands for the set. The loop below checks the opposite for
  // notes: they were read into the slides, so their parts must not be kept as well.
  EXPECT_NE(std::find(paths.begin(), paths.end(), "ppt/slideLayouts/slideLayout12.xml"), paths.end());
  for (const std::string& path : paths) EXPECT_FALSE(path.starts_with("ppt/notesSlides/")) << path;
}

}  // namespace
