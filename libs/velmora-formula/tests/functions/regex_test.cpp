// Regular-expression functions: test, extract in its three modes, replace by
// occurrence, group references, size limit and argument errors.
#include <gtest/gtest.h>

#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

TEST(RegexFunctions, Table) {
  const std::vector<CellText> book = {{"A1", "=1/0"}};
  const FnCase cases[] = {
      {"=REGEXTEST(\"abc123\",\"[0-9]+\")", "TRUE"},
      {"=REGEXTEST(\"abc123\",\"^[0-9]+$\")", "FALSE"},
      {"=REGEXTEST(\"abc\",\"ABC\")", "FALSE"},
      {"=REGEXTEST(\"abc\",\"ABC\",1)", "TRUE"},
      {"=REGEXTEST(\"ışık\",\"IŞIK\",1)", "FALSE"},
      {"=REGEXTEST(\"abc\",\"ABC\",2)", "#VALUE!"},
      {"=REGEXTEST(\"abc\",\"ABC\",-1)", "#VALUE!"},
      {"=REGEXTEST(\"abc\",\"(\")", "#VALUE!"},
      {"=REGEXEXTRACT(\"abc\",\"(\")", "#VALUE!"},
      {"=REGEXREPLACE(\"abc\",\"(\",\"x\")", "#VALUE!"},
      // Each letter class compiles to a large program; a hundred of them pass the 1 MiB limit.
      {"=REGEXTEST(\"abc\",\"\\pL{3}\")", "TRUE"},
      {"=REGEXTEST(\"abc\",\"\\pL{100}\")", "#VALUE!"},
      {"=REGEXTEST(\"abc\")", "#VALUE!"},
      {"=REGEXTEST(A1)", "#DIV/0!"},
      {"=REGEXTEST(A1,\"(\")", "#DIV/0!"},
      {"=REGEXEXTRACT(A1,\"x\")", "#DIV/0!"},
      {"=REGEXREPLACE(A1,\"x\")", "#DIV/0!"},
      {"=REGEXREPLACE(\"a\",\"x\")", "#VALUE!"},
      {"=REGEXEXTRACT(\"a1b22c333\",\"[0-9]+\")", "\"1\""},
      {"=REGEXEXTRACT(\"a1b22c333\",\"[0-9]+\",1)", "\"1\" | \"22\" | \"333\""},
      {"=REGEXEXTRACT(\"a1b22c333\",\"z\")", "#N/A"},
      {"=REGEXEXTRACT(\"a1b22c333\",\"z\",1)", "#N/A"},
      {"=REGEXEXTRACT(\"a1b22c333\",\"[0-9]+\",3)", "#VALUE!"},
      {"=REGEXEXTRACT(\"key=value\",\"(\\w+)=(\\w+)\",2)", "\"key\" | \"value\""},
      {"=REGEXEXTRACT(\"key=value\",\"\\w+=\\w+\",2)", "\"key=value\""},
      {"=REGEXEXTRACT(\"ab\",\"(a)(x)?(b)\",2)", "\"a\" | \"\" | \"b\""},
      {"=REGEXEXTRACT(\"ab\",\"(a)()(b)\",2)", "\"a\" | \"\" | \"b\""},
      {"=REGEXEXTRACT(12.5,\"[0-9]+\")", "\"12\""},
      {"=REGEXEXTRACT(\"baaa\",\"a*\",1)", "\"\" | \"aaa\""},
      {"=REGEXEXTRACT(\"şaş\",\"\\pL\",1)", "\"ş\" | \"a\" | \"ş\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\")", "\"a#b#c#\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",2)", "\"a1b#c3\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",-1)", "\"a1b2c#\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",4)", "\"a1b2c3\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"[0-9]\",\"#\",-4)", "\"a1b2c3\""},
      {"=REGEXREPLACE(\"a1b2c3\",\"([a-z])([0-9])\",\"$2$1\",2)", "\"a12bc3\""},
      {"=REGEXREPLACE(\"a1b2\",\"(?P<l>[a-z])(\\d)\",\"${l}-$2;$$\")", "\"a-1;$b-2;$\""},
      // $1x names a group "1x", which does not exist; a lone $ stays.
      {"=REGEXREPLACE(\"ab\",\"(a)\",\"$1x$9$\")", "\"$b\""},
      {"=REGEXREPLACE(\"ab\",\"(a)\",\"${1}x$\")", "\"ax$b\""},
      {"=REGEXREPLACE(\"abc\",\"\",\"-\")", "\"-a-b-c-\""},
      {"=REGEXREPLACE(\"xx\",\"^x\",\"y\",2)", "\"xx\""},
      {"=REGEXREPLACE(REPT(\"a\",1000),\"\",REPT(\"b\",100))", "#VALUE!"},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row(book, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
