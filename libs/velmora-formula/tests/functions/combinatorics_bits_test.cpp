// Double factorial, combinations and permutations with repetition, the
// multinomial, the bit operations, DELTA, GESTEP and SERIESSUM.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(CombinatoricsBitFunctions, Table) {
  const FnCase cases[] = {
      {"=FACTDOUBLE(-1)", "1"},
      {"=FACTDOUBLE(0)", "1"},
      {"=FACTDOUBLE(6)", "48"},
      {"=FACTDOUBLE(7.9)", "105"},
      {"=FACTDOUBLE(-2)", "#NUM!"},
      {"=FACTDOUBLE(301)", "#NUM!"},
      {"=FACTDOUBLE(300)>1E307", "TRUE"},
      {"=FACTDOUBLE(1E300)", "#NUM!"},
      {"=COMBINA(4,3)", "20"},
      {"=COMBINA(0,0)", "1"},
      {"=COMBINA(0,2)", "#NUM!"},
      {"=COMBINA(3,0)", "1"},
      {"=COMBINA(10,3)", "220"},
      {"=COMBINA(-1,2)", "#NUM!"},
      {"=COMBINA(2,-1)", "#NUM!"},
      {"=COMBINA(1,1E18)", "1"},
      {"=COMBINA(2,1E18)=1E18", "TRUE"},
      {"=COMBINA(9E18,9E18)", "#NUM!"},  // overflows after a few factors, no long walk
      {"=COMBINA(NA(),-1)", "#N/A"},
      {"=PERMUTATIONA(3,2)", "9"},
      {"=PERMUTATIONA(0,0)", "1"},
      {"=PERMUTATIONA(10,400)", "#NUM!"},
      {"=PERMUTATIONA(-1,2)", "#NUM!"},
      {"=MULTINOMIAL(2,3,4)", "1260"},
      {"=MULTINOMIAL()", "1"},
      {"=MULTINOMIAL(\"2\",3)", "10"},  // a text written in the formula is its number
      {"=MULTINOMIAL(-0.5)", "#NUM!"},  // refused for its sign before it is made whole
      {"=MULTINOMIAL(-1)", "#NUM!"},
      {"=MULTINOMIAL({1,2},A1,TRUE)", "60"},
      {"=MULTINOMIAL(100,71)", "1.5635474518259878e+49"},
      {"=MULTINOMIAL(9E18,9E18)", "#NUM!"},  // the sum saturates, the factorial stops at infinity
      {"=MULTINOMIAL(A1:A3,A5)", "#N/A"},
      {"=BITAND(5,3)", "1"},
      {"=BITOR(5,3)", "7"},
      {"=BITXOR(5,3)", "6"},
      {"=BITAND(-1,3)", "#NUM!"},
      {"=BITOR(3,-1)", "#NUM!"},
      // Operands below 2^48 only, as both other programs take them.
      {"=BITOR(2^48-1,1)", "281474976710655"},
      {"=BITAND(2^48,3)", "#NUM!"},
      {"=BITXOR(1,2^48+1)", "#NUM!"},
      {"=BITRSHIFT(2^48,1)", "#NUM!"},
      {"=BITLSHIFT(2^47,1)", "281474976710656"},
      {"=BITAND(5)", "#VALUE!"},
      {"=BITLSHIFT(1,53)=2^53", "TRUE"},
      {"=BITLSHIFT(1,54)", "#NUM!"},
      {"=BITLSHIFT(1,-54)", "#NUM!"},
      {"=BITLSHIFT(4,-2)", "1"},
      {"=BITRSHIFT(4,-2)", "16"},
      {"=BITRSHIFT(13,2)", "3"},
      {"=BITLSHIFT(2^47,16)=2^63", "TRUE"},
      {"=BITLSHIFT(-1,1)", "#NUM!"},
      // A negative fraction is negative, not truncated to 0.
      {"=BITAND(-0.5,1)", "#NUM!"},
      {"=BITXOR(5,-0.5)", "#NUM!"},
      {"=BITLSHIFT(-0.1,1)", "#NUM!"},
      {"=BITRSHIFT(-0.5,-2)", "#NUM!"},
      {"=BITOR(0.9,2)", "2"},
      {"=BITLSHIFT(1,1E10)", "#NUM!"},
      // Equal only when exactly equal, as both widely used spreadsheet programs compare.
      {"=DELTA(1,1+1E-13)", "0"},
      {"=DELTA(3+1E-15,3)", "0"},
      {"=DELTA(0.1+0.2,0.3)", "0"},
      {"=DELTA(1,1.000001)", "0"},
      {"=DELTA(5)", "0"},
      {"=DELTA(0)", "1"},
      {"=GESTEP(0)", "1"},
      {"=GESTEP(-1)", "0"},
      {"=GESTEP(5,5)", "1"},
      {"=GESTEP(4.9,5)", "0"},
      {"=DELTA(NA(),1)", "#N/A"},
      {"=SERIESSUM(2,1,1,{1,1})", "6"},
      {"=SERIESSUM(0,-1,1,{1})", "#NUM!"},
      {"=SERIESSUM(2,0,2)", "0"},
      // A text, an empty cell or FALSE among the coefficients is a 0 term in its place.
      {"=SERIESSUM(2,1,1,{1,\"x\",1})", "10"},
      {"=SERIESSUM(2,1,1,{\"x\",1})", "4"},
      {"=SERIESSUM(2,1,1,{FALSE,1})", "4"},
      {"=SERIESSUM(2,1,1,A6:A8)", "8"},
      {"=SERIESSUM(2,1,1,A7:A8)", "4"},
      {"=SERIESSUM(2,1,1,A4:A5)", "#DIV/0!"},
      {"=SERIESSUM(2,1)", "#VALUE!"},
      // n or m left out between commas reads as 0.
      {"=SERIESSUM(2,,1,{1,1})", "3"},
      {"=SERIESSUM(2,1,,{1,1})", "4"},
      {"=SERIESSUM(0.5,0,1,A1:A3)", "1.75"},
  };
  const std::vector<CellText> cells = {
      {"A1", "1"}, {"A2", "1"}, {"A3", "1"}, {"A4", "=1/0"}, {"A5", "=NA()"}, {"A6", "x"}, {"A8", "1"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
