// Whole-workbook behaviour: cycles, spills, write-back, sheets, limits.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <fstream>

#include "velmora/formula/engine.h"
#include "workbook_fixture.h"

namespace velmora_formula::testing {
namespace {

using engine::recalculate_workbook;

TEST(Recalculate, TwoCellCycleReportsTheClosingCell) {
  Workbook wb = make_book({{"S", {{"A1", "=B1+1"}, {"B1", "=A1+1"}}}});
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#CIRC!");
  EXPECT_EQ(shown_at(wb, 0, "B1"), "#CIRC!");
  EXPECT_EQ(report.circular_refs, std::vector<std::string>{"A1"});
  EXPECT_EQ(report.evaluated_cells, 2u);
}

TEST(Recalculate, SelfReference) {
  Workbook wb = make_book({{"S", {{"A1", "=A1"}}}});
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#CIRC!");
  EXPECT_EQ(report.circular_refs, std::vector<std::string>{"A1"});
}

TEST(Recalculate, RangeOverACellBeingEvaluatedReadsCirc) {
  Workbook wb = make_book({{"S", {{"A1", "1"}, {"A2", "=SUM(A1:A40)"}, {"B1", "=A2"}}}});
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A2"), "#CIRC!");
  EXPECT_EQ(report.circular_refs, std::vector<std::string>{"A2"});
}

TEST(Recalculate, SpillAppendsCellsAndARecalculationRecreatesThem) {
  Workbook wb = make_book({{"S", {{"A1", "=SEQUENCE(3)"}}}});
  recalculate_workbook(wb);
  ASSERT_EQ(wb.sheets[0].cells.size(), 3u);
  EXPECT_EQ(shown_at(wb, 0, "A2"), "2");
  EXPECT_EQ(shown_at(wb, 0, "A3"), "3");
  EXPECT_EQ(wb.sheets[0].cells[2].raw, "");
  recalculate_workbook(wb);
  EXPECT_EQ(wb.sheets[0].cells.size(), 3u);
  EXPECT_EQ(shown_at(wb, 0, "A3"), "3");
}

TEST(Recalculate, BlockedSpill) {
  Workbook wb = make_book({{"S", {{"A1", "=SEQUENCE(3)"}, {"A3", "x"}}}});
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#SPILL!");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "<none>");
}

TEST(Recalculate, ArraysSpillAtAnySizeThatFitsTheSheet) {
  Workbook wb = make_book({{"S", {{"A1", "=SEQUENCE(1)"},
                                  {"B1", "=SEQUENCE(5000)"},
                                  {"C1048575", "=SEQUENCE(3)"},
                                  {"D1048574", "=SEQUENCE(3)"},
                                  {"XFC1", "=SEQUENCE(1,3)"}}}});
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "1");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "<none>");
  EXPECT_EQ(shown_at(wb, 0, "B5000"), "5000");
  // Past the last row or column of a sheet there is nowhere to spill.
  EXPECT_EQ(shown_at(wb, 0, "C1048575"), "#SPILL!");
  EXPECT_EQ(shown_at(wb, 0, "XFC1"), "#SPILL!");
  EXPECT_EQ(shown_at(wb, 0, "D1048576"), "3");
}

TEST(Recalculate, WholeColumnsAndRowsReachSpilledValues) {
  // A1 spills 1..300 far past the cells the sheet lists and F1 spills a row, both before the
  // reader runs (key order); D2 spills 1..5 while C1 reads the whole column that holds it.
  struct Case {
    std::string ref, formula, shown;
  };
  const Case cases[] = {
      {"B1", "=XLOOKUP(150,A:A,A:A)", "150"},
      {"B1", "=MATCH(150,A:A,0)", "150"},
      {"B1", "=SUM(A:A)", "45150"},
      {"B1", "=INDEX(A:A,300)", "300"},
      {"B1", "=COUNTA(A:A)", "300"},
      {"C1", "=COUNT(D:D)", "5"},
      {"C1", "=XLOOKUP(4,D:D,D:D)", "4"},
      {"B3", "=SUM(1:1)", "10"},
      {"B3", "=XLOOKUP(3,1:1,1:1)", "3"},
  };
  for (const Case& c : cases) {
    Workbook wb = make_book({{"S", {{c.ref, c.formula}, {"A1", "=SEQUENCE(300)"}, {"D2", "=SEQUENCE(5)"},
                                    {"F1", "=SEQUENCE(1,3,2)"}}}});
    recalculate_workbook(wb);
    EXPECT_EQ(wb.sheets[0].cells[0].value.as_display_string(), c.shown) << c.formula;
  }
}

TEST(Recalculate, EarlierCellReadsASpillTargetBeforeTheAnchorRuns) {
  // Formulas run in key order whatever order the cells are stored in.
  for (const bool stored_in_key_order : {true, false}) {
    SCOPED_TRACE(stored_in_key_order ? "stored in key order" : "stored backwards");
    Workbook wb = stored_in_key_order ? make_book({{"S", {{"B1", "=C2"}, {"C1", "=SEQUENCE(3)"}}}})
                                      : make_book({{"S", {{"C1", "=SEQUENCE(3)"}, {"B1", "=C2"}}}});
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "B1"), "0");
    EXPECT_EQ(shown_at(wb, 0, "C2"), "2");
  }
}

TEST(Recalculate, CycleIsReportedAtTheCellFirstInKeyOrder) {
  struct Case {
    const char* what;
    std::vector<CellText> cells;
    std::vector<std::string> circular;
  };
  const Case cases[] = {
      {"stored in key order", {{"A1", "=B2+1"}, {"B2", "=A1+1"}}, {"A1"}},
      {"stored backwards", {{"B2", "=A1+1"}, {"A1", "=B2+1"}}, {"A1"}},
      {"rows before columns", {{"B1", "=A2+1"}, {"A2", "=B1+1"}}, {"B1"}},
      {"two cycles stored backwards", {{"D4", "=C4"}, {"C4", "=D4"}, {"B1", "=A1"}, {"A1", "=B1"}}, {"A1", "C4"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Workbook wb = make_book({{"S", c.cells}});
    const auto report = recalculate_workbook(wb);
    EXPECT_EQ(report.circular_refs, c.circular);
  }
}

TEST(Recalculate, RangeReadBeforeASpillKeepsWhatItRead) {
  // A1 reads E1 (still empty), then E2, whose evaluation makes D1 spill into E1.
  // G1 reads the same range after the spill. F45 widens the used area so the
  // range lies inside the sheet's grid.
  Workbook wb = make_book({{"S",
                            {{"A1", "=SUM(E1:E40)"},
                             {"D1", "=SEQUENCE(1,2)"},
                             {"E2", "=D1"},
                             {"G1", "=SUM(E1:E40)"},
                             {"F45", "x"}}}});
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "E1"), "2");
  EXPECT_EQ(shown_at(wb, 0, "A1"), "1");
  EXPECT_EQ(shown_at(wb, 0, "G1"), "3");
}

TEST(Recalculate, ASpillUnderAHeldRangeLeavesItsValuesAndLaterReadersSeeTheSpill) {
  // A1 holds the range in r while x makes D1 spill into E1; G1 reads the range
  // afterwards. Small and large ranges take different roads (large ones are cached).
  for (const std::string last : {"40", "1100"}) {
    const std::string range = "E1:E" + last;
    Workbook wb = make_book({{"S",
                              {{"A1", "=LET(r," + range + ",x,D1,SUM(r))"},
                               {"D1", "=SEQUENCE(1,2)"},
                               {"G1", "=SUM(" + range + ")"},
                               {"H1", "=SUM(" + range + ")"},
                               {"E3", "4"},
                               {"F2000", "x"}}}});
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "E1"), "2") << range;
    EXPECT_EQ(shown_at(wb, 0, "A1"), "4") << range;
    EXPECT_EQ(shown_at(wb, 0, "G1"), "6") << range;
    EXPECT_EQ(shown_at(wb, 0, "H1"), "6") << range;
  }
}

TEST(Recalculate, LiteralsAndFormulaFields) {
  Workbook wb = make_book({{"S", {{"A1", " 12 "}, {"A2", "abc"}, {"A3", "5"}, {"A4", "=TOPLA(A1:A1)"}}}});
  wb.sheets[0].cells[1].formula = "x";
  wb.sheets[0].cells[2].formula = "=A1*2";
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "12");
  EXPECT_FALSE(find_cell(wb, 0, "A2")->formula.has_value());
  EXPECT_EQ(shown_at(wb, 0, "A2"), "\"abc\"");
  EXPECT_EQ(shown_at(wb, 0, "A3"), "24");
  EXPECT_EQ(find_cell(wb, 0, "A4")->formula, "=SUM(A1:A1)");
  EXPECT_EQ(find_cell(wb, 0, "A4")->raw, "=TOPLA(A1:A1)");
  EXPECT_EQ(shown_at(wb, 0, "A4"), "12");
}

// Typed literals read in the workbook's locale, so sums see them; a plain decimal a file
// wrote keeps its number in either locale.
TEST(Recalculate, LiteralsReadInTheWorkbooksLocale) {
  for (const auto locale : {velmora_model::calc::FormulaLocale::Tr, velmora_model::calc::FormulaLocale::En}) {
    Workbook wb = make_book({{"S", {{"A1", "3,5"}, {"A2", "\u20BA4,25"}, {"A3", "15%"}, {"A4", "1.234"}, {"A5", "=SUM(A1:A4)"}}}});
    wb.formula_locale = locale;
    wb.sheets[0].cells[3].value = CellValue::from_number(1.234);
    recalculate_workbook(wb);
    const bool tr = locale == velmora_model::calc::FormulaLocale::Tr;
    EXPECT_EQ(shown_at(wb, 0, "A1"), tr ? "3.5" : "\"3,5\"");
    EXPECT_EQ(shown_at(wb, 0, "A2"), tr ? "4.25" : "\"\u20BA4,25\"");
    EXPECT_EQ(shown_at(wb, 0, "A4"), "1.234");
    EXPECT_EQ(shown_at(wb, 0, "A5"), tr ? "9.134" : "1.384");
  }
}

TEST(Recalculate, EntriesAtOnePositionAllTakeTheLastOnesValue) {
  struct Case {
    std::vector<CellText> cells;
    std::string value;  // of every A1 entry, and B1 reads it
  };
  const Case cases[] = {
      {{{"A1", "1"}, {"A1", "=2+3"}, {"B1", "=A1"}}, "5"},
      {{{"A1", "=2+3"}, {"A1", "7"}, {"B1", "=A1"}}, "7"},
      {{{"A1", "1"}, {"A1", "8"}, {"B1", "=A1"}}, "8"},
      // No formula in the workbook at all.
      {{{"A1", "1"}, {"A1", "9"}}, "9"},
  };
  for (const Case& c : cases) {
    Workbook wb = make_book({{"S", c.cells}});
    recalculate_workbook(wb);
    for (std::size_t i = 0; i < 2; ++i) EXPECT_EQ(show(wb.sheets[0].cells[i].value), c.value) << c.value << " " << i;
    if (find_cell(wb, 0, "B1")) EXPECT_EQ(shown_at(wb, 0, "B1"), c.value);
  }
}

// A workbook without formulas is cleaned all the same: literal values read again from the
// text, formula fields that hold none cleared, blank unstyled cells gone.
TEST(Recalculate, WorkbookWithoutFormulasIsCleaned) {
  Workbook wb = make_book({{"S", {{"A1", " 12 "}, {"A2", "abc"}, {"A3", ""}, {"A4", "  "}, {"B1", "TRUE"}}}});
  wb.sheets[0].cells[0].value = CellValue::from_text("stale");
  wb.sheets[0].cells[1].formula = "x";
  wb.sheets[0].cells[3].style = velmora_model::calc::CellStyle{};
  const auto report = recalculate_workbook(wb);
  EXPECT_EQ(report.evaluated_cells, 0u);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "12");
  EXPECT_FALSE(find_cell(wb, 0, "A2")->formula.has_value());
  EXPECT_EQ(find_cell(wb, 0, "A3"), nullptr);
  EXPECT_NE(find_cell(wb, 0, "A4"), nullptr);
  EXPECT_EQ(shown_at(wb, 0, "B1"), "TRUE");
}

TEST(Recalculate, ParseErrors) {
  Workbook wb = make_book({{"S", {{"A1", "="}, {"A2", "=1+"}}}});
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#ERROR!");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "#ERROR!");
  EXPECT_EQ(report.evaluated_cells, 2u);
}

// Other programs' formulas the parser does not read (table references) keep the value the file
// holds and serve it to their readers; without one they are #ERROR! as any unreadable formula.
TEST(Recalculate, UnreadableFormulasKeepTheValueTheyHold) {
  Workbook wb = make_book({{"S", {{"A1", "=Table1[Amount]*2"}, {"A2", "=Table1[Amount]*2"}, {"A3", "=1+"},
                                  {"A4", "=Table1[[#This Row],[Qty]]"}, {"A5", "=2+3"}, {"B1", "=A1+1"},
                                  {"B4", "=A4"}}}});
  auto& cells = wb.sheets[0].cells;
  cells[0].value = CellValue::from_number(40);
  cells[2].value = CellValue::from_error(velmora_model::calc::CellError::Parse);
  cells[3].value = CellValue::from_text("x");
  cells[4].value = CellValue::from_number(99);  // a readable formula's cached value goes
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "40");
  EXPECT_EQ(find_cell(wb, 0, "A1")->formula, "=Table1[Amount]*2");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "#ERROR!");
  EXPECT_EQ(shown_at(wb, 0, "A3"), "#ERROR!");
  EXPECT_EQ(shown_at(wb, 0, "A4"), "\"x\"");
  EXPECT_EQ(shown_at(wb, 0, "A5"), "5");
  EXPECT_EQ(shown_at(wb, 0, "B1"), "41");
  EXPECT_EQ(shown_at(wb, 0, "B4"), "\"x\"");
  EXPECT_EQ(report.kept_values, 2u);
  recalculate_workbook(wb);  // and again, as every edit in the editor does
  EXPECT_EQ(shown_at(wb, 0, "A1"), "40");
}

// A cell that holds an error as a constant, its display text as raw text, stays that error.
TEST(Recalculate, ErrorConstantsStayErrors) {
  using velmora_model::calc::CellError;
  Workbook wb = make_book({{"S", {{"A1", "#N/A"}, {"A2", " #DIV/0! "}, {"A3", "#N/A"}, {"A4", "#REF!"},
                                  {"B1", "=ISNA(A1)"}, {"B3", "=ISNA(A3)"}}}});
  auto& cells = wb.sheets[0].cells;
  cells[0].value = CellValue::from_error(CellError::Na);
  cells[1].value = CellValue::from_error(CellError::Div0);
  cells[3].value = CellValue::from_error(CellError::Na);  // raw and value disagree: the raw text wins
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#N/A");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "#DIV/0!");
  EXPECT_EQ(shown_at(wb, 0, "A3"), "\"#N/A\"");
  EXPECT_EQ(shown_at(wb, 0, "A4"), "\"#REF!\"");
  EXPECT_EQ(shown_at(wb, 0, "B1"), "TRUE");
  EXPECT_EQ(shown_at(wb, 0, "B3"), "FALSE");
}

TEST(Recalculate, ReportsTheBlocksArraysSpilledOver) {
  Workbook wb = make_book({{"S", {{"A1", "=SEQUENCE(3,2)"}, {"D1", "=SEQUENCE(3)"}, {"D2", "x"}, {"F1", "=1"}}},
                           {"T", {{"B2", "=HSTACK(1,2,3)"}}}});
  auto report = recalculate_workbook(wb);
  using engine::SpillArea;
  EXPECT_EQ(report.spills, (std::vector<SpillArea>{{{0, 0, 0}, 3, 2}, {{1, 1, 1}, 1, 3}}));
}

// A dynamic array formula's result takes the shape of the arguments its function runs over:
// the choosing functions never spread over a value they do not choose (an array chosen is the
// result, an array of choosers chooses element by element), and a matrix product that
// overflows is one error, not a block of them.
TEST(Recalculate, ArrayResultsTakeTheShapeOfWhatTheFunctionRunsOver) {
  struct Case {
    const char* formula;
    std::uint32_t rows, cols;  // 1 x 1: nothing spills
    const char* top_left;
  };
  const Case cases[] = {
      {"=IFERROR(7,G1:G3)", 1, 1, "7"},
      {"=IFERROR(G4,G1:G3)", 1, 1, "0"},
      {"=IFERROR(G1:G3,0)", 3, 1, "1"},
      {"=IFERROR(NA(),G1:G3)", 3, 1, "1"},
      {"=IFERROR(1/0,{5,6})", 1, 2, "5"},
      {"=IFERROR({1,2},G1:G3)", 3, 2, "1"},
      {"=IFNA(7,G1:G3)", 1, 1, "7"},
      {"=IFNA(1/0,G1:G3)", 1, 1, "#DIV/0!"},
      {"=IFNA(NA(),G1:G3)", 3, 1, "1"},
      {"=IFNA(G1:G3,G1:G3)", 3, 1, "1"},
      {"=IFS(TRUE,1,FALSE,G1:G3)", 1, 1, "1"},
      {"=IFS(FALSE,1,TRUE,G1:G3)", 3, 1, "1"},
      {"=IFS(FALSE,G1:G3,TRUE,7)", 1, 1, "7"},
      {"=IFS({FALSE,TRUE},G1:G3,TRUE,7)", 3, 2, "7"},
      {"=SWITCH(1,1,\"a\",2,G1:G3)", 1, 1, "\"a\""},
      {"=SWITCH(2,1,\"a\",2,G1:G3)", 3, 1, "1"},
      {"=SWITCH(1,1,\"a\",G1:G3)", 1, 1, "\"a\""},
      {"=SWITCH(5,1,\"a\",G1:G3)", 3, 1, "1"},
      {"=SWITCH(G1:G3,1,\"a\",\"z\")", 3, 1, "\"a\""},
      {"=IF(TRUE,1,G1:G3)", 1, 1, "1"},
      {"=TEXTBEFORE(\"a-b\",\"-\",,,,G1:G3)", 1, 1, "\"a\""},
      {"=TEXTBEFORE(\"a-b\",\"+\",,,,G1:G3)", 3, 1, "1"},
      {"=TEXTAFTER(\"a-b\",\"-\",,,,{5,6})", 1, 1, "\"b\""},
      {"=TEXTAFTER(\"a-b\",\"+\",,,,{5,6})", 1, 2, "5"},
      {"=TEXTAFTER({\"a-b\",\"c\"},\"-\",,,,G1:G3)", 3, 2, "\"b\""},
      {"=CHOOSE(1,5,G1:G3)", 1, 1, "5"},
      {"=CHOOSE(2,5,G1:G3)", 3, 1, "1"},
      {"=MMULT({1,2;3,4},{1,0;0,1})", 2, 2, "1"},
      {"=MMULT({1E200,1;1,1},{1E200,1;1,1})", 1, 1, "#NUM!"},
      {"=MMULT({1,1;1,1},{1E308,1;1E308,1})", 1, 1, "#NUM!"},
      {"=MINVERSE({1,2;2,4})", 1, 1, "#NUM!"},
  };
  for (const Case& c : cases) {
    Workbook wb = make_book({{"S", {{"A1", c.formula}, {"G1", "1"}, {"G2", "2"}, {"G3", "3"}}}});
    wb.sheets[0].cells[0].dynamic_array = true;  // as its file marks it
    const auto report = recalculate_workbook(wb);
    std::uint32_t rows = 1, cols = 1;
    if (!report.spills.empty()) {
      rows = report.spills[0].rows;
      cols = report.spills[0].cols;
    }
    EXPECT_EQ(rows, c.rows) << c.formula;
    EXPECT_EQ(cols, c.cols) << c.formula;
    EXPECT_EQ(shown_at(wb, 0, "A1"), c.top_left) << c.formula;
  }
}

TEST(Recalculate, AggregatesWalkRangesPastTheArrayBudget) {
  // 700,000 rows by 3 columns: more cells than any array a formula may build. With a cell
  // far to the right the sheet is too sparse for one block and its ranges are copied.
  for (const bool far_cell : {false, true}) {
    SheetText data{"Data", {}};
    for (std::uint32_t row = 1; row <= 700000; row += 8) {
      for (const char* col : {"A", "B", "C"}) data.cells.push_back({col + std::to_string(row), "1"});
    }
    if (far_cell) data.cells.push_back({"Z1", "5"});
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"=SUM(Data!A:C)", "262500"},
        {"=SUM(Data!A1:C700000)", "262500"},
        {"=COUNT(Data!A:C)", "262500"},
        {"=MAX(Data!A:C)", "1"},
        {"=SUMIF(Data!A:C,\">0\")", "262500"},
        {"=COUNTIF(Data!A:C,1)", "262500"},
        {"=SUMPRODUCT(Data!A:C,Data!A:C)", "262500"},
        // Arrays built from the range still keep to the budget.
        {"=SUM(Data!A:C*1)", "#NUM!"},
        {"=SUM(-Data!A:C)", "#NUM!"},
    };
    SheetText sums{"Sums", {}};
    for (std::size_t i = 0; i < cases.size(); ++i) sums.cells.push_back({"A" + std::to_string(i + 1), cases[i].first});
    Workbook wb = make_book({data, sums});
    recalculate_workbook(wb);
    for (std::size_t i = 0; i < cases.size(); ++i) {
      EXPECT_EQ(shown_at(wb, 1, "A" + std::to_string(i + 1)), cases[i].second) << cases[i].first << " far cell " << far_cell;
    }
  }
}

TEST(Recalculate, WholeColumnOfAnEmptySheetIsAllBlank) {
  Workbook wb = make_book({{"S", {{"A1", "=ROWS_OF(Empty!A:A)"}}}, {"Empty", {}}});
  wb.sheets[0].cells[0].raw = "=COUNTBLANK(Empty!A:A)";
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "1048576");
}

TEST(Recalculate, SheetsByNameAndThreeDimensionalRanges) {
  Workbook wb = make_book({{"Jan", {{"B2", "1"}, {"A1", "=SUM(Jan:Mar!B2)"}, {"A2", "=SUM('Jan:Mar'!B2)"},
                                    {"A3", "=sheet2!A1"}, {"A4", "=SUM(Mar:Jan!B2)"}}},
                           {"Sheet2", {{"A1", "7"}, {"B2", "10"}}},
                           {"Mar", {{"B2", "100"}}}});
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "111");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "111");
  EXPECT_EQ(shown_at(wb, 0, "A3"), "7");
  EXPECT_EQ(shown_at(wb, 0, "A4"), "111");
}

TEST(Recalculate, DefinedNames) {
  Workbook wb = make_book({{"S",
                            {{"A1", "10"},
                             {"A2", "20"},
                             {"B1", "=SUM(Total)*tax"},
                             {"B2", "=NET"},
                             {"C1", "=LeftOf*2"},
                             {"D1", "=INDIRECT(\"leftof\")+1"},
                             {"D2", "=INDIRECT(\"Row_One\")"}}}});
  // Relative references are written as seen from A1: LEFTOF is the cell to the left of its
  // user, ROW_ONE the cell of its column in row 1.
  wb.defined_names = {
      {"TAX", "0.5"}, {" total ", "=$A$1:$A$2"}, {"NET", "NET"}, {"LEFTOF", "XFD1"}, {"ROW_ONE", "A$1"}};
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "B1"), "15");
  EXPECT_EQ(shown_at(wb, 0, "B2"), "#NAME?");
  EXPECT_EQ(shown_at(wb, 0, "C1"), "30");
  EXPECT_EQ(shown_at(wb, 0, "D1"), "31");
  EXPECT_EQ(shown_at(wb, 0, "D2"), "31");
}

// A name defined as a LAMBDA is called like a function, as the other widely used spreadsheet
// calls names made in its name manager; a name defined as a value is no function.
TEST(Recalculate, NamedLambdasAreCalledByTheirNames) {
  const struct {
    const char* formula;
    const char* shown;
  } cases[] = {
      {"=Double(4)", "8"},
      {"=1+double(A1)", "21"},
      {"=Quad(3)", "12"},  // a lambda calling another one by its name
      {"=AddOpt(5)", "5"},
      {"=AddOpt(5,2)", "7"},
      {"=SUM(Double(A1:A2))", "60"},
      {"=MAP(A1:A2,Double)", "20"},
      {"=BYROW(A1:A2,LAMBDA(r,Double(r)))", "20"},
      {"=LET(Double,LAMBDA(x,x+1),Double(1))", "2"},  // a local name wins
      {"=Tax(2)", "#NAME?"},
  };
  for (const auto& c : cases) {
    Workbook wb = make_book({{"S", {{"A1", "10"}, {"A2", "20"}, {"B1", c.formula}}}});
    wb.defined_names = {{"Double", "LAMBDA(x,x*2)"},
                        {"Quad", " LAMBDA (x, Double(Double(x)))"},
                        {"AddOpt", "LAMBDA(a,b,IF(ISOMITTED(b),a,a+b))"},
                        {"Tax", "0.5"}};
    recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "B1"), c.shown) << c.formula;
  }
}

// Values LibreOffice computes for the same names, except where it reads Sheet!Name as that
// sheet's own name alone (#NAME?): the other spreadsheet, and we, fall back to the workbook's.
TEST(Recalculate, NamesOfASheetWinOnThatSheet) {
  struct Case {
    std::size_t sheet;
    const char* formula;
    const char* value;
  };
  const Case cases[] = {
      {0, "=Rate", "0.1"},           {0, "=S2!Rate", "0.2"},   {0, "=s2!Rate", "0.2"},
      {0, "='S 3'!Rate*2", "10"},    {0, "=Only", "#NAME?"},   {0, "=S2!Only", "7"},
      {0, "=Total", "1"},            {0, "=Loc", "100"},       {0, "=S2!Loc", "200"},
      {0, "=S2!Chain", "8"},         {0, "=SUM(S2!Loc,Loc)", "300"},
      {0, "=S1!Rate", "0.1"},        {0, "=S2!Nothing", "#NAME?"},
      {1, "=Rate", "0.2"},           {1, "=rate", "0.2"},      {1, "=Only", "7"},
      {1, "=Total", "1"},            {1, "=Loc", "200"},       {1, "=Chain", "8"},
      {1, "=LET(Rate,3,Rate)", "3"}, {1, "=S1!Loc", "100"},
      {2, "=Rate", "5"},             {2, "=Total", "1"},       {2, "=Loc", "100"},
  };
  std::vector<SheetText> sheets = {{"S1", {{"A1", "100"}}}, {"S2", {{"A1", "200"}}}, {"S 3", {{"A1", "5"}}}};
  std::vector<std::string> at(std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    at[i] = "B" + std::to_string(i + 2);
    sheets[cases[i].sheet].cells.push_back({at[i], cases[i].formula});
  }
  // One formula of one shape on every sheet, each with the sheet's own Rate.
  for (SheetText& s : sheets) s.cells.push_back({"C1", "=Rate*A1"});
  Workbook wb = make_book(sheets);
  wb.defined_names = {{"Rate", "0.1"}, {"Total", "Rate*10"}, {"Loc", "S1!$A$1"}};
  wb.sheets[1].defined_names = {{"Rate", "0.2"}, {"Only", "7"}, {"Loc", "S2!$A$1"}, {"Chain", "Only+1"}};
  wb.sheets[2].defined_names = {{"Rate", "'S 3'!$A$1"}};
  recalculate_workbook(wb);
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(shown_at(wb, cases[i].sheet, at[i]), cases[i].value) << cases[i].formula << " on sheet " << cases[i].sheet;
  }
  EXPECT_EQ(shown_at(wb, 0, "C1"), "10");
  EXPECT_EQ(shown_at(wb, 1, "C1"), "40");
  EXPECT_EQ(shown_at(wb, 2, "C1"), "25");
}

TEST(Recalculate, ExplodingDefinedNamesStopAtTheCap) {
  Workbook wb = make_book({{"S", {{"A1", "=X"}}}});
  wb.defined_names = {{"X", "X&X&X&X&X&X&X&X&X&X&X&X&X&X&X&X"}};
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#NUM!");
}

// ThreadSanitizer records the call stack beside the real one and that record holds 64Ki
// frames at most, however large the evaluation stack is: its build runs a chain that fits.
#if defined(__SANITIZE_THREAD__)
#define VELMORA_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VELMORA_TSAN 1
#endif
#endif

TEST(Recalculate, DeepReferenceChainGivesAValueOrAnErrorNeverACrash) {
#ifdef VELMORA_TSAN
  constexpr int kCells = 5000;
#else
  constexpr int kCells = 200000;
#endif
  std::vector<CellText> cells;
  cells.reserve(kCells);
  for (int i = 1; i < kCells; ++i) cells.push_back({"A" + std::to_string(i), "=A" + std::to_string(i + 1) + "+1"});
  cells.push_back({"A" + std::to_string(kCells), "1"});
  Workbook wb = make_book({{"S", cells}});
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(report.evaluated_cells, static_cast<std::uint32_t>(kCells - 1));
  const std::string top = shown_at(wb, 0, "A1");
  EXPECT_TRUE(top == std::to_string(kCells) || top == "#NUM!") << top;
  EXPECT_EQ(shown_at(wb, 0, "A" + std::to_string(kCells - 1)), "2");
}

#if !defined(VELMORA_TSAN) && !defined(__SANITIZE_ADDRESS__)
// Under an address-space limit no 1 GiB evaluation stack can be reserved: a smaller one serves,
// and a chain deeper than it allows ends in #NUM! instead of overflowing it.
TEST(Recalculate, DeepChainUnderAnAddressSpaceLimitGivesAValueOrAnError) {
  const auto deep_chain_under_limit = [] {
    std::ifstream statm("/proc/self/statm");
    std::size_t pages = 0;
    statm >> pages;
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(::sysconf(_SC_PAGESIZE)) + (rlim_t{512} << 20);
    const rlimit limit{room, room};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) std::exit(2);
    constexpr int kCells = 200000;
    std::vector<CellText> cells;
    for (int i = 1; i < kCells; ++i) cells.push_back({"A" + std::to_string(i), "=A" + std::to_string(i + 1) + "+1"});
    cells.push_back({"A" + std::to_string(kCells), "1"});
    Workbook wb = make_book({{"S", cells}});
    recalculate_workbook(wb);
    const std::string top = shown_at(wb, 0, "A1");
    const bool answered = (top == std::to_string(kCells) || top == "#NUM!") &&
                          shown_at(wb, 0, "A" + std::to_string(kCells - 1)) == "2";
    std::exit(answered ? 0 : 1);
  };
  EXPECT_EXIT(deep_chain_under_limit(), ::testing::ExitedWithCode(0), "");
}
#endif

TEST(Recalculate, NonFiniteResultsAreStoredAsNum) {
  Workbook wb = make_book({{"S", {{"A1", "=1E308*10"}, {"A2", "={1E999,1}"}}}});
  recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "A1"), "#NUM!");
  EXPECT_EQ(shown_at(wb, 0, "A2"), "#NUM!");
}

TEST(Recalculate, EmptyWorkbook) {
  Workbook wb;
  auto report = recalculate_workbook(wb);
  EXPECT_EQ(report.evaluated_cells, 0u);
  EXPECT_TRUE(report.circular_refs.empty());
}

// A run that is to give way writes nothing back: no value, no spilled cell; one that is not to
// gives what recalculate_workbook gives.
TEST(Recalculate, ARunThatGivesWayWritesNothingBack) {
  const std::vector<SheetText> book = {{"S", {{"A1", "=SEQUENCE(3)"}, {"B1", "=A1*2"}, {"C1", "7"}}}};
  struct Case {
    bool give_up;
    bool answered;
    std::string a2, b1;
  };
  const Case cases[] = {{false, true, "2", "2"}, {true, false, "<none>", "<empty>"}};
  for (const Case& c : cases) {
    Workbook wb = make_book(book);
    Workbook whole = make_book(book);
    const auto whole_report = recalculate_workbook(whole);
    const std::atomic<bool> give_up = c.give_up;
    const auto report = engine::recalculate_workbook_unless(wb, give_up);
    ASSERT_EQ(report.has_value(), c.answered) << c.give_up;
    EXPECT_EQ(shown_at(wb, 0, "A2"), c.a2) << c.give_up;
    EXPECT_EQ(shown_at(wb, 0, "B1"), c.b1) << c.give_up;
    EXPECT_EQ(shown_at(wb, 0, "C1"), "7") << c.give_up;
    if (report) {
      EXPECT_EQ(wb.sheets[0].cells, whole.sheets[0].cells);
      EXPECT_EQ(report->evaluated_cells, whole_report.evaluated_cells);
      EXPECT_EQ(report->spills, whole_report.spills);
    }
  }
}

}  // namespace
}  // namespace velmora_formula::testing
