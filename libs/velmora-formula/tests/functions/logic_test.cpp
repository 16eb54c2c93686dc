// Logic and information functions: truth readings, no early stop in AND/OR/XOR,
// the choosing functions and the type tests.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

// A2:A3 empty; B1 the text x; C1 1 and C2 an error; D1 empty text.
const std::vector<CellText> kBook = {
    {"B1", "x"}, {"C1", "1"}, {"C2", "=1/0"}, {"D1", "=\"\""}, {"E1", "DOĞRU"}};

TEST(LogicFunctions, Table) {
  const FnCase cases[] = {
      {"=TRUE()", "TRUE"},
      {"=FALSE()", "FALSE"},
      {"=NA(5)", "#VALUE!"},
      {"=NOT(0)", "TRUE"},
      {"=NOT(2)", "FALSE"},
      {"=NOT(A2)", "TRUE"},
      {"=NOT(\"yes\")", "#VALUE!"},
      {"=NOT()", "#VALUE!"},
      // Nothing to read is no truth value; texts of references and arrays are passed over.
      {"=AND()", "#VALUE!"},
      {"=XOR()", "#VALUE!"},
      {"=AND(A2:A3)", "#VALUE!"},
      {"=OR(A2:A3)", "#VALUE!"},
      {"=AND(FALSE,NA())", "#N/A"},
      {"=OR(TRUE,NA())", "#N/A"},
      {"=OR(TRUE,B1:B2)", "TRUE"},
      {"=AND(1,B1)", "TRUE"},
      {"=AND(B1)", "#VALUE!"},
      {"=OR(C2,TRUE)", "#DIV/0!"},
      {"=AND(1,\"DOĞRU\")", "TRUE"},
      {"=AND(1,E1)", "TRUE"},
      {"=AND(1,\"doğru\")", "#VALUE!"},
      {"=XOR(TRUE,TRUE,TRUE)", "TRUE"},
      {"=XOR(TRUE,TRUE)", "FALSE"},
      {"=XOR(1,0,5)", "FALSE"},
      {"=IF()", "#VALUE!"},
      {"=IFS(FALSE,1,TRUE,2)", "2"},
      {"=IFS(FALSE,1)", "#N/A"},
      {"=IFS(TRUE)", "#VALUE!"},
      {"=IFS(TRUE,1,FALSE)", "#VALUE!"},
      {"=IFS(\"x\",1,TRUE,2)", "#VALUE!"},
      {"=IFERROR(NA(),0)", "0"},
      {"=IFERROR(5)", "5"},
      {"=IFERROR(NA())", "#VALUE!"},
      {"=IFNA(1/0,0)", "#DIV/0!"},
      {"=IFNA(NA(),\"x\")", "\"x\""},
      {"=IFERROR(C1:C2,7)", "1"},
      {"=CHOOSE(2,\"a\",\"b\",\"c\")", "\"b\""},
      {"=CHOOSE(2.9,\"a\",\"b\")", "\"b\""},
      {"=CHOOSE(0,\"a\")", "#VALUE!"},
      {"=CHOOSE(3,\"a\",\"b\")", "#VALUE!"},
      {"=CHOOSE(-1,\"a\")", "#VALUE!"},
      {"=CHOOSE(NA(),\"a\")", "#N/A"},
      // The chosen range is passed on whole.
      {"=COUNTA(CHOOSE(1,B1:E1,C1))", "4"},
      {"=SWITCH(2,1,\"one\",2,\"two\")", "\"two\""},
      {"=SWITCH(3,1,\"one\",2,\"two\",\"other\")", "\"other\""},
      {"=SWITCH(3,1,\"one\")", "#N/A"},
      {"=SWITCH(\"ABC\",\"abc\",1)", "1"},
      {"=SWITCH(NA(),1,\"one\",\"d\")", "#N/A"},
      {"=SWITCH(1,2,3,1/0,5)", "#DIV/0!"},  // an error among the values, nothing matched
      {"=SWITCH(2,2,3,1/0,5)", "3"},
      {"=SWITCH(1,2)", "#VALUE!"},
      {"=SWITCH(A2,0,\"zero\")", "\"zero\""},
      {"=ISBLANK(A2)", "TRUE"},
      {"=ISBLANK(D1)", "FALSE"},
      {"=ISBLANK(A2:A3)", "FALSE"},  // in row 1 the range crosses no row of its own: #VALUE!
      {"=ISTEXT(D1)", "TRUE"},
      {"=ISNONTEXT(A2)", "TRUE"},
      {"=ISNONTEXT(1/0)", "TRUE"},
      {"=ISNUMBER(\"5\")", "FALSE"},
      {"=ISNUMBER(5)", "TRUE"},
      {"=ISERROR(1/0)", "TRUE"},
      {"=ISNA(1/0)", "FALSE"},
      {"=ISNA(NA())", "TRUE"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(kBook, c.formula), c.expected) << c.formula;
}

// Wherever a truth value is read, any number but 0 is TRUE, however close to 0: in a
// condition, a flag argument, an array of conditions and a cell.
TEST(LogicFunctions, AnyNonzeroNumberIsTrue) {
  const std::vector<CellText> cells = {{"A1", "1E-300"}, {"A2", "-1E-20"}};
  const FnCase cases[] = {
      {"=IF(1E-20,1,0)", "1"},
      {"=IF(A1,1,0)", "1"},
      {"=IF(0,1,0)", "0"},
      {"=NOT(1E-300)", "FALSE"},
      {"=NOT(A2)", "FALSE"},
      {"=AND(1E-17)", "TRUE"},
      {"=OR(-1E-300)", "TRUE"},
      {"=OR(A1:A2)", "TRUE"},
      {"=XOR(1E-20)", "TRUE"},
      {"=IFS(0,\"a\",1E-20,\"b\")", "\"b\""},
      {"=IF({1E-20,0},1,2)", "1 | 2"},
      {"=NORM.DIST(1,0,1,1E-20)", "0.8413447460685429"},
      {"=VLOOKUP(2.5,{1,\"a\";2,\"b\";3,\"c\"},2,1E-20)", "\"b\""},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
