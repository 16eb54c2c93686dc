// CEILING.PRECISE, ISO.CEILING, FLOOR.PRECISE, CEILING.MATH, FLOOR.MATH and the base-to-base texts.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(SignificanceRadix, Table) {
  const std::vector<CellText> cells = {{"A1", "=NA()"}};
  const FormulaCase cases[] = {
      {"=CEILING.PRECISE(4.3)", "5"},
      {"=CEILING.PRECISE(-4.3)", "-4"},
      {"=CEILING.PRECISE(4.3,-2)", "6"},
      {"=FLOOR.PRECISE(-4.3,2)", "-6"},
      {"=FLOOR.PRECISE(4.3)", "4"},
      {"=ISO.CEILING(7,0)", "0"},
      {"=FLOOR.PRECISE(7,0)", "0"},
      {"=ISO.CEILING(-7.5,2)", "-6"},
      {"=CEILING.PRECISE()", "#VALUE!"},
      {"=CEILING.PRECISE(A1,0)", "#N/A"},
      {"=FLOOR.PRECISE(1E308,1E-308)", "#NUM!"},
      {"=CEILING.PRECISE(0.7,0.1)", "0.7"},
      {"=FLOOR.PRECISE(7.1,0.1)", "7.1"},
      {"=ISO.CEILING(0.7,-0.1)", "0.7"},
      {"=CEILING.MATH(24.3,5)", "25"},
      {"=CEILING.MATH(6.7)", "7"},
      {"=CEILING.MATH(-8.1,2)", "-8"},
      {"=CEILING.MATH(-5.5,2,-1)", "-6"},
      {"=CEILING.MATH(5.5,-2,1)", "6"},
      {"=FLOOR.MATH(24.3,5)", "20"},
      {"=FLOOR.MATH(-8.1,2)", "-10"},
      {"=FLOOR.MATH(-5.5,2,-1)", "-4"},
      {"=FLOOR.MATH(5.5,2,1)", "4"},
      {"=FLOOR.MATH(7,0)", "0"},
      {"=CEILING.MATH(A1)", "#N/A"},
      {"=BIN2HEX(11111111)", "\"FF\""},
      {"=BIN2OCT(1010)", "\"12\""},
      {"=OCT2BIN(17)", "\"1111\""},
      {"=BIN2HEX(1010,4)", "\"000A\""},
      {"=BIN2HEX(1010,0)", "#NUM!"},
      {"=BIN2HEX(11111111,1)", "#NUM!"},
      {"=BIN2HEX(1010,11)", "#NUM!"},
      {"=BIN2OCT(102)", "#NUM!"},
      {"=OCT2BIN(8)", "#NUM!"},
      {"=BIN2OCT(-101)", "#NUM!"},
      {"=BIN2OCT(1111111111)", "\"7777777777\""},
      {"=BIN2HEX(1111111111)", "\"FFFFFFFFFF\""},
      {"=BIN2HEX(1000000000,3)", "\"FFFFFFFE00\""},
      {"=OCT2BIN(\"7777777000\")", "\"1000000000\""},
      {"=OCT2BIN(\"7777776777\")", "#NUM!"},
      {"=BIN2HEX(TRUE)", "#VALUE!"},
      {"=BIN2HEX(B9)", "\"0\""},
      {"=BIN2HEX(A1)", "#N/A"},
      {"=BIN2HEX(\" 101 \")", "\"5\""},
      {"=BIN2HEX()", "#VALUE!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
