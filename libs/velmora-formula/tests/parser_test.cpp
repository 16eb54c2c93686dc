#include "velmora/formula/parser.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora_formula::parser {
namespace {

// The tree in its debug form, or "error: …".
std::string tree(std::string_view text) {
  const auto result = parse_formula(text);
  return result ? debug_tree(result.value()) : "error: " + result.error();
}

struct Case {
  const char* input;
  const char* expected;
};

class ParserCases : public ::testing::TestWithParam<Case> {};

TEST_P(ParserCases, Parses) { EXPECT_EQ(tree(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    PrecedenceAndAssociativity, ParserCases,
    ::testing::Values(
        Case{"=1+2*3", "(Add 1 (Mul 2 3))"},
        Case{"=(1+2)*3", "(Mul (Add 1 2) 3)"},
        Case{"=2^3^2", "(Pow (Pow 2 3) 2)"},
        Case{"=-2^-2^2", "(Pow (Pow (Neg 2) (Neg 2)) 2)"},
        Case{"=-2^2", "(Pow (Neg 2) 2)"},
        Case{"=2^-1", "(Pow 2 (Neg 1))"},
        Case{"=10-4-3", "(Sub (Sub 10 4) 3)"},
        Case{"=8/4/2", "(Div (Div 8 4) 2)"},
        Case{"=\"a\"&\"b\"=\"ab\"", "(Eq (Concat \"a\" \"b\") \"ab\")"},
        Case{"=1=2=3", "(Eq (Eq 1 2) 3)"},
        Case{"=1<2<>TRUE", "(Neq (Lt 1 2) TRUE)"},
        Case{"=1&2+3", "(Concat 1 (Add 2 3))"},
        Case{"=-A1%", "(Neg (Percent Cell(0,0)))"},
        Case{"=+-1", "(Plus (Neg 1))"},
        Case{"=50%%", "(Percent (Percent 50))"}));

INSTANTIATE_TEST_SUITE_P(
    CallsAndArrays, ParserCases,
    ::testing::Values(
        Case{"=SUM(A1:B2)", "SUM(Range(0,0:1,1))"},
        Case{"=sum(1;2)", "SUM(1, 2)"},
        Case{"=F(,)", "F(_, _)"},
        Case{"=F()", "F()"},
        Case{"=F(1,)", "F(1, _)"},
        Case{"=F( , 2)", "F(_, 2)"},
        Case{"=Forecast.Ets(1)", "FORECAST.ETS(1)"},
        Case{"=şey(1)", "şEY(1)"},
        Case{"=LAMBDA(x,x*2)(5)", "Invoke[LAMBDA(Name(X), (Mul Name(X) 2))](5)"},
        Case{"=F(1)(2)(3)", "Invoke[Invoke[F(1)](2)](3)"},
        Case{"=TotalSales", "Name(TOTALSALES)"},
        Case{"=LOG10", "Cell(9,8508)"},
        Case{"=LOG10(100)", "LOG10(100)"},
        Case{"=TRUE()", "TRUE()"},
        Case{"={1,2;3,4}", "{1,2;3,4}"},
        Case{"={1\\2\\3}", "{1,2,3}"},
        Case{"={A1,SUM(1)}", "{Cell(0,0),SUM(1)}"}));

INSTANTIATE_TEST_SUITE_P(
    References, ParserCases,
    ::testing::Values(
        Case{"=$B$2", "Cell(1,1)"},
        Case{"=a1", "Cell(0,0)"},
        Case{"=b5:a1", "Range(0,0:4,1)"},
        Case{"=A:C", "Range(0,0:*,2)"},
        Case{"=$A:$C", "Range(0,0:*,2)"},
        Case{"=C:A", "Range(0,0:*,2)"},
        Case{"=XFD:XFD", "Range(0,16383:*,16383)"},
        Case{"=1:5", "Range(0,0:4,*)"},
        Case{"=5:1", "Range(0,0:4,*)"},
        Case{"=1048576:1048576", "Range(1048575,0:1048575,*)"},
        Case{"=Sheet1!A1", "Cell(Sheet1!0,0)"},
        Case{"='My Sheet'!A1:B2", "Range(My Sheet!0,0:1,1)"},
        Case{"='Q''s'!A1#", "Spill(Q's!0,0)"},
        Case{"=A1#", "Spill(0,0)"},
        Case{"=Sheet2!3:4", "Range(Sheet2!2,0:3,*)"},
        Case{"=Sheet2!B:B", "Range(Sheet2!0,1:*,1)"},
        Case{"=Jan:Mar!B2", "Range3D(Jan:Mar!1,1:1,1)"},
        Case{"='Q 1':'Q 4'!A1:C3", "Range3D(Q 1:Q 4!0,0:2,2)"},
        Case{"=Jan:'Mar x'!A:B", "Range3D(Jan:Mar x!0,0:*,1)"},
        Case{"='Jan:Mar'!B2", "Cell(Jan:Mar!1,1)"},
        Case{"=SUM(Sheet1:Sheet3!A1:B2)", "SUM(Range3D(Sheet1:Sheet3!0,0:1,1))"},
        Case{"=XFE1+ZZZZ1", "(Add Cell(0,16384) Cell(0,475253))"}));

// Whole rows with an absolute marker on either end, as both widely used spreadsheet
// programs write them.
INSTANTIATE_TEST_SUITE_P(
    AbsoluteWholeRows, ParserCases,
    ::testing::Values(
        Case{"=$47:$47", "Range(46,0:46,*)"},
        Case{"=6:$7", "Range(5,0:6,*)"},
        Case{"=$7:6", "Range(5,0:6,*)"},
        Case{"=COUNTIFS($1:$1,5)", "COUNTIFS(Range(0,0:0,*), 5)"},
        Case{"=CEILING($A:$A,$47:$47)", "CEILING(Range(0,0:*,0), Range(46,0:46,*))"},
        Case{"=Sheet2!$3:$4", "Range(Sheet2!2,0:3,*)"},
        Case{"=$1048576:$1048576", "Range(1048575,0:1048575,*)"},
        Case{"=$0:$1", "error: Unknown identifier or cell reference '$0'"},
        Case{"=$1048577:$1", "error: Unknown identifier or cell reference '$1048577'"},
        Case{"=$$1:$1", "error: Unknown identifier or cell reference '$$1'"},
        Case{"=$1", "Name($1)"}));

// The range operator takes a call that may give a reference on either side.
INSTANTIATE_TEST_SUITE_P(
    RangeOperator, ParserCases,
    ::testing::Values(
        Case{"=SUM(A1:INDEX(A:A,5))", "SUM((Range Cell(0,0) INDEX(Range(0,0:*,0), 5)))"},
        Case{"=$A$1:offset(A1,4,0)", "(Range Cell(0,0) OFFSET(Cell(0,0), 4, 0))"},
        Case{"=INDIRECT(\"A2\"):INDIRECT(\"A4\")", "(Range INDIRECT(\"A2\") INDIRECT(\"A4\"))"},
        Case{"=B2:CHOOSE(2,B3,B4)", "(Range Cell(1,1) CHOOSE(2, Cell(2,1), Cell(3,1)))"},
        Case{"=OFFSET(A1,1,1):B3", "(Range OFFSET(Cell(0,0), 1, 1) Cell(2,1))"},
        Case{"=A1 B1", "(Intersect Cell(0,0) Cell(0,1))"},
        Case{"=-A:A 2:3 B1:C9", "(Neg (Intersect (Intersect Range(0,0:*,0) Range(1,0:2,*)) Range(0,1:8,2)))"},
        Case{"=A1:B2 OFFSET(A1,1,1)", "(Intersect Range(0,0:1,1) OFFSET(Cell(0,0), 1, 1))"},
        Case{"=Data!A1:INDEX(Data!A:A,2)",
             "(Range Cell(Data!0,0) INDEX(Range(Data!0,0:*,0), 2))"},
        Case{"=A1:B2:INDEX(C:C,3)", "(Range Range(0,0:1,1) INDEX(Range(0,2:*,2), 3))"},
        Case{"=-A1:IF(1,A2,A3)", "(Neg (Range Cell(0,0) IF(1, Cell(1,0), Cell(2,0))))"},
        Case{"=XLOOKUP(1,A:A,B:B):B9", "(Range XLOOKUP(1, Range(0,0:*,0), Range(0,1:*,1)) Cell(8,1))"},
        Case{"=(A1):INDEX(A:A,2)", "(Range Cell(0,0) INDEX(Range(0,0:*,0), 2))"}));

INSTANTIATE_TEST_SUITE_P(
    ErrorValues, ParserCases,
    ::testing::Values(
        Case{"=#N/A", "#N/A"},
        Case{"=#ref!", "#REF!"},
        Case{"=AVERAGE(#N/A)", "AVERAGE(#N/A)"},
        Case{"=IF(A1>0,#DIV/0!,1)", "IF((Gt Cell(0,0) 0), #DIV/0!, 1)"},
        Case{"=IFERROR(#N/A,\"x\")", "IFERROR(#N/A, \"x\")"},
        Case{"={1,#N/A;#VALUE!,#NAME?}", "{1,#N/A;#VALUE!,#NAME?}"},
        Case{"=-#NUM!%", "(Neg (Percent #NUM!))"},
        Case{"=#N/A+#SPILL!", "(Add #N/A #SPILL!)"},
        Case{"=A1#", "Spill(0,0)"}));

INSTANTIATE_TEST_SUITE_P(
    Errors, ParserCases,
    ::testing::Values(
        Case{"", "error: Empty formula"},
        Case{"=", "error: Empty formula"},
        Case{"   ", "error: Empty formula"},
        Case{"=1+", "error: Unexpected token in expression: None"},
        Case{"=A1 x", "error: Expected a reference after a space"},
        Case{"=A1 SUM(B1)", "error: Expected a reference after a space"},
        Case{"=1 B1", "error: Unexpected token Ident(\"B1\")"},
        Case{"=SUM((A1,1))", "error: Expected a reference in a list of references"},
        Case{"=SUM((1,A1))", "error: Expected ')'"},
        Case{"=SUM((A1,B1)", "error: Expected ')' closing SUM()"},
        Case{"=1)", "error: Unexpected token RParen"},
        Case{"=(1+2", "error: Expected ')'"},
        Case{"=SUM(1,2", "error: Expected ')' closing SUM()"},
        Case{"=sum(1 2)", "error: Expected ')' closing sum()"},
        Case{"=LAMBDA(x,x)(1", "error: Expected ')' closing invoke()"},
        Case{"='abc'+1", "error: Expected '!' after quoted sheet name"},
        Case{"={}", "error: Empty array constant '{}'"},
        Case{"={1,2", "error: Expected ',', ';', or '}' in array constant, found None"},
        Case{"={1 2}",
             "error: Expected ',', ';', or '}' in array constant, found Some(Number(2.0))"},
        Case{"={1,2;3}", "error: Jagged array constant rows must have equal length"},
        Case{"={1,,2}", "error: Unexpected token in expression: Some(Comma)"},
        Case{"=Sheet1!", "error: Expected cell reference"},
        Case{"=Sheet1!\"x\"", "error: Expected cell reference"},
        Case{"=Sheet1!5", "error: Expected cell reference"},
        Case{"=A1:", "error: Expected end cell reference after ':'"},
        Case{"=A1:5", "error: Expected end cell reference after ':'"},
        Case{"=A1:x", "error: Invalid range end 'x'"},
        Case{"=A1:SUM(B1)", "error: Invalid range end 'SUM'"},
        Case{"=INDEX(A:A,2):5", "error: Expected a reference after ':'"},
        Case{"=OFFSET(A1,1,1):SUM(B1)", "error: Expected a reference after ':'"},
        Case{"=SUM(B1):A1", "error: Unexpected token Colon"},
        Case{"=A:", "error: Expected end column after ':'"},
        Case{"=A:XFE", "error: Invalid column reference 'XFE'"},
        Case{"=0:5", "error: Unexpected token Colon"},
        Case{"=1048577:1048578", "error: Unexpected token Colon"},
        Case{"=Sheet1!Total", "error: Unknown identifier or cell reference 'Total'"},
        Case{"=Total:A1", "error: Unknown identifier or cell reference 'Total'"},
        Case{"=Jan:Mar!B2#", "error: Expected cell or range after 3D sheet reference"},
        Case{"=#ERROR!", "error: Unexpected token in expression: Some(Hash)"},
        Case{"=1#N/A", "error: Unexpected token Error(#N/A)"},
        Case{"=\"abc", "error: Unterminated string literal"}));

TEST(ColumnOnly, ReadsOneToThreeLetters) {
  EXPECT_EQ(parse_col_only("A"), 0u);
  EXPECT_EQ(parse_col_only(" $$xfd "), 16383u);
  EXPECT_EQ(parse_col_only("XFE"), std::nullopt);
  EXPECT_EQ(parse_col_only("A1"), std::nullopt);
  EXPECT_EQ(parse_col_only(""), std::nullopt);
  EXPECT_EQ(parse_col_only("$"), std::nullopt);
  EXPECT_EQ(parse_col_only("ABCD"), std::nullopt);
}

}  // namespace
}  // namespace velmora_formula::parser
