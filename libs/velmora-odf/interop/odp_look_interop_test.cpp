// A LibreOffice deck (a master page background, a slide of its own colour and one of a gradient;
// bulleted, nested and numbered lists) read and saved as odp: LibreOffice draws every slide of
// the save as it draws the original (background colours sampled from pdftoppm pictures, the
// bullets and numbers in pdftotext), and our reader reads back what it wrote. Needs soffice,
// pdftoppm and pdftotext (label interop).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <sstream>

#include "interop_util.h"
#include "slides/ppm.h"
#include "test_needs.h"
#include "velmora/odf/odp.h"
#include "velmora/ooxml/pptx_reader.h"
#include "velmora/ooxml/pptx_writer.h"

namespace velmora_odf::odp {
namespace {

using namespace velmora_odf::interop;

using velmora_interop::Rgb;

// Pixels at fractions of a picture's width and height.
std::vector<Rgb> sample(const fs::path& ppm, const std::vector<std::pair<double, double>>& at) {
  return velmora_interop::ppm_pixels(ppm, at, true);
}

std::size_t count(const std::string& text, const std::string& what) {
  std::size_t n = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// LibreOffice's odp of a flat deck of this folder, as dir/original.odp; false when soffice failed.
bool libreoffice_odp(const fs::path& dir, const char* fixture) {
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop" / fixture, dir / "deck.fodp");
  if (!convert(dir, "odp", {"deck.fodp"})) return false;
  fs::rename(dir / "out/deck.odp", dir / "original.odp");
  return true;
}

TEST(OdpLookInterop, LibreOfficeShowsTheSavedDeckAsTheOriginal) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm", "pdftotext"}));
  const fs::path dir = scratch("odp-look");
  ASSERT_TRUE(libreoffice_odp(dir, "look_deck.fodp"));
  auto deck = read_odp(slurp(dir / "original.odp"));
  ASSERT_TRUE(deck.ok());
  auto saved = write_odp(*deck);
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.odp", *saved);

  // Reopened, the deck is what was saved: its background, the slides' own and the listed lines.
  auto again = read_odp(*saved);
  ASSERT_TRUE(again.ok());
  EXPECT_EQ(again->theme.background, deck->theme.background);
  ASSERT_EQ(again->slides.size(), deck->slides.size());
  for (std::size_t i = 0; i < deck->slides.size(); ++i) {
    EXPECT_EQ(again->slides[i].background, deck->slides[i].background) << i;
    ASSERT_EQ(again->slides[i].elements.size(), deck->slides[i].elements.size()) << i;
    for (std::size_t k = 0; k < deck->slides[i].elements.size(); ++k)
      EXPECT_EQ(again->slides[i].elements[k].paragraphs, deck->slides[i].elements[k].paragraphs) << i << "/" << k;
  }

  ASSERT_TRUE(convert(dir, "pdf", {"original.odp", "saved.odp"}));
  run("cd '" + dir.string() + "' && pdftoppm -r 12 out/original.pdf a && pdftoppm -r 12 out/saved.pdf b");
  // Corners and the middle of the bottom edge, clear of the text; the gradient runs across.
  const std::vector<std::pair<double, double>> points = {{0.02, 0.97}, {0.5, 0.97}, {0.98, 0.97}, {0.02, 0.4}, {0.98, 0.4}};
  for (const char* page : {"1", "2", "3"}) {
    const auto a = sample(dir / (std::string("a-") + page + ".ppm"), points);
    const auto b = sample(dir / (std::string("b-") + page + ".ppm"), points);
    ASSERT_EQ(a.size(), points.size()) << page;
    ASSERT_EQ(b.size(), points.size()) << page;
    for (std::size_t i = 0; i < points.size(); ++i) {
      EXPECT_NEAR(b[i].r, a[i].r, 24) << "page " << page << " point " << i;
      EXPECT_NEAR(b[i].g, a[i].g, 24) << "page " << page << " point " << i;
      EXPECT_NEAR(b[i].b, a[i].b, 24) << "page " << page << " point " << i;
    }
  }
  const std::string before = run("pdftotext '" + (dir / "out/original.pdf").string() + "' -");
  const std::string after = run("pdftotext '" + (dir / "out/saved.pdf").string() + "' -");
  for (const char* label : {"\xE2\x97\x8F", "\xE2\x80\x93", "1.", "2."}) {
    EXPECT_GT(count(before, label), 0u) << label;
    EXPECT_EQ(count(after, label), count(before, label)) << label << "\n" << after;
  }
  fs::remove_all(dir);
}

// A table whose style marks a header row and bands: LibreOffice reads those cells' colours.
TEST(OdpLookInterop, LibreOfficeReadsATableStylesRows) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odp-table-look");
  velmora_model::slides::SlideElement table;
  table.kind = velmora_model::slides::SlideElementKind::table;
  table.x_pt = table.y_pt = 40;
  table.width_pt = 400;
  table.height_pt = 160;
  table.table = std::vector<std::vector<std::string>>{{"Head A", "Head B"}, {"a", "b"}, {"c", "d"}};
  table.style.fill = "#e9ebf5";
  table.table_look = velmora_model::slides::SlideTableLook{true, true, false, "#4472c4", "#ffffff", "#cfd5ea"};
  Presentation deck;
  Slide s;
  s.title = "Table";
  s.elements = {table};
  deck.slides = {s};
  auto bytes = write_odp(deck);
  ASSERT_TRUE(bytes.ok());
  spit(dir / "table.odp", *bytes);
  ASSERT_TRUE(convert(dir, "fodp", {"table.odp"}));
  const std::string flat = slurp(dir / "out/table.fodp");
  for (const char* colour : {"#4472c4", "#cfd5ea", "#e9ebf5", "#ffffff"})
    EXPECT_NE(flat.find(colour), std::string::npos) << colour;
  fs::remove_all(dir);
}

// The height LibreOffice gives the shape or text frame whose text is `label`, in cm; negative when there
// is none.
double shape_height_cm(const std::string& flat, const std::string& label) {
  const auto text = flat.find(">" + label + "<");
  if (text == std::string::npos) return -1;
  const auto drawn = flat.rfind("<draw:custom-shape", text), framed = flat.rfind("<draw:frame", text);
  const auto shape = drawn == std::string::npos ? framed : framed == std::string::npos ? drawn : std::max(drawn, framed);
  if (shape == std::string::npos) return -1;
  const auto height = flat.find("svg:height=\"", shape);
  if (height == std::string::npos || height > text) return -1;
  return std::stod(flat.substr(height + 12));
}

// The borders a flat file's styles draw, less "none".
std::set<std::string> cell_borders(const std::string& flat) {
  std::set<std::string> borders;
  for (auto at = flat.find("fo:border=\""); at != std::string::npos; at = flat.find("fo:border=\"", at + 1)) {
    borders.insert(flat.substr(at + 11, flat.find('"', at + 11) - at - 11));
  }
  borders.erase("none");
  return borders;
}

// How LibreOffice reopens our odp save of LibreOffice's pptx of a flat deck of this folder, as a
// flat file in `dir`; empty when soffice failed.
std::string pptx_saved_as_odp(const fs::path& dir, const char* fixture) {
  fs::copy_file(fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop" / fixture, dir / "deck.fodp");
  if (!convert(dir, "pptx", {"deck.fodp"})) return {};
  auto deck = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/deck.pptx"));
  EXPECT_TRUE(deck.ok());
  if (!deck.ok()) return {};
  auto saved = write_odp(*deck);
  EXPECT_TRUE(saved.ok());
  if (!saved.ok()) return {};
  spit(dir / "saved.odp", *saved);
  if (!convert(dir, "fodp", {"saved.odp"})) return {};
  return slurp(dir / "out/saved.fodp");
}

// Boxes of a fixed height with a line of text (a filled text box, a rectangle and an ellipse from
// LibreOffice's pptx) keep their height in LibreOffice after a save as odp, not shrunk to the text.
TEST(OdpLookInterop, ShapesKeepTheirHeightAroundShortText) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odp-box-heights");
  const std::string flat = pptx_saved_as_odp(dir, "boxes_deck.fodp");
  ASSERT_FALSE(flat.empty());
  const struct {
    const char* label;
    double height_cm;
  } cases[] = {{"Boxed remark", 3}, {"Tall rectangle", 5}, {"Round note", 6}};
  for (const auto& c : cases) EXPECT_NEAR(shape_height_cm(flat, c.label), c.height_cm, 0.05) << c.label;
  fs::remove_all(dir);
}

// A LibreOffice deck's tables as its pptx, saved by us as odp: LibreOffice reopens the ruled
// table's cells with their border and the others without.
TEST(OdpLookInterop, CellBordersFromAPptxSurviveAnOdpSave) {
  ASSERT_TRUE(velmora_test::installed({"soffice"}));
  const fs::path dir = scratch("odp-pptx-borders");
  const std::string flat = pptx_saved_as_odp(dir, "plain_deck.fodp");
  ASSERT_FALSE(flat.empty());
  const std::set<std::string> borders = cell_borders(flat);
  ASSERT_EQ(borders.size(), 1u) << ::testing::PrintToString(borders);
  EXPECT_NE(borders.begin()->find("#c00000"), std::string::npos) << *borders.begin();
  fs::remove_all(dir);
}

// The font names of a PDF, less their subset tags.
std::set<std::string> pdf_fonts(const fs::path& pdf) {
  std::set<std::string> names;
  std::istringstream lines(run("pdffonts '" + pdf.string() + "'"));
  for (std::string line; std::getline(lines, line);) {
    const auto plus = line.find('+');
    if (plus == std::string::npos || plus > 7) continue;
    names.insert(line.substr(plus + 1, line.find(' ', plus) - plus - 1));
  }
  return names;
}


// A LibreOffice deck that leaves much to its defaults (text in the default style's face, a subtitle
// whose style names an empty family, a custom shape that grows with its text, tables whose cells
// are painted by their own or their row's styles, with and without borders, its own outline
// bullets) looks the same after our odp save: the same faces in LibreOffice's PDFs, the grown
// shape and the cells' fills in its pictures, borders only where the original draws them, and
// bullets (in the pptx save too) where it shows them.
TEST(OdpLookInterop, LibreOfficeDefaultsSurviveASave) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftoppm", "pdffonts", "pdftotext"}));
  const fs::path dir = scratch("odp-defaults");
  ASSERT_TRUE(libreoffice_odp(dir, "plain_deck.fodp"));
  auto deck = read_odp(slurp(dir / "original.odp"));
  ASSERT_TRUE(deck.ok());
  auto saved = write_odp(*deck);
  ASSERT_TRUE(saved.ok());
  spit(dir / "saved.odp", *saved);
  ASSERT_TRUE(convert(dir, "pdf", {"original.odp", "saved.odp"}));
  // The text's faces; LibreOffice draws its own bullets in a symbol face of its own.
  auto text_fonts = [&](const char* pdf) {
    auto fonts = pdf_fonts(dir / "out" / pdf);
    fonts.erase("OpenSymbol");
    return fonts;
  };
  const auto fonts = text_fonts("original.pdf");
  EXPECT_TRUE(fonts.contains("DejaVuSerif"));
  EXPECT_EQ(text_fonts("saved.pdf"), fonts);

  run("cd '" + dir.string() + "' && pdftoppm -r 30 -f 2 -l 2 out/original.pdf a && pdftoppm -r 30 -f 2 -l 2 out/saved.pdf b");
  // The grown shape's lower part, below the height the file gives it; inside the tinted table.
  const std::vector<std::pair<double, double>> points = {{9.0 / 28, 5.3 / 15.75}, {23.5 / 28, 5.5 / 15.75}};
  const auto a = sample(dir / "a-2.ppm", points);
  const auto b = sample(dir / "b-2.ppm", points);
  ASSERT_EQ(a.size(), points.size());
  ASSERT_EQ(b.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    EXPECT_NEAR(b[i].r, a[i].r, 24) << "point " << i;
    EXPECT_NEAR(b[i].g, a[i].g, 24) << "point " << i;
    EXPECT_NEAR(b[i].b, a[i].b, 24) << "point " << i;
  }

  // LibreOffice's own outline bullets (a symbol face's private code point) show as bullets in our
  // odp and pptx saves, not as a missing glyph.
  auto pptx = velmora_ooxml::pptx::write_pptx(*deck);
  ASSERT_TRUE(pptx.ok());
  spit(dir / "saved.pptx", *pptx);
  fs::rename(dir / "out/saved.pdf", dir / "out/saved_odp.pdf");
  ASSERT_TRUE(convert(dir, "pdf", {"saved.pptx"}));
  auto page3 = [&](const char* pdf) { return run("pdftotext -f 3 -l 3 '" + (dir / "out" / pdf).string() + "' -"); };
  const std::string bullet = "\xE2\x80\xA2";
  const std::size_t bullets = count(page3("original.pdf"), bullet);
  EXPECT_EQ(bullets, 3u);
  for (const char* pdf : {"saved_odp.pdf", "saved.pdf"}) {
    const std::string text = page3(pdf);
    EXPECT_EQ(count(text, bullet), bullets) << pdf << "\n" << text;
    EXPECT_EQ(text.find("\xEF\x82"), std::string::npos) << pdf;
  }

  // LibreOffice reopens our cells with the ruled table's border and no other.
  ASSERT_TRUE(convert(dir, "fodp", {"saved.odp"}));
  const std::string flat = slurp(dir / "out/saved.fodp");
  const std::set<std::string> borders = cell_borders(flat);
  ASSERT_EQ(borders.size(), 1u) << ::testing::PrintToString(borders);
  EXPECT_NE(borders.begin()->find("#c00000"), std::string::npos);
  fs::remove_all(dir);
}

// The faces (less their subset tags), sizes and colours pdftohtml finds for each line of text on
// pages `first` to `last` of a PDF, as "face size colour: text".
std::set<std::string> text_faces(const fs::path& pdf, int first, int last) {
  const std::string xml = run("pdftohtml -xml -i -stdout -f " + std::to_string(first) + " -l " + std::to_string(last) +
                              " '" + pdf.string() + "'");
  auto attr = [&](std::size_t from, const char* name) {
    const auto at = xml.find(std::string(name) + "=\"", from);
    const auto start = at + std::string(name).size() + 2;
    return at == std::string::npos ? std::string() : xml.substr(start, xml.find('"', start) - start);
  };
  std::map<std::string, std::string> specs;
  for (auto at = xml.find("<fontspec "); at != std::string::npos; at = xml.find("<fontspec ", at + 1)) {
    std::string family = attr(at, "family");
    family = family.substr(family.find('+') + 1);
    specs[attr(at, "id")] = family + " " + attr(at, "size") + " " + attr(at, "color");
  }
  std::set<std::string> lines;
  for (auto at = xml.find("<text "); at != std::string::npos; at = xml.find("<text ", at + 1)) {
    const auto text = xml.find('>', at) + 1;
    std::string words = xml.substr(text, xml.find("</text>", text) - text);
    for (const char* tag : {"<i>", "</i>", "<b>", "</b>"}) {
      for (auto t = words.find(tag); t != std::string::npos; t = words.find(tag)) words.erase(t, std::string(tag).size());
    }
    lines.insert(specs[attr(at, "font")] + ": " + words);
  }
  return lines;
}

// Where pdftotext puts the first word `word` of a page: left and right edges, in points; both
// negative when it is missing.
std::pair<double, double> word_edges(const std::string& bbox, const std::string& word) {
  const auto at = bbox.find("\">" + word + "</word>");
  if (at == std::string::npos) return {-1, -1};
  const auto open = bbox.rfind("<word ", at);
  auto attr = [&](const char* name) {
    const auto from = bbox.find(std::string(name) + "=\"", open);
    return from == std::string::npos || from > at ? -1.0 : std::stod(bbox.substr(from + std::string(name).size() + 2));
  };
  return {attr("xMin"), attr("xMax")};
}

// A LibreOffice deck whose words take their faces from a span's and a paragraph's style, a
// table whose cells give its text's size, face and border, a line with an arrowhead, and
// numbered and bulleted lines at large sizes: after our pptx and odp saves LibreOffice draws the
// same faces, the table's words as large and ruled, the arrowhead, every text where the original's
// begins and every label clear of its text.
TEST(OdpLookInterop, FacesTablesAndLabelsSurvivePptxAndOdpSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftohtml", "pdftotext"}));
  const fs::path dir = scratch("odp-faces");
  ASSERT_TRUE(libreoffice_odp(dir, "faces_deck.fodp"));
  auto deck = read_odp(slurp(dir / "original.odp"));
  ASSERT_TRUE(deck.ok());
  auto odp = write_odp(*deck);
  auto pptx = velmora_ooxml::pptx::write_pptx(*deck);
  ASSERT_TRUE(odp.ok());
  ASSERT_TRUE(pptx.ok());
  spit(dir / "saved_odp.odp", *odp);
  spit(dir / "saved_pptx.pptx", *pptx);
  ASSERT_TRUE(convert(dir, "pdf", {"original.odp", "saved_odp.odp", "saved_pptx.pptx"}));
  ASSERT_TRUE(convert(dir, "fodp", {"saved_odp.odp", "saved_pptx.pptx"}));

  auto bbox = [&](const char* pdf, int page) {
    return run("pdftotext -bbox -f " + std::to_string(page) + " -l " + std::to_string(page) + " '" +
               (dir / "out" / pdf).string() + "' -");
  };
  // The words' faces, sizes and colours on the pages of words and of the table.
  const auto faces = text_faces(dir / "out/original.pdf", 1, 2);
  for (const char* line : {"DejaVuSansMono 36 #a02020: Mono words by their span", "URWGothicBook 39 #006060: Gothic words by their paragraph",
                           "URWGothicBook 36 #000000: North"})
    EXPECT_TRUE(faces.contains(line)) << line << "\n" << ::testing::PrintToString(faces);
  for (const char* saved : {"saved_odp", "saved_pptx"}) {
    SCOPED_TRACE(saved);
    const std::string pdf = std::string(saved) + ".pdf";
    EXPECT_EQ(text_faces(dir / "out" / pdf, 1, 2), faces);
    // Every cell is ruled in the table's green, and the line keeps its arrowhead.
    const std::string flat = slurp(dir / "out" / (std::string(saved) + ".fodp"));
    EXPECT_NE(flat.find("draw:marker-end=\""), std::string::npos);
    const std::set<std::string> borders = cell_borders(flat);
    ASSERT_EQ(borders.size(), 1u) << ::testing::PrintToString(borders);
    EXPECT_NE(borders.begin()->find("#008000"), std::string::npos) << *borders.begin();
    // Each text begins where the original's does (the file's indents are kept) and its label ends
    // clear of it.
    const std::string page = bbox(pdf.c_str(), 3);
    const std::string original = bbox("original.pdf", 3);
    const struct {
      const char* label;
      const char* word;
    } labels[] = {{"1.", "Wide"}, {"2.", "Second"}, {"\xE2\x97\x8F", "Dotted"}};
    for (const auto& l : labels) {
      const double label_end = word_edges(page, l.label).second, text_start = word_edges(page, l.word).first;
      ASSERT_GT(label_end, 0) << l.label << "\n" << page;
      EXPECT_NEAR(text_start, word_edges(original, l.word).first, 1.5) << l.word << "\n" << page << original;
      EXPECT_GT(text_start - label_end, 2) << l.label << "\n" << page;
    }
  }
  fs::remove_all(dir);
}

// LibreOffice's odp of a flat deck of this folder (dir/original.odp) and its pptx of that
// (dir/out/original.pptx), each read by us and saved as odp and as pptx: the names of the four
// saves in `dir`; empty when a step failed.
std::vector<std::string> four_saves(const fs::path& dir, const char* fixture) {
  if (!libreoffice_odp(dir, fixture) || !convert(dir, "pptx", {"original.odp"})) return {};
  auto from_odp = read_odp(slurp(dir / "original.odp"));
  auto from_pptx = velmora_ooxml::pptx::read_pptx(slurp(dir / "out/original.pptx"));
  if (!from_odp.ok() || !from_pptx.ok()) return {};
  auto bytes = [](auto result) { return result.ok() ? std::optional<std::string>(*result) : std::nullopt; };
  const std::pair<const char*, std::optional<std::string>> saves[] = {
      {"odp_as_odp.odp", bytes(write_odp(*from_odp))},
      {"odp_as_pptx.pptx", bytes(velmora_ooxml::pptx::write_pptx(*from_odp))},
      {"pptx_as_odp.odp", bytes(write_odp(*from_pptx))},
      {"pptx_as_pptx.pptx", bytes(velmora_ooxml::pptx::write_pptx(*from_pptx))}};
  std::vector<std::string> names;
  for (const auto& [name, saved] : saves) {
    if (!saved) return {};
    spit(dir / name, *saved);
    names.emplace_back(name);
  }
  return names;
}

// A LibreOffice deck whose list style sets each level's indent (a bullet 0.3 cm in, its text
// 1.2 cm in, the second level 1.5 and 2.4 cm in), and the pptx LibreOffice makes of it: after our
// odp and pptx saves LibreOffice draws every label and text as far from the first bullet as in
// the original (the box's own inner margin aside, which is measured away).
TEST(OdpLookInterop, ListIndentsSurvivePptxAndOdpSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("odp-indents");
  const std::vector<std::string> saves = four_saves(dir, "look_deck.fodp");
  ASSERT_EQ(saves.size(), 4u);
  std::vector<std::string> files = {"original.odp"};
  files.insert(files.end(), saves.begin(), saves.end());
  ASSERT_TRUE(convert(dir, "pdf", files));
  // Left edges of the words of the first slide, from the first bullet's.
  auto offsets = [&](const std::string& file) {
    const std::string pdf = (dir / "out" / (fs::path(file).stem().string() + ".pdf")).string();
    const std::string page = run("pdftotext -bbox -f 1 -l 1 '" + pdf + "' -");
    const double first = word_edges(page, "\xE2\x97\x8F").first;
    std::vector<double> out;
    for (const char* word : {"Alpha", "\xE2\x80\x93", "Beta", "Gamma"}) out.push_back(word_edges(page, word).first - first);
    return out;
  };
  const auto want = offsets("original.odp");
  ASSERT_NEAR(want[0], 25.5, 1) << "the text 0.9 cm past its bullet";
  ASSERT_NEAR(want[1], 34, 1) << "the second level's dash 1.2 cm further in";
  for (const auto& save : saves) {
    const auto got = offsets(save);
    for (std::size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5) << save << " word " << i;
  }
  fs::remove_all(dir);
}

// Where pdftotext puts the first word `word` of a page: its left and top edges, in points; both
// negative when it is missing.
std::pair<double, double> word_corner(const std::string& bbox, const std::string& word) {
  const auto at = bbox.find("\">" + word + "</word>");
  if (at == std::string::npos) return {-1, -1};
  const auto open = bbox.rfind("<word ", at);
  auto attr = [&](const char* name) { return std::stod(bbox.substr(bbox.find(std::string(name) + "=\"", open) + std::string(name).size() + 2)); };
  return {attr("xMin"), attr("yMin")};
}

// A LibreOffice deck whose bullets are drawn at 45% of their text in red and its numbers at 60% in
// blue, in boxes without inner margins and in one with wide margins of its own, and the pptx
// LibreOffice makes of it: after our odp and pptx saves LibreOffice draws every label at the
// original's size, colour and face, and every text where the original's stands.
TEST(OdpLookInterop, LabelSizesAndBoxInsetsSurvivePptxAndOdpSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftohtml", "pdftotext"}));
  const fs::path dir = scratch("odp-labels");
  const std::vector<std::string> saves = four_saves(dir, "label_deck.fodp");
  ASSERT_EQ(saves.size(), 4u);
  // LibreOffice draws its own pptx's text a little lower than the odp's: the pptx saves are
  // measured against that.
  fs::copy_file(dir / "out/original.pptx", dir / "libreoffice.pptx");
  std::vector<std::string> files = {"original.odp", "libreoffice.pptx"};
  files.insert(files.end(), saves.begin(), saves.end());
  ASSERT_TRUE(convert(dir, "pdf", files));
  auto pdf = [&](const std::string& file) { return dir / "out" / (fs::path(file).stem().string() + ".pdf"); };
  auto corners = [&](const std::string& file) {
    const std::string page = run("pdftotext -bbox -f 1 -l 1 '" + pdf(file).string() + "' -");
    std::vector<std::pair<double, double>> out;
    for (const char* word : {"Small", "Counted", "Padded"}) out.push_back(word_corner(page, word));
    return out;
  };
  // The words and labels, less the blanks LibreOffice prints of its own fields.
  auto shown = [&](const std::string& file) {
    auto lines = text_faces(pdf(file), 1, 1);
    std::erase_if(lines, [](const std::string& l) { return l.find_first_not_of(' ', l.find(':') + 1) == std::string::npos; });
    return lines;
  };
  const auto faces = shown("original.odp");
  for (const char* line : {"DejaVuSans 22 #c00000: \xE2\x97\x8F", "DejaVuSans 29 #0000c0: 1.", "DejaVuSans 48 #202020: Padded words"})
    ASSERT_TRUE(faces.contains(line)) << line << "\n" << ::testing::PrintToString(faces);
  const auto from_odp_file = corners("original.odp"), from_pptx_file = corners("libreoffice.pptx");
  ASSERT_NEAR(from_odp_file[2].first - from_odp_file[0].first, 22.7, 1) << "the padded box's text 2 cm in, 0.8 cm beyond the list's";
  ASSERT_NEAR(from_odp_file[2].second - from_odp_file[0].second, 241, 1) << "and 1.5 cm down in a box 7 cm lower";
  for (const auto& save : saves) {
    SCOPED_TRACE(save);
    EXPECT_EQ(shown(save), faces);
    const auto got = corners(save);
    const auto& want = fs::path(save).extension() == ".pptx" ? from_pptx_file : from_odp_file;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_NEAR(got[i].first, want[i].first, 1.5) << "word " << i;
      EXPECT_NEAR(got[i].second, want[i].second, 1.5) << "word " << i;
    }
  }
  fs::remove_all(dir);
}

// The words pdftotext finds on the first page of a PDF, in reading order: each one's text and box
// (left, top, right, bottom) in points.
struct Word {
  std::string text;
  double x0, y0, x1, y1;
};
std::vector<Word> first_page_words(const fs::path& pdf) {
  const std::string bbox = run("pdftotext -bbox -f 1 -l 1 '" + pdf.string() + "' -");
  std::vector<Word> out;
  for (auto at = bbox.find("<word "); at != std::string::npos; at = bbox.find("<word ", at + 1)) {
    auto attr = [&](const char* name) { return std::stod(bbox.substr(bbox.find(std::string(name) + "=\"", at) + std::string(name).size() + 2)); };
    const auto text = bbox.find('>', at) + 1;
    out.push_back({bbox.substr(text, bbox.find("</word>", text) - text), attr("xMin"), attr("yMin"), attr("xMax"), attr("yMax")});
  }
  return out;
}

// A pptx another program writes (by hand here; LibreOffice writes neither), whose body placeholder
// takes its insets from its layout and master and its bullets' size in points from the master or
// its own paragraph, a padded box that grows with its text and a rectangle whose text sits at its
// bottom: read, the points become the labels' share of the 28-point text and the insets the box's;
// after our odp save and a pptx save that writes the slide anew, LibreOffice draws every word where
// it draws the original's, the labels at the file's sizes in points, and the grown box as high as
// the original's.
TEST(OdpLookInterop, InheritedInsetsAndPointSizedLabelsFromAPptxSurviveSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("odp-pptx-boxes");
  run(std::string(velmora_test::kPython) + " '" + (fs::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/interop/boxes_pptx_make.py").string() +
      "' '" + (dir / "original.pptx").string() + "'");
  auto deck = velmora_ooxml::pptx::read_pptx(slurp(dir / "original.pptx"));
  ASSERT_TRUE(deck.ok());
  const velmora_model::slides::SlideElement* body = nullptr;
  for (const auto& e : deck->slides.at(0).elements) {
    if (e.paragraphs) body = &e;
  }
  ASSERT_TRUE(body);
  ASSERT_EQ(body->paragraphs->size(), 3u);
  EXPECT_EQ(body->paragraphs->at(0).label_scale, 0.5);
  EXPECT_EQ(body->paragraphs->at(1).label_scale, 0.75);
  EXPECT_EQ(body->paragraphs->at(2).label_scale, 0.5);
  EXPECT_EQ(body->style.insets, (velmora_model::slides::TextInsets{0, 28.35, 7.2, 3.6}));

  auto odp = write_odp(*deck);
  ASSERT_TRUE(odp.ok());
  spit(dir / "saved.odp", *odp);
  // A slide of a new id is written anew, not kept as the file had it.
  Presentation edited = *deck;
  edited.slides[0].id = "edited";
  auto pptx = velmora_ooxml::pptx::write_pptx(edited);
  ASSERT_TRUE(pptx.ok());
  spit(dir / "saved.pptx", *pptx);
  ASSERT_TRUE(convert(dir, "pdf", {"original.pptx", "saved.odp", "saved.pptx"}));
  fs::rename(dir / "out/saved.pdf", dir / "out/saved_odp.pdf");
  ASSERT_TRUE(convert(dir, "pdf", {"saved.pptx"}));
  ASSERT_TRUE(convert(dir, "fodp", {"original.pptx", "saved.odp", "saved.pptx"}));
  fs::rename(dir / "out/saved.fodp", dir / "out/saved_odp.fodp");
  ASSERT_TRUE(convert(dir, "fodp", {"saved.pptx"}));

  const auto want = first_page_words(dir / "out/original.pdf");
  const double grown = shape_height_cm(slurp(dir / "out/original.fodp"), "Grown");
  ASSERT_NEAR(grown, 2.03, 0.05) << "LibreOffice fits the box to its text and insets";
  for (const char* save : {"saved_odp", "saved"}) {
    SCOPED_TRACE(save);
    const auto got = first_page_words(dir / "out" / (std::string(save) + ".pdf"));
    for (const char* word : {"Heading", "Inherited", "Pointed", "Shared", "Grown", "Low"}) {
      auto find = [&](const std::vector<Word>& words) {
        return std::find_if(words.begin(), words.end(), [&](const Word& w) { return w.text == word; });
      };
      const auto a = find(want), b = find(got);
      ASSERT_NE(a, want.end()) << word;
      ASSERT_NE(b, got.end()) << word;
      EXPECT_NEAR(b->x0, a->x0, 1.5) << word;
      EXPECT_NEAR(b->y0, a->y0, 1.5) << word;
      if (std::string_view(word) == "Heading" || std::string_view(word) == "Grown" || std::string_view(word) == "Low") continue;
      // The label left of the word on its line, as tall as a line of its size: 1.3 times its points.
      const auto label = std::find_if(got.begin(), got.end(), [&](const Word& w) {
        return w.text == "\xE2\x97\x8F" && w.x1 <= b->x0 && (w.y0 + w.y1) / 2 > b->y0 && (w.y0 + w.y1) / 2 < b->y1;
      });
      ASSERT_NE(label, got.end()) << word;
      const double points = std::string_view(word) == "Pointed" ? 21 : 14;
      EXPECT_NEAR((label->y1 - label->y0) / 1.3, points, 0.5) << word;
    }
    EXPECT_NEAR(shape_height_cm(slurp(dir / "out" / (std::string(save) + ".fodp")), "Grown"), grown, 0.05);
  }
  fs::remove_all(dir);
}

// A LibreOffice deck whose numbered lists count from 4 and from G and whose lines stand one and a
// half lines apart on one slide, 1.5 cm apart on another and paragraphs with room above and below
// on a fourth, and the pptx LibreOffice makes of it: after our odp and pptx saves LibreOffice
// numbers the lists as the original does and puts each line as far below the first.
TEST(OdpLookInterop, ListStartsAndLineSpacingSurvivePptxAndOdpSaves) {
  ASSERT_TRUE(velmora_test::installed({"soffice", "pdftotext"}));
  const fs::path dir = scratch("odp-starts");
  const std::vector<std::string> saves = four_saves(dir, "numbers_deck.fodp");
  ASSERT_EQ(saves.size(), 4u);
  // LibreOffice spaces a pptx's lines from a taller single line than an odp's: the pptx saves are
  // measured against its own pptx.
  fs::copy_file(dir / "out/original.pptx", dir / "libreoffice.pptx");
  std::vector<std::string> files = {"original.odp", "libreoffice.pptx"};
  files.insert(files.end(), saves.begin(), saves.end());
  ASSERT_TRUE(convert(dir, "pdf", files));
  auto labels = [&](const std::string& file) {
    const std::string text = run("pdftotext '" + (dir / "out" / (fs::path(file).stem().string() + ".pdf")).string() + "' -");
    std::vector<std::string> found;
    for (const char* label : {"1.", "4.", "5.", "A)", "G)", "H)"}) {
      if (text.find(label) != std::string::npos) found.emplace_back(label);
    }
    return found;
  };
  const std::vector<std::string> want = {"4.", "5.", "G)", "H)"};
  ASSERT_EQ(labels("original.odp"), want);
  for (const auto& save : saves) EXPECT_EQ(labels(save), want) << save;

  // The second slide's lines one and a half lines apart: each line's top below the first's.
  auto tops = [&](const std::string& file, int n = 2) {
    const std::string page = run("pdftotext -bbox -f " + std::to_string(n) + " -l " + std::to_string(n) + " '" +
                                 (dir / "out" / (fs::path(file).stem().string() + ".pdf")).string() + "' -");
    const char* const words[3][3] = {{"Alpha", "Beta", "Gamma"}, {"Delta", "Epsilon", "Zeta"}, {"Theta", "Iota", "Kappa"}};
    const auto& w = words[n - 2];
    const double first = word_corner(page, w[0]).second;
    return std::vector<double>{word_corner(page, w[1]).second - first, word_corner(page, w[2]).second - first};
  };
  const auto from_odp_file = tops("original.odp"), from_pptx_file = tops("libreoffice.pptx");
  ASSERT_NEAR(from_odp_file[1], 2 * from_odp_file[0], 1);
  ASSERT_GT(from_odp_file[0], 40) << "24-point lines at one and a half lines, not single";
  for (const auto& save : saves) {
    const auto got = tops(save);
    const auto& want = fs::path(save).extension() == ".pptx" ? from_pptx_file : from_odp_file;
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], want[i], 1.5) << save << " line " << i + 1;
  }
  // The third slide's lines 1.5 cm (42.5 points) apart, in every file alike.
  const auto exact = tops("original.odp", 3);
  ASSERT_NEAR(exact[0], 42.5, 1);
  ASSERT_NEAR(exact[1], 85, 1);
  for (const auto& save : saves) {
    const auto got = tops(save, 3);
    for (std::size_t i = 0; i < got.size(); ++i) EXPECT_NEAR(got[i], exact[i], 1.5) << save << " exact line " << i + 1;
  }
  // The fourth slide's paragraphs half a centimetre or more further apart than their lines. The
  // odp save stands them as the original does. As pptx the room below one paragraph adds to the
  // room above the next, so our pptx of the odp stands them at least as far apart. LibreOffice's
  // own pptx loses the room: our pptx of it stands as it does.
  const auto roomy = tops("original.odp", 4), roomy_pptx = tops("libreoffice.pptx", 4);
  ASSERT_GT(roomy[0], 20 * 1.1 + 12);
  const auto odp_saved = tops("odp_as_odp.odp", 4), pptx_of_odp = tops("odp_as_pptx.pptx", 4), pptx_of_pptx = tops("pptx_as_pptx.pptx", 4);
  for (std::size_t i = 0; i < roomy.size(); ++i) {
    EXPECT_NEAR(odp_saved[i], roomy[i], 1.5) << "odp paragraph " << i + 1;
    EXPECT_GE(pptx_of_odp[i], roomy[i] - 1.5) << "pptx of the odp, paragraph " << i + 1;
    EXPECT_NEAR(pptx_of_pptx[i], roomy_pptx[i], 1.5) << "pptx of the pptx, paragraph " << i + 1;
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace velmora_odf::odp
