#include <gtest/gtest.h>

#include <functional>
#include <regex>

#include "pdf_inspect.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {
namespace {

using namespace velmora_pdf::testing;
namespace calc = velmora_model::calc;

calc::CellEntry cell(std::uint32_t row, std::uint32_t col, calc::CellValue value, std::string raw = "") {
  calc::CellEntry e;
  e.row = row;
  e.col = col;
  e.raw = raw.empty() ? value.as_display_string() : raw;
  e.value = std::move(value);
  return e;
}

calc::CellEntry number(std::uint32_t row, std::uint32_t col, double v, std::optional<std::string> format = std::nullopt) {
  calc::CellEntry e = cell(row, col, calc::CellValue::from_number(v));
  if (format) {
    calc::CellStyle style;
    style.format_code = format;
    e.style = style;
  }
  return e;
}

calc::Workbook book(std::vector<calc::CellEntry> cells) {
  calc::Workbook wb;
  wb.sheets.push_back(calc::Sheet::blank("s1", "Sayfa 1"));
  wb.sheets[0].cells = std::move(cells);
  return wb;
}

PdfFile exported(const calc::Workbook& wb) { return PdfFile(export_calc_to_pdf(wb)); }

TEST(ExportCalcToPdf, WorkbookWithoutSheetsIsOneBlankPage) {
  PdfFile pdf = exported(calc::Workbook{});
  ASSERT_TRUE(pdf.valid());
  EXPECT_EQ(pdf.pages().size(), 1u);
  EXPECT_EQ(pdf.page_content(0), "");
}

TEST(ExportCalcToPdf, EmptySheetPrintsTitleHeaderAndOneCell) {
  PdfFile pdf = exported(book({}));
  const std::string c = pdf.page_content(0);
  EXPECT_NE(c.find("BT /F2 14.0 Tf 1 0 0 1 36.00 545.28 Tm (Sayfa 1) Tj ET"), std::string::npos);
  EXPECT_NE(c.find("(A) Tj"), std::string::npos);
  EXPECT_EQ(c.find("(B) Tj"), std::string::npos);
  EXPECT_NE(c.find("(1) Tj"), std::string::npos);
  // A column as wide as on the grid: 116 px of 13-px text hold as much as 80.31 pt of 9-pt text.
  EXPECT_NE(c.find("0.50 w 68.00 495.28 80.31 19.00 re S"), std::string::npos) << c;
  // The header band ends with the last column, not at the page's edge.
  EXPECT_NE(c.find("36.00 514.28 112.31 19.00 re f"), std::string::npos) << c;
  EXPECT_NE(pdf.object(13).find("/Title <FEFF"), std::string::npos);  // the sheet's outline entry
}

// Rows run down the pages of the columns that fit the page (nine at the grid's width); the
// columns beyond them follow as a second band of pages, each page heading its own columns.
TEST(ExportCalcToPdf, EveryUsedCellPrintsInBandsOfRowsThenColumns) {
  PdfFile pdf = exported(book({cell(0, 11, calc::CellValue::from_text("far")), cell(699, 0, calc::CellValue::from_text("deep")),
                               cell(699, 10, calc::CellValue::from_text("corner"))}));
  // 700 rows: 25 on the first page, 26 on each further one -> 27 pages per band of columns.
  ASSERT_EQ(pdf.pages().size(), 54u);
  const std::string first = pdf.page_content(0), band_two = pdf.page_content(27), last = pdf.page_content(53);
  EXPECT_NE(first.find("(I) Tj"), std::string::npos);
  EXPECT_EQ(first.find("(J) Tj"), std::string::npos);
  EXPECT_EQ(first.find("far"), std::string::npos);
  EXPECT_NE(pdf.page_content(26).find("(deep) Tj"), std::string::npos);
  EXPECT_NE(pdf.page_content(26).find("(700) Tj"), std::string::npos);
  EXPECT_NE(band_two.find("(J) Tj"), std::string::npos);
  EXPECT_EQ(band_two.find("(I) Tj"), std::string::npos);
  EXPECT_NE(band_two.find("(far) Tj"), std::string::npos);
  EXPECT_NE(band_two.find("(1) Tj"), std::string::npos);
  EXPECT_NE(last.find("(corner) Tj"), std::string::npos);
  // J, K, L: L stands where C stands in the first band.
  EXPECT_NE(band_two.find("234.62 546.28 Tm (L)"), std::string::npos) << band_two.substr(0, 900);
  EXPECT_NE(band_two.find("36.00 540.28 272.92 19.00 re f"), std::string::npos) << band_two.substr(0, 900);
}

// Columns take the sheet's widths, and a General number too wide for its column takes exponent
// form before hashes, as on the grid.
TEST(ExportCalcToPdf, ColumnWidthsAndNarrowGeneralNumbers) {
  calc::Workbook wb = book({number(0, 0, 123456789012.0), number(0, 1, 0.00001234), number(0, 2, 123456789012.0),
                            number(0, 3, 2.5e20), number(0, 4, 123456789012.0)});
  wb.sheets[0].col_widths = {{1, 60}, {2, 58.5}, {4, 26}};
  const std::string c = exported(wb).page_content(0);
  // A at 68 and 80.31 pt wide (the grid's default), B 41.54, C 40.50, D 80.31 again, E 18.
  EXPECT_NE(c.find("0.50 w 148.31 495.28 41.54 19.00 re S"), std::string::npos) << c.substr(0, 3000);
  EXPECT_NE(c.find("0.50 w 230.35 495.28 80.31 19.00 re S"), std::string::npos);
  for (const char* shown : {"(1.23457E+11) Tj", "(1.2E-05) Tj", "(1E+11) Tj", "(2.5E+20) Tj"}) {
    EXPECT_NE(c.find(shown), std::string::npos) << shown;
  }
  // E holds no form of the number: hashes.
  EXPECT_NE(c.find("(#) Tj", c.find("310.65 495.28 18.00")), std::string::npos);
}

// Hidden rows and columns are left out; the lines after them keep their own numbers and letters.
TEST(ExportCalcToPdf, HiddenRowsAndColumnsAreNotPrinted) {
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("shown")), cell(0, 1, calc::CellValue::from_text("hidden column")),
                            cell(1, 0, calc::CellValue::from_text("hidden row")), cell(2, 2, calc::CellValue::from_text("corner"))});
  wb.sheets[0].hidden_rows = {1};
  wb.sheets[0].hidden_cols = {1};
  const std::string c = exported(wb).page_content(0);
  for (const char* shown : {"(shown) Tj", "(corner) Tj", "(A) Tj", "(C) Tj", "(1) Tj", "(3) Tj"}) {
    EXPECT_NE(c.find(shown), std::string::npos) << shown;
  }
  for (const char* left_out : {"hidden", "(B) Tj", "(2) Tj"}) EXPECT_EQ(c.find(left_out), std::string::npos) << left_out;
}

TEST(ExportCalcToPdf, HiddenSheetsAreNotPrinted) {
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("shown"))});
  for (const char* state : {"hidden", "veryHidden"}) {
    calc::Sheet& hidden = wb.sheets.emplace_back(calc::Sheet::blank(state, state));
    hidden.state = state;
    hidden.cells.push_back(cell(0, 0, calc::CellValue::from_text("secret")));
  }
  PdfFile pdf = exported(wb);
  ASSERT_EQ(pdf.pages().size(), 1u);
  EXPECT_NE(pdf.page_content(0).find("(shown) Tj"), std::string::npos);
  EXPECT_EQ(pdf.page_content(0).find("secret"), std::string::npos);
}

// A stray cell at the grid's far corner prints with A1 on one page, not a million rows of pages.
TEST(ExportCalcToPdf, AStrayFarCellPrintsOnlyTheLinesThatHoldSomething) {
  PdfFile pdf = exported(book({cell(0, 0, calc::CellValue::from_text("a")), cell(1'048'575, 16'383, calc::CellValue::from_text("z"))}));
  ASSERT_EQ(pdf.pages().size(), 1u);
  const std::string c = pdf.page_content(0);
  for (const char* shown : {"(XFD) Tj", "(1048576) Tj", "(z) Tj", "(a) Tj"}) EXPECT_NE(c.find(shown), std::string::npos) << shown;
}

// As on the grid: a long text runs on over the empty cells beside it and stops at a filled one,
// a number too wide shows hashes, a text past its room is clipped.
TEST(ExportCalcToPdf, TextsRunOnOverEmptyNeighbours) {
  const std::string longer(120, 'W');
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text(longer)), cell(1, 0, calc::CellValue::from_text(longer)),
                            cell(1, 2, calc::CellValue::from_text("x")), number(2, 0, 123456789012345.0, "#,##0.00"),
                            cell(2, 9, calc::CellValue::from_text("z"))});
  const std::string c = exported(wb).page_content(0);
  // A1 over B1..I1 (the band's eight more columns of 80.31); A2 only over B2.
  EXPECT_NE(c.find("q 72.00 495.28 714.77 19.00 re W n"), std::string::npos) << c.substr(0, 2000);
  EXPECT_NE(c.find("q 72.00 476.28 152.62 19.00 re W n"), std::string::npos);
  EXPECT_NE(c.find("(##############) Tj"), std::string::npos);
}

// Cells print through the grid's formatter: money signs decide the separators, literal text
// and colour sections show, the lira sign comes from its own font.
TEST(ExportCalcToPdf, NumberFormats) {
  const std::pair<std::optional<std::string>, const char*> cases[] = {
      {"0.0%", "(25.6%)"},
      {"\u20BA#,##0.00", "/F6 9.0 Tf (A) Tj /F1 9.0 Tf (1.234,50) Tj"},
      {"#,##0.00", "(1,234.50)"},
      {"0", "(1235)"},
      {"$0.00", "($1234.50)"},
      {"0.00 \u20AC", "(1234,50 \\200)"},
      {"#,##0 \"adet\"", "(1,235 adet)"},
      {"[Blue]0.0", "0.000 0.000 1.000 rg"},
      {"yyyy-mm-dd", "(1903-05-18)"},
      {std::nullopt, "(1234.5)"},
  };
  for (const auto& [format, expected] : cases) {
    const double v = format == "0.0%" ? 0.256 : 1234.5;
    const std::string c = exported(book({number(0, 0, v, format)})).page_content(0);
    EXPECT_NE(c.find(expected), std::string::npos) << expected << "\n" << c;
  }
  // Month names follow the workbook's formula locale.
  calc::Workbook tr = book({number(0, 0, 45672, "d mmmm yyyy")});
  tr.formula_locale = calc::FormulaLocale::Tr;
  EXPECT_NE(exported(tr).page_content(0).find("(15 Ocak 2025)"), std::string::npos);
}

TEST(ExportCalcToPdf, LinksFromTextAndHyperlinkFormulas) {
  calc::CellEntry formula = cell(1, 0, calc::CellValue::from_text("Site"), "=KÖPRÜ(\"https://example.com/k\"; \"Site\")");
  formula.formula = "=KÖPRÜ(\"https://example.com/k\", \"Site\")";
  PdfFile pdf = exported(book({cell(0, 0, calc::CellValue::from_text("https://example.com/a")),
                               cell(0, 1, calc::CellValue::from_text("ftp://example.com/b")), formula}));
  EXPECT_EQ(count_of(pdf.bytes(), "/Subtype /Link"), 2u);
  EXPECT_NE(pdf.bytes().find("/URI (https://example.com/a)"), std::string::npos);
  EXPECT_NE(pdf.bytes().find("/URI (https://example.com/k)"), std::string::npos);
  EXPECT_NE(pdf.page_content(0).find("0.050 0.360 0.720 rg"), std::string::npos);
}

TEST(ExportCalcToPdf, FirstMatchingRuleColoursTheCell) {
  calc::Workbook wb = book({number(0, 0, 7)});
  calc::ConditionalRule between{"r1", {0, 0, 5, 5}, calc::ConditionalOp::Between, "10", "5", "#ff0000", "#00ff00"};
  calc::ConditionalRule gt{"r2", {0, 0, 5, 5}, calc::ConditionalOp::Gt, "1", std::nullopt, "#0000ff", std::nullopt};
  wb.sheets[0].conditional_rules = {between, gt};
  std::string c = exported(wb).page_content(0);
  EXPECT_NE(c.find("1.000 0.000 0.000 rg"), std::string::npos);
  EXPECT_EQ(c.find("0.000 0.000 1.000 rg"), std::string::npos);
  EXPECT_NE(c.find("0.000 1.000 0.000 rg"), std::string::npos);
  wb.sheets[0].conditional_rules = {{"r3", {0, 0, 0, 0}, calc::ConditionalOp::Gt, "abc", std::nullopt, "#ff0000", std::nullopt},
                                    {"r4", {0, 0, 0, 0}, calc::ConditionalOp::Contains, "7", std::nullopt, "#0000ff", std::nullopt}};
  c = exported(wb).page_content(0);
  EXPECT_EQ(c.find("1.000 0.000 0.000 rg"), std::string::npos);
  EXPECT_NE(c.find("0.000 0.000 1.000 rg"), std::string::npos);
  // A rule that sets only the text colour leaves the cell its own fill.
  calc::CellStyle green;
  green.fill_color = "#00ff00";
  wb.sheets[0].cells[0].style = green;
  wb.sheets[0].conditional_rules = {{"r5", {0, 0, 0, 0}, calc::ConditionalOp::Gt, "1", std::nullopt, "", "#0000ff"}};
  c = exported(wb).page_content(0);
  EXPECT_NE(c.find("0.000 1.000 0.000 rg"), std::string::npos) << c;
}

// The rule that holds prints the cell in its weight, slant and number format over the cell's own
// ("0.0"); where it does not hold, the cell prints as it is.
TEST(ExportCalcToPdf, HoldingRulePrintsInItsFontAndFormat) {
  struct Case {
    const char* name;
    double value;
    bool bold, italic;
    std::optional<std::string> format;
    const char* font;
    const char* text;
    bool own_bold = false;
    bool bold_set = true;  // false: the rule says nothing of the weight
  };
  const Case cases[] = {
      {"bold", 7, true, false, std::nullopt, "F2", "(7.0)"},
      {"italic", 7, false, true, std::nullopt, "F3", "(7.0)"},
      {"bold and italic", 7, true, true, std::nullopt, "F5", "(7.0)"},
      {"number format", 7, false, false, "0.00%", "F1", "(700.00%)"},
      {"not holding", 0.5, true, false, "0.00%", "F1", "(0.5)"},
      // A rule switching the bold of a bold cell off prints it plain; one leaving it unset keeps it.
      {"bold switched off", 7, false, false, std::nullopt, "F1", "(7.0)", true, true},
      {"bold left to the cell", 7, false, true, std::nullopt, "F5", "(7.0)", true, false},
  };
  for (const Case& t : cases) {
    calc::Workbook wb = book({number(0, 0, t.value, "0.0")});
    wb.sheets[0].cells[0].style->bold = t.own_bold;
    calc::ConditionalRule rule{"r", {0, 0, 0, 0}, calc::ConditionalOp::Gt, "1", std::nullopt, "", std::nullopt};
    if (t.bold_set) rule.bold = t.bold;
    rule.italic = t.italic;
    rule.format_code = t.format;
    wb.sheets[0].conditional_rules = {rule};
    const std::string c = exported(wb).page_content(0);
    // The cell's text object: "BT /F2 9.0 Tf 1 0 0 1 x y Tm (7.0) Tj ET".
    const std::size_t at = c.find(std::string(" Tm ") + t.text + " Tj");
    ASSERT_NE(at, std::string::npos) << t.name << "\n" << c;
    const std::size_t line = c.rfind('\n', at) + 1;
    EXPECT_EQ(c.substr(line, c.find(" Tf", line) - line), std::string("BT /") + t.font + " 9.0") << t.name;
  }
}

// Lines through and under the text, and the sides the cell or its holding rule gives it, print
// as their weights: a strike a line 0.6 wide, a medium side 1.75, a thick one 2.5, in their colours.
TEST(ExportCalcToPdf, StrikesAndSidesPrint) {
  const std::string strike = "0.60 w [0-9.]+ [0-9.]+ m";
  const calc::BorderLine red{"medium", "#ff0000"};
  struct Case {
    const char* name;
    double value;
    bool own_strike;
    std::optional<bool> rule_strike;
    std::optional<calc::CellBorders> own_sides, rule_sides;
    std::vector<const char*> present, absent;
  };
  const Case cases[] = {
      {"a struck cell", 7, true, std::nullopt, std::nullopt, std::nullopt, {strike.c_str()}, {}},
      {"a holding rule's strike", 7, false, true, std::nullopt, std::nullopt, {strike.c_str()}, {}},
      {"a rule switching the strike off", 7, true, false, std::nullopt, std::nullopt, {}, {strike.c_str()}},
      {"a rule that does not hold", 0.5, false, true, std::nullopt, calc::CellBorders{std::nullopt, std::nullopt, std::nullopt, red}, {}, {strike.c_str(), "1.000 0.000 0.000 RG"}},
      {"a holding rule's side", 7, false, std::nullopt, std::nullopt, calc::CellBorders{std::nullopt, std::nullopt, std::nullopt, red}, {"1.000 0.000 0.000 RG", "1.75 w"}, {}},
      {"the cell's own sides", 0.5, false, std::nullopt, calc::CellBorders{calc::BorderLine{"thick", std::nullopt}}, std::nullopt, {"0.000 0.000 0.000 RG", "2.50 w"}, {}},
  };
  for (const Case& t : cases) {
    calc::Workbook wb = book({number(0, 0, t.value, "0.0")});
    calc::CellStyle& own = *wb.sheets[0].cells[0].style;
    own.strike = t.own_strike;
    own.borders = t.own_sides;
    own.border_all = t.own_sides.has_value();
    calc::ConditionalRule rule{"r", {0, 0, 0, 0}, calc::ConditionalOp::Gt, "1", std::nullopt, "", std::nullopt};
    rule.strike = t.rule_strike;
    rule.borders = t.rule_sides;
    wb.sheets[0].conditional_rules = {rule};
    const std::string c = exported(wb).page_content(0);
    const auto shows = [&](const std::string& want) { return std::regex_search(c, std::regex(want)); };
    for (const char* want : t.present) EXPECT_TRUE(shows(want)) << t.name << ": " << want << "\n" << c;
    for (const char* want : t.absent) EXPECT_FALSE(shows(want)) << t.name << ": " << want << "\n" << c;
  }
}

// Places without an entry print the style of their row or column, as the grid paints them: the
// row's wins, a place with an entry keeps its own.
TEST(ExportCalcToPdf, EmptyPlacesPrintTheirRowsAndColumnsStyles) {
  calc::CellStyle shaded;
  shaded.fill_color = "#DDEBF7";
  calc::CellStyle red;
  red.fill_color = "#FF0000";
  calc::CellStyle boxed;
  boxed.borders = calc::CellBorders{calc::BorderLine{"thick", "#0000ff"}};
  const std::string blue = "0.867 0.922 0.969 rg", redfill = "1.000 0.000 0.000 rg", thick = "2.50 w";
  struct Case {
    const char* name;
    bool b_entries;  // the column's places hold entries
    std::vector<calc::ColumnRun> cols;
    std::vector<calc::RowRun> rows;
    std::vector<std::string> present, absent;
  };
  const Case cases[] = {
      {"an empty place of a styled column", false, {{1, 16383, shaded}}, {}, {blue}, {redfill}},
      {"a place with an entry keeps its own", true, {{1, 1, shaded}}, {}, {}, {blue}},
      {"the row's style wins over the column's", false, {{1, 1, shaded}}, {{0, 4, red}}, {redfill}, {blue}},
      {"another row's style leaves the column's", false, {{1, 1, shaded}}, {{5, 9, red}}, {blue}, {redfill}},
      {"a styled row's sides", false, {}, {{0, 0, boxed}}, {thick, "0.000 0.000 1.000 RG"}, {blue}},
  };
  for (const Case& t : cases) {
    std::vector<calc::CellEntry> cells = {cell(0, 0, calc::CellValue::from_text("a")), cell(1, 2, calc::CellValue::from_text("c"))};
    if (t.b_entries) {
      cells.push_back(cell(0, 1, calc::CellValue::from_text("b")));
      cells.push_back(cell(1, 1, calc::CellValue::from_text("b")));
    }
    calc::Workbook wb = book(std::move(cells));
    wb.sheets[0].col_runs = t.cols;
    wb.sheets[0].row_runs = t.rows;
    const std::string c = exported(wb).page_content(0);
    for (const auto& want : t.present) EXPECT_NE(c.find(want), std::string::npos) << t.name << ": " << want << "\n" << c;
    for (const auto& want : t.absent) EXPECT_EQ(c.find(want), std::string::npos) << t.name << ": " << want << "\n" << c;
  }
}

TEST(ExportCalcToPdf, MergedCellsDrawOneBox) {
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("m")), cell(0, 2, calc::CellValue::from_text("c"))});
  wb.sheets[0].merges = {{0, 0, 1, 2}};
  std::string c = exported(wb).page_content(0);
  // Three columns of 80.31: one box 240.92 wide and 38 high; C1 under the merge draws nothing.
  EXPECT_NE(c.find("68.00 476.28 240.92 38.00 re S"), std::string::npos) << c;
  EXPECT_EQ(c.find("(c) Tj"), std::string::npos);
  wb.sheets[0].cells = {cell(0, 0, calc::CellValue::from_text("m"))};
  c = exported(wb).page_content(0);
  EXPECT_NE(c.find("68.00 476.28 80.31 38.00 re S"), std::string::npos);  // one column only
}

// A stored row height prints as tall against the default row as on the grid (52 px: 38 pt), and
// a text stands at the top, the middle or, where nothing is set, the bottom of its cell.
TEST(ExportCalcToPdf, StoredRowHeightsAndVerticalAlignment) {
  auto aligned = [](std::uint32_t col, const char* text, std::optional<calc::CellVAlign> v_align) {
    calc::CellEntry e = cell(0, col, calc::CellValue::from_text(text));
    calc::CellStyle style;
    style.v_align = v_align;
    e.style = style;
    return e;
  };
  calc::Workbook wb = book({aligned(0, "top", calc::CellVAlign::Top), aligned(1, "middle", calc::CellVAlign::Middle),
                            aligned(2, "unset", std::nullopt), cell(0, 3, calc::CellValue::from_text("plain")),
                            aligned(5, "bottom", calc::CellVAlign::Bottom), cell(1, 0, calc::CellValue::from_text("next")),
                            cell(1, 4, calc::CellValue::from_text("merged")), cell(3, 0, calc::CellValue::from_text("after"))});
  wb.sheets[0].row_heights = {{0, 52}, {2, 39}, {7, 90}};
  wb.sheets[0].merges = {{1, 4, 2, 4}};
  const std::string c = exported(wb).page_content(0);
  // Row 1 from 81 to 119 down the page, row 2 (the default 19) to 138, row 3 (28.5) to 166.5.
  for (const char* shown : {"504.78 Tm (top) Tj", "491.78 Tm (middle) Tj", "482.28 Tm (unset) Tj", "482.28 Tm (plain) Tj",
                            "482.28 Tm (bottom) Tj", "42.00 491.78 Tm (1) Tj", "36.00 476.28 32.00 38.00 re S",
                            "463.28 Tm (next) Tj", "389.23 428.78 80.31 47.50 re S", "415.78 Tm (after) Tj"}) {
    EXPECT_NE(c.find(shown), std::string::npos) << shown << "\n" << c.substr(0, 3000);
  }
}

// A cell's own face size prints in its share of the grid's 9 points (22 points as 18), a text
// that wraps runs over lines in its box, and a row without a height of its own grows to them, as
// the other spreadsheets print them; a stored height stays.
TEST(ExportCalcToPdf, LargerAndWrappedTextsPrintInTheirSizeAndGrowTheirRow) {
  auto styled = [](std::uint32_t row, std::uint32_t col, calc::CellValue value, std::optional<double> size, bool wrap) {
    calc::CellEntry e = cell(row, col, std::move(value));
    calc::CellStyle style;
    style.font_size_pt = size;
    style.wrap_text = wrap;
    e.style = style;
    return e;
  };
  const std::string words = "alpha beta gamma delta epsilon zeta eta theta";
  calc::Workbook wb = book({styled(0, 0, calc::CellValue::from_text("Title"), 22, false),
                            styled(1, 0, calc::CellValue::from_text(words), std::nullopt, true),
                            styled(2, 0, calc::CellValue::from_number(123456789), std::nullopt, true),
                            styled(3, 0, calc::CellValue::from_text(words), std::nullopt, true),
                            cell(4, 0, calc::CellValue::from_text("after"))});
  wb.sheets[0].row_heights = {{3, 26}};
  const std::string c = exported(wb).page_content(0);
  EXPECT_NE(c.find("/F1 18.0 Tf"), std::string::npos) << c.substr(0, 2000);
  EXPECT_EQ(c.find("(" + words + ") Tj"), std::string::npos);
  for (const char* piece : {"(alpha beta) Tj", "(gamma delta) Tj", "(epsilon zeta eta) Tj", "(theta) Tj", "(123456789) Tj"}) {
    EXPECT_NE(c.find(piece), std::string::npos) << piece << "\n" << c.substr(0, 3000);
  }
  // Row 1 grows to 26.6 points, row 2 to four lines, 48.2; the number's row 3 keeps 19, row 4
  // its stored 19 (its text starts at its top, the rest cut), and row 5 starts 160.8 below row 1.
  for (const char* box : {"36.00 487.68 32.00 26.60 re S", "36.00 439.48 32.00 48.20 re S", "36.00 420.48 32.00 19.00 re S",
                          "36.00 401.48 32.00 19.00 re S", "72.00 410.93 Tm (alpha beta) Tj", "36.00 382.48 32.00 19.00 re S"}) {
    EXPECT_NE(c.find(box), std::string::npos) << box << "\n" << c.substr(0, 4000);
  }
}

// A row goes to the next page when it does not fit; one taller than a page is cut to it.
TEST(ExportCalcToPdf, TallRowsBreakPages) {
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("a")), cell(1, 0, calc::CellValue::from_text("b")),
                            cell(2, 0, calc::CellValue::from_text("c")), cell(3, 0, calc::CellValue::from_text("d"))});
  wb.sheets[0].row_heights = {{0, 400}, {1, 400}, {2, 1e9}};
  PdfFile pdf = exported(wb);
  ASSERT_EQ(pdf.pages().size(), 4u);
  EXPECT_NE(pdf.page_content(2).find("(c) Tj"), std::string::npos);
  EXPECT_NE(pdf.page_content(3).find("(d) Tj"), std::string::npos);
}

TEST(ExportCalcToPdf, ValuesComeFromARecalculatedCopy) {
  calc::CellEntry f = cell(0, 1, calc::CellValue::from_number(0), "=A1*2");
  f.formula = "=A1*2";
  calc::Workbook wb = book({number(0, 0, 21), f});
  EXPECT_NE(exported(wb).page_content(0).find("(42) Tj"), std::string::npos);
  EXPECT_EQ(wb.sheets[0].cells[1].value, calc::CellValue::from_number(0));  // the caller's workbook is untouched
}

TEST(ExportCalcToPdf, Charts) {
  calc::Workbook wb = book({cell(1, 1, calc::CellValue::from_text("a")), number(1, 2, 1), cell(2, 1, calc::CellValue::from_text(" ")),
                            number(2, 2, 1), number(3, 2, 2), cell(4, 2, calc::CellValue::from_text("x"))});
  calc::ChartSpec pie{"c1", "Shares", calc::ChartKind::Pie, "B2:C5"};
  calc::ChartSpec line{"c2", "", calc::ChartKind::Line, "Sheet1!B2:C5"};
  calc::ChartSpec empty{"c3", "None", calc::ChartKind::Bar, "A1:A3"};
  wb.sheets[0].charts = {pie, line, empty};
  PdfFile pdf = exported(wb);
  ASSERT_EQ(pdf.pages().size(), 2u);  // the second chart does not fit below the first
  const std::string c = pdf.page_content(0);
  const std::string c2 = pdf.page_content(1);
  EXPECT_NE(c.find("(a \\(25%\\))"), std::string::npos) << c;
  EXPECT_NE(c.find("(R3 \\(25%\\))"), std::string::npos);
  EXPECT_NE(c.find("(R4 \\(50%\\))"), std::string::npos);
  // The second chart falls back to the default range: values from column C (largest column).
  EXPECT_NE(c2.find("BT /F2 11.0 Tf 1 0 0 1 50.00 541.28 Tm (Chart) Tj"), std::string::npos) << c2;
  EXPECT_EQ((c + c2).find("(None)"), std::string::npos);
  EXPECT_EQ(c2.find("(A) Tj"), std::string::npos);  // no header row on a chart's page
}

TEST(ExportCalcToPdf, EveryChartKindDraws) {
  for (auto kind : {calc::ChartKind::Bar, calc::ChartKind::Line, calc::ChartKind::Area, calc::ChartKind::Scatter, calc::ChartKind::Pie}) {
    calc::Workbook wb = book({number(0, 1, 3), number(1, 1, -2), number(2, 1, 5)});
    wb.sheets[0].charts = {{"c", "K", kind, "A1:B3"}};
    PdfFile pdf = exported(wb);
    ASSERT_TRUE(pdf.valid());
    const std::string c = pdf.page_content(0);
    EXPECT_NE(c.find("(K) Tj"), std::string::npos);
    if (kind == calc::ChartKind::Bar) EXPECT_NE(c.find("re f"), std::string::npos);
    if (kind == calc::ChartKind::Line) EXPECT_EQ(count_of(c, " l S\n"), 3u);  // axis and two joins
    if (kind == calc::ChartKind::Scatter) EXPECT_EQ(count_of(c, " l S\n"), 1u);
    if (kind == calc::ChartKind::Area) EXPECT_NE(c.find("0.840 0.930 0.960 rg"), std::string::npos);
  }
}

// A range of several value columns is a table: categories, then a series per column named by
// its header, drawn side by side (a pie keeps the first series).
TEST(ExportCalcToPdf, ChartsDrawEverySeriesOfTheirRange) {
  struct Case {
    calc::ChartKind kind;
    std::size_t bars, joins, legend_names;
  };
  const Case cases[] = {
      {calc::ChartKind::Bar, 6, 0, 2},
      {calc::ChartKind::Line, 0, 4, 2},
      {calc::ChartKind::Scatter, 0, 0, 2},
      {calc::ChartKind::Pie, 0, 0, 0},
  };
  for (const Case& tc : cases) {
    calc::Workbook wb = book({cell(0, 1, calc::CellValue::from_text("North")), cell(0, 2, calc::CellValue::from_text("South")),
                              cell(1, 0, calc::CellValue::from_text("Jan")), number(1, 1, 4), number(1, 2, 8),
                              cell(2, 0, calc::CellValue::from_text("Feb")), number(2, 1, 6), number(2, 2, 2),
                              cell(3, 0, calc::CellValue::from_text("Mar")), number(3, 1, 5), number(3, 2, 7)});
    wb.sheets[0].charts = {{"c", "Regions", tc.kind, "$A$1:$C$4"}};
    const std::string c = exported(wb).page_content(0);
    const std::size_t chart = c.find("(Regions) Tj");
    ASSERT_NE(chart, std::string::npos) << static_cast<int>(tc.kind);
    const std::string drawn = c.substr(chart);
    // The chart's frame, legend keys and bars are all filled rectangles.
    const std::size_t legend_keys = tc.legend_names;
    if (tc.kind != calc::ChartKind::Pie) EXPECT_EQ(count_of(drawn, " re f\n"), tc.bars + legend_keys) << drawn;
    EXPECT_EQ(count_of(drawn, " l S\n"), tc.kind == calc::ChartKind::Pie ? 0u : tc.joins + 1) << drawn;  // and the axis
    EXPECT_EQ(drawn.find("(North) Tj") != std::string::npos, tc.legend_names > 0);
    EXPECT_EQ(drawn.find("(South) Tj") != std::string::npos, tc.legend_names > 0);
    for (const char* label : {"(Jan", "(Feb", "(Mar"}) EXPECT_NE(drawn.find(label), std::string::npos) << label;
    if (tc.kind == calc::ChartKind::Pie) EXPECT_NE(drawn.find("(Feb \\(40%\\))"), std::string::npos) << drawn;  // 6 of 15
  }
}

// A header's or footer's codes print as their text: fields filled in, font, size and colour codes
// left out, each part on its own side, a line break starting a line below.
TEST(ExportCalcToPdf, HeaderAndFooterCodesPrintAsTheirText) {
  struct Case {
    const char* codes;
    std::vector<std::string> shown;
    std::vector<std::string> left_out;
  };
  const Case cases[] = {
      {"&L&\"Arial,Bold\"&14Left&C&KFF0000Mid&RRight &&", {"(Left) Tj", "(Mid) Tj", "(Right &) Tj"}, {"Arial", "FF0000", "(14"}},
      {"&CPage &P of &N", {"(Page 1 of 1) Tj"}, {"&P", "&N"}},
      {"&CTop\nBottom", {"(Top) Tj", "(Bottom) Tj"}, {}},
      {"Plain &B&IText&", {"(Plain Text&) Tj"}, {}},
      {"&K12", {}, {"(12"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codes);
    for (const bool header : {true, false}) {
      calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("x"))});
      calc::SheetPage page;
      (header ? page.header : page.footer) = c.codes;
      wb.sheets[0].page = page;
      PdfFile pdf = exported(wb);
      ASSERT_EQ(pdf.pages().size(), 1u);
      const std::string content = pdf.page_content(0);
      for (const std::string& t : c.shown) EXPECT_NE(content.find(t), std::string::npos) << content;
      for (const std::string& t : c.left_out) EXPECT_EQ(content.find(t), std::string::npos) << content;
    }
  }
}

// Print settings that name no lines leave every cell printed.
TEST(ExportCalcToPdf, PrintSettingsThatNameNoLinesKeepEveryCell) {
  struct Case {
    std::optional<std::string> area, rows, cols;
  };
  const Case cases[] = {
      {"nonsense", std::nullopt, std::nullopt}, {"5:Z", std::nullopt, std::nullopt}, {"", std::nullopt, std::nullopt},
      {std::nullopt, "0:2", std::nullopt},      {std::nullopt, "abc", std::nullopt}, {std::nullopt, "3:1", "C:A"},
      {std::nullopt, std::nullopt, "1:2"},      {std::nullopt, "4294967295:1", "XFD:A"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.area.value_or("-") + " " + c.rows.value_or("-") + " " + c.cols.value_or("-"));
    calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("xa")), cell(1, 1, calc::CellValue::from_text("xb")),
                              cell(2, 2, calc::CellValue::from_text("xc"))});
    calc::SheetPage page;
    page.print_area = c.area;
    page.title_rows = c.rows;
    page.title_cols = c.cols;
    wb.sheets[0].page = page;
    PdfFile pdf = exported(wb);
    ASSERT_EQ(pdf.pages().size(), 1u);
    const std::string content = pdf.page_content(0);
    for (const char* t : {"(xa) Tj", "(xb) Tj", "(xc) Tj"}) EXPECT_NE(content.find(t), std::string::npos) << content;
  }
}

// The page setup names the paper and decides which cells each page holds: manual breaks,
// the page order and the blocks of a print area start pages; a scale or a fit shrinks the grid.
TEST(ExportCalcToPdf, PageSetupDecidesThePaperAndThePages) {
  struct Case {
    const char* name;
    std::function<void(calc::SheetPage&)> setup;
    const char* media_box;
    std::vector<std::vector<std::string>> pages;  // texts each page shows
  };
  const Case cases[] = {
      {"default page", [](calc::SheetPage&) {}, "[0 0 595.28 841.89]", {{"(r1a)", "(r6b)"}}},
      {"letter landscape", [](calc::SheetPage& p) { p.paper_size = 1, p.landscape = true; }, "[0 0 792.00 612.00]", {{"(r1a)", "(r6b)"}}},
      {"legal", [](calc::SheetPage& p) { p.paper_size = 5; }, "[0 0 612.00 1008.00]", {{"(r1a)"}}},
      {"a3", [](calc::SheetPage& p) { p.paper_size = 8; }, "[0 0 841.89 1190.55]", {{"(r1a)"}}},
      {"unknown paper", [](calc::SheetPage& p) { p.paper_size = 999; }, "[0 0 595.28 841.89]", {{"(r1a)"}}},
      {"breaks", [](calc::SheetPage& p) { p.row_breaks = {3}; p.col_breaks = {1}; }, "[0 0 595.28 841.89]",
       {{"(r1a)", "(r3a)"}, {"(r4a)", "(r6a)"}, {"(r1b)", "(r3b)"}, {"(r4b)", "(r6b)"}}},
      {"across then down", [](calc::SheetPage& p) { p.row_breaks = {3}; p.col_breaks = {1}; p.over_then_down = true; },
       "[0 0 595.28 841.89]", {{"(r1a)", "(r3a)"}, {"(r1b)", "(r3b)"}, {"(r4a)", "(r6a)"}, {"(r4b)", "(r6b)"}}},
      // Each block on pages of its own, a break parting the block it falls in.
      {"blocks", [](calc::SheetPage& p) { p.print_area = "A1:A2, B4:B6"; p.row_breaks = {4}; }, "[0 0 595.28 841.89]",
       {{"(r1a)", "(r2a)"}, {"(r4b)"}, {"(r5b)", "(r6b)"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<calc::CellEntry> cells;
    for (std::uint32_t r = 0; r < 6; ++r) {
      for (std::uint32_t k = 0; k < 2; ++k) {
        cells.push_back(cell(r, k, calc::CellValue::from_text("r" + std::to_string(r + 1) + (k ? "b" : "a"))));
      }
    }
    calc::Workbook wb = book(std::move(cells));
    calc::SheetPage page;
    c.setup(page);
    wb.sheets[0].page = page;
    PdfFile pdf = exported(wb);
    ASSERT_EQ(pdf.pages().size(), c.pages.size());
    for (std::size_t i = 0; i < c.pages.size(); ++i) {
      EXPECT_NE(pdf.object(pdf.pages()[i]).find("/MediaBox " + std::string(c.media_box)), std::string::npos) << pdf.object(pdf.pages()[i]);
      const std::string content = pdf.page_content(i);
      for (const std::string& t : c.pages[i]) EXPECT_NE(content.find(t + " Tj"), std::string::npos) << "page " << i + 1 << " " << t;
    }
    // Every cell prints once.
    std::string all;
    for (std::size_t i = 0; i < c.pages.size(); ++i) all += pdf.page_content(i);
    for (const char* t : {"(r1a)", "(r6b)"}) {
      if (std::string(c.name) != "blocks") EXPECT_EQ(count_of(all, t), 1u) << t;
    }
  }
}

// The grid's lines and the row numbers print only where the setup asks for them; a cell's own
// frame always.
TEST(ExportCalcToPdf, GridLinesFollowThePrintOption) {
  for (const auto [grid, headings] : {std::pair{false, false}, {true, false}, {false, true}, {true, true}}) {
    SCOPED_TRACE(std::to_string(grid) + std::to_string(headings));
    calc::CellEntry framed = cell(0, 1, calc::CellValue::from_text("b"));
    calc::CellStyle style;
    style.border_all = true;
    framed.style = style;
    calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("a")), framed, cell(1, 0, calc::CellValue::from_text("c"))});
    calc::SheetPage page;
    page.print_grid = grid;
    page.print_headings = headings;
    wb.sheets[0].page = page;
    const std::string content = PdfFile(export_calc_to_pdf(wb)).page_content(0);
    // Two row numbers' boxes, and with the grid the three cells and the empty one.
    EXPECT_EQ(count_of(content, "0.50 w "), (headings ? 2u : 0u) + (grid ? 3u : 0u)) << content;
    EXPECT_EQ(content.find("(B) Tj") != std::string::npos, headings);
    EXPECT_EQ(count_of(content, "0.90 w "), 1u);
  }
}

// A scale draws the grid smaller or larger on the same paper; a fit shrinks it until the sheet
// takes the pages it names, and never enlarges it. 120 rows of 15 points take three A4 pages.
TEST(ExportCalcToPdf, ScaleAndFitShrinkTheGrid) {
  struct Case {
    const char* name;
    std::function<void(calc::SheetPage&)> setup;
    std::size_t pages;
    const char* transform;  // the start of the placing transform
  };
  const Case cases[] = {
      {"as it is", [](calc::SheetPage&) {}, 3, "q 1.0000 0.0000 0.0000 1.0000 "},
      {"half", [](calc::SheetPage& p) { p.scale = 50; }, 2, "q 0.5000 0.0000 0.0000 0.5000 "},
      {"below the least", [](calc::SheetPage& p) { p.scale = 1; }, 1, "q 0.1000 0.0000 0.0000 0.1000 "},
      {"fit one page", [](calc::SheetPage& p) { p.fit_to_page = true; }, 1, "q 0."},
      {"fit two tall", [](calc::SheetPage& p) { p.fit_to_page = true, p.fit_height = 2; }, 2, "q 0."},
      {"fit any height", [](calc::SheetPage& p) { p.fit_to_page = true, p.fit_height = 0; }, 3, "q 1.0000 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<calc::CellEntry> cells;
    for (std::uint32_t r = 0; r < 120; ++r) cells.push_back(cell(r, 0, calc::CellValue::from_number(r + 1)));
    calc::Workbook wb = book(std::move(cells));
    calc::SheetPage page;
    c.setup(page);
    wb.sheets[0].page = page;
    PdfFile pdf = exported(wb);
    EXPECT_EQ(pdf.pages().size(), c.pages);
    EXPECT_TRUE(pdf.page_content(0).starts_with(c.transform)) << pdf.page_content(0).substr(0, 80);
    EXPECT_NE(pdf.page_content(pdf.pages().size() - 1).find("(120) Tj"), std::string::npos);
  }
}

// Footers count from the sheet's own first page number, the sheets after it counting on.
TEST(ExportCalcToPdf, FootersCountFromTheFirstPageNumber) {
  calc::Workbook wb = book({cell(0, 0, calc::CellValue::from_text("a"))});
  wb.sheets.push_back(calc::Sheet::blank("s2", "Two"));
  wb.sheets.push_back(calc::Sheet::blank("s3", "Three"));
  calc::SheetPage page;
  page.footer = "&CPage &P";
  wb.sheets[2].page = page;
  page.first_page_number = 7;
  wb.sheets[0].page = page;
  PdfFile pdf = exported(wb);
  ASSERT_EQ(pdf.pages().size(), 3u);
  EXPECT_NE(pdf.page_content(0).find("(Page 7) Tj"), std::string::npos);
  EXPECT_NE(pdf.page_content(2).find("(Page 9) Tj"), std::string::npos);
}

}  // namespace
}  // namespace velmora_pdf::exports
