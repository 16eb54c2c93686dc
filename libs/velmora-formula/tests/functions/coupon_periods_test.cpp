// The coupon-period functions through formulas: the day-count model's
// unrounded day counts, truncation of dates, frequency and basis, and checks.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(CouponPeriods, Table) {
  const FormulaCase cases[] = {
      {"=COUPNUM(45000,45365,2,1)", "2"},
      {"=COUPDAYS(45000,45365,2,1)", "182.625"},
      {"=COUPDAYSNC(45000,45365,2,1)", "182.625"},
      {"=COUPDAYBS(45000,45365,2,1)", "0"},
      {"=COUPNCD(45000,45365,2,1)", "45183"},
      {"=COUPPCD(45000,45365,2,1)", "45000"},
      {"=COUPNUM(45000,45365,2)", "3"},
      {"=COUPDAYS(45000,45365,2,0)", "180"},
      {"=COUPDAYSNC(45000,45365,2,0)", "4.999999999999982"},
      {"=COUPDAYBS(45000,45365,2,0)", "175.00000000000003"},
      {"=COUPNCD(45000,45365,2,0)", "45005"},
      {"=COUPPCD(45000,45365,2,0)", "44825"},
      {"=COUPDAYS(45000,45365,4,3)", "91.25"},
      {"=COUPDAYSNC(45000.9,45365,2,0)", "4.999999999999982"},
      {"=COUPNUM(45000,45000.9,2,0)", "#NUM!"},
      {"=COUPNUM(45000,45001,2,0)", "1"},
      {"=COUPNUM(45000,45365,3,0)", "#NUM!"},
      {"=COUPNUM(45000,45365,0,0)", "#NUM!"},
      {"=COUPNUM(45000,45365,2.7,0)=COUPNUM(45000,45365,2,0)", "TRUE"},
      {"=COUPNUM(45000,45365,2,5)", "#NUM!"},
      {"=COUPNUM(45000,45365,2,-1)", "#NUM!"},
      {"=COUPDAYS(45000,45365,2,4.9)", "180"},
      {"=COUPNUM(45000,45365)", "#VALUE!"},
      {"=COUPNUM(NA(),45365)", "#N/A"},
      {"=COUPNUM(\"nan\",45365,2)", "#NUM!"},
      {"=COUPNUM(0,\"inf\",2)", "#NUM!"},
      {"=COUPNUM(-1E308,1E308,4)", "#NUM!"},
      {"=COUPDAYS(-1E300,1E300,4,1)", "91.3125"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
