#include "velmora/formula/lexer.h"

#include <gtest/gtest.h>

#include <string>

namespace velmora_formula::lexer {
namespace {

// Tokens rendered in their debug form, separated by spaces, or "error: …".
std::string lex(std::string_view text) {
  const auto result = tokenize(text);
  if (!result) return "error: " + result.error();
  std::string out;
  for (const Token& t : result.value()) {
    if (!out.empty()) out += " ";
    out += debug_string(t);
  }
  return out;
}

struct Case {
  const char* input;
  const char* expected;
};

class LexerCases : public ::testing::TestWithParam<Case> {};

TEST_P(LexerCases, Tokenizes) { EXPECT_EQ(lex(GetParam().input), GetParam().expected); }

INSTANTIATE_TEST_SUITE_P(
    Tokens, LexerCases,
    ::testing::Values(
        Case{"=1+2", "Number(1.0) Plus Number(2.0)"},
        Case{"  = 1 +\t2  ", "Number(1.0) Plus Number(2.0)"},
        Case{"\u00a0=1\u3000", "Number(1.0)"},
        Case{"==1", "Eq Number(1.0)"},
        Case{"", ""},
        Case{"   ", ""},
        Case{"=", ""},
        Case{".5", "Number(0.5)"},
        Case{"5.", "Number(5.0)"},
        Case{"1.2.3", "Number(1.2) Number(0.3)"},
        Case{"1e3", "Number(1000.0)"},
        Case{"1E-3", "Number(0.001)"},
        Case{"1e", "Number(1.0) Ident(\"e\")"},
        Case{"1ex", "error: Invalid number '1e'"},
        Case{"1E+", "error: Invalid number '1E+'"},
        Case{"1e20", "Number(1e20)"},
        Case{"1e999", "Number(inf)"},
        Case{"1e-999", "Number(0.0)"},
        Case{"0.00001", "Number(1e-5)"},
        Case{"123456789012345678", "Number(1.2345678901234568e17)"},
        Case{"\"a\"\"b\"", "String(\"a\\\"b\")"},
        Case{"\"\"", "String(\"\")"},
        Case{"\"a;b", "error: Unterminated string literal"},
        Case{"'Q''s'!A1", "QuotedIdent(\"Q's\") Bang Ident(\"A1\")"},
        Case{"''", "QuotedIdent(\"\")"},
        Case{"'abc", "error: Unterminated sheet name"},
        Case{"true", "Bool(true)"},
        Case{"True", "Bool(true)"},
        Case{"FALSE", "Bool(false)"},
        Case{"TRUE (1)", "Ident(\"TRUE\") LParen Number(1.0) RParen"},
        Case{"$A$1", "Ident(\"$A$1\")"},
        Case{"_x FORECAST.ETS Sayfa1", "Ident(\"_x\") Ident(\"FORECAST.ETS\") Ident(\"Sayfa1\")"},
        Case{"Ğüneş şey", "Ident(\"Ğüneş\") Ident(\"şey\")"},
        Case{"#N/A", "Error(#N/A)"},
        Case{"#div/0!+#Value!", "Error(#DIV/0!) Plus Error(#VALUE!)"},
        Case{"{#NAME?;#NUM!,#REF!}", "LBrace Error(#NAME?) Semi Error(#NUM!) Comma Error(#REF!) RBrace"},
        Case{"#SPILL!", "Error(#SPILL!)"},
        Case{"A1#N/A", "Ident(\"A1\") Hash Ident(\"N\") Slash Ident(\"A\")"},
        Case{"#NULL!", "Error(#NULL!)"},
        Case{"#calc!+#Getting_Data", "Error(#CALC!) Plus Error(#GETTING_DATA)"},
        Case{"#ERROR!", "Hash Ident(\"ERROR\") Bang"},
        Case{"a<=b<>c>=d<e>f", "Ident(\"a\") Lte Ident(\"b\") Neq Ident(\"c\") Gte Ident(\"d\") "
                               "Lt Ident(\"e\") Gt Ident(\"f\")"},
        Case{"+-*/^%&=(){},;\\:!#",
             "Plus Minus Star Slash Caret Percent Amp Eq LParen RParen LBrace RBrace Comma Semi "
             "Backslash Colon Bang Hash"},
        Case{"A1@", "error: Unexpected character '@'"},
        Case{"?", "error: Unexpected character '?'"},
        Case{"[A1]", "error: Unexpected character '['"},
        Case{"~", "error: Unexpected character '~'"},
        Case{"1+.", "error: Unexpected character '.'"},
        Case{"\xff", "error: Unexpected character '\xef\xbf\xbd'"}));

TEST(TokenDebug, QuotesEscapesAndNumbers) {
  EXPECT_EQ(debug_string(Token::str("a\\b\n")), "String(\"a\\\\b\\n\")");
  EXPECT_EQ(debug_number(0.5), "0.5");
  EXPECT_EQ(debug_number(1e15), "1000000000000000.0");
  EXPECT_EQ(debug_number(1e16), "1e16");
  EXPECT_EQ(debug_number(1.5e-7), "1.5e-7");
  EXPECT_EQ(debug_number(0.0001), "0.0001");
  EXPECT_EQ(debug_number(0), "0.0");
}

}  // namespace
}  // namespace velmora_formula::lexer
