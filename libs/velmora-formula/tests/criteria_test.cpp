// Criteria, wildcard matching and wildcard search; the conditional aggregates.
#include <gtest/gtest.h>

#include "velmora/formula/criteria.h"
#include "workbook_fixture.h"

namespace velmora_formula::functions {
namespace {

CellValue N(double x) { return CellValue::from_number(x); }
CellValue T(const char* s) { return CellValue::from_text(s); }
CellValue B(bool b) { return CellValue::from_bool(b); }

TEST(MatchesCriteria, Table) {
  struct Case {
    CellValue criterion;
    CellValue value;
    bool match;
  } cases[] = {
      // A number matches numbers and the texts that read as it, never booleans or blanks.
      {N(5), N(5), true},            {N(5), N(5.0000000001), false}, {N(5), T("5"), true},
      {N(5), B(true), false},        {N(1), B(true), false},        {N(0), CellValue(), false},
      {N(0.3), N(0.1 + 0.2), true},  {T("<=0.3"), N(0.1 + 0.2), true}, {T(">0.3"), N(0.1 + 0.2), false},  {N(1e-10), N(2e-10), false},   {N(0), N(1e-12), false},
      {T("5"), N(5), true},          {T("5"), T("5"), true},        {T("5"), T(" 5"), true},
      {T("=5"), N(5), true},         {T("=5"), T("5"), true},       {T("=5"), T("abc"), false},
      // "<>" is the exact opposite of "=", for texts reading as the number too.
      {T("<>23"), N(23), false},     {T("<>23"), T("23"), false},   {T("<>23"), CellValue(), true},
      {T("<>23"), T(" 23 "), false}, {T("<>23"), T("abc"), true},   {T("<>23"), B(true), true},
      // A number written as typing would not read it still matches the same words as text.
      {T("12:30"), T("12:30"), true}, {T("12:30"), N(0.5208333333333334), true}, {T("12:30"), T("12:31"), false},
      {T("=(5)"), T("(5)"), true},   {T("(5)"), N(-5), true},       {T("1 1/2"), T("1 1/2"), true},
      {T("5-Jan-2024"), T("5-JAN-2024"), true}, {T("5-Jan-2024"), N(45296), true},
      // Ordering compares numbers with numbers, texts with texts.
      {T("<3"), N(2), true},         {T("<3"), CellValue(), false}, {T("<3"), B(false), false},
      {T("<3"), T("2"), false},      {T(">1.5"), N(2), true},       {T("  >=10  "), N(10), false},  // an operator leads
      {T(">1,5"), N(2), false},      {T(">=apple"), T("banana"), true}, {T(">=apple"), T("Apple"), true},
      {T(">=apple"), N(5), false},   {T("<b"), T("Apple"), true},   {T("<b"), CellValue(), false},
      {T(">=TRUE"), B(true), true},  {T(">=TRUE"), N(1), false},
      // Spaces around a number do not count; around a text they are part of it.
      {T("= 2 "), N(2), true},       {T(" 2"), T("2"), true},       {T("apple "), T("apple"), false},
      {T(" apple"), T("Apple"), false}, {T("=apple "), T("apple "), true}, {T("<>apple "), T("apple"), true},
      {T(" a*"), T("apple"), false}, {T(" "), CellValue(), false},  {T(" "), T(" "), true},
      {T("= "), CellValue(), false},
      // Signs sort before letters, { | } ~ too.
      {T(">abc"), T("~x"), false},   {T("<b"), T("{a"), true},      {T("<a"), T("|"), true},
      // Booleans and blanks.
      {B(true), B(true), true},      {B(true), N(1), false},        {T("true"), B(true), true},
      {T("true"), T("TRUE"), false}, {CellValue(), N(0), true},     {CellValue(), CellValue(), false},
      {T(""), CellValue(), true},    {T(""), T(""), true},          {T(""), T("x"), false},
      {T("="), CellValue(), true},   {T("="), T(""), false},        {T("="), N(0), false},
      {T("<>"), N(0), true},         {T("<>"), T(""), true},        {T("<>"), CellValue(), false},
      {T("<"), N(0), false},
      // Wildcards match texts only.
      {T("a*"), T("Apple"), true},   {T("a*"), T("a"), true},       {T("a*"), T("banana"), false},
      {T("<>a*"), T("banana"), true}, {T("<>a*"), CellValue(), true}, {T("<>a*"), T("apple"), false},
      {T("=a*"), T("apple"), true},  {T("1*"), N(15), false},       {T("1*"), T("15"), true},
      // Errors match the same error.
      {CellValue::from_error(velmora_model::calc::CellError::Na), CellValue::from_error(velmora_model::calc::CellError::Na), true},
      {CellValue::from_error(velmora_model::calc::CellError::Na), CellValue::from_error(velmora_model::calc::CellError::Div0), false},
      {T("#N/A"), CellValue::from_error(velmora_model::calc::CellError::Na), true},
      {T("#div/0!"), CellValue::from_error(velmora_model::calc::CellError::Div0), true},
      {T("#N/A"), T("#N/A"), false},
      {T("<>#N/A"), CellValue::from_error(velmora_model::calc::CellError::Na), false},
      {T("<>"), CellValue::from_error(velmora_model::calc::CellError::Na), true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(matches_criteria(c.value, c.criterion), c.match)
        << "criterion " << c.criterion.as_display_string() << " value " << c.value.as_display_string();
  }
}

TEST(Wildcards, Matches) {
  struct Case {
    const char* pattern;
    const char* subject;
    bool match;
  } cases[] = {
      {"a?c", "ABC", true}, {"*", "", true},      {"?", "", false},      {"", "", true},
      {"", "a", false},     {"~*", "*", true},    {"~*", "x", false},    {"a~", "a~", true},
      {"*b*", "abc", true}, {"a*b*c", "aXbYbZc", true}, {"?", "\xC4\x9F", true},
      {"a*", "apple", true}, {"a", "apple", false}, {"*c", "abcbc", true}, {"a*c", "abcb", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(excel_wildcard_matches(c.pattern, c.subject), c.match) << c.pattern << " / " << c.subject;
  }
}

TEST(Wildcards, Find) {
  EXPECT_EQ(excel_wildcard_find("b?", "abcd"), 1u);
  EXPECT_EQ(excel_wildcard_find("x", "abc"), std::nullopt);
  EXPECT_EQ(excel_wildcard_find("", "abc"), 0u);
  EXPECT_EQ(excel_wildcard_find("c", "abc"), 2u);
  EXPECT_EQ(excel_wildcard_find("*", ""), 0u);
}

}  // namespace
}  // namespace velmora_formula::functions

namespace velmora_formula::testing {
namespace {

// Column A: 1, 2, 3, a, (empty), then B has a shorter sum range.
TEST(ConditionalAggregates, Table) {
  struct Case {
    const char* formula;
    const char* want;
  } cases[] = {
      {"=COUNTIF(A1:A5,\">1\")", "2"},
      {"=COUNTIF(A1:A5,\"a\")", "1"},
      {"=COUNTIF(A1:A5,\"=\")", "1"},
      {"=COUNTIF(A1:A5,\"<3\")", "2"},
      {"=COUNTIF(A1:A5,\">=a\")", "1"},
      {"=COUNTIF(A1:A5,\"2\")", "1"},
      {"=COUNTIF(A1:A5,C1:C2)", "1"},
      {"=SUMIF(A1:A3,\">1\")", "5"},
      {"=SUMIF(A1:A3,\">1\",B1:B2)", "20"},
      {"=SUMIF(A1:A3,\">5\")", "0"},
      {"=AVERAGEIF(A1:A3,\">5\")", "#DIV/0!"},
      {"=COUNTIFS(A1:A3,\">0\",B1:B3)", "#VALUE!"},
      {"=SUMIFS(A1:A3,B1:B3)", "#VALUE!"},
      // Ranges of another size or shape do not pair up.
      {"=SUMIFS(A1:A3,A1:A3,\">0\",B1:B2,\">0\")", "#VALUE!"},
      {"=AVERAGEIFS(A1:A3,A1:A3,\">0\",B1:B2,\"\")", "#VALUE!"},
      {"=SUMIFS(A1,A1:A3,\">0\")", "#VALUE!"},
      {"=MAXIFS(A1:A2,A1:A3,\">0\")", "#VALUE!"},
      {"=COUNTIFS(A1:A3,\">0\",B1:B4,\">0\")", "#VALUE!"},
      {"=SUMIFS(A1:A3,B1:D1,\">0\")", "#VALUE!"},
      {"=COUNTIFS(A:A,\">0\",B:B,\">0\")", "2"},
      {"=MAXIFS(A1:A3,A1:A3,\">5\")", "0"},
      {"=MINIFS(D1:D2,D1:D2,\"<>x\")", "-1"},
      {"=SUMIF(E1:E3,\"k\",F1:F3)", "4"},
      {"=SUMIFS(F1:F3,E1:E3,\"K\")", "4"},
      {"=SUMIFS(A1:A40,A1:A40,2)", "2"},
      {"=COUNTIF(A1:A40,2)", "1"},
      {"=COUNTIF(E1:E40,\"k\")", "2"},
  };
  for (const Case& c : cases) {
    Workbook wb = make_book({{"S",
                              {{"A1", "1"}, {"A2", "2"}, {"A3", "3"}, {"A4", "a"},
                               {"B1", "10"}, {"B2", "20"}, {"C1", "a"}, {"C2", "1"},
                               {"D1", "-1"}, {"D2", "5"}, {"E1", "k"}, {"E2", "z"},
                               {"E3", "K"}, {"F1", "1"}, {"F2", "2"}, {"F3", "3"},
                               {"F4", "#N/A"}, {"Z1", c.formula}}}});
    engine::recalculate_workbook(wb);
    EXPECT_EQ(shown_at(wb, 0, "Z1"), c.want) << c.formula;
  }
}

}  // namespace
}  // namespace velmora_formula::testing

namespace velmora_formula::testing {
namespace {

// Equality criteria over a range reference answer through the range's lookup
// index, which also finds the texts that read as the number; the same
// question asked otherwise walks every cell.
TEST(ConditionalAggregates, IndexedEqualityAgreesWithTheWalk) {
  std::vector<CellText> cells;
  const char* keys[] = {"k", "K", "z", "=\"2\"", "2"};
  for (int r = 1; r <= 60; ++r) {
    const std::string row = std::to_string(r);
    cells.push_back({"A" + row, r % 5 == 3 ? std::string(keys[r % 4]) : std::to_string(r % 4)});
    cells.push_back({"B" + row, std::to_string(r)});
  }
  cells.push_back({"D1", "=SUMIFS(B1:B60,A1:A60,2)"});
  cells.push_back({"D2", "=SUMPRODUCT(((A1:A60=2)+(A1:A60=\"2\"))*B1:B60)"});
  cells.push_back({"D3", "=SUMIF(A1:A60,\"k\",B1:B60)"});
  cells.push_back({"D4", "=SUMIF(A1:A60,\"=k\",B1:B60)"});
  cells.push_back({"D5", "=COUNTIFS(A1:A60,1,B1:B60,\">30\")"});
  cells.push_back({"D6", "=COUNTIFS(A1:A60,\"=1\",B1:B60,\">30\")"});
  cells.push_back({"D7", "=AVERAGEIFS(B1:B60,A1:A60,3)"});
  // A time written as text is found by the index and by the walk alike.
  for (const char* at : {"G1", "G2", "G3"}) cells.push_back({at, "12:30"});
  cells.push_back({"G4", "=TIME(12,30,0)"});
  cells.push_back({"G5", "12:31"});
  cells.push_back({"D9", "=COUNTIF(G1:G5,\"12:30\")"});
  cells.push_back({"D10", "=COUNTIFS(B1:B5,\">0\",G1:G5,\"12:30\")"});
  cells.push_back({"D8", "=AVERAGEIFS(B1:B60,A1:A60,\"=3\")"});
  Workbook wb = make_book({{"S", cells}});
  engine::recalculate_workbook(wb);
  EXPECT_EQ(shown_at(wb, 0, "D2"), shown_at(wb, 0, "D1"));
  EXPECT_NE(shown_at(wb, 0, "D1"), "0");
  EXPECT_EQ(shown_at(wb, 0, "D3"), shown_at(wb, 0, "D4"));
  EXPECT_NE(shown_at(wb, 0, "D3"), "0");
  EXPECT_EQ(shown_at(wb, 0, "D5"), shown_at(wb, 0, "D6"));
  EXPECT_EQ(shown_at(wb, 0, "D7"), shown_at(wb, 0, "D8"));
  EXPECT_EQ(shown_at(wb, 0, "D9"), "4");
  EXPECT_EQ(shown_at(wb, 0, "D10"), "4");
}

}  // namespace
}  // namespace velmora_formula::testing
