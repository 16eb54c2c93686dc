// DOLLAR, FIXED, DOLLARDE, DOLLARFR and the thousands grouping.
#include <gtest/gtest.h>

#include "functions/formatted_numbers.h"
#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(FormattedNumberFunctions, Table) {
  const FnCase cases[] = {
      {"=DOLLAR(1234.567)", "\"$1,234.57\""},
      {"=DOLLAR(-1234.567)", "\"($1,234.57)\""},
      {"=DOLLAR(1234.567,-2)", "\"$1,200\""},
      {"=DOLLAR(5,0)", "\"$5\""},
      {"=DOLLAR(-0.001)", "\"$0.00\""},
      // Past 12 decimals the digits are zeros; more than 127 decimals is #VALUE!.
      {"=DOLLAR(1,20)", "\"$1.00000000000000000000\""},
      {"=FIXED(0.5,14,TRUE)", "\"0.50000000000000\""},
      {"=FIXED(1,127)=\"1.\"&REPT(\"0\",127)", "TRUE"},
      {"=FIXED(1,128)", "#VALUE!"},
      // Fifteen significant digits, the rest zeros, as numbers are shown.
      {"=FIXED(2^60)", "\"1,152,921,504,606,850,000.00\""},
      {"=DOLLAR(2^60,-3)", "\"$1,152,921,504,606,850,000\""},
      {"=FIXED(123456789.123456789,12,TRUE)", "\"123456789.123457000000\""},
      {"=FIXED(999999999999999.9,0)", "\"1,000,000,000,000,000\""},
      {"=FIXED(-9.99999999999999999E+20,0)", "\"-1,000,000,000,000,000,000,000\""},
      {"=LEN(FIXED(1E300,0,TRUE))=301", "TRUE"},
      {"=FIXED(1E300,0,TRUE)=\"1\"&REPT(\"0\",300)", "TRUE"},
      {"=DOLLAR(1,128)", "#VALUE!"},
      {"=DOLLAR(1,1E10)", "#VALUE!"},
      {"=DOLLAR(-5,-1)", "\"($10)\""},
      {"=DOLLAR(-4,-1)", "\"$0\""},
      {"=DOLLAR(123,-400)", "\"$0\""},
      {"=DOLLAR(123,-1E10)", "\"$0\""},  // decimals saturate, then negate without overflow
      {"=DOLLAR(1E21,-1)", "\"$1,000,000,000,000,000,000,000\""},
      {"=DOLLAR(\"x\")", "#VALUE!"},
      {"=DOLLAR()", "#VALUE!"},
      {"=DOLLAR(1,NA())", "#N/A"},
      {"=FIXED(1234.567)", "\"1,234.57\""},
      {"=FIXED(-1234.567,1)", "\"-1,234.6\""},
      {"=FIXED(1234.567,1,TRUE)", "\"1234.6\""},
      {"=FIXED(1234567,-3)", "\"1,235,000\""},
      {"=FIXED(-1500,-3)", "\"-2,000\""},
      // Halves away from zero, as ROUND takes them.
      {"=FIXED(2.5,0)", "\"3\""},
      {"=FIXED(-2.5,0)", "\"-3\""},
      {"=FIXED(3.5,0)", "\"4\""},
      {"=FIXED(2.675,2)", "\"2.68\""},
      {"=FIXED(0.125,2)", "\"0.13\""},
      {"=DOLLAR(0.125,2)", "\"$0.13\""},
      {"=DOLLAR(-0.5,0)", "\"($1)\""},
      {"=FIXED(999)", "\"999.00\""},
      {"=FIXED(1234,)", "\"1,234.00\""},
      {"=FIXED(-1234,-500)", "\"0\""},
      // A negative number that rounds to nothing shows no sign, whatever the decimals.
      {"=FIXED(-4,-1)", "\"0\""},
      {"=FIXED(-49,-2,TRUE)", "\"0\""},
      {"=FIXED(-0.4,0)", "\"0\""},
      {"=FIXED(-0.004,2)", "\"0.00\""},
      // Nor does a zero that carries a sign (-0, CEILING(-0.5,1), 0*-1).
      {"=FIXED(-0)", "\"0.00\""},
      {"=FIXED(CEILING(-0.5,1),0)", "\"0\""},
      {"=FIXED(0*-1,3,TRUE)", "\"0.000\""},
      {"=FIXED(-0,-1)", "\"0\""},
      {"=FIXED(-5,-1)", "\"-10\""},
      {"=FIXED(1,2,\"x\")", "#VALUE!"},
      {"=FIXED(1E999)", "\"inf\""},
      {"=DOLLARDE(1.02,16)", "1.125"},
      {"=DOLLARFR(1.125,16)", "1.02"},
      {"=DOLLARDE(1.02,0)", "#DIV/0!"},
      {"=DOLLARDE(1.02,0.9)", "#DIV/0!"},
      {"=DOLLARDE(1.02,-1)", "#NUM!"},
      {"=DOLLARDE(-1.02,16)", "-1.125"},
      // A fraction of 1 has no digits: the decimals stand as they are.
      {"=DOLLARDE(1.5,1)", "1.5"},
      {"=DOLLARFR(1.5,1)", "1.5"},
      {"=DOLLARDE(1.02,TRUE)", "#VALUE!"},
      {"=DOLLARDE(1.1,32)", "1.3125000000000002"},
      {"=DOLLARDE(1.02)", "#VALUE!"},
      {"=DOLLARFR(NA(),0)", "#N/A"},
      {"=DOLLARDE(1.5,1.7E308)", "#NUM!"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

TEST(FormattedNumberFunctions, ThousandsCommas) {
  EXPECT_EQ(functions::add_thousands_commas("-1234567.891"), "-1,234,567.891");
  EXPECT_EQ(functions::add_thousands_commas("999"), "999");
  EXPECT_EQ(functions::add_thousands_commas("1000"), "1,000");
  EXPECT_EQ(functions::add_thousands_commas("123456."), "123,456.");
  EXPECT_EQ(functions::add_thousands_commas(""), "");
}

}  // namespace
}  // namespace velmora_formula::testing
