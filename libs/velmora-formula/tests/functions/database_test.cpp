// The database functions: header matching, field resolution, AND within a
// condition row and OR across rows, and each aggregation.
#include <gtest/gtest.h>

#include <string>

#include "math_fixture.h"

namespace velmora_formula::testing {
namespace {

// A1:D6: Tree, Height, PRICE, 2024 over five records.
const std::vector<CellText> kCells = {
    {"A1", "Tree"},  {"B1", "Height"}, {"C1", " PRICE "}, {"D1", "2024"}, {"E1", "Tree"},
    {"A2", "Apple"}, {"B2", "18"},     {"C2", "105"},     {"D2", "x"},    {"E2", "dup"},
    {"A3", "Pear"},  {"B3", "12"},     {"C3", "96"},      {"D3", "=\"5\""},
    {"A4", "Cherry"},{"B4", "13"},     {"C4", "105"},     {"D4", "TRUE"},
    {"A5", "Apple"}, {"B5", "14"},     {"C5", "75"},      {"D5", "=NA()"},
    {"A6", "Pear"},  {"B6", "9"},      {"C6", "76.8"},
    // Criteria blocks.
    {"G1", "Tree"},  {"G2", "Apple"},                                     // apples
    {"H1", "Tree"},  {"I1", "Height"}, {"H2", "Apple"}, {"I2", ">15"},    // AND
    {"H3", "Pear"},                                                       // OR pears
    {"J1", "Tree"},  {"J2", ""},       {"J3", "  "},                      // blank rows
    {"K1", "Nope"},  {"L1", "Tree"},   {"K2", "x"},   {"L3", "Cherry"},   // unknown header
    {"M1", "tree"},  {"M2", "Cherry"},                                    // one record
    {"N1", "Tree"},  {"N2", "Plum"},
    {"O1", "Tree"},  {"O2", "Apple"},  {"O3", "Apple"},                  // repeated rows
};

TEST(Database, Table) {
  const FormulaCase cases[] = {
      {"=DSUM(A1:D6,\"Height\",G1:G2)", "32"},
      {"=DSUM(A1:D6,\" price \",G1:G2)", "180"},
      {"=DSUM(A1:D6,\"PRICE\",H1:I3)", "277.8"},
      {"=DCOUNT(A1:D6,2,J1:J3)", "5"},
      {"=DCOUNT(A1:D6,2.9,J1:J3)", "5"},
      {"=DCOUNT(A1:D6,0,J1:J3)", "#VALUE!"},
      {"=DCOUNT(A1:D6,5,J1:J3)", "#VALUE!"},
      {"=DCOUNT(A1:D6,\"Weight\",J1:J3)", "#VALUE!"},
      {"=DCOUNT(A1:D6,TRUE,J1:J3)", "#VALUE!"},
      {"=DCOUNT(A1:D6,NA(),J1:J3)", "#N/A"},
      {"=DCOUNT(A1:D6,\"2024\",J1:J3)", "0"},
      {"=DCOUNTA(A1:D6,\"2024\",J1:J3)", "4"},
      {"=DSUM(A1:D6,2,K1:L3)", "13"},
      {"=DGET(A1:D6,\"2024\",M1:M2)", "TRUE"},
      {"=DGET(A1:D6,\"Tree\",M1:M2)", "\"Cherry\""},
      {"=DGET(A1:D6,\"2024\",G1:G2)", "#NUM!"},
      {"=DGET(A1:D6,2,N1:N2)", "#VALUE!"},
      {"=DMAX(A1:D6,2,N1:N2)", "0"},
      {"=DMIN(A1:D6,2,N1:N2)", "0"},
      {"=DSUM(A1:D6,2,N1:N2)", "0"},
      {"=DPRODUCT(A1:D6,2,N1:N2)", "0"},
      {"=DAVERAGE(A1:D6,2,N1:N2)", "#DIV/0!"},
      {"=DMAX(A1:D6,2,J1:J3)", "18"},
      {"=DMIN(A1:D6,2,J1:J3)", "9"},
      {"=DPRODUCT(A1:D6,2,G1:G2)", "252"},
      {"=DAVERAGE(A1:D6,2,G1:G2)", "16"},
      {"=DVAR(A1:D6,2,G1:G2)", "8"},
      {"=DSTDEV(A1:D6,2,G1:G2)", "2.8284271247461903"},
      {"=DVARP(A1:D6,2,G1:G2)", "4"},
      {"=DSTDEVP(A1:D6,2,G1:G2)", "2"},
      {"=DVAR(A1:D6,2,M1:M2)", "#DIV/0!"},
      {"=DVARP(A1:D6,2,N1:N2)", "#DIV/0!"},
      {"=DSUM(A1:D6,2,O1:O3)", "32"},
      {"=DSUM(A1:D6,2)", "#VALUE!"},
      {"=DSUM(5,2,G1:G2)", "#VALUE!"},
      {"=DSUM(A1:D6,2,5)", "#VALUE!"},
      {"=DSUM(A1:D1,2,G1:G2)", "#VALUE!"},
      {"=DSUM(A1:D6,2,G1)", "#VALUE!"},
      // An error given for the table or the criteria (a reference INDIRECT could not build)
      // is the answer; one in a cell of the table is a value like any other.
      {"=DSUM(NA(),2,G1:G2)", "#N/A"},
      {"=DCOUNT(A1:D6,2,INDIRECT(1/0))", "#DIV/0!"},
      {"=DGET(INDIRECT(NA()),2,G1:G2)", "#N/A"},
      {"=DCOUNTA(A1:D6,4,J1:J3)", "4"},
      // Two headers named Tree: the first column serves both the field and the criteria.
      {"=DCOUNTA(A1:E6,\"tree\",G1:G2)", "2"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(kCells, c.formula), c.expected) << c.formula;
}

// Thousands of condition rows stay linear: records times active criteria cells.
// A criteria cell holding "=" or "<>" alone asks for a blank field or a filled one, and a
// formula's "" is blank there; other criteria keep their meaning.
TEST(Database, BlankAndFilledCriteria) {
  // Key: a, empty, "", 0, "b" beside Val 1, 2, 4, 8, 16.
  const std::vector<CellText> cells = {
      {"A1", "Key"}, {"B1", "Val"}, {"A2", "a"},  {"B2", "1"},  {"B3", "2"},   {"A4", "=\"\""},
      {"B4", "4"},   {"A5", "0"},   {"B5", "8"},  {"A6", "b"},  {"B6", "16"},
      {"D1", "Key"}, {"D2", "=\"=\""}, {"E1", "Key"}, {"E2", "<>"},
      {"F1", "Key"}, {"F2", "=\" = \""}, {"G1", "Key"}, {"G2", "<>a"}, {"H1", "Key"}, {"H2", "0"},
  };
  const FormulaCase cases[] = {
      {"=DSUM(A1:B6,2,D1:D2)", "6"},
      {"=DSUM(A1:B6,2,E1:E2)", "25"},
      {"=DSUM(A1:B6,2,F1:F2)", "6"},
      {"=DCOUNT(A1:B6,2,D1:D2)", "2"},
      {"=DCOUNTA(A1:B6,1,E1:E2)", "3"},
      {"=DSUM(A1:B6,2,G1:G2)", "30"},
      {"=DSUM(A1:B6,2,H1:H2)", "8"},
  };
  for (const auto& c : cases) EXPECT_EQ(eval_exact(cells, c.formula), c.expected) << c.formula;
}

TEST(Database, ManyConditionRows) {
  std::vector<CellText> cells = {{"A1", "Key"}, {"B1", "Value"}, {"D1", "Key"}};
  for (int i = 0; i < 3000; ++i) {
    cells.push_back({"A" + std::to_string(i + 2), std::to_string(i)});
    cells.push_back({"B" + std::to_string(i + 2), "1"});
    cells.push_back({"D" + std::to_string(i + 2), i % 2 ? "=-1" : std::to_string(i)});
  }
  EXPECT_EQ(eval_exact(cells, "=DSUM(A1:B3001,2,D1:D3001)"), "1500");
}

}  // namespace
}  // namespace velmora_formula::testing
