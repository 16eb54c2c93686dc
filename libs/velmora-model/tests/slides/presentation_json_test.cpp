#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

#include "velmora/model/slides/presentation_json.h"
#include "writer/json_test_support.h"

namespace velmora_model::slides {
namespace {

using test::Case;

const test::PayloadReaders<Presentation> kReaders{read_presentation_json,
                                                  read_presentation_buffered,
                                                  read_presentation_value};

std::string write(const Presentation& deck) {
  std::string out;
  write_presentation_json(deck, out);
  return out;
}

std::string deck_with_slide(const std::string& slide) {
  return R"({"widthPt":960,"heightPt":540,"slides":[)" + slide + "]}";
}

std::string deck_with_element(const std::string& element) {
  return deck_with_slide(R"({"id":"s1","title":"T","layout":"blank","elements":[)" + element +
                         "]}");
}

constexpr const char* kDeepSea =
    R"({"name":"Deep Sea Glass","background":"#0b192c","surface":"#122640",)"
    R"("primary":"#38bdf8","accent":"#2dd4bf","textPrimary":"#f1f5f9","textMuted":"#94a3b8",)"
    R"("fontHeading":"Inter, -apple-system, sans-serif",)"
    R"("fontBody":"Inter, -apple-system, sans-serif"})";

constexpr const char* kEmptyMetadata =
    R"({"title":"","author":"","subject":"","keywords":"","createdAt":null,"modifiedAt":null,)"
    R"("language":null})";

struct StringCase {
  std::string json;
  const char* value;
  const char* content = nullptr;
  const char* text = nullptr;
};

void expect(const StringCase& c) {
  test::expect_case(kReaders, Case{c.json.c_str(), c.value, c.content, c.text});
}

constexpr const char* kElement =
    R"("id":"e1","kind":"textBox","xPt":10,"yPt":20,"widthPt":100,"heightPt":50)";

TEST(PresentationJsonTest, ReadingCases) {
  const StringCase cases[] = {
      {R"({"widthPt":960,"heightPt":540,"slides":[]})", "ok"},
      {R"({"widthPt":960,"heightPt":540})", "missing field `slides`"},
      {R"({"slides":[]})", "missing field `widthPt`"},
      {R"({"widthPt":960,"heightPt":540,"aspect":"square"})",
       "unknown variant `square`, expected one of `widescreen16x9`, `standard4x3`, `custom`"},
      {R"({"theme":{},"aspect":"x","widthPt":1,"heightPt":1,"slides":[]})",
       "unknown variant `x`, expected one of `widescreen16x9`, `standard4x3`, `custom`",
       "missing field `name`", "missing field `name` at line 1 column 11"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"aspect":{"custom":null}})", "ok"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"aspect":{"custom":1}})",
       "invalid type: integer `1`, expected unit"},
      {R"({"widthPt":"960","heightPt":540,"slides":[]})",
       "invalid type: string \"960\", expected f64"},
      {R"({"widthPt":null,"heightPt":540,"slides":[]})", "invalid type: null, expected f64"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"footerText":null,"showSlideNumbers":true})",
       "ok"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"theme":null})",
       "invalid type: null, expected struct SlideTheme"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"theme":{"name":"x"}})",
       "missing field `background`"},
      {R"({"widthPt":960,"heightPt":540,"slides":[],"theme":["a","b","c","d","e","f","g","h"]})",
       "invalid length 8, expected struct SlideTheme with 9 elements"},
      {R"(null)", "invalid type: null, expected struct Presentation"},
      {R"([])", "invalid length 2, expected struct Presentation with 9 elements"},
      {R"([null,"custom",100,200])", "invalid type: null, expected struct DocumentMetadata"},
      {R"([{"title":"","author":"","subject":"","keywords":""},"custom",100,200])",
       "invalid length 7, expected struct Presentation with 9 elements"},
      {R"([{"title":"","author":"","subject":"","keywords":""},"custom",100,200,)" +
           std::string(kDeepSea) + R"(,false,null,[],[],0])",
       "invalid length 10, expected fewer elements in array",
       "invalid length 10, expected 9 elements in sequence", "trailing characters at line 1"},
      // Slides.
      {deck_with_slide(R"({"id":"s","title":"t","layout":"l","elements":[],"notes":null})"),
       "invalid type: null, expected a string"},
      {deck_with_slide(R"({"layout":"l","elements":[]})"), "missing field `id`"},
      {deck_with_slide(R"({"id":"s","title":"a","title":"b","layout":"l","elements":[]})"), "ok",
       "duplicate field `title`", "duplicate field `title` at line 1 column"},
      {deck_with_slide(R"({"id":"s","title":"t","layout":"l","elements":[],"transition":"Fade"})"),
       "unknown variant `Fade`, expected one of `none`, `fade`, `slideLeft`, `zoom`"},
      {deck_with_slide(R"({"id":"s","title":"t","layout":"l","elements":[],"transition":null})"),
       "invalid type: null, expected string or map", nullptr, "expected value at line 1"},
      {deck_with_slide(R"(["s","t","l"])"),
       "invalid length 4, expected struct Slide with 8 elements"},
      {deck_with_slide(R"(["s","t","l",null,[]])"), "ok"},
      {deck_with_slide(R"(5)"), "invalid type: integer `5`, expected struct Slide"},
      // Elements.
      {deck_with_element("{" + std::string(kElement) + R"(,"shape":"hexagon"})"),
       "unknown variant `hexagon`, expected one of `rect`, `roundedRect`, `ellipse`, `triangle`, "
       "`diamond`, `arrowRight`, `line`, `star`, `callout`"},
      {deck_with_element("{" + std::string(kElement) + R"(,"kind":"shape"})"), "ok",
       "duplicate field `kind`", "duplicate field `kind` at line 1"},
      {deck_with_element(R"({"id":"e","kind":"text","xPt":0,"yPt":0,"widthPt":1,"heightPt":1})"),
       "unknown variant `text`, expected one of `textBox`, `shape`, `image`, `table`, `chart`"},
      {deck_with_element(R"({"id":"e","kind":"shape","xPt":0,"yPt":0,"widthPt":1})"),
       "missing field `heightPt`"},
      {deck_with_element("{" + std::string(kElement) + R"(,"style":null})"),
       "invalid type: null, expected struct ElementStyle"},
      {deck_with_element("{" + std::string(kElement) + R"(,"style":{"align":"centre"}})"),
       "unknown variant `centre`, expected one of `left`, `center`, `right`, `justify`"},
      {deck_with_element("{" + std::string(kElement) + R"(,"zIndex":-3})"), "ok"},
      {deck_with_element("{" + std::string(kElement) + R"(,"zIndex":2.0})"),
       "invalid type: floating point `2.0`, expected i32"},
      {deck_with_element("{" + std::string(kElement) + R"(,"zIndex":3000000000})"),
       "invalid value: integer `3000000000`, expected i32"},
      {deck_with_element("{" + std::string(kElement) + R"(,"rotationDeg":null})"),
       "invalid type: null, expected f64"},
      {deck_with_element("{" + std::string(kElement) + R"(,"table":[["a"],[1]]})"),
       "invalid type: integer `1`, expected a string"},
      {deck_with_element(R"({"id":"e","kind":"image","xPt":0,"yPt":0,"widthPt":1,"heightPt":1,)"
                         R"("locked":true,"table":[["a","b"],[]]})"),
       "ok"},
      {deck_with_element(R"(["e","chart",0,0,1,1])"), "ok"},
      {deck_with_element(R"(["e","chart",0,0,1])"),
       "invalid length 5, expected struct SlideElement with 22 elements"},
      // Charts.
      {deck_with_element("{" + std::string(kElement) +
                         R"(,"chart":{"kind":"Bar","title":"","labels":[],"values":[]}})"),
       "unknown variant `Bar`, expected one of `bar`, `line`, `area`, `pie`, `scatter`"},
      {deck_with_element("{" + std::string(kElement) +
                         R"(,"chart":{"kind":"pie","title":"","labels":[]}})"),
       "missing field `values`"},
      {deck_with_element("{" + std::string(kElement) +
                         R"(,"chart":{"kind":"pie","title":"","labels":[],"values":[null]}})"),
       "invalid type: null, expected f64"},
      {deck_with_element("{" + std::string(kElement) + R"(,"chart":["line","t",["a"]]})"),
       "invalid length 3, expected struct SlideChartData with 7 elements"},
  };
  for (const auto& c : cases) expect(c);
}

TEST(PresentationJsonTest, MinimalDeckTakesDefaultsAndWritesAllNineKeys) {
  Presentation deck;
  ASSERT_EQ(test::read_three(kReaders, R"({"widthPt":960,"heightPt":540,"slides":[]})", &deck).text,
            "ok");
  EXPECT_EQ(deck.aspect, SlideAspect::widescreen16x9);
  EXPECT_EQ(deck.theme, SlideTheme::deep_sea());
  EXPECT_FALSE(deck.footer_text.has_value());
  EXPECT_EQ(write(deck), std::string(R"({"metadata":)") + kEmptyMetadata +
                             R"(,"aspect":"widescreen16x9","widthPt":960.0,"heightPt":540.0,)"
                             R"("theme":)" + kDeepSea +
                             R"(,"showSlideNumbers":false,"footerText":null,"slides":[],)"
                             R"("passthrough":[]})");
}

TEST(PresentationJsonTest, SlideAndElementDefaults) {
  Presentation deck;
  const std::string text = deck_with_slide(
      R"({"id":"s","title":"t","layout":"l","transition":{"fade":null},"elements":[)"
      R"({"id":"a","kind":"textBox","xPt":10,"yPt":0,"widthPt":1,"heightPt":1},)"
      R"({"id":"b","kind":"shape","xPt":0,"yPt":0,"widthPt":1,"heightPt":1,"style":{}},)"
      R"({"id":"c","kind":"shape","xPt":0,"yPt":0,"widthPt":1,"heightPt":1,)"
      R"("style":{"fill":"#ffffff","opacity":5}},)"
      R"({"id":"d","kind":"shape","xPt":0,"yPt":0,"widthPt":1,"heightPt":1,"style":[]}]},)"
      R"(["s2","t2","l2",null,[]])");
  ASSERT_EQ(test::read_three(kReaders, text, &deck).text, "ok");
  const Slide& slide = deck.slides.at(0);
  EXPECT_EQ(slide.notes, "");
  EXPECT_EQ(slide.transition, SlideTransition::fade);
  EXPECT_FALSE(slide.hidden);
  EXPECT_FALSE(slide.background.has_value());
  const auto& elements = slide.elements;
  ASSERT_EQ(elements.size(), 4u);
  EXPECT_EQ(elements[0].x_pt, 10.0);
  EXPECT_EQ(elements[0].style, ElementStyle::default_style());
  EXPECT_EQ(elements[1].style, ElementStyle{});
  EXPECT_EQ(elements[2].style.fill, std::optional<std::string>("#ffffff"));
  EXPECT_EQ(elements[2].style.opacity, 5.0);
  EXPECT_FALSE(elements[2].style.text_color.has_value());
  EXPECT_EQ(elements[2].style.corner_radius_pt, 0.0);
  EXPECT_EQ(elements[3].style, ElementStyle{});
  EXPECT_EQ(deck.slides.at(1).transition, SlideTransition::none);

  const std::string written = write(deck);
  EXPECT_NE(written.find(R"("xPt":10.0,"yPt":0.0,"widthPt":1.0,"heightPt":1.0,"rotationDeg":0.0,)"
                         R"("zIndex":0,"text":null,"shape":null,"imageDataUrl":null,"table":null,)"
                         R"("chart":null,"style":{"fill":null,"stroke":null,"strokeWidthPt":0.0,)"
                         R"("opacity":1.0,"textColor":"#f1f5f9","fontFamily":null,)"
                         R"("fontSizePt":20.0,"bold":false,"italic":false,"align":"left",)"
                         R"("cornerRadiusPt":6.0}})"),
            std::string::npos)
      << written;
  EXPECT_NE(written.find(R"("style":{"fill":null,"stroke":null,"strokeWidthPt":0.0,"opacity":1.0,)"
                         R"("textColor":null,"fontFamily":null,"fontSizePt":20.0,"bold":false,)"
                         R"("italic":false,"align":"left","cornerRadiusPt":0.0}})"),
            std::string::npos);
  EXPECT_NE(written.find(R"("transition":"fade","hidden":false)"), std::string::npos);
  EXPECT_EQ(written.find("locked"), std::string::npos);
}

TEST(PresentationJsonTest, FullDeckRoundTripsByteForByteOnEverySide) {
  const std::string text =
      std::string(R"({"metadata":{"title":"Q3","author":"Ece","subject":"s","keywords":"a, b",)"
                  R"("createdAt":"2024-01-01T00:00:00.000Z","modifiedAt":null,"language":"tr"},)"
                  R"("aspect":"standard4x3","widthPt":800.0,"heightPt":600.0,"theme":)") +
      kDeepSea +
      R"(,"showSlideNumbers":true,"footerText":"Gizli","slides":[{"id":"slide-1","title":"Başlık",)"
      R"~("layout":"title","background":"linear-gradient(90deg, #000 0%, #fff 100%)","elements":[)~"
      R"({"id":"cht-1","kind":"chart","xPt":12.5,"yPt":-4.0,"widthPt":400.0,"heightPt":300.0,)"
      R"("rotationDeg":90.0,"zIndex":-3,"text":null,"shape":null,"imageDataUrl":null,)"
      R"("table":null,"chart":{"kind":"scatter","title":"Satış","labels":["a","b"],)"
      R"("values":[1.0,2.5,1e-7]},"style":{"fill":"#122640","stroke":"#38bdf8",)"
      R"("strokeWidthPt":1.5,"opacity":0.5,"textColor":null,"fontFamily":"Inter",)"
      R"("fontSizePt":18.0,"bold":true,"italic":true,"align":"justify","cornerRadiusPt":0.0,)"
      R"("textFit":{"fontScale":0.43,"lineSpacingReduction":0.2},"noWrap":true,"autoGrow":true,"allCaps":true,)"
      R"("insets":{"leftPt":0.0,"topPt":42.5,"rightPt":14.0,"bottomPt":5.5},"lineSpacing":1.5,"strokeDash":"lgDashDot","lineHeightPt":28.5,"spaceBeforePt":6.0,"spaceAfterPt":12.5,"flipH":true,"flipV":true}},)"
      R"({"id":"tbl-1","kind":"table","xPt":0.0,"yPt":0.0,"widthPt":1.0,"heightPt":1.0,)"
      R"("rotationDeg":0.0,"zIndex":2147483647,"text":"x\ny","shape":"star",)"
      R"("imageDataUrl":"data:image/png;base64,AA==","table":[["a","b"],[]],"chart":null,)"
      R"("style":{"fill":null,"stroke":null,"strokeWidthPt":0.0,"opacity":1.0,)"
      R"("textColor":"#f1f5f9","fontFamily":null,"fontSizePt":20.0,"bold":false,"italic":false,)"
      R"("align":"left","cornerRadiusPt":6.0},"paragraphs":[{"level":0,"bullet":"•","numbering":null,)"
      R"("labelScale":0.45,"labelColor":"#c00000","labelFont":"DejaVu Sans"},)"
      R"({"level":2,"bullet":null,"numbering":"arabicPeriod"},{"level":0,"bullet":null,"numbering":"alphaLcParenR",)"
      R"("start":4}],)"
      R"("tableLook":{"headerRow":true,"bandedRows":true,)"
      R"("firstColumn":false,"headerFill":"#4472c4","headerText":"#ffffff","bandFill":null},)"
      R"("cellVerticalAlign":[["middle",""],[]],"textMarks":[{"start":0,"end":1,"highlight":"#98fb98"},)"
      R"({"start":1,"end":2,"highlight":"","fontSizePt":40.0,"color":"#c00000","bold":true,"italic":false,)"
      R"("fontFamily":"Liberation Serif","link":"https://example.org/?a=1&b=2"},)"
      R"({"start":2,"end":3,"highlight":"","underline":"double"}],)"
      R"("geometry":{"preset":"rtTriangle","adjust":"adj=0","odpType":"right-triangle","odpModifiers":"5400","path":"M 0 0 L 1 1 Z"},)"
      R"("group":"g1/g2","crop":{"left":0.0,"top":0.125,"right":0.5,"bottom":0.0},)"
      R"("tableCells":[[{"fill":"#ffd966","stroke":"","textColor":"#c00000","bold":true,"italic":false,)"
      R"("fontSizePt":18.0,"colSpan":2,"rowSpan":3,"margins":{"leftPt":42.5,"topPt":17.0,"rightPt":5.5,"bottomPt":2.8}},{"merged":true}],[{"stroke":"#000000","strokeWidthPt":2.5},{}]]}],"notes":"not",)"
      R"("transition":"slideLeft",)"
      R"("hidden":true}],"passthrough":[{"path":"ppt/media/a.bin","contentBase64":"AAE="}]})";
  Presentation t, v, c;
  const auto o = test::read_three(kReaders, text, &t, &v, &c);
  ASSERT_EQ(o.text, "ok");
  ASSERT_EQ(o.value, "ok");
  ASSERT_EQ(o.content, "ok");
  EXPECT_EQ(t, v);
  EXPECT_EQ(t, c);
  EXPECT_EQ(write(t), text);
  EXPECT_EQ(write(v), text);
}

TEST(PresentationJsonTest, NonFiniteNumbersAreWrittenAsTheirDefaults) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  Presentation deck;
  deck.width_pt = nan;
  deck.height_pt = -inf;
  Slide slide;
  SlideElement element;
  element.x_pt = nan;
  element.y_pt = inf;
  element.rotation_deg = nan;
  element.style.opacity = nan;
  element.style.font_size_pt = inf;
  element.style.corner_radius_pt = nan;
  element.chart = SlideChartData{calc::ChartKind::Bar, "t", {"a", "b", "c"}, {1.0, nan, -inf}};
  element.chart->legend = "bottom";
  slide.elements.push_back(element);
  deck.slides.push_back(slide);

  const std::string text = write(deck);
  EXPECT_EQ(text.find("null,\"heightPt\""), std::string::npos);
  Presentation back;
  ASSERT_EQ(test::read_three(kReaders, text, &back).text, "ok") << text;
  EXPECT_EQ(back.width_pt, 960.0);
  EXPECT_EQ(back.height_pt, 540.0);
  const SlideElement& read = back.slides.at(0).elements.at(0);
  EXPECT_EQ(read.x_pt, 0.0);
  EXPECT_EQ(read.y_pt, 0.0);
  EXPECT_EQ(read.rotation_deg, 0.0);
  EXPECT_EQ(read.style.opacity, 1.0);
  EXPECT_EQ(read.style.font_size_pt, 20.0);
  EXPECT_EQ(read.style.corner_radius_pt, 0.0);
  EXPECT_EQ(read.chart->values, (std::vector<double>{1.0, 0.0, 0.0}));
  EXPECT_EQ(read.chart->legend, "bottom");
}

}  // namespace
}  // namespace velmora_model::slides
