// Rules every spreadsheet shares in everyday formulas, with the values LibreOffice computes:
// numbers read as text and texts read as numbers, the sum range of SUMIF, comparisons and TRIM.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

// A2:A7 labels, B2:B7 numbers, C2:C5 texts.
const std::vector<CellText> kData = {
    {"A2", "a"},  {"A3", "b"},  {"A4", "a"},  {"A5", "c"},  {"A6", "a"},  {"A7", "b"},
    {"B2", "30"}, {"B3", "10"}, {"B4", "50"}, {"B5", "20"}, {"B6", "60"}, {"B7", "40"},
    {"C2", "apple"}, {"C3", "Banana"}, {"C4", "apple pie"}, {"C5", "a?c"}};

void expect_all(const std::vector<FormulaCase>& cases) {
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kData, c.formula), c.expected) << c.formula;
}

TEST(EverydayRules, NumbersReadAsTextKeepFifteenDigits) {
  expect_all({
      {"=1/3&\"\"", "\"0.333333333333333\""},
      {"=-2/3&\"\"", "\"-0.666666666666667\""},
      {"=LEN(1/3)", "17"},
      {"=CONCATENATE(1234567.890123456)", "\"1234567.89012346\""},
      {"=\"x\"&123.456789012345678", "\"x123.456789012346\""},
      {"=0.1+0.2&\"\"", "\"0.3\""},
      {"=0.00001&\"\"", "\"0.00001\""},
      {"=123456789012345&\"\"", "\"123456789012345\""},
      // Past fifteen digits the exponent form; LibreOffice writes three exponent digits.
      {"=2^53&\"\"", "\"9.00719925474099E+15\""},
      {"=1E+100&\"\"", "\"1E+100\""},
      {"=1.5E-300&\"\"", "\"1.5E-300\""},
      {"=TEXTJOIN(\",\",TRUE,1/3,2)", "\"0.333333333333333,2\""},
      {"=CONCAT(B2/7)", "\"4.28571428571429\""},
      {"=SUBSTITUTE(1/3,3,4)", "\"0.444444444444444\""},
      {"=-0.0000000000000001&\"\"", "\"-1E-16\""},
  });
}

TEST(EverydayRules, SumRangeTakesTheCriteriaRangesSize) {
  expect_all({
      {"=SUMIF(A2:A7,\"a\",B2)", "140"},
      {"=SUMIF(A2:A7,\"a\",B2:B3)", "140"},
      {"=SUMIF(A2:A7,\"b\",B3:B4)", "50"},
      {"=AVERAGEIF(A2:A7,\"a\",B2)", "46.666666666666664"},
      {"=SUMIF(A2:A7,\"a\",B2:B7)", "140"},
      {"=SUMIF(A2:A3,\"a\",B2:B7)", "30"},
      {"=SUMIF(A2:A7,\"a\")", "0"},
  });
}

// Texts that arithmetic reads as numbers, as VALUE reads them.
TEST(EverydayRules, TextsReadAsNumbers) {
  expect_all({
      {"=\"(5)\"*1", "-5"},
      {"=\"($1,000)\"*1", "-1000"},
      {"=\"(-5)\"*1", "#VALUE!"},
      {"=\"1 1/2\"*1", "1.5"},
      {"=\"-1 1/2\"*1", "-1.5"},
      {"=\"1 1/0\"*1", "#VALUE!"},
      {"=VALUE(\"0 3/4\")", "0.75"},
      {"=\"15-Mar-2024\"*1", "45366"},
      {"=\"March 15, 2024\"+0", "45366"},
      {"=VALUE(\"March 15, 2024\")", "45366"},
      {"=VALUE(\"12:30 PM\")", "0.5208333333333334"},
      {"=\"6 PM\"+0", "0.75"},
      {"=\"1/1/30\"+0", "10959"},
      {"=\"13/1/2024\"+0", "#VALUE!"},
      {"=\"TRUE\"*1", "#VALUE!"},
      // A criterion reads its operand the same way.
      {"=COUNTIF(B2:B7,\"<=April 5, 1900\")", "6"},
      {"=COUNTIF(B2:B7,\"<=30-Jan-1900\")", "3"},
      {"=COUNTIF(B2:B7,\">15 1/2\")", "5"},
      {"=COUNTIF(A2:A7,\"a\")", "3"},
  });
}

// Texts order by their letters, accents aside first; an empty cell is FALSE beside TRUE or FALSE.
TEST(EverydayRules, ComparisonsOrderLettersAndReadEmptyCells) {
  expect_all({
      {"=\"\u00e9\">\"f\"", "FALSE"},
      {"=\"\u00e9\">\"e\"", "TRUE"},
      {"=\"\u00c4\"<\"b\"", "TRUE"},
      {"=\"\u00e9cole\"<\"eclair\"", "FALSE"},
      {"=\"Z\u00fcrich\">\"Zurich\"", "TRUE"},
      {"=COUNTIF(C2:C5,\"<b\")", "3"},
      {"=MATCH(\"\u00e9z\",{\"a\",\"e\",\"f\",\"g\"})", "2"},
      {"=FALSE=D1", "TRUE"},
      {"=D1<>FALSE", "FALSE"},
      {"=TRUE=D1", "FALSE"},
      {"=\"a\"=D1", "FALSE"},
  });
}

// Numbers apart only by a sum's rounding are equal, in order tests too; any more apart are
// not, however small.
TEST(EverydayRules, NumbersEqualUpToASumsRounding) {
  expect_all({
      {"=1E-10=2E-10", "FALSE"},
      {"=1E-12<>0", "TRUE"},
      {"=0.1+0.2=0.3", "TRUE"},
      {"=0.1+0.2<=0.3", "TRUE"},
      {"=0.1+0.2>0.3", "FALSE"},
      {"=1-0.9<0.1", "FALSE"},
      {"=1E-10<2E-10", "TRUE"},
      {"=B2/3*3=B2", "TRUE"},
      {"=COUNTIF(B2:B7,B2*(1+1E-10))", "0"},
      {"=COUNTIF(B2:B7,B2/7*7)", "1"},
      {"=COUNTIF({1E-10,2E-10,3E-10},1E-10)", "1"},
      {"=RANK(1E-10,{1E-10,2E-10,3E-10})", "3"},
      {"=RANK.AVG(2E-10,{1E-10,2E-10,3E-10},1)", "2"},
      {"=PERCENTRANK({1E-10,2E-10,3E-10},2E-10)", "0.5"},
      {"=PERCENTRANK.EXC({1E-13,2E-13,3E-13},2E-13)", "0.5"},
      {"=MATCH(2E-10,{1E-10,2E-10,3E-10},0)", "2"},
      {"=XMATCH(2E-10,{1E-10,2E-10,3E-10})", "2"},
  });
}

// A formula whose last step is a sum or difference cancelling to within rounding of its
// operands shows 0; a step inside keeps its residue, and a true small difference stays.
TEST(EverydayRules, ALastSumThatCancelsIsZero) {
  const std::vector<CellText> sums = {{"D1", "=0.1+0.2"}, {"D2", "=1-0.9"}, {"D3", "0.1"}, {"D4", "0.3"}};
  const std::vector<FormulaCase> cases = {
      {"=0.1+0.2-0.3", "0"},
      {"=D1-0.3", "0"},
      {"=D1-D4", "0"},
      {"=D2-D3", "0"},
      {"=-0.3+D1", "0"},
      {"=D1+(-0.3)", "0"},
      {"=1-0.9-0.1", "0"},
      {"=1E15+0.3-1E15", "0"},
      {"=D1-\"0.3\"", "0"},
      {"=(D1-0.3)*1", "5.551115123125783e-17"},
      {"=1E-14+1-1", "9.992007221626409e-15"},
      {"=D1-0.3000000000001", "-9.997558336749535e-14"},
      {"=D1*1-0.3", "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(sums, c.formula), c.expected) << c.formula;
}

// CHOOSE over an array of indexes builds the block of the values it names, side by side.
TEST(EverydayRules, ChooseOverIndexesBuildsABlock) {
  expect_all({
      {"=VLOOKUP(40,CHOOSE({1,2},B2:B7,A2:A7),2,FALSE)", "\"b\""},
      {"=INDEX(CHOOSE({1,2},A2:A7,B2:B7),3,2)", "50"},
      {"=ROWS(CHOOSE({1,2},A2:A7,B2:B7))", "6"},
      {"=SUM(CHOOSE({1,2},B2:B3,B4:B5))", "110"},
      {"=INDEX(CHOOSE({1,3},A2,B2),1,2)", "#VALUE!"},
      {"=CHOOSE(2,A2:A7,B2:B7)", "30"},
  });
}

TEST(EverydayRules, TrimTakesOnlySpaces) {
  expect_all({
      {"=TRIM(\"  a   b  \")", "\"a b\""},
      {"=TRIM(\" a \"&CHAR(9)&\" b \")", "\"a \t b\""},
      {"=LEN(TRIM(\"a\"&UNICHAR(160)&\" b\"))", "4"},
  });
}

// A function given more arguments than it takes is no call of it (the other spreadsheets
// refuse it): every family, optional arguments, IF, a lifted call and a trailing empty
// argument too.
TEST(EverydayRules, FunctionsRefuseMoreArgumentsThanTheyTake) {
  expect_all({
      {"=ABS(-2,5)", "#VALUE!"},
      {"=ABS(-2)", "2"},
      {"=SQRT(4,)", "#VALUE!"},
      {"=PI(1)", "#VALUE!"},
      {"=TRUE(1)", "#VALUE!"},
      {"=POWER(2,3,4)", "#VALUE!"},
      {"=MOD(5,3,1)", "#VALUE!"},
      {"=INT({2.5,3.5},1)", "#VALUE!"},
      {"=LEN(\"a\",\"b\")", "#VALUE!"},
      {"=NOT(TRUE,1)", "#VALUE!"},
      {"=DATE(2020,1,1,1)", "#VALUE!"},
      {"=MID(\"abc\",1,1,1)", "#VALUE!"},
      {"=NORM.DIST(1,0,1,TRUE,1)", "#VALUE!"},
      {"=HEX2DEC(\"A\",2)", "#VALUE!"},
      {"=IMSINH(\"1\",2)", "#VALUE!"},
      {"=IF(TRUE,1,2,3)", "#VALUE!"},
      {"=LEFT(\"abc\",1,2)", "#VALUE!"},
      {"=ROUND(2.5,0,1)", "#VALUE!"},
      {"=PMT(0.1,2,100,0,0,1)", "#VALUE!"},
      {"=ACCRINT(39508,39691,39569,0.1,1000,2,0,TRUE,1)", "#VALUE!"},
      // Optional arguments stay optional, and a function's last one may be given.
      {"=IF(FALSE,1)", "FALSE"},
      {"=IF(TRUE,1,2)", "1"},
      {"=ACCRINT(39508,39691,39569,0.1,1000,2,0,TRUE)", "16.666666666666664"},
      {"=ROUND(2.5)", "3"},
      {"=LEFT(\"abc\")", "\"a\""},
      {"=SUM(1,2,3,4,5,6,7,8,9,10,11,12)", "78"},
  });
}

}  // namespace
}  // namespace velmora_formula::testing
