// The normal-based functions through formulas: the digits of the
// error-function approximation, pair names, defaults, the domain checks and
// the list rules of Z.TEST and STEYX.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "1"}, {"A2", "x"}, {"A3", "3"}, {"A4", "4"},  // a text among the numbers
    {"B1", "2"}, {"B2", "5"}, {"B3", "4"}, {"B4", "9"},  //
    {"C1", "1"}, {"C2", "1"}, {"C3", "1"}, {"D1", "=NA()"},
};

TEST(NormalDistributions, Table) {
  const FormulaCase cases[] = {
      {"=NORM.S.DIST(0,TRUE)", "0.5"},
      {"=NORM.S.DIST(1.96,TRUE)", "0.9750021048517795"},
      {"=NORMSDIST(1.96)", "0.9750021048517795"},
      {"=NORMSDIST(1,FALSE)", "#VALUE!"},
      {"=PHI(1)", "0.24197072451914337"},
      {"=NORM.DIST(1.96,0,1,TRUE)", "0.9750021048517795"},
      {"=NORMDIST(7,5,2,FALSE)=NORM.S.DIST(1,FALSE)/2", "TRUE"},
      {"=NORM.DIST(1,0,0,TRUE)", "#NUM!"},
      {"=NORM.DIST(1,0,1)", "#VALUE!"},
      {"=NORMDIST(1,0,1)", "#VALUE!"},
      {"=NORM.DIST(NA(),0,0)", "#N/A"},
      {"=NORM.S.INV(0.975)", "1.9599639845400538"},
      {"=NORMSINV(0.5)", "0"},
      {"=NORM.S.INV(0)", "#NUM!"},
      {"=NORM.S.INV(1)", "#NUM!"},
      {"=NORM.S.INV(\"nan\")", "#VALUE!"},
      {"=GAUSS(0)", "0"},
      {"=GAUSS(2)=ERF(2/SQRT(2))/2", "TRUE"},
      {"=LOGNORM.DIST(0,0,1)", "#NUM!"},
      {"=LOGNORM.DIST(1,0,1)", "0.5"},
      {"=LOGNORMDIST(1,0,1,FALSE)", "0.3989422804014327"},
      {"=LOGNORM.DIST(1,0,-1)", "#NUM!"},
      {"=CONFIDENCE(0.05,1,1.9)", "1.9599639845400545"},
      {"=CONFIDENCE.NORM(0.05,2,4)", "1.9599639845400545"},
      {"=CONFIDENCE(0.05,1,0.9)", "#NUM!"},
      {"=CONFIDENCE(1,1,1)", "#NUM!"},
      {"=CONFIDENCE(0.05,0,1)", "#NUM!"},
      {"=ZTEST({5},3)", "#DIV/0!"},
      {"=ZTEST({5},3,1)=1-NORM.S.DIST(2)", "TRUE"},
      {"=Z.TEST({5},3,0)", "#DIV/0!"},
      {"=Z.TEST(A2,3)", "#N/A"},
      {"=Z.TEST(A1:A4)", "#VALUE!"},
      {"=Z.TEST(D1,3)", "#N/A"},
      {"=Z.TEST(A1:A4,NA())", "#N/A"},
      {"=Z.TEST({1,3,4,8},4)=1-NORM.S.DIST((4-4)/(SQRT(26/3)/2))", "TRUE"},
      {"=FISHER(0.5)", "0.5493061443340548"},
      {"=FISHER(1)", "#NUM!"},
      {"=FISHER(-1)", "#NUM!"},
      {"=FISHERINV(0.5493061443340549)", "0.5000000000000001"},
      // Past e^2y's range the quotient's limit, as both widely used spreadsheet programs give.
      {"=FISHERINV(400)", "1"},
      {"=FISHERINV(1E10)", "1"},
      {"=FISHERINV(-1E10)", "-1"},
      {"=STEYX(B1:B4,A1:A4)", "2.1380899352993947"},  // the pair at the text is dropped
      {"=STEYX({1,2,3},C1:C3)", "#DIV/0!"},
      {"=STEYX({1,2},{3,4})", "#DIV/0!"},
      {"=STEYX({1,2,3},{1,2,NA()})", "#N/A"},
      {"=STEYX({1,2,3})", "#DIV/0!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
