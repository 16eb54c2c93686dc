// AGGREGATE through formulas, and its most frequent value against the
// quadratic definition on lists with near-ties.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>
#include <vector>

#include "../../src/functions/aggregate_mode.h"
#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "1"}, {"A2", "=1/0"}, {"A3", "2"},
    {"B1", "1"}, {"B2", "a"}, {"B3", "TRUE"}, {"B5", "=NA()"},
    {"C1", "1"}, {"C2", "=\"2\""}, {"C3", "TRUE"},
    {"D1", "5"}, {"D2", "1"}, {"D3", "9"},
    {"E1", "4"}, {"E2", "1"}, {"E3", "3"}, {"E4", "2"},
    {"F1", "1"}, {"F2", "2"}, {"F3", "2"}, {"F4", "3"}, {"F5", "3"},
    {"G1", "1"}, {"G2", "2"}, {"G3", "3"}, {"G4", "4"}, {"G5", "5"},
    {"H1", "a"}, {"H2", "b"},
};

TEST(AggregateOptions, Table) {
  const FormulaCase cases[] = {
      {"=AGGREGATE(9,6,A1:A3)", "3"},
      {"=AGGREGATE(9,4,A1:A3)", "#DIV/0!"},
      {"=AGGREGATE(3,6,B1:B5)", "3"},
      {"=AGGREGATE(3,0,B1:B5)", "4"},
      // Counting passes over errors whatever the option; COUNTA counts them unless told not to.
      {"=AGGREGATE(2,0,A1:A3)", "2"},
      {"=AGGREGATE(2,5,A1:A3)", "2"},
      {"=AGGREGATE(3,1,A1:A3)", "3"},
      {"=AGGREGATE(3,4,B1:B5)", "4"},
      {"=AGGREGATE(3,7,A1:A3)", "2"},
      {"=AGGREGATE(2,0,C1:C3)", "1"},
      {"=AGGREGATE(14,6,D1:D3,2)", "5"},
      {"=AGGREGATE(14,6,D1:D3,0)", "#NUM!"},
      {"=AGGREGATE(14,6,D1:D3,4)", "#NUM!"},
      {"=AGGREGATE(14,6,D1:D3,2.7)", "5"},
      {"=AGGREGATE(15,6,D1:D3,1)", "1"},
      {"=AGGREGATE(14,6,D1:D3)", "#VALUE!"},
      {"=AGGREGATE(12,0,E1:E4)", "2.5"},
      {"=AGGREGATE(12,0,H1:H2)", "#NUM!"},
      {"=AGGREGATE(13,0,F1:F5)", "2"},
      {"=AGGREGATE(13,0,G1:G3)", "#N/A"},
      {"=AGGREGATE(17,0,G1:G5,1)", "2"},
      {"=AGGREGATE(16,0,G1:G5,0.3)", "2.2"},
      {"=AGGREGATE(16,0,G1:G5,1.1)", "#NUM!"},
      {"=AGGREGATE(18,0,G1:G5,0.5)", "3"},
      {"=AGGREGATE(19,0,G1:G5,0)", "#NUM!"},
      {"=AGGREGATE(19,0,H1:H2,1)", "#NUM!"},
      {"=AGGREGATE(20,0,G1:G5)", "#VALUE!"},
      {"=AGGREGATE(1,8,G1:G5)", "#VALUE!"},
      {"=AGGREGATE(1,-1,G1:G5)", "#VALUE!"},
      {"=AGGREGATE(1,7.9,G1:G5)", "3"},
      {"=AGGREGATE(1,6)", "#VALUE!"},
      {"=AGGREGATE(1)", "#VALUE!"},
      {"=AGGREGATE(NA(),6)", "#N/A"},
      {"=AGGREGATE(4,0,H1:H2)", "0"},
      {"=AGGREGATE(1,0,H1:H2)", "#DIV/0!"},
      {"=AGGREGATE(6,0,G1:G5)", "120"},
      {"=AGGREGATE(7,0,E1:E4)", "1.2909944487358056"},
      {"=AGGREGATE(8,0,E1:E4)", "1.118033988749895"},
      {"=AGGREGATE(10,0,G1:G5,E1:E4)", "1.9444444444444446"},
      {"=AGGREGATE(11,0,E1:E4)", "1.25"},
      {"=AGGREGATE(5,0,D1:D3,E1:E4)", "1"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

std::optional<double> quadratic_mode(const std::vector<double>& xs) {
  std::size_t best = 1;
  std::optional<double> result;
  for (std::size_t i = 0; i < xs.size(); ++i) {
    std::size_t c = 0;
    for (std::size_t j = i; j < xs.size(); ++j) c += std::fabs(xs[j] - xs[i]) < 1e-12 ? 1 : 0;
    if (c > best) {
      best = c;
      result = xs[i];
    }
  }
  return result;
}

TEST(AggregateOptions, ModeEqualsQuadraticDefinition) {
  std::mt19937_64 rng(16);
  const double bases[] = {0, 1, 1e-12, 3.5, -2};
  const double nudges[] = {0, 4e-13, -4e-13, 9e-13, 1e-12, 1.1e-12, 2e-12, -1e-12};
  for (int round = 0; round < 400; ++round) {
    std::vector<double> xs(1 + rng() % 40);
    for (double& x : xs) x = bases[rng() % 5] + nudges[rng() % 8];
    const auto want = quadratic_mode(xs);
    const auto got = functions::first_most_frequent(xs);
    ASSERT_EQ(got.has_value(), want.has_value()) << round;
    if (want) EXPECT_EQ(*got, *want) << round;
  }
}

}  // namespace
}  // namespace velmora_formula::testing
