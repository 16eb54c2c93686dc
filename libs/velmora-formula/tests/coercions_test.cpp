// Argument coercions: to_number, to_bool, values_equal, collect_numbers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "evaluation_locale.h"
#include "velmora/formula/arg_value.h"

namespace velmora_formula::functions {
namespace {

CellValue N(double x) { return CellValue::from_number(x); }
CellValue T(const char* s) { return CellValue::from_text(s); }
CellValue B(bool b) { return CellValue::from_bool(b); }
CellValue E(CellError e) { return CellValue::from_error(e); }

std::string outcome(const std::variant<double, CellError>& r) {
  if (auto* e = std::get_if<CellError>(&r)) return std::string(velmora_model::calc::cell_error_display(*e));
  return CellValue::from_number(std::get<double>(r)).as_display_string();
}

TEST(ToNumber, TextsReadInTheFormulaLocale) {
  using velmora_model::calc::FormulaLocale;
  struct Case {
    FormulaLocale locale;
    CellValue in;
    std::string want;
  } cases[] = {
      {FormulaLocale::En, T(" 42 "), "42"},         {FormulaLocale::En, T("1,234"), "1234"},
      {FormulaLocale::En, T("1,5"), "#VALUE!"},     {FormulaLocale::En, T("1,234.5"), "1234.5"},
      {FormulaLocale::En, T("1,23"), "#VALUE!"},    {FormulaLocale::En, T(""), "#VALUE!"},
      {FormulaLocale::En, T("   "), "#VALUE!"},     {FormulaLocale::En, T("TRUE"), "#VALUE!"},
      {FormulaLocale::En, B(true), "1"},            {FormulaLocale::En, T("1e3"), "1000"},
      {FormulaLocale::En, CellValue(), "0"},        {FormulaLocale::En, E(CellError::Na), "#N/A"},
      {FormulaLocale::En, T(".5"), "0.5"},          {FormulaLocale::En, T("-inf"), "#VALUE!"},
      {FormulaLocale::En, T("50%"), "0.5"},         {FormulaLocale::En, T("$1,000"), "1000"},
      {FormulaLocale::En, T("2024-03-15"), "45366"}, {FormulaLocale::En, T("3/15/2024"), "45366"},
      {FormulaLocale::En, T("13:30"), "0.5625"},    {FormulaLocale::Tr, T("1,5"), "1.5"},
      {FormulaLocale::Tr, T("1.234"), "1234"},      {FormulaLocale::Tr, T("1.234,5"), "1234.5"},
      {FormulaLocale::Tr, T("3.5"), "3.5"},         {FormulaLocale::Tr, T("15.03.2024"), "45366"},
      {FormulaLocale::Tr, T("1,234.5"), "#VALUE!"},
      // Slashes read month first in English, day first past 12 in Turkish.
      {FormulaLocale::En, T("13/1/2024"), "#VALUE!"}, {FormulaLocale::Tr, T("13/1/2024"), "45304"},
      {FormulaLocale::En, T("(5)"), "-5"},          {FormulaLocale::En, T("1 1/2"), "1.5"},
      {FormulaLocale::En, T("15-Mar-2024"), "45366"}, {FormulaLocale::En, T("6 PM"), "0.75"},
  };
  for (const Case& c : cases) {
    EvaluationLocaleScope scope(c.locale);
    EXPECT_EQ(outcome(to_number(c.in)), c.want) << c.in.as_display_string();
  }
}

TEST(ToBool, Cases) {
  struct Case {
    CellValue in;
    int want;  // 1 true, 0 false, -1 #VALUE!
  } cases[] = {
      {N(0.5), 1}, {N(-1), 1}, {N(1e-17), 1}, {N(-1e-300), 1}, {T(" true "), 1}, {T("DO\xC4\x9ERU"), 1},
      {T("do\xC4\x9Fru"), -1}, {T("yanli\xC5\x9E"), 0}, {T("yes"), -1}, {CellValue(), 0},
      {N(std::nan("")), 0},
  };
  for (const Case& c : cases) {
    auto r = to_bool(c.in);
    const int got = std::holds_alternative<CellError>(r) ? -1 : std::get<bool>(r);
    EXPECT_EQ(got, c.want) << c.in.as_display_string();
  }
}

TEST(ValuesEqual, Table) {
  struct Case {
    CellValue a, b;
    bool equal;
  } cases[] = {
      {CellValue(), N(0), true},        {CellValue(), T(""), true},
      {N(0.1 + 0.2), N(0.3), true},     {N(1), N(1.000000002), false},
      {T("ABC"), T("abc"), true},       {T("\xC4\xB0"), T("i\xCC\x87"), true},
      {N(1), T("1"), false},            {B(true), N(1), false},
      {B(false), CellValue(), false},   {E(CellError::Na), E(CellError::Na), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(values_equal(c.a, c.b), c.equal) << c.a.as_display_string() << " vs " << c.b.as_display_string();
    EXPECT_EQ(values_equal(c.b, c.a), c.equal);
  }
}

TEST(CollectNumbers, ScalarsCoercedMatricesNumbersOnly) {
  std::vector<ArgValue> args{ArgValue(T("7")),
                             ArgValue::matrix(1, 4, {N(1), T("x"), B(true), CellValue()})};
  auto r = collect_numbers(args);
  EXPECT_EQ(std::get<std::vector<double>>(r), (std::vector<double>{7, 1}));
  std::vector<ArgValue> bad{ArgValue(T("x"))};
  EXPECT_EQ(std::get<CellError>(collect_numbers(bad)), CellError::Value);
  std::vector<ArgValue> err{ArgValue::matrix(1, 3, {N(1), E(CellError::Div0), T("#N/A")})};
  EXPECT_EQ(std::get<CellError>(collect_numbers(err)), CellError::Div0);
}

TEST(CollectNumbers, AReferencedCellGivesOnlyItsNumber) {
  std::vector<ArgValue> args{ArgValue::referenced(T("7")), ArgValue::referenced(B(true)),
                             ArgValue::referenced(T("n/a")), ArgValue::referenced(N(2)), ArgValue(B(true))};
  EXPECT_EQ(std::get<std::vector<double>>(collect_numbers(args)), (std::vector<double>{2, 1}));
  std::vector<ArgValue> err{ArgValue::referenced(N(1)), ArgValue::referenced(E(CellError::Na))};
  EXPECT_EQ(std::get<CellError>(collect_numbers(err)), CellError::Na);
}

TEST(CollectXyPairs, SkipsPositionsWithoutTwoNumbers) {
  auto pairs = collect_xy_pairs(ArgValue::matrix(1, 5, {N(1), N(2), T("a"), N(4), B(true)}),
                                ArgValue::matrix(1, 5, {N(10), CellValue(), N(30), N(40), N(50)}));
  const auto& [xs, ys] = std::get<0>(pairs);
  EXPECT_EQ(xs, (std::vector<double>{1, 4}));
  EXPECT_EQ(ys, (std::vector<double>{10, 40}));
  EXPECT_EQ(std::get<CellError>(collect_xy_pairs(ArgValue::matrix(1, 2, {N(1), N(2)}),
                                                 ArgValue::matrix(1, 3, {N(1), N(2), N(3)}))),
            CellError::Na);
  EXPECT_EQ(std::get<CellError>(collect_xy_pairs(ArgValue::matrix(1, 2, {N(1), T("a")}),
                                                 ArgValue::matrix(1, 2, {N(1), E(CellError::Div0)}))),
            CellError::Div0);
}

TEST(Saturate, FloatToInteger) {
  EXPECT_EQ(saturate_i64(std::nan("")), 0);
  EXPECT_EQ(saturate_i64(1e300), std::numeric_limits<std::int64_t>::max());
  EXPECT_EQ(saturate_i64(-1e300), std::numeric_limits<std::int64_t>::min());
  EXPECT_EQ(saturate_i64(-2.9), -2);
}

TEST(AsScalar, TopLeftOrEmpty) {
  EXPECT_EQ(ArgValue::matrix(3, 2, {N(1), N(2), N(3), N(4), N(5), N(6)}).as_scalar(), N(1));
  EXPECT_EQ(ArgValue::matrix(0, 0, {}).as_scalar(), CellValue());
  EXPECT_EQ(ArgValue(E(CellError::Na)).as_scalar(), E(CellError::Na));
}

}  // namespace
}  // namespace velmora_formula::functions
