// Where a range meets a call that wants one value: outside an array context it reads the cell
// in the formula's own row or column; inside a legacy array formula, or an argument read as an
// array, the call runs over the range element by element. Formulas calling functions served
// nowhere keep the value their file holds.
#include <gtest/gtest.h>

#include "velmora/model/workbook/cell_ref.h"
#include "workbook_fixture.h"

namespace velmora_formula::testing {
namespace {

using engine::recalculate_workbook;
using velmora_model::calc::MergedRange;

// A1:A3 texts, D1:D3 numbers, B5:F5 a one-row range, E1:E3 small whole numbers.
std::vector<CellText> data_cells() {
  return {{"A1", "a"},  {"A2", "bb"}, {"A3", "ccc"}, {"D1", "1.4"}, {"D2", "2.5"}, {"D3", "3.6"},
          {"E1", "1"},  {"E2", "2"},  {"E3", "3"},   {"B5", "10"},  {"C5", "20"},  {"D5", "30"},
          {"E5", "40"}, {"F5", "50"}};
}

struct Case {
  const char* cell;
  const char* formula;
  const char* shown;
};

// Each case's formula alone beside the data on sheet "S" (other sheets after it) shows so.
template <std::size_t N>
void expect_shown(const Case (&cases)[N], const std::vector<CellText>& data,
                  const std::vector<SheetText>& others = {}) {
  for (const Case& c : cases) {
    std::vector<CellText> cells = data;
    cells.push_back({c.cell, c.formula});
    std::vector<SheetText> sheets = {{"S", cells}};
    sheets.insert(sheets.end(), others.begin(), others.end());
    Workbook wb = make_book(sheets);
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, c.cell), c.shown) << c.cell << " " << c.formula;
  }
}

TEST(ArrayContext, RangeInOneValuePositionMeetsTheFormulasRowOrColumn) {
  const Case cases[] = {
      {"G2", "=ROUND(D1:D3,0)", "3"},
      {"G5", "=ROUND(D1:D3,0)", "#VALUE!"},
      {"G1", "=SUM(LEN(A1:A3))", "1"},
      {"G6", "=SUM(LEN(A1:A3))", "#VALUE!"},
      {"D8", "=ABS(B5:F5)", "30"},
      {"H8", "=ABS(B5:F5)", "#VALUE!"},
      {"G3", "=ROUND(D:D,0)", "4"},
      {"G9", "=ROUND(D1:D1,0)", "1"},
      {"E9", "=IF(B5:F5,\"y\",\"n\")", "\"y\""},
      {"A9", "=IF(B5:F5,\"y\",\"n\")", "#VALUE!"},
      {"G10", "=ISERROR(D1:D3)", "TRUE"},
      {"G11", "=ROUND(S2!D1:D3,0)", "#VALUE!"},
      {"G2", "=ROUND(S2!D1:D3,0)", "7"},
      // Array-taking positions and operators lift as before.
      {"G3", "=SUMPRODUCT(ABS(D1:D3))", "7.5"},
      {"G12", "=SUMPRODUCT(LEN(A1:A3))", "6"},
      {"G13", "=SUM(D1:D3*2)", "15"},
  };
  expect_shown(cases, data_cells(), {{"S2", {{"D1", "6.5"}, {"D2", "7.2"}, {"D3", "8"}}}});
}

// Functions of whole arrays with one-value arguments among them: a range there meets the
// formula's row as well (LibreOffice's values).
TEST(ArrayContext, OneValueArgumentsOfArrayFunctionsMeetTheFormulasRow) {
  const Case cases[] = {
      {"G2", "=SUM(MUNIT(E1:E3))", "2"},
      {"G3", "=SUM(MUNIT(E1:E3))", "3"},
      {"G7", "=SUM(MUNIT(E1:E3))", "#VALUE!"},
      {"H1", "=INDEX(LINEST(B1:B5,A1:A5,C1:C5),1,2)", "0.14"},
      {"H2", "=INDEX(LINEST(B1:B5,A1:A5,C1:C5),1,2)", "0"},
      {"I2", "=INDEX(LOGEST(B1:B5,A1:A5,C1:C5),1,2)", "1"},
      {"J1", "=TREND(B1:B5,A1:A5,6,C1:C5)", "11.9"},
      {"J9", "=TREND(B1:B5,A1:A5,6,C1:C5)", "#VALUE!"},
      {"K9", "=GROWTH(B1:B5,A1:A5,6,C1:C5)", "#VALUE!"},
  };
  const std::vector<CellText> data = {{"A1", "1"},   {"A2", "2"},   {"A3", "3"},   {"A4", "4"}, {"A5", "5"},
                                      {"B1", "2.1"}, {"B2", "3.9"}, {"B3", "6.2"}, {"B4", "8.1"}, {"B5", "9.8"},
                                      {"C1", "1"},   {"C2", "0"},   {"C3", "1"},   {"C4", "0"}, {"C5", "1"},
                                      {"E1", "1"},   {"E2", "2"},   {"E3", "3"}};
  expect_shown(cases, data);
}

// EDATE, EOMONTH, WORKDAY and YEARFRAC run over an array element by element but refuse a range
// of several cells even in an array context; outside one the range meets the formula's row.
TEST(ArrayContext, DateFunctionsOfTheAnalysisKindRefuseRanges) {
  const Case cases[] = {
      {"G7", "=SUMPRODUCT(EDATE(E1:E3,1))", "#VALUE!"},
      {"G7", "=SUMPRODUCT(EDATE(E1:E3*10000,1))", "60090"},
      {"G7", "=SUMPRODUCT(EDATE(32,E1:E3))", "#VALUE!"},
      {"G7", "=SUMPRODUCT(EOMONTH(E1:E3,0))", "#VALUE!"},
      {"G7", "=SUMPRODUCT(EOMONTH(E1:E3*10000,0))", "60051"},
      {"G7", "=SUMPRODUCT(WORKDAY(E1:E3,1))", "#VALUE!"},
      {"G7", "=SUMPRODUCT(YEARFRAC(1,E1:E3))", "#VALUE!"},
      {"G2", "=EDATE(E1:E3,1)", "33"},
      {"G2", "=EDATE(E1:E1,1)", "32"},
      // Other date functions run over a range.
      {"G7", "=SUMPRODUCT(DATEDIF(E1:E3,100,\"d\"))", "294"},
      {"G7", "=SUMPRODUCT(WEEKDAY(E1:E3))", "6"},
  };
  expect_shown(cases, data_cells());
}

struct BlockCase {
  const char* block;  // "C1:C3"
  const char* formula;
  std::vector<std::pair<const char*, const char*>> shown;
};

MergedRange block_of(const std::string& text) {
  const std::size_t colon = text.find(':');
  const auto a = velmora_model::calc::parse_cell_ref(text.substr(0, colon));
  const auto b = colon == std::string::npos ? a : velmora_model::calc::parse_cell_ref(text.substr(colon + 1));
  return {a->row, a->col, b->row, b->col};
}

TEST(ArrayContext, LegacyArrayFormulasLiftOverTheirBlock) {
  const BlockCase cases[] = {
      {"H1", "=MAX(LEN(A1:A3))", {{"H1", "3"}}},
      {"H1", "=SUM(IF(E1:E3>1,E1:E3))", {{"H1", "5"}}},
      {"H1", "=SUM(ROUND(D1:D3,0))", {{"H1", "8"}}},
      {"H1:H3", "=LEN(A1:A3)*2", {{"H1", "2"}, {"H2", "4"}, {"H3", "6"}}},
      {"H1:H4", "=LEN(A1:A3)", {{"H3", "3"}, {"H4", "#N/A"}}},
      {"H1:I2", "=10", {{"H1", "10"}, {"I1", "10"}, {"H2", "10"}, {"I2", "10"}}},
      {"H1:I3", "=ROUND(D1:D3,0)", {{"H1", "1"}, {"I1", "1"}, {"I3", "4"}}},
      {"H1:J1", "=B5:D5+1", {{"H1", "11"}, {"J1", "31"}}},
      {"H1:H2", "=1/0", {{"H1", "#DIV/0!"}, {"H2", "#DIV/0!"}}},
      {"H7", "=SUMPRODUCT((E1:E3>1)*LEN(A1:A3))", {{"H7", "5"}}},
      // A function that returns an array gives each cell of the block its own element.
      {"H1:H4", "=TREND(D1:D3)", {{"H1", "1.4"}, {"H2", "2.5"}, {"H3", "3.6"}, {"H4", "#N/A"}}},
      {"H1:H3", "=MMULT(E1:E3,2)", {{"H1", "2"}, {"H3", "6"}}},
      {"H1:I1", "=TRANSPOSE(E1:E2)", {{"H1", "1"}, {"I1", "2"}}},
  };
  for (const BlockCase& c : cases) {
    const MergedRange block = block_of(c.block);
    std::vector<CellText> cells = data_cells();
    cells.push_back({velmora_model::calc::format_cell_ref(block.start_row, block.start_col), c.formula});
    Workbook wb = make_book({{"S", cells}});
    wb.sheets[0].array_formulas.push_back(block);
    recalculate_workbook(wb);
    for (const auto& [cell, shown] : c.shown) EXPECT_EQ(shown_at(wb, 0, cell), shown) << c.block << " " << c.formula << " " << cell;
    // A block's result is read like any cell's, and a recalculation gives it again.
    const std::string first = shown_at(wb, 0, "H1");
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "H1"), first) << c.formula;
  }
}

TEST(ArrayContext, BlocksKeepCellsOfTheirOwnAndNeedAFormulaAtTheirCorner) {
  Workbook wb = make_book({{"S", {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "=A1:A3*10"}, {"B2", "kept"},
                                  {"C1", "5"}, {"D1", "=ABS(A1:A3)"}}}});
  wb.sheets[0].array_formulas = {{0, 1, 2, 1}, {0, 2, 1, 2}};
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "B1"), "10");
  EXPECT_EQ(shown_at(wb, 0, "B2"), "\"kept\"");
  EXPECT_EQ(shown_at(wb, 0, "B3"), "30");
  EXPECT_EQ(shown_at(wb, 0, "C1"), "5");
  EXPECT_EQ(shown_at(wb, 0, "C2"), "<none>");
  // Not in a block: a plain formula meets its own row.
  EXPECT_EQ(shown_at(wb, 0, "D1"), "1");
}

TEST(ArrayContext, AFilledFormulaHeldWithoutItsTreeStillFillsItsBlock) {
  // H2 has H1's shape, one operator between a cell and a number: it is read without a tree.
  Workbook wb = make_book({{"S", {{"A1", "1"}, {"A2", "2"}, {"H1", "=A1+1"}, {"H2", "=A2*10"}, {"H3", "=A3*10"}}}});
  wb.sheets[0].array_formulas = {{2, 7, 2, 8}};  // H3:I3
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "H1"), "2");
  EXPECT_EQ(shown_at(wb, 0, "H2"), "20");
  EXPECT_EQ(shown_at(wb, 0, "H3"), "0");
  EXPECT_EQ(shown_at(wb, 0, "I3"), "0");
}

TEST(ArrayContext, UnknownFunctionsKeepTheValueTheFileHolds) {
  struct Kept {
    const char* formula;
    CellValue cached;
    const char* shown;
    const char* dependent;  // =A1&""
    std::uint32_t kept;
  };
  const Kept cases[] = {
      {"=FUTURE.FN(2.7)", CellValue::from_number(2), "2", "\"2\"", 2},
      {"=NO.SUCH.FUNCTION(1)+1", CellValue::from_text("x"), "\"x\"", "\"x\"", 2},
      {"=IF(TRUE,1,FUTURE.FN(2))", CellValue::from_number(1), "1", "\"1\"", 2},
      {"=FUTURE.FN(2.7)", CellValue(), "#NAME?", "#NAME?", 0},  // typed here: no value to keep
      {"=LET(f,LAMBDA(x,x*2),f(3))", CellValue::from_number(99), "6", "\"6\"", 0},
      {"=ABS(-4)", CellValue::from_number(99), "4", "\"4\"", 0},
      // A reference into another workbook keeps the value the file cached.
      {"=[1]Sheet1!A1", CellValue::from_number(7), "7", "\"7\"", 2},
      {"=SUM([1]Sheet1!A1:B2)*2", CellValue::from_number(8), "8", "\"8\"", 2},
      {"='[2]My data'!$C$3+1", CellValue::from_text("t"), "\"t\"", "\"t\"", 2},
      {"=[1]!Rate*2", CellValue::from_number(3), "3", "\"3\"", 2},
  };
  for (const Kept& c : cases) {
    Workbook wb = make_book({{"S", {{"A1", c.formula}, {"A2", c.formula}, {"B1", "=A1&\"\""}}}});
    wb.sheets[0].cells[0].value = c.cached;
    wb.sheets[0].cells[1].value = c.cached;
    const auto report = recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "A1"), c.shown) << c.formula;
    EXPECT_EQ(shown_at(wb, 0, "A2"), c.shown) << c.formula;
    EXPECT_EQ(shown_at(wb, 0, "B1"), c.dependent) << c.formula;
    EXPECT_EQ(find_cell(wb, 0, "A1")->formula, c.formula);
    EXPECT_EQ(report.kept_values, c.kept) << c.formula;
    recalculate_workbook(wb);  // and again, as every edit in the editor does
    EXPECT_EQ(shown_at(wb, 0, "A1"), c.shown) << c.formula;
  }
}

TEST(ArrayContext, ApostropheTextsStayTexts) {
  const Case cases[] = {
      {"A1", "'3", "\"3\""},
      {"A1", "'00123", "\"00123\""},
      {"A1", "'=7", "\"=7\""},
      {"A1", "'TRUE", "\"TRUE\""},
      {"A1", "''x", "\"'x\""},
  };
  for (const Case& c : cases) {
    Workbook wb = make_book({{"S", {{c.cell, c.formula}, {"B1", "=ISTEXT(A1)"}}}});
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, c.cell), c.shown) << c.formula;
    EXPECT_EQ(find_cell(wb, 0, c.cell)->formula, std::nullopt) << c.formula;
    EXPECT_EQ(shown_at(wb, 0, "B1"), "TRUE") << c.formula;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
