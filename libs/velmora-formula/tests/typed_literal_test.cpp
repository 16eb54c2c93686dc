#include "velmora/formula/typed_literal.h"

#include <gtest/gtest.h>

#include "case_table.h"

namespace velmora_formula::engine {
namespace {

using velmora_model::calc::CellValue;
using velmora_model::calc::FormulaLocale;

TEST(TypedLiteral, SharedTable) {
  const velmora_json::Value table = testing::read_case_table("typed_literals.json");
  ASSERT_TRUE(table.is_array());
  for (const velmora_json::Value& row : table.as_array()) {
    const std::string& text = row.find("text")->as_string();
    const TypedLiteral expected{testing::cell_value_of(*row.find("value")), row.find("format")->as_string()};
    EXPECT_EQ(read_typed_literal(text, testing::locale_of(row)), expected)
        << row.find("locale")->as_string() << " " << text;
  }
}

// What the recalculation keeps: a number written plainly by a file or a tool stays, a typed
// text reads in the workbook's locale.
TEST(TypedLiteral, CellValueKeepsPlainNumbersItHolds) {
  struct Case {
    const char* raw;
    CellValue stored;
    FormulaLocale locale;
    CellValue expected;
  };
  const Case cases[] = {
      {"1.234", CellValue::from_number(1.234), FormulaLocale::Tr, CellValue::from_number(1.234)},
      {"1.234", CellValue::from_number(1234), FormulaLocale::Tr, CellValue::from_number(1234)},
      {"1.234", CellValue(), FormulaLocale::Tr, CellValue::from_number(1234)},
      {"1.234", CellValue::from_number(1234), FormulaLocale::En, CellValue::from_number(1.234)},
      {"3,5", CellValue::from_text("3,5"), FormulaLocale::Tr, CellValue::from_number(3.5)},
      {"3,5", CellValue::from_number(3.5), FormulaLocale::En, CellValue::from_text("3,5")},
      {"15%", CellValue(), FormulaLocale::En, CellValue::from_number(0.15)},
      {"Ankara", CellValue(), FormulaLocale::Tr, CellValue::from_text("Ankara")},
      {" true ", CellValue(), FormulaLocale::Tr, CellValue::from_bool(true)},
      {"  ", CellValue::from_number(1), FormulaLocale::Tr, CellValue()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(literal_cell_value(c.raw, c.stored, c.locale), c.expected) << c.raw;
  }
}

}  // namespace
}  // namespace velmora_formula::engine
