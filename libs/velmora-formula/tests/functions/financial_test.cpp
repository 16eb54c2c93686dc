#include <gtest/gtest.h>

#include <charconv>
#include <cmath>

#include "block_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {{"A1", "100"}, {"A2", "x"}, {"A3", "-100"}, {"A4", "110"}};

class Finance : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Finance, Evaluates) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(eval_block(kCells, c.formula), c.expected) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Errors, Finance,
    ::testing::Values(BlockCase{"=PMT(0.1,0,1000)", 1, 1, "#NUM!"},
                      BlockCase{"=PMT(0.1,10)", 1, 1, "#VALUE!"},
                      BlockCase{"=PMT(NA(),10)", 1, 1, "#N/A"},
                      BlockCase{"=NPER(0,0,1000)", 1, 1, "#DIV/0!"},
                      BlockCase{"=NPER(0.1,-100,1000)", 1, 1, "#NUM!"},
                      BlockCase{"=RATE(10,-100,800,0,1,0)", 1, 1, "#NUM!"},
                      BlockCase{"=IRR(5)", 1, 1, "#NUM!"},
                      BlockCase{"=MIRR({500,600},0.1,0.12)", 1, 1, "#DIV/0!"},
                      BlockCase{"=MIRR({500,600},0.1)", 1, 1, "#VALUE!"},
                      BlockCase{"=NPV(0.1,100,\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=NPV(0.1)", 1, 1, "#VALUE!"},
                      BlockCase{"=IPMT(0.1,3,2,1000)", 1, 1, "#NUM!"},
                      BlockCase{"=EFFECT(0.12,0.5)", 1, 1, "#NUM!"},
                      BlockCase{"=EFFECT(0,12)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(1000,100,5,1,0)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(1000,100,5,0.9)", 1, 1, "#NUM!"},
                      BlockCase{"=SLN(1000,100,0)", 1, 1, "#DIV/0!"},
                      BlockCase{"=SYD(1000,100,5,6)", 1, 1, "#NUM!"},
                      BlockCase{"=FV(0.1,1e308,-1)", 1, 1, "#NUM!"}));

INSTANTIATE_TEST_SUITE_P(
    ExactValues, Finance,
    ::testing::Values(BlockCase{"=PMT(0,10,1000)", 1, 1, "-100"},
                      BlockCase{"=FV(0,10,-100)", 1, 1, "1000"},
                      BlockCase{"=NPER(0,-100,1000)", 1, 1, "10"},
                      BlockCase{"=NPV(0.1,A1:A2)", 1, 1, "90.9090909090909"},
                      BlockCase{"=IPMT(0.1,1,2,1000)", 1, 1, "-100"},
                      BlockCase{"=SYD(1000,100,5,1)", 1, 1, "300"},
                      BlockCase{"=SLN(1000,100,9)", 1, 1, "100"},
                      BlockCase{"=FVSCHEDULE(100,{0.1,0.2})", 1, 1, "132"},
                      BlockCase{"=FVSCHEDULE(100,A2)", 1, 1, "#VALUE!"},
                      BlockCase{"=FVSCHEDULE(100,A1:A2)", 1, 1, "10100"},
                      BlockCase{"=DDB(1000,100,5,1)", 1, 1, "400"},
                      BlockCase{"=DDB(1000,100,5,2)", 1, 1, "240"},
                      BlockCase{"=DDB(1000,100,5,3)", 1, 1, "144"},
                      BlockCase{"=DDB(1000,100,5,4)", 1, 1, "86.4"},
                      BlockCase{"=DDB(1000,100,5,6)", 1, 1, "0"},
                      BlockCase{"=DDB(1000,100,5,7)", 1, 1, "0"},
                      BlockCase{"=DDB(1000,500,1e7,3465737)", 1, 1, "0"},
                      BlockCase{"=DDB(1000,0,5,1e15)", 1, 1, "0"}));

// Results of iterations and powers, to the precision their algorithms give.
TEST(FinanceNear, Values) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"=PMT(0.05/12,360,200000)", -1073.6432460242797},
      {"=PV(0.1,2,-100)", 210 / 1.21},
      {"=NPV(0.1,110)", 100},
      {"=IRR(A3,A4)", 0.1},
      {"=IRR(-100,50,60)", 0.06394102980498532},
      {"=RATE(10,-100,800,0,1)", 0.04277497803511167},
      {"=MIRR({-1000,500,600},0.1,0.12)", std::sqrt(1.16) - 1},
      {"=PPMT(0.1,1,2,1000)", -476.19047619047615},
      {"=EFFECT(0.12,12)", 0.12682503013196977},
      {"=NOMINAL(0.12682503013196977,12)", 0.12},
      {"=DDB(1000,100,5,5)", 29.6},
      {"=DDB(1000,100,1e9,3e6)", 1.9880359320719853e-06},
      {"=DDB(1000,100,1e10,5e6)", 1.998001000066178e-07},
      {"=DDB(1000,500,1e7,3465735)", 0.00010000003112453518},
      {"=DDB(1000,500,1e7,3465736)", 5.56226447656627e-05},
  };
  for (const auto& [formula, expected] : cases) {
    const std::string got = eval_block(kCells, formula);
    double x = 0;
    std::from_chars(got.data(), got.data() + got.size(), x);
    EXPECT_NEAR(x, expected, std::fabs(expected) * 1e-9 + 1e-15) << formula << " gave " << got;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
