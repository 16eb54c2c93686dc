// The IM functions: results as complex texts, suffix rules, domain errors and
// the guards on non-finite intermediate values.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ComplexFunctions, Table) {
  const FnCase cases[] = {
      {"=IMABS(\"3+4i\")", "5"},
      {"=IMAGINARY(\"3+4i\")", "4"},
      {"=IMREAL(\"3+4j\")", "3"},
      {"=IMREAL(7)", "7"},
      {"=IMREAL(TRUE)", "#NUM!"},
      {"=IMREAL(A9)", "#NUM!"},
      {"=IMREAL()", "#VALUE!"},
      {"=IMREAL(NA())", "#N/A"},
      {"=IMARGUMENT(\"3+4i\")", "0.9272952180016122"},
      {"=IMARGUMENT(0)", "#DIV/0!"},
      {"=IMCONJUGATE(\"3+4j\")", "\"3-4j\""},
      {"=IMCONJUGATE(5)", "\"5\""},
      {"=IMSQRT(\"3+4i\")", "\"2+i\""},
      {"=IMSQRT(-4)", "\"2i\""},
      {"=IMEXP(\"1+i\")", "\"1.4686939399+2.2873552872i\""},
      {"=IMEXP(1000)", "#NUM!"},
      {"=IMLN(\"3+4i\")", "\"1.6094379124+0.927295218i\""},
      {"=IMLN(0)", "#NUM!"},
      {"=IMLOG10(\"3+4i\")", "\"0.6989700043+0.4027191963i\""},
      {"=IMLOG2(8)", "\"3\""},
      {"=IMLOG2(0)", "#NUM!"},
      {"=IMPOWER(0,2)", "\"0\""},
      {"=IMPOWER(0,0)", "#NUM!"},
      {"=IMPOWER(0,-1)", "#NUM!"},
      {"=IMPOWER(2,3)", "\"8\""},
      {"=IMPOWER(\"i\",2)", "\"-1\""},
      {"=IMPOWER(\"i\")", "#VALUE!"},
      {"=IMPOWER(\"x\",NA())", "#NUM!"},
      {"=IMSIN(\"3+4i\")", "\"3.8537380379-27.016813258i\""},
      {"=IMCOS(0)", "\"1\""},
      {"=IMSINH(0)", "\"0\""},
      {"=IMCOSH(0)", "\"1\""},
      {"=IMSIN(\"1+1000i\")", "#NUM!"},
      {"=IMCOSH(1000)", "#NUM!"},
      {"=IMTAN(\"1+i\")", "\"0.2717525853+1.0839233273i\""},
      {"=IMTAN(\"1+1000i\")", "#NUM!"},
      {"=IMCOT(0)", "#NUM!"},
      {"=IMCSC(0)", "#NUM!"},
      {"=IMCSCH(0)", "#NUM!"},
      {"=IMSEC(0)", "\"1\""},
      {"=IMSEC(\"1+i\")", "\"0.4983370306+0.5910838417i\""},
      {"=IMCSC(\"1+i\")", "\"0.6215180172-0.3039310016i\""},
      {"=IMSECH(\"1+j\")", "\"0.4983370306-0.5910838417j\""},
      {"=IMCSCH(\"1+i\")", "\"0.3039310016-0.6215180172i\""},
      {"=IMCOT(\"1+i\")", "\"0.2176215619-0.8680141429i\""},
      {"=IMCOS(\"1+i\")", "\"0.8337300251-0.9888977058i\""},
      {"=IMSINH(\"1+i\")", "\"0.6349639148+1.2984575814i\""},
      {"=IMCOSH(\"1+i\")", "\"0.8337300251+0.9888977058i\""},
      {"=IMSECH(0)", "\"1\""},
      {"=IMSUM(\"1+2i\",\"3-j\")", "\"4+i\""},
      {"=IMSUM(A1:A3)", "\"1+2i\""},
      {"=IMSUM(A1:A4)", "#NUM!"},
      {"=IMSUM(\"2j\",\"1+i\")", "\"1+3j\""},
      {"=IMSUM(1,2)", "\"3\""},
      {"=IMSUM()", "#VALUE!"},
      {"=IMSUM(1E308,1E308)", "\"inf\""},
      {"=IMSUM(1,A5)", "#N/A"},
      {"=IMPRODUCT(\"i\",\"i\")", "\"-1\""},
      {"=IMPRODUCT(\"1+2i\",\"3-j\")", "\"5+5i\""},
      {"=IMPRODUCT(A1:A3)", "\"2i\""},
      {"=IMPRODUCT(A1:A4)", "#NUM!"},
      {"=IMDIV(1,\"i\")", "\"-i\""},
      {"=IMDIV(\"1+i\",0)", "#NUM!"},
      {"=IMDIV(1E300,\"1E-10\")", "\"inf\""},
      {"=IMDIV(\"4+2j\",2)", "\"2+j\""},
      {"=IMSUB(3,\"1+2j\")", "\"2-2j\""},
      {"=IMSUB(\"1+i\",\"1+i\")", "\"0\""},
      {"=IMSUB(\"3i\",\"1+2j\")", "\"-1+i\""},
      {"=IMSUB(1)", "#VALUE!"},
  };
  const std::vector<CellText> cells = {{"A1", "1"}, {"A3", "2i"}, {"A4", "TRUE"}, {"A5", "=NA()"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
