// A lifted call hands the elements that are numbers to its row's number
// kernel: each answer must be the one the row's kernel gives for the same
// numbers as single values (errors and the finiteness check included).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "block_fixture.h"
#include "velmora/formula/function_table.h"

namespace velmora_formula::testing {
namespace {

using functions::ArgValue;
using functions::CellError;

CellValue scalar_of(const functions::FnResult& r) {
  if (const auto* e = std::get_if<CellError>(&r)) return CellValue::from_error(*e);
  return std::get<ArgValue>(r).as_scalar();
}

TEST(LiftedNumbers, AgreeWithTheKernelElementByElement) {
  const std::vector<double> xs = {0,    -0.0,   1,     -1,      0.5,    -2.5,   7,
                                  2.75, 1e-300, 1e300, -1e300, 1e15 + 1, 0.1, -7};
  std::vector<CellValue> column, row;
  for (double x : xs) column.push_back(CellValue::from_number(x));
  const std::uint32_t n = static_cast<std::uint32_t>(xs.size());
  const ArgValue down = ArgValue::matrix(n, 1, column), across = ArgValue::matrix(1, n, column);
  for (const char* name : {"INT", "MOD", "QUOTIENT", "ABS", "SIGN", "SQRT", "SQRTPI", "POWER", "EXP",
                           "LN", "LOG10", "RADIANS", "DEGREES", "SIN", "COS", "TAN", "ASIN", "ACOS",
                           "ATAN", "ATAN2", "SINH", "COSH", "TANH"}) {
    const functions::FunctionRow& fn = functions::function_row(functions::find_function(name));
    ASSERT_NE(fn.numbers, nullptr) << name;
    // One argument and, where the function takes them, two: a count the number kernel
    // does not take goes to the row's kernel.
    for (std::size_t count = 1; count <= fn.max_args; ++count) {
      std::vector<ArgValue> lifted = {down};
      if (count >= 2) lifted.push_back(across);
      if (count >= 3) lifted.push_back(ArgValue(CellValue::from_number(3)));
      const auto result = functions::run_function(fn, lifted);
      ASSERT_TRUE(std::holds_alternative<ArgValue>(result)) << name;
      const ArgValue& got = std::get<ArgValue>(result);
      for (std::uint32_t i = 0; i < n; ++i) {
        for (std::uint32_t j = 0; j < (count >= 2 ? n : 1); ++j) {
          std::vector<ArgValue> one = {ArgValue(column[i])};
          if (count >= 2) one.push_back(ArgValue(column[j]));
          if (count >= 3) one.push_back(lifted[2]);
          const CellValue want = scalar_of(functions::run_function(fn, one));
          EXPECT_EQ(exact_value(got.at(i, j)), exact_value(want)) << name << " of " << xs[i] << ", " << xs[j];
        }
      }
    }
  }
}

}  // namespace
}  // namespace velmora_formula::testing
