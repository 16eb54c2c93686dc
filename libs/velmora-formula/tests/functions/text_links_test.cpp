// REPLACE, UNICHAR, UNICODE, ENCODEURL, HYPERLINK, VALUETOTEXT, SPARKLINE and
// ADDRESS.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(TextLinkFunctions, Table) {
  const FnCase cases[] = {
      {"=REPLACE(\"abcdef\",2,3,\"XY\")", "\"aXYef\""},
      {"=REPLACE(\"abc\",10,1,\"X\")", "\"abcX\""},
      {"=REPLACE(\"abc\",2,0,\"X\")", "\"aXbc\""},
      {"=REPLACE(\"abc\",0,1,\"X\")", "#VALUE!"},
      {"=REPLACE(\"abc\",1,-1,\"X\")", "#VALUE!"},
      {"=REPLACE(\"abc\",2,-0.5,\"X\")", "#VALUE!"},  // below zero before it is made whole
      {"=REPLACE(\"abc\",2,0.5,\"X\")", "\"aXbc\""},
      {"=REPLACE(\"açb\",3,1,\"X\")", "\"açX\""},
      {"=REPLACE(\"abc\",2,1E300,\"\")", "\"a\""},  // start + count saturates
      {"=REPLACE(\"abc\",1E300,1E300,\"d\")", "\"abcd\""},
      {"=REPLACE(123,2,1,\"x\")", "\"1x3\""},
      {"=REPLACE(\"abc\",2,1)", "#VALUE!"},
      {"=REPLACE(NA(),0,1,\"X\")", "#N/A"},
      {"=LEN(REPLACE(B1,1,0,B2))", "32767"},
      {"=REPLACE(B1,1,0,B2&\"b\")", "#VALUE!"},
      {"=UNICHAR(65)", "\"A\""},
      {"=UNICHAR(65.9)", "\"A\""},
      // Code points start at 1: 0, and below it before truncation, are #VALUE!.
      {"=UNICHAR(0)", "#VALUE!"},
      {"=UNICHAR(0.9)", "#VALUE!"},
      {"=UNICHAR(-5)", "#VALUE!"},
      {"=UNICHAR(55296)", "#VALUE!"},
      {"=UNICHAR(1114112)", "#VALUE!"},
      {"=UNICHAR(1E20)", "#VALUE!"},
      {"=UNICHAR(231)", "\"ç\""},
      {"=UNICODE(\"A\")", "65"},
      {"=UNICODE(1)", "49"},
      {"=UNICODE(A9)", "#VALUE!"},
      {"=UNICODE(\"ğx\")", "287"},
      {"=ENCODEURL(\"a b&c\")", "\"a%20b%26c\""},
      {"=ENCODEURL(\"ç\")", "\"%C3%A7\""},
      {"=ENCODEURL(\"-._~\")", "\"-._~\""},
      {"=ENCODEURL(\"/?\")", "\"%2F%3F\""},
      // The friendly name is shown as the value it is; only a left-out one shows the link.
      {"=HYPERLINK(\"http://x\",A9)", "0"},
      {"=HYPERLINK(\"http://x\",A1)", "2"},
      {"=HYPERLINK(\"http://x\",TRUE)", "TRUE"},
      {"=HYPERLINK(\"http://x\",\"\")", "\"\""},
      {"=HYPERLINK(\"http://x\",)", "0"},
      {"=HYPERLINK(\"http://x\",\"site\")", "\"site\""},
      {"=HYPERLINK(\"http://x\")", "\"http://x\""},
      {"=HYPERLINK(\"http://x\",NA())", "#N/A"},
      {"=VALUETOTEXT(\"abc\",1)", "\"\"abc\"\""},
      {"=VALUETOTEXT(\"a\"\"b\",1)", "\"\"a\"b\"\""},  // inner quotes are not doubled
      {"=VALUETOTEXT(\"abc\",0)", "\"abc\""},
      {"=VALUETOTEXT(\"abc\",2)", "\"abc\""},
      {"=VALUETOTEXT(1.5,1)", "\"1.5\""},
      {"=VALUETOTEXT(TRUE,1)", "\"TRUE\""},
      {"=VALUETOTEXT(NA())", "#N/A"},
      {"=VALUETOTEXT(NA(),1/0)", "#DIV/0!"},
      {"=VALUETOTEXT(A9)", "\"\""},
      {"=SPARKLINE({1,2,3})", "\"▁▅█\""},
      {"=SPARKLINE({5,5})", "\"▄▄\""},
      {"=SPARKLINE({1,-1,0},\" WinLoss \")", "\"▲▼▪\""},
      {"=SPARKLINE({1,-1,0},\"KAZANÇ\")", "\"▲▼▪\""},
      {"=SPARKLINE({1,-1})", "\"█▁\""},
      {"=SPARKLINE({1,-1},NA())", "\"█▁\""},
      {"=SPARKLINE({1,-1},\"line\")", "\"█▁\""},
      {"=SPARKLINE(\"x\")", "\"\""},
      {"=SPARKLINE(A3:A4)", "#N/A"},
      {"=SPARKLINE(A1:A3)", "\"▁█\""},
      {"=SPARKLINE()", "#VALUE!"},
      {"=LEN(SPARKLINE(SEQUENCE(32767)))", "32767"},
      {"=SPARKLINE(SEQUENCE(32768))", "#VALUE!"},  // one character per number, past the text limit
      {"=ADDRESS(5,3)", "\"$C$5\""},
      {"=ADDRESS(5,3,2)", "\"C$5\""},
      {"=ADDRESS(5,3,3)", "\"$C5\""},
      {"=ADDRESS(5,3,4)", "\"C5\""},
      {"=ADDRESS(1,16385)", "\"$XFE$1\""},
      {"=ADDRESS(5,3,1,FALSE)", "\"R5C3\""},
      {"=ADDRESS(5,3,2,FALSE)", "\"R5C[3]\""},
      {"=ADDRESS(5,3,3,FALSE)", "\"R[5]C3\""},
      {"=ADDRESS(1,27,4,FALSE,\"S\")", "\"S!R[1]C[27]\""},
      {"=ADDRESS(5,3,1,TRUE,\"Sheet2\")", "\"Sheet2!$C$5\""},
      {"=ADDRESS(5,3,4,TRUE,\"My Sheet\")", "\"'My Sheet'!C5\""},
      {"=ADDRESS(5,3,4,TRUE,\"Q's\")", "\"'Q''s'!C5\""},
      {"=ADDRESS(5,3,4,TRUE,\"A1\")", "\"'A1'!C5\""},
      {"=ADDRESS(5,3,4,TRUE,\"Şube_1.a\")", "\"Şube_1.a!C5\""},
      {"=ADDRESS(5,3,1,TRUE,\"\")", "\"$C$5\""},
      {"=ADDRESS(5,3,,,)", "\"$C$5\""},
      // An empty cell is 0 and FALSE, not the default: no such abs kind, the R1C1 style.
      {"=ADDRESS(5,3,A9)", "#VALUE!"},
      {"=ADDRESS(5,3,1,A9)", "\"R5C3\""},
      {"=ADDRESS(5,3,2,A9,\"S\")", "\"S!R5C[3]\""},
      {"=ADDRESS(5,3,1,\"x\")", "#VALUE!"},
      {"=ADDRESS(5,3,1,TRUE,NA())", "#N/A"},
      {"=ADDRESS(0,1)", "#VALUE!"},
      {"=ADDRESS(1,0)", "#VALUE!"},
      {"=ADDRESS(1,1,5)", "#VALUE!"},
      {"=ADDRESS(1,1E300,4)", "\"MWLQKWV1\""},  // the column index saturates at 2^32 - 1
      {"=ADDRESS(1E300,1,4)", "\"A9223372036854775807\""},
      {"=ADDRESS(1)", "#VALUE!"},
  };
  const std::vector<CellText> cells = {{"A1", "2"},
                                       {"A2", "x"},
                                       {"A3", "9"},
                                       {"A4", "=NA()"},
                                       {"B1", "=REPT(REPT(\"a\",1000),30)"},
                                       {"B2", "=REPT(\"b\",1000)&REPT(\"b\",1000)&REPT(\"b\",767)"}};
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(cells, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
