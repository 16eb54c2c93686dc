// Hostile arguments to the second-level and engineering functions: infinite
// and NaN texts, counts near 2^63, whole columns. Each call answers or fails
// with an error value, in bounded time (and cleanly under the sanitizers).
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ExtraBadInput, Table) {
  const FnCase cases[] = {
      {"=COMBINA(\"inf\",1)=2^63", "TRUE"},
      {"=COMBINA(\"inf\",\"inf\")", "#NUM!"},
      {"=COMBINA(\"nan\",1)", "#NUM!"},
      {"=FACTDOUBLE(\"inf\")", "#NUM!"},
      {"=FACTDOUBLE(\"nan\")", "1"},
      {"=MULTINOMIAL(\"inf\")", "1"},
      {"=MULTINOMIAL(A1:A5,1E18,1E18)", "#NUM!"},
      {"=PERMUTATIONA(\"inf\",\"inf\")", "#NUM!"},
      {"=BITAND(\"inf\",1)", "1"},
      {"=BITLSHIFT(\"nan\",\"nan\")", "0"},
      {"=BITRSHIFT(1,\"-inf\")", "#NUM!"},
      {"=SERIESSUM(\"inf\",1,1,{1})", "#NUM!"},
      {"=SERIESSUM(2,\"nan\",1,A:A)", "#NUM!"},
      {"=LEN(BASE(\"inf\",2))", "64"},
      {"=BASE(\"nan\",2)", "#NUM!"},
      {"=BASE(1,2,\"inf\")", "#VALUE!"},
      {"=DECIMAL(\"1\",\"nan\")", "#NUM!"},
      {"=DEC2OCT(\"inf\")", "#NUM!"},
      {"=DEC2OCT(1,\"inf\")", "#NUM!"},
      {"=HEX2BIN(\"inf\")", "#NUM!"},
      {"=HEX2BIN(1,\"nan\")", "#NUM!"},
      {"=ISODD(\"inf\")", "TRUE"},
      {"=ISEVEN(\"nan\")", "TRUE"},
      {"=DOLLAR(\"inf\")", "\"$inf\""},
      {"=FIXED(\"nan\")", "\"NaN\""},
      {"=FIXED(1,\"-inf\")", "\"0\""},
      {"=FIXED(1234,\"inf\")", "\"1,234.000000000000\""},
      {"=DOLLARDE(\"inf\",16)", "#NUM!"},
      {"=DOLLARFR(1,\"inf\")", "#NUM!"},
      {"=REPLACE(\"abc\",\"inf\",\"inf\",\"x\")", "\"abcx\""},
      {"=REPLACE(\"abc\",\"nan\",1,\"x\")", "#VALUE!"},
      {"=UNICHAR(\"inf\")", "#VALUE!"},
      {"=ADDRESS(\"inf\",\"inf\")", "\"$MWLQKWV$9223372036854775807\""},
      {"=ADDRESS(\"nan\",1)", "#VALUE!"},
      {"=SPARKLINE(A:A)", "\"▁▃▅▆█\""},
      {"=TRIMMEAN(A:A,\"nan\")", "#NUM!"},
      {"=PERCENTRANK(A:A,\"nan\")", "#N/A"},
      {"=PERCENTRANK(A:A,3,\"inf\")", "0.5"},
      {"=RANK.AVG(\"nan\",A:A)", "#N/A"},
      {"=SUMSQ(A:A,\"inf\")", "55"},  // a text given directly is skipped
      {"=SUMXMY2(A:A,A:A)", "0"},
      {"=CONVERT(\"inf\",\"m\",\"km\")", "#NUM!"},
      {"=CONVERT(\"nan\",\"C\",\"F\")", "#NUM!"},
      {"=IMSUM(A:A)", "\"15\""},
      {"=IMABS(\"inf\")", "#NUM!"},
      {"=IMPOWER(\"1+i\",\"inf\")", "\"NaN+NaNi\""},
      {"=IMEXP(\"nan\")", "#NUM!"},
      {"=IMSIN(\"infi\")", "#NUM!"},
      {"=ARRAYTOTEXT(A:A)", "\"1, 2, 3, 4, 5\""},
      {"=ARRAYTOTEXT(A1,\"inf\")", "#VALUE!"},
  };
  const std::vector<CellText> cells = {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}, {"A5", "5"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
