#include "velmora/formula/literal_value.h"

#include <gtest/gtest.h>

namespace velmora_formula::engine {
namespace {

using velmora_model::calc::CellValue;

struct Case {
  const char* raw;
  CellValue expected;
};

class LiteralValue : public ::testing::TestWithParam<Case> {};

TEST_P(LiteralValue, Types) {
  EXPECT_EQ(parse_literal_value(GetParam().raw), GetParam().expected) << GetParam().raw;
}

INSTANTIATE_TEST_SUITE_P(
    RawTexts, LiteralValue,
    ::testing::Values(
        Case{"", CellValue()},
        Case{" \t\u00a0", CellValue()},
        Case{" 42 ", CellValue::from_number(42)},
        Case{"+1.5e3", CellValue::from_number(1500)},
        Case{"-.5", CellValue::from_number(-0.5)},
        Case{"5.", CellValue::from_number(5)},
        Case{"007", CellValue::from_number(7)},
        Case{"1e-400", CellValue::from_number(0)},
        Case{"true", CellValue::from_bool(true)},
        Case{"False", CellValue::from_bool(false)},
        Case{"DOĞRU", CellValue::from_bool(true)},
        Case{"doĞru", CellValue::from_bool(true)},
        Case{"YanliŞ", CellValue::from_bool(false)},
        Case{"doğru", CellValue::from_text("doğru")},
        Case{"yanlış", CellValue::from_text("yanlış")},
        Case{"inf", CellValue::from_text("inf")},
        Case{"NaN", CellValue::from_text("NaN")},
        Case{"1e400", CellValue::from_text("1e400")},
        Case{"50%", CellValue::from_text("50%")},
        Case{"1,5", CellValue::from_text("1,5")},
        Case{"1.000,00", CellValue::from_text("1.000,00")},
        Case{"2024-01-31", CellValue::from_text("2024-01-31")},
        Case{"0x10", CellValue::from_text("0x10")},
        Case{"+-1", CellValue::from_text("+-1")},
        Case{"1e", CellValue::from_text("1e")},
        Case{" abc ", CellValue::from_text(" abc ")},
        Case{"Ankara ", CellValue::from_text("Ankara ")},
        Case{"1 2", CellValue::from_text("1 2")},
        Case{"9\u00a0", CellValue::from_number(9)},
        // White space beyond ASCII at the start, by each of its lead bytes, and texts that
        // begin with other non-ASCII letters.
        Case{"\u00a07", CellValue::from_number(7)},
        Case{"\u0085TRUE", CellValue::from_bool(true)},
        Case{"\u16808", CellValue::from_number(8)},
        Case{"\u20035", CellValue::from_number(5)},
        Case{"\u30006", CellValue::from_number(6)},
        Case{"\u00e75", CellValue::from_text("\u00e75")},
        Case{"\u00e7al\u0131\u015fma", CellValue::from_text("\u00e7al\u0131\u015fma")},
        Case{"3.25", CellValue::from_number(3.25)}));

}  // namespace
}  // namespace velmora_formula::engine
