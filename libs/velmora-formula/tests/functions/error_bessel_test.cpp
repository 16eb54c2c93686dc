// ERF, ERFC and the Bessel functions through formulas: values to full
// precision, argument rules, the order and domain checks.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "functions/numeric_kernels.h"
#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ErrorBesselFunctions, Table) {
  const FormulaCase cases[] = {
      {"=ERF(0)", "0"},
      {"=ERF(1)", "0.8427007929497149"},
      {"=ERF(-1)", "-0.8427007929497149"},
      {"=ERF(0,1)", "0.8427007929497149"},
      {"=ERF(0,1)=ERF(1)-ERF(0)", "TRUE"},
      {"=ERFC(0)=1-ERF(0)", "TRUE"},
      {"=ERF.PRECISE(1,2)", "#VALUE!"},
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
      {"=BESSELK(1,\"nan\")", "#VALUE!"},
      {"=BESSELK(1e-300,100)", "#NUM!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

// Within 1e-14 relative of values from an arbitrary-precision library, also
// in the far tail of ERFC where 1 - ERF would lose every digit.
TEST(ErrorBesselFunctions, FullPrecision) {
  struct Case {
    std::string formula;
    double want;
  };
  const Case cases[] = {
      {"=ERF(0.5)", 0.52049987781304654},
      {"=ERFC(3)", 2.2090496998585441e-5},
      {"=ERFC(6)", 2.1519736712498913e-17},
      {"=ERFC(-1)", 1.8427007929497149},
      {"=BESSELJ(1,0)", 0.76519768655796655},
      {"=BESSELJ(-1.5,2)", 0.23208767214421473},
      {"=BESSELJ(10,5)", -0.23406152818679364},
      {"=BESSELI(2.5,1)", 2.5167162452886984},
      {"=BESSELI(10,5)", 777.18828640325996},
      {"=BESSELY(1,0)", 0.088256964215676958},
      {"=BESSELY(2.5,1)", 0.1459181379667858},
      {"=BESSELY(10,3)", -0.25136265718383733},
      {"=BESSELY(20,2)", -0.079191758245635961},
  };
  for (const Case& c : cases) {
    const std::string got = eval_exact({}, c.formula);
    EXPECT_NEAR(std::stod(got), c.want, 1e-14 * std::fabs(c.want)) << c.formula;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
