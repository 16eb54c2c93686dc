// The second and engineering levels of the dispatch chain: every name at its
// level, names of two levels answered by the earlier one, unknown names.
#include <gtest/gtest.h>

#include "text_fixture.h"
#include "velmora/formula/function_table.h"

namespace velmora_formula::testing {
namespace {

using functions::Level;

TEST(ExtraDispatch, NamesAtTheirLevels) {
  const std::pair<std::string_view, Level> names[] = {
      {"ACOSH", Level::Extra},        {"ACOT", Level::Extra},         {"ACOTH", Level::Extra},
      {"ASINH", Level::Extra},        {"ATANH", Level::Extra},        {"COT", Level::Extra},
      {"COTH", Level::Extra},         {"CSC", Level::Extra},          {"CSCH", Level::Extra},
      {"SEC", Level::Extra},          {"SECH", Level::Extra},         {"BITAND", Level::Extra},
      {"BITLSHIFT", Level::Extra},    {"BITOR", Level::Extra},        {"BITRSHIFT", Level::Extra},
      {"BITXOR", Level::Extra},       {"COMBINA", Level::Extra},      {"DELTA", Level::Extra},
      {"FACTDOUBLE", Level::Extra},   {"GESTEP", Level::Extra},       {"MULTINOMIAL", Level::Extra},
      {"PERMUTATIONA", Level::Extra}, {"SERIESSUM", Level::Extra},    {"BASE", Level::Extra},
      {"DEC2OCT", Level::Extra},      {"DECIMAL", Level::Extra},      {"OCT2DEC", Level::Extra},
      {"ERROR.TYPE", Level::Extra},   {"ISERR", Level::Extra},        {"ISEVEN", Level::Extra},
      {"ISLOGICAL", Level::Extra},    {"ISODD", Level::Extra},        {"N", Level::Extra},
      {"T", Level::Extra},            {"TYPE", Level::Extra},         {"DOLLAR", Level::Extra},
      {"DOLLARDE", Level::Extra},     {"DOLLARFR", Level::Extra},     {"FIXED", Level::Extra},
      {"ADDRESS", Level::Extra},      {"ENCODEURL", Level::Extra},    {"HYPERLINK", Level::Extra},
      {"REPLACE", Level::Extra},      {"SPARKLINE", Level::Extra},    {"UNICHAR", Level::Extra},
      {"UNICODE", Level::Extra},      {"VALUETOTEXT", Level::Extra},  {"PERCENTOF", Level::Extra},
      {"PERCENTRANK", Level::Extra},  {"PERCENTRANK.INC", Level::Extra}, {"RANK.AVG", Level::Extra},
      {"SUMSQ", Level::Extra},        {"SUMX2MY2", Level::Extra},     {"SUMX2PY2", Level::Extra},
      {"SUMXMY2", Level::Extra},      {"TRIMMEAN", Level::Extra},     {"CONVERT", Level::Extra},
      // Served by the first level although the second lists them too.
      {"DEGREES", Level::First},      {"GEOMEAN", Level::First},      {"HARMEAN", Level::First},
      {"ISNA", Level::First},         {"KURT", Level::First},         {"RADIANS", Level::First},
      {"NA", Level::First},
      // The special functions, distributions and coupon periods; ERF and ERFC
      // are engineering names too, answered here first.
      {"COUPNUM", Level::Extra}, {"COUPDAYS", Level::Extra}, {"COUPDAYSNC", Level::Extra},
      {"COUPDAYBS", Level::Extra}, {"COUPNCD", Level::Extra}, {"COUPPCD", Level::Extra},
      {"BINOM.DIST", Level::Extra}, {"BINOMDIST", Level::Extra}, {"NEGBINOM.DIST", Level::Extra},
      {"NEGBINOMDIST", Level::Extra}, {"HYPGEOM.DIST", Level::Extra}, {"HYPGEOMDIST", Level::Extra},
      {"POISSON", Level::Extra}, {"POISSON.DIST", Level::Extra}, {"PROB", Level::Extra},
      {"ERF", Level::Extra}, {"ERFC", Level::Extra}, {"GAMMA", Level::Extra}, {"GAMMALN", Level::Extra},
      {"GAMMALN.PRECISE", Level::Extra}, {"CHISQ.DIST", Level::Extra}, {"CHISQ.DIST.RT", Level::Extra},
      {"CHIDIST", Level::Extra}, {"T.DIST", Level::Extra}, {"T.DIST.2T", Level::Extra},
      {"EXPON.DIST", Level::Extra}, {"EXPONDIST", Level::Extra}, {"WEIBULL", Level::Extra},
      {"WEIBULL.DIST", Level::Extra}, {"NORM.DIST", Level::Extra}, {"NORMDIST", Level::Extra},
      {"NORM.S.DIST", Level::Extra}, {"NORMSDIST", Level::Extra}, {"NORM.S.INV", Level::Extra},
      {"NORMSINV", Level::Extra}, {"PHI", Level::Extra}, {"GAUSS", Level::Extra},
      {"LOGNORM.DIST", Level::Extra}, {"LOGNORMDIST", Level::Extra}, {"CONFIDENCE", Level::Extra},
      {"CONFIDENCE.NORM", Level::Extra}, {"Z.TEST", Level::Extra}, {"ZTEST", Level::Extra},
      {"FISHER", Level::Extra}, {"FISHERINV", Level::Extra}, {"STEYX", Level::Extra},
      {"ERF.PRECISE", Level::Engineering}, {"ERFC.PRECISE", Level::Engineering},
      {"BESSELI", Level::Engineering}, {"BESSELJ", Level::Engineering}, {"BESSELK", Level::Engineering},
      {"BESSELY", Level::Engineering},
      {"COMPLEX", Level::Engineering},   {"IMABS", Level::Engineering},     {"IMAGINARY", Level::Engineering},
      {"IMARGUMENT", Level::Engineering}, {"IMCONJUGATE", Level::Engineering}, {"IMCOS", Level::Engineering},
      {"IMCOSH", Level::Engineering},    {"IMCOT", Level::Engineering},     {"IMCSC", Level::Engineering},
      {"IMCSCH", Level::Engineering},    {"IMDIV", Level::Engineering},     {"IMEXP", Level::Engineering},
      {"IMLN", Level::Engineering},      {"IMLOG10", Level::Engineering},   {"IMLOG2", Level::Engineering},
      {"IMPOWER", Level::Engineering},   {"IMPRODUCT", Level::Engineering}, {"IMREAL", Level::Engineering},
      {"IMSEC", Level::Engineering},     {"IMSECH", Level::Engineering},    {"IMSIN", Level::Engineering},
      {"IMSINH", Level::Engineering},    {"IMSQRT", Level::Engineering},    {"IMSUB", Level::Engineering},
      {"IMSUM", Level::Engineering},     {"IMTAN", Level::Engineering},     {"HEX2BIN", Level::Engineering},
      {"HEX2OCT", Level::Engineering},   {"OCT2HEX", Level::Engineering},
      {"ARRAYTOTEXT", Level::Engineering},
  };
  for (const auto& [name, level] : names) {
    const std::uint32_t index = functions::find_function(name);
    ASSERT_NE(index, functions::kNoFunction) << name;
    const functions::FunctionRow& row = functions::function_row(index);
    EXPECT_EQ(row.level, level) << name;
    if (level != Level::First) {
      // An error in an earlier argument must beat a missing later one, and
      // no result may escape the finiteness check.
      EXPECT_EQ(row.min_args, 0) << name;
      EXPECT_FALSE(row.unchecked) << name;
    }
  }
}

TEST(ExtraDispatch, UnknownNames) {
  for (std::string_view name : {"NOSUCHFUNCTION", "CONFIDENCE.NORMX", "n", "Sec"}) {
    EXPECT_EQ(functions::find_function(name), functions::kNoFunction) << name;
  }
  const FnCase cases[] = {
      {"=NOSUCHFUNCTION()", "#NAME?"},
      {"=n(1)", "1"},  // call names are upper-cased before dispatch
      {"=DEGREES(PI())", "180"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
