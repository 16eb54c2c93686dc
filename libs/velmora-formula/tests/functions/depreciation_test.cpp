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
      {"=AMORLINC(2400,39679,39813,300,0,0.15,1)", "131.80327868852459"},  // 134 of 2008's 366 days
      {"=AMORLINC(2400,39679,39813,300,0,0.15,0)", "132"},  // 132 days at 30/360
      {"=AMORLINC(2400,39679,39813,300,0,0.15,4)", "131"},
      // The basis is checked even when purchase and first period end are the same day.
      {"=AMORLINC(2400,39679,39679,300,0,0.15,7)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39679,300,0,0.15,7)", "#NUM!"},
      {"=AMORLINC(2400,39679,39679,300,0,0.15,0)", "0"},
      {"=AMORLINC(2400,39679,39813,300,1,0.15,7)", "#NUM!"},
      {"=AMORLINC(2400,39813,39679,300,1,0.15,1)", "#NUM!"},
      {"=AMORLINC(300,39679,39813,300,1,0.15,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,1,0.15,1)", "776"},
      {"=AMORDEGRC(2400,39679,39813,300,0,0.15,1)", "330"},
      {"=AMORDEGRC(2400,39679,39813,300,1,0.5,1)", "831"},
      {"=AMORDEGRC(2400,39679,39813,300,0,0.15,0)", "330"},  // 132 days at 30/360
      {"=AMORDEGRC(2400,39679,39813,300,1,0,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,-1,0.15,1)", "#NUM!"},
      {"=AMORDEGRC(2400,39679,39813,300,1E18,0.15,1)", "0"},
      {"=AMORDEGRC(2400,39679,39813,300,1E18,1E-300,1)", "0"},
      {"=CUMIPMT(0.0075,360,125000,1,1,1)", "0"},
      {"=CUMIPMT(0.0075,360,125000,1,1,0)", "-937.5"},
      {"=CUMIPMT(0.0075,360,125000,13,24,2)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,13,361,0)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,13,24)", "#VALUE!"},
      {"=CUMIPMT(0.0075,360,125000,0,24,0)", "#NUM!"},
      {"=CUMIPMT(0.0075,360,125000,25,24,0)", "#NUM!"},
      {"=CUMIPMT(0,360,125000,13,24,0)", "#NUM!"},
      {"=CUMPRINC(0.0075,1E18,125000,1,1E18,0)", "-125000"},
      {"=CUMPRINC(1E-300,1E18,125000,1,1E18,0)", "-125000"},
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
      // Payments at the start of each period (values as LibreOffice gives them),
      // and long terms at high rates (values of a 60-digit decimal walk).
      {"=CUMIPMT(0.0075,360,125000,13,24,1)", -11052.3395838718},
      {"=CUMPRINC(0.0075,360,125000,13,24,1)", -927.153472378064},
      {"=CUMIPMT(0.0075,360,125000,1,360,1)", -234384.791687494},
      {"=CUMPRINC(0.0075,360,125000,100,360,1)", -114171.729011596},
      {"=CUMIPMT(0.1,10,1000,2,5,1)", -300.60005828667},
      {"=CUMPRINC(0.1,10,1000,2,5,1)", -291.201377649736},
      {"=CUMPRINC(0.1808,100,263233.29,50,100,0)", -263178.43439276817},
      {"=CUMIPMT(0.1808,100,263233.29,50,100,0)", -2164043.2330926055},
      {"=CUMPRINC(0.1808,356,263233.29,199,356,0)", -263233.28999896133},
      {"=CUMIPMT(0.1808,356,263233.29,199,356,0)", -7256394.1654570387},
      {"=PDURATION(0.025,2000,2200)", 3.85986616262266},
      {"=RRI(96,10000,11000)", 0.00099330737629133},
      // Rates near 0 keep their digits.
      {"=PDURATION(1E-10,100,200)", 6931471805.9460264},
      {"=PDURATION(1E-12,100,300)", 1098612288668.659},
      {"=RRI(1E10,100,300)", 1.0986122887284571e-10},
      {"=RRI(1000,1,1.000001)", 9.9999950041806628e-10},
  };
  for (const auto& [formula, want] : cases) {
    const double got = std::stod(eval_exact({}, formula));
    EXPECT_NEAR(got, want, 1e-12 * std::fabs(want)) << formula;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
