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
                      BlockCase{"=RATE(10,100,800)", 1, 1, "#NUM!"},
                      BlockCase{"=RATE(10,-100,800,0,0,\"x\")", 1, 1, "#VALUE!"},
                      // A negative count of periods has no rate: the balance only flattens
                      // out towards zero as the rate grows, which is no root.
                      BlockCase{"=RATE(-0.5,-100,800)", 1, 1, "#NUM!"},
                      BlockCase{"=RATE(-0.5,100,800)", 1, 1, "#NUM!"},
                      BlockCase{"=RATE(-0.5,-250,1000,0,0,0.1)", 1, 1, "#NUM!"},
                      BlockCase{"=RATE(-0.5,-100,800,0,0,0)", 1, 1, "#NUM!"},
                      BlockCase{"=IRR(5)", 1, 1, "#NUM!"},
                      BlockCase{"=IRR({100,50,60})", 1, 1, "#NUM!"},
                      BlockCase{"=IRR(A3:A4,\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=IRR(A3:A4,-1)", 1, 1, "#VALUE!"},
                      BlockCase{"=MIRR({500,600},0.1,0.12)", 1, 1, "#DIV/0!"},
                      BlockCase{"=MIRR({500,600},0.1)", 1, 1, "#VALUE!"},
                      BlockCase{"=NPV(0.1,100,\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=NPV(0.1)", 1, 1, "#VALUE!"},
                      BlockCase{"=IPMT(0.1,3,2,1000)", 1, 1, "#NUM!"},
                      BlockCase{"=EFFECT(0.12,0.5)", 1, 1, "#NUM!"},
                      BlockCase{"=EFFECT(0,12)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(1000,100,5,1,0)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(1000,100,5,0.9)", 1, 1, "#NUM!"},
                      // A period beyond the life has no charge to give.
                      BlockCase{"=DDB(1000,100,5,6)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(12,10,4,4.5,2)", 1, 1, "#NUM!"},
                      BlockCase{"=DDB(1000,0,5,1e15)", 1, 1, "#NUM!"},
                      // Positive and negative flows whose compounded sums have one sign.
                      BlockCase{"=MIRR({-50,25,30},0.5,-12)", 1, 1, "#NUM!"},
                      BlockCase{"=SLN(1000,100,0)", 1, 1, "#DIV/0!"},
                      BlockCase{"=SYD(1000,100,5,6)", 1, 1, "#NUM!"},
                      BlockCase{"=FV(0.1,1e308,-1)", 1, 1, "#NUM!"}));

INSTANTIATE_TEST_SUITE_P(
    ExactValues, Finance,
    ::testing::Values(BlockCase{"=PMT(0,10,1000)", 1, 1, "-100"},
                      BlockCase{"=FV(0,10,-100)", 1, 1, "1000"},
                      BlockCase{"=NPER(0,-100,1000)", 1, 1, "10"},
                      BlockCase{"=NPV(0.1,A1:A2)", 1, 1, "90.9090909090909"},
                      // Inside an array only numbers count, and a skipped value takes no period.
                      BlockCase{"=NPV(0.1,{1,\"x\",3})", 1, 1, "3.3884297520661155"},
                      BlockCase{"=NPV(0.1,{1,TRUE,3})", 1, 1, "3.3884297520661155"},
                      BlockCase{"=IPMT(0.1,1,2,1000)", 1, 1, "-100"},
                      BlockCase{"=IPMT(0.1,1,10,1000,0,1)", 1, 1, "0"},
                      BlockCase{"=PPMT(0,3,10,1000)", 1, 1, "-100"},
                      BlockCase{"=SYD(1000,100,5,1)", 1, 1, "300"},
                      BlockCase{"=SLN(1000,100,9)", 1, 1, "100"},
                      BlockCase{"=FVSCHEDULE(100,{0.1,0.2})", 1, 1, "132"},
                      BlockCase{"=FVSCHEDULE(100,A2)", 1, 1, "#VALUE!"},
                      // In cells only numbers (and empty cells, no interest) are rates.
                      BlockCase{"=FVSCHEDULE(100,A1:A2)", 1, 1, "#VALUE!"},
                      BlockCase{"=FVSCHEDULE(100,A5:A6)", 1, 1, "100"},
                      BlockCase{"=FVSCHEDULE(100,A1)", 1, 1, "10100"},
                      BlockCase{"=FVSCHEDULE(100,\"0.5\")", 1, 1, "150"},
                      BlockCase{"=DDB(1000,100,5,1)", 1, 1, "400"},
                      BlockCase{"=DDB(1000,100,5,2)", 1, 1, "240"},
                      BlockCase{"=DDB(1000,100,5,3)", 1, 1, "144"},
                      BlockCase{"=DDB(1000,100,5,4)", 1, 1, "86.4"},
                      BlockCase{"=DDB(100,10,4,3,40.777)", 1, 1, "0"},
                      BlockCase{"=DDB(1000,500,1e7,3465737)", 1, 1, "0"}));

// Each formula's number within a relative 1e-9 of the expected one.
void expect_near_all(const std::vector<std::pair<std::string, double>>& cases) {
  for (const auto& [formula, expected] : cases) {
    const std::string got = eval_block(kCells, formula);
    double x = 0;
    std::from_chars(got.data(), got.data() + got.size(), x);
    EXPECT_NEAR(x, expected, std::fabs(expected) * 1e-9 + 1e-15) << formula << " gave " << got;
  }
}

// Results of iterations and powers, to the precision their algorithms give.
TEST(FinanceNear, Values) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"=PMT(0.05/12,360,200000)", -1073.6432460242797},
      {"=PV(0.1,2,-100)", 210 / 1.21},
      {"=NPV(0.1,110)", 100},
      {"=IRR(A3:A4)", 0.1},
      {"=IRR({-100,50,60})", 0.06394102980498532},
      {"=IRR({-100,50,60},0.1)", 0.06394102980498532},
      {"=IRR({-100,50,60},-0.5)", 0.06394102980498532},
      // Roots that Newton's method from the guess misses; the one nearest the guess.
      {"=IRR({-20,5,5,-10,5})", -0.44892834955312866},
      {"=IRR({-5,1})", -0.8},
      {"=IRR({-20,5,5,5,5,5},17)", 0.07930826116039724},
      {"=IRR({-400,1,1,1,1,1})", -0.6737366751808405},
      {"=RATE(10,-100,800)", 0.04277497803511167},
      {"=RATE(10,-100,800,0,0,0)", 0.04277497803511167},
      {"=RATE(360,-1000,100000,0,0,0.5)", 0.00968924582259403},
      // Payments at the start of each period (any timing number but 0), as
      // LibreOffice gives them.
      {"=PMT(0.1,10,1000,0,1)", -147.950358984101},
      {"=PMT(0.1,10,1000,0,2)", -147.950358984101},
      {"=PV(0.1,10,-100,0,1)", 675.902381627515},
      // A rate near 0 keeps its digits in the growth factor, and a growth past the largest
      // number still discounts to the annuity's limit.
      {"=PV(1E-10,12.5,-100,50)", 1199.99999921875},
      {"=PV(1E-10,360,-100,50,1)", 35949.999355600008},
      {"=PV(1E-9,120,-100)", 11999.99927400003},
      {"=PV(1.5,1000,-100,50)", 66.666666666666667},
      {"=FV(1E-10,360,-100,50)", 35950.000644400008},
      {"=FV(1E-9,120,-100,0,1)", 12000.000726000029},
      {"=EFFECT(1E-10,1)", 1e-10},
      {"=EFFECT(1E-10,12)", 1.0000000000458334e-10},
      {"=EFFECT(1E-9,365)", 1.0000000004986302e-9},
      {"=NOMINAL(1E-10,12)", 9.999999999541667e-11},
      {"=NOMINAL(1E-9,365)", 9.9999999950136993e-10},
      {"=FV(0.1,10,-100,0,1)", 1753.11670611},
      {"=NPER(0.1,-200,1000,0,1)", 6.35961242350747},
      {"=RATE(10,-100,800,0,1)", 0.0534461673930379},
      {"=RATE(10,-100,800,0,1,0)", 0.0534461673930379},
      {"=IPMT(0.1,2,10,1000,0,1)", -85.2049641015899},
      {"=IPMT(0.1,3,10,1000,100,1)", -77.7325579837635},
      {"=PPMT(0.1,3,10,1000,100,1)", -75.9219278078391},
      {"=IPMT(0.1,3,10,1000,100)", -85.5058137821398},
      {"=MIRR({-1000,500,600},0.1,0.12)", std::sqrt(1.16) - 1},
      {"=PPMT(0.1,1,2,1000)", -476.19047619047615},
      {"=EFFECT(0.12,12)", 0.12682503013196977},
      {"=NOMINAL(0.12682503013196977,12)", 0.12},
      {"=DDB(1000,100,5,5)", 29.6},
      {"=DDB(1000,100,1e9,3e6)", 1.9880359320719853e-06},
      {"=DDB(1000,100,1e10,5e6)", 1.998001000066178e-07},
      {"=DDB(1000,500,1e7,3465735)", 0.00010000003112453518},
      {"=DDB(1000,500,1e7,3465736)", 5.56226447656627e-05},
      // A fractional period and life count as they are, as both widely used spreadsheet
      // programs count them.
      {"=DDB(100,10.233,4.2312,3.2,1.5)", 13.532735530775124},
      {"=DDB(100,10,4,3,2.7)", 0.5624999999999964},
      {"=DDB(100,10,4,3,1.3334)", 14.814814787037497},
      {"=DB(100,10.233,4.2312,3.2,12)", 14.1733713},
  };
  expect_near_all(cases);
}

// Periods and rates do not depend on the unit the amounts are written in: amounts a
// billion times smaller, or larger, give the same answer.
TEST(FinanceNear, AmountsOfAnySize) {
  const std::vector<std::pair<std::string, double>> cases = {
      {"=NPER(0,-100,1000)", 10},
      {"=NPER(0,-1E-13,1E-12)", 10},
      {"=NPER(0,-1E8,1E9)", 10},
      {"=RATE(10,-1E-10,8E-10)", 0.04277497803511167},
      {"=RATE(2,0,-1E-13,4E-13)", 1},
      {"=IRR({-1E-9,0.5E-9,0.6E-9})", 0.06394102980498532},
      {"=IRR({-1E12,0.5E12,0.6E12})", 0.06394102980498532},
      {"=MIRR({-1E-13,2E-13},0.1,0.1)", 1},
      {"=XIRR({-1E-9,0.5E-9,0.6E-9},{45292,45658,46023})", 0.0638231699980173},
  };
  expect_near_all(cases);
}

}  // namespace
}  // namespace velmora_formula::testing
