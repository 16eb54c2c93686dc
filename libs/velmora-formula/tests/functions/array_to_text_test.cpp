// ARRAYTOTEXT in its concise and strict forms.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(ArrayToTextFunction, Table) {
  const FnCase cases[] = {
      {"=ARRAYTOTEXT(A1:B2)", "\"1, a, TRUE, \""},
      {"=ARRAYTOTEXT(A1:B2,1)", "\"{1,\"a\";TRUE,}\""},
      {"=ARRAYTOTEXT(C1,1)", "\"{\"say \"\"hi\"\"\"}\""},
      {"=ARRAYTOTEXT(C1)", "\"say \"hi\"\""},
      {"=ARRAYTOTEXT(A1,2)", "#VALUE!"},
      {"=ARRAYTOTEXT(A1,-1)", "#VALUE!"},
      {"=ARRAYTOTEXT(A1,NA())", "#N/A"},
      {"=ARRAYTOTEXT(A1,0.9)", "\"1\""},
      {"=ARRAYTOTEXT(C2:C3)", "\"#N/A, 2\""},
      {"=ARRAYTOTEXT(C2)", "\"#N/A\""},
      {"=ARRAYTOTEXT(C2:C3,1)", "\"{#N/A;2}\""},
      {"=ARRAYTOTEXT({1,2;3,4},1)", "\"{1,2;3,4}\""},
      {"=ARRAYTOTEXT({1,2;3,4})", "\"1, 2, 3, 4\""},
      {"=ARRAYTOTEXT(\"x\",1)", "\"{\"x\"}\""},
      {"=ARRAYTOTEXT()", "#VALUE!"},
      {"=ARRAYTOTEXT(D1:D40000)", "#VALUE!"},  // past the text limit
      // A stacked array holds an empty cell it took in as 0; a range read whole keeps it empty.
      {"=ARRAYTOTEXT(VSTACK(A1,B2))", "\"1, 0\""},
      {"=ARRAYTOTEXT(VSTACK(A1:B2,A1))", "\"1, a, TRUE, 0, 1, #N/A\""},
      {"=ARRAYTOTEXT(HSTACK(B2,A1),1)", "\"{0,1}\""},
      {"=ARRAYTOTEXT(IF(1,A1:B2))", "\"1, a, TRUE, \""},
  };
  std::vector<CellText> cells = {{"A1", "1"},   {"B1", "a"},       {"A2", "TRUE"},
                                 {"C1", "say \"hi\""}, {"C2", "=NA()"}, {"C3", "2"}};
  for (int r = 1; r <= 40000; ++r) cells.push_back({"D" + std::to_string(r), "1"});
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
