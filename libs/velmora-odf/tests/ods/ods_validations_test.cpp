#include <gtest/gtest.h>

#include "ods/ods_page.h"
#include "ods/ods_validations.h"

namespace velmora_odf::ods::detail {
namespace {

using velmora_model::calc::ValidationCheck;

// Conditions as LibreOffice writes them (bounds after a comma, references in brackets) read as
// the kind, operator and A1 formulas a spreadsheet keeps; other shapes are not checks.
TEST(OdsValidations, ConditionsLibreOfficeWrites) {
  struct Case {
    const char* condition;
    const char* kind;  // empty: not read as a check
    const char* op;
    const char* formula1;
    const char* formula2;
  };
  const Case cases[] = {
      {"of:cell-content-is-whole-number() and cell-content-is-between(1,10)", "whole", "between", "1", "10"},
      {"of:cell-content-is-decimal-number() and cell-content()>0.5", "decimal", "greaterThan", "0.5", ""},
      {"of:cell-content-is-date() and cell-content-is-between(45292;45657)", "date", "between", "45292", "45657"},
      {"of:cell-content-is-time() and cell-content()<=0.5", "time", "lessThanOrEqual", "0.5", ""},
      {"of:cell-content-is-time() and cell-content()!=0.5", "time", "notEqual", "0.5", ""},
      {"of:cell-content-is-whole-number() and cell-content()>=[.$A$2]", "whole", "greaterThanOrEqual", "$A$2", ""},
      {"of:cell-content-text-length()<=5", "textLength", "lessThanOrEqual", "5", ""},
      {"of:cell-content-text-length-is-not-between(2,MAX([.A1];4))", "textLength", "notBetween", "2", "MAX(A1,4)"},
      {"of:is-true-formula(ISEVEN([.G1]))", "custom", "between", "ISEVEN(G1)", ""},
      {"of:cell-content-is-whole-number() and cell-content-is-not-between([.$A$2],[.$A$3])", "whole", "notBetween",
       "$A$2", "$A$3"},
      {"of:cell-content-is-whole-number()", "", "", "", ""},
      {"of:cell-content-is-in-list(\"a\";\"b\")", "", "", "", ""},
      {"of:cell-content-is-decimal-number() and cell-content-is-between(1", "", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.condition);
    const auto check = parse_validation_condition(c.condition);
    if (std::string(c.kind).empty()) {
      EXPECT_FALSE(check);
      continue;
    }
    ASSERT_TRUE(check);
    EXPECT_EQ(check->kind, c.kind);
    EXPECT_EQ(check->op, c.op);
    EXPECT_EQ(check->formula1, c.formula1);
    EXPECT_EQ(check->formula2, c.formula2);
    // Written and read again, the condition says the same.
    velmora_model::calc::DataValidationRule rule;
    rule.check = *check;
    EXPECT_EQ(parse_validation_condition(validation_condition(rule)), check) << validation_condition(rule);
  }
}

TEST(OdsValidations, PrintRanges) {
  EXPECT_EQ(print_range_from_ods("Look.A1:Look.E10"), "A1:E10");
  EXPECT_EQ(print_range_from_ods("$'My. sheet'.$B$2:.$C$3 Look.A1:Look.B2"), "B2:C3");
  EXPECT_EQ(print_area_from_ods("$'My. sheet'.$B$2:.$C$3 Look.A1:Look.B2"), "B2:C3,A1:B2");
  EXPECT_EQ(print_range_to_ods("S", "A1:B2,D4"), "'S'.A1:'S'.B2 'S'.D4");
  EXPECT_EQ(print_range_to_ods("It's", "A1:E10"), "'It''s'.A1:'It''s'.E10");
  // What is no plain range of the sheet is not written.
  EXPECT_EQ(print_range_to_ods("S", "Other!A1:B2"), "");
}

TEST(OdsValidations, PrintTitles) {
  using Span = std::optional<std::pair<std::uint32_t, std::uint32_t>>;
  struct Case {
    const char* text;
    bool rows;
    Span span;
  };
  const Case cases[] = {
      {"1:2", true, Span{{0, 1}}},   {"$3:$3", true, Span{{2, 2}}}, {"5", true, Span{{4, 4}}},
      {"A:C", false, Span{{0, 2}}},  {"$AA:$AB", false, Span{{26, 27}}}, {"C:A", false, Span{{0, 2}}},
      {"A:B", true, std::nullopt},   {"1:2", false, std::nullopt},   {"", true, std::nullopt},
      {":", false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(print_titles_span(c.text, c.rows), c.span);
    if (c.span) EXPECT_EQ(print_titles_span(print_titles_text(c.span->first, c.span->second, c.rows), c.rows), c.span);
  }
}

}  // namespace
}  // namespace velmora_odf::ods::detail
