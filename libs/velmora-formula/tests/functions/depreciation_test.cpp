// DB, AMORLINC, AMORDEGRC, CUMIPMT, CUMPRINC, PDURATION and RRI through
// formulas: printed values, checks, and lives and periods far beyond a walk.
#include <gtest/gtest.h>

#include <cmath>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(Depreciation, Table) {
  const FormulaCase cases[] = {
      {"=DB(1000000,100000,6,1,7)", "186083.33333333334"},
      {"=DB(1000000,100000,6,2,7)", "259639.41666666666"},
      {"=DB(1000000,100000,6,8,7)", "#NUM!"},
      {"=DB(1000000,100000,6,7,12)", "#NUM!"},
      {"=DB(1000000,100000,6,1,13)", "#NUM!"},
      {"=DB(0,100000,6,1,7)", "0"},
      {"=DB(1000,100,0,1)", "#NUM!"},
      {"=DB(1000,100,5)", "#VALUE!"},
      {"=DB(-1,100,5,1)", "#NUM!"},
      // A life of 10^18 periods: the running total settles long before.
      {"=DB(1000,999,1E18,5E17)", "0"},
      {"=DB(1000,0,1E18,1E18)", "0"},
      {"=AMORLINC(2400,39679,39813,300,1,0.15,1)", "360"},
      {"=AMORLINC(2400,39679,39813,300,0,0.15,1)", "132.16438356164383"},
      {"=AMORLINC(2400,39679,39679,300,0,0.15,7)", "0"},
      {"=AMORLINC(2400,39679,39813,300,1,0.15,7)", "#NUM!"},
      {"=AMORLINC(2400,39813,39679,300,1,0.15,1)", "#NUM!"},
      {"=AMORLINC(300,39679,39813,300,1,0.15,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,1,0.15,1)", "776"},
      {"=AMORDEGRC(2400,39679,39813,300,0,0.15,1)", "330"},
      {"=AMORDEGRC(2400,39679,39813,300,1,0.5,1)", "830"},
      {"=AMORDEGRC(2400,39679,39813,300,1,0,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,-1,0.15,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,1E18,0.15,1)", "0"},
      {"=AMORDEGRC(2400,39679,39813,300,1E18,1E-300,1)", "0"},
      {"=CUMIPMT(0.0075,360,125000,1,1,1)", "0"},
      {"=CUMIPMT(0.0075,360,125000,13,24,2)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,13,361,0)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,13,24)", "#VALUE!"},
      {"=CUMIPMT(0.0075,360,125000,0,24,0)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,25,24,0)", "#NUM!"},
      {"=CUMIPMT(0,360,125000,13,24,0)", "#NUM!"},
      {"=CUMPRINC(0.0075,1E18,125000,1,1E18,0)", "#NUM!"},
      {"=CUMPRINC(1E-300,1E18,125000,1,1E18,0)", "#NUM!"},
      {"=PDURATION(0.025,2000,0)", "#NUM!"},
      {"=RRI(96,10000,0)", "-1"},
      {"=RRI(0,10000,11000)", "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

// Values resting on powers or on the long walks: to 1e-12 relative.
TEST(Depreciation, AboutValues) {
  const std::pair<const char*, double> cases[] = {
      {"=DB(1000000,100000,6,7,7)", 15845.098473848071},
      {"=CUMIPMT(0.0075,360,125000,13,24,0)", -11135.2321307508},
      {"=CUMPRINC(0.0075,360,125000,13,24,0)", -934.107123420874},
      {"=CUMPRINC(0.0075,360,125000,1,1,1)", -998.291088020821},
      {"=PDURATION(0.025,2000,2200)", 3.85986616262266},
      {"=RRI(96,10000,11000)", 0.00099330737629133},
  };
  for (const auto& [formula, want] : cases) {
    const double got = std::stod(eval_exact({}, formula));
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << formula;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
