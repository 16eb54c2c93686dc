// Where the third-level names sit in the dispatch chain, and what the later
// levels' answers look like when reached by name.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {
namespace {

TEST(ThirdLevelDispatch, EachNameAtItsLevel) {
  const char* names[] = {
      "DAVERAGE", "DCOUNT", "DCOUNTA", "DGET", "DMAX", "DMIN", "DPRODUCT", "DSTDEV", "DSTDEVP",
      "DSUM", "DVAR", "DVARP", "MDETERM", "MINVERSE", "MMULT", "MUNIT", "DATEVALUE", "TIMEVALUE",
      "NETWORKDAYS.INTL", "WORKDAY.INTL", "AVERAGEA", "MAXA", "MINA", "STDEVA", "STDEVPA", "VARA",
      "VARPA", "SKEW.P", "PERCENTILE.EXC", "QUARTILE.EXC", "PERCENTRANK.EXC", "AGGREGATE",
      "BETA.INV", "BETAINV", "BINOM.INV", "CRITBINOM", "CHISQ.INV", "CHISQ.INV.RT", "CHIINV",
      "CONFIDENCE.T", "F.INV", "F.INV.RT", "FINV", "GAMMA.INV", "GAMMAINV", "LOGNORM.INV",
      "LOGINV", "NORM.INV", "NORMINV", "T.INV", "T.INV.2T", "TINV", "BETA.DIST", "BETADIST",
      "BINOM.DIST.RANGE", "CHISQ.TEST", "CHITEST", "F.DIST", "F.DIST.RT", "FDIST", "F.TEST",
      "FTEST", "GAMMA.DIST", "GAMMADIST", "T.DIST.RT", "T.TEST", "TTEST", "CEILING.PRECISE",
      "ISO.CEILING", "FLOOR.PRECISE", "BIN2HEX", "BIN2OCT", "OCT2BIN", "VDB", "ISPMT", "XNPV",
      "XIRR", "ODDLPRICE", "ODDLYIELD"};
  for (const char* name : names) {
    const std::uint32_t i = find_function(name);
    ASSERT_NE(i, kNoFunction) << name;
    EXPECT_EQ(function_row(i).level, Level::StatsFinance) << name;
    // Arguments are counted as they are read, so an earlier error wins.
    EXPECT_EQ(function_row(i).min_args, 0) << name;
    EXPECT_FALSE(function_row(i).unchecked) << name;
  }
  const std::pair<const char*, Level> later[] = {
      {"SEQUENCE", Level::Excel365},    {"REGEXTEST", Level::Regex},
      {"REGEXREPLACE", Level::Regex},   {"ODDFPRICE", Level::OddBond},
      {"ODDFYIELD", Level::OddBond},    {"BESSELJ", Level::Engineering},
  };
  for (const auto& [name, level] : later) {
    const std::uint32_t i = find_function(name);
    ASSERT_NE(i, kNoFunction) << name;
    EXPECT_EQ(function_row(i).level, level) << name;
  }
  for (const char* name : {"NOSUCHFUNCTION", "NORM.INV2"}) {
    EXPECT_EQ(find_function(name), kNoFunction) << name;
  }
}

TEST(ThirdLevelDispatch, ArrayAnswersCutToTheirTopLeft) {
  const std::vector<ArgValue> three = {ArgValue(CellValue::from_number(3))};
  auto r = call_function_inner("SEQUENCE", three);
  ASSERT_TRUE(std::holds_alternative<CellValue>(r));
  EXPECT_EQ(std::get<CellValue>(r).number(), 1);
  const std::vector<ArgValue> na = {ArgValue(CellValue::from_error(CellError::Na))};
  auto v = call_function_inner("VDB", na);
  ASSERT_TRUE(std::holds_alternative<CellValue>(v) || std::holds_alternative<CellError>(v));
  const CellError e = std::holds_alternative<CellError>(v) ? std::get<CellError>(v)
                                                           : std::get<CellValue>(v).error();
  EXPECT_EQ(e, CellError::Na);
}

}  // namespace
}  // namespace velmora_formula::functions
