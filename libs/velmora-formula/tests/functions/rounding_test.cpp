// Rounding, integer parts, remainders, GCD/LCM and the combinatorics.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(RoundingFunctions, Table) {
  const FormulaCase cases[] = {
      {"=ROUND(2.5)", "3"},
      {"=ROUND(-2.5)", "-3"},
      {"=ROUND(2.5,)", "3"},
      {"=ROUND(1234.5678,-2)", "1200"},
      {"=ROUND(0.125,2)", "0.13"},
      // The decimal as typed (15 significant digits) is what rounds.
      {"=ROUND(1.005,2)", "1.01"},
      {"=ROUND(2.675,2)", "2.68"},
      {"=ROUND(99.995,2)", "100"},
      {"=ROUND(-1.005,2)", "-1.01"},
      {"=ROUND(5,-1)", "10"},
      {"=ROUND(4,-1)", "0"},
      {"=ROUND(-0.4,0)", "0"},
      {"=ROUND(1.23456789012345678,17)", "1.2345678901234567"},
      {"=ROUND(1E300,2)", "1e+300"},
      {"=ROUND(1.5E-300,300)", "2e-300"},
      {"=ROUNDUP(1.1*3,1)", "3.3"},
      {"=ROUNDUP(4,-2)", "100"},
      {"=ROUNDUP(0.001,0)", "1"},
      {"=ROUNDUP(-999.1,-3)", "-1000"},
      {"=ROUNDDOWN(0.3*3,1)", "0.9"},
      {"=ROUND(2.5,0.9)", "3"},
      {"=ROUND(1.5,400)", "1.5"},
      {"=ROUND(1.5,-400)", "0"},
      {"=ROUND(1.5,1E300)", "1.5"},
      {"=ROUND(3.14159,-1E300)", "0"},
      {"=ROUNDDOWN(-3.7)", "-3"},
      {"=ROUNDUP(-3.2)", "-4"},
      {"=TRUNC(-2.7)", "-2"},
      {"=TRUNC(8.987,2)", "8.98"},
      {"=TRUNC(1234.5,-2)", "1200"},
      {"=ROUNDUP(3.2,0)", "4"},
      {"=ROUNDUP(3.14159,3)", "3.142"},
      {"=INT(-2.5)", "-3"},
      {"=MOD(-3,2)", "1"},
      {"=MOD(3,-2)", "-1"},
      {"=MOD(5,0)", "#DIV/0!"},
      {"=MOD(5,1E-17)", "0"},
      {"=MOD(5)", "#VALUE!"},
      {"=MOD(NA())", "#N/A"},
      {"=QUOTIENT(-7,2)", "-3"},
      {"=QUOTIENT(1,1E-13)", "1e+13"},
      {"=CEILING(2.1)", "3"},
      {"=CEILING(-2.5,-1)", "-3"},
      {"=CEILING(2.5,-1)", "#NUM!"},
      // Steps count in the decimals typed, and the multiple shows as that decimal.
      {"=FLOOR(7.1,0.1)", "7.1"},
      {"=FLOOR(0.3,0.1)", "0.3"},
      {"=FLOOR(1.15,0.05)", "1.15"},
      {"=CEILING(0.7,0.1)", "0.7"},
      {"=CEILING(-0.7,-0.1)", "-0.7"},
      {"=FLOOR(0.29999,0.1)", "0.2"},
      {"=MROUND(0.25,0.1)", "0.3"},
      {"=MROUND(7.1,0.1)", "7.1"},
      // 6.05 / 0.1 falls just below 60.5 and 7.05 / 0.1 on 70.5: one goes down, the other up.
      {"=MROUND(6.05,0.1)", "6"},
      {"=MROUND(7.05,0.1)", "7.1"},
      {"=EVEN(2.0000000000000004)", "2"},
      {"=ODD(1.0000000000000002)", "1"},
      {"=CEILING(5,0)", "0"},
      {"=FLOOR(5,0)", "#DIV/0!"},
      {"=FLOOR(0,0)", "0"},
      {"=CEILING(10,1E-307)", "10"},
      {"=CEILING(7.1,-1E-307)", "#NUM!"},
      {"=FLOOR(-2.5)", "-3"},
      {"=MROUND(10,3)", "9"},
      {"=MROUND(7.5,5)", "10"},
      {"=MROUND(-10,-3)", "-9"},
      {"=MROUND(10,-3)", "#NUM!"},
      {"=MROUND(0,-3)", "0"},
      {"=MROUND(5,0)", "0"},
      // A tiny multiple is still a multiple.
      {"=MROUND(10,1E-100)", "10"},
      {"=MROUND(1E-13,1E-13)*1E13", "1"},
      {"=EVEN(1.5)", "2"},
      {"=EVEN(-1)", "-2"},
      {"=EVEN(0)", "0"},
      {"=ODD(0)", "1"},
      {"=ODD(2)", "3"},
      {"=ODD(-2.5)", "-3"},
      {"=ODD(1E300)", "1e+300"},  // past 2^53 every number is even already
      {"=ODD(1E19)", "1e+19"},
      {"=EVEN(-1E19)", "-1e+19"},
      {"=FACT(5.9)", "120"},
      {"=FACT(0)", "1"},
      {"=FACT(170)", "7.257415615307994e+306"},
      {"=FACT(171)", "#NUM!"},
      {"=FACT(-1)", "#NUM!"},
      {"=GCD(12,18,0)", "6"},
      {"=GCD()", "0"},
      {"=GCD(12.7,18)", "6"},
      {"=GCD(-4,8)", "#NUM!"},
      {"=GCD(-0.5)", "#NUM!"},
      {"=LCM(4,6)", "12"},
      {"=LCM()", "1"},
      {"=LCM(0,-1)", "#NUM!"},  // a 0 does not hide a later bad operand
      {"=LCM(0,-0.5)", "#NUM!"},
      {"=LCM(0,2^53)", "#NUM!"},
      {"=LCM(-1,0)", "#NUM!"},
      {"=LCM(1E19,3,7)", "#NUM!"},
      {"=LCM(2^52,2)", "4503599627370496"},
      {"=LCM(2^52,3)", "#NUM!"},
      {"=LCM(2^53,1)", "#NUM!"},
      {"=GCD(2^53+2,4)", "#NUM!"},
      {"=GCD(2^53-2,4)", "2"},
      {"=COMBIN(5,2)", "10"},
      {"=PERMUT(5,2)", "20"},
      {"=COMBIN(5,0)", "1"},
      {"=COMBIN(2,5)", "#NUM!"},
      {"=COMBIN(5.9,2.9)", "10"},
      {"=COMBIN(5)", "#VALUE!"},
      {"=COMBIN(NA())", "#N/A"},
      {"=COMBIN(-1,0)", "#NUM!"},
      {"=COMBIN(60,30)", "118264581564861424"},
      {"=COMBIN(1E18,5E17)", "#NUM!"},
      {"=PERMUT(1E18,1E18)", "#NUM!"},
      {"=COMBIN(1E18,1)", "1e+18"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

TEST(RoundingFunctions, GcdReadsOnlyTheNumbersOfARange) {
  const std::vector<CellText> cells = {{"A1", "12"}, {"A2", "x"}, {"A3", "TRUE"}, {"A4", "18"}};
  EXPECT_EQ(eval_exact(cells, "=GCD(A1:A4)"), "6");
  EXPECT_EQ(eval_exact({{"A1", "12"}, {"A2", "=NA()"}}, "=LCM(A1:A2)"), "#N/A");
  // One cell's text converts as a typed one would.
  EXPECT_EQ(eval_exact({{"A1", "=\"3\""}}, "=LCM(A1,2)"), "6");
  EXPECT_EQ(eval_exact({{"A1", "x"}}, "=GCD(A1,2)"), "#VALUE!");
  // A range's texts are passed over, an array's are no numbers.
  const std::pair<const char*, const char*> arrays[] = {
      {"=LCM({2,\"a\"})", "#VALUE!"}, {"=GCD({4,\"a\"})", "#VALUE!"}, {"=LCM({2,\"\"})", "#VALUE!"},
      {"=LCM({\"6\"})", "#VALUE!"},   {"=GCD(A1:A1,{\"6\"})", "#VALUE!"}, {"=LCM(A1:A4,{2;3})", "36"},
      {"=GCD(Sheet1!A1:A4)", "6"},
  };
  for (const auto& [formula, want] : arrays) EXPECT_EQ(eval_exact(cells, formula), want) << formula;
}

// A date text with spaces around it reads as its date; when the step then fails, both other
// programs show #VALUE! (one never reads the date, the other fails with an invalid argument).
// A number text is read trimmed, a date or time text only as it stands, as the program that
// wrote the cached corpus reads them.
TEST(RoundingFunctions, PaddedDateTextIsNoNumber) {
  const std::vector<CellText> cells = {{"A1", "=\" 2024-01-10 \""}, {"A2", "=SQRT(-1)"}, {"A3", "=\" 12:30 \""}};
  const FormulaCase cases[] = {
      {"=FLOOR(A1,1)", "#VALUE!"},
      {"=CEILING(A1,7)", "#VALUE!"},
      {"=FLOOR(1,A1)", "#VALUE!"},
      {"=FLOOR(A1,A2)", "#VALUE!"},
      {"=EXP(A1)", "#VALUE!"},
      {"=SIGN(A1)", "#VALUE!"},
      {"=A3*1", "#VALUE!"},
      {"=FLOOR(\"2024-01-10\",1)", "45301"},
      {"=\"12:30\"*48", "25"},
      {"=FLOOR(\" 10 \",3)", "9"},
      {"=FLOOR(\" 10 \",0)", "#DIV/0!"},
      {"=FLOOR(\"2024-01-10\",0)", "#DIV/0!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
