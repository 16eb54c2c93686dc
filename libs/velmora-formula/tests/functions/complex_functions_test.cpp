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
      {"=IMREAL(TRUE)", "#VALUE!"},
      {"=IMREAL(A9)", "#NUM!"},
      {"=IMREAL()", "#VALUE!"},
      {"=IMREAL(NA())", "#N/A"},
      {"=IMARGUMENT(\"3+4i\")", "0.9272952180016122"},
      {"=IMARGUMENT(0)", "#DIV/0!"},
      {"=IMCONJUGATE(\"3+4j\")", "\"3-4j\""},
      {"=IMCONJUGATE(5)", "\"5\""},
      {"=IMSQRT(\"3+4i\")", "\"2+i\""},
      {"=IMSQRT(-4)", "\"1.22464679914735E-16+2i\""},  // the polar form's rounding shows in the real part
      {"=IMEXP(\"1+i\")", "\"1.46869393991589+2.28735528717884i\""},
      {"=IMEXP(1000)", "#NUM!"},
      {"=IMLN(\"3+4i\")", "\"1.6094379124341+0.927295218001612i\""},
      {"=IMLN(0)", "#NUM!"},
      {"=IMLOG10(\"3+4i\")", "\"0.698970004336019+0.402719196273373i\""},
      {"=IMLOG2(8)", "\"3\""},
      {"=IMLOG2(0)", "#NUM!"},
      {"=IMPOWER(0,2)", "\"0\""},
      {"=IMPOWER(0,0)", "#NUM!"},
      {"=IMPOWER(0,-1)", "#NUM!"},
      {"=IMPOWER(2,3)", "\"8\""},
      {"=IMPOWER(\"i\",2)", "\"-1+1.22464679914735E-16i\""},
      {"=IMPOWER(\"i\")", "#VALUE!"},
      {"=IMPOWER(\"x\",NA())", "#NUM!"},
      {"=IMSIN(\"3+4i\")", "\"3.85373803791938-27.0168132580039i\""},
      {"=IMCOS(0)", "\"1\""},
      {"=IMSINH(0)", "\"0\""},
      {"=IMCOSH(0)", "\"1\""},
      {"=IMSIN(\"1+1000i\")", "#NUM!"},
      {"=IMCOSH(1000)", "#NUM!"},
      {"=IMTAN(\"1+i\")", "\"0.271752585319512+1.08392332733869i\""},
      {"=IMTAN(\"4+3i\")", "\"0.00490825806749606+1.00070953606723i\""},  // the real part to its last digit
      {"=IMTAN(\"1+1000i\")", "#NUM!"},
      {"=IMCOT(0)", "#NUM!"},
      {"=IMCSC(0)", "#NUM!"},
      {"=IMCSCH(0)", "#NUM!"},
      {"=IMSEC(0)", "\"1\""},
      {"=IMSEC(\"1+i\")", "\"0.498337030555187+0.591083841721045i\""},
      {"=IMCSC(\"1+i\")", "\"0.621518017170428-0.303931001628426i\""},
      {"=IMSECH(\"1+j\")", "\"0.498337030555187-0.591083841721045j\""},
      {"=IMCSCH(\"1+i\")", "\"0.303931001628426-0.621518017170428i\""},
      {"=IMCOT(\"1+i\")", "\"0.217621561854403-0.868014142895925i\""},
      {"=IMCOS(\"1+i\")", "\"0.833730025131149-0.988897705762865i\""},
      {"=IMSINH(\"1+i\")", "\"0.634963914784736+1.29845758141598i\""},
      {"=IMCOSH(\"1+i\")", "\"0.833730025131149+0.988897705762865i\""},
      {"=IMSECH(0)", "\"1\""},
      {"=IMSUM(\"1+2i\",\"3-j\")", "\"4+i\""},
      {"=IMSUM(A1:A3)", "\"1+2i\""},
      {"=IMSUM(A1:A4)", "#VALUE!"},
      {"=IMSUM(\"2j\",\"1+i\")", "\"1+3j\""},
      {"=IMSUM(1,2)", "\"3\""},
      {"=IMSUM()", "#VALUE!"},
      // A part that overflows has no text, whichever function makes it.
      {"=IMSUM(1E308,1E308)", "#NUM!"},
      {"=IMSUM(\"1E308i\",\"1E308i\")", "#NUM!"},
      {"=IMPRODUCT(\"1E200\",\"1E200i\")", "#NUM!"},
      {"=IMPOWER(\"1E200\",2)", "#NUM!"},
      {"=IMSUB(\"-1E308\",\"1E308\")", "#NUM!"},
      {"=IMREAL(\"1+1E400i\")", "#NUM!"},
      {"=IMABS(\"1E400\")", "#NUM!"},
      {"=IMSUM(1,A5)", "#N/A"},
      {"=IMPRODUCT(\"i\",\"i\")", "\"-1\""},
      {"=IMPRODUCT(\"1+2i\",\"3-j\")", "\"5+5i\""},
      {"=IMPRODUCT(A1:A3)", "\"2i\""},
      {"=IMPRODUCT(A1:A4)", "#VALUE!"},
      {"=IMDIV(1,\"i\")", "\"-i\""},
      {"=IMDIV(\"1+i\",0)", "#NUM!"},
      {"=IMDIV(1E300,\"1E-10\")", "#NUM!"},
      {"=IMDIV(\"4+2j\",2)", "\"2+j\""},
      {"=IMSUB(3,\"1+2j\")", "\"2-2j\""},
      {"=IMSUB(\"1+i\",\"1+i\")", "\"0\""},
      {"=IMSUB(\"3i\",\"1+2j\")", "\"-1+i\""},
      {"=IMSUB(1)", "#VALUE!"},
      // An empty text is no complex number, an empty cell none either, but IMSUM and
      // IMPRODUCT pass over empty cells: with nothing else they give 0 and 1.
      {"=IMSUM(\"\")", "#NUM!"},
      {"=IMPRODUCT(\"\")", "#NUM!"},
      {"=IMSUM(A6)", "#NUM!"},
      {"=IMPRODUCT(A1:A3,A6)", "#NUM!"},
      {"=IMSUM(A2)", "\"0\""},
      {"=IMPRODUCT(A2)", "\"1\""},
      {"=IMPRODUCT(A2,\"2i\")", "\"2i\""},
      {"=IMABS(A2)", "#NUM!"},
      {"=IMABS(\"\")", "#NUM!"},
  };
  const std::vector<CellText> cells = {{"A1", "1"}, {"A3", "2i"}, {"A4", "TRUE"}, {"A5", "=NA()"},
                                       {"A6", "=\"\""}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
