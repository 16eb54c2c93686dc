// The coupon-period functions through formulas: calendar coupon dates (the
// end-of-month rule), the five day-count bases, truncation of dates,
// frequency and basis, and checks.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(CouponPeriods, Table) {
  const FormulaCase cases[] = {
      // 2023-03-15 to 2024-03-14: coupons on 14 September and 14 March.
      {"=COUPNUM(45000,45365,2,1)", "2"},
      {"=COUPDAYS(45000,45365,2,1)", "184"},
      {"=COUPDAYSNC(45000,45365,2,1)", "183"},
      {"=COUPDAYBS(45000,45365,2,1)", "1"},
      {"=COUPNCD(45000,45365,2,1)", "45183"},
      {"=COUPPCD(45000,45365,2,1)", "44999"},
      // Coupon dates past 9999-12-31 and up to the calendar's last day.
      {"=COUPNCD(2958400,2958600,1)", "2958600"},
      {"=COUPNCD(95051000,95051805,1)", "95051075"},
      {"=COUPPCD(-96439700,-96439000,1)", "#NUM!"},
      {"=COUPNUM(45000,45365,2)", "2"},
      {"=COUPDAYS(45000,45365,2,0)", "180"},
      {"=COUPDAYSNC(45000,45365,2,0)", "179"},
      {"=COUPDAYBS(45000,45365,2,0)", "1"},
      {"=COUPDAYS(45000,45365,4,3)", "91.25"},
      {"=COUPDAYS(45000,45365,2,2)", "180"},
      {"=COUPDAYSNC(45000.9,45365,2,0)", "179"},
      // The spreadsheets' documented example: 2011-01-25 to 2011-11-15, semiannual, actual/actual.
      {"=COUPDAYBS(40568,40862,2,1)", "71"},
      {"=COUPDAYS(40568,40862,2,1)", "181"},
      {"=COUPDAYSNC(40568,40862,2,1)", "110"},
      {"=COUPNCD(40568,40862,2,1)", "40678"},
      {"=COUPNUM(40568,40862,2,1)", "2"},
      {"=COUPPCD(40568,40862,2,1)", "40497"},
      {"=COUPDAYBS(40568,40862,2,0)", "70"},
      // Maturity on 28 February 2011 (a month's last day): coupons on 31 August.
      {"=COUPPCD(40436,40602,2,0)", "40421"},
      {"=COUPNCD(40436,40602,2,0)", "40602"},
      // Maturity on 31 January, quarterly: coupons on the last days of July and October.
      {"=COUPPCD(40400,40574,4,1)", "40390"},
      {"=COUPNCD(40400,40574,4,1)", "40482"},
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
      {"=COUPNUM(\"nan\",45365,2)", "#VALUE!"},
      {"=COUPNUM(0,1E999,2)", "#NUM!"},
      {"=COUPNUM(-1E308,1E308,4)", "#NUM!"},
      {"=COUPDAYS(-1E300,1E300,4,1)", "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
