#include "velmora/model/workbook/cell_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace velmora_model::calc {
namespace {

TEST(AsDisplayString, Numbers) {
  const std::pair<double, const char*> cases[] = {
      {0.0, "0"},
      {-0.0, "0"},
      {-0.0000000000001, "0"},
      {42.0, "42"},
      {-3.0, "-3"},
      {0.1 + 0.2, "0.3"},
      {1.0 / 3.0, "0.333333"},
      {2.0 / 3.0, "0.666667"},
      {1234567.5, "1234567.5"},
      {-2.5, "-2.5"},
      {0.25, "0.25"},
      {123.4567891, "123.456789"},
      {2.0000000000001, "2"},
      {0.0000001, "0"},
      {-0.0000001, "0"},  // never "-0"
      {-0.0000004, "0"},
      {-0.0000006, "-0.000001"},
      {0.0078125, "0.007812"},
      {0.0234375, "0.023438"},
      {2.9999999999999996, "3"},
      {999999999999999.0, "999999999999999"},
      {1e15, "1000000000000000"},
      {-1e15, "-1000000000000000"},
      {999999999999999.9, "999999999999999.875"},
      {1e20, "100000000000000000000"},
      {1e23, "99999999999999991611392"},
  };
  for (const auto& [x, text] : cases) {
    EXPECT_EQ(CellValue::from_number(x).as_display_string(), text) << x;
  }
}

TEST(AsDisplayString, NonFiniteAndOtherKinds) {
  const double inf = std::numeric_limits<double>::infinity();
  EXPECT_EQ(CellValue::from_number(std::nan("")).as_display_string(), "NaN");
  EXPECT_EQ(CellValue::from_number(-std::nan("")).as_display_string(), "NaN");
  EXPECT_EQ(CellValue::from_number(inf).as_display_string(), "inf");
  EXPECT_EQ(CellValue::from_number(-inf).as_display_string(), "-inf");
  EXPECT_EQ(CellValue::from_number(std::numeric_limits<double>::max()).as_display_string().size(),
            309u);
  EXPECT_EQ(CellValue().as_display_string(), "");
  EXPECT_EQ(CellValue::from_bool(true).as_display_string(), "TRUE");
  EXPECT_EQ(CellValue::from_bool(false).as_display_string(), "FALSE");
  for (const char* text : {"TRUE", "#N/A", "  x  ", ""}) {
    EXPECT_EQ(CellValue::from_text(text).as_display_string(), text);
  }
  const std::pair<CellError, const char*> errors[] = {
      {CellError::Div0, "#DIV/0!"}, {CellError::Ref, "#REF!"},    {CellError::Name, "#NAME?"},
      {CellError::Value, "#VALUE!"}, {CellError::Na, "#N/A"},     {CellError::Circ, "#CIRC!"},
      {CellError::Num, "#NUM!"},    {CellError::Spill, "#SPILL!"}, {CellError::Parse, "#ERROR!"},
      {CellError::Null, "#NULL!"},  {CellError::Calc, "#CALC!"},   {CellError::GettingData, "#GETTING_DATA"},
  };
  for (const auto& [code, text] : errors) {
    EXPECT_EQ(CellValue::from_error(code).as_display_string(), text);
  }
}

TEST(RawTextOf, NumbersKeepEveryDigit) {
  const std::pair<CellValue, std::string> cases[] = {
      {CellValue::from_number(4.0000001), "4.0000001"},
      {CellValue::from_number(1e-10), "1e-10"},
      {CellValue::from_number(0.1 + 0.2), "0.30000000000000004"},
      {CellValue::from_number(-0.0), "-0"},
      {CellValue::from_number(40575), "40575"},
      {CellValue::from_number(100000), "100000"},
      {CellValue::from_number(-2e14), "-200000000000000"},
      {CellValue::from_number(1e15), "1e+15"},
      {CellValue::from_number(0.0001), "0.0001"},
      {CellValue::from_number(-0.00001), "-0.00001"},
      {CellValue::from_number(1.5e-6), "1.5e-06"},
      {CellValue::from_text("x"), "x"},
      {CellValue::from_error(CellError::Na), "#N/A"},
      {CellValue::from_bool(true), "TRUE"},
      {CellValue(), ""},
  };
  for (const auto& [value, raw] : cases) EXPECT_EQ(raw_text_of(value), raw);
}

TEST(StoredNumber, NonFiniteBecomesNumError) {
  EXPECT_EQ(stored_number(2.5), CellValue::from_number(2.5));
  EXPECT_EQ(stored_number(std::nan("")), CellValue::from_error(CellError::Num));
  EXPECT_EQ(stored_number(-std::numeric_limits<double>::infinity()),
            CellValue::from_error(CellError::Num));
}

}  // namespace
}  // namespace velmora_model::calc
