// Where the distribution, security and forecast names sit in the dispatch chain.
#include <gtest/gtest.h>

#include <string>

#include "velmora/formula/function_table.h"

namespace velmora_formula::functions {
namespace {

TEST(StatisticsFinanceLevels, EachNameAtItsLevel) {
  const char* extra[] = {
      "ERF", "ERFC", "CONFIDENCE", "CONFIDENCE.NORM", "FISHER", "FISHERINV", "GAUSS", "LOGNORM.DIST",
      "LOGNORMDIST", "NORM.DIST", "NORM.S.DIST", "NORM.S.INV", "NORMDIST", "NORMSDIST", "NORMSINV",
      "PHI", "STEYX", "Z.TEST", "ZTEST", "CHIDIST", "CHISQ.DIST", "CHISQ.DIST.RT", "EXPON.DIST",
      "EXPONDIST", "GAMMA", "GAMMALN", "GAMMALN.PRECISE", "T.DIST", "T.DIST.2T", "WEIBULL",
      "WEIBULL.DIST", "BINOM.DIST", "BINOMDIST", "HYPGEOM.DIST", "HYPGEOMDIST", "NEGBINOM.DIST",
      "NEGBINOMDIST", "POISSON", "POISSON.DIST", "PROB", "COUPDAYBS", "COUPDAYS", "COUPDAYSNC",
      "COUPNCD", "COUPNUM", "COUPPCD", "ACCRINT", "ACCRINTM", "DURATION", "MDURATION", "PRICE",
      "PRICEMAT", "YIELD", "YIELDMAT", "DISC", "INTRATE", "PRICEDISC", "RECEIVED", "TBILLEQ",
      "TBILLPRICE", "TBILLYIELD", "YIELDDISC", "AMORDEGRC", "AMORLINC", "CUMIPMT", "CUMPRINC", "DB",
      "PDURATION", "RRI", "FORECAST.ETS"};
  for (const char* name : extra) {
    const std::uint32_t i = find_function(name);
    ASSERT_NE(i, kNoFunction) << name;
    EXPECT_EQ(function_row(i).level, Level::Extra) << name;
    EXPECT_EQ(function_row(i).min_args, 0) << name;
    EXPECT_FALSE(function_row(i).unchecked) << name;
  }
  const std::pair<const char*, Level> others[] = {
      {"ODDLPRICE", Level::StatsFinance}, {"ODDLYIELD", Level::StatsFinance},
      {"ODDFPRICE", Level::OddBond},      {"ODDFYIELD", Level::OddBond},
      {"ERF.PRECISE", Level::Engineering}, {"ERFC.PRECISE", Level::Engineering},
      {"BESSELI", Level::Engineering},    {"BESSELJ", Level::Engineering},
      {"BESSELK", Level::Engineering},    {"BESSELY", Level::Engineering},
  };
  for (const auto& [name, level] : others) {
    const std::uint32_t i = find_function(name);
    ASSERT_NE(i, kNoFunction) << name;
    EXPECT_EQ(function_row(i).level, level) << name;
  }
}

}  // namespace
}  // namespace velmora_formula::functions
