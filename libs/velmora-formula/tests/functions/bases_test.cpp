// BASE, DECIMAL, DEC2OCT, OCT2DEC and the digit-text conversions HEX2BIN,
// HEX2OCT and OCT2HEX.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(BaseFunctions, Table) {
  const FnCase cases[] = {
      {"=BASE(255,16)", "\"FF\""},
      {"=BASE(255,2,10)", "\"0011111111\""},
      {"=BASE(0,2)", "\"0\""},
      {"=BASE(7.9,2)", "\"111\""},
      {"=BASE(-1,2)", "#NUM!"},
      {"=BASE(-0.5,2)", "\"0\""},
      {"=BASE(10,37)", "#NUM!"},
      {"=BASE(10,1)", "#NUM!"},
      {"=BASE(10,-16)", "#NUM!"},
      {"=BASE(255,16,1)", "\"FF\""},
      {"=BASE(35,36)", "\"Z\""},
      {"=BASE(1E300,36)", "\"3W5E11264SGSF\""},  // saturates at 2^64 - 1
      {"=BASE(1,2,-3)", "\"1\""},
      {"=BASE(1,2,40000)", "#VALUE!"},  // the padding would pass the text limit
      {"=LEN(BASE(1,2,32767))", "32767"},
      {"=BASE(NA(),1)", "#N/A"},
      {"=BASE(-1,NA())", "#N/A"},
      {"=BASE(1)", "#VALUE!"},
      {"=DECIMAL(\"ff\",16)", "255"},
      {"=DECIMAL(\" +FF \",16)", "255"},
      {"=DECIMAL(\"-1\",10)", "#NUM!"},
      {"=DECIMAL(\"\",10)", "#NUM!"},
      {"=DECIMAL(\"+\",10)", "#NUM!"},
      {"=DECIMAL(101,2)", "5"},
      {"=DECIMAL(\"12\",2)", "#NUM!"},
      {"=DECIMAL(\"zz\",36)", "1295"},
      {"=DECIMAL(\"1 0\",2)", "#NUM!"},
      {"=DECIMAL(\"FFFFFFFFFFFFFFFF\",16)=2^64", "TRUE"},
      {"=DECIMAL(\"10000000000000000\",16)", "#NUM!"},
      {"=DECIMAL(\"1\",37)", "#NUM!"},
      {"=DECIMAL(NA(),37)", "#N/A"},
      {"=DECIMAL(\"1\")", "#VALUE!"},
      {"=DEC2OCT(8)", "\"10\""},
      {"=DEC2OCT(8,4)", "\"0010\""},
      {"=DEC2OCT(8,1)", "\"10\""},
      {"=DEC2OCT(8,-2)", "\"10\""},
      {"=DEC2OCT(-1)", "#NUM!"},
      {"=DEC2OCT(-1,NA())", "#NUM!"},
      {"=DEC2OCT(8,NA())", "#N/A"},
      {"=DEC2OCT(0)", "\"0\""},
      {"=DEC2OCT(1,1E12)", "#VALUE!"},
      {"=OCT2DEC(\"17\")", "15"},
      {"=OCT2DEC(\"-17\")", "-15"},
      {"=OCT2DEC(\"8\")", "#NUM!"},
      {"=OCT2DEC(\"7777777777\")", "1073741823"},
      {"=OCT2DEC(17)", "15"},
      {"=OCT2DEC(\" 17 \")", "15"},
      {"=OCT2DEC(\"\")", "#NUM!"},
      {"=OCT2DEC(\"1000000000000000000000\")", "#NUM!"},
      {"=HEX2BIN(\"FF\")", "\"11111111\""},
      {"=HEX2BIN(\"f\",8)", "\"00001111\""},
      {"=HEX2OCT(\"1F\")", "\"37\""},
      {"=OCT2HEX(17)", "\"F\""},
      {"=OCT2HEX(\"7777777777\")", "\"3FFFFFFF\""},
      {"=OCT2HEX(\"77777777777\")", "#NUM!"},  // eleven characters
      {"=HEX2BIN(\"FFFFFFFFFF\")", "\"1111111111111111111111111111111111111111\""},
      {"=HEX2BIN(\"F\",0)", "#NUM!"},
      {"=HEX2BIN(\"FF\",7)", "#NUM!"},
      {"=HEX2BIN(\"1\",11)", "#NUM!"},
      {"=HEX2BIN(\"1\",10)", "\"0000000001\""},
      {"=HEX2OCT(\"-1\")", "#NUM!"},
      {"=HEX2OCT(\"1.5\")", "#NUM!"},
      {"=HEX2OCT(\"G\")", "#NUM!"},
      {"=HEX2OCT(A1)", "#NUM!"},
      {"=HEX2OCT(TRUE)", "#NUM!"},
      {"=HEX2OCT(\" 10 \")", "\"20\""},
      {"=HEX2OCT()", "#VALUE!"},
      {"=HEX2OCT(NA())", "#N/A"},
      {"=HEX2OCT(\"1\",NA())", "#N/A"},
      {"=HEX2OCT(\"G\",NA())", "#N/A"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
