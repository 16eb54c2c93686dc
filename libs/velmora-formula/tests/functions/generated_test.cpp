#include <gtest/gtest.h>

#include <set>

#include "block_fixture.h"

namespace velmora_formula::testing {
namespace {

// A3: a text whose split would be 16,001 x 16,001 cells.
const std::vector<CellText> kCells = {
    {"A1", "1.5"}, {"A2", "a,b;c"}, {"A3", std::string(16000, ',') + std::string(16000, ';')}};

class Generated : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Generated, Evaluates) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(eval_block(kCells, c.formula, c.rows, c.cols), c.expected)
      << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Sequence, Generated,
    ::testing::Values(BlockCase{"=SEQUENCE(3)", 4, 1, "1;2;3;<none>"},
                      BlockCase{"=SEQUENCE(2,2,0,0.5)", 2, 2, "0,0.5;1,1.5"},
                      BlockCase{"=SEQUENCE(0)", 1, 1, "#CALC!"},
                      BlockCase{"=SEQUENCE(2.9,0.5)", 1, 1, "#CALC!"},
                      BlockCase{"=SEQUENCE(2048,1025)", 1, 1, "#NUM!"},
                      BlockCase{"=INDEX(SEQUENCE(500,500),500,500)", 1, 1, "250000"},
                      BlockCase{"=SEQUENCE(B1)", 1, 1, "#CALC!"},
                      BlockCase{"=SEQUENCE(-1)", 1, 1, "#VALUE!"},
                      BlockCase{"=SEQUENCE(,3)", 2, 4, "1,2,3,<none>;<none>,<none>,<none>,<none>"},
                      BlockCase{"=SEQUENCE(,12,,2.5)", 1, 3, "1,3.5,6"},
                      BlockCase{"=SEQUENCE(\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=SEQUENCE(2,1,1e308,1e308)", 2, 1, "1e+308;#NUM!"}));

INSTANTIATE_TEST_SUITE_P(
    RandArray, Generated,
    ::testing::Values(BlockCase{"=RANDARRAY(2,2,5,5)", 2, 2, "5,5;5,5"},
                      BlockCase{"=RANDARRAY(1,1,2,1)", 1, 1, "#VALUE!"},
                      BlockCase{"=RANDARRAY(0)", 1, 1, "#VALUE!"},
                      BlockCase{"=RANDARRAY(2048,1025)", 1, 1, "#NUM!"},
                      BlockCase{"=RANDARRAY(1000,1,1.2,1.8,TRUE)", 1, 1, "#VALUE!"},
                      BlockCase{"=RANDARRAY(1,1,0,1,\"x\")", 1, 1, "#VALUE!"}));

INSTANTIATE_TEST_SUITE_P(
    RandBetween, Generated,
    ::testing::Values(BlockCase{"=RANDBETWEEN(5,5)", 1, 1, "5"},
                      BlockCase{"=RANDBETWEEN(4.2,4.9)", 1, 1, "#NUM!"},
                      BlockCase{"=RANDBETWEEN(-2.5,-1.5)", 1, 1, "-2"},
                      BlockCase{"=RANDBETWEEN(3,2)", 1, 1, "#NUM!"},
                      BlockCase{"=RANDBETWEEN(\"x\",2)", 1, 1, "#VALUE!"},
                      BlockCase{"=RANDBETWEEN(1,NA())", 1, 1, "#N/A"},
                      BlockCase{"=RANDBETWEEN(1)", 1, 1, "#VALUE!"},
                      BlockCase{"=RAND(1)", 1, 1, "#VALUE!"}));

INSTANTIATE_TEST_SUITE_P(
    TextSplit, Generated,
    ::testing::Values(BlockCase{"=TEXTSPLIT(A2,\",\",\";\")", 2, 2, "\"a\",\"b\";\"c\",#N/A"},
                      BlockCase{"=TEXTSPLIT(\"a,,b\",\",\")", 1, 3, "\"a\",\"\",\"b\""},
                      BlockCase{"=TEXTSPLIT(\"a,,b\",\",\",,TRUE)", 1, 3, "\"a\",\"b\",<none>"},
                      BlockCase{"=TEXTSPLIT(\";x;\",\",\",\";\")", 3, 1, "\"\";\"x\";\"\""},
                      BlockCase{"=TEXTSPLIT(\";x;\",\",\",\";\",TRUE)", 2, 1, "\"x\";<none>"},
                      BlockCase{"=TEXTSPLIT(\"abc\",\"\")", 1, 1, "#VALUE!"},
                      BlockCase{"=TEXTSPLIT(\"abc\",\"\",\"\")", 1, 1, "#VALUE!"},
                      BlockCase{"=TEXTSPLIT(\"abc\",\",\")", 1, 2, "\"abc\",<none>"},
                      BlockCase{"=TEXTSPLIT(\"\",\",\")", 1, 1, "\"\""},
                      BlockCase{"=TEXTSPLIT(\"\",\",\",,TRUE)", 1, 1, "#VALUE!"},
                      BlockCase{"=TEXTSPLIT(A1,\".\")", 1, 2, "\"1\",\"5\""},
                      BlockCase{"=TEXTSPLIT(NA(),\",\")", 1, 1, "#N/A"},
                      BlockCase{"=TEXTSPLIT(\"aXbxc\",\"x\")", 1, 2, "\"aXb\",\"c\""},
                      BlockCase{"=TEXTSPLIT(A3,\",\",\";\")", 1, 1, "#NUM!"},
                      // Several delimiters, the longest winning where two start; a case-blind
                      // match; a pad value for short rows.
                      BlockCase{"=TEXTSPLIT(\"a,b.c-d\",{\",\",\".\",\"-\"})", 1, 4, "\"a\",\"b\",\"c\",\"d\""},
                      BlockCase{"=TEXTSPLIT(\"a, b,c\",{\",\",\", \"})", 1, 3, "\"a\",\"b\",\"c\""},
                      BlockCase{"=TEXTSPLIT(\"a1b;c2d\",{1,2},\";\")", 2, 2, "\"a\",\"b\";\"c\",\"d\""},
                      BlockCase{"=TEXTSPLIT(\"aXbxc\",\"x\",,,1)", 1, 3, "\"a\",\"b\",\"c\""},
                      BlockCase{"=TEXTSPLIT(\"aXbxc\",\"x\",,,0)", 1, 2, "\"aXb\",\"c\""},
                      BlockCase{"=TEXTSPLIT(\"a,b;c\",\",\",\";\",,,\"-\")", 2, 2, "\"a\",\"b\";\"c\",\"-\""},
                      BlockCase{"=TEXTSPLIT(\"a,b;c\",\",\",\";\",,,)", 2, 2, "\"a\",\"b\";\"c\",#N/A"},
                      BlockCase{"=TEXTSPLIT(\"a,b\",{\",\",#N/A})", 1, 1, "#N/A"},
                      // Several texts: one piece each, the first.
                      BlockCase{"=TEXTSPLIT({\"a,b\";\"c,d\"},\",\")", 2, 2, "\"a\",<none>;\"c\",<none>"}));

// Whole numbers stay within [1, 6] and reach both ends; two calls differ; RAND and
// RANDBETWEEN in every row of a column draw numbers of their own.
TEST(RandArray, WholeNumbersAndFreshSeeds) {
  std::vector<CellText> cells = {{"A1", "=RANDARRAY(200,1,1,6,TRUE)"}, {"B1", "=RANDARRAY(200)"},
                                 {"C1", "=RANDARRAY(200)"}};
  for (int r = 1; r <= 200; ++r) {
    cells.push_back({"D" + std::to_string(r), "=RANDBETWEEN(0.5,6.5)"});
    cells.push_back({"E" + std::to_string(r), "=RAND()"});
  }
  Workbook wb = make_book({{"Sheet1", cells}});
  engine::recalculate_workbook(wb);
  std::set<double> between, rands;
  std::set<double> whole;
  bool differ = false;
  for (int r = 0; r < 200; ++r) {
    const auto* a = find_cell(wb, 0, "A" + std::to_string(r + 1));
    const auto* b = find_cell(wb, 0, "B" + std::to_string(r + 1));
    const auto* c = find_cell(wb, 0, "C" + std::to_string(r + 1));
    ASSERT_TRUE(a && b && c);
    whole.insert(a->value.number());
    const auto* d = find_cell(wb, 0, "D" + std::to_string(r + 1));
    const auto* e = find_cell(wb, 0, "E" + std::to_string(r + 1));
    ASSERT_TRUE(d && e);
    between.insert(d->value.number());
    EXPECT_TRUE(e->value.number() >= 0 && e->value.number() < 1) << e->value.number();
    rands.insert(e->value.number());
    const double u = b->value.number();
    EXPECT_TRUE(u >= 0 && u < 1) << u;
    differ = differ || u != c->value.number();
  }
  EXPECT_EQ(whole, (std::set<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(between, (std::set<double>{1, 2, 3, 4, 5, 6}));
  EXPECT_GT(rands.size(), 190u);
  EXPECT_TRUE(differ);
}

}  // namespace
}  // namespace velmora_formula::testing
