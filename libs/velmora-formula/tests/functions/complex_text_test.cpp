// Complex numbers as text: the grammar read by parse_complex, the writing of
// parts and numbers, the division helper and COMPLEX.
#include <gtest/gtest.h>

#include "functions/complex_text.h"
#include "text_fixture.h"

namespace velmora_formula::testing {
namespace {

using functions::Complex;
using functions::parse_complex;

std::string parsed(const CellValue& v) {
  auto r = parse_complex(v);
  if (const auto* e = std::get_if<velmora_model::calc::CellError>(&r)) {
    return std::string(velmora_model::calc::cell_error_display(*e));
  }
  const Complex z = std::get<Complex>(r);
  return exact_value(CellValue::from_number(z.re)) + " " + exact_value(CellValue::from_number(z.im)) + " " +
         z.suffix;
}

TEST(ComplexText, Parse) {
  const std::pair<std::string, std::string> cases[] = {
      {"3+4i", "3 4 i"},
      {"+3+4i", "3 4 i"},
      {"  3 + 4i ", "#NUM!"},  // no space anywhere, as both other programs read it
      {" 3+4i", "#NUM!"},
      {"3+4i\t", "#NUM!"},
      {"3+4I", "#NUM!"},
      {"i", "0 1 i"},
      {"+i", "0 1 i"},
      {"-j", "0 -1 j"},
      {"3-i", "3 -1 i"},
      {"1e-5i", "0 1e-05 i"},
      {"1-1e-5i", "1 -1e-05 i"},
      {"1E+2+1E-2j", "100 0.01 j"},
      {"-5i", "0 -5 i"},
      {"7", "7 0 i"},
      {"2.5j", "0 2.5 j"},
      {"4i", "0 4 i"},
      {"x", "#NUM!"},
      {"3+xi", "#NUM!"},
      {"1,5", "#NUM!"},
      {"", "#NUM!"},
      {"   ", "#NUM!"},
      {"3+4ii", "#NUM!"},
      {"inf", "#NUM!"},  // no number past the largest double
      {"1+infi", "#NUM!"},
      {"1E400", "#NUM!"},
      {"1-1E400j", "#NUM!"},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parsed(CellValue::from_text(text)), want) << text;
  EXPECT_EQ(parsed(CellValue::from_number(7)), "7 0 i");
  EXPECT_EQ(parsed(CellValue::from_bool(true)), "#VALUE!");
  EXPECT_EQ(parsed(CellValue()), "#NUM!");
  EXPECT_EQ(parsed(CellValue::from_error(velmora_model::calc::CellError::Na)), "#N/A");
}

TEST(ComplexText, Format) {
  using functions::format_coeff;
  using functions::format_complex;
  // Fifteen significant digits; tiny parts are kept.
  EXPECT_EQ(format_coeff(1e-13), "1E-13");
  EXPECT_EQ(format_coeff(1e-20), "1E-20");
  EXPECT_EQ(format_coeff(2.0000000000001), "2.0000000000001");
  EXPECT_EQ(format_coeff(2.00000000000000001), "2");
  EXPECT_EQ(format_coeff(-3), "-3");
  EXPECT_EQ(format_coeff(1.0 / 3), "0.333333333333333");
  EXPECT_EQ(format_coeff(2.5), "2.5");
  EXPECT_EQ(format_coeff(123456789012345), "123456789012345");
  EXPECT_EQ(format_coeff(1e15), "1E+15");
  EXPECT_EQ(format_coeff(-2.99999999999999), "-2.99999999999999");
  EXPECT_EQ(format_coeff(-0.0), "0");
  EXPECT_EQ(format_coeff(INFINITY), "inf");
  EXPECT_EQ(format_coeff(-INFINITY), "-inf");
  EXPECT_EQ(format_coeff(NAN), "NaN");
  EXPECT_EQ(format_complex('i', 0, 1e-13), "1E-13i");
  EXPECT_EQ(format_complex('i', 1e-20, 1), "1E-20+i");
  EXPECT_EQ(format_complex('i', -1, -0.0), "-1");
  EXPECT_EQ(format_complex('j', -1, -1), "-1-j");
  EXPECT_EQ(format_complex('i', 3, 4), "3+4i");
  EXPECT_EQ(format_complex('i', 1.5, -1), "1.5-i");
  EXPECT_EQ(format_complex('j', -2, 0.5), "-2+0.5j");
  EXPECT_EQ(format_complex('i', 0, 4), "4i");
  EXPECT_EQ(format_complex('i', 0, -1), "-i");
  EXPECT_EQ(format_complex('j', 0, 1), "j");
}

TEST(ComplexText, Divide) {
  auto q = functions::complex_div(1, 0, 0, 1);
  ASSERT_TRUE(std::holds_alternative<Complex>(q));
  EXPECT_EQ(std::get<Complex>(q).re, 0);
  EXPECT_EQ(std::get<Complex>(q).im, -1);
  using velmora_model::calc::CellError;
  EXPECT_TRUE(std::holds_alternative<CellError>(functions::complex_div(1, 0, 1e-16, 0)));     // near-zero divisor
  EXPECT_TRUE(std::holds_alternative<CellError>(functions::complex_div(1, 0, 1e200, 0)));     // divisor overflows
  EXPECT_TRUE(std::holds_alternative<CellError>(functions::complex_div(1e300, 0, 1e-10, 0)));  // quotient overflows
}

TEST(ComplexText, ComplexFunction) {
  const FnCase cases[] = {
      {"=COMPLEX(3,4)", "\"3+4i\""},
      {"=COMPLEX(3,0)", "\"3\""},
      {"=COMPLEX(0,-1,\"j\")", "\"-j\""},
      {"=COMPLEX(1.5,-2,\"i\")", "\"1.5-2i\""},
      {"=COMPLEX(1,1,\"I\")", "#VALUE!"},
      // An empty suffix, given or left out, is i.
      {"=COMPLEX(1,1,\"\")", "\"1+i\""},
      {"=COMPLEX(1,1,)", "\"1+i\""},
      {"=COMPLEX(1,1,NA())", "#N/A"},
      {"=COMPLEX(1)", "#VALUE!"},
      {"=COMPLEX(\"x\",1)", "#VALUE!"},
      {"=COMPLEX(\"1\",TRUE)", "#VALUE!"},
      {"=COMPLEX(\"1\",\"1\")", "\"1+i\""},
  };
  for (const FnCase& c : cases) EXPECT_EQ(eval_row({}, c.formula), c.expected) << c.formula;
}

}  // namespace
}  // namespace velmora_formula::testing
