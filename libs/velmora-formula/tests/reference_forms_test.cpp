// Forms the evaluator serves itself: reference and sheet questions, INDIRECT,
// MODE.MULT, and SUBTOTAL and AGGREGATE with hidden rows and nested subtotals.
#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace velmora_formula::testing {
namespace {

struct Case {
  std::string formula;  // evaluated in C5 of the second sheet, Report
  std::vector<std::string> expected;  // C5, C6, ... (a column result spills down)
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.formula; }

// Data holds the numbers of the subtotal cases; Report holds the formula.
Workbook book_with(const std::string& formula) {
  Workbook wb = make_book({
      {"Data",
       {{"A1", "1"},
        {"A2", "2"},
        {"A3", "3"},
        {"A4", "=SUBTOTAL(9,A1:A3)"},
        {"A5", "=10+SUBTOTAL(9,A1:A2)"},
        {"B2", "7"},
        {"D1", "=1+1"},
        {"D2", "=1+"},
        {"D3", "1+1"},
        {"E1", "1"},
        {"E2", "=1/0"},
        {"C1", "5"},
        {"C3", "=AGGREGATE(9,4,C1)"}}},
      {"Report", {{"A1", "=SEQUENCE(4)"}, {"B2", "b2"}, {"F1", "=\"7\""}, {"F2", "TRUE"}, {"C5", formula}}},
      {"Archive", {}},
  });
  wb.sheets[0].hidden_rows = {1};
  wb.defined_names = {{"Prices", "Data!$A$1:$A$3"}, {"Here", "$B$2"}, {"Twice", "Prices"}, {"Rate", "0.5"}};
  wb.sheets[1].defined_names = {{"Local", "Data!$B$2"}};
  wb.sheets[1].col_widths = {{4, 170.0}};
  return wb;
}

class Form : public ::testing::TestWithParam<Case> {};

TEST_P(Form, Evaluates) {
  const Case& c = GetParam();
  Workbook wb = book_with(c.formula);
  engine::recalculate_workbook(wb);
  for (std::size_t i = 0; i < c.expected.size(); ++i) {
    const std::string ref = "C" + std::to_string(5 + i);
    EXPECT_EQ(shown_at(wb, 1, ref), c.expected[i]) << ref;
  }
}

INSTANTIATE_TEST_SUITE_P(
    RowsAndColumns, Form,
    ::testing::Values(Case{"=ROW()", {"5"}}, Case{"=COLUMN()", {"3"}},
                      Case{"=ROW(B7:D9)", {"7"}}, Case{"=COLUMN(D1)", {"4"}},
                      Case{"=ROW(NoSuchSheet!B7)", {"7"}}, Case{"=ROW(1+1)", {"#VALUE!"}},
                      Case{"=ROW(A1#)", {"#VALUE!"}}, Case{"=ROWS(A1:A10)", {"10"}},
                      Case{"=ROWS(A1)", {"1"}}, Case{"=COLUMNS(A1:C1)", {"3"}},
                      Case{"=ROWS({1;2;3})", {"3"}}, Case{"=ROWS(SEQUENCE(4))", {"4"}},
                      Case{"=ROWS(5)", {"1"}}, Case{"=ROWS(A1#)", {"4"}},
                      Case{"=ROWS()", {"#VALUE!"}}, Case{"=ROWS(1/0)", {"#DIV/0!"}},
                      // A whole column or row measures the whole sheet.
                      Case{"=ROWS(Data!A:A)", {"1048576"}}, Case{"=COLUMNS(Data!1:1)", {"16384"}},
                      Case{"=COLUMNS(Data!A:B)", {"2"}}, Case{"=AREAS(A1:B2)", {"1"}},
                      // So do the rows and columns ROW and COLUMN number there, however the
                      // reference is built.
                      Case{"=ROWS(ROW(Data!A:A))", {"1048576"}}, Case{"=COLUMNS(ROW(Data!A:B))", {"1"}},
                      Case{"=COLUMNS(COLUMN(Data!2:2))", {"16384"}}, Case{"=ROWS(COLUMN(Data!1:1))", {"1"}},
                      Case{"=ROWS(ROW(INDIRECT(\"Data!B:B\")))", {"1048576"}},
                      Case{"=ROWS(ROW(OFFSET(Data!A:A,0,1)))", {"1048576"}},
                      Case{"=ROWS(ROW(Data!A2:A4))", {"3"}},
                      Case{"=AREAS(Data:Archive!A1)", {"#VALUE!"}}));

// ROW and COLUMN of a block answer every row or column of it, so sums and products over them
// see each one. A whole column (row) numbers every row (column) of the sheet, too many to spill
// below C5, and pairs with the whole columns read beside it.
INSTANTIATE_TEST_SUITE_P(
    RowsAndColumnsOfBlocks, Form,
    ::testing::Values(Case{"=ROW(B7:D9)", {"7", "8", "9"}}, Case{"=SUM(ROW(Data!A1:A3))", {"6"}},
                      Case{"=SUM(COLUMN(B1:D1))", {"9"}}, Case{"=SUMPRODUCT(ROW(Data!A1:A3)*Data!A1:A3)", {"14"}},
                      Case{"=SUMPRODUCT((MOD(ROW(Data!A1:A3),2)=1)*Data!A1:A3)", {"4"}},
                      Case{"=INDEX(COLUMN(B7:D9),1,3)", {"4"}}, Case{"=SUM(ROW(INDIRECT(\"2:4\")))", {"9"}},
                      Case{"=SUM(ROW(OFFSET(Data!A1,1,0,2,1)))", {"5"}}, Case{"=ROW(Data!A:A)", {"#SPILL!"}},
                      Case{"=COLUMN(Data!3:3)", {"#SPILL!"}}, Case{"=MAX(ROW(Data!A:A))", {"1048576"}},
                      Case{"=MAX(COLUMN(Data!1:1))", {"16384"}}, Case{"=SUM(ROW(Data!A:A))", {"549756338176"}},
                      Case{"=INDEX(ROW(Data!A:A),1048576)", {"1048576"}},
                      Case{"=INDEX(COLUMN(Data!2:2),1,16384)", {"16384"}},
                      Case{"=SUMPRODUCT((Data!A:A>0)*ROW(Data!A:A))", {"15"}},
                      Case{"=SUMPRODUCT(--(Data!A:A>2),ROW(Data!A:A))", {"12"}},
                      Case{"=SUMPRODUCT(--(Data!A:A=\"\"),ROW(Data!A:A))", {"549756338161"}},
                      Case{"=SUMPRODUCT(Data!A:A,ROW(Data!1:1048576))", {"103"}},
                      Case{"=SUMPRODUCT(Data!A:A,ROW(Data!A1:A9))", {"#VALUE!"}}));

// A call that needs a reference, given an error where the reference (or the text naming it)
// belongs, passes that error on; only a value that is no reference is #VALUE!.
INSTANTIATE_TEST_SUITE_P(
    ErrorsForReferences, Form,
    ::testing::Values(Case{"=ROW(NA())", {"#N/A"}}, Case{"=COLUMN(1/0)", {"#DIV/0!"}},
                      Case{"=AREAS(NA())", {"#N/A"}}, Case{"=AREAS(1)", {"#VALUE!"}},
                      Case{"=OFFSET(1/0,0,0)", {"#DIV/0!"}}, Case{"=OFFSET(1,0,0)", {"#VALUE!"}},
                      Case{"=ROW(OFFSET(NA(),0,0))", {"#N/A"}}, Case{"=CELL(\"row\",NA())", {"#N/A"}},
                      Case{"=CELL(\"address\",1)", {"#VALUE!"}}, Case{"=INDIRECT(NA())", {"#N/A"}},
                      Case{"=INDIRECT(Data!E2)", {"#DIV/0!"}}, Case{"=ROWS(INDIRECT(NA()))", {"#N/A"}},
                      Case{"=ROW(INDIRECT(1/0))", {"#DIV/0!"}},
                      Case{"=INDIRECT({\"Data!A1\";NA()})", {"1", "#N/A"}},
                      Case{"=ROW(CHOOSE(1,NA(),A1))", {"#N/A"}},
                      Case{"=XLOOKUP(1,NA(),Data!A1:A2)", {"#N/A"}},
                      Case{"=ROWS(XLOOKUP(1,Data!A1:A2,1/0))", {"#DIV/0!"}},
                      Case{"=XLOOKUP(1,Data!E2,Data!E1,\"none\")", {"\"none\""}}));

INSTANTIATE_TEST_SUITE_P(
    Sheets, Form,
    ::testing::Values(Case{"=SHEETS()", {"3"}}, Case{"=SHEET()", {"2"}},
                      Case{"=SHEET(archive!A1)", {"3"}}, Case{"=SHEET(\" Archive \")", {"3"}},
                      Case{"=SHEET(\"Nope\")", {"#N/A"}}, Case{"=SHEET(Nope!A1)", {"#N/A"}},
                      Case{"=SHEET(1/0)", {"#DIV/0!"}}, Case{"=ISREF(A1)", {"TRUE"}},
                      Case{"=ISREF(A1:B2)", {"TRUE"}}, Case{"=ISREF(A1#)", {"FALSE"}},
                      Case{"=ISREF(Data:Archive!A1)", {"FALSE"}},
                      Case{"=ISREF()", {"FALSE"}}));

INSTANTIATE_TEST_SUITE_P(
    FormulaCells, Form,
    ::testing::Values(Case{"=ISFORMULA(Data!D1)", {"TRUE"}}, Case{"=ISFORMULA(Data!D2)", {"TRUE"}},
                      Case{"=ISFORMULA(Data!D3)", {"FALSE"}},
                      Case{"=ISFORMULA(Data!D1:D2)", {"#VALUE!"}},
                      // A value, an error value included, is no reference to test.
                      Case{"=ISFORMULA(1/0)", {"#VALUE!"}}, Case{"=ISFORMULA(5)", {"#VALUE!"}},
                      Case{"=ISFORMULA(OFFSET(Data!D3,-1,0))", {"TRUE"}},
                      Case{"=FORMULATEXT(INDIRECT(\"Data!D1\"))", {"\"=1+1\""}},
                      Case{"=ISFORMULA(Nope!D1)", {"#REF!"}},
                      Case{"=FORMULATEXT(Data!D1)", {"\"=1+1\""}},
                      Case{"=FORMULATEXT(Data!D3)", {"#N/A"}}, Case{"=FORMULATEXT()", {"#N/A"}},
                      Case{"=FORMULATEXT(1/0)", {"#DIV/0!"}}, Case{"=FORMULATEXT(INDIRECT(NA()))", {"#N/A"}},
                      Case{"=FORMULATEXT(5)", {"#N/A"}}));

INSTANTIATE_TEST_SUITE_P(
    Indirect, Form,
    ::testing::Values(Case{"=INDIRECT(\"B2\")", {"\"b2\""}},
                      Case{"=INDIRECT(\"data!$b$2\")", {"7"}},
                      // The text is read as written: spaces around it or its parts name nothing.
                      Case{"=INDIRECT(\" data ! $b$2 \")", {"#REF!"}},
                      Case{"=INDIRECT(\" B2\")", {"#REF!"}},
                      Case{"=INDIRECT(\"B2 \")", {"#REF!"}},
                      Case{"=INDIRECT(\"Data !B2\")", {"#REF!"}},
                      Case{"=INDIRECT(\"Data! B2\")", {"#REF!"}},
                      Case{"=INDIRECT(\" R2C2\",FALSE)", {"#REF!"}},
                      Case{"=INDIRECT(\"'Data'!B2\")", {"7"}},
                      Case{"=INDIRECT(\"Data!A1:A2\")", {"1", "2"}}, Case{"=INDIRECT(1/0)", {"#DIV/0!"}},
                      Case{"=INDIRECT(\"\")", {"#REF!"}}, Case{"=INDIRECT(\"Nope!A1\")", {"#REF!"}},
                      Case{"=INDIRECT()", {"#VALUE!"}},
                      // The a1 flag FALSE reads R1C1, relative parts from C5.
                      Case{"=INDIRECT(\"R2C2\",FALSE)", {"\"b2\""}},
                      Case{"=INDIRECT(\"r[-3]c[-1]\",FALSE)", {"\"b2\""}},
                      Case{"=INDIRECT(\"Data!R2C[-1]\",FALSE)", {"7"}},
                      Case{"=INDIRECT(\"RC\",0)", {"#CIRC!"}},
                      Case{"=INDIRECT(\"B2\",TRUE)", {"\"b2\""}},
                      Case{"=INDIRECT(\"B2\",)", {"\"b2\""}},
                      Case{"=INDIRECT(\"B2\",FALSE)", {"#REF!"}},
                      Case{"=INDIRECT(\"R2C2\")", {"#REF!"}},
                      Case{"=INDIRECT(\"R0C1\",FALSE)", {"#REF!"}},
                      Case{"=INDIRECT(\"R[-5]C1\",FALSE)", {"#REF!"}},
                      Case{"=INDIRECT(\"R2C2\",\"x\")", {"#VALUE!"}},
                      // A whole row or column written R1C1.
                      Case{"=SUM(INDIRECT(\"Data!C3\",FALSE))", {"10"}},
                      Case{"=SUM(INDIRECT(\"Data!R1\",FALSE))", {"9"}},
                      Case{"=COLUMNS(INDIRECT(\"C2:C4\",FALSE))", {"3"}},
                      Case{"=ROWS(INDIRECT(\"r[1]:R[2]\",FALSE))", {"2"}},
                      Case{"=INDIRECT(\"R2C1:C3\",FALSE)", {"#REF!"}},
                      // A name standing for a reference: the sheet's own name first, then the
                      // workbook's; a name for a value is no reference.
                      Case{"=SUM(INDIRECT(\"Prices\"))", {"6"}},
                      Case{"=INDIRECT(\"prices\")", {"1", "2", "3"}},
                      Case{"=ROWS(INDIRECT(\"Prices\",FALSE))", {"3"}},
                      Case{"=SUM(INDIRECT(\"Twice\"))", {"6"}},
                      Case{"=INDIRECT(\"Here\")", {"\"b2\""}},
                      Case{"=INDIRECT(\"Local\")", {"7"}},
                      Case{"=INDIRECT(\"Data!Local\")", {"#REF!"}},
                      Case{"=INDIRECT(\"Rate\")", {"#REF!"}}));

INSTANTIATE_TEST_SUITE_P(
    ModeMult, Form,
    ::testing::Values(Case{"=MODE.MULT(1,2,2,3,3,4)", {"2", "3"}},
                      Case{"=MODE.MULT(5,5,1,1,1)", {"1", "<none>"}},
                      Case{"=MODE.MULT({1,1;2,2})", {"1", "2"}}, Case{"=MODE.MULT(1,2,3)", {"#N/A"}},
                      Case{"=MODE.MULT()", {"#N/A"}}, Case{"=MODE.MULT(\"2\",\"2\")", {"2"}},
                      Case{"=MODE.MULT(TRUE,TRUE)", {"1"}},
                      Case{"=MODE.MULT(0.3,0.1+0.2,2)", {"0.3", "<none>"}},
                      Case{"=MODE.MULT(1,1+1E-10,2)", {"#N/A"}},
                      Case{"=MODE.MULT(1,1,,2)", {"1", "<none>"}},
                      Case{"=MODE.MULT(1,1,LAMBDA(x,x))", {"#VALUE!"}},
                      Case{"=MODE.MULT(Data!E1:E2,1)", {"#DIV/0!"}},
                      Case{"=ROWS(MODE.MULT(1,1,2,2))", {"2"}}));

INSTANTIATE_TEST_SUITE_P(
    Subtotal, Form,
    ::testing::Values(Case{"=SUBTOTAL(9,Data!A1:A5)", {"6"}},
                      Case{"=SUBTOTAL(109,Data!A1:A5)", {"4"}},
                      Case{"=SUBTOTAL(2,Data!A1:A5)", {"3"}},
                      Case{"=SUBTOTAL(102,Data!A1:A5)", {"2"}},
                      Case{"=SUBTOTAL(9,Data!A1:A3,SUM(Data!A4))", {"12"}},
                      Case{"=SUBTOTAL(109,Data!A2)", {"0"}}, Case{"=SUBTOTAL(9,Data!A2)", {"2"}},
                      Case{"=SUBTOTAL(109.9,Data!A1:A3)", {"4"}},
                      Case{"=SUBTOTAL(\"109\",Data!A1:A3)", {"4"}},
                      Case{"=SUBTOTAL(9,Data!A:A)", {"6"}}, Case{"=SUBTOTAL(9,Nope!A1:A3)", {"#REF!"}},
                      Case{"=SUBTOTAL(9)", {"#VALUE!"}}, Case{"=SUBTOTAL(1E300,1)", {"#VALUE!"}},
                      Case{"=SUBTOTAL(109,Data:Data!A1:A3)", {"6"}},
                      Case{"=SUBTOTAL(1/0,1)", {"#DIV/0!"}},
                      // A cell's text or truth value is no number, whether the cell stands alone.
                      Case{"=SUBTOTAL(9,F1,F2,Data!A3)", {"3"}}, Case{"=SUBTOTAL(2,F1,F2:F1)", {"0"}},
                      Case{"=SUBTOTAL(3,F1,F2)", {"2"}}));

// Row 2 of Data is hidden; A4 and A5 hold subtotals, C3 an AGGREGATE. The values are
// LibreOffice's for the same workbook.
INSTANTIATE_TEST_SUITE_P(
    Aggregate, Form,
    ::testing::Values(Case{"=AGGREGATE(9,0,Data!A1:A5)", {"6"}}, Case{"=AGGREGATE(9,4,Data!A1:A5)", {"25"}},
                      Case{"=AGGREGATE(9,5,Data!A1:A5)", {"23"}}, Case{"=AGGREGATE(9,1,Data!A1:A5)", {"4"}},
                      Case{"=AGGREGATE(2,1,Data!A1:A5)", {"2"}}, Case{"=AGGREGATE(9,6,Data!E1:E2)", {"1"}},
                      Case{"=AGGREGATE(9,4,Data!E1:E2)", {"#DIV/0!"}}, Case{"=AGGREGATE(9,5,Data!E1:E2)", {"1"}},
                      Case{"=AGGREGATE(4,3,Data!A1:A5,Data!E1:E2)", {"3"}},
                      Case{"=AGGREGATE(14,5,Data!A1:A3,1)", {"3"}}, Case{"=AGGREGATE(15,5,Data!A1:A3,2)", {"3"}},
                      Case{"=AGGREGATE(15,4,Data!A1:A3,2)", {"2"}}, Case{"=AGGREGATE(9,0,Data!C1:C3)", {"5"}},
                      Case{"=AGGREGATE(9,4,Data!C1:C3)", {"10"}}, Case{"=AGGREGATE(9,5,Data!B2)", {"0"}},
                      Case{"=AGGREGATE(9,4,Data!B2)", {"7"}}, Case{"=AGGREGATE(9,4,Data!A1:A3*2)", {"12"}},
                      Case{"=AGGREGATE(9,9,Data!A1:A3)", {"#VALUE!"}}, Case{"=AGGREGATE(9,1,Nope!A1)", {"#REF!"}},
                      Case{"=AGGREGATE(14,4,Data!A1:A3)", {"#VALUE!"}}));

// A reference built by INDIRECT or OFFSET is a reference to every form that asks about one.
INSTANTIATE_TEST_SUITE_P(
    BuiltReferences, Form,
    ::testing::Values(Case{"=ROW(INDIRECT(\"Data!B2\"))", {"2"}},
                      Case{"=COLUMN(INDIRECT(\"D5:E7\"))", {"4"}},
                      Case{"=ROW(INDIRECT(\"$7:8\"))", {"7"}},
                      Case{"=COLUMN(INDIRECT(\"$FF:FG\"))", {"162"}},
                      Case{"=ROW(INDIRECT(\"05:05\"))", {"5"}},
                      Case{"=COLUMN(INDIRECT(\"s:s\"))", {"19"}},
                      Case{"=ROW(INDIRECT(\"SS077:SW090\"))", {"77"}},
                      Case{"=COLUMN(INDIRECT(\"XFE:XFE\"))", {"#REF!"}},
                      Case{"=ROW(INDIRECT(\"h\"))", {"#REF!"}},
                      Case{"=ROW(INDIRECT(\"A1:B\"))", {"#REF!"}},
                      Case{"=COLUMN(INDIRECT(\"Nope!A1\"))", {"#REF!"}},
                      Case{"=ROWS(INDIRECT(\"A1:B3\"))", {"3"}},
                      Case{"=COLUMNS(INDIRECT(\"R1C1:R2C3\",FALSE))", {"3"}},
                      Case{"=ROWS(INDIRECT(\"Data!A:A\"))", {"1048576"}},
                      Case{"=AREAS(INDIRECT(\"A1:B3\"))", {"1"}},
                      Case{"=AREAS(INDIRECT(\"x\"))", {"#REF!"}},
                      Case{"=ISREF(INDIRECT(\"A1\"))", {"TRUE"}},
                      Case{"=ISREF(INDIRECT(\"x\"))", {"FALSE"}},
                      Case{"=ISREF(OFFSET(A1,1,1))", {"TRUE"}},
                      // An array of distances, sizes or texts builds several references: values.
                      Case{"=ISREF(OFFSET(A1,{0,1},0))", {"FALSE"}},
                      Case{"=ISREF(OFFSET(A1,0,0,{1,2}))", {"FALSE"}},
                      Case{"=ISREF(INDIRECT({\"A1\",\"B2\"}))", {"FALSE"}},
                      Case{"=ROW(OFFSET(A1,{1,2},0))", {"#VALUE!"}},
                      Case{"=COLUMNS(OFFSET(Data!A1,{0,1},0))", {"2"}},
                      Case{"=ROW(OFFSET(INDIRECT(\"AA23\"),12,56))", {"35"}},
                      Case{"=COLUMN(OFFSET(INDIRECT(\"AA23\"),12,56))", {"83"}},
                      Case{"=COLUMN(OFFSET(S8:X19,3.5,7.2,14.9,2.3))", {"26"}},
                      Case{"=ROWS(OFFSET(A1:B3,1,1))", {"3"}},
                      Case{"=COLUMNS(OFFSET(A1,0,0,2,3))", {"3"}},
                      Case{"=ROW(OFFSET(INDIRECT(\"A1\"),-2,1))", {"#REF!"}},
                      Case{"=CELL(\"address\",INDIRECT(\"B3\"))", {"\"$B$3\""}}));

// Report: A1:A4 spill 1..4, F1 the text 7, F2 TRUE; Data: A1..A3 1, 2, 3, B2 7, E2 #DIV/0!.
// What INDIRECT and OFFSET read are cells: their texts and booleans are no numbers to a list.
INSTANTIATE_TEST_SUITE_P(
    BuiltReferencesRead, Form,
    ::testing::Values(Case{"=SUM(INDIRECT(\"Data!A1:A3\"))", {"6"}},
                      Case{"=PRODUCT(INDIRECT(\"Data!A1:B2\"))", {"14"}},
                      Case{"=COUNT(INDIRECT(\"Data!A:A\"))", {"5"}},
                      Case{"=SUM(INDIRECT(\"R1C1:R3C1\",FALSE))", {"6"}},
                      Case{"=SUM(INDIRECT(\"F1\"))", {"0"}}, Case{"=PRODUCT(INDIRECT(\"F1:F2\"))", {"0"}},
                      Case{"=SUM(INDIRECT(\"F2\"),1)", {"1"}}, Case{"=SUM(OFFSET(F2,-1,0))", {"0"}},
                      Case{"=SUM(INDIRECT(\"Data!E1:E2\"))", {"#DIV/0!"}},
                      Case{"=INDIRECT(\"Data!A2\")+1", {"3"}}, Case{"=INDIRECT(\"F1\")+1", {"8"}}));

// Errors of INDIRECT and OFFSET are values a formula can catch.
INSTANTIATE_TEST_SUITE_P(
    BuiltReferenceErrors, Form,
    ::testing::Values(Case{"=IFERROR(OFFSET(A1,-1,0),\"caught\")", {"\"caught\""}},
                      Case{"=IFERROR(OFFSET(A1,0,0,-2,1),\"caught\")", {"\"caught\""}},
                      Case{"=IFERROR(OFFSET(A1,0,0,0,1),\"caught\")", {"\"caught\""}},
                      Case{"=IFERROR(OFFSET(1,0,0),\"caught\")", {"\"caught\""}},
                      Case{"=ISERROR(OFFSET(A1,\"x\",0))", {"TRUE"}},
                      Case{"=ERROR.TYPE(OFFSET(A1,-1,0))", {"4"}},
                      Case{"=IFERROR(INDIRECT(\"x\"),\"caught\")", {"\"caught\""}},
                      Case{"=IFERROR(INDIRECT(\"B2\",\"x\"),\"caught\")", {"\"caught\""}},
                      // A negative size is no size; a zero one (0.9 truncated too) holds no cell.
                      Case{"=OFFSET(A1,0,0,-10,1)", {"#VALUE!"}}, Case{"=OFFSET(A1,0,0,2,-2)", {"#VALUE!"}},
                      Case{"=SUM(OFFSET(Data!A1,0,0,3,0.9))", {"#REF!"}}));

// Report: A1:A4 spill 1..4, B2 "b2"; Data: A1..A3 1, 2, 3, B2 7.
INSTANTIATE_TEST_SUITE_P(
    Offset, Form,
    ::testing::Values(Case{"=OFFSET(Data!A1,1,1)", {"7"}},
                      Case{"=OFFSET(Data!A1:B2,1,0)", {"2", "3"}},
                      Case{"=SUM(OFFSET(Data!A1,0,0,3,2))", {"13"}},
                      Case{"=OFFSET(B2,-1,-1)", {"1"}}, Case{"=OFFSET(A1,-1,0)", {"#REF!"}},
                      Case{"=OFFSET(A1,0,0,0,1)", {"#REF!"}},
                      Case{"=OFFSET(Data!A1,1.9,0)", {"2"}}, Case{"=OFFSET(Data!A1,-0.5,0)", {"1"}},
                      Case{"=OFFSET(A1,\"x\",0)", {"#VALUE!"}},
                      Case{"=OFFSET(A1,0,0,2048,1025)", {"#NUM!"}},
                      Case{"=ROWS(OFFSET(Z1,0,0,500,500))", {"500"}},
                      Case{"=OFFSET(INDEX(A1:A3,1),1,0)", {"2"}},
                      Case{"=OFFSET(INDEX({1;2},1),1,0)", {"#VALUE!"}},
                      Case{"=OFFSET(A1,0)", {"#VALUE!"}}, Case{"=OFFSET(Nope!A1,0,0)", {"#REF!"}},
                      // Far distances saturate and land off the sheet instead of wrapping.
                      Case{"=OFFSET(A1,1E300,0)", {"#REF!"}},
                      Case{"=OFFSET(A1,4294967295,0)", {"0"}},
                      Case{"=OFFSET(A1,4294967295,0,2)", {"#REF!"}},
                      Case{"=OFFSET(A1,-1E300,0)", {"#REF!"}},
                      Case{"=SUM(OFFSET(Data!A:A,0,0))", {"25"}},
                      // A whole column stays whole; moved down it passes the sheet's last row.
                      Case{"=ROWS(OFFSET(Data!A:A,0,1))", {"1048576"}},
                      Case{"=COLUMNS(OFFSET(Data!2:2,0,0))", {"16384"}},
                      Case{"=SUM(OFFSET(Data!A:A,1,0))", {"#REF!"}},
                      Case{"=ROWS(OFFSET(Data!A:A,0,0,3))", {"3"}}));

INSTANTIATE_TEST_SUITE_P(
    CellAndInfo, Form,
    ::testing::Values(Case{"=CELL(\"row\",C7)", {"7"}}, Case{"=CELL(\"col\",C7)", {"3"}},
                      Case{"=CELL(\" ADDRESS \",C7)", {"\"$C$7\""}},
                      Case{"=CELL(\"address\",AB10)", {"\"$AB$10\""}},
                      Case{"=CELL(\"type\",Z9)", {"\"b\""}}, Case{"=CELL(\"type\",B2)", {"\"l\""}},
                      Case{"=CELL(\"type\",A1)", {"\"v\""}}, Case{"=CELL(\"format\")", {"\"G\""}},
                      Case{"=CELL(\"contents\",B2)", {"\"b2\""}},
                      Case{"=ISBLANK(CELL(\"contents\",Z9))", {"FALSE"}},
                      Case{"=CELL(\"filename\",A1)", {"\"[Velmora]Report\""}},
                      Case{"=CELL(\"filename\",Data!A1)", {"\"[Velmora]Data\""}},
                      Case{"=CELL(\"filename\",Missing!A1)", {"#REF!"}},
                      // Every cell answers as one in the default style.
                      Case{"=CELL(\"color\",A1)", {"0"}}, Case{"=CELL(\"parentheses\",A1)", {"0"}},
                      Case{"=CELL(\"protect\",Z9)", {"1"}}, Case{"=CELL(\"prefix\",B2)", {"\"'\""}},
                      Case{"=CELL(\"prefix\",A1)", {"\"\""}},
                      // Whole characters of the column: E is 170 px wide, the rest have the default.
                      Case{"=CELL(\"width\")", {"8"}}, Case{"=CELL(\"width\",E1)", {"20"}},
                      Case{"=CELL(\"width\",Data!E9)", {"8"}},
                      Case{"=CELL(1)", {"#VALUE!"}}, Case{"=CELL(NA())", {"#N/A"}},
                      Case{"=CELL(\"row\",1)", {"#VALUE!"}}, Case{"=CELL()", {"#VALUE!"}},
                      Case{"=INFO(\"ReCalc\")", {"\"Automatic\""}}, Case{"=INFO(\"numfile\")", {"3"}},
                      Case{"=INFO(\"directory\")", {"#VALUE!"}},
                      Case{"=INFO(\"origin\")", {"\"$A$1\""}}));

// CELL("format") names a cell's number format by its kind and decimals, with "-" when negative
// numbers show in a colour and "()" when positive ones show in parentheses.
TEST(CellInfo, FormatFollowsTheNumberFormat) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"General", "G"},
      {"0", "F0"},
      {"0.00", "F2"},
      {"0.0\" kg\"", "F1"},
      {"#,##0", ",0"},
      {"#,##0.00", ",2"},
      {"$#,##0_);($#,##0)", "C0"},
      {"$#,##0.00_);[Red]($#,##0.00)", "C2-"},
      {"[$\u20ac-407] #,##0.00", "C2"},
      {"0%", "P0"},
      {"0.00%", "P2"},
      {"0.00E+00", "S2"},
      {"# ?/?", "G"},
      {"@", "G"},
      {"m/d/yy", "D4"},
      {"m/d/yy h:mm", "D4"},
      {"d-mmm-yy", "D1"},
      {"d-mmm", "D2"},
      {"mmm-yy", "D3"},
      {"mm/dd", "D5"},
      {"h:mm:ss AM/PM", "D6"},
      {"h:mm AM/PM", "D7"},
      {"h:mm:ss", "D8"},
      {"h:mm", "D9"},
      {"0.00;[Red]-0.00", "F2-"},
      {"(0.00);-0.00", "F2()"},
  };
  for (const auto& [code, letter] : cases) {
    Workbook wb = make_book({{"S", {{"A1", "-1"}, {"B1", "=CELL(\"format\",A1)"}, {"C1", "=CELL(\"color\",A1)"},
                                    {"D1", "=CELL(\"parentheses\",A1)"}, {"E1", "=CELL(\"format\",Z9)"}}}});
    velmora_model::calc::CellStyle style;
    style.format_code = code;
    wb.sheets[0].cells[0].style = style;
    engine::recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "B1"), "\"" + letter + "\"") << code;
    EXPECT_EQ(shown_at(wb, 0, "C1"), letter.find('-') != std::string::npos ? "1" : "0") << code;
    EXPECT_EQ(shown_at(wb, 0, "D1"), letter.find("()") != std::string::npos ? "1" : "0") << code;
    EXPECT_EQ(shown_at(wb, 0, "E1"), "\"G\"") << code;
  }
}

// References INDEX, CHOOSE, IF and XLOOKUP give, and the range operator over them; values
// as LibreOffice and the other spreadsheets compute them. S holds 10..60 in A1:A6 and 1..6
// in B1:B6; the formula sits in S!H1.
struct RangeCase {
  std::string formula;
  std::string expected;
};

void PrintTo(const RangeCase& c, std::ostream* os) { *os << c.formula; }

class ReferenceCall : public ::testing::TestWithParam<RangeCase> {};

TEST_P(ReferenceCall, Evaluates) {
  std::vector<CellText> cells = {{"H1", GetParam().formula}};
  for (int r = 1; r <= 6; ++r) {
    cells.push_back({"A" + std::to_string(r), std::to_string(r * 10)});
    cells.push_back({"B" + std::to_string(r), std::to_string(r)});
  }
  Workbook wb = make_book({{"S", cells}, {"T", {{"A1", "7"}}}});
  engine::recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "H1"), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    RangeOperator, ReferenceCall,
    ::testing::Values(RangeCase{"=SUM(A1:INDEX(A:A,5))", "150"},
                      RangeCase{"=SUM(A1:OFFSET(A1,4,0))", "150"},
                      RangeCase{"=SUM(INDIRECT(\"A2\"):INDIRECT(\"A4\"))", "90"},
                      RangeCase{"=SUM(B2:CHOOSE(2,B3,B4))", "9"},
                      RangeCase{"=SUM(A1:IF(TRUE,A3,A4))", "60"},
                      RangeCase{"=COUNT(OFFSET(A1,1,0):OFFSET(A1,3,1))", "6"},
                      RangeCase{"=AVERAGE(A2:INDEX(A1:A6,4))", "30"},
                      RangeCase{"=SUM(A1:INDEX(A1:B6,2,2))", "33"},
                      RangeCase{"=SUM(INDEX(A1:A6,2):INDEX(A1:A6,1))", "30"},
                      RangeCase{"=SUM(OFFSET(A1,1,1):B3)", "5"},
                      RangeCase{"=SUM(A1:INDEX(A:A,0))", "210"},
                      RangeCase{"=SUM((A2):INDEX(A:A,3))", "50"},
                      RangeCase{"=SUM(A1:B2:INDEX(A:A,3))", "66"},
                      RangeCase{"=SUM(A1:XLOOKUP(3,B1:B6,A1:A6))", "60"},
                      RangeCase{"=SUM(XLOOKUP(2,B1:B6,A1:A6):XLOOKUP(9,B1:B6,A1:A6,0))", "#VALUE!"},
                      RangeCase{"=A1:INDEX(A:A,1)", "10"},
                      RangeCase{"=ROWS(A1:INDEX(A:A,5))", "5"},
                      RangeCase{"=COLUMNS(A1:INDEX(A1:B6,1,0))", "2"},
                      RangeCase{"=ROWS(B2:OFFSET(B2,-1,0))", "2"},
                      // Not one area: a value, another sheet, an index past the reference.
                      RangeCase{"=SUM(A1:CHOOSE(1,5))", "#VALUE!"},
                      RangeCase{"=SUM(A1:CHOOSE(3,A2,A3))", "#VALUE!"},
                      RangeCase{"=SUM(A1:INDEX(T!A:A,1))", "#VALUE!"},
                      RangeCase{"=SUM(A1:INDEX(A1:A6,7))", "#REF!"},
                      RangeCase{"=SUM(A2:INDEX(A1:A6,-1))", "#VALUE!"},
                      RangeCase{"=SUM(A1:INDEX(A1:A6,1,1,2))", "#REF!"},
                      RangeCase{"=SUM(A1:INDIRECT(\"nowhere\"))", "#REF!"},
                      RangeCase{"=IFERROR(SUM(A1:OFFSET(A1,-2,0)),-1)", "-1"}));

INSTANTIATE_TEST_SUITE_P(
    GivenReferences, ReferenceCall,
    ::testing::Values(RangeCase{"=ROW(INDEX(A1:A6,3))", "3"},
                      RangeCase{"=COLUMN(INDEX(A1:B6,1,2))", "2"},
                      RangeCase{"=ROW(INDEX(A:A,5))", "5"},
                      RangeCase{"=COLUMN(INDEX(A1:B1,2))", "2"},
                      RangeCase{"=ROWS(INDEX(A1:B6,0,2))", "6"},
                      RangeCase{"=ISREF(INDEX(A1:A6,3))", "TRUE"},
                      RangeCase{"=ISREF(INDEX({1,2},1))", "FALSE"},
                      RangeCase{"=ISREF(CHOOSE(1,A1,A2))", "TRUE"},
                      RangeCase{"=ISREF(CHOOSE(2,A1,5))", "FALSE"},
                      RangeCase{"=ROW(IF(FALSE,A1,A4))", "4"},
                      RangeCase{"=ROWS(IF({1;0},A1:A3,B1:B2))", "3"},
                      RangeCase{"=ISREF(IF({1;0},A1,A2))", "FALSE"},
                      RangeCase{"=ROW(CHOOSE(B2,A1,A5))", "5"},
                      RangeCase{"=ROW(XLOOKUP(4,B1:B6,A1:A6))", "4"},
                      RangeCase{"=CELL(\"address\",INDEX(A1:B6,3,2))", "\"$B$3\""},
                      RangeCase{"=SUM(OFFSET(INDEX(A1:A6,2),0,0,2))", "50"},
                      // Where a value is wanted INDEX and CHOOSE give their values as before.
                      RangeCase{"=INDEX(A1:A6,3)+CHOOSE(2,B1,B2)", "32"}));

// Arrays of distances, texts or positions give a reference for each element, as older array
// formulas use them (SUMPRODUCT(N(OFFSET(A1,ROW(1:3),0)))); whole lines beside index 0; an
// open end of ROW reaches the used rows. Values as LibreOffice computes them.
INSTANTIATE_TEST_SUITE_P(
    ArraysOfReferences, ReferenceCall,
    ::testing::Values(RangeCase{"=SUM(OFFSET(A1,{0,1,2},0))", "60"},
                      RangeCase{"=SUMPRODUCT(N(OFFSET(A1,ROW(1:3),0)))", "90"},
                      RangeCase{"=SUMPRODUCT(N(OFFSET(A1,{0;1;2},1)))", "6"},
                      RangeCase{"=SUM(OFFSET(A1,{0,1,2},{0;1}))", "66"},
                      RangeCase{"=SUM(OFFSET(A1,{0,1},0,2))", "80"},
                      RangeCase{"=COUNT(OFFSET(A1,{0,-1},0))", "1"},
                      RangeCase{"=SUM(OFFSET(A1,{0,-1},0))", "#REF!"},
                      RangeCase{"=SUM(INDIRECT({\"A1\",\"B2\"}))", "12"},
                      RangeCase{"=SUM(INDIRECT({\"A1\";\"T!A1\"}))", "17"},
                      RangeCase{"=SUMPRODUCT(N(INDIRECT(\"B\"&{1,2,3})))", "6"},
                      RangeCase{"=SUM(INDIRECT({\"A1:A2\",\"B1:B2\"}))", "33"},
                      RangeCase{"=SUM(INDIRECT({\"A1\",\"zz\"}))", "#REF!"},
                      RangeCase{"=SUM(INDEX(A1:B6,0,{1,2}))", "231"},
                      RangeCase{"=SUM(INDEX(A1:B6,{1;2},0))", "33"},
                      RangeCase{"=COLUMNS(INDEX(A1:B6,0,{1,2,1}))", "3"},
                      RangeCase{"=SUM(INDEX({1,2;3,4},0,{1,2}))", "10"},
                      RangeCase{"=SUM(INDEX(A1:B6,0,{1,3}))", "#REF!"},
                      RangeCase{"=SUM(INDEX(A1:B6,{1,3},2))", "4"},
                      RangeCase{"=SUMPRODUCT((B:B=4)*ROW(B:B))", "4"},
                      RangeCase{"=INDEX(ROW(A:A),3)", "3"},
                      RangeCase{"=SUMPRODUCT(COLUMN(A1:C1))", "6"}));

// An error of INDEX or another array function is a value that IFERROR, ISERROR and COUNT see,
// not the end of the formula.
INSTANTIATE_TEST_SUITE_P(
    ArrayFunctionErrors, ReferenceCall,
    ::testing::Values(RangeCase{"=IFERROR(INDEX(A1:A6,MATCH(99,A1:A6,0)),\"none\")", "\"none\""},
                      RangeCase{"=IFERROR(INDEX(A1:B6,2,9),\"none\")", "\"none\""},
                      RangeCase{"=ISNA(INDEX({1,2},NA()))", "TRUE"},
                      RangeCase{"=ISERROR(INDEX(A1:A6,9))", "TRUE"},
                      RangeCase{"=COUNT(INDEX(A1:A6,9),1)", "1"},
                      RangeCase{"=IFERROR(MMULT({1,2},{1,2}),\"none\")", "\"none\""},
                      RangeCase{"=INDEX(A1:A6,9)", "#REF!"}));

// A column of the same formula filled down reads each cell's own addresses on both sides.
TEST(RangeOperator, FilledDownFormulasKeepTheirOwnAddresses) {
  Workbook wb = make_book({{"S",
                            {{"A1", "10"}, {"A2", "20"}, {"A3", "30"}, {"B1", "2"}, {"B2", "3"}, {"B3", "3"},
                             {"C1", "=SUM(A1:INDEX(A$1:A$3,B1))"},
                             {"C2", "=SUM(A2:INDEX(A$1:A$3,B2))"},
                             {"C3", "=SUM(A3:INDEX(A$1:A$3,B3))"}}}});
  engine::recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "C1"), "30");
  EXPECT_EQ(shown_at(wb, 0, "C2"), "50");
  EXPECT_EQ(shown_at(wb, 0, "C3"), "30");
}

// Hidden columns play no part.
TEST(Subtotal, HiddenRowSkippedOnlyFromHundred) {
  Workbook wb = make_book({{"S",
                            {{"A1", "1"},
                             {"B1", "10"},
                             {"A2", "2"},
                             {"B2", "20"},
                             {"C1", "=SUBTOTAL(109,A1:B2)"},
                             {"C2", "=SUBTOTAL(9,A1:B2)"}}}});
  wb.sheets[0].hidden_rows = {0};
  engine::recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "C1"), "22");
  EXPECT_EQ(shown_at(wb, 0, "C2"), "33");
}

}  // namespace
}  // namespace velmora_formula::testing
