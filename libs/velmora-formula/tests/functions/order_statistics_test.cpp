// Aggregates and order statistics: list coercions, empty lists, ties, k and
// quartile truncation, SUMPRODUCT shapes and SUBTOTAL selection.
#include <gtest/gtest.h>

#include "math_fixture.h"
#include "functions/order_statistics_modes.h"

namespace velmora_formula::testing {
namespace {

TEST(OrderStatistics, Table) {
  const FormulaCase cases[] = {
      {"=SUM(1,\"2\",TRUE)", "4"},
      {"=SUM()", "0"},
      {"=PRODUCT()", "0"},
      {"=PRODUCT(2,\"3\",4)", "24"},
      {"=AVERAGE()", "#DIV/0!"},
      {"=MAX()", "0"},
      {"=MIN()", "0"},
      {"=COUNT(1,\"x\")", "1"},
      {"=MEDIAN()", "#NUM!"},
      {"=MEDIAN(3,1,2)", "2"},
      {"=MEDIAN(4,1,3,2)", "2.5"},
      {"=MODE(1,2,2,3,3)", "2"},
      {"=MODE(3,3,1,2,2)", "3"},
      {"=MODE(1,2,3)", "#N/A"},
      // A sum's rounding keeps a number equal; a tenth digit apart does not, however small.
      {"=MODE(0.3,0.1+0.2)", "0.3"},
      {"=MODE(1,1.0000000001)", "#N/A"},
      {"=MODE(1E-10,2E-10,2E-10,3E-10)", "2e-10"},
      {"=MODE.SNGL(5,1,5)", "5"},
      {"=MODE()", "#N/A"},
      {"=LARGE({5,1,3},1)", "5"},
      {"=SMALL({5,1,3},3)", "5"},
      {"=LARGE({5,1,3},0)", "#NUM!"},
      {"=LARGE({5,1,3},4)", "#NUM!"},
      {"=LARGE({5,1,3},1.9)", "5"},
      {"=SMALL({5,1,3},-1)", "#NUM!"},
      {"=LARGE({5,1,3})", "#VALUE!"},
      {"=RANK(3,{5,3,3,1})", "2"},
      {"=RANK(3,{5,3,3,1},1)", "2"},
      {"=RANK(1,{5,3,3,1},1)", "1"},
      {"=RANK(4,{5,3,1})", "#N/A"},
      {"=RANK.EQ(5,{5,3,1},0)", "1"},
      {"=PERCENTILE({1,2,3,4},0.5)", "2.5"},
      {"=PERCENTILE({1,2,3,4},1)", "4"},
      {"=PERCENTILE({1,2,3,4},0)", "1"},
      {"=PERCENTILE({1,2,3,4},1.1)", "#NUM!"},
      {"=PERCENTILE.INC({\"a\"},0.5)", "#NUM!"},
      {"=QUARTILE({1,2,3,4},1)", "1.75"},
      {"=QUARTILE({1,2,3,4},1.9)", "1.75"},
      {"=QUARTILE({1,2,3,4},5)", "#NUM!"},
      {"=QUARTILE({1,2,3,4},-0.5)", "1"},
      {"=QUARTILE.INC({1,2,3,4},4)", "4"},
      {"=SUMPRODUCT({1,2},{3,4})", "11"},
      {"=SUMPRODUCT({1,2},{3,4,5})", "#VALUE!"},
      {"=SUMPRODUCT({1,2},{3;4})", "#VALUE!"},  // a row against a column
      {"=SUMPRODUCT({1,2;3,4},{1,2,3,4})", "#VALUE!"},
      {"=SUMPRODUCT({TRUE,2},{3,4})", "11"},
      {"=SUMPRODUCT({\"5\",2},{3,4})", "8"},
      {"=SUMPRODUCT({0,1},{NA(),1})", "#N/A"},
      {"=SUMPRODUCT(3)", "3"},
      {"=SUMPRODUCT()", "#VALUE!"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact({}, c.formula), c.expected) << c.formula;
}

TEST(OrderStatistics, RangesCountOnlyTheirNumbers) {
  const std::vector<CellText> mixed = {{"A1", "1"}, {"A2", "'2"}, {"A3", "TRUE"}};
  EXPECT_EQ(eval_exact(mixed, "=SUM(A1:A4)"), "1");
  EXPECT_EQ(eval_exact(mixed, "=COUNT(A1:A4)"), "1");
  EXPECT_EQ(eval_exact(mixed, "=PRODUCT(A1:A4,3)"), "3");
  const std::vector<CellText> with_error = {{"A1", "1"}, {"A2", "=NA()"}};
  EXPECT_EQ(eval_exact(with_error, "=SUM(A1:A2)"), "#N/A");
  EXPECT_EQ(eval_exact(with_error, "=MEDIAN(A1:A2)"), "#N/A");
  EXPECT_EQ(eval_exact(with_error, "=LARGE(A1:A2,1)"), "#N/A");
  // The array is read before the quartile, as PERCENTILE reads it: its error wins.
  EXPECT_EQ(eval_exact(with_error, "=QUARTILE(A1:A2,1/0)"), "#N/A");
  EXPECT_EQ(eval_exact(with_error, "=PERCENTILE(A1:A2,1/0)"), "#N/A");
}

TEST(OrderStatistics, CountaAndCountblankCountErrorsAndEmptyTexts) {
  const std::vector<CellText> cells = {
      {"A1", "1"}, {"A2", "=\"\""}, {"A3", "FALSE"}, {"A4", "=1/0"}};
  EXPECT_EQ(eval_exact(cells, "=COUNTA(A1:A5)"), "4");
  EXPECT_EQ(eval_exact(cells, "=COUNTBLANK(A1:A5)"), "2");
}

TEST(OrderStatistics, ModeOfManyValuesKeepsTheFirstOfTheMostFrequent) {
  // 200 distinct values, then 7 and 3 twice each: 7 was met first among the pair.
  std::vector<CellText> cells;
  for (int i = 1; i <= 200; ++i) cells.push_back({"A" + std::to_string(i), std::to_string(i * 10 + 1000)});
  cells.push_back({"A201", "7"});
  cells.push_back({"A202", "3"});
  cells.push_back({"A203", "3"});
  cells.push_back({"A204", "7"});
  EXPECT_EQ(eval_exact(cells, "=MODE(A1:A204)"), "7");
  EXPECT_EQ(eval_exact(cells, "=MEDIAN(A1:A204)"), "1985");
  EXPECT_EQ(eval_exact(cells, "=SMALL(A1:A204,3)"), "7");
}

// MODE.MULT's kernel on evaluated arguments: the engine's form hands it the
// values, and it answers the column of modes.
std::string modes_of(const std::vector<functions::ArgValue>& args) {
  functions::FnResult r = functions::mode_mult(args);
  if (const auto* e = std::get_if<velmora_model::calc::CellError>(&r)) {
    return exact(CellValue::from_error(*e));
  }
  const auto& m = std::get<functions::ArgValue>(r);
  std::string out = std::to_string(m.rows()) + "x" + std::to_string(m.cols()) + ":";
  for (std::size_t i = 0; i < m.size(); ++i) out += (i ? ";" : "") + exact(m.at(i));
  return out;
}

functions::ArgValue n(double x) { return functions::ArgValue(CellValue::from_number(x)); }

TEST(OrderStatistics, ModeMultKernel) {
  using functions::ArgValue;
  const auto matrix = ArgValue::matrix(2, 2, {CellValue::from_number(1), CellValue::from_number(1),
                                              CellValue::from_number(2), CellValue::from_number(2)});
  EXPECT_EQ(modes_of({n(1), n(2), n(2), n(3), n(3), n(4)}), "2x1:2;3");
  EXPECT_EQ(modes_of({n(5), n(5), n(1), n(1), n(1)}), "1x1:1");
  EXPECT_EQ(modes_of({matrix}), "2x1:1;2");
  EXPECT_EQ(modes_of({n(0.3), n(0.1 + 0.2), n(2)}), "1x1:0.3");
  EXPECT_EQ(modes_of({n(1), n(1 + 1e-10), n(2)}), "#N/A");
  EXPECT_EQ(modes_of({n(1), n(2), n(3)}), "#N/A");
  EXPECT_EQ(modes_of({}), "#N/A");
  // Values written in the formula count as their numbers, as SUM reads them.
  EXPECT_EQ(modes_of({ArgValue(CellValue::from_text("2")), ArgValue(CellValue::from_text("2"))}),
            "1x1:2");
  EXPECT_EQ(modes_of({ArgValue(CellValue::from_bool(true)), ArgValue(CellValue::from_bool(true))}),
            "1x1:1");
  const auto with_error =
      ArgValue::matrix(3, 1, {CellValue::from_number(1), CellValue::from_number(1),
                              CellValue::from_error(velmora_model::calc::CellError::Div0)});
  EXPECT_EQ(modes_of({with_error}), "#DIV/0!");
}

// SUBTOTAL reaches the library through the engine's form, which has already
// dropped hidden rows; here its number selects the function.
TEST(OrderStatistics, SubtotalSelectsByNumber) {
  using functions::ArgValue;
  const auto values = ArgValue::matrix(3, 1, {CellValue::from_number(1), CellValue::from_number(2),
                                              CellValue::from_number(3)});
  const std::pair<double, std::string> cases[] = {
      {9, "6"},  {109, "6"},       {1.7, "2"},       {7, "1"},         {11, "0.6666666666666666"},
      {2, "3"},  {12, "#VALUE!"}, {0, "#VALUE!"}, {100, "#VALUE!"}, {-1E300, "#VALUE!"},
  };
  for (const auto& [number, want] : cases) {
    const ArgValue args[] = {n(number), values};
    auto r = functions::call_function_inner("SUBTOTAL", args);
    const CellValue v = std::holds_alternative<CellValue>(r)
                            ? std::get<CellValue>(r)
                            : CellValue::from_error(std::get<velmora_model::calc::CellError>(r));
    EXPECT_EQ(exact(v), want) << number;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
