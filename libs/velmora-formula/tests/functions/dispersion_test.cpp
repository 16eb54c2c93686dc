// Dispersion, shape and two-variable statistics: the two ways of pairing
// data, spread tolerances and the errors of too few values.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(DispersionStatistics, Table) {
  const FormulaCase cases[] = {
      {"=VAR(1,2,3,4)", "1.6666666666666667"},
      {"=VAR.S(1,2,3,4)", "1.6666666666666667"},
      {"=VAR.P(1,2,3,4)", "1.25"},
      {"=VARP(1,2,3,4)", "1.25"},
      {"=STDEV(2,4,4,4,5,5,7,9)", "2.138089935299395"},
      {"=STDEV.P(2,4,4,4,5,5,7,9)", "2"},
      {"=STDEVP(2,4,4,4,5,5,7,9)", "2"},
      {"=VAR(5)", "#DIV/0!"},
      {"=VARP(5)", "0"},
      {"=VAR()", "#DIV/0!"},
      {"=STDEVP()", "#DIV/0!"},
      {"=STDEV.S(1,\"x\")", "#VALUE!"},
      {"=AVEDEV(1,2,3,4)", "1"},
      {"=AVEDEV()", "#NUM!"},
      {"=DEVSQ(1,2,3,4)", "5"},
      {"=DEVSQ()", "0"},
      {"=GEOMEAN(1,4)", "2"},
      {"=GEOMEAN(1,0)", "#NUM!"},
      {"=GEOMEAN()", "#NUM!"},
      {"=HARMEAN(1,4)", "1.6"},
      {"=HARMEAN(-1,4)", "#NUM!"},
      {"=SKEW(1,2,3)", "0"},
      {"=SKEW(1,2)", "#DIV/0!"},
      {"=SKEW(2,2,2)", "#DIV/0!"},
      {"=KURT(1,2,3)", "#DIV/0!"},
      {"=STANDARDIZE(5,3,2)", "1"},
      {"=STANDARDIZE(5,3,0)", "#NUM!"},
      {"=STANDARDIZE(5,3)", "#VALUE!"},
      {"=STANDARDIZE(NA())", "#N/A"},
      {"=COVAR({1,2,3},{1,2,4})", "1"},
      {"=COVARIANCE.P({1,2,3},{1,2,4})", "1"},
      {"=COVARIANCE.S({1,2,3},{1,2,4})", "1.5"},
      {"=COVARIANCE.S({1},{2})", "#DIV/0!"},
      {"=COVAR({1},{2})", "0"},
      {"=COVAR({\"a\"},{2})", "#DIV/0!"},
      {"=COVAR({1,2})", "#VALUE!"},
      {"=PEARSON({1,2,3},{5,5,5})", "#DIV/0!"},
      {"=SLOPE({2,4,6},{1,2,3})", "2"},
      {"=INTERCEPT({2,4,6},{1,2,3})", "0"},
      {"=FORECAST(4,{2,4,6},{1,2,3})", "8"},
      {"=FORECAST.LINEAR(4,{2,4,6},{1,2,3})", "8"},
      {"=SLOPE({1,2},{3,3})", "#DIV/0!"},
      {"=SLOPE({1},{3})", "#DIV/0!"},
      {"=FORECAST(1,{2},{1})", "#DIV/0!"},
      {"=FORECAST({2,4,6},{1,2,3})", "#VALUE!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

double number_of(const std::string& shown) {
  double x = 0;
  auto res = std::from_chars(shown.data(), shown.data() + shown.size(), x);
  EXPECT_EQ(res.ec, std::errc()) << shown;
  return x;
}

TEST(DispersionStatistics, ShapeStatisticsWithinRounding) {
  EXPECT_NEAR(number_of(eval_exact({}, "=SKEW(1,2,4)")), 0.9352195295828241, 1e-14);
  EXPECT_NEAR(number_of(eval_exact({}, "=KURT(1,2,3,4)")), -1.2, 1e-14);
  EXPECT_NEAR(number_of(eval_exact({}, "=RSQ({1,2,3},{1,2,4})")), 0.9642857142857141, 1e-14);
}

// Spread is whether the numbers differ, not how much: data on the scale of 1E-7 has its
// slope, correlation and shape, and equal numbers whose mean is not exactly one of them
// (0.1 three times) have none.
TEST(DispersionStatistics, SpreadIsAnyDifferenceAtAnyScale) {
  const std::string x = "{1E-7,2E-7,3E-7,4E-7}", y = "{2E-7,4E-7,5E-7,9E-7}";
  const struct {
    std::string formula;
    double expected;
  } scaled[] = {
      {"=SLOPE(" + y + "," + x + ")", 2.2},
      {"=INTERCEPT(" + y + "," + x + ")", -5e-8},
      {"=FORECAST(5E-7," + y + "," + x + ")", 1.05e-6},
      {"=CORREL(" + x + "," + y + ")", 0.964763821237732},
      {"=PEARSON(" + x + "," + y + ")", 0.964763821237732},
      {"=RSQ(" + y + "," + x + ")", 0.930769230769231},
      {"=STEYX(" + y + "," + x + ")", 9.486832980505139e-08},
      {"=INDEX(LINEST(" + y + "," + x + "),1)", 2.2},
      {"=SKEW(1E-7,2E-7,3E-7,10E-7)", 1.7636326148038877},
      {"=SKEW.P(1E-7,2E-7,3E-7,10E-7)", 1.0182337649086284},
      {"=KURT(1E-7,2E-7,3E-7,10E-7,4E-7)", 3.152},
  };
  for (const auto& c : scaled) {
    EXPECT_NEAR(number_of(eval_exact({}, c.formula)), c.expected, 1e-12 * std::fabs(c.expected)) << c.formula;
  }
  const char* level[] = {
      "=SKEW(0.1,0.1,0.1)",          "=SKEW.P(0.1,0.1,0.1)",           "=KURT(0.1,0.1,0.1,0.1)",
      "=SLOPE({1,2,3},{0.1,0.1,0.1})", "=CORREL({0.1,0.1,0.1},{1,2,3})", "=RSQ({1,2,3},{0.1,0.1,0.1})",
      "=STEYX({1,2,3},{0.1,0.1,0.1})", "=FORECAST(1,{1,2,3},{0.1,0.1,0.1})",
  };
  for (const char* f : level) EXPECT_EQ(eval_exact({}, f), "#DIV/0!") << f;
  // LINEST leaves such an x out of its fit: slope 0, not the rounding's slope.
  EXPECT_EQ(eval_exact({}, "=LINEST({1,2,3},{0.1,0.1,0.1})"), "0");
}

// Numbers far from 0 that differ by a few units (1E14 plus up to 1.5) keep the digits of their
// spread and shape: a mean rounded to a number of that size would be off by a hundredth of it.
TEST(DispersionStatistics, DataFarFromZeroKeepsItsSpread) {
  const std::string x =
      "{100000000000001,100000000000000,100000000000000.5,100000000000000.5,100000000000001,"
      "100000000000000.25,100000000000001,100000000000001.5,100000000000001,100000000000000.25,"
      "100000000000001,100000000000000}";
  const std::string y =
      "{100000000000002.5,100000000000000,100000000000001,100000000000001.5,100000000000002,"
      "100000000000000.5,100000000000002.5,100000000000003,100000000000002,100000000000001,"
      "100000000000002,100000000000000}";
  const struct {
    std::string formula;
    double expected;
  } cases[] = {
      {"=VAR(" + x + ")", 0.23106060606060606},
      {"=STDEV.P(" + x + ")", 0.46022337571613587},
      {"=DEVSQ(" + x + ")", 2.5416666666666667},
      {"=VARPA(" + x + ")", 0.21180555555555556},
      {"=SKEW(" + x + ")", 0.017052074258764101},
      {"=SKEW.P(" + x + ")", 0.014841925580740743},
      {"=KURT(" + x + ")", -1.0793066380005377},
      {"=AVEDEV(" + x + ")", 0.41666666666666667},
      {"=SLOPE(" + y + "," + x + ")", 2.0163934426229508},
      {"=CORREL(" + x + "," + y + ")", 0.96925540275384134},
      {"=STEYX(" + y + "," + x + ")", 0.25806658182674041},
      {"=COVARIANCE.S(" + x + "," + y + ")", 0.46590909090909091},
      {"=INDEX(LINEST(" + y + "," + x + "),1)", 2.0163934426229508},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(number_of(eval_exact({}, c.formula)), c.expected, 1e-9 * std::fabs(c.expected)) << c.formula;
  }
}

// Every two-list statistic pairs by position and drops a pair with a blank on either side;
// an error in either list is the answer.
TEST(DispersionStatistics, PairsWithABlankAreDroppedAndErrorsFail) {
  // First range 1, 2, blank, 4; second 2, 4, 6, 8.
  const std::vector<CellText> cells = {{"A1", "1"}, {"A2", "2"}, {"A4", "4"},
                                       {"B1", "2"}, {"B2", "4"}, {"B3", "6"}, {"B4", "8"}};
  const std::vector<CellText> errors = {{"A1", "2"}, {"A2", "4"}, {"A3", "=NA()"}, {"A4", "8"},
                                        {"B1", "1"}, {"B2", "2"}, {"B3", "3"},   {"B4", "4"}};
  const FormulaCase cases[] = {
      {"=PEARSON(A1:A4,B1:B4)", "1"}, {"=CORREL(A1:A4,B1:B4)", "1"},   {"=RSQ(A1:A4,B1:B4)", "1"},
      {"=SLOPE(B1:B4,A1:A4)", "2"},   {"=INTERCEPT(B1:B4,A1:A4)", "0"}, {"=FORECAST(5,B1:B4,A1:A4)", "10"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
    EXPECT_EQ(eval_exact(errors, c.formula), "#N/A") << c.formula;
  }
  EXPECT_EQ(eval_exact(errors, "=COVAR(A1:A4,B1:B4)"), "#N/A");
  EXPECT_EQ(eval_exact(errors, "=STEYX(A1:A4,B1:B4)"), "#N/A");
}

}  // namespace
}  // namespace velmora_formula::testing
