// Hostile arguments to the second-level and engineering functions: infinite
// and NaN texts, counts near 2^63, whole columns. Each call answers or fails
// with an error value, in bounded time (and cleanly under the sanitizers).
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ExtraBadInput, Table) {
  const FnCase cases[] = {
      {"=COMBINA(1E999,1)=2^63", "TRUE"},
      {"=COMBINA(1E999,1E999)", "#NUM!"},
      {"=COMBINA(\"nan\",1)", "#VALUE!"},
      {"=FACTDOUBLE(1E999)", "#NUM!"},
      {"=FACTDOUBLE(\"nan\")", "#VALUE!"},
      {"=MULTINOMIAL(\"inf\")", "#VALUE!"},
      {"=MULTINOMIAL(A1:A5,1E18,1E18)", "#NUM!"},
      {"=PERMUTATIONA(1E999,1E999)", "#NUM!"},
      {"=BITAND(1E999,1)", "#NUM!"},
      {"=BITLSHIFT(\"nan\",\"nan\")", "#VALUE!"},
      {"=BITRSHIFT(1,-1E999)", "#NUM!"},
      {"=SERIESSUM(1E999,1,1,{1})", "#NUM!"},
      {"=SERIESSUM(2,\"nan\",1,A:A)", "#VALUE!"},
      {"=BASE(1E999,2)", "#NUM!"},
      {"=BASE(\"nan\",2)", "#VALUE!"},
      {"=BASE(1,2,1E999)", "#NUM!"},
      {"=DECIMAL(\"1\",\"nan\")", "#VALUE!"},
      {"=DEC2OCT(1E999)", "#NUM!"},
      {"=DEC2OCT(1,1E999)", "#NUM!"},
      {"=HEX2BIN(1E999)", "#NUM!"},
      {"=HEX2BIN(1,\"nan\")", "#VALUE!"},
      {"=ISODD(1E999)", "TRUE"},
      {"=ISEVEN(\"nan\")", "#VALUE!"},
      {"=DOLLAR(1E999)", "\"$inf\""},
      {"=FIXED(\"nan\")", "#VALUE!"},
      {"=FIXED(1,-1E999)", "\"0\""},
      {"=FIXED(1234,1E999)", "#VALUE!"},  // more than 127 decimals
      {"=DOLLARDE(1E999,16)", "#NUM!"},
      {"=DOLLARFR(1,1E999)", "#NUM!"},
      {"=REPLACE(\"abc\",1E999,1E999,\"x\")", "\"abcx\""},
      {"=REPLACE(\"abc\",\"nan\",1,\"x\")", "#VALUE!"},
      {"=UNICHAR(1E999)", "#VALUE!"},
      {"=ADDRESS(1E999,1E999)", "\"$MWLQKWV$9223372036854775807\""},
      {"=ADDRESS(\"nan\",1)", "#VALUE!"},
      {"=SPARKLINE(A:A)", "\"▁▃▅▆█\""},
      {"=TRIMMEAN(A:A,\"nan\")", "#VALUE!"},
      {"=PERCENTRANK(A:A,\"nan\")", "#VALUE!"},
      {"=PERCENTRANK(A:A,3,1E999)", "0.5"},
      {"=RANK.AVG(\"nan\",A:A)", "#VALUE!"},
      {"=SUMSQ(A:A,\"inf\")", "#VALUE!"},  // a text given directly must read as a number
      {"=SUMXMY2(A:A,A:A)", "0"},
      {"=CONVERT(1E999,\"m\",\"km\")", "#NUM!"},
      {"=CONVERT(\"nan\",\"C\",\"F\")", "#VALUE!"},
      {"=IMSUM(A:A)", "\"15\""},
      {"=IMABS(\"inf\")", "#NUM!"},
      {"=IMPOWER(\"1+i\",1E999)", "#NUM!"},
      {"=IMEXP(\"nan\")", "#NUM!"},
      {"=IMSIN(\"infi\")", "#NUM!"},
      {"=ARRAYTOTEXT(A:A)", "\"1, 2, 3, 4, 5\""},
      {"=ARRAYTOTEXT(A1,1E999)", "#VALUE!"},
  };
  const std::vector<CellText> cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}, {"A5", "5"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
