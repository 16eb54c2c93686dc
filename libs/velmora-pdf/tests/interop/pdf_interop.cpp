// Our PDFs as independent readers see them: qpdf checks the structure, poppler extracts text,
// sizes and pixels, and velmora-cli carries documents through the real commands.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <set>
#include <sstream>

#include "export/slides_fixture.h"
#include "export/writer_fixture.h"
#include "interop/interop_test.h"
#include "png_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/model/common/document_json.h"
#include "velmora/model/slides/presentation_json.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

namespace fs = std::filesystem;
namespace calc = velmora_model::calc;
using namespace velmora_pdf::testing;

// Builds documents in memory, exports them to PDF and compares what outside tools report with what
// was put in. The exported bytes go through checked, and the path it returns is handed to the
// tools, whose output comes back as text to search or as pixels to sample. The first group of
// tests calls the exporters directly; the PdfCommands group sends the same kinds of document as
// JSON to the command line and gets the PDF back as base64 or as a saved file. The tests work in
// dir_, where run_tool overwrites tool.err on each run, so an error message has to be read before
// the next tool starts.
class PdfInterop : public InteropTest {
 protected:
  PdfInterop() : InteropTest("velmora-pdf-interop-") {}

  // Returns just the tool's output, so a failed pdfinfo run shows up as a missing line in the
  // caller's search. UTF-8 output is requested so that Turkish titles compare byte for byte.
  std::string info_of(const std::string& path) { return run_tool("pdfinfo -enc UTF-8 '" + path + "'", dir_).out; }
  // At 36 dpi one pixel covers two points, so a position in points is halved to find its pixel.
  // The page number counts from 1, and giving it as both first and last page puts a single picture
  // on standard output, which is what read_ppm parses.
  Pixmap render(const std::string& path, int page) {
    const std::string p = std::to_string(page);
    return read_ppm(run_tool("pdftoppm -r 36 -f " + p + " -l " + p + " '" + path + "'", dir_).out);
  }
};

std::string png_data_url(unsigned w, unsigned h, unsigned char r, unsigned char g, unsigned char b) {
  PngSpec spec{w, h, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, {}};
  // Appends the same three bytes for each of the w * h pixels, giving a picture of one flat colour
  // that can be recognised anywhere inside it.
  for (unsigned i = 0; i < w * h; ++i) spec.pixels.insert(spec.pixels.end(), {r, g, b});
  return "data:image/png;base64," + velmora_json::base64_encode(write_png(spec));
}

bool near(std::array<int, 3> got, std::array<int, 3> want, int tolerance = 6) {
  for (int i = 0; i < 3; ++i) {
    // The tolerance applies to each channel separately and is inclusive: with 6, a channel wanted
    // at 200 passes from 194 to 206.
    if (std::abs(got[i] - want[i]) > tolerance) return false;
  }
  return true;
}

w::WriterDocument text_document() {
  w::TextMarks bold, italic, code;
  bold.bold = true;
  italic.italic = true;
  code.code = true;
  w::BulletListBlock bullets;
  bullets.items = {{para("Elma")}, {para("Armut")}};
  w::OrderedListBlock numbers;
  numbers.items = {{para("Birinci")}, {para("İkinci")}};
  w::TableBlock table;
  w::TableCellData h1, h2, c1, c2;
  h1.blocks = {para("Şehir")};
  h2.blocks = {para("Nüfus")};
  c1.blocks = {para("Ankara")};
  c2.blocks = {para("5.7")};
  table.rows = {{{h1, h2}, true}, {{c1, c2}, false}};
  w::CodeBlockBlock listing;
  // With the closing line added below, the listing has 61 lines, enough to carry the document onto
  // the second page that the text test expects. The last line has no line feed, so the listing
  // does not end in an empty line.
  for (int i = 0; i < 60; ++i) listing.code += "kod_satiri_" + std::to_string(i) + "\n";
  listing.code += "kod_sonu";
  auto d = doc({heading(1, "Giriş Bölümü"),
                para({text("Ağaç "), text("kalın ", bold), text("eğik ", italic), text("kod", code),
                      link(" bağlantı", "https://tr.wikipedia.org/wiki/Türkiye")}),
                w::WriterBlock{bullets}, w::WriterBlock{numbers}, w::WriterBlock{table}, heading(2, "Kod Örneği"),
                w::WriterBlock{listing}, para("Son paragraf.")});
  d.metadata.title = "İstanbul Şubat";
  d.metadata.author = "Velmora";
  return d;
}

TEST_F(PdfInterop, TextDocumentReadsInOrder) {
  const std::string path = checked("writer.pdf", export_writer_to_pdf(text_document()));
  const std::string text = text_of(path);
  // Each text is searched after the end of the one before, so this checks sequence and lets other
  // text stand in between. The "1." has to follow "Armut", which shows that the ordered list
  // prints its own numbers.
  EXPECT_TRUE(in_order(text, {"Giriş Bölümü", "Ağaç", "kalın", "eğik", "kod", "bağlantı", "Elma", "Armut", "1.",
                              "Birinci", "İkinci", "Şehir", "Nüfus", "Ankara", "Kod Örneği", "kod_satiri_0",
                              "kod_satiri_59", "kod_sonu", "Son paragraf."}))
      << text;
  EXPECT_TRUE(in_order(text, {"1", "\f", "2"})) << text;  // page numbers in the footers
  const std::string info = info_of(path);
  // The run of spaces is pdfinfo's column padding after the label and is part of the match.
  EXPECT_NE(info.find("Title:           İstanbul Şubat"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Page size:       595.28 x 841.89 pts (A4)"), std::string::npos) << info;
  const std::string outline = run_tool("qpdf --json --json-key=outlines '" + path + "'", dir_).out;
  EXPECT_TRUE(in_order(outline, {"\"title\": \"Giriş Bölümü\"", "\"title\": \"Kod Örneği\""})) << outline;
  // The qdf form without object streams writes the link dictionaries as plain uncompressed text,
  // so a string search can find them.
  const std::string links = run_tool("qpdf --qdf --object-streams=disable '" + path + "' -", dir_).out;
  // The address was given with a plain "ü"; in the file it must be percent-encoded from its UTF-8
  // bytes, C3 BC.
  EXPECT_NE(links.find("/URI (https://tr.wikipedia.org/wiki/T%C3%BCrkiye)"), std::string::npos);
}

TEST_F(PdfInterop, WordsOfAParagraphAreOneSpaceApart) {
  // Mixed runs, faces and sizes on one line; a reader sees each word after one space, as typed.
  w::TextMarks bold, italic, big;
  bold.bold = true;
  italic.italic = true;
  big.font_size_pt = 16;
  big.bold = true;
  // Each expected line is its paragraph's runs joined as they are. The space between two runs
  // belongs to the run before it, so a space lost or doubled at a change of face breaks the match.
  const std::string lines[] = {"Plain paragraph with bold and more text.", "aaa bbb ccc ddd eee fff ggg hhh",
                               "Ağaç kökü şişe İğne ılık çözüm", "Mixed sizes right here"};
  auto d = doc({para({text("Plain paragraph with "), text("bold ", bold), text("and more "), text("text.", italic)}),
                para(lines[1]), para({text("Ağaç kökü "), text("şişe İğne ", bold), text("ılık çözüm", italic)}),
                para({text("Mixed "), text("sizes ", big), text("right here")}, w::TextAlign::right)});
  const std::string text = text_of(checked("words.pdf", export_writer_to_pdf(d)));
  // The added line feed also requires the line to end right after its last word, so a paragraph
  // split in two or followed by stray text fails.
  for (const auto& line : lines) EXPECT_NE(text.find(line + "\n"), std::string::npos) << line << "\n" << text;
}

TEST_F(PdfInterop, TwoColumnsReadColumnByColumn) {
  // Each paragraph fills a column: 41 full lines move the next block to the second column.
  auto column_text = [](const std::string& word) {
    std::string t;
    for (int line = 0; line < 41; ++line) {
      // The break goes before each line except the first, so the paragraph has exactly 41 lines
      // and no empty one at its end.
      if (line) t += "\n";
      for (int k = 0; k < 5; ++k) t += word + std::to_string(line * 5 + k) + " ";
    }
    return t;
  };
  auto d = doc({para(column_text("alfa")), para(column_text("beta"))});
  d.page_setup.columns = 2;
  const std::string path = checked("columns.pdf", export_writer_to_pdf(d));
  // A single page shows that the second paragraph went into the second column and not onto a new
  // page.
  EXPECT_NE(info_of(path).find("Pages:           1"), std::string::npos);
  const std::string text = text_of(path);
  // "beta0" must come after "alfa204", so text read across both columns line by line would fail.
  // The space after the shorter numbers makes them match as whole words.
  EXPECT_TRUE(in_order(text, {"alfa0 ", "alfa100 ", "alfa204", "beta0 ", "beta100 ", "beta204"})) << text;
}

TEST_F(PdfInterop, WorkbookPrintsValuesAndCharts) {
  calc::Workbook wb;
  wb.metadata.title = "Bütçe";
  wb.sheets.push_back(calc::Sheet::blank("s1", "Gelir"));
  // This reference points into the first element of wb.sheets. Adding another sheet could move
  // that element and leave the reference dangling, so sheets must be added before it is taken.
  auto& cells = wb.sheets[0].cells;
  auto put = [&](std::uint32_t r, std::uint32_t c, calc::CellValue v, std::optional<std::string> format = std::nullopt) {
    calc::CellEntry e;
    e.row = r;
    e.col = c;
    e.value = v;
    e.raw = v.as_display_string();
    if (format) {
      calc::CellStyle s;
      s.format_code = format;
      e.style = s;
    }
    cells.push_back(std::move(e));
  };
  put(0, 0, calc::CellValue::from_text("Ay"));
  put(0, 1, calc::CellValue::from_text("Tutar"));
  const char* months[] = {"Ocak", "Şubat", "Mart"};
  for (int i = 0; i < 3; ++i) {
    put(1 + i, 0, calc::CellValue::from_text(months[i]));
    put(1 + i, 1, calc::CellValue::from_number(1000 * (i + 1) + 0.5), "₺#,##0.00");
  }
  put(4, 0, calc::CellValue::from_text("https://example.com/r"));
  put(5, 0, calc::CellValue::from_number(0.256), "0.0%");
  // The merge covers columns 0 and 1 of row 6, and its text is put in the first of the two cells.
  wb.sheets[0].merges = {{6, 0, 6, 1}};
  put(6, 0, calc::CellValue::from_text("Birleşik"));
  for (auto kind : {calc::ChartKind::Bar, calc::ChartKind::Line, calc::ChartKind::Area, calc::ChartKind::Pie,
                    calc::ChartKind::Scatter}) {
    // "A2:B4" counts rows from 1, while put counts from 0: the range is rows 1 to 3 as filled
    // above, months in the first column and amounts in the second.
    wb.sheets[0].charts.push_back({"c", "Grafik " + std::string(calc::chart_kind_name(kind)), kind, "A2:B4"});
  }
  const std::string path = checked("calc.pdf", export_calc_to_pdf(wb));
  const std::string text = text_of(path);
  // The lira format prints 1000.5 with Turkish separators, while the percent format keeps a point:
  // 0.256 becomes "25.6%".
  EXPECT_TRUE(in_order(text, {"Gelir", "Ay", "Tutar", "Ocak", "₺1.000,50", "Şubat", "₺2.000,50",
                              "https://example.com/r", "25.6%", "Birleşik", "Grafik bar"}))
      << text;
  // These are searched one by one, so their order on the pages does not matter. The pie label is a
  // rounded share: 1000.5 of 6001.5 is 16.7%, shown as 17%.
  for (const char* title : {"Grafik line", "Grafik area", "Grafik pie", "Grafik scatter", "Ocak (17%)"}) {
    EXPECT_NE(text.find(title), std::string::npos) << title;
  }
  const std::string info = info_of(path);
  // Width and height are the A4 values of the text document swapped: sheets print in landscape.
  EXPECT_NE(info.find("Page size:       841.89 x 595.28 pts (A4)"), std::string::npos) << info;
  EXPECT_NE(info.find("Pages:           3"), std::string::npos) << info;
}

// What the grid shows is printed: money in the lira's own glyph with Turkish separators, dates
// under their codes, and every cell of a sheet wider and longer than a page.
TEST_F(PdfInterop, WorkbookPrintsEveryCellAsTheGridShowsIt) {
  calc::Workbook wb;
  wb.formula_locale = calc::FormulaLocale::Tr;
  wb.sheets.push_back(calc::Sheet::blank("s1", "Tablo"));
  auto& cells = wb.sheets[0].cells;
  auto put = [&](std::uint32_t r, std::uint32_t c, calc::CellValue v, std::optional<std::string> format = std::nullopt) {
    calc::CellEntry e;
    e.row = r;
    e.col = c;
    // The raw text must be taken before v is moved from on the next line. Numbers are stored as
    // whole numbers, 45672 as "45672", which is exact for the three numbers used here.
    e.raw = v.is_number() ? std::to_string(static_cast<long long>(v.number())) : v.as_display_string();
    e.value = std::move(v);
    if (format) {
      calc::CellStyle s;
      s.format_code = format;
      e.style = s;
    }
    cells.push_back(std::move(e));
  };
  for (std::uint32_t r = 0; r < 5000; ++r) {
    for (std::uint32_t c = 0; c < 20; ++c) put(r, c, calc::CellValue::from_text("r" + std::to_string(r) + "c" + std::to_string(c)));
  }
  put(5000, 0, calc::CellValue::from_number(18), "₺#,##0.00");
  // The serial 45672 is 15 January 2025. The same number goes in under two date codes, so the two
  // expected texts differ by format alone.
  put(5000, 1, calc::CellValue::from_number(45672), "dd.mm.yyyy");
  put(5000, 2, calc::CellValue::from_number(45672), "d mmmm yyyy");
  const std::string path = checked("every_cell.pdf", export_calc_to_pdf(wb));
  const std::string text = text_of(path);
  for (const char* shown : {"₺18,00", "15.01.2025", "15 Ocak 2025"}) EXPECT_NE(text.find(shown), std::string::npos) << shown;
  // Whole words, so that r1c1 is not found inside r1c10.
  std::set<std::string> words;
  std::istringstream in(text);
  // Extraction splits on any whitespace, including the form feed between pages, so the first word
  // of a page is not glued to the break before it.
  for (std::string w; in >> w;) words.insert(w);
  std::size_t missing = 0;
  for (std::uint32_t r = 0; r < 5000; ++r) {
    // Adds 1 for each absent cell. One total is compared at the end, so a lost page gives one
    // failure instead of thousands.
    for (std::uint32_t c = 0; c < 20; ++c) missing += words.count("r" + std::to_string(r) + "c" + std::to_string(c)) == 0;
  }
  EXPECT_EQ(missing, 0u);
  // Columns at the grid's default width, nine to a landscape page: three bands of 5,001 rows,
  // 1 + 192 pages each (25 rows, then 26 a page).
  EXPECT_NE(info_of(path).find("Pages:           579"), std::string::npos) << info_of(path);
}

// Shared by the deck, handout and command tests, which rely on its positions, its slide order and
// the hidden slide in the middle. A change here has to be matched in the pixel coordinates and
// expected texts of those tests.
sl::Presentation rich_deck() {
  auto title = text_box("Çeyrek Sonuçları", 36);
  title.style.bold = true;
  auto shape = element(sl::SlideElementKind::shape, 40, 300, 100, 80);
  shape.style.fill = "#ff0000";
  auto ellipse = element(sl::SlideElementKind::shape, 160, 300, 100, 80);
  ellipse.shape = sl::ShapeKind::ellipse;
  ellipse.style.fill = "#00ff00";
  ellipse.style.stroke = "#ffffff";
  auto picture = element(sl::SlideElementKind::image, 700, 300, 160, 90);
  // The picture has the 16 to 9 shape of its 160 by 90 box, so it fills the box without margins.
  picture.image_data_url = png_data_url(16, 9, 0, 0, 255);
  auto chart = element(sl::SlideElementKind::chart, 300, 250, 300, 200);
  chart.chart = sl::SlideChartData{calc::ChartKind::Bar, "Satışlar", {"Q1", "Q2"}, {3, 5}};
  auto table = element(sl::SlideElementKind::table, 40, 420, 300, 60);
  table.table = std::vector<std::vector<std::string>>{{"Bölge", "Pay"}, {"Ege", "%40"}};
  sl::Slide first = slide("Özet", {title, shape, ellipse, picture, chart, table});
  first.background = "linear-gradient(180deg, #0b192c, #0e6785)";
  sl::Presentation p = deck({first, slide("Gizli", {text_box("görünmez")}, true), slide("Kapanış", {text_box("Teşekkürler")})});
  p.show_slide_numbers = true;
  p.footer_text = "Velmora A.Ş.";
  return p;
}

TEST_F(PdfInterop, DeckReadsAndPaints) {
  const std::string path = checked("slides.pdf", export_slides_to_pdf(rich_deck()));
  const std::string text = text_of(path);
  // Slide numbers count the slides that are printed: the hidden one is left out of both the
  // position and the total, so the closing slide is "2/2" and not "3/3".
  EXPECT_TRUE(in_order(text, {"Çeyrek Sonuçları", "Satışlar", "Bölge", "Ege", "Velmora A.Ş.", "Q1", "1/2",
                              "Teşekkürler", "2/2"}))
      << text;
  EXPECT_EQ(text.find("görünmez"), std::string::npos);
  const Pixmap px = render(path, 1);
  // The size is asserted before any pixel is read, because read_ppm returns an empty Pixmap for
  // unusable output and Pixmap::at does not check its range. A slide of 960 by 540 points gives
  // 480 by 270 pixels at 36 dpi.
  ASSERT_EQ(px.width, 480);
  ASSERT_EQ(px.height, 270);
  // The gradient's ends are 11, 25, 44 and 14, 103, 133. Sampling a little inside the page edges
  // gives colours slightly off these, hence the wider tolerance.
  EXPECT_TRUE(near(px.at(5, 1), {11, 25, 44}, 8));      // gradient top band
  EXPECT_TRUE(near(px.at(5, 268), {14, 101, 133}, 8));  // bottom band
  // This and the next two samples are box centres in points, halved: the rectangle at 40, 300 of
  // size 100 by 80 has its centre at 90, 340, which is pixel 45, 170.
  EXPECT_TRUE(near(px.at(45, 170), {255, 0, 0}));        // filled rectangle
  EXPECT_TRUE(near(px.at(105, 170), {0, 255, 0}));       // filled ellipse
  EXPECT_TRUE(near(px.at(390, 172), {0, 0, 255}));       // picture
}

// Pixels of a picture at two per point inside a box of points that `keep` accepts.
int count_pixels(const Pixmap& px, double x, double y, double w, double h, const std::function<bool(std::array<int, 3>)>& keep) {
  int n = 0;
  // The box is half open: x 100 with width 60 covers pixel columns 200 to 319. It is cut off at
  // the right and bottom edges of the picture, but x and y must not be negative.
  for (int py = static_cast<int>(2 * y); py < static_cast<int>(2 * (y + h)) && py < px.height; ++py) {
    for (int qx = static_cast<int>(2 * x); qx < static_cast<int>(2 * (x + w)) && qx < px.width; ++qx) n += keep(px.at(qx, py)) ? 1 : 0;
  }
  return n;
}

// A pattern's lines fill every outline, not only boxes, and stay inside it: red lines on white in
// each shape's middle, none in the corners of its box outside the outline.
TEST_F(PdfInterop, PatternLinesFillEachShapeInsideItsOutline) {
  const std::vector<sl::ShapeKind> shapes = {sl::ShapeKind::ellipse, sl::ShapeKind::triangle, sl::ShapeKind::diamond,
                                             sl::ShapeKind::roundedRect, sl::ShapeKind::star};
  std::vector<sl::SlideElement> elements;
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    // Boxes 160 points wide start every 180 points, leaving gaps of 20; the fifth ends at 920,
    // within the page width of 960.
    auto e = element(sl::SlideElementKind::shape, 40 + 180 * static_cast<double>(i), 100, 160, 120);
    e.shape = shapes[i];
    e.style.fill = "pattern(wdHorz, #ff0000, #ffffff)";
    // The radius matters for the rounded rectangle's corner checks. The sampled area reaches 11
    // points across and 9 down from the corner; that point is about 42.4 points from the arc's
    // centre at 40, 40, so it is still outside the outline.
    e.style.corner_radius_pt = 40;
    elements.push_back(e);
  }
  sl::Slide s = slide("", elements);
  s.background = "#ffffff";
  const std::string path = checked("patterns.pdf", export_slides_to_pdf(deck({s})));
  const Pixmap px = read_ppm(run_tool("pdftoppm -r 144 -f 1 -l 1 '" + path + "'", dir_).out);
  ASSERT_EQ(px.width, 1920);
  // Accepts line edges blended with white as well as pure red: 255, 128, 128 counts, while 255,
  // 200, 200 and white do not.
  auto red = [](std::array<int, 3> c) { return c[0] > 180 && c[0] - c[1] > 60; };
  for (std::size_t i = 0; i < shapes.size(); ++i) {
    const double x = 40 + 180 * static_cast<double>(i);
    // The sampled square of 40 points is centred in the box and holds 6,400 pixels. More than 40
    // red ones are asked for, since most of the area may be the white between lines.
    EXPECT_GT(count_pixels(px, x + 60, 150, 40, 40, red), 40) << "inside shape " << i;
    EXPECT_EQ(count_pixels(px, x + 1, 101, 10, 8, red), 0) << "top left corner of shape " << i;
    EXPECT_EQ(count_pixels(px, x + 149, 101, 10, 8, red), 0) << "top right corner of shape " << i;
  }
}

// A highlight is the file's colour behind its words only: pale green behind "pale green", none
// behind "Plain" before it.
TEST_F(PdfInterop, HighlightsSitBehindTheirWords) {
  auto box = text_box("Plain pale green words", 24);
  box.style.text_color = "#000000";
  // The mark runs from character 6 up to but not including 16: "Plain " takes 6 characters and
  // "pale green" the next 10.
  box.text_marks = std::vector<sl::SlideTextMark>{{6, 16, "#98fb98"}};
  sl::Slide s = slide("", {box});
  s.background = "#ffffff";
  const std::string path = checked("highlight.pdf", export_slides_to_pdf(deck({s})));
  EXPECT_NE(text_of(path).find("Plain pale green words"), std::string::npos);
  const Pixmap px = read_ppm(run_tool("pdftoppm -r 144 -f 1 -l 1 '" + path + "'", dir_).out);
  auto pale_green = [](std::array<int, 3> c) { return near(c, {152, 251, 152}, 4); };
  // The text starts 8 points into the box; "Plain " takes about 65 points at 24.
  EXPECT_GT(count_pixels(px, 180, 100, 100, 50, pale_green), 400);
  // No pale green may show left of the marked words, over "Plain", nor to their right, from 320
  // points on.
  EXPECT_EQ(count_pixels(px, 100, 100, 60, 50, pale_green), 0);
  EXPECT_EQ(count_pixels(px, 320, 100, 160, 50, pale_green), 0);
}

TEST_F(PdfInterop, PictureSlidesFillThePageEdgeToEdgeOrLetterbox) {
  auto page = element(sl::SlideElementKind::image, 0, 0, 960, 540);
  page.image_data_url = png_data_url(32, 18, 200, 30, 30);
  auto boxed = page;
  // A 40 by 30 picture in a box of 960 by 540 is fitted by height: it becomes 720 points wide and
  // leaves 120 on each side, 60 pixels at 36 dpi. So columns 2 and 477 are margin and column 240
  // is picture.
  boxed.image_data_url = png_data_url(40, 30, 30, 30, 200);
  sl::Slide s1 = slide("", {page});
  sl::Slide s2 = slide("", {boxed});
  // The white background makes any gap between picture and page edge visible in the samples.
  s1.background = s2.background = "#ffffff";
  sl::Presentation p = deck({s1, s2});
  const std::string path = checked("rebuild.pdf", export_slides_to_pdf(p));
  const Pixmap full = render(path, 1);
  // The four outermost corner pixels and the centre: a picture that stops short of the edge by
  // even one pixel would let white into a corner.
  for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 269}, {479, 269}, {240, 135}}) {
    EXPECT_TRUE(near(full.at(x, y), {200, 30, 30})) << x << "," << y;
  }
  const Pixmap letterbox = render(path, 2);
  EXPECT_TRUE(near(letterbox.at(2, 135), {255, 255, 255}));    // white margin on the left
  EXPECT_TRUE(near(letterbox.at(477, 135), {255, 255, 255}));  // and on the right
  EXPECT_TRUE(near(letterbox.at(240, 1), {30, 30, 200}));      // the picture reaches top and bottom
  EXPECT_TRUE(near(letterbox.at(240, 268), {30, 30, 200}));
  std::string text = text_of(path);
  EXPECT_EQ(text.find_first_not_of(" \n\f"), std::string::npos) << text;  // no text layer
}

TEST_F(PdfInterop, HandoutOfThreeVisibleSlides) {
  sl::Presentation p = rich_deck();
  // With the hidden slide left out, this is the third slide to print. Two fit on a page, so it is
  // numbered 3 and starts the second page.
  p.slides.push_back(slide("Ek", {text_box("ek metin")}));
  p.slides[0].notes = "Konuşmacı notu";
  const std::string path = checked("handout.pdf", export_slides_handout_to_pdf(p));
  const std::string info = info_of(path);
  EXPECT_NE(info.find("Pages:           2"), std::string::npos) << info;
  EXPECT_NE(info.find("Title:           Deck (Handout)"), std::string::npos) << info;
  const std::string text = text_of(path);
  EXPECT_TRUE(in_order(text, {"Deck", "Page 1", "1. Özet", "Notes", "Konuşmacı notu", "2. Kapanış", "\f", "Page 2", "3. Ek"}))
      << text;
}

// The commands, through velmora-cli in a throw-away application-data folder.
class PdfCommands : public PdfInterop {
 protected:
  std::string pdf_from_reply(const std::string& reply) {
    // The reply is one JSON string of base64 text and a line feed.
    const std::size_t end = reply.rfind('"');
    // Cuts out what stands between the first character and the last quote: for "QUJD" in quotes,
    // end is 5 and four characters from position 1 remain. An empty reply would make substr throw,
    // so callers first assert that the command succeeded.
    auto bytes = velmora_json::base64_decode(reply.substr(1, end - 1));
    EXPECT_TRUE(bytes.ok()) << reply.substr(0, 200);
    // A reply that does not decode is recorded as a failure and gives empty bytes, so the caller
    // goes on and its own checks fail too.
    return bytes.ok() ? bytes.value() : std::string();
  }
};

TEST_F(PdfCommands, ExportEachKindAndTheHandout) {
  calc::Workbook wb;
  wb.sheets.push_back(calc::Sheet::blank("s1", "Veri"));
  const velmora_model::common::OfficeDocument documents[] = {{text_document()}, {wb}, {rich_deck()}};
  // Same order as documents above; the shared index pairs each document with a text that must
  // appear in its PDF.
  const char* expected[] = {"Giriş Bölümü", "Veri", "Çeyrek Sonuçları"};
  for (std::size_t i = 0; i < 3; ++i) {
    std::string args = "{\"document\":";
    // The writer appends to args, so the opening text has to be there first and the closing brace
    // follows it.
    velmora_model::common::write_document_json(documents[i], args);
    args += "}";
    const auto reply = invoke("export_pdf_bytes_cmd", args);
    ASSERT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
    const std::string path = checked("kind" + std::to_string(i) + ".pdf", pdf_from_reply(reply.out));
    EXPECT_NE(text_of(path).find(expected[i]), std::string::npos) << expected[i];
  }
  // The handout command takes the bare presentation under its own key, without the document
  // wrapper used above.
  std::string args = "{\"presentation\":";
  velmora_model::slides::write_presentation_json(rich_deck(), args);
  args += "}";
  const auto reply = invoke("export_slides_handout_pdf_cmd", args);
  ASSERT_EQ(reply.exit_code, 0) << read_file(dir_ / "tool.err");
  const std::string path = checked("handout.pdf", pdf_from_reply(reply.out));
  EXPECT_TRUE(in_order(text_of(path), {"Deck", "Page 1", "1. Özet", "2. Kapanış"}));
}

TEST_F(PdfCommands, SaveAsPdfRecordsTheFile) {
  // The path is placed in the JSON without escaping, so the test folder's name must not contain
  // quotes or backslashes.
  std::string args = "{\"path\":\"" + (dir_ / "rapor.pdf").string() + "\",\"format\":\"pdf\",\"document\":";
  velmora_model::common::write_document_json(velmora_model::common::OfficeDocument{text_document()}, args);
  args += "}";
  const auto saved = invoke("save_document_cmd", args);
  ASSERT_EQ(saved.exit_code, 0) << read_file(dir_ / "tool.err");
  // The check runs on a copy under another name, leaving rapor.pdf as the command wrote it for the
  // size comparison below.
  checked("copy.pdf", read_file(dir_ / "rapor.pdf"));
  const std::string settings = invoke("load_settings_cmd", "{}").out;
  // The settings are loaded by a separate command, so the entry must have been stored by the save.
  // It must be the first in the list, and its kind stays "writer" although the format is "pdf".
  EXPECT_NE(settings.find("\"recentFiles\":[{\"path\":\"" + (dir_ / "rapor.pdf").string() + "\",\"name\":\"rapor.pdf\",\"kind\":\"writer\",\"format\":\"pdf\""),
            std::string::npos)
      << settings;
  const std::string logs = invoke("read_logs_cmd", "{}").out;
  // The byte count in the log line has to equal the size of the file on disk.
  EXPECT_NE(logs.find("Saved rapor.pdf (Pdf, " + std::to_string(fs::file_size(dir_ / "rapor.pdf")) + " bytes)"),
            std::string::npos)
      << logs;
}

}  // namespace
}  // namespace velmora_pdf::exports
