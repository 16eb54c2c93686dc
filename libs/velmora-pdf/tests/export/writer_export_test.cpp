#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <ctime>

#include "export/writer_fixture.h"
#include "pdf_inspect.h"
#include "png_fixture.h"
#include "velmora/json/base64.h"
#include "velmora/pdf/canvas/text.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

using namespace velmora_pdf::testing;

PdfFile exported(const w::WriterDocument& d) { return PdfFile(export_writer_to_pdf(d)); }

std::string media_box(const PdfFile& pdf, std::size_t page = 0) {
  const std::string& body = pdf.object(pdf.pages().at(page));
  const std::size_t start = body.find("/MediaBox [");
  return body.substr(start + 11, body.find(']', start) - start - 11);
}

TEST(ExportWriterToPdf, EmptyDocumentIsOneDecoratedPage) {
  PdfFile pdf = exported(doc({}));
  ASSERT_TRUE(pdf.valid());
  ASSERT_EQ(pdf.pages().size(), 1u);
  EXPECT_EQ(media_box(pdf), "0 0 595.28 841.89");
  // The blank document's footer shows the page number centred: (595.28 - 5.2*0.9... ) / 2
  EXPECT_NE(pdf.page_content(0).find("BT /F1 9.0 Tf 1 0 0 1 295.30 32.40 Tm (1) Tj ET"), std::string::npos)
      << pdf.page_content(0);
}

TEST(ExportWriterToPdf, PageSizeComesFromTheLengths) {
  struct Case {
    double width, height;
    bool landscape;
    velmora_model::common::PageSizeKind size;
    const char* box;
  };
  const Case cases[] = {
      {595.28, 841.89, true, velmora_model::common::PageSizeKind::a4, "0 0 841.89 595.28"},
      {595.28, 841.89, false, velmora_model::common::PageSizeKind::letter, "0 0 595.28 841.89"},
      {NAN, 500, false, velmora_model::common::PageSizeKind::custom, "0 0 595.28 841.89"},
      {-10, 500, true, velmora_model::common::PageSizeKind::custom, "0 0 841.89 595.28"},
      {300, 0, false, velmora_model::common::PageSizeKind::custom, "0 0 595.28 841.89"},
  };
  for (const auto& c : cases) {
    auto d = doc({para("x")});
    d.page_setup.width_pt = c.width;
    d.page_setup.height_pt = c.height;
    d.page_setup.landscape = c.landscape;
    d.page_setup.size = c.size;
    EXPECT_EQ(media_box(exported(d)), c.box);
  }
}

TEST(ExportWriterToPdf, FooterPlacesThePageNumber) {
  struct Case {
    const char* center;
    const char* right;
    bool show;
    const char* expect_center;
    const char* expect_right;
  };
  const Case cases[] = {
      {"Seite", "", true, "(Seite  1)", nullptr},
      {"Seite", "Draft", true, "(Seite)", "(Draft  1)"},
      {"", "", true, "(1)", nullptr},
      {"", "", false, nullptr, nullptr},
  };
  for (const auto& c : cases) {
    auto d = doc({});
    d.footer.center = c.center;
    d.footer.right = c.right;
    d.footer.show_page_number = c.show;
    const std::string content = exported(d).page_content(0);
    if (c.expect_center) EXPECT_NE(content.find(c.expect_center), std::string::npos) << content;
    if (c.expect_right) EXPECT_NE(content.find(c.expect_right), std::string::npos) << content;
    if (!c.expect_center && !c.expect_right) EXPECT_EQ(content.find(" Tj"), std::string::npos) << content;
  }
}

TEST(ExportWriterToPdf, ColumnsAndTheirRules) {
  auto d = doc({});
  for (int i = 0; i < 120; ++i) d.blocks.push_back(para("line " + std::to_string(i)));
  d.page_setup.columns = 2;
  const std::string content = exported(d).page_content(0);
  // CW = (451.28 - 20) / 2 = 215.64; the rule between the columns at 72 + 215.64 + 10.
  EXPECT_NE(content.find("0.50 w 297.64 769.89 m 297.64 72.00 l S"), std::string::npos);
  EXPECT_NE(content.find("1 0 0 1 307.64 "), std::string::npos);  // second column
  d.page_setup.columns = 0;
  EXPECT_EQ(exported(d).page_content(0).find("1 0 0 1 307.64 "), std::string::npos);
  d.page_setup.columns = 5;
  // Three columns: CW = (451.28 - 40) / 3 = 137.09, the third starts at 72 + 2 * 157.09.
  EXPECT_NE(exported(d).page_content(0).find("1 0 0 1 386.19 "), std::string::npos);
}

// A block of any kind that reaches a column's foot goes on at the top of the next column of the
// same page: each of these is taller than one column and shorter than two.
TEST(ExportWriterToPdf, EveryKindOfBlockGoesOnInTheNextColumn) {
  std::string words, code;
  for (int i = 0; i < 250; ++i) words += "word" + std::to_string(i) + " ";
  for (int i = 0; i < 70; ++i) code += "line " + std::to_string(i) + "\n";
  std::vector<std::vector<w::WriterBlock>> items;
  for (int i = 0; i < 60; ++i) items.push_back({para("item " + std::to_string(i))});
  w::TableBlock table;
  for (int i = 0; i < 60; ++i) table.rows.push_back({{w::TableCellData{{para("cell " + std::to_string(i))}}}});
  const struct {
    const char* name;
    w::WriterBlock block;
  } cases[] = {
      {"paragraph", para(words)},
      {"bullet list", {w::BulletListBlock{items}}},
      {"numbered list", {w::OrderedListBlock{1, items}}},
      {"quote", {w::BlockquoteBlock{{para(words)}}}},
      {"code", {w::CodeBlockBlock{std::nullopt, code}}},
      {"table", {table}},
  };
  for (const auto& c : cases) {
    auto d = doc({c.block});
    d.page_setup.columns = 2;
    PdfFile pdf = exported(d);
    EXPECT_EQ(pdf.pages().size(), 1u) << c.name;
    const std::string content = pdf.page_content(0);
    // The second column starts at 72 + 215.64 + 20.
    double right = 0;
    for (std::size_t at = content.find("1 0 0 1 "); at != std::string::npos; at = content.find("1 0 0 1 ", at + 1)) {
      right = std::max(right, std::stod(content.substr(at + 8)));
    }
    EXPECT_GE(right, 307.64) << c.name;
    EXPECT_LT(right, 523.28) << c.name;
  }
}

TEST(ExportWriterToPdf, HeadingsBecomeOutlineEntries) {
  w::TextMarks italic;
  italic.italic = true;
  auto d = doc({heading(1, "One"), heading(4, {text("   ")}), w::WriterBlock{w::PageBreakBlock{}},
                w::WriterBlock{w::PageBreakBlock{}}, heading(2, {text("Three "), text("a", italic)}), heading(3, "Also")});
  PdfFile pdf = exported(d);
  ASSERT_EQ(pdf.pages().size(), 3u);
  const std::size_t O = 10 + 2 * 3;
  EXPECT_NE(pdf.object(O).find("/Count 3"), std::string::npos);
  EXPECT_NE(pdf.object(O + 1).find("/Dest [10 0 R /Fit]"), std::string::npos);
  EXPECT_NE(pdf.object(O + 2).find("/Dest [14 0 R /Fit]"), std::string::npos);
  EXPECT_NE(pdf.object(O + 3).find("/Dest [14 0 R /Fit]"), std::string::npos);
  EXPECT_NE(pdf.page_content(0).find("/F2 22.0 Tf"), std::string::npos);
  EXPECT_NE(pdf.page_content(0).find("/F2 12.5 Tf"), std::string::npos);
  EXPECT_NE(pdf.page_content(2).find("/F5 17.0 Tf"), std::string::npos);  // italic in a heading
}

TEST(ExportWriterToPdf, RunMarks) {
  w::TextMarks code, big, small, sup, ins, del;
  code.code = true;
  code.bold = true;
  big.font_size_pt = 100;
  small.font_size_pt = 3;
  sup.superscript = true;
  ins.revision = "ins";
  del.revision = "del";
  auto d = doc({para({text("c ", code), text("b ", big), text("s ", small), text("x ", sup), text("i ", ins),
                      text("d", del), link("bad", "javascript:alert(1)"), link("ok", "https://example.com")})});
  PdfFile pdf = exported(d);
  const std::string content = pdf.page_content(0);
  EXPECT_NE(content.find("/F4 11.0 Tf"), std::string::npos);
  EXPECT_NE(content.find("/F1 48.0 Tf"), std::string::npos);
  EXPECT_NE(content.find("/F1 7.0 Tf"), std::string::npos);
  EXPECT_NE(content.find("/F1 7.9 Tf"), std::string::npos);  // 0.72 * 11
  EXPECT_NE(content.find("0.820 0.980 0.898 rg"), std::string::npos);  // insertion background
  EXPECT_NE(content.find("0.725 0.110 0.110 rg"), std::string::npos);  // deletion text
  // Both links are drawn in the link colour, underlined; only the safe one is an annotation.
  EXPECT_EQ(count_of(content, "0.055 0.404 0.522 RG"), 2u);
  EXPECT_EQ(count_of(pdf.bytes(), "/Subtype /Link"), 1u);
  EXPECT_NE(pdf.bytes().find("/URI (https://example.com)"), std::string::npos);
}

// The words drawn on a page in content order: font, size, x, PDF y and the literal as written.
struct Drawn {
  std::string font;
  double size, x, y;
  std::string literal;
};
std::vector<Drawn> drawn_texts(const std::string& content) {
  std::vector<Drawn> out;
  for (std::size_t pos = content.find("BT /"); pos != std::string::npos; pos = content.find("BT /", pos + 1)) {
    const std::size_t open = content.find(" Tm (", pos);
    const std::size_t close = content.find(") Tj ET", open);
    Drawn d;
    char font[8] = {};
    double a, b, c, e;
    if (std::sscanf(content.c_str() + pos, "BT /%7s %lf Tf %lf %lf %lf %lf %lf %lf Tm", font, &d.size, &a, &b, &c, &e,
                    &d.x, &d.y) != 8) {
      continue;
    }
    d.font = font;
    d.literal = content.substr(open + 5, close - open - 5);
    out.push_back(d);
  }
  return out;
}

TEST(ExportWriterToPdf, WordsStartWhereThePreviousWordsGlyphsEnd) {
  w::TextMarks bold, under, italic_big;
  bold.bold = true;
  under.underline = true;
  italic_big.italic = true;
  italic_big.font_size_pt = 15;
  const std::vector<std::string> words = {"Plain ", "paragraph ", "with ", "bold ", "and ", "more ", "text."};
  auto d = doc({para({text("Plain paragraph with "), text("bold ", bold), text("and ", under),
                      text("more ", italic_big), link("text.", "https://example.com")})});
  const std::string content = exported(d).page_content(0);
  std::vector<Drawn> line = drawn_texts(content);
  line.erase(line.begin());  // the footer's page number, drawn first
  ASSERT_EQ(line.size(), words.size()) << content;
  for (std::size_t i = 0; i < words.size(); ++i) EXPECT_EQ(line[i].literal, words[i]);
  EXPECT_DOUBLE_EQ(line[0].x, 72);
  for (std::size_t i = 1; i < line.size(); ++i) {
    const double end = line[i - 1].x + canvas::text_advance_width(words[i - 1], line[i - 1].font, line[i - 1].size);
    EXPECT_NEAR(line[i].x, end, 0.011) << words[i];
  }
  // Underlines run under their own word's glyphs: "and " is underlined, the link "text." too.
  for (std::size_t i : {std::size_t{4}, std::size_t{6}}) {
    const double x1 = line[i].x;
    const double x2 = x1 + canvas::text_advance_width(words[i], line[i].font, line[i].size);
    char want[64];
    std::snprintf(want, sizeof want, "0.65 w %.2f ", x1);
    const std::size_t at = content.find(want);
    ASSERT_NE(at, std::string::npos) << want << "\n" << content;
    double ux1, uy1, ux2;
    ASSERT_EQ(std::sscanf(content.c_str() + at, "0.65 w %lf %lf m %lf", &ux1, &uy1, &ux2), 3);
    EXPECT_NEAR(ux2, x2, 0.011) << words[i];
  }
  // The link's box starts at its word too.
  const PdfFile pdf = exported(d);
  char rect[32];
  std::snprintf(rect, sizeof rect, "/Rect [%.2f ", line[6].x);
  EXPECT_NE(pdf.bytes().find(rect), std::string::npos) << rect;
}

TEST(ExportWriterToPdf, CentredAndRightLinesSitOnTheirGlyphs) {
  // 40 words of "word " wrap; every right-aligned line's last glyph ends at the margin, its
  // trailing space left out, and a centred line's glyphs are centred on the text column.
  std::string long_text;
  for (int i = 0; i < 40; ++i) long_text += "word ";
  long_text += "end";
  const double right_edge = 72 + 451.28, middle = 72 + 451.28 / 2;
  for (auto align : {w::TextAlign::right, w::TextAlign::center}) {
    std::vector<Drawn> drawn = drawn_texts(exported(doc({para({text(long_text)}, align)})).page_content(0));
    drawn.erase(drawn.begin());  // the footer's page number, drawn first
    ASSERT_GT(drawn.size(), 40u);
    std::size_t first = 0;
    int lines = 0;
    for (std::size_t i = 1; i <= drawn.size(); ++i) {
      if (i < drawn.size() && drawn[i].y == drawn[first].y) continue;
      std::string inked = drawn[i - 1].literal;
      inked.erase(inked.find_last_not_of(' ') + 1);
      const double end = drawn[i - 1].x + canvas::text_advance_width(inked, "F1", 11);
      if (align == w::TextAlign::right) EXPECT_NEAR(end, right_edge, 0.02) << "line " << lines;
      else EXPECT_NEAR((drawn[first].x + end) / 2, middle, 0.02) << "line " << lines;
      first = i;
      ++lines;
    }
    EXPECT_GE(lines, 2);
  }
}

TEST(ExportWriterToPdf, EmptyParagraphAdvancesALineAndGap) {
  auto d = doc({para(std::vector<w::InlineNode>{}), para("x")});
  const std::string content = exported(d).page_content(0);
  // y = 72 + 16.28 + 5; baseline + 11: 841.89 - 104.28 = 737.61
  EXPECT_NE(content.find("1 0 0 1 72.00 737.61 Tm (x)"), std::string::npos) << content;
}

TEST(ExportWriterToPdf, ListsNumberFromTheirStart) {
  w::OrderedListBlock list;
  list.start = 5;
  list.items = {{para("a")}, {para("b")}, {}};
  const std::string content = exported(doc({w::WriterBlock{list}})).page_content(0);
  EXPECT_NE(content.find("(5.)"), std::string::npos);
  EXPECT_NE(content.find("(6.)"), std::string::npos);
  EXPECT_NE(content.find("(7.)"), std::string::npos);
  w::BulletListBlock bullets;
  bullets.items = {{para("a")}};
  EXPECT_NE(exported(doc({w::WriterBlock{bullets}})).page_content(0).find("(\\225) Tj"), std::string::npos);
}

TEST(ExportWriterToPdf, LongCodeBlockContinuesOnTheNextPage) {
  w::CodeBlockBlock code;
  for (int i = 0; i < 60; ++i) code.code += "line" + std::to_string(i) + "\n";
  code.code += "last";
  auto d = doc({para("intro"), w::WriterBlock{code}, para("after")});
  PdfFile pdf = exported(d);
  ASSERT_EQ(pdf.pages().size(), 2u);
  std::string all;
  for (std::size_t p = 0; p < 2; ++p) all += pdf.page_content(p);
  for (int i = 0; i < 60; ++i) EXPECT_NE(all.find("(line" + std::to_string(i) + ")"), std::string::npos) << i;
  EXPECT_NE(pdf.page_content(1).find("(last)"), std::string::npos);
  EXPECT_NE(pdf.page_content(0).find("(line0)"), std::string::npos);  // starts below the intro
  // Every line stays above the bottom margin (PDF y of baselines at least 72).
  for (std::size_t p = 0; p < 2; ++p) {
    const std::string c = pdf.page_content(p);
    for (std::size_t pos = c.find("/F4 9.5 Tf 1 0 0 1 "); pos != std::string::npos; pos = c.find("/F4 9.5 Tf 1 0 0 1 ", pos + 1)) {
      const double y = std::stod(c.substr(c.find(' ', pos + 19) + 1));
      EXPECT_GE(y, 72.0);
    }
  }
  // A short block that does not fit moves whole to the next page.
  w::CodeBlockBlock short_code;
  short_code.code = "a\nb";
  auto d2 = doc({});
  for (int i = 0; i < 38; ++i) d2.blocks.push_back(para("p"));
  d2.blocks.push_back(w::WriterBlock{short_code});
  PdfFile pdf2 = exported(d2);
  ASSERT_EQ(pdf2.pages().size(), 2u);
  EXPECT_NE(pdf2.page_content(1).find("(a)"), std::string::npos);
  EXPECT_NE(pdf2.page_content(1).find("(b)"), std::string::npos);
}

TEST(ExportWriterToPdf, TablesUseTheWidestRow) {
  w::TableBlock table;
  auto cell = [](std::string t, std::uint32_t colspan = 1) {
    w::TableCellData c;
    c.blocks = {para(std::move(t))};
    c.colspan = colspan;
    return c;
  };
  table.rows = {{{cell("wide", 2), cell("b")}, true}, {{cell("1"), cell("2"), cell(std::string(40, 'z'))}, false}};
  const std::string content = exported(doc({w::WriterBlock{table}})).page_content(0);
  // 451.28 / 3 = 150.43 per column; the spanning header cell is two columns wide.
  EXPECT_NE(content.find("72.00 747.89 300.85 22.00 re f"), std::string::npos) << content;
  EXPECT_NE(content.find("1 0 0 1 377.85 755.39 Tm (b)"), std::string::npos);  // the next cell starts after the span
  // A word wider than its cell goes on on the next line of the cell, whole.
  const auto lines = canvas::wrap_text_to_width(std::string(40, 'z'), "F1", 9.5, 451.28 / 3 - 10);
  ASSERT_EQ(lines.size(), 2u);
  for (const auto& line : lines) EXPECT_NE(content.find("(" + line + ")"), std::string::npos) << line;
  EXPECT_NE(content.find("/F2 9.5 Tf"), std::string::npos);
}

// Words in a cell keep their own faces, colours and sizes, and stand where their paragraph or
// cell puts them.
TEST(ExportWriterToPdf, CellsKeepTheLooksOfTheirWords) {
  w::TextMarks bold, italic, red, big;
  bold.bold = true;
  italic.italic = true;
  red.color = "#FF0000";
  big.font_size_pt = 14;
  auto cell = [](std::vector<w::WriterBlock> blocks) {
    w::TableCellData c;
    c.blocks = std::move(blocks);
    return c;
  };
  w::TableCellData bottom = cell({para("low")});
  bottom.vertical_align = "bottom";
  w::TableCellData centred = cell({para("mid")});
  centred.align = w::TextAlign::center;
  w::TableBlock table;
  table.rows = {{{cell({para({text("Bold", bold)}), para({text("Slanted", italic)})}),
                  cell({para({text("Red", red)}, w::TextAlign::right)}), bottom},
                 false},
                {{cell({para({text("Big", big)})}), centred, cell({para("x")})}, false}};
  const std::string content = exported(doc({w::WriterBlock{table}})).page_content(0);
  // Columns of 150.43 from 72; the first row is two lines (34) tall, its text from 769.89 - 5.
  struct Case {
    const char* what;
    std::string drawn;
  };
  const double column = 451.28 / 3;
  char right[64], centre[64];
  std::snprintf(right, sizeof right, "%.2f 755.39 Tm (Red)",
                72 + 2 * column - 5 - canvas::text_advance_width("Red", "F1", 9.5));
  std::snprintf(centre, sizeof centre, "%.2f ",
                72 + column + 5 + (column - 10 - canvas::text_advance_width("mid", "F1", 9.5)) / 2);
  const Case cases[] = {
      {"bold face", "/F2 9.5 Tf 1 0 0 1 77.00 755.39 Tm (Bold)"},
      {"italic face on the second line", "/F3 9.5 Tf 1 0 0 1 77.00 743.39 Tm (Slanted)"},
      {"colour", "1.000 0.000 0.000 rg\nBT /F1 9.5 Tf"},
      {"right-aligned paragraph", right},
      {"foot of its cell", "1 0 0 1 377.85 743.39 Tm (low)"},
      {"own size on a taller line", "/F1 14.0 Tf 1 0 0 1 77.00 716.89 Tm (Big)"},
      {"cell's own alignment", std::string(centre) + "721.39 Tm (mid)"},
  };
  for (const Case& c : cases) EXPECT_NE(content.find(c.drawn), std::string::npos) << c.what << "\n" << content;
}

// Each section's pages show its own header and footer where it has them, else the document's.
TEST(ExportWriterToPdf, SectionsShowTheirOwnHeadersAndFooters) {
  auto ended = [](std::optional<w::HeaderFooter> header, std::optional<w::HeaderFooter> footer) {
    w::PageBreakBlock brk;
    brk.section = velmora_model::common::PageSetup{};
    if (header) brk.header = std::move(*header);
    if (footer) brk.footer = std::move(*footer);
    return w::WriterBlock{std::move(brk)};
  };
  w::WriterDocument d = doc({para("one"), ended(w::HeaderFooter{"First"}, w::HeaderFooter{}), para("two"),
                             ended(std::nullopt, w::HeaderFooter{"", "", "Own foot"}), para("three")});
  d.header = w::HeaderFooter{"Last"};
  d.footer = w::HeaderFooter{"", "Foot"};
  const PdfFile pdf = exported(d);
  ASSERT_EQ(pdf.pages().size(), 3u);
  struct Case {
    std::size_t page;
    const char* shown;
    std::vector<const char*> not_shown;
  };
  const Case cases[] = {
      {0, "(First)", {"(Last)", "(Foot)"}},
      {1, "(Own foot)", {"(First)", "(Foot)"}},
      {2, "(Foot)", {"(First)", "(Own foot)"}},
  };
  for (const Case& c : cases) {
    const std::string content = pdf.page_content(c.page);
    EXPECT_NE(content.find(c.shown), std::string::npos) << "page " << c.page + 1;
    for (const char* other : c.not_shown) EXPECT_EQ(content.find(other), std::string::npos) << "page " << c.page + 1 << " " << other;
  }
  EXPECT_NE(pdf.page_content(1).find("(Last)"), std::string::npos);
}

// Fields in headers and footers print on each page what they stand for there: its number, the
// document's page count, its section's page count; a field whose words were edited away, and
// other fields, print the words the text holds.
TEST(ExportWriterToPdf, HeaderAndFooterFieldsPrintEachPagesCounts) {
  w::PageBreakBlock brk;
  brk.section = velmora_model::common::PageSetup{};
  w::WriterDocument d = doc({para("one"), w::WriterBlock{w::PageBreakBlock{}}, para("two"), w::WriterBlock{brk}, para("three")});
  d.footer = w::HeaderFooter{"", "Page  of 3", "", true, {{"center", 5, "PAGE", ""}, {"center", 9, "NUMPAGES", "3"}}};
  d.header = w::HeaderFooter{"Part: 1 pages", "", "", false,
                             {{"left", 6, "SECTIONPAGES", "1"}, {"left", 0, "DATE", "x"}, {"left", 7, "AUTHOR", "Ece"}}};
  // The first section's pages, two, show the document's header and footer as well.
  std::get<w::PageBreakBlock>(d.blocks[3].value).header = d.header;
  std::get<w::PageBreakBlock>(d.blocks[3].value).footer = d.footer;
  d.footer.center = "Page  of 9";
  d.footer.fields[1].shown = "9";
  const PdfFile pdf = exported(d);
  ASSERT_EQ(pdf.pages().size(), 3u);
  const char* shown[][2] = {{"(Page 1 of 3)", "(Part: 2 pages)"}, {"(Page 2 of 3)", "(Part: 2 pages)"}, {"(Page 3 of 3)", "(Part: 1 pages)"}};
  for (std::size_t p = 0; p < 3; ++p) {
    const std::string content = pdf.page_content(p);
    for (const char* words : shown[p]) EXPECT_NE(content.find(words), std::string::npos) << "page " << p + 1 << " " << words << "\n" << content;
    // No page number after the words as well.
    EXPECT_EQ(content.find("3  " + std::to_string(p + 1)), std::string::npos) << content;
  }
  // The page number turned off: the words and the count alone.
  d.footer.show_page_number = false;
  EXPECT_NE(exported(d).page_content(2).find("(Page  of 3)"), std::string::npos) << exported(d).page_content(2);
}

// A date field with a picture prints the day of printing in it, as word processors print it;
// one without prints what it showed when saved.
TEST(ExportWriterToPdf, DateFieldsPrintTheDayOfPrinting) {
  const std::time_t t = std::time(nullptr);
  std::tm now{};
  localtime_r(&t, &now);
  auto day = [&](const char* format) {
    char out[64];
    std::strftime(out, sizeof out, format, &now);
    return std::string(out);
  };
  const struct {
    const char* code;
    std::string printed;
  } cases[] = {
      {"DATE \\@ \"yyyy\"", day("%Y")},
      {"DATE \\@ \"d MMMM yyyy\"", std::to_string(now.tm_mday) + day(" %B %Y")},
      {"DATE \\@ \"dd.MM.yy\"", day("%d.%m.%y")},
      {"DATE \\@ \"dddd, MMM\"", day("%A, %b")},
      {"DATE \\@ \"'Year' yyyy\"", day("Year %Y")},
      {"DATE \\@ yyyy-MM-dd \\* MERGEFORMAT", day("%Y-%m-%d")},
      {"DATE", "stale"},
  };
  for (const auto& c : cases) {
    auto d = doc({});
    d.header = w::HeaderFooter{"On stale.", "", "", false, {{"left", 3, c.code, "stale"}}};
    const std::string content = exported(d).page_content(0);
    EXPECT_NE(content.find("(On " + c.printed + ".)"), std::string::npos) << c.code << "\n" << content;
  }
}

TEST(ExportWriterToPdf, ImagesAndPlaceholders) {
  PngSpec spec{4, 2, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, std::vector<unsigned char>(24, 9)};
  w::ImageBlock png{"data:image/png;base64," + velmora_json::base64_encode(write_png(spec)), "", std::nullopt,
                    std::nullopt, w::TextAlign::center};
  w::ImageBlock gif{"data:image/gif;base64,R0lGODlhAQABAAAAACw=", "A chart", std::nullopt, NAN, w::TextAlign::left};
  PdfFile pdf = exported(doc({w::WriterBlock{png}, w::WriterBlock{gif}}));
  const std::string content = pdf.page_content(0);
  // 320 wide, 160 high, centred in 451.28.
  EXPECT_NE(content.find("q\n320.00 0 0 160.00 137.64 609.89 cm\n/Im1 Do\nQ"), std::string::npos) << content;
  EXPECT_NE(pdf.object(10).find("/Width 4 /Height 2"), std::string::npos);
  EXPECT_NE(content.find("/F3 10.0 Tf"), std::string::npos);
  EXPECT_NE(content.find("(A chart)"), std::string::npos);
}

// A picture among the words stands on the line's baseline and the line grows to hold it; one
// wider than the column is scaled down to it.
TEST(ExportWriterToPdf, PicturesInTheLineGrowTheirLine) {
  PngSpec spec{4, 2, 8, PNG_COLOR_TYPE_RGB, false, {}, {}, std::vector<unsigned char>(24, 9)};
  const std::string url = "data:image/png;base64," + velmora_json::base64_encode(write_png(spec));
  w::InlineNode small{w::InlineImageNode{url, "dot", 24.0, 30.0}};
  w::InlineNode wide{w::InlineImageNode{url, "", 1000.0, std::nullopt}};
  const std::string content = exported(doc({para({text("Before "), small, text("after")}), para("next"),
                                            para({text("x"), wide})}))
                                  .page_content(0);
  // Baseline 72 + 30: the words sit on it, the picture's foot too.
  EXPECT_NE(content.find("1 0 0 1 72.00 739.89 Tm (Before )"), std::string::npos) << content;
  const double after_x = 72 + canvas::text_advance_width("Before ", "F1", 11);
  char want[96];
  std::snprintf(want, sizeof want, "q\n24.00 0 0 30.00 %.2f 739.89 cm\n/Im", after_x);
  EXPECT_NE(content.find(want), std::string::npos) << want << "\n" << content;
  std::snprintf(want, sizeof want, "1 0 0 1 %.2f 739.89 Tm (after)", after_x + 24);
  EXPECT_NE(content.find(want), std::string::npos) << want << "\n" << content;
  // The line: 1.48 x 11 + the 19 points the picture rises above the words, then the gap of 5.
  EXPECT_NE(content.find("1 0 0 1 72.00 718.61 Tm (next)"), std::string::npos) << content;
  // 1000 by 500 scaled to the column's 451.28.
  EXPECT_NE(content.find("q\n451.28 0 0 225.64 "), std::string::npos) << content;
}

TEST(ExportWriterToPdf, PageBreakFirstLeavesAnEmptyFirstPage) {
  PdfFile pdf = exported(doc({w::WriterBlock{w::PageBreakBlock{}}, para("x")}));
  ASSERT_EQ(pdf.pages().size(), 2u);
  EXPECT_EQ(pdf.page_content(0).find("(x)"), std::string::npos);
  EXPECT_NE(pdf.page_content(1).find("(x)"), std::string::npos);
  EXPECT_NE(pdf.page_content(1).find("(2) Tj"), std::string::npos);
}

TEST(ExportWriterToPdf, MarginsLargerThanThePageStillPlaceEveryLine) {
  auto d = doc({para("a"), para("b"), para("c")});
  d.page_setup.margins.top_pt = 2000;
  d.page_setup.margins.bottom_pt = 2000;
  d.page_setup.margins.left_pt = NAN;
  PdfFile pdf = exported(d);
  ASSERT_TRUE(pdf.valid());
  std::string all;
  for (std::size_t p = 0; p < pdf.pages().size(); ++p) all += pdf.page_content(p);
  for (const char* t : {"(a)", "(b)", "(c)"}) EXPECT_NE(all.find(t), std::string::npos);
  EXPECT_EQ(all.find("nan"), std::string::npos);
}

TEST(ExportWriterToPdf, QuoteBarIsDrawnWhereTheQuoteEnds) {
  w::BlockquoteBlock quote;
  quote.blocks = {para("q")};
  const std::string content = exported(doc({w::WriterBlock{quote}})).page_content(0);
  // From y0 + 2 = 74 down to y - 4 = 72 + 16.28 + 5 - 4.
  EXPECT_NE(content.find("2.00 w 76.00 767.89 m 76.00 752.61 l S"), std::string::npos) << content;
}

}  // namespace
}  // namespace velmora_pdf::exports
