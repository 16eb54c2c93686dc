#include "velmora/formula/number_format.h"

#include <gtest/gtest.h>

#include "case_table.h"

namespace velmora_formula::number_format {

void PrintTo(const FormattedText& f, std::ostream* os) { *os << '"' << f.text << "\" " << f.color; }

namespace {

using velmora_model::calc::FormulaLocale;

TEST(NumberFormat, SharedTable) {
  const velmora_json::Value table = testing::read_case_table("number_formats.json");
  ASSERT_TRUE(table.is_array());
  for (const velmora_json::Value& row : table.as_array()) {
    const velmora_json::Value* code = row.find("code");
    const std::string code_text = code->is_string() ? code->as_string() : "";
    const FormattedText expected{row.find("text")->as_string(), row.find("color")->as_string()};
    EXPECT_EQ(format_cell_value(testing::cell_value_of(*row.find("value")), code_text, testing::locale_of(row)), expected)
        << code_text;
  }
}

// The grid and the workbook's PDF show numbers in the locale's decimal and group signs.
TEST(NumberFormat, OnScreenTable) {
  const velmora_json::Value table = testing::read_case_table("numbers_on_screen.json");
  ASSERT_TRUE(table.is_array());
  for (const velmora_json::Value& row : table.as_array()) {
    const velmora_json::Value* code = row.find("code");
    const auto format = code->is_string() ? NumberFormat::parse(code->as_string()) : std::nullopt;
    const velmora_model::calc::CellValue value = velmora_model::calc::CellValue::from_number(row.find("value")->number_as_f64());
    for (const auto& [name, locale] : {std::pair{"en", FormulaLocale::En}, std::pair{"tr", FormulaLocale::Tr}}) {
      EXPECT_EQ(format_cell_value(value, format ? &*format : nullptr, locale, true).text, row.find(name)->as_string())
          << (code->is_string() ? code->as_string() : "General") << " " << name;
    }
  }
}

TEST(NumberFormat, GeneralTable) {
  const velmora_json::Value table = testing::read_case_table("general_numbers.json");
  ASSERT_TRUE(table.is_array());
  for (const velmora_json::Value& row : table.as_array()) {
    const double v = row.find("value")->number_as_f64();
    const int width = static_cast<int>(row.find("width")->number_as_f64());
    EXPECT_EQ(general_number(v, width), row.find("text")->as_string()) << v << " in " << width;
  }
}

// Room counted in characters: the grid and the PDF measure their fonts instead.
TEST(NumberFormat, GeneralNarrowingTable) {
  const velmora_json::Value table = testing::read_case_table("general_narrowing.json");
  ASSERT_TRUE(table.is_array());
  NumberFormatCache formats;
  for (const velmora_json::Value& row : table.as_array()) {
    const double v = row.find("value")->number_as_f64();
    const auto width = static_cast<std::size_t>(row.find("width")->number_as_f64());
    const velmora_json::Value* code = row.find("code");
    const NumberFormat* format = code->is_null() ? nullptr : formats.get(code->as_string());
    const auto narrowed = narrow_general(v, format, general_number(v), [&](std::string_view s) { return s.size() <= width; });
    const velmora_json::Value* text = row.find("text");
    EXPECT_EQ(narrowed, text->is_null() ? std::nullopt : std::optional<std::string>(text->as_string())) << v << " in " << width;
  }
}

TEST(NumberFormat, CodesThatAreNoFormat) {
  for (std::string_view code : {"0;0;0;0;0", "[Red0.00", "[>abc]0", "[<]0"}) {
    EXPECT_FALSE(NumberFormat::parse(code).has_value()) << code;
    EXPECT_FALSE(format_number(1, code, FormulaLocale::En).has_value()) << code;
  }
  for (std::string_view code : {"", "General", "0", "\"unclosed", "[DBNum1]0", "\\"}) {
    EXPECT_TRUE(NumberFormat::parse(code).has_value()) << code;
  }
}

TEST(NumberFormat, KindsOfCode) {
  EXPECT_TRUE(NumberFormat::parse(" general ")->is_general());
  EXPECT_TRUE(NumberFormat::parse("dd.mm.yyyy")->is_date());
  EXPECT_TRUE(NumberFormat::parse("[h]:mm")->is_date());
  EXPECT_FALSE(NumberFormat::parse("#,##0 \"m\"")->is_date());
  // Which date codes show a calendar day rather than only a time or a duration.
  const std::pair<std::string_view, bool> days[] = {
      {"m/d/yyyy", true}, {"d-mmm", true}, {"mmm-yy", true}, {"m/d/yyyy h:mm", true}, {"[$-41F]dddd", true},
      {"h:mm AM/PM", false}, {"mm:ss.0", false}, {"[h]:mm:ss", false}, {"[mm]:ss", false},
      {"0.00", false}, {"General", false}, {"\"day\" 0", false},
  };
  for (const auto& [code, day] : days) EXPECT_EQ(NumberFormat::parse(code)->shows_day(), day) << code;
}

// Extremes never break the digit writer.
TEST(NumberFormat, ExtremeValues) {
  for (double v : {1e300, -1e300, 5e-324, 1e15, 9007199254740993.0}) {
    for (std::string_view code : {"#,##0.00", "0.00E+00", "# ?/?", "0%", "yyyy-mm-dd"}) {
      EXPECT_FALSE(format_number(v, code, FormulaLocale::En)->text.empty()) << v << " " << code;
    }
  }
  EXPECT_EQ(format_number(1e20, "#,##0", FormulaLocale::En)->text, "100,000,000,000,000,000,000");
}

}  // namespace
}  // namespace velmora_formula::number_format
