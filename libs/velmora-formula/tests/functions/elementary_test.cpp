// Elementary and trigonometric functions: results, domain errors, argument
// reading order and the non-finite result check.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ElementaryFunctions, Table) {
  const FormulaCase cases[] = {
      {"=ABS(-2,5)", "#VALUE!"},
      {"=ABS(-3,NA())", "#VALUE!"},
      {"=ABS()", "#VALUE!"},
      {"=ABS(\"x\")", "#VALUE!"},
      {"=SIGN(-0.0)", "0"},
      {"=SIGN(\"-2\")", "-1"},
      {"=SIGN(\"nan\")", "#VALUE!"},
      {"=PI(1,2)", "#VALUE!"},
      {"=LOG(8,2)", "3"},
      {"=LOG(100)", "2"},
      {"=LOG(10,1)", "#NUM!"},
      {"=LOG(10,)", "#NUM!"},
      {"=LOG(0,10)", "#NUM!"},
      {"=LOG(NA(),0)", "#N/A"},
      {"=LN(1)", "0"},
      {"=LN(-1)", "#NUM!"},
      {"=LN(0)", "#NUM!"},
      {"=LOG10(1000)", "3"},
      {"=SQRT(-1)", "#NUM!"},
      {"=SQRT(16)", "4"},
      {"=SQRTPI(1)", "1.7724538509055159"},
      {"=SQRTPI(-1)", "#NUM!"},
      {"=POWER(0,0)", "1"},
      {"=POWER(2,0.5)", "1.4142135623730951"},
      {"=POWER(-8,1/3)", "#NUM!"},
      {"=POWER(0,-1)", "#NUM!"},
      {"=POWER(10,400)", "#NUM!"},
      {"=POWER(2)", "#VALUE!"},
      {"=ASIN(1.0000001)", "#NUM!"},
      {"=ACOS(-1)", "3.141592653589793"},
      {"=ATAN2(1,1)", "0.7853981633974483"},
      {"=ATAN2(-1,0)", "3.141592653589793"},
      {"=ATAN2(0,-1)", "-1.5707963267948966"},
      {"=ATAN2(0,0)", "#DIV/0!"},
      {"=DEGREES(PI())", "180"},
      {"=RADIANS(180)", "3.141592653589793"},
      {"=TAN(PI()/2)", "16331239353195370"},
      {"=EXP(710)", "#NUM!"},
      {"=COSH(1000)", "#NUM!"},
      {"=TANH(1000)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

TEST(ElementaryFunctions, RangeArgumentReadsItsTopLeftCell) {
  EXPECT_EQ(eval_exact({{"A1", "-4"}, {"A2", "9"}}, "=ABS(A1:A2)"), "4");
  EXPECT_EQ(eval_exact({{"A1", "=1/0"}}, "=SQRT(A1)"), "#DIV/0!");
}

TEST(ElementaryFunctions, NegativeZeroIsNotBelowZero) {
  EXPECT_EQ(eval_exact({}, "=1/SQRT(-0.0)"), "#DIV/0!");
  EXPECT_EQ(eval_exact({}, "=EXP(709)"), "8.218407461554972e+307");
}

}  // namespace
}  // namespace velmora_formula::testing
