// A deck written and read back equals the deck less what the file format does not keep:
//  - element identifiers are made anew ("s{slide}-el-{k}", "-img-", "-tbl-", "-cht-") and zIndex
//    is the element's position in the list;
//  - cornerRadiusPt is not written (read back: 6); a fontFamily comes back as its first face
//    followed by sans-serif;
//  - tables and charts keep no rotation, and they and pictures no style (read back: the default
//    style), but a picture keeps its turn and flips and a table its fill and text colour;
//  - the opacity of an element without fill is lost; empty lines inside a text are dropped;
//  - colours come back as "#" and upper-case digits; a missing text colour as the theme's;
//  - a slide without background comes back with the theme's background colour;
//  - an empty slide title comes back as the first line of the first text or "Slide n";
//  - layouts are "blank"; notes come back trimmed;
//  - table rows shorter than the grid come back padded with empty cells;
//  - a text box without text and without fill comes back as a rectangle shape;
//  - a chart's empty title comes back as "Chart";
//  - the metadata keeps title, author ("Velmora" when empty), subject and keywords only.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "velmora/json/base64.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/zipxml/safe_zip.h"
#include "table_cell_cases.h"

namespace {

using namespace velmora_ooxml::pptx;
using velmora_model::calc::ChartKind;
using velmora_model::slides::ElementStyle;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::SlideAspect;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTableCell;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;

SlideElement el(std::string id, SlideElementKind kind, double x, double y, double w, double h) {
  SlideElement e;
  e.id = std::move(id);
  e.kind = kind;
  e.x_pt = x;
  e.y_pt = y;
  e.width_pt = w;
  e.height_pt = h;
  return e;
}

Slide slide(std::string id, std::vector<SlideElement> elements) {
  Slide s;
  s.id = std::move(id);
  s.layout = "title";
  s.elements = std::move(elements);
  return s;
}

const std::string kPng = "data:image/png;base64," + velmora_json::base64_encode("\x89PNG fake picture");
const std::string kJpeg = "data:image/jpeg;base64," + velmora_json::base64_encode("jpeg bytes");

Presentation sample_deck() {
  Presentation deck;
  deck.metadata.title = "Çeyrek";
  deck.metadata.subject = "S";
  deck.metadata.keywords = "k1, k2";
  deck.metadata.created_at = "2026-01-01T00:00:00Z";
  deck.width_pt = 720;
  deck.height_pt = 540;
  deck.aspect = SlideAspect::widescreen16x9;
  deck.show_slide_numbers = true;
  deck.footer_text = "Gizli & özel";
  deck.theme.name = "Mine";
  deck.theme.font_body = "Georgia, serif";

  SlideElement title = el("t", SlideElementKind::textBox, 72, 170, 816, 96);
  title.text = "Q3 Review\nsecond line";
  title.style.font_size_pt = 44;
  title.style.bold = true;
  title.style.align = TextAlign::center;
  title.z_index = 9;
  SlideElement ellipse = el("e", SlideElementKind::shape, 10.5, -20, 200, 100);
  ellipse.shape = ShapeKind::ellipse;
  ellipse.text = "Ellipse";
  ellipse.rotation_deg = 30;
  ellipse.style.fill = "#38bdf8";
  ellipse.style.opacity = 0.5;
  ellipse.style.stroke = "#ffffff";
  ellipse.style.stroke_width_pt = 2;
  ellipse.style.italic = true;
  ellipse.style.text_color = "#112233";
  SlideElement loose = el("l", SlideElementKind::textBox, 0, 0, 5, 5);
  loose.text = "a\n\nb";
  loose.style.font_family = "Inter";
  loose.style.corner_radius_pt = 0;
  loose.style.opacity = 0.4;
  loose.style.align = TextAlign::justify;
  SlideElement pic = el("p", SlideElementKind::image, 300, 200, 320, 180);
  pic.image_data_url = kPng;
  pic.rotation_deg = 15;
  pic.style.fill = "#000000";
  pic.style.flip_h = true;
  SlideElement empty_box = el("x", SlideElementKind::textBox, 1, 2, 300, 40);
  SlideElement star = el("s", SlideElementKind::shape, 5, 5, 50, 50);
  star.shape = ShapeKind::star;
  star.style.flip_v = true;
  star.style.fill = "#abcdef";
  Slide s1 = slide("a", {title, ellipse, loose, pic, empty_box, star});
  s1.title = "Quarterly review";
  s1.background = "linear-gradient(135deg, #0b192c 0%, #38bdf8 100%)";
  s1.notes = "  Say hello\nThen go \n";
  s1.transition = SlideTransition::fade;

  SlideElement table = el("tb", SlideElementKind::table, 40, 60, 400, 120);
  table.table = std::vector<std::vector<std::string>>{{"Ad", "Adet", "<&>"}, {"elma"}};
  table.rotation_deg = 10;
  table.style.fill = "#e2e8f0";
  table.style.text_color = "#0f172a";
  SlideElement bar = el("c1", SlideElementKind::chart, 480, 60, 400, 240);
  bar.chart = SlideChartData{ChartKind::Bar, "", {"Q1", "Q2"}, {1, 2.5}};
  SlideElement scatter = el("c2", SlideElementKind::chart, 480, 300, 200, 100);
  scatter.chart = SlideChartData{ChartKind::Scatter, "S", {"1", "2", "3"}, {4, 5, 6}};
  SlideElement area = el("c3", SlideElementKind::chart, 0, 300, 200, 100);
  area.chart = SlideChartData{ChartKind::Area, "A", {"x"}, {-1}};
  SlideElement pie = el("c4", SlideElementKind::chart, 200, 300, 200, 100);
  pie.chart = SlideChartData{ChartKind::Pie, "P", {"a", "b"}, {30, 70}};
  Slide s2 = slide("b", {table, bar, scatter, area, pie});
  s2.hidden = true;
  s2.transition = SlideTransition::zoom;
  s2.background = "url(" + kJpeg + ")";
  s2.notes = "Notlar <önemli>";

  Slide s3 = slide("c", {});
  s3.title = "Slide 3";
  s3.transition = SlideTransition::slideLeft;
  s3.notes = "   ";
  s3.background = "#ff00aa";
  deck.slides = {s1, s2, s3};
  return deck;
}

Presentation expected_deck() {
  Presentation deck = sample_deck();
  deck.metadata.author = "Velmora";
  deck.metadata.created_at.reset();
  deck.aspect = SlideAspect::standard4x3;
  auto normal = [](SlideElement& e, std::string id, std::int32_t z) {
    e.id = std::move(id);
    e.z_index = z;
    e.style.font_family.reset();
    e.style.corner_radius_pt = 6;
  };
  auto plain = [](SlideElement& e, std::string id, std::int32_t z) {
    e.id = std::move(id);
    e.z_index = z;
    e.rotation_deg = 0;
    e.style = ElementStyle::default_style();
  };
  Slide& s1 = deck.slides[0];
  s1.id = "slide-1";
  s1.layout = "blank";
  s1.background = "linear-gradient(135deg, #0B192C 0%, #38BDF8 100%)";
  s1.notes = "Say hello\nThen go";
  auto& e = s1.elements;
  normal(e[0], "s1-el-1", 1);
  e[0].style.text_color = "#F1F5F9";
  normal(e[1], "s1-el-2", 2);
  e[1].style.fill = "#38BDF8";
  e[1].style.stroke = "#FFFFFF";
  normal(e[2], "s1-el-3", 3);
  e[2].text = "a\nb";
  e[2].width_pt = 24;
  e[2].height_pt = 20;
  e[2].style.opacity = 1;
  e[2].style.text_color = "#F1F5F9";
  e[2].style.font_family = "Inter, sans-serif";
  plain(e[3], "s1-img-4", 4);
  e[3].rotation_deg = 15;
  e[3].style.flip_h = true;
  normal(e[4], "s1-el-5", 5);
  e[4].style.text_color = "#F1F5F9";
  normal(e[5], "s1-el-6", 6);
  e[5].style.fill = "#ABCDEF";
  e[5].style.text_color = "#F1F5F9";

  Slide& s2 = deck.slides[1];
  s2.id = "slide-2";
  s2.title = "Slide 2";
  s2.layout = "blank";
  auto& f = s2.elements;
  plain(f[0], "s2-tbl-1", 1);
  f[0].table = std::vector<std::vector<std::string>>{{"Ad", "Adet", "<&>"}, {"elma", "", ""}};
  f[0].style.fill = "#E2E8F0";
  f[0].style.text_color = "#0F172A";
  plain(f[1], "s2-cht-2", 2);
  f[1].chart->title = "Chart";
  plain(f[2], "s2-cht-3", 3);
  plain(f[3], "s2-cht-4", 4);
  plain(f[4], "s2-cht-5", 5);

  Slide& s3 = deck.slides[2];
  s3.id = "slide-3";
  s3.title = "Slide 3";
  s3.layout = "blank";
  s3.background = "#FF00AA";
  s3.notes = "";
  return deck;
}

TEST(PptxRoundTrip, WriteReadEqualsTheDeckLessTheLosses) {
  auto first = write_pptx(sample_deck());
  ASSERT_TRUE(first.ok()) << first.error().message();
  auto read = read_pptx(first.value());
  ASSERT_TRUE(read.ok()) << read.error().message();
  Presentation got = read.value();
  // The writer's own master, layouts, themes and notes master travel as passthrough and are
  // written afresh next time.
  std::vector<std::string> kept;
  for (const auto& p : got.passthrough) kept.push_back(p.path);
  const std::vector<std::string> want_kept = {
      "ppt/notesMasters/_rels/notesMaster1.xml.rels", "ppt/notesMasters/notesMaster1.xml",
      "ppt/slideLayouts/_rels/slideLayout1.xml.rels", "ppt/slideLayouts/slideLayout1.xml",
      "ppt/slideMasters/_rels/slideMaster1.xml.rels", "ppt/slideMasters/slideMaster1.xml",
      "ppt/theme/theme1.xml", "ppt/theme/theme2.xml"};
  EXPECT_EQ(kept, want_kept);
  got.passthrough.clear();
  const Presentation want = expected_deck();
  ASSERT_EQ(got.slides.size(), want.slides.size());
  for (std::size_t i = 0; i < want.slides.size(); ++i) {
    ASSERT_EQ(got.slides[i].elements.size(), want.slides[i].elements.size()) << i;
    for (std::size_t k = 0; k < want.slides[i].elements.size(); ++k) {
      EXPECT_EQ(got.slides[i].elements[k], want.slides[i].elements[k]) << i << "/" << k;
    }
    Slide a = got.slides[i], b = want.slides[i];
    a.elements.clear();
    b.elements.clear();
    EXPECT_EQ(a, b) << i;
  }
  got.slides.clear();
  Presentation rest = want;
  rest.slides.clear();
  EXPECT_EQ(got, rest);

  // Written again, the deck read back gives the same parts but for those a loss changed: the
  // trimmed notes, the chart's title "Chart" and a 5-point width that came back at the reader's
  // floor of 24; from then on every write gives the same bytes.
  auto second = write_pptx(read.value());
  ASSERT_TRUE(second.ok());
  auto a = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(first.value(), {});
  auto b = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(second.value(), {});
  ASSERT_TRUE(a.ok() && b.ok());
  std::vector<std::string> changed;
  for (const auto& [name, bytes] : a.value().entries()) {
    if (b.value().get_bytes(name) != std::optional<std::string_view>(bytes)) changed.push_back(name);
  }
  const std::vector<std::string> want_changed = {"ppt/charts/chart1.xml", "ppt/notesSlides/notesSlide1.xml",
                                                 "ppt/slides/slide1.xml"};
  EXPECT_EQ(changed, want_changed);
  EXPECT_EQ(a.value().size(), b.value().size());
  auto third = write_pptx(read_pptx(second.value()).value());
  ASSERT_TRUE(third.ok());
  EXPECT_TRUE(third.value() == second.value());
}

using velmora_test::CellCase;
using velmora_test::cell_cases;
using velmora_test::shown_cells;
TEST(PptxRoundTrip, CellLooksAndMerges) {
  for (const CellCase& k : cell_cases()) {
    SlideElement t = el("tb", SlideElementKind::table, 40, 60, 400, 120);
    t.table = k.text;
    t.table_cells = k.cells;
    Presentation deck;
    deck.slides = {slide("s", {t})};
    auto bytes = write_pptx(deck);
    ASSERT_TRUE(bytes.ok()) << k.name;
    auto back = read_pptx(*bytes);
    ASSERT_TRUE(back.ok()) << k.name;
    const SlideElement& table = back->slides.at(0).elements.at(0);
    EXPECT_EQ(table.table, k.text_back) << k.name;
    EXPECT_EQ(shown_cells(table), shown_cells(t)) << k.name;
  }
}

}  // namespace
