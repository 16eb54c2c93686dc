/*
 * Compares the Markdown written from text documents, workbooks and presentations with exact
 * expected strings. Text blocks go through write_block_md one by one, while workbooks and
 * presentations are converted whole. The block builders come from md_builders.h; cell_at and
 * element build the parts for the other two kinds.
 */
#include <gtest/gtest.h>

#include "markdown/md_builders.h"
#include "velmora/core/markdown.h"

namespace velmora_core::markdown {
namespace {

using namespace velmora_core::testing;  // NOLINT: block builders
using velmora_model::calc::CellEntry;
using velmora_model::calc::CellValue;
using velmora_model::calc::Sheet;
using velmora_model::calc::Workbook;
using velmora_model::slides::Presentation;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideChartData;
using velmora_model::slides::SlideElement;
using velmora_model::slides::SlideElementKind;

// The save road: each block's Markdown and one line feed.
std::string document_md(const std::vector<WriterBlock>& blocks) {
  // The extra line feed makes the blank line between blocks: a heading writes "# T\n" itself and
  // the second "\n" comes from here.
  std::string out;
  for (const WriterBlock& b : blocks) {
    write_block_md(b, out);
    out.push_back('\n');
  }
  return out;
}

TEST(WriteBlockMd, Blocks) {
  // The image data must not reach the output; the expected text keeps the alternative text and
  // leaves the target empty.
  WriterBlock image{WriterBlock::Image{"data:image/png;base64,AA==", "Logo"}};
  // Markdown knows six heading levels, so level 9 must come out as six hashes.
  WriterBlock::Heading deep;
  deep.level = 9;
  deep.runs = {text("x")};
  const struct {
    const char* name;
    std::vector<WriterBlock> blocks;
    std::string expected;
  } cases[] = {
      {"heading_and_paragraph", {h(1, "T"), p("body")}, "# T\n\nbody\n\n"},
      {"heading_level_clamped", {WriterBlock{deep}}, "###### x\n\n"},
      {"bullets", {ul({{p("a")}, {p("b")}})}, "- a\n- b\n\n"},
      {"ordered_from_start", {ol(4, {{p("a")}, {p("b")}})}, "4. a\n5. b\n\n"},
      {"code_with_language", {code_block("let x;", "js")}, "```js\nlet x;\n```\n\n"},
      {"quote", {quote({p("q")})}, "> q\n\n"},
      {"table_separator_after_first_row",
       {table({row({cell({p("A"), p("B")}), cell({})}), row({cell({p("1|2")}), cell({p("3")})})})},
       "| AB |  |\n| --- | --- |\n| 1|2 | 3 |\n\n"},
      {"image_alt_only", {image}, "![Logo]()\n\n"},
      {"rule_and_break", {hr(), WriterBlock{WriterBlock::PageBreak{}}}, "---\n\n\n---\n\n"},
      {"nested_list_markers_on_one_line", {ul({{ul({{p("in")}})}})}, "- - in\n\n"},
  };
  for (const auto& c : cases) EXPECT_EQ(document_md(c.blocks), c.expected) << c.name;
}

TEST(WriteRunsMd, FirstApplicableFormOnly) {
  // A run that is both code and bold is written as code alone, and the bold link below loses its
  // bold in the same way. A line break becomes two spaces and a line feed, and a page number is
  // written as 1.
  velmora_model::writer::TextMarks code_bold = code();
  code_bold.bold = true;
  std::string out;
  write_runs_md({text("c", code_bold), text(" "), text("s", strike()), text("bi", bold_italic()),
                 link("l", "https://x", bold()), InlineNode{velmora_model::writer::LineBreakNode{}},
                 InlineNode{velmora_model::writer::PageNumberNode{}}},
                out);
  EXPECT_EQ(out, "`c` ~~s~~***bi***[l](https://x)  \n1");
}

TEST(EscapeMdCell, BarsLineFeedsAndTrim) { EXPECT_EQ(escape_md_cell(" a|b\nc "), "a\\|b c"); }

// The raw text stays empty unless a test gives it; it matters when the value is empty, since the
// table then shows the raw text.
CellEntry cell_at(std::uint32_t r, std::uint32_t c, CellValue value, std::string raw = "") {
  CellEntry e;
  e.row = r;
  e.col = c;
  e.value = std::move(value);
  e.raw = std::move(raw);
  return e;
}

TEST(CalcToMarkdown, SheetsAsTables) {
  Workbook wb;
  // A title of spaces counts as none, so the heading falls back to "Workbook".
  wb.metadata.title = "  ";
  wb.sheets.push_back(Sheet::blank("s1", "S"));
  Sheet data = Sheet::blank("s2", "Data");
  // The cells are listed out of grid order on purpose: their row and column decide the place in
  // the table, not their position in the list.
  data.cells = {cell_at(0, 0, CellValue::from_text("Ad")), cell_at(1, 1, CellValue::from_number(2.5)),
                cell_at(1, 0, CellValue{}, "raw"), cell_at(0, 1, CellValue::from_text("x|y\nz"))};
  wb.sheets.push_back(std::move(data));
  EXPECT_EQ(calc_to_markdown(wb),
            "# Workbook\n\n## S\n\n_(Empty sheet)_\n\n## Data\n\n| Ad | x\\|y z |\n| --- | --- |\n"
            "| raw | 2.5 |\n\n");
}

// Every used row and column is written, each cell as the grid shows it; a stray cell far out
// writes only the lines that hold something.
TEST(CalcToMarkdown, EveryUsedCellAsTheGridShowsIt) {
  Workbook wb;
  wb.formula_locale = velmora_model::calc::FormulaLocale::Tr;
  Sheet sheet = Sheet::blank("s", "S");
  sheet.cells = {cell_at(700, 80, CellValue::from_text("far")), cell_at(0, 0, CellValue::from_number(18))};
  // Index 1 is the cell at row 0, column 0, as the far one is listed first. With the Turkish
  // locale its 18 must appear with a decimal comma, as ₺18,00.
  sheet.cells[1].style = velmora_model::calc::CellStyle{};
  sheet.cells[1].style->format_code = "₺#,##0.00";
  wb.sheets.push_back(std::move(sheet));
  std::string md = calc_to_markdown(wb);
  EXPECT_NE(md.find("| ₺18,00 |"), std::string::npos) << md.substr(0, 200);
  EXPECT_NE(md.find(" far |\n\n"), std::string::npos);
  EXPECT_EQ(std::count(md.begin(), md.end(), '\n'), 2 + 2 + 701 + 1 + 1);

  Sheet stray = Sheet::blank("s2", "Far");
  // The second cell sits at row 1,048,575 and column 16,383, yet the table has just two rows and
  // two columns, because the empty ones between are left out.
  stray.cells = {cell_at(0, 0, CellValue::from_text("a")), cell_at(1'048'575, 16'383, CellValue::from_text("z"))};
  wb.sheets = {std::move(stray)};
  EXPECT_EQ(calc_to_markdown(wb), "# Workbook\n\n## Far\n\n| a |  |\n| --- | --- |\n|  | z |\n\n");
}

// An absent text and a blank one are different inputs: an image without text gets a default
// caption, one with a blank text gets an empty caption.
SlideElement element(SlideElementKind kind, double x, double y, std::optional<std::string> text) {
  SlideElement e;
  e.kind = kind;
  e.x_pt = x;
  e.y_pt = y;
  e.text = std::move(text);
  return e;
}

TEST(SlidesToMarkdown, Outline) {
  Presentation deck;
  Slide first;
  first.title = " Plan ";
  // The elements are listed out of reading order. They must come out by y and then by x: top at
  // 10, then left and right, which share y 50. The blank text box disappears.
  first.elements = {element(SlideElementKind::textBox, 200, 50, "right"),
                    element(SlideElementKind::textBox, 10, 50, "left"),
                    element(SlideElementKind::shape, 0, 10, "top"),
                    element(SlideElementKind::textBox, 0, 5, "  ")};
  first.notes = "n1\r\nn2";
  Slide second;
  SlideElement chart = element(SlideElementKind::chart, 0, 0, std::nullopt);
  // There are three labels but two values, so Q3 has nothing to pair with and is left out.
  chart.chart = SlideChartData{{}, "Sales", {"Q1", "Q2", "Q3"}, {1.5, 20}};
  SlideElement grid = element(SlideElementKind::table, 0, 1, std::nullopt);
  // The rows differ in length; the shorter first row is filled up with an empty cell to the width
  // of 2.
  grid.table = std::vector<std::vector<std::string>>{{"a"}, {"b", "c|d"}};
  // The chart comes second here but lies higher, at y 0 against 1, so it is written first.
  second.elements = {grid, chart};
  Slide third;
  third.hidden = true;
  third.elements = {element(SlideElementKind::image, 0, 0, std::nullopt),
                    element(SlideElementKind::image, 0, 1, " ")};
  deck.slides = {first, second, third};
  EXPECT_EQ(slides_to_markdown(deck),
            "# Presentation\n\n"
            "## 1. Plan\n\ntop\n\nleft\n\nright\n\n> n1\n> n2\n\n---\n\n"
            "## Slide 2\n\n**Sales**\n- Q1: 1.5\n- Q2: 20\n\n| a |  |\n| --- | --- |\n| b | c\\|d |\n\n---\n\n"
            "## Slide 3 *(Hidden)*\n\n![Slide Image]()\n\n![]()\n\n");
}

}  // namespace
}  // namespace velmora_core::markdown
