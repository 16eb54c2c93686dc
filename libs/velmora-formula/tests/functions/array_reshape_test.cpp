#include <gtest/gtest.h>

#include "block_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "4"}, {"A5", "5"},
    {"B1", "a"}, {"C1", "b"}, {"B2", "c"}, {"C2", "d"}, {"E2", "=\"\""}, {"F1", "=NA()"}, {"G1", "1"},
};

class Reshape : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Reshape, Evaluates) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(eval_block(kCells, c.formula, c.rows, c.cols), c.expected) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Stack, Reshape,
    ::testing::Values(BlockCase{"=VSTACK({1,2},{3,4,5})", 2, 3, "1,2,#N/A;3,4,5"},
                      BlockCase{"=HSTACK({1;2},9)", 2, 2, "1,9;2,#N/A"},
                      BlockCase{"=INDEX(VSTACK(SEQUENCE(500,250),SEQUENCE(500,250)),1000,250)", 1, 1, "125000"},
                      BlockCase{"=VSTACK(SEQUENCE(2048,1024),SEQUENCE(1,1024))", 1, 1, "#VALUE!"},
                      BlockCase{"=EXPAND({1,2;3,4},3,3)", 3, 3, "1,2,#N/A;3,4,#N/A;#N/A,#N/A,#N/A"},
                      BlockCase{"=EXPAND({1;2},1)", 1, 1, "#VALUE!"},
                      BlockCase{"=EXPAND({1},2,,0)", 2, 1, "1;0"},
                      BlockCase{"=EXPAND({1},1449,1449)", 1, 1, "#VALUE!"}));

INSTANTIATE_TEST_SUITE_P(
    Wrap, Reshape,
    ::testing::Values(BlockCase{"=WRAPROWS({1,2,3,4,5},2)", 3, 2, "1,2;3,4;5,#N/A"},
                      BlockCase{"=WRAPCOLS({1,2,3,4,5},2)", 2, 3, "1,3,5;2,4,#N/A"},
                      BlockCase{"=WRAPROWS({1,2,3,4,5},0.5)", 1, 1, "#NUM!"},
                      BlockCase{"=WRAPROWS({1,2,3,4,5},2.7,0)", 3, 2, "1,2;3,4;5,0"},
                      BlockCase{"=WRAPROWS({1,2;3,4},2)", 1, 1, "#VALUE!"},
                      BlockCase{"=WRAPROWS({1,2},1e18)", 1, 1, "#NUM!"}));

INSTANTIATE_TEST_SUITE_P(
    TakeDrop, Reshape,
    ::testing::Values(BlockCase{"=TAKE(A1:A5,0)", 1, 1, "#CALC!"},
                      BlockCase{"=TAKE(A1:A5,-2)", 3, 1, "4;5;<none>"},
                      BlockCase{"=TAKE(A1:A5,10)", 5, 1, "1;2;3;4;5"},
                      BlockCase{"=DROP(A1:A5,5)", 1, 1, "#CALC!"},
                      BlockCase{"=DROP(A1:A5,0)", 5, 1, "1;2;3;4;5"},
                      BlockCase{"=DROP(B1:C2,,1)", 2, 2, "\"b\",<none>;\"d\",<none>"},
                      BlockCase{"=DROP(B1:C2,-1,-1)", 2, 2, "\"a\",<none>;<none>,<none>"},
                      BlockCase{"=TAKE(B1:C2,,-1)", 2, 1, "\"b\";\"d\""},
                      BlockCase{"=CHOOSEROWS(A1:A5,-1,1)", 3, 1, "5;1;<none>"},
                      BlockCase{"=CHOOSEROWS(A1:A5,0)", 1, 1, "#VALUE!"},
                      BlockCase{"=CHOOSEROWS(A1:A5,6)", 1, 1, "#VALUE!"},
                      BlockCase{"=CHOOSEROWS(A1:A5,{1,2})", 2, 1, "1;2"},
                      BlockCase{"=CHOOSECOLS(B1:C2,2,2)", 2, 2, "\"b\",\"b\";\"d\",\"d\""},
                      BlockCase{"=CHOOSECOLS(B1:C2,NA())", 1, 1, "#N/A"}));

INSTANTIATE_TEST_SUITE_P(
    Flatten, Reshape,
    ::testing::Values(BlockCase{"=TOROW(B1:C2)", 1, 4, "\"a\",\"b\",\"c\",\"d\""},
                      BlockCase{"=TOROW(B1:C2,,TRUE)", 1, 4, "\"a\",\"c\",\"b\",\"d\""},
                      BlockCase{"=TOCOL(D1:E2)", 4, 1, "0;0;0;\"\""},
                      BlockCase{"=TOCOL(D1:E2,1)", 2, 1, "\"\";<none>"},
                      BlockCase{"=TOCOL(F1:G1,2)", 2, 1, "1;<none>"},
                      BlockCase{"=TOCOL(B1:C2,4)", 1, 1, "#VALUE!"},
                      BlockCase{"=TOCOL(D1,1)", 1, 1, "#CALC!"},
                      BlockCase{"=TOROW(F1:G1/0,2)", 1, 1, "#CALC!"}));

}  // namespace
}  // namespace velmora_formula::testing
