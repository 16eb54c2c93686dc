#include <gtest/gtest.h>

#include <memory>
#include <random>

#include "block_fixture.h"
#include "velmora/formula/function_table.h"

namespace velmora_formula::testing {
namespace {

const std::vector<CellText> kCells = {
    {"A1", "1"}, {"B1", "2"}, {"C1", "3"}, {"A2", "4"}, {"B2", "5"}, {"C2", "6"},
    {"A3", "7"}, {"B3", "8"}, {"C3", "9"}, {"D1", "1"}, {"D2", "7"}, {"D3", "3"},
    {"D4", "1"}, {"E1", "a"}, {"F1", "x"}, {"E2", "b"}, {"F2", "y"}, {"E3", "12"},
    {"F3", "z"},
};

class Lookup : public ::testing::TestWithParam<BlockCase> {};

TEST_P(Lookup, Evaluates) {
  const BlockCase& c = GetParam();
  EXPECT_EQ(eval_block(kCells, c.formula, c.rows, c.cols), c.expected) << c.formula;
}

INSTANTIATE_TEST_SUITE_P(
    Match, Lookup,
    ::testing::Values(BlockCase{"=MATCH(5,{1,5,5,7})", 1, 1, "3"},
                      BlockCase{"=MATCH(6,{1,5,5,7})", 1, 1, "3"},
                      BlockCase{"=MATCH(6,{7,5,1})", 1, 1, "3"},
                      BlockCase{"=MATCH(6,{9,7,5,1},-1)", 1, 1, "2"},
                      BlockCase{"=MATCH(\"x\",{\"a\",\"b\"})", 1, 1, "2"},
                      BlockCase{"=MATCH(\"b*\",{\"abc\",\"bcd\"},0)", 1, 1, "2"},
                      BlockCase{"=MATCH(\"BCD\",{\"abc\",\"bcd\"},0)", 1, 1, "2"},
                      BlockCase{"=MATCH(0,{1,2})", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(1,{1,2},NA())", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(1,{1,2},\"x\")", 1, 1, "#VALUE!"},
                      // A pattern matches texts only, never a number's digits.
                      BlockCase{"=MATCH(\"1*\",{5,12},0)", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(\"1*\",{5,\"12\"},0)", 1, 1, "2"},
                      BlockCase{"=XMATCH(\"1?\",{12,\"12\"},2)", 1, 1, "2"},
                      // In wildcard mode a number or truth value looks for itself.
                      BlockCase{"=XMATCH(12,{\"12\",12},2)", 1, 1, "2"},
                      BlockCase{"=XMATCH(12,{\"12\",12},2,-1)", 1, 1, "2"},
                      BlockCase{"=XMATCH(5,{\"5\"},2)", 1, 1, "#N/A"},
                      BlockCase{"=XMATCH(TRUE,{1,TRUE},2)", 1, 1, "2"},
                      BlockCase{"=XLOOKUP(5,{1,5},{\"a\",\"b\"},,2)", 1, 1, "\"b\""},
                      BlockCase{"=XLOOKUP(D4,{1,5},{\"a\",\"b\"},,2)", 1, 1, "\"a\""},
                      BlockCase{"=MATCH(5,A1:C3)", 1, 1, "#N/A"},  // a block is no list
                      // Past every text, signs included: the last text.
                      BlockCase{"=MATCH(\"zzz\",{\"b\",\"~a\",\"c\",\"{\",\"d\"})", 1, 1, "5"},
                      BlockCase{"=MATCH(1)", 1, 1, "#VALUE!"},
                      // Errors in the order of the arguments.
                      BlockCase{"=MATCH(1,NA(),1/0)", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(1,{1,2},1/0)", 1, 1, "#DIV/0!"}));

INSTANTIATE_TEST_SUITE_P(
    Index, Lookup,
    ::testing::Values(BlockCase{"=INDEX(A1:C3,2,3)", 1, 1, "6"},
                      BlockCase{"=INDEX(A1:C3,0,1)", 3, 1, "1;4;7"},
                      BlockCase{"=SUM(INDEX(A1:C3,0,2))", 1, 1, "15"},
                      BlockCase{"=SUM(INDEX(A1:C3,2,0))", 1, 1, "15"},
                      BlockCase{"=SUM(INDEX(A1:C3,0,0))", 1, 1, "45"},
                      BlockCase{"=INDEX({1,2,3},0)", 1, 3, "1,2,3"},
                      BlockCase{"=INDEX(A1:C3,0,4)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C3,4)", 1, 1, "#REF!"},
                      // One index into a block of several rows and columns: that whole row.
                      BlockCase{"=INDEX(A1:C3,2)", 1, 3, "4,5,6"},
                      BlockCase{"=INDEX({1,2;3,4},2)", 1, 2, "3,4"},
                      BlockCase{"=SUM(INDEX(A1:C3,3))", 1, 1, "24"},
                      BlockCase{"=INDEX(A1:C3*10,1)", 1, 3, "10,20,30"},
                      BlockCase{"=INDEX(A1:C3,-1)", 1, 1, "#VALUE!"},
                      BlockCase{"=INDEX(A1:C3,3.9,1.2)", 1, 1, "7"},
                      BlockCase{"=INDEX(5,1)", 1, 1, "#VALUE!"},
                      BlockCase{"=INDEX({1,2,3,4,5},3)", 1, 1, "3"},
                      BlockCase{"=INDEX({1,2,3,4,5},6)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX({1;2;3},2)", 1, 1, "2"},
                      BlockCase{"=INDEX({1,2,3},1,3)", 1, 1, "3"},
                      BlockCase{"=INDEX({1,2,3},2,1)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C1,2)", 1, 1, "2"},
                      BlockCase{"=INDEX(A1:C3,\"x\")", 1, 1, "#VALUE!"},
                      // An array is one area, as a single reference is.
                      BlockCase{"=INDEX({1,2;3,4},2,2,1)", 1, 1, "4"},
                      BlockCase{"=INDEX({1,2;3,4},1,1,2)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C3*1,1,1,0)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX({1,2;3,4},1,1,\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=INDEX(A1:C3,1,1,2)", 1, 1, "#REF!"}));

INSTANTIATE_TEST_SUITE_P(
    LookupVector, Lookup,
    ::testing::Values(BlockCase{"=LOOKUP(2.5,{1,2,3},{\"a\",\"b\",\"c\"})", 1, 1, "\"b\""},
                      BlockCase{"=LOOKUP(\"b\",{\"a\",\"c\"})", 1, 1, "\"a\""},
                      BlockCase{"=LOOKUP(0,{1,2})", 1, 1, "#N/A"},
                      BlockCase{"=LOOKUP(5,{1,4,9;10,20,30})", 1, 1, "20"},
                      BlockCase{"=LOOKUP(5,A1:C3)", 1, 1, "6"},
                      BlockCase{"=LOOKUP(3,{1,2,3},{\"a\",\"b\"})", 1, 1, "#N/A"},
                      BlockCase{"=LOOKUP(\"B\",E1:E3,F1:F3)", 1, 1, "\"y\""},  // past the number 12
                      BlockCase{"=LOOKUP(7,7)", 1, 1, "7"}));

INSTANTIATE_TEST_SUITE_P(
    Tables, Lookup,
    ::testing::Values(BlockCase{"=VLOOKUP(5,D1:D4,1)", 1, 1, "1"},
                      BlockCase{"=VLOOKUP(\"B\",E1:F3,2,FALSE)", 1, 1, "\"y\""},
                      // A text is looked up among the texts only: E3 holds the number 12.
                      BlockCase{"=VLOOKUP(\"B\",E1:F3,2)", 1, 1, "\"y\""},
                      BlockCase{"=VLOOKUP(\"c\",E1:F3,2)", 1, 1, "\"y\""},
                      BlockCase{"=LOOKUP(REPT(\"z\",9),{\"a\",1,\"b\",2})", 1, 1, "\"b\""},
                      BlockCase{"=LOOKUP(9E+307,{1,\"a\",2,\"b\"})", 1, 1, "2"},
                      // An index below 1 (truncated, or read from an empty cell) is a wrong
                      // argument; one past the table a reference off it.
                      BlockCase{"=VLOOKUP(1,E1:F3,0)", 1, 1, "#VALUE!"},
                      BlockCase{"=VLOOKUP(4,A1:C3,-1,FALSE)", 1, 1, "#VALUE!"},
                      BlockCase{"=VLOOKUP(4,A1:C3,0.9)", 1, 1, "#VALUE!"},
                      BlockCase{"=VLOOKUP(4,A1:C3,G1)", 1, 1, "#VALUE!"},
                      BlockCase{"=VLOOKUP(99,A1:C3,1.9,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=HLOOKUP(2,A1:C3,0,FALSE)", 1, 1, "#VALUE!"},
                      BlockCase{"=HLOOKUP(2,{1,2;3,4},-2)", 1, 1, "#VALUE!"},
                      BlockCase{"=HLOOKUP(2,{1,2;3,4},2.5)", 1, 1, "4"},
                      BlockCase{"=HLOOKUP(NA(),A1:C3,0)", 1, 1, "#N/A"},
                      BlockCase{"=VLOOKUP(1,E1:F3,3)", 1, 1, "#REF!"},
                      BlockCase{"=VLOOKUP(1,5,1)", 1, 1, "#VALUE!"},
                      // A reference to one cell is a table of one cell.
                      BlockCase{"=VLOOKUP(1,A1,1,FALSE)", 1, 1, "1"},
                      BlockCase{"=VLOOKUP(2,A1:A1,1,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=HLOOKUP(5,B1,1)", 1, 1, "2"},
                      BlockCase{"=VLOOKUP(1,A1,2)", 1, 1, "#REF!"},
                      BlockCase{"=VLOOKUP(4,A1:C3,3,FALSE)", 1, 1, "6"},
                      BlockCase{"=VLOOKUP(5,A1:C3,3,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=VLOOKUP(\"1?\",E1:F3,2,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=VLOOKUP(\"?\",E1:F3,2,FALSE)", 1, 1, "\"x\""},
                      BlockCase{"=HLOOKUP(\"1*\",{5,12;1,2},2,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=HLOOKUP(5,A1:C3,3)", 1, 1, "9"},
                      BlockCase{"=HLOOKUP(3,A1:C3,2,FALSE)", 1, 1, "6"},
                      BlockCase{"=HLOOKUP(3,A1:C3,4)", 1, 1, "#REF!"},
                      BlockCase{"=HLOOKUP(4,A1:C3,1,FALSE)", 1, 1, "#N/A"}));

INSTANTIATE_TEST_SUITE_P(
    XLookup, Lookup,
    ::testing::Values(
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},\"none\",1)", 1, 1, "\"c\""},
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},\"none\",-1)", 1, 1, "\"b\""},
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},\"none\",0)", 1, 1, "\"none\""},
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"})", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},,0)", 1, 1, "#N/A"},
        // A search mode left out is 1; an empty cell is the mode 0, which is none.
        BlockCase{"=XLOOKUP(3,{1,3,5},{\"a\",\"b\",\"c\"},,,)", 1, 1, "\"b\""},
        BlockCase{"=XLOOKUP(3,{1,3,5},{\"a\",\"b\",\"c\"},,,Z9)", 1, 1, "#VALUE!"},
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},\"none\",3)", 1, 1, "#VALUE!"},
        BlockCase{"=XLOOKUP(2,{2,1,2},{\"x\",\"y\",\"z\"},,0,-1)", 1, 1, "\"z\""},
        BlockCase{"=XLOOKUP(5,{1,3,5},{\"a\",\"b\"})", 1, 1, "#VALUE!"},
        BlockCase{"=XLOOKUP(\"b*\",{\"abc\",\"bcd\"},{1,2})", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(\"b*\",{\"abc\",\"bcd\"},{1,2},,2)", 1, 1, "2"},
        BlockCase{"=XLOOKUP(9,{1,3},{1,2},NA())", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(\"x\",{1,3},{1,2},,1)", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(3,{5,3.0000000000001,1},{\"a\",\"b\",\"c\"},,1)", 1, 1, "\"b\""},
        BlockCase{"=XMATCH(2,{2,1,2},0,-1)", 1, 1, "3"},
        BlockCase{"=XMATCH(4,{1,3,5},1)", 1, 1, "3"},
        BlockCase{"=XMATCH(4,{1,3,5},-1)", 1, 1, "2"},
        BlockCase{"=XMATCH(3,{1,3,5},-1)", 1, 1, "2"},
        BlockCase{"=XMATCH(4,{1,3,5},3)", 1, 1, "#VALUE!"},
        BlockCase{"=XMATCH(\"a\",{1,3,5},3)", 1, 1, "#VALUE!"},
        BlockCase{"=XMATCH(\"B\",{\"a\",\"b\"})", 1, 1, "2"},
        // A return block gives the whole row (column) found, and a nested lookup of one
        // picks the crossing of a row and a column.
        BlockCase{"=XLOOKUP(7,D1:D3,E1:F3)", 1, 3, "\"b\",\"y\",<none>"},
        BlockCase{"=XLOOKUP(2,A1:C1,A1:C3)", 4, 1, "2;5;8;<none>"},
        BlockCase{"=XLOOKUP(9,D1:D3,E1:F3,\"none\")", 1, 2, "\"none\",<none>"},
        BlockCase{"=XLOOKUP(7,D1:D3,XLOOKUP(3,A1:C1,A1:C3))", 1, 2, "6,<none>"},
        BlockCase{"=INDEX(XLOOKUP(3,D1:D3,A1:C3),1,3)", 1, 1, "9"}));

// The approximate lookups assume sorted keys and search them by halves, as the
// other spreadsheets do: texts in order without regard to case, numbers before
// texts before logicals, the last of equal keys, errors and empty cells passed
// over. Out-of-order keys give what LibreOffice gives for them.
TEST(SortedLookup, Table) {
  const std::vector<CellText> cells = {
      {"A1", "Alpha"}, {"A2", "Beta"},  {"A3", "Delta"}, {"A4", "Delta"}, {"A5", "Gamma"},
      {"A6", "Omega"}, {"B1", "1"},     {"B2", "2"},     {"B3", "3"},     {"B4", "4"},
      {"B5", "5"},     {"B6", "6"},     {"D1", "1"},     {"D2", "5"},     {"D3", "2"},
      {"D4", "8"},     {"D5", "3"},     {"D6", "9"},     {"D7", "4"},     {"E1", "=1/0"},
      {"F1", "x"},     {"G1", "Albacete"}, {"H1", "Aranda"}, {"I1", "Berlin"}, {"J1", "Madrid"},
      {"G2", "banana"}, {"H2", "alca"}, {"I2", "apple"}, {"J2", "orange"},
  };
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Texts ordered without regard to case; the last of equal keys.
      {"=MATCH(\"delta\",A1:A6)", "4"},
      {"=MATCH(\"a\",A1:A6)", "#N/A"},
      {"=MATCH(\"beta\",A1:A6)", "2"},
      {"=VLOOKUP(\"Epsilon\",A1:B6,2)", "4"},
      {"=VLOOKUP(\"zz\",A1:B6,2,TRUE)", "6"},
      {"=HLOOKUP(\"Cuenca\",G1:J2,2)", "\"apple\""},
      {"=LOOKUP(\"Gz\",A1:A6,B1:B6)", "5"},
      {"=MATCH(\"Delta\",{\"Omega\",\"Gamma\",\"Delta\",\"Beta\"},-1)", "3"},
      {"=MATCH(\"Epsilon\",{\"Omega\",\"Gamma\",\"Delta\",\"Beta\"},-1)", "2"},
      // Numbers before texts before logicals; only a key of the lookup value's own kind is
      // found, so a text among numbers (or a truth value below every truth value) is #N/A.
      {"=MATCH(100,{1,\"a\",TRUE})", "1"},
      {"=MATCH(\"zz\",{1,\"a\",TRUE})", "2"},
      {"=MATCH(FALSE,{1,\"a\",TRUE})", "#N/A"},
      {"=MATCH(TRUE,{1,\"a\",TRUE})", "3"},
      {"=MATCH(TRUE,{1,2})", "#N/A"},
      {"=MATCH(\"a\",{1,2,\"b\"})", "#N/A"},
      {"=LOOKUP(\"8\",{1,2,3})", "#N/A"},
      {"=LOOKUP(\"2.5\",{1,2,3},{\"a\",\"b\",\"c\"})", "#N/A"},
      {"=VLOOKUP(\"x\",{1,\"a\";2,\"b\"},2)", "#N/A"},
      {"=MATCH(\"b\",{\"c\",\"a\",1},-1)", "1"},
      {"=MATCH(0,A1:A6)", "#N/A"},
      // Keys out of order.
      {"=VLOOKUP(4.5,D1:D7,1)", "1"},
      {"=VLOOKUP(6,D1:D7,1)", "2"},
      {"=VLOOKUP(8.5,D1:D7,1)", "3"},
      {"=MATCH(7,D1:D7)", "3"},
      {"=LOOKUP(6,D1:D7)", "2"},
      // Errors among the keys are passed over.
      {"=LOOKUP(2,1/(D1:D7>4),D1:D7)", "9"},
      // An error as lookup value is the answer; an empty one looks for 0.
      {"=VLOOKUP(E1,A1:B6,2)", "#DIV/0!"},
      {"=HLOOKUP(E1,G1:J2,2,FALSE)", "#DIV/0!"},
      {"=MATCH(E1,A1:A6,0)", "#DIV/0!"},
      {"=LOOKUP(E1,A1:A6)", "#DIV/0!"},
      {"=VLOOKUP(E2,A1:B7,2)", "#N/A"},
      {"=MATCH(E2,{\"\",1,0},0)", "1"},
      // Exact matching: an empty cell equals no 0, and no pattern finds it.
      {"=MATCH(0,E2:E4,0)", "#N/A"},
      {"=VLOOKUP(0,A6:B8,2,FALSE)", "#N/A"},
      {"=MATCH(\"*\",E2:E4,0)", "#N/A"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(eval_block(cells, formula), expected) << formula;
  }
}

// XLOOKUP and XMATCH: the nearest-key modes order every key (numbers, texts,
// logicals) and take the first of equal keys in the search direction; the
// binary modes find the first of equal keys, sorted ascending or descending.
TEST(XLookupModes, Table) {
  // A: 2, 5, 4, 5, 3, TRUE, "ala" beside B: a to g. D, E: 1 to 9 with
  // duplicates, ascending and descending, beside F: k to w.
  std::vector<CellText> cells = {
      {"A1", "2"},    {"A2", "5"}, {"A3", "4"}, {"A4", "5"}, {"A5", "3"}, {"A6", "TRUE"},
      {"A7", "ala"},  {"B1", "a"}, {"B2", "b"}, {"B3", "c"}, {"B4", "d"}, {"B5", "e"},
      {"B6", "f"},    {"B7", "g"}, {"H1", "a"}, {"H2", "b"}, {"H3", "c"}, {"H4", "d"},
      {"H5", "e"},    {"I1", "=1/0"},
  };
  const int ascending[] = {1, 2, 3, 4, 5, 5, 5, 6, 7, 7, 7, 8, 9};
  for (int r = 1; r <= 13; ++r) {
    const std::string row = std::to_string(r);
    cells.push_back({"D" + row, std::to_string(ascending[r - 1])});
    cells.push_back({"E" + row, std::to_string(ascending[13 - r])});
    cells.push_back({"F" + row, std::string(1, static_cast<char>('j' + r))});
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      // Linear nearest-key modes over keys of every kind, out of order.
      {"=XLOOKUP(10,A1:A7,B1:B7,,-1)", "\"b\""},
      {"=XLOOKUP(10,A1:A7,B1:B7,,-1,-1)", "\"d\""},
      {"=XLOOKUP(1.8,A1:A7,B1:B7,\"-\",-1)", "\"-\""},
      {"=XLOOKUP(1,A1:A7,B1:B7,,-1)", "#N/A"},
      {"=XLOOKUP(\"qwerty\",A1:A7,B1:B7,,-1)", "\"g\""},
      {"=XLOOKUP(FALSE,A1:A7,B1:B7,,-1)", "\"g\""},
      {"=XLOOKUP(TRUE,A1:A7,B1:B7,,-1)", "\"f\""},
      {"=XLOOKUP(10,A1:A7,B1:B7,,1)", "\"g\""},
      {"=XLOOKUP(4.8,A1:A7,B1:B7,,1)", "\"b\""},
      {"=XLOOKUP(4.8,A1:A7,B1:B7,,1,-1)", "\"d\""},
      {"=XLOOKUP(1,A1:A7,B1:B7,,1)", "\"a\""},
      {"=XLOOKUP(\"qwerty\",A1:A7,B1:B7,,1)", "\"f\""},
      {"=XMATCH(\"ALA\",A1:A7,-1)", "7"},
      // Binary modes.
      {"=XLOOKUP(5,D1:D13,F1:F13,,-1,2)", "\"o\""},
      {"=XLOOKUP(7.1,D1:D13,F1:F13,,-1,2)", "\"u\""},
      {"=XLOOKUP(6.8,D1:D13,F1:F13,,1,2)", "\"s\""},
      {"=XLOOKUP(0.5,D1:D13,F1:F13,,-1,2)", "#N/A"},
      {"=XLOOKUP(5,E1:E13,F1:F13,,-1,-2)", "\"s\""},
      {"=XLOOKUP(7.1,E1:E13,F1:F13,,-1,-2)", "\"m\""},
      {"=XLOOKUP(6.8,E1:E13,F1:F13,,1,-2)", "\"o\""},
      {"=XMATCH(7,D1:D13,0,2)", "9"},
      {"=XMATCH(7.5,D1:D13,0,2)", "#N/A"},
      {"=XMATCH(\"bor\",H1:H5,-1,2)", "2"},
      {"=XMATCH(\"A\",H1:H5,-1,2)", "1"},
      {"=XMATCH(\"Donde\",H1:H5,1,2)", "5"},
      {"=XMATCH(12,H1:H5,-1,2)", "#N/A"},
      {"=XMATCH(TRUE,H1:H5,-1,2)", "5"},
      {"=XMATCH(\"a\",D1:D13,-1,2)", "13"},
      {"=XLOOKUP(\"a*\",H1:H5,D1:D5,,2,2)", "#VALUE!"},
      {"=XMATCH(\"a*\",H1:H5,2,-2)", "#VALUE!"},
      {"=XMATCH(1,H1:H5,0,3)", "#VALUE!"},
      // Shapes and errors.
      {"=XMATCH(2,{1,2;3,4})", "#VALUE!"},
      {"=XLOOKUP(2,D1:D13,TRUE)", "#VALUE!"},
      {"=XLOOKUP(2,D1:D13,F1:F12)", "#VALUE!"},
      {"=XLOOKUP(1,{1,2},{1;2})", "#VALUE!"},
      {"=XLOOKUP(2,{1,2},{\"x\",\"y\"})", "\"y\""},
      {"=XLOOKUP(I1,D1:D13,F1:F13)", "#DIV/0!"},
      {"=XMATCH(I1,D1:D13,1)", "#DIV/0!"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(eval_block(cells, formula), expected) << formula;
  }
}

// The empty text looked up exactly finds a cell holding it (a formula's ""), never an empty
// cell, on short lists and on ones searched through the index alike.
TEST(Lookup, EmptyTextFindsOnlyAnEmptyText) {
  std::vector<CellText> cells = {{"A1", "a"}, {"A3", "c"}, {"A4", "=\"\""}, {"A5", "e"},
                                 {"C1", "1"}, {"C2", "2"}, {"C3", "3"}, {"C4", "4"}, {"C5", "5"}};
  for (int r = 6; r <= 200; ++r) cells.push_back({"A" + std::to_string(r), "t" + std::to_string(r)});
  cells.push_back({"A190", "=\"\""});
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=MATCH(\"\",A1:A5,0)", "4"},
      {"=MATCH(\"\",A1:A3,0)", "#N/A"},
      {"=VLOOKUP(\"\",A1:C5,3,FALSE)", "4"},
      {"=VLOOKUP(\"\",A1:C3,3,FALSE)", "#N/A"},
      {"=HLOOKUP(\"\",TRANSPOSE(A1:C3),3,FALSE)", "#N/A"},
      {"=XMATCH(\"\",A1:A3)", "#N/A"},
      {"=XLOOKUP(\"\",A1:A5,C1:C5)", "4"},
      {"=XMATCH(\"\",A1:A200,0,-1)", "190"},
      {"=MATCH(\"\",A1:A3&\"\",0)", "2"},
      {"=COUNTIF(A1:A5,\"\")", "2"},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(eval_block(cells, formula), expected) << formula;
}

// Ranges long enough to be searched through the lookup index must answer as a
// scan would: first or last of duplicates, case-insensitive texts, numbers
// within 1e-9, Empty only for keys that equal it, one column of a table.
std::vector<CellText> long_table() {
  std::vector<CellText> cells;
  for (int r = 1; r <= 200; ++r) {
    const std::string row = std::to_string(r);
    if (r != 150) cells.push_back({"A" + row, std::to_string(r % 50)});
    cells.push_back({"B" + row, r % 3 == 0 ? "Key" + std::to_string(r % 7) : std::to_string(r)});
    cells.push_back({"C" + row, "row" + row});
  }
  return cells;
}

TEST(LookupIndex, AgreesWithScan) {
  const std::vector<CellText> cells = long_table();
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=MATCH(7,A1:A200,0)", "7"},
      {"=XMATCH(7,A1:A200,0,-1)", "157"},
      {"=XMATCH(7.0000000001,A1:A200)", "#N/A"},
      {"=XMATCH(7.000000000000001,A1:A200)", "7"},
      {"=XMATCH(0,A1:A200)", "50"},
      {"=XMATCH(\"\",A1:A200)", "#N/A"},
      {"=XLOOKUP(\"key3\",B1:B200,C1:C200)", "\"row3\""},
      {"=XLOOKUP(\"KEY3\",B1:B200,C1:C200,,0,-1)", "\"row192\""},
      {"=XLOOKUP(\"nothing\",B1:B200,C1:C200,\"-\")", "\"-\""},
      {"=VLOOKUP(12,A1:C200,3,FALSE)", "\"row12\""},
      {"=VLOOKUP(5,B1:C200,2,FALSE)", "\"row5\""},
      {"=VLOOKUP(\"row5\",B1:C200,2,FALSE)", "#N/A"},
      {"=VLOOKUP(101,A1:C200,3,FALSE)", "#N/A"},
      {"=VLOOKUP(\"Key*\",B1:C200,2,FALSE)", "\"row3\""},
      {"=MATCH(TRUE,A1:A200,0)", "#N/A"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(eval_block(cells, formula), expected) << formula;
  }
}

// Sorted numbers among texts and truth values: a long range is searched among the keys of
// the lookup value's kind, as a short list is, whatever the others are where the halves fall.
TEST(LookupIndex, NearestAmongOtherKinds) {
  std::vector<CellText> cells;
  for (int r = 1; r <= 100; ++r) {
    const std::string row = std::to_string(r);
    const std::string a = r % 10 == 3   ? "=\"" + row + "\""
                          : r % 17 == 0 ? "=TRUE()"
                          : r % 29 == 0 ? "t" + row
                                        : row;
    if (r % 23 != 0 || r % 10 == 3) cells.push_back({"A" + row, a});
    cells.push_back({"B" + row, "r" + row});
  }
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=VLOOKUP(101,A1:B100,2)", "\"r100\""},
      {"=MATCH(101,A1:A100)", "100"},
      {"=LOOKUP(1E9,A1:A100,B1:B100)", "\"r100\""},
      {"=HLOOKUP(101,TRANSPOSE(A1:B100),2)", "\"r100\""},
      {"=MATCH(34,A1:A100,1)", "32"},
      {"=MATCH(50.5,A1:A100)", "50"},
      {"=MATCH(0,A1:A100)", "#N/A"},
      {"=MATCH(TRUE,A1:A100,1)", "85"},
      {"=MATCH(\"zz\",A1:A100,1)", "93"},
  };
  for (const auto& [formula, expected] : cases) {
    EXPECT_EQ(eval_block(cells, formula), expected) << formula;
  }
}

// Nearest matches on a range of numbers only go through the index; the same
// values as a computed array (A1:A100+0) are scanned. Both must agree,
// duplicates, near-equal keys and both ends included.
TEST(LookupIndex, NearestAgreesWithScan) {
  std::vector<CellText> cells;
  for (int r = 1; r <= 100; ++r) {
    const int v = (r * 37) % 41;  // values 0..40, most of them twice
    cells.push_back({"A" + std::to_string(r), r == 60 ? "7.0000000000001" : std::to_string(v)});
    cells.push_back({"B" + std::to_string(r), std::to_string(r)});
  }
  for (const char* x : {"-1", "0", "7", "7.5", "20", "40", "41", "7.00000000000005"}) {
    for (const char* mode : {"1", "-1"}) {
      for (const std::string call : {"XMATCH(" + std::string(x) + ",A1:A100%," + mode + ")",
                                     "XLOOKUP(" + std::string(x) + ",A1:A100%,B1:B100,\"-\"," +
                                         mode + ")"}) {
        std::string indexed = call, scanned = call;
        indexed.replace(indexed.find('%'), 1, "");
        scanned.replace(scanned.find('%'), 1, "+0");
        EXPECT_EQ(eval_block(cells, "=" + indexed), eval_block(cells, "=" + scanned)) << indexed;
      }
    }
  }
}

// The approximate and exact modes of MATCH, LOOKUP, VLOOKUP, HLOOKUP and XMATCH on a
// range read in place go through the index (a table's index covers its key
// lane only); the same values as an owned array are scanned. Keys of every kind (numbers with duplicates, numeric texts,
// booleans, empty cells, texts, errors) and lookup values between, on and
// beyond them must give the same answers.
std::string run(std::string_view name, std::vector<functions::ArgValue> args) {
  const auto result = functions::run_function(
      functions::function_row(functions::find_function(name)), args);
  if (const auto* e = std::get_if<functions::CellError>(&result)) return show(CellValue::from_error(*e));
  return show(std::get<functions::ArgValue>(result).as_scalar());
}

TEST(LookupIndex, EveryModeAgreesWithScan) {
  std::mt19937 rng(11);
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  const std::vector<CellValue> kinds = {
      CellValue(),         CellValue::from_bool(true),  CellValue::from_bool(false),
      CellValue::from_text("apple"), CellValue::from_text("B"), CellValue::from_text("12"),
      CellValue::from_text(""),      CellValue::from_error(functions::CellError::Na),
  };
  const auto random_value = [&]() {
    if (pick(3) == 0) return kinds[static_cast<std::size_t>(pick(static_cast<int>(kinds.size())))];
    return CellValue::from_number(pick(40) - 5 + (pick(4) == 0 ? 0.5 : 0.0));
  };
  for (const auto [rows, cols] : {std::pair{150u, 3u}, std::pair{3u, 150u}, std::pair{150u, 1u},
                                  std::pair{1u, 150u}, std::pair{100u, 100u}}) {
    std::vector<CellValue> values(std::size_t{rows} * cols);
    for (auto& v : values) v = random_value();
    const auto block = std::make_shared<functions::RangeBlock>(values.data(), cols, rows, cols);
    const auto indexed = functions::ArgValue::view(block);
    const auto scanned = functions::ArgValue::matrix(rows, cols, values);
    for (int trial = 0; trial < 60; ++trial) {
      const CellValue key = pick(5) == 0 ? random_value()
                                         : CellValue::from_number(pick(50) - 10 + pick(4) * 0.25);
      const functions::ArgValue k(key);
      const functions::ArgValue two(CellValue::from_number(2));
      const functions::ArgValue flag(CellValue::from_bool(true));
      const auto check = [&](std::string_view name, std::vector<functions::ArgValue> tail) {
        std::vector<functions::ArgValue> a = {k, indexed}, b = {k, scanned};
        a.insert(a.end(), tail.begin(), tail.end());
        b.insert(b.end(), tail.begin(), tail.end());
        EXPECT_EQ(run(name, a), run(name, b))
            << name << " of " << show(key) << " in " << rows << "x" << cols;
      };
      check("LOOKUP", {});
      if (rows == 1 || cols == 1) {
        check("MATCH", {});
        check("MATCH", {functions::ArgValue(CellValue::from_number(-1))});
        check("LOOKUP", {scanned});
      }
      const functions::ArgValue exact(CellValue::from_bool(false));
      if (rows == 1 || cols == 1) check("MATCH", {functions::ArgValue(CellValue::from_number(0))});
      if (rows == 1 || cols == 1) {
        for (const double mode : {-1.0, 0.0, 1.0}) {
          for (const double search : {1.0, -1.0, 2.0, -2.0}) {
            check("XMATCH", {functions::ArgValue(CellValue::from_number(mode)),
                             functions::ArgValue(CellValue::from_number(search))});
          }
        }
      }
      if (cols >= 2) {
        check("VLOOKUP", {two, flag});
        check("VLOOKUP", {two, exact});
      }
      if (rows >= 2) {
        check("HLOOKUP", {two});
        check("HLOOKUP", {two, exact});
      }
    }
  }
}

// MATCH goes by the sign of its match type alone: 0.5 is an ascending search, not an exact one.
TEST(MatchType, OnlyItsSignCounts) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=MATCH(2.5,{1,2,3},0.5)", "2"},
      {"=MATCH(2.5,{1,2,3},1.5)", "2"},
      {"=MATCH(2.5,{3,2,1},-0.5)", "1"},
      {"=MATCH(2.5,{1,2,3},-0.5)", "#N/A"},
      {"=MATCH(2.5,{1,2,3},0)", "#N/A"},
      {"=MATCH(2,{3,2,1},-2.5)", "2"},
  };
  for (const auto& [formula, want] : cases) EXPECT_EQ(eval_block({}, formula), want) << formula;
}


// An empty lookup value finds the first empty text or 0 (the X functions an empty cell too);
// failing that the approximate modes and LOOKUP read it as 0.
TEST(Lookup, EmptyLookupValue) {
  // C: a, empty, "", 0 beside E: p to s; D: a, "", 0; row 10 as C across, row 11 labels.
  const std::vector<CellText> cells = {
      {"A1", "-1"}, {"A2", "0"},  {"A3", "1"},  {"B1", "x"},  {"B2", "y"},     {"B3", "z"},
      {"C1", "a"},  {"C3", "=\"\""}, {"C4", "0"}, {"D1", "a"}, {"D2", "=\"\""}, {"D3", "0"},
      {"E1", "p"},  {"E2", "q"},  {"E3", "r"},  {"E4", "s"},  {"G1", "1"},     {"G2", "2"},
      {"A10", "a"}, {"C10", "=\"\""}, {"D10", "0"}, {"A11", "p"}, {"B11", "q"}, {"C11", "r"},
      {"D11", "s"}};
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"=MATCH(Z1,C1:C4,0)", "3"},
      {"=MATCH(Z1,C1:C3,0)", "3"},
      {"=MATCH(Z1,D1:D3,0)", "2"},
      {"=MATCH(Z1,D1:D3)", "2"},
      {"=MATCH(Z1,A1:A3)", "2"},
      {"=MATCH(Z1,G1:G2,0)", "#N/A"},
      {"=MATCH(Z1,G1:G2)", "#N/A"},
      {"=VLOOKUP(Z1,C1:E4,3,FALSE)", "\"r\""},
      {"=VLOOKUP(Z1,C1:E4,3)", "\"r\""},
      {"=VLOOKUP(Z1,A1:B3,2)", "\"y\""},
      {"=VLOOKUP(Z1,G1:G2,1,FALSE)", "#N/A"},
      {"=HLOOKUP(Z1,A10:D11,2,FALSE)", "\"r\""},
      {"=HLOOKUP(Z1,A10:D11,2)", "\"r\""},
      {"=LOOKUP(Z1,A1:A3,B1:B3)", "\"y\""},
      {"=LOOKUP(Z1,C1:C4,E1:E4)", "\"s\""},
      {"=XMATCH(Z1,C1:C4)", "2"},
      {"=XMATCH(Z1,D1:D3)", "2"},
      {"=XMATCH(Z1,D1:D3,0,-1)", "3"},
      {"=XLOOKUP(Z1,D1:D3,E1:E3)", "\"q\""},
      {"=XMATCH(Z1,A1:A3,1)", "2"},
      {"=XMATCH(Z1,G1:G2)", "#N/A"},
      // In wildcard mode it is the empty pattern: an empty cell or the empty text, never a 0.
      {"=XMATCH(Z1,A1:A3,2)", "#N/A"},
      {"=XMATCH(Z1,C1:C4,2)", "2"},
      {"=XMATCH(Z1,C1:C4,2,-1)", "3"},
      {"=XMATCH(Z1,D1:D3,2)", "2"},
      {"=XLOOKUP(Z1,A1:A3,B1:B3,\"none\",2)", "\"none\""},
      {"=XLOOKUP(Z1,D3:D3,E3:E3,,2)", "#N/A"},
      {"=XLOOKUP(Z1,C1:C4,E1:E4,,2,-1)", "\"r\""},
  };
  for (const auto& [formula, expected] : cases) EXPECT_EQ(eval_block(cells, formula), expected) << formula;
}

}  // namespace
}  // namespace velmora_formula::testing
