// XNPV, XIRR, VDB and ISPMT through formulas, and VDB's schedule against a
// literal walk of every period.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "../../src/functions/dated_flows.h"
#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "-1000"}, {"A2", "1100"}, {"A3", "=NA()"},
    {"B1", "45292"}, {"B2", "45657"},  // 2024-01-01 and 2024-12-31, 365 days apart
    {"C1", "=\"2024-01-01\""}, {"C2", "=\" 2024-12-31 \""}, {"C3", "=\"2024-02-30\""},
    {"C4", "=\"45351\""},
    {"D1", "-1000"}, {"D2", "-100"},
    {"E1", "1"}, {"E2", "2"}, {"E3", "3"},
    {"F1", "45292"}, {"F3", "45657"},
    {"G1", "=\"2024-xx-01\""}, {"G2", "=\"300000-01-01\""}, {"G3", "=\"-2024-01-01\""},
    {"H1", "-1000"}, {"H3", "1100"},  // a blank flow between
    {"I1", "45292"}, {"I2", "45400"}, {"I3", "45657"},
    // A text flow and a blank date at other places: as many of each, but not side by side.
    {"J1", "-1000"}, {"J2", "x"}, {"J3", "1100"}, {"J4", "50"},
    {"K1", "45292"}, {"K2", "45400"}, {"K4", "45657"},
    {"L1", "-1000"}, {"L2", "x"}, {"L3", "1100"}, {"M1", "45292"}, {"M3", "45657"},
};

TEST(DatedFlows, Table) {
  const FormulaCase cases[] = {
      {"=ABS(XNPV(0.1,A1:A2,B1:B2))<1E-9", "TRUE"},
      {"=XNPV(0.1,A1:A2,C1:C2)=XNPV(0.1,A1:A2,B1:B2)", "TRUE"},
      // 2024-02-30 runs on to 1 March, the serial of 45351 + 1.
      {"=XNPV(0,A1:A2,C3:C4)", "100"},
      {"=XNPV(0.1,A1:A2,C3:C4)=XNPV(0.1,A1:A2,{45352,45351})", "TRUE"},
      {"=XNPV(0,A1:A2,C1:C2)", "100"},
      {"=XNPV(-1,A1:A2,B1:B2)", "#NUM!"},
      {"=XNPV(0.1,A1:A2,E1:E3)", "#NUM!"},
      {"=XNPV(0.1,A1:A3,B1:B3)", "#N/A"},
      {"=XNPV(0.1,A1:A2,G1:G2)", "#VALUE!"},
      // A year beyond the calendar is no date: #VALUE! before the length check.
      {"=XNPV(0.1,A1:A2,G2:G2)", "#VALUE!"},
      {"=XNPV(0.1,A1,G3)", "#VALUE!"},
      {"=XNPV(0.1,A1,G2)", "#VALUE!"},
      {"=XNPV(0.1,A1:A2)", "#NUM!"},
      {"=XNPV()", "#VALUE!"},
      {"=XIRR(A1:A2,B1:B2)", "0.1"},
      // A blank among XIRR's flows is a flow of 0 on its date; XNPV refuses the gap.
      {"=ROUND(XIRR(H1:H3,I1:I3),12)", "0.1"},
      {"=XNPV(0.1,H1:H3,I1:I3)", "#NUM!"},
      {"=XIRR(A1:A2,B1:B2,-2)", "0.1"},
      {"=XIRR(D1:D2,B1:B2)", "#NUM!"},
      {"=XIRR(A2,B1)", "#NUM!"},
      {"=XIRR(A1:A3,F1:F3)", "#N/A"},
      {"=XIRR(E1:E3,F1:F3)", "#NUM!"},
      {"=XIRR(J1:J4,K1:K4)", "#NUM!"},
      {"=XNPV(0.1,J1:J4,K1:K4)", "#NUM!"},
      {"=XNPV(0.1,J1:J3,K1:K3)", "#NUM!"},
      // Left out at the same place, the rest still pair up.
      {"=XNPV(0.1,L1:L3,M1:M3)=XNPV(0.1,{-1000,1100},{45292,45657})", "TRUE"},
      {"=XIRR(L1:L3,M1:M3)=XIRR({-1000,1100},{45292,45657})", "TRUE"},
      {"=VDB(2400,300,10,0,1)", "480"},
      {"=VDB(2400,300,10,0,0.5)", "240"},
      {"=VDB(2400,300,10,0,10)", "2100"},
      {"=VDB(2400,0,10,0,10)", "2400"},
      {"=VDB(2400,0,10,0,10,2,TRUE)", "2142.3019622399997"},
      {"=VDB(100,200,5,0,1)", "0"},
      {"=VDB(2400,300,10,0,11)", "#NUM!"},
      {"=VDB(2400,300,10,2,2)", "0"},
      {"=VDB(2400,300,10,3,2)", "#NUM!"},
      {"=VDB(2400,300,10,0,1,0)", "#NUM!"},
      {"=VDB(NA())", "#N/A"},
      {"=VDB(2400,300,10,0)", "#VALUE!"},
      // A life of 10^18 periods: the span ends after the first period.
      {"=VDB(2400,300,1E18,0,1)", "4.800000000000001e-15"},
      {"=VDB(2400,300,1E18,0,1E18)", "#NUM!"},
      {"=ISPMT(0.1,1,3,1000)", "-66.66666666666667"},
      {"=ISPMT(0.1,1,3,1000,99)", "#VALUE!"},
      {"=ISPMT(0.1,1,0,1000)", "#DIV/0!"},
      {"=ISPMT(0.1,1,3)", "#VALUE!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

TEST(DatedFlows, XirrAndXnpvAgree) {
  const std::vector<CellText> cells = {
      {"A1", "-10000"}, {"A2", "2750"}, {"A3", "4250"}, {"A4", "3250"}, {"A5", "2750"},
      {"B1", "39448"},  {"B2", "39508"}, {"B3", "39751"}, {"B4", "39859"}, {"B5", "39904"},
  };
  const double r = std::stod(eval_exact(cells, "=XIRR(A1:A5,B1:B5)"));
  EXPECT_NEAR(r, 0.373362535, 1e-8);
  const double npv = std::stod(eval_exact(cells, "=XNPV(XIRR(A1:A5,B1:B5),A1:A5,B1:B5)"));
  EXPECT_NEAR(npv, 0, 1e-6);
}

// The rate does not depend on the unit the flows are written in: flows of a
// few cents or less settle on the same rate as flows of millions.
TEST(DatedFlows, XirrIgnoresTheScaleOfTheFlows) {
  const struct {
    const char* formula;
    double rate;
  } cases[] = {
      {"=XIRR({-1,2},{39448,39813})", 1},
      {"=XIRR({-1E9,2E9},{39448,39813})", 1},
      {"=XIRR({-0.00001,0.00002},{39448,39813})", 1},
      {"=XIRR({-1E-9,2E-9},{39448,39813})", 1},
      {"=XIRR({-0.001,0.000275,0.000425,0.000325,0.000275},{39448,39508,39751,39859,39904})", 0.373362533518832},
  };
  for (const auto& c : cases) {
    EXPECT_NEAR(std::stod(eval_exact({}, c.formula)), c.rate, 1e-9) << c.formula;
  }
}

// The schedule as written: every period of the life, no early exit.
double literal_vdb(bool no_switch, double cost, double salvage, double life, double start,
                   double end, double factor) {
  if (cost <= salvage || std::fabs(end - start) < 1e-12) return 0;
  const double periods = std::ceil(life);
  const double rate = std::min(factor / life, 1.0);
  double value = cost, total = 0;
  for (double p = 0; p < periods; ++p) {
    const double ddb = std::min(rate * value, std::max(value - salvage, 0.0));
    double dep = ddb;
    if (!no_switch) {
      const double sl = life - p > 0 ? std::max(value - salvage, 0.0) / (life - p) : 0;
      if (sl > ddb) dep = sl;
    }
    const double overlap = std::max(std::min(end, p + 1) - std::max(start, p), 0.0);
    if (overlap > 0) total = total + dep * overlap;
    value = std::max(value - dep, salvage);
  }
  return total;
}

TEST(DatedFlows, VdbEqualsLiteralWalk) {
  struct Case {
    double cost, salvage, life, start, end, factor;
  };
  const Case cases[] = {
      {2400, 300, 10, 0, 10, 2},       {2400, 300, 10, 1.5, 7.25, 2},   {2400, 300, 10.5, 0, 10.5, 1.5},
      {1e6, 1, 1e6, 0, 1e6, 2},        {1e6, 1, 1e6, 12.5, 999999.5, 3}, {500, 0, 7, 0, 7, 1},
      {100, 99, 1e6, 0, 1e6, 0.5},     {1000, 0, 3, 0.1, 2.9, 5},        {1000, 10, 1e6, 3, 17, 2},
  };
  for (const Case& c : cases) {
    for (bool no_switch : {false, true}) {
      const auto got = functions::compute_vdb(no_switch, c.cost, c.salvage, c.life, c.start, c.end,
                                              c.factor);
      ASSERT_TRUE(got.has_value()) << c.life;
      const double want = literal_vdb(no_switch, c.cost, c.salvage, c.life, c.start, c.end, c.factor);
      EXPECT_EQ(std::bit_cast<std::uint64_t>(*got), std::bit_cast<std::uint64_t>(want))
          << c.cost << " " << c.life << " " << c.start << " " << c.end << " " << no_switch;
    }
  }
}

}  // namespace
}  // namespace velmora_formula::testing
