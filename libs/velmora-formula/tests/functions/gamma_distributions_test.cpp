// GAMMA, GAMMALN and the chi-square, t, exponential and Weibull distributions
// through formulas: the Lanczos digits, poles, whole degrees of freedom and
// the domain checks.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(GammaDistributions, Table) {
  const FormulaCase cases[] = {
      // Whole numbers give their exact factorials and GAMMALN(1) is 0, as LibreOffice and the
      // file programs give them.
      {"=GAMMA(5)", "24"},
      {"=GAMMA(6)=120", "TRUE"},
      {"=GAMMA(11)=FACT(10)", "TRUE"},
      {"=GAMMA(0.5)", "1.772453850905516"},
      // Near 0 through GAMMA(x + 1) / x: every digit the file programs show.
      {"=ROUND(GAMMA(1E-10),3)", "9999999999.423"},
      {"=ROUND(GAMMALN(1E-10),12)", "23.025850929883"},
      {"=GAMMA(-0.5)", "-3.5449077018110318"},
      {"=GAMMA(0)", "#NUM!"},
      {"=GAMMA(-1)", "#NUM!"},
      {"=GAMMA(-2.0000000000001)", "#NUM!"},
      {"=GAMMA(172)", "#NUM!"},
      {"=GAMMA()", "#VALUE!"},
      {"=GAMMALN(0)", "#NUM!"},
      {"=GAMMALN(1)", "0"},
      {"=GAMMALN(2)", "0"},
      {"=GAMMALN.PRECISE(1)", "0"},
      {"=CHISQ.DIST(0,2,FALSE)", "0.5"},
      {"=CHISQ.DIST(0,1,FALSE)", "0"},
      {"=CHISQ.DIST(2,2,TRUE)", "0.6321205588285583"},
      {"=CHISQ.DIST(2,2)", "#VALUE!"},
      {"=CHIDIST(3.84,1)", "0.05004352124870513"},
      {"=CHISQ.DIST.RT(3.84,1.7)", "0.05004352124870513"},
      {"=CHISQ.DIST.RT(-1,1)", "#NUM!"},
      {"=CHIDIST(3,1E10)", "1"},
      {"=CHISQ.DIST.RT(3,1E10+1)", "#NUM!"},
      {"=CHISQ.DIST(3,2E10,TRUE)", "#NUM!"},
      {"=CHISQ.DIST.RT(1,0.9)", "#NUM!"},
      {"=CHISQ.DIST(1,0.9,TRUE)", "#NUM!"},
      {"=T.DIST(2,10,TRUE)", "0.9633059826146299"},
      {"=T.DIST(2,10,FALSE)", "0.06114576632121834"},
      {"=T.DIST(2,10.9,FALSE)", "0.06114576632121834"},
      {"=T.DIST(-2,10,TRUE)=1-T.DIST(2,10,TRUE)", "TRUE"},
      {"=T.DIST(2,0.5,TRUE)", "#NUM!"},
      // The density at a t whose square underflows is its value at 0, for many degrees of
      // freedom as for few.
      {"=ABS(T.DIST(1E-300,10000,FALSE)/0.39893230696910769-1)<1E-12", "TRUE"},
      {"=ABS(T.DIST(1E-200,1E6,FALSE)/0.39894218066587504-1)<1E-12", "TRUE"},
      {"=ABS(T.DIST(-1E-160,500,FALSE)/0.3987428592536204-1)<1E-12", "TRUE"},
      {"=ABS(T.DIST(0,250,FALSE)/0.39854353858846005-1)<1E-12", "TRUE"},
      {"=T.DIST.2T(2,10)", "0.07338803477074037"},
      {"=T.DIST.2T(-2,10)", "#NUM!"},
      {"=TDIST(2,10,2)", "0.07338803477074037"},
      {"=TDIST(2,10,1)", "0.03669401738537018"},
      {"=TDIST(-2,10,1)", "#NUM!"},
      {"=TDIST(2,0.5,1)", "#NUM!"},
      {"=TDIST(2,10,3)", "#NUM!"},
      {"=EXPON.DIST(0,1,FALSE)", "1"},
      {"=EXPONDIST(1,1,TRUE)=1-EXP(-1)", "TRUE"},
      {"=EXPON.DIST(1,0,TRUE)", "#NUM!"},
      {"=EXPON.DIST(-1,1,TRUE)", "#NUM!"},
      {"=WEIBULL(0,1,1,FALSE)", "1"},
      {"=WEIBULL(0,0.5,1,FALSE)", "#NUM!"},
      {"=WEIBULL.DIST(2,1,2,TRUE)=1-EXP(-1)", "TRUE"},
      {"=WEIBULL(1,1,0,TRUE)", "#NUM!"},
      {"=WEIBULL(1,1,1)", "#VALUE!"},
      {"=WEIBULL(NA(),1,1)", "#N/A"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
