// What the pptx writer writes is a consistent package that LibreOffice shows (one PDF page per
// visible slide, every text box and table cell text on its page, rotated text too) and saves again as a pptx that
// we read back with the same slides. Needs soffice, pdfinfo, pdftotext and xmllint (label interop).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "interop_util.h"
#include "velmora/json/base64.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/safe_zip.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora_ooxml::pptx;
using velmora_model::calc::ChartKind;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;
using velmora_model::slides::SlideTransition;
using velmora_model::writer::TextAlign;

using velmora_ooxml::interop::read_file;
using velmora_ooxml::interop::run;

// A 2 x 2 PNG (red, green, blue, white) and a 1 x 1 JPEG-free stand-in: LibreOffice drops
// pictures it cannot decode, so the pictures here are real.
const std::string kPng =
    "data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAIAAAACCAIAAAD91JpzAAAAFklEQVR4nGP4z8DAwMDAxMDAwMDAAAANHQEDasKb6QAAAABJRU5ErkJggg==";

SlideElement box(double x, double y, double w, double h, std::string text) {
  SlideElement e;
  e.id = "e";
  e.kind = SlideElementKind::textBox;
  e.x_pt = x;
  e.y_pt = y;
  e.width_pt = w;
  e.height_pt = h;
  e.text = std::move(text);
  return e;
}

Slide slide(std::vector<SlideElement> elements, bool hidden = false) {
  Slide s;
  s.id = "s";
  // No title of its own: LibreOffice keeps no slide name on a resave, so both reads take the first text.
  s.layout = "blank";
  s.elements = std::move(elements);
  s.hidden = hidden;
  return s;
}

std::map<std::string, Presentation> decks() {
  std::map<std::string, Presentation> out;

  Presentation features;
  features.metadata.title = "Interop";
  SlideElement title = box(40, 30, 880, 80, "Quarterly Review");
  title.style.font_size_pt = 40;
  title.style.bold = true;
  title.style.align = TextAlign::center;
  SlideElement ellipse = box(600, 200, 260, 140, "Ellipse label");
  ellipse.kind = SlideElementKind::shape;
  ellipse.shape = ShapeKind::ellipse;
  ellipse.style.fill = "#38BDF8";
  ellipse.style.stroke = "#FFFFFF";
  ellipse.style.stroke_width_pt = 3;
  ellipse.style.opacity = 0.7;
  ellipse.style.text_color = "#0B192C";
  ellipse.rotation_deg = 20;
  SlideElement lines = box(40, 150, 500, 150, "First line\nSecond line");
  lines.style.italic = true;
  SlideElement picture;
  picture.id = "p";
  picture.kind = SlideElementKind::image;
  picture.x_pt = 40;
  picture.y_pt = 330;
  picture.width_pt = 160;
  picture.height_pt = 160;
  picture.image_data_url = kPng;
  SlideElement hatched = box(620, 380, 200, 100, "");
  hatched.text.reset();
  hatched.kind = SlideElementKind::shape;
  hatched.shape = ShapeKind::rect;
  hatched.style.fill = "pattern(dkUpDiag, #112233, #FFEEDD)";
  Slide s1 = slide({title, ellipse, lines, picture, hatched});
  s1.background = "linear-gradient(135deg, #0b192c 0%, #38bdf8 100%)";
  s1.notes = "Speaker notes for the first slide";
  s1.transition = SlideTransition::fade;

  SlideElement table;
  table.id = "t";
  table.kind = SlideElementKind::table;
  table.x_pt = 40;
  table.y_pt = 60;
  table.width_pt = 420;
  table.height_pt = 120;
  table.table = std::vector<std::vector<std::string>>{{"Fruit", "Count", "Note"}, {"Apple", "12"}, {"Pear", "7", "ripe"}};
  auto chart = [](double x, double y, ChartKind kind, std::string title) {
    SlideElement c;
    c.id = "c";
    c.kind = SlideElementKind::chart;
    c.x_pt = x;
    c.y_pt = y;
    c.width_pt = 220;
    c.height_pt = 160;
    c.chart = SlideChartData{kind, std::move(title), {"Q1", "Q2", "Q3"}, {3, 5, 4}};
    return c;
  };
  Slide s2 = slide({table, chart(500, 40, ChartKind::Bar, "Bars"), chart(720, 40, ChartKind::Line, "Lines"),
                    chart(500, 250, ChartKind::Pie, "Pie"), chart(720, 250, ChartKind::Area, "Area"),
                    chart(40, 250, ChartKind::Scatter, "Scatter")});
  // A scatter plot's x values are numbers to other programs.
  s2.elements.back().chart->labels = {"1", "2.5", "4"};
  // Bars across with their legend below; a line chart's legend at the left.
  s2.elements[1].chart->horizontal = true;
  s2.elements[1].chart->legend = "bottom";
  s2.elements[2].chart->legend = "left";
  s2.transition = SlideTransition::slideLeft;
  Slide s3 = slide({box(40, 40, 600, 60, "Hidden slide text")}, true);
  s3.transition = SlideTransition::zoom;
  Slide s4 = slide({box(40, 40, 600, 60, "Picture background")});
  s4.background = "url(" + kPng + ")";
  features.slides = {s1, s2, s3, s4};
  out["features.pptx"] = features;

  Presentation portrait;
  portrait.width_pt = 612;
  portrait.height_pt = 792;
  portrait.show_slide_numbers = true;
  portrait.footer_text = "Gizli";
  Slide p1 = slide({box(40, 40, 500, 100, "Çalışma <planı> & özet"), box(40, 200, 500, 100, "İkinci kutu")});
  p1.background = "#FFFFFF";
  p1.elements[0].style.text_color = "#000000";
  p1.elements[1].style.text_color = "#000000";
  portrait.slides = {p1};
  out["portrait.pptx"] = portrait;

  Presentation many;
  for (int k = 1; k <= 9; ++k) many.slides.push_back(slide({box(60, 60, 700, 80, "Slide number " + std::to_string(k))}, k % 3 == 0));
  out["many.pptx"] = many;

  // A deck LibreOffice saved, with its own master, layouts and themes travelling as passthrough
  // parts beside ours.
  auto resaved = read_pptx(read_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-zipxml/tests/fixtures/packages/libreoffice.pptx"));
  EXPECT_TRUE(resaved.ok());
  if (resaved.ok()) out["from_libreoffice.pptx"] = resaved.value();
  return out;
}

class PptxInterop : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new fs::path(fs::temp_directory_path() / ("velmora_pptx_interop_" + std::to_string(getpid())));
    fs::create_directories(*dir_);
    std::string files;
    for (const auto& [name, deck] : decks()) {
      auto bytes = write_pptx(deck);
      ASSERT_TRUE(bytes.ok()) << bytes.error().message();
      std::ofstream(*dir_ / name, std::ios::binary) << bytes.value();
      files += " '" + name + "'";
    }
    // One LibreOffice start per target format converts every deck.
    *log_ = soffice("pdf", files, "pdf") + soffice("pptx:Impress MS PowerPoint 2007 XML", files, "lo");
  }
  static void TearDownTestSuite() {
    if (!getenv("KEEP")) fs::remove_all(*dir_);
    delete dir_;
  }
  static std::string soffice(const std::string& to, const std::string& files, const std::string& outdir) {
    return run("cd '" + dir_->string() + "' && soffice -env:UserInstallation=file://" + dir_->string() +
               "/profile --headless --convert-to '" + to + "' --outdir '" + outdir + "' " + files + " 2>&1");
  }
  static fs::path* dir_;
  static inline std::string* log_ = new std::string;
};
fs::path* PptxInterop::dir_ = nullptr;

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

TEST_F(PptxInterop, LibreOfficeShowsEveryVisibleSlideWithItsTexts) {
  for (const auto& [name, deck] : decks()) {
    SCOPED_TRACE(name);
    const fs::path pdf = *dir_ / "pdf" / (name.substr(0, name.size() - 5) + ".pdf");
    ASSERT_TRUE(fs::exists(pdf)) << *log_;
    std::vector<const Slide*> visible;
    for (const Slide& s : deck.slides) {
      if (!s.hidden) visible.push_back(&s);
    }
    const std::string info = run("pdfinfo '" + pdf.string() + "' 2>&1");
    const std::size_t at = info.find("\nPages:");
    ASSERT_NE(at, std::string::npos) << info;
    EXPECT_EQ(words(info.substr(at + 7, info.find('\n', at + 1) - at - 7)),
              std::vector<std::string>{std::to_string(visible.size())})
        << info;
    for (std::size_t page = 0; page < visible.size(); ++page) {
      const std::string n = std::to_string(page + 1);
      const std::string text = run("pdftotext -raw -f " + n + " -l " + n + " '" + pdf.string() + "' - 2>&1");
      for (const SlideElement& e : visible[page]->elements) {
        std::string expected = e.text.value_or("");
        if (e.table) {
          for (const auto& row : *e.table)
            for (const auto& cell : row) expected += " " + cell;
        }
        for (const std::string& w : words(expected)) {
          EXPECT_NE(text.find(w), std::string::npos) << "page " << n << " lacks " << w << "\n" << text;
        }
      }
    }
  }
}

// Every part has a content type, every internal relationship points at a part, every XML part is
// well-formed.
TEST_F(PptxInterop, PackagesAreConsistent) {
  for (const auto& [name, deck] : decks()) {
    const std::string bytes = read_file(*dir_ / name);
    auto archive = velmora_zipxml::SafeZipArchive::from_bytes_with_limits(bytes, {});
    ASSERT_TRUE(archive.ok());
    const std::string types = *archive.value().get_utf8("[Content_Types].xml").value();
    for (const auto& [part, data] : archive.value().entries()) {
      if (part == "[Content_Types].xml") continue;
      const std::string ext = part.substr(part.rfind('.') + 1);
      EXPECT_TRUE(types.find("PartName=\"/" + part + "\"") != std::string::npos ||
                  types.find("Extension=\"" + ext + "\"") != std::string::npos)
          << name << ": " << part;
      if (part.ends_with(".rels")) {
        std::string source_dir = part.substr(0, part.find("_rels/"));
        if (!source_dir.empty() && source_dir.back() == '/') source_dir.pop_back();
        for (const auto& [id, rel] : velmora_ooxml::rels::parse_rels(data)) {
          if (rel.target_mode) continue;
          const std::string target = velmora_ooxml::rels::resolve_rel_path(source_dir, rel.target);
          EXPECT_TRUE(archive.value().entries().contains(target)) << name << ": " << part << " -> " << target;
        }
      }
      if (part.ends_with(".xml") || part.ends_with(".rels")) {
        const fs::path tmp = *dir_ / "part.xml";
        std::ofstream(tmp, std::ios::binary) << data;
        EXPECT_EQ(run("xmllint --noout '" + tmp.string() + "' 2>&1"), "") << name << ": " << part;
      }
    }
  }
}

std::string describe(const std::vector<SlideChartData>& charts) {
  std::string out;
  for (const auto& c : charts) {
    out += std::string(velmora_model::calc::chart_kind_name(c.kind)) + " '" + c.title + "' " +
           (c.horizontal ? "across " : "") + "legend '" + c.legend + "' [";
    for (const auto& l : c.labels) out += l + ",";
    out += "] [";
    for (double v : c.values) out += std::to_string(v) + ",";
    out += "]\n";
  }
  return out;
}

// A pattern by its lines and colours: LibreOffice keeps those, not the line weight of the name.
std::string pattern_look(const std::string& fill) {
  const auto p = velmora_model::slides::parse_pattern_paint(fill);
  if (!p) return "not a pattern: " + fill;
  const auto lines = velmora_model::slides::pattern_lines(p->preset);
  return std::to_string(lines.angle) + (lines.crossed ? " crossed " : " ") + p->fg + " on " + p->bg;
}

std::vector<std::string> texts(const Slide& s) {
  std::vector<std::string> out;
  for (const SlideElement& e : s.elements) {
    if (e.text) out.push_back(*e.text);
  }
  return out;
}

// LibreOffice saves our decks again as pptx; we read those back with the same slides, hidden
// flags, notes, texts, tables, pictures and charts.
TEST_F(PptxInterop, LibreOfficeResavesReadBack) {
  for (const auto& [name, deck] : decks()) {
    SCOPED_TRACE(name);
    const fs::path resaved = *dir_ / "lo" / name;
    ASSERT_TRUE(fs::exists(resaved)) << *log_;
    auto ours = read_pptx(read_file(*dir_ / name));
    auto theirs = read_pptx(read_file(resaved));
    ASSERT_TRUE(ours.ok() && theirs.ok());
    const auto& a = ours.value().slides;
    const auto& b = theirs.value().slides;
    ASSERT_EQ(a.size(), b.size());
    EXPECT_NEAR(theirs.value().width_pt, ours.value().width_pt, 0.5);
    EXPECT_NEAR(theirs.value().height_pt, ours.value().height_pt, 0.5);
    for (std::size_t i = 0; i < a.size(); ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(b[i].hidden, a[i].hidden);
      EXPECT_EQ(b[i].notes, a[i].notes);
      EXPECT_EQ(b[i].title, a[i].title);
      // The deck's footer and the slide's number come back as the slide's own words from a deck
      // LibreOffice wrote: it keeps them, not our deck's settings.
      std::vector<std::string> want = texts(a[i]);
      if (ours.value().footer_text) want.push_back(*ours.value().footer_text);
      if (ours.value().show_slide_numbers) want.push_back(std::to_string(i + 1));
      EXPECT_EQ(texts(b[i]), want);
      std::vector<std::vector<std::vector<std::string>>> ta, tb;
      std::size_t pictures_a = 0, pictures_b = 0;
      std::vector<SlideChartData> ca, cb;
      std::vector<std::string> patterns_a, patterns_b;
      for (const auto& e : a[i].elements) {
        if (e.style.fill && e.style.fill->starts_with("pattern(")) patterns_a.push_back(pattern_look(*e.style.fill));
        if (e.table) ta.push_back(*e.table);
        if (e.image_data_url) ++pictures_a;
        if (e.chart) ca.push_back(*e.chart);
      }
      for (const auto& e : b[i].elements) {
        if (e.style.fill && e.style.fill->starts_with("pattern(")) patterns_b.push_back(pattern_look(*e.style.fill));
        if (e.table) tb.push_back(*e.table);
        if (e.image_data_url) {
          ++pictures_b;
          EXPECT_TRUE(e.image_data_url->starts_with("data:image/")) << e.image_data_url->substr(0, 40);
        }
        if (e.chart) cb.push_back(*e.chart);
      }
      EXPECT_EQ(tb, ta);
      EXPECT_EQ(patterns_b, patterns_a);
      EXPECT_EQ(pictures_b, pictures_a);
      EXPECT_EQ(cb, ca) << describe(cb) << "---\n" << describe(ca);
      EXPECT_EQ(b[i].background.has_value(), a[i].background.has_value());
    }
  }
}

}  // namespace
