// Formula results in a one-sheet workbook: operators, broadcasting, ranges,
// special forms, lambdas and the lambda helpers.
#include <gtest/gtest.h>

#include "workbook_fixture.h"

namespace velmora_formula::testing {
namespace {

struct Case {
  std::vector<CellText> cells;  // the formula under test sits in Z1 unless a cell says otherwise
  std::string formula;
  std::vector<std::pair<std::string, std::string>> expected;  // address -> shown value
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.formula; }

class Formula : public ::testing::TestWithParam<Case> {};

TEST_P(Formula, Evaluates) {
  const Case& c = GetParam();
  std::vector<CellText> cells = c.cells;
  cells.push_back({"Z1", c.formula});
  Workbook wb = make_book({{"Sheet1", cells}});
  engine::recalculate_workbook(wb);
  for (const auto& [ref, want] : c.expected) EXPECT_EQ(shown_at(wb, 0, ref), want) << ref;
}

const std::vector<CellText> kNone;

// An error written in the formula is that error wherever an error value may stand.
INSTANTIATE_TEST_SUITE_P(
    ErrorValues, Formula,
    ::testing::Values(
        Case{kNone, "=#REF!", {{"Z1", "#REF!"}}},
        Case{kNone, "=#spill!", {{"Z1", "#SPILL!"}}},
        Case{kNone, "=AVERAGE(#N/A)", {{"Z1", "#N/A"}}},
        Case{kNone, "=AVERAGEA(#N/A)", {{"Z1", "#N/A"}}},
        Case{kNone, "=COUNT(#N/A)", {{"Z1", "0"}}},
        Case{kNone, "=COUNT(#N/A,1)", {{"Z1", "1"}}},
        Case{kNone, "=COUNTA(#N/A)", {{"Z1", "1"}}},
        Case{{{"A1", "5"}}, "=IF(A1>0,#DIV/0!,1)", {{"Z1", "#DIV/0!"}}},
        Case{kNone, "=IF(A1>0,#DIV/0!,1)", {{"Z1", "1"}}},
        Case{kNone, "=IFERROR(#N/A,\"x\")", {{"Z1", "\"x\""}}},
        Case{kNone, "=IFNA(#VALUE!,\"x\")", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=ISNA(#n/a)", {{"Z1", "TRUE"}}},
        Case{kNone, "=ISERR(#N/A)", {{"Z1", "FALSE"}}},
        Case{kNone, "=ERROR.TYPE(#NUM!)", {{"Z1", "6"}}},
        Case{kNone, "=#N/A+1", {{"Z1", "#N/A"}}},
        Case{kNone, "=-#NAME?", {{"Z1", "#NAME?"}}},
        Case{kNone, "=#DIV/0!%", {{"Z1", "#DIV/0!"}}},
        Case{kNone, "=SUM({1,#N/A})", {{"Z1", "#N/A"}}},
        Case{kNone, "={1,#N/A}", {{"Z1", "1"}, {"AA1", "#N/A"}}}));

INSTANTIATE_TEST_SUITE_P(
    Operators, Formula,
    ::testing::Values(
        Case{kNone, "=1/0", {{"Z1", "#DIV/0!"}}},
        Case{kNone, "=1/1E-17", {{"Z1", "100000000000000000"}}},
        Case{kNone, "=2/1E-300=2E300", {{"Z1", "TRUE"}}},
        Case{kNone, "=1E-20/1E-20", {{"Z1", "1"}}},
        Case{kNone, "=1/-0", {{"Z1", "#DIV/0!"}}},
        Case{kNone, "={1,2}/{1E-300,0}={1E300,0}", {{"Z1", "TRUE"}, {"AA1", "#DIV/0!"}}},
        Case{kNone, "=1/1E-15", {{"Z1", "999999999999999.875"}}},
        Case{kNone, "=2^1024", {{"Z1", "#NUM!"}}},
        Case{kNone, "=-1^0.5", {{"Z1", "#NUM!"}}},
        Case{kNone, "=0^0", {{"Z1", "1"}}},
        Case{kNone, "=2^3^2", {{"Z1", "64"}}},
        Case{kNone, "=-2^2", {{"Z1", "4"}}},
        Case{kNone, "=2^-1", {{"Z1", "0.5"}}},
        Case{kNone, "=A1", {{"Z1", "0"}}},
        Case{{{"A1", "=\"\""}}, "=A1", {{"Z1", "\"\""}}},
        Case{{{"A2", "1"}}, "=A1:A2", {{"Z1", "0"}, {"Z2", "1"}}},
        Case{kNone, "=ISBLANK(A1)", {{"Z1", "TRUE"}}},
        Case{{{"B1", "=A1"}}, "=ISBLANK(B1)", {{"Z1", "FALSE"}}},
        Case{{{"B1", "=A1"}}, "=B1&\"x\"", {{"Z1", "\"0x\""}}},
        Case{kNone, "=\"a\"&1", {{"Z1", "\"a1\""}}},
        Case{kNone, "=TRUE&\"\"", {{"Z1", "\"TRUE\""}}},
        Case{kNone, "=\"abc\"=\"ABC\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"abc\"<\"abd\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=2<\"10\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=10<\"9a\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"apple\"<\"Banana\"", {{"Z1", "TRUE"}}},
        // Every sign sorts before the letters ({ | } ~ among them), the digits before the signs.
        Case{kNone, "=\"~x\"<\"abc\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"a}\"<\"aa\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"Z{\"<\"ZA\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"|\"<\"_\"", {{"Z1", "FALSE"}}},
        Case{kNone, "=\"~\"<\"9\"", {{"Z1", "FALSE"}}},
        Case{kNone, "=\"~é\"<\"a\"", {{"Z1", "TRUE"}}},
        Case{kNone, "=\"x\"+1", {{"Z1", "#VALUE!"}}},
        Case{{{"A1", "=NA()"}}, "=A1+1", {{"Z1", "#N/A"}}},
        Case{kNone, "=1E999", {{"Z1", "#NUM!"}}},
        Case{kNone, "=50%", {{"Z1", "0.5"}}},
        Case{{{"A1", "10"}}, "=-A1%", {{"Z1", "-0.1"}}},
        // A leading plus leaves its operand as it is; minus and percent read it as a number.
        Case{{{"A1", "abc"}}, "=+A1", {{"Z1", "\"abc\""}}},
        Case{kNone, "=+\"3\"", {{"Z1", "\"3\""}}},
        Case{kNone, "=+TRUE", {{"Z1", "TRUE"}}},
        Case{kNone, "=+A1", {{"Z1", "0"}}},
        Case{kNone, "=+1/0", {{"Z1", "#DIV/0!"}}},
        Case{kNone, "=+{\"a\",2}", {{"Z1", "\"a\""}, {"AA1", "2"}}},
        Case{kNone, "=+\"3\"+1", {{"Z1", "4"}}},
        Case{kNone, "=-\"abc\"", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=\"abc\"%", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=NOSUCHFUNCTION(1)", {{"Z1", "#NAME?"}}},
        Case{kNone, "=ISERROR(NOSUCHFUNCTION(1))", {{"Z1", "TRUE"}}}));

INSTANTIATE_TEST_SUITE_P(
    Broadcasting, Formula,
    ::testing::Values(
        Case{kNone, "={1,2,3}*2", {{"Z1", "2"}, {"AA1", "4"}, {"AB1", "6"}}},
        Case{kNone, "={1;2}+{10,20}", {{"Z1", "11"}, {"AA1", "21"}, {"Z2", "12"}, {"AA2", "22"}}},
        Case{kNone, "={1,2,3}+{1,2}", {{"Z1", "2"}, {"AA1", "4"}, {"AB1", "#N/A"}}},
        Case{kNone, "={5}+{1,2;3,4}", {{"Z1", "6"}, {"AA1", "7"}, {"Z2", "8"}, {"AA2", "9"}}},
        Case{kNone, "=-{1,\"a\"}", {{"Z1", "-1"}, {"AA1", "#VALUE!"}}},
        // Numbers beside numbers, and the elements and answers that are not plain numbers.
        Case{kNone, "={6,1}/{3;0}", {{"Z1", "2"}, {"AA1", "0.333333"}, {"Z2", "#DIV/0!"}, {"AA2", "#DIV/0!"}}},
        Case{kNone, "=1/{1E-17,0,4}", {{"Z1", "100000000000000000"}, {"AA1", "#DIV/0!"}, {"AB1", "0.25"}}},
        Case{kNone, "={1E308,-1E308,2}*{10,10,-3}", {{"Z1", "#NUM!"}, {"AA1", "#NUM!"}, {"AB1", "-6"}}},
        Case{kNone, "={5,\"2\",TRUE,\"a\"}-1", {{"Z1", "4"}, {"AA1", "1"}, {"AB1", "0"}, {"AC1", "#VALUE!"}}},
        Case{kNone, "={1,2}+{NA(),3}", {{"Z1", "#N/A"}, {"AA1", "5"}}},
        Case{kNone, "={2,3}^{3,-1}", {{"Z1", "8"}, {"AA1", "0.333333"}}}));

// A function or IF given an array where it takes one value runs per element.
INSTANTIATE_TEST_SUITE_P(
    Lifting, Formula,
    ::testing::Values(
        Case{kNone, "=SUM(MOD(SEQUENCE(100000),7))", {{"Z1", "300000"}}},
        Case{kNone, "=IF({TRUE,FALSE},1,2)", {{"Z1", "1"}, {"AA1", "2"}}},
        Case{kNone, "=IF({1,\"x\",0},\"y\")", {{"Z1", "\"y\""}, {"AA1", "#VALUE!"}, {"AB1", "FALSE"}}},
        Case{kNone, "=SUM(IF(MOD(SEQUENCE(10),2)=0,SEQUENCE(10)))", {{"Z1", "30"}}},
        Case{{{"A1", "1"}, {"A2", "5"}}, "=IF(A1:A2>2,\"big\",\"small\")", {{"Z1", "\"small\""}, {"Z2", "\"big\""}}},
        Case{kNone, "=SQRT({4;-1})", {{"Z1", "2"}, {"Z2", "#NUM!"}}},
        Case{kNone, "=ROUND({1.25,2.35},1)", {{"Z1", "1.3"}, {"AA1", "2.4"}}},
        Case{kNone, "=MOD({7,8},{2;3})", {{"Z1", "1"}, {"AA1", "0"}, {"Z2", "1"}, {"AA2", "2"}}},
        Case{kNone, "=MOD({7,8,9},{2,3})", {{"Z1", "1"}, {"AA1", "2"}, {"AB1", "#N/A"}}},
        Case{kNone, "=IFERROR(1/{1,0},\"x\")", {{"Z1", "1"}, {"AA1", "\"x\""}}},
        Case{{{"A1", "ab"}, {"A2", "abc"}}, "=LEN(A1:A2&\"\")", {{"Z1", "2"}, {"Z2", "3"}}},
        Case{{{"A1", "=SEQUENCE(2)"}}, "=SQRT(A1#*4)", {{"Z1", "2"}, {"Z2", "2.828427"}}},
        // Elements that are not numbers, and answers that are errors, beside numbers.
        Case{kNone, "=MOD({7,\"9\",TRUE,\"a\"},2)", {{"Z1", "1"}, {"AA1", "1"}, {"AB1", "1"}, {"AC1", "#VALUE!"}}},
        Case{kNone, "=INT(1/{-0.5,0})", {{"Z1", "-2"}, {"AA1", "#DIV/0!"}}},
        Case{kNone, "=POWER(10,{2,400})", {{"Z1", "100"}, {"AA1", "#NUM!"}}},
        Case{kNone, "=MOD({5,6},{0,4})", {{"Z1", "#DIV/0!"}, {"AA1", "2"}}},
        // A spilled range is read in place, row by row.
        Case{{{"A1", "=SEQUENCE(3,2)"}},
             "=MOD(A1#,{4,3})",
             {{"Z1", "1"}, {"AA1", "2"}, {"Z2", "3"}, {"AA2", "1"}, {"Z3", "1"}, {"AA3", "0"}}},
        Case{{{"A1", "={1,\"x\";3,4}"}}, "=MOD(A1#,2)", {{"Z1", "1"}, {"AA1", "#VALUE!"}, {"Z2", "1"}, {"AA2", "0"}}},
        // A range as written reads its first cell: legacy files were computed that way.
        Case{{{"A1", "ab"}, {"A2", "abc"}}, "=LEN(A1:A2)", {{"Z1", "2"}, {"Z2", "<none>"}}},
        Case{{{"A1", "0"}, {"A2", "1"}}, "=IF(A1:A2,1,2)", {{"Z1", "2"}, {"Z2", "<none>"}}},
        Case{{{"A1", "a"}, {"A2", "b"}, {"A3", "a"}},
             "=COUNTIF(A1:A3,{\"a\",\"b\",\"c\"})",
             {{"Z1", "2"}, {"AA1", "1"}, {"AB1", "0"}}},
        Case{{{"A1", "1"}, {"B1", "x"}, {"A2", "2"}, {"B2", "y"}},
             "=VLOOKUP({2;1},A1:B2,2,FALSE)",
             {{"Z1", "\"y\""}, {"Z2", "\"x\""}}},
        Case{kNone, "=INDEX({10,20,30},{1,3})", {{"Z1", "10"}, {"AA1", "30"}}},
        // Functions that take whole arrays do not lift.
        Case{kNone, "=SUM({1,2},3)", {{"Z1", "6"}}},
        Case{kNone, "=SUMPRODUCT({1,2},{3,4})", {{"Z1", "11"}}},
        // Lifting is bounded by the array budget.
        Case{kNone, "=MOD(SEQUENCE(2048),SEQUENCE(1,1025))", {{"Z1", "#NUM!"}}},
        Case{kNone, "=IF(SEQUENCE(2048),SEQUENCE(1,1025))", {{"Z1", "#NUM!"}}}));

INSTANTIATE_TEST_SUITE_P(
    Ranges, Formula,
    ::testing::Values(
        Case{{{"A1", "1"}, {"A5", "2"}, {"A10", "3"}, {"B11", "x"}}, "=SUM(A:A)", {{"Z1", "6"}}},
        Case{{{"A2", "1"}, {"C2", "2"}}, "=SUM(2:2)", {{"Z1", "3"}}},
        Case{{{"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "4"}},
             "=A1:B2",
             {{"Z1", "1"}, {"AA1", "2"}, {"Z2", "3"}, {"AA2", "4"}}},
        // Past the array budget a range is still walked; an array built from it is #NUM!.
        Case{kNone, "=SUM(A2:AMK2049)", {{"Z1", "0"}}},
        Case{kNone, "=SUM(A2:AMK2049*1)", {{"Z1", "#NUM!"}}},
        Case{kNone, "=SUM(A2:SG501)", {{"Z1", "0"}}},
        Case{{{"A1", "=SEQUENCE(3)"}}, "=SUM(A1#)", {{"Z1", "6"}}},
        Case{{{"A1", "5"}}, "=SUM(A1#)", {{"Z1", "5"}}},
        Case{kNone, "=Sheet2!A1", {{"Z1", "#REF!"}}}));

INSTANTIATE_TEST_SUITE_P(
    SpecialForms, Formula,
    ::testing::Values(
        Case{kNone, "=IF(TRUE,1,1/0)", {{"Z1", "1"}}},
        Case{kNone, "=IF(FALSE,1/0,2)", {{"Z1", "2"}}},
        Case{kNone, "=IF(TRUE)", {{"Z1", "TRUE"}}},
        Case{kNone, "=IF(FALSE,1)", {{"Z1", "FALSE"}}},
        Case{kNone, "=IF(1,,2)", {{"Z1", "0"}}},
        Case{kNone, "=IF(TRUE,1,2,3)", {{"Z1", "#VALUE!"}}},
        Case{{{"A1", "=NA()"}}, "=IF(A1,1,2)", {{"Z1", "#N/A"}}},
        Case{kNone, "=IFERROR(IF(\"yes\",1,2),7)", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=IF(TRUE,SEQUENCE(3),0)", {{"Z1", "1"}, {"Z3", "3"}}},
        Case{kNone, "=IF(TRUE,LAMBDA(x,x),0)(5)", {{"Z1", "5"}}},
        Case{kNone, "=LET(x,2,y,x*3,x+y)", {{"Z1", "8"}}},
        Case{kNone, "=LET(x,1,x,x+1,x)", {{"Z1", "2"}}},
        Case{kNone, "=LET(x,1)", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=LET(x,1,y,2)", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=LET(A1,1,A1)", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=let(x,2,X*2)", {{"Z1", "4"}}},
        Case{kNone, "=LET(x,1,y)", {{"Z1", "#NAME?"}}},
        Case{kNone, "=LET(f,LAMBDA(a,b,a*b),f(3,4))", {{"Z1", "12"}}},
        Case{kNone, "=LET(f,LAMBDA(a,b,IF(ISOMITTED(b),a,a+b)),f(5))", {{"Z1", "5"}}},
        Case{kNone, "=LET(f,LAMBDA(a,b,IF(ISOMITTED(b),a,a+b)),f(5,1))", {{"Z1", "6"}}},
        Case{kNone, "=LET(f,LAMBDA(a,b,IF(ISOMITTED(b),a,a+b)),f(5,))", {{"Z1", "5"}}},
        // A parameter marked optional, as typed and as files give it.
        Case{kNone, "=LAMBDA(a,[b],IF(ISOMITTED(b),a/2,a*b))(4)", {{"Z1", "2"}}},
        Case{kNone, "=LAMBDA(a, [b] ,IF(ISOMITTED(b),a/2,a*b))(4,3)", {{"Z1", "12"}}},
        Case{kNone, "=LET(SUM,LAMBDA(x,x*10),SUM(2))", {{"Z1", "20"}}},
        Case{kNone, "=LET(x,5,x(1))", {{"Z1", "#NAME?"}}},
        Case{kNone, "=SUM(LAMBDA(x,x))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=ISOMITTED(x)", {{"Z1", "FALSE"}}},
        Case{kNone, "=ISOMITTED()", {{"Z1", "FALSE"}}},
        // A function made and left uncalled is the cell's #CALC!, however it is reached.
        Case{kNone, "=LAMBDA(x,x+1)", {{"Z1", "#CALC!"}}},
        Case{kNone, "=LET(f,LAMBDA(x,x+1),f)", {{"Z1", "#CALC!"}}},
        Case{kNone, "=IF(TRUE,LAMBDA(x,x))", {{"Z1", "#CALC!"}}},
        Case{kNone, "=LET(x,10,f,LAMBDA(y,x+y),x,100,f(1))", {{"Z1", "11"}}}));

INSTANTIATE_TEST_SUITE_P(
    LambdaHelpers, Formula,
    ::testing::Values(
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}},
             "=MAP(A1:A3,LAMBDA(x,x*2))",
             {{"Z1", "2"}, {"Z2", "4"}, {"Z3", "6"}}},
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "10"}, {"B2", "20"}, {"B3", "30"}},
             "=MAP(A1:A3,B1:B3,LAMBDA(a,b,a+b))",
             {{"Z1", "11"}, {"Z2", "22"}, {"Z3", "33"}}},
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}},
             "=MAP(A1:A3,10,LAMBDA(a,b,a+b))",
             {{"Z1", "11"}, {"Z3", "13"}}},
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"B1", "10"}, {"B2", "20"}},
             "=MAP(A1:A3,B1:B2,LAMBDA(a,b,b))",
             {{"Z1", "10"}, {"Z2", "20"}, {"Z3", "#N/A"}}},
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}},
             "=MAP(A1:A3,LAMBDA(a,b,ISOMITTED(b)))",
             {{"Z1", "#VALUE!"}}},
        Case{{{"A1", "1"}, {"A2", "2"}, {"A3", "3"}},
             "=MAP(A1:A3,A1:A3,LAMBDA(a,a))",
             {{"Z1", "#VALUE!"}}},
        Case{kNone, "=MAP(SEQUENCE(300,200),LAMBDA(x,x))", {{"Z1", "#NUM!"}}},
        Case{kNone, "=SUM(MAKEARRAY(250,200,LAMBDA(r,c,r)))", {{"Z1", "6275000"}}},
        Case{kNone, "=MAKEARRAY(250,201,LAMBDA(r,c,r))", {{"Z1", "#NUM!"}}},
        Case{kNone, "=REDUCE(0,{1,2,3},LAMBDA(a,v,a+v))", {{"Z1", "6"}}},
        Case{kNone, "=REDUCE(,{1,2},LAMBDA(a,v,a+v))", {{"Z1", "3"}}},
        Case{kNone,
             "=SCAN(0,{1,2;3,4},LAMBDA(a,v,a+v))",
             {{"Z1", "1"}, {"AA1", "3"}, {"Z2", "6"}, {"AA2", "10"}}},
        Case{kNone, "=REDUCE(1,{1},LAMBDA(a,v,SEQUENCE(2)))", {{"Z1", "1"}, {"Z2", "2"}}},
        Case{kNone, "=BYROW({1,2;3,4},LAMBDA(r,SUM(r)))", {{"Z1", "3"}, {"Z2", "7"}}},
        Case{kNone, "=BYCOL({1,2;3,4},LAMBDA(r,SUM(r)))", {{"Z1", "4"}, {"AA1", "6"}}},
        Case{{{"A1", "1"}, {"B1", "2"}, {"A2", "3"}, {"B2", "4"}},
             "=BYROW(A1:B2,LAMBDA(r,r))",
             {{"Z1", "#VALUE!"}, {"Z2", "<none>"}}},
        // A helper's lambda takes as many parameters as it is given, and leaves one cell each.
        Case{kNone, "=BYROW({1,2;3,4},LAMBDA(r,TAKE(r,1,-1)))", {{"Z1", "2"}, {"Z2", "4"}}},
        Case{kNone, "=BYCOL({1,2;3,4},LAMBDA(c,d,1))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=REDUCE(0,{1,2},LAMBDA(a,a))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=SCAN(0,{1,2},LAMBDA(a,v,w,a+v))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=SCAN(0,{1,2},LAMBDA(a,v,SEQUENCE(2)))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=MAP({1,2},LAMBDA(a,SEQUENCE(a)))", {{"Z1", "#VALUE!"}, {"AA1", "<none>"}}},
        Case{kNone, "=MAKEARRAY(2,2,LAMBDA(r,r))", {{"Z1", "#VALUE!"}}},
        Case{kNone,
             "=MAKEARRAY(2,3,LAMBDA(r,c,r*10+c))",
             {{"Z1", "11"}, {"AB1", "13"}, {"Z2", "21"}, {"AB2", "23"}}},
        Case{kNone, "=MAKEARRAY(0.9,3,LAMBDA(r,c,r))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=MAKEARRAY(\"x\",3,LAMBDA(r,c,r))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=LET(f,LAMBDA(g,n,IF(n=0,0,g(g,n-1))),f(f,31))", {{"Z1", "0"}}},
        Case{kNone, "=LET(f,LAMBDA(g,n,IF(n=0,0,g(g,n-1))),f(f,32))", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=LAMBDA(x,y,x+y)(1,2,3)", {{"Z1", "#VALUE!"}}},
        Case{kNone, "=LAMBDA(x,y,x)(1)", {{"Z1", "1"}}},
        // A helper's or a lambda call's own error is an error value, which IFERROR and ISERROR
        // see; only the depth of calls ends the whole formula.
        Case{kNone, "=IFERROR(BYROW({1,2;3,4},LAMBDA(r,r)),\"e\")", {{"Z1", "\"e\""}, {"Z2", "<none>"}}},
        Case{kNone, "=IFERROR(MAKEARRAY(0,1,LAMBDA(r,c,r)),\"e\")", {{"Z1", "\"e\""}}},
        Case{kNone, "=ISERROR(MAP({1,2},LAMBDA(a,b,c,a)))", {{"Z1", "TRUE"}}},
        Case{kNone, "=IFERROR(REDUCE(0,{1,2},LAMBDA(a,a)),\"e\")", {{"Z1", "\"e\""}}},
        Case{kNone, "=IFERROR(LAMBDA(x,x)(1,2),\"e\")", {{"Z1", "\"e\""}}},
        Case{kNone, "=IFERROR(LET(f,LAMBDA(x,x),f(1,2)),\"e\")", {{"Z1", "\"e\""}}},
        Case{kNone, "=IFERROR(LET(f,LAMBDA(g,n,IF(n=0,0,g(g,n-1))),f(f,32)),\"e\")", {{"Z1", "#VALUE!"}}}));

}  // namespace
}  // namespace velmora_formula::testing
