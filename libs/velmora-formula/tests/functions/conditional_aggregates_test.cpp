// Conditional aggregates: an error among the values of matching rows is the
// answer, errors elsewhere are not; number texts in the value range are not
// numbers, shapes differ.
#include <gtest/gtest.h>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ConditionalAggregateErrors, Table) {
  // A: 1, #N/A, 3. B: 10, 20, "5" (a text). C: #DIV/0!.
  const std::vector<CellText> cells = {{"A1", "1"},  {"A2", "=NA()"}, {"A3", "3"},
                                       {"B1", "10"}, {"B2", "20"},    {"B3", "=\"5\""},
                                       {"C1", "=1/0"}};
  const FormulaCase cases[] = {
      {"=SUMIF(A1:A3,\"<>0\")", "#N/A"},
      {"=SUMIF(A1:A3,\"<>#N/A\")", "4"},
      {"=SUMIF(B1:B3,\"<>0\",A1:A3)", "#N/A"},
      {"=SUMIF(B1:B3,\"<>20\",A1:A3)", "4"},
      {"=AVERAGEIF(A1:A3,NA())", "#N/A"},
      {"=SUMIF(A1:A3,\">0\",B1:B3)", "10"},
      {"=SUMIFS(A1:A3,B1:B3,\"<>x\")", "#N/A"},
      {"=SUMIFS(A1:A3,B1:B3,\"<>20\")", "4"},
      {"=AVERAGEIFS(A1:A3,B1:B3,\"<>x\")", "#N/A"},
      {"=AVERAGEIFS(A1:A3,B1:B3,\"<>20\")", "2"},
      {"=MAXIFS(A1:A3,B1:B3,\"<>x\")", "#N/A"},
      {"=MAXIFS(A1:A3,B1:B3,\"<>20\")", "3"},
      {"=MINIFS(A1:A3,B1:B3,\"<>20\")", "1"},
      {"=COUNTIF(A1:A3,C1)", "0"},
      {"=COUNTIF(A1:A3,\"#N/A\")", "1"},
      {"=COUNTIF(A1:A3,\"=#N/A\")", "1"},
      {"=COUNTIF(A1:A3,NA())", "1"},
      {"=COUNTIF(A1:A3,\"<>#N/A\")", "2"},
      {"=COUNTIF(B1:B3,5)", "1"},
      {"=SUMIF(B1:B3,\"5\",A1:A3)", "3"},
      {"=COUNTIFS(A1:A3,\"<>\",B1:B3,\"<>\")", "3"},
      {"=AVERAGEIF(A1:A3,\">5\",B1:B3)", "#DIV/0!"},
      {"=COUNTIF(A1:A3)", "#VALUE!"},
      {"=SUMIFS(A1:A3,B1:B3,\">0\",C1)", "#VALUE!"},
      // An error given where a range belongs (a reference INDIRECT could not build) is the
      // answer, not a range of one error cell that nothing matches.
      {"=COUNTIF(INDIRECT(NA()),1)", "#N/A"},
      {"=COUNTIF(C1,1)", "0"},
      {"=COUNTIFS(B1:B3,\">0\",1/0,1)", "#DIV/0!"},
      {"=SUMIF(NA(),1)", "#N/A"},
      {"=SUMIF(B1:B3,\">0\",INDIRECT(NA()))", "#N/A"},
      {"=AVERAGEIF(1/0,1)", "#DIV/0!"},
      {"=SUMIFS(NA(),B1:B3,\">0\")", "#N/A"},
      {"=AVERAGEIFS(B1:B3,INDIRECT(1/0),1)", "#DIV/0!"},
      {"=MAXIFS(B1:B3,B1:B3,\">0\",NA(),1)", "#N/A"},
      {"=MINIFS(NA(),B1:B3,\">0\")", "#N/A"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
}


// "<>x" takes exactly the rows "=x" leaves, in every function that reads criteria: a text
// reading as the number goes with the number.
TEST(NotEqualCriterion, OppositeOfEqualAcrossFamily) {
  // A: key 5, text "5", abc, empty, 7 beside B: 1, 2, 4, 8, 16; D1:D2 a database criterion.
  const std::vector<CellText> cells = {{"A1", "Key"}, {"B1", "Val"}, {"A2", "5"},   {"B2", "1"},
                                       {"A3", "=\"5\""}, {"B3", "2"},  {"A4", "abc"}, {"B4", "4"},
                                       {"B5", "8"},   {"A6", "7"},   {"B6", "16"},  {"D1", "Key"},
                                       {"D2", "<>5"}, {"E1", "Key"}, {"E2", "=5"}};
  const FormulaCase cases[] = {
      {"=COUNTIF(A2:A6,\"=5\")", "2"},
      {"=COUNTIF(A2:A6,\"<>5\")", "3"},
      {"=SUMIF(A2:A6,\"<>5\",B2:B6)", "28"},
      {"=AVERAGEIF(A2:A6,\"<>5\",B2:B6)", "9.333333333333334"},
      {"=COUNTIFS(A2:A6,\"<>5\",B2:B6,\"<16\")", "2"},
      {"=SUMIFS(B2:B6,A2:A6,\"<>5\")", "28"},
      {"=AVERAGEIFS(B2:B6,A2:A6,\"<>5\")", "9.333333333333334"},
      {"=MAXIFS(B2:B6,A2:A6,\"<>5\")", "16"},
      {"=MINIFS(B2:B6,A2:A6,\"<>5\")", "4"},
      {"=DSUM(A1:B6,\"Val\",D1:D2)", "28"},
      {"=DSUM(A1:B6,\"Val\",E1:E2)", "3"},
      {"=DCOUNTA(A1:B6,\"Key\",D1:D2)", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
