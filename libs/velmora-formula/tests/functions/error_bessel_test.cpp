// ERF, ERFC and the Bessel functions through formulas: the approximation's own
// digits, argument rules, the order and domain checks, and the switch points
// between series and asymptotic forms.
#include <gtest/gtest.h>

#include <cmath>

#include "functions/numeric_kernels.h"
#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ErrorBesselFunctions, Table) {
  const FormulaCase cases[] = {
      {"=ERF(0)", "9.999999717180685e-10"},
      {"=ERF(1)", "0.8427006897475899"},
      {"=ERF(-1)", "-0.8427006897475899"},
      {"=ERF(0,1)", "0.84270068874759"},
      {"=ERF(0,1)=ERF(1)-ERF(0)", "TRUE"},
      {"=ERFC(0)=1-ERF(0)", "TRUE"},
      {"=ERF.PRECISE(1,2)=ERF(2)-ERF(1)", "TRUE"},
      {"=ERFC.PRECISE(0.5)=ERFC(0.5)", "TRUE"},
      {"=ERF()", "#VALUE!"},
      {"=ERF(NA(),1)", "#N/A"},
      {"=ERF(\"x\")", "#VALUE!"},
      {"=ERF(1,NA())", "#N/A"},
      {"=BESSELJ(0,0)", "1"},
      {"=BESSELI(0,0)", "1"},
      {"=BESSELJ(0,1)", "0"},
      {"=BESSELJ(1.5,1.9)=BESSELJ(1.5,1)", "TRUE"},
      {"=BESSELJ(1,-0.5)=BESSELJ(1,0)", "TRUE"},
      {"=BESSELJ(1,101)", "#NUM!"},
      {"=BESSELJ(1,-1)", "#NUM!"},
      {"=BESSELJ(1)", "#VALUE!"},
      {"=BESSELJ(NA())", "#N/A"},
      {"=BESSELK(0,1)", "#NUM!"},
      {"=BESSELY(-1,0)", "#NUM!"},
      {"=BESSELK(1,\"nan\")", "#NUM!"},
      {"=BESSELK(1e-300,100)", "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

TEST(ErrorBesselFunctions, SeriesAndAsymptoticSides) {
  using functions::bessel_k;
  using functions::bessel_k_asymp;
  // K: series up to 7.5, asymptotic form just above.
  EXPECT_EQ(eval_exact({}, "=BESSELK(7.5,0)"), exact(CellValue::from_number(bessel_k(0, 7.5))));
  EXPECT_EQ(bessel_k(0, 7.500001), bessel_k_asymp(7.500001, 0));
  EXPECT_NE(bessel_k(0, 7.5), bessel_k_asymp(7.5, 0));
  EXPECT_NEAR(bessel_k(0, 7.5), bessel_k_asymp(7.5, 0), 1e-9);
}

}  // namespace
}  // namespace velmora_formula::testing
