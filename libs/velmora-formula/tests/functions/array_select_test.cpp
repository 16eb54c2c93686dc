#include <gtest/gtest.h>

#include "block_fixture.h"

namespace velmora_formula::testing {
namespace {

// A1:A7 holds one value of every class for the ordering; C1:E4 a small table
// with a blank border for TRIMRANGE.
const std::vector<CellText> kCells = {
    {"A1", "3"},  {"A2", "b"},  {"A3", "TRUE"}, {"A4", "A"},  {"A5", "1"},
    {"A6", "=NA()"}, {"B1", "x"}, {"B2", "y"}, {"B3", "z"}, {"D2", "5"},
    {"G1", "a"}, {"G2", "A"}, {"G3", "b"}, {"H1", "1"}, {"H2", "1"}, {"H3", "=1/0"},
};

class Select : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Select, Evaluates) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(eval_block(kCells, c.formula, c.rows, c.cols), c.expected) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Filter, Select,
    ::testing::Values(
        BlockCase{"=FILTER(B1:B3,{TRUE;FALSE;TRUE})", 3, 1, "\"x\";\"z\";<none>"},
        BlockCase{"=FILTER({1,2,3},{1,0,1})", 1, 3, "1,3,<none>"},
        BlockCase{"=FILTER({1,2;3,4},{1,0;1,1})", 1, 1, "#VALUE!"},
        BlockCase{"=FILTER(B1:B3,{0;0;0})", 1, 1, "#CALC!"},
        BlockCase{"=FILTER(B1:B3,{0;0;0},\"none\")", 1, 1, "\"none\""},
        BlockCase{"=FILTER(B1:B3,{0;0;0},C1)", 1, 1, "0"},
        BlockCase{"=FILTER(B1:B3,{0;\"yes\";1})", 1, 1, "#VALUE!"},
        BlockCase{"=FILTER(B1:B3,H1:H3)", 1, 1, "#DIV/0!"}));

INSTANTIATE_TEST_SUITE_P(
    Sort, Select,
    ::testing::Values(
        BlockCase{"=SORT(A1:A7)", 7, 1, "1;3;\"A\";\"b\";TRUE;#N/A;0"},
        BlockCase{"=SORT(A1:A7,1,-1)", 7, 1, "0;#N/A;TRUE;\"b\";\"A\";3;1"},
        BlockCase{"=SORT({2,1;1,2;2,3},1,-1)", 3, 2, "2,1;2,3;1,2"},
        BlockCase{"=SORT({2,1;1,2;2,3},1,1)", 3, 2, "1,2;2,1;2,3"},
        BlockCase{"=SORT({3,1,2},1,1,TRUE)", 1, 3, "1,2,3"},
        BlockCase{"=SORT({3;1;2},1,-1.5)", 3, 1, "3;2;1"},
        BlockCase{"=SORT({3;1;2},1,0)", 1, 1, "#VALUE!"},
        BlockCase{"=SORT({3;1;2},1,2)", 1, 1, "#VALUE!"},
        BlockCase{"=SORT({3;1;2},0)", 1, 1, "#VALUE!"},
        BlockCase{"=SORT({3;1;2},2)", 1, 1, "#VALUE!"},
        // Several keys, each with its order or all with one.
        BlockCase{"=SORT({2,1;1,2;2,3},{1,2},{-1,-1})", 3, 2, "2,3;2,1;1,2"},
        BlockCase{"=SORT({2,1;1,2;2,3},{1,2},-1)", 3, 2, "2,3;2,1;1,2"},
        BlockCase{"=SORT({2,1;1,2;2,3},{1;2},{1,-1})", 3, 2, "1,2;2,3;2,1"},
        BlockCase{"=SORT({2,1;1,2;2,3},{1,2},{1,-1,1})", 1, 1, "#VALUE!"},
        BlockCase{"=SORT({2,1;1,2;2,3},{1,3})", 1, 1, "#VALUE!"},
        BlockCase{"=SORTBY(B1:B3,{3;1;2})", 3, 1, "\"y\";\"z\";\"x\""},
        BlockCase{"=SORTBY(B1:B3,{1;1;0},-1,{3;1;2},1)", 3, 1, "\"y\";\"x\";\"z\""},
        BlockCase{"=SORTBY(B1:B3,{1;2})", 1, 1, "#VALUE!"},
        BlockCase{"=SORTBY({1,2;3,4},{1;2},1,{1,2})", 1, 1, "#VALUE!"},
        BlockCase{"=SORTBY({1,2,3},{3,2,1})", 1, 3, "3,2,1"}));

INSTANTIATE_TEST_SUITE_P(
    Unique, Select,
    ::testing::Values(BlockCase{"=UNIQUE(G1:G3)", 3, 1, "\"a\";\"b\";<none>"},
                      BlockCase{"=UNIQUE({1;2;1},,TRUE)", 2, 1, "2;<none>"},
                      BlockCase{"=UNIQUE({1;1},,TRUE)", 1, 1, "#CALC!"},
                      BlockCase{"=UNIQUE({1,\"1\",TRUE},TRUE)", 1, 3, "1,\"1\",TRUE"},
                      BlockCase{"=UNIQUE({1;1.0000000000001;2})", 3, 1, "1;2;<none>"},
                      BlockCase{"=UNIQUE({1,2;1,2;1,3})", 3, 2, "1,2;1,3;<none>,<none>"},
                      BlockCase{"=UNIQUE({1;2},NA())", 1, 1, "#N/A"}));

INSTANTIATE_TEST_SUITE_P(
    TransposeTrim, Select,
    ::testing::Values(BlockCase{"=TRANSPOSE({1,2,3;4,5,6})", 3, 2, "1,4;2,5;3,6"},
                      BlockCase{"=TRANSPOSE(7)", 1, 1, "7"},
                      BlockCase{"=TRIMRANGE(C1:E3)", 2, 1, "5;<none>"},
                      BlockCase{"=TRIMRANGE(C3:E5)", 1, 1, "0"},
                      BlockCase{"=TRIMRANGE(C3:D4,0,0)", 2, 2, "0,0;0,0"},
                      BlockCase{"=TRIMRANGE(C1:E3,4)", 1, 1, "#VALUE!"},
                      BlockCase{"=TRIMRANGE(C1:E3,-1)", 1, 1, "#VALUE!"},
                      BlockCase{"=TRIMRANGE({\"\",1;\"\",\"\"},3,1)", 1, 1, "1"},
                      BlockCase{"=TRIMRANGE({\"\",1;\"\",\"\"},2,2)", 1, 2, "\"\",1"}));

}  // namespace
}  // namespace velmora_formula::testing
