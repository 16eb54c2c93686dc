// SUMSQ, the paired sums of squares, TRIMMEAN, RANK.AVG, PERCENTRANK and
// PERCENTOF.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(SumRankFunctions, Table) {
  const FnCase cases[] = {
      {"=SUMSQ(3,4)", "25"},
      {"=SUMSQ(\"3\")", "9"},  // a text written in the formula is its number, as in SUM
      {"=SUMSQ()", "0"},
      {"=SUMSQ(A1:A4,2)", "9"},
      {"=SUMSQ(1,A6)", "#N/A"},
      {"=SUMSQ(1E200,1)", "#NUM!"},
      {"=SUMXMY2({1,2},{1,2,3})", "#N/A"},
      {"=SUMX2MY2({2},{1})", "3"},
      {"=SUMX2PY2({2},{1})", "5"},
      {"=SUMXMY2({1,2,3},{2,2,5})", "5"},
      {"=SUMXMY2(A1:A3,B1:B3)", "5"},  // the text in A2 leaves its pair out
      {"=SUMXMY2(A1:A2,B1)", "#N/A"},  // lists of different sizes
      {"=SUMXMY2()", "#VALUE!"},
      {"=SUMX2PY2(A6,{1})", "#N/A"},
      {"=TRIMMEAN({1,2,3,4,100},0.4)", "3"},
      {"=TRIMMEAN({1,2,3,4,100},0.39)", "22"},
      {"=TRIMMEAN({1},0.5)", "1"},
      {"=TRIMMEAN({1,2},1)", "#NUM!"},
      {"=TRIMMEAN({1,2},-0.1)", "#NUM!"},
      {"=TRIMMEAN(\"x\",0.5)", "#NUM!"},
      {"=TRIMMEAN({1,2})", "#VALUE!"},
      {"=TRIMMEAN(A6)", "#N/A"},
      {"=TRIMMEAN({1,2},\"nan\")", "#VALUE!"},
      {"=RANK.AVG(2,{1,2,2,3})", "2.5"},
      {"=RANK.AVG(2,{1,2,2,3},1)", "2.5"},
      {"=RANK.AVG(3,{1,2,2,3})", "1"},
      {"=RANK.AVG(3,{1,2,2,3},1)", "4"},
      {"=RANK.AVG(5,{1,2})", "#N/A"},
      {"=RANK.AVG(1)", "#N/A"},
      {"=RANK.AVG()", "#VALUE!"},
      {"=RANK.AVG(1,A6)", "#N/A"},
      {"=RANK.AVG(2,{1,2},NA())", "#N/A"},
      {"=PERCENTRANK({1,2,3,4},2)", "0.333"},
      {"=PERCENTRANK({1,2,3,4},2.5)", "0.5"},
      {"=PERCENTRANK({1,2,3,4},2,1)", "0.3"},
      {"=PERCENTRANK({1,2,3,4},5)", "#N/A"},
      {"=PERCENTRANK({1,2,3,4},0)", "#N/A"},
      {"=PERCENTRANK({7},7)", "1"},
      {"=PERCENTRANK({1,2,3,4},2,15)", "0.3333333333"},
      {"=PERCENTRANK({1,2,3,4},2,0)", "#NUM!"},
      {"=PERCENTRANK({4,3,1,2},2)", "0.333"},
      {"=PERCENTRANK({1,2,3,4},\"nan\")", "#VALUE!"},
      {"=PERCENTRANK(\"x\",1)", "#NUM!"},
      {"=PERCENTRANK({1,2})", "#VALUE!"},
      {"=PERCENTRANK.INC({1,2,3,4},2)", "0.333"},
      {"=PERCENTRANK.INC({1,2,3,4},3.7,2)", "0.9"},
      {"=PERCENTOF(2,8)", "0.25"},
      {"=PERCENTOF(2,0)", "#DIV/0!"},
      {"=PERCENTOF(\"x\",A2)", "#DIV/0!"},
      {"=PERCENTOF(A1:A4,A1:A4)", "1"},
      {"=PERCENTOF(A6,1)", "#N/A"},
  };
  const std::vector<CellText> cells = {{"A1", "1"}, {"A2", "x"}, {"A3", "2"}, {"A4", "TRUE"},
                                       {"A6", "=NA()"}, {"B1", "2"},  {"B2", "3"}, {"B3", "4"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

// The rank is cut to its decimals as it reads, not as it lies in binary: 0.29 is
// 0.28999999999999998 there, and stays 0.29 at two decimals.
TEST(PercentRank, CutsTheDecimalItReadsAs) {
  const FnCase cases[] = {
      {"=PERCENTRANK({0,1},0.29,2)", "0.29"},
      {"=PERCENTRANK.INC({0,1},0.29,2)", "0.29"},
      {"=PERCENTRANK.INC({0,1},0.57,2)", "0.57"},
      {"=PERCENTRANK.EXC({0,1,2},0.16,2)", "0.29"},
      {"=PERCENTRANK({0,1},0.5799999,2)", "0.57"},  // cut, not rounded
      {"=PERCENTRANK({0,1},0.0049,2)", "0"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
