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
    ::testing::Values(BlockCase{"=MATCH(5,{1,5,5,7})", 1, 1, "2"},
                      BlockCase{"=MATCH(6,{1,5,5,7})", 1, 1, "3"},
                      BlockCase{"=MATCH(6,{7,5,1})", 1, 1, "3"},
                      BlockCase{"=MATCH(6,{9,7,5,1},-1)", 1, 1, "2"},
                      BlockCase{"=MATCH(\"x\",{\"a\",\"b\"})", 1, 1, "#VALUE!"},
                      BlockCase{"=MATCH(\"b*\",{\"abc\",\"bcd\"},0)", 1, 1, "2"},
                      BlockCase{"=MATCH(\"BCD\",{\"abc\",\"bcd\"},0)", 1, 1, "2"},
                      BlockCase{"=MATCH(0,{1,2})", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(1,{1,2},NA())", 1, 1, "#N/A"},
                      BlockCase{"=MATCH(1,{1,2},\"x\")", 1, 1, "#VALUE!"},
                      BlockCase{"=MATCH(\"1*\",{5,12},0)", 1, 1, "2"},
                      BlockCase{"=MATCH(5,A1:C3)", 1, 1, "5"},
                      BlockCase{"=MATCH(1)", 1, 1, "#VALUE!"}));

INSTANTIATE_TEST_SUITE_P(
    Index, Lookup,
    ::testing::Values(BlockCase{"=INDEX(A1:C3,2,3)", 1, 1, "6"},
                      BlockCase{"=INDEX(A1:C3,0,1)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C3,4)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C3,-1)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C3,3.9,1.2)", 1, 1, "7"},
                      BlockCase{"=INDEX(5,1)", 1, 1, "#VALUE!"},
                      BlockCase{"=INDEX({1,2,3,4,5},3)", 1, 1, "3"},
                      BlockCase{"=INDEX({1,2,3,4,5},6)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX({1;2;3},2)", 1, 1, "2"},
                      BlockCase{"=INDEX({1,2,3},1,3)", 1, 1, "3"},
                      BlockCase{"=INDEX({1,2,3},2,1)", 1, 1, "#REF!"},
                      BlockCase{"=INDEX(A1:C1,2)", 1, 1, "2"},
                      BlockCase{"=INDEX(A1:C3,\"x\")", 1, 1, "#VALUE!"}));

INSTANTIATE_TEST_SUITE_P(
    LookupVector, Lookup,
    ::testing::Values(BlockCase{"=LOOKUP(2.5,{1,2,3},{\"a\",\"b\",\"c\"})", 1, 1, "\"b\""},
                      BlockCase{"=LOOKUP(\"b\",{\"a\",\"c\"})", 1, 1, "\"a\""},
                      BlockCase{"=LOOKUP(0,{1,2})", 1, 1, "#N/A"},
                      BlockCase{"=LOOKUP(5,{1,4,9;10,20,30})", 1, 1, "20"},
                      BlockCase{"=LOOKUP(5,A1:C3)", 1, 1, "6"},
                      BlockCase{"=LOOKUP(3,{1,2,3},{\"a\",\"b\"})", 1, 1, "#N/A"},
                      BlockCase{"=LOOKUP(\"B\",E1:E3,F1:F3)", 1, 1, "\"z\""},
                      BlockCase{"=LOOKUP(7,7)", 1, 1, "7"}));

INSTANTIATE_TEST_SUITE_P(
    Tables, Lookup,
    ::testing::Values(BlockCase{"=VLOOKUP(5,D1:D4,1)", 1, 1, "1"},
                      BlockCase{"=VLOOKUP(\"B\",E1:F3,2,FALSE)", 1, 1, "\"y\""},
                      BlockCase{"=VLOOKUP(\"B\",E1:F3,2)", 1, 1, "\"y\""},
                      BlockCase{"=VLOOKUP(\"c\",E1:F3,2)", 1, 1, "#N/A"},
                      BlockCase{"=VLOOKUP(1,E1:F3,0)", 1, 1, "#REF!"},
                      BlockCase{"=VLOOKUP(1,E1:F3,3)", 1, 1, "#REF!"},
                      BlockCase{"=VLOOKUP(1,5,1)", 1, 1, "#VALUE!"},
                      BlockCase{"=VLOOKUP(4,A1:C3,3,FALSE)", 1, 1, "6"},
                      BlockCase{"=VLOOKUP(5,A1:C3,3,FALSE)", 1, 1, "#N/A"},
                      BlockCase{"=VLOOKUP(\"1?\",E1:F3,2,FALSE)", 1, 1, "\"z\""},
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
        BlockCase{"=XLOOKUP(4,{1,3,5},{\"a\",\"b\",\"c\"},\"none\",3)", 1, 1, "#VALUE!"},
        BlockCase{"=XLOOKUP(2,{2,1,2},{\"x\",\"y\",\"z\"},,0,-1)", 1, 1, "\"z\""},
        BlockCase{"=XLOOKUP(5,{1,3,5},{\"a\",\"b\"})", 1, 1, "#REF!"},
        BlockCase{"=XLOOKUP(\"b*\",{\"abc\",\"bcd\"},{1,2})", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(\"b*\",{\"abc\",\"bcd\"},{1,2},,2)", 1, 1, "2"},
        BlockCase{"=XLOOKUP(9,{1,3},{1,2},NA())", 1, 1, "#N/A"},
        BlockCase{"=XLOOKUP(\"x\",{1,3},{1,2},,1)", 1, 1, "#VALUE!"},
        BlockCase{"=XLOOKUP(3,{5,3.0000000000001,1},{\"a\",\"b\",\"c\"},,1)", 1, 1, "\"b\""},
        BlockCase{"=XMATCH(2,{2,1,2},0,-1)", 1, 1, "3"},
        BlockCase{"=XMATCH(4,{1,3,5},1)", 1, 1, "3"},
        BlockCase{"=XMATCH(4,{1,3,5},-1)", 1, 1, "2"},
        BlockCase{"=XMATCH(3,{1,3,5},-1)", 1, 1, "2"},
        BlockCase{"=XMATCH(4,{1,3,5},3)", 1, 1, "#N/A"},
        BlockCase{"=XMATCH(\"a\",{1,3,5},3)", 1, 1, "#VALUE!"},
        BlockCase{"=XMATCH(\"B\",{\"a\",\"b\"})", 1, 1, "2"}));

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
      {"=XMATCH(7.0000000001,A1:A200)", "7"},
      {"=XMATCH(0,A1:A200)", "50"},
      {"=XMATCH(\"\",A1:A200)", "150"},
      {"=XLOOKUP(\"key3\",B1:B200,C1:C200)", "\"row3\""},
      {"=XLOOKUP(\"KEY3\",B1:B200,C1:C200,,0,-1)", "\"row192\""},
      {"=XLOOKUP(\"nothing\",B1:B200,C1:C200,\"-\")", "\"-\""},
      {"=VLOOKUP(12,A1:C200,3,FALSE)", "\"row12\""},
      {"=VLOOKUP(5,B1:C200,2,FALSE)", "\"row5\""},
      {"=VLOOKUP(\"row5\",B1:C200,2,FALSE)", "#N/A"},
      {"=VLOOKUP(101,A1:C200,3,FALSE)", "#N/A"},
      {"=VLOOKUP(12,A1:C200,3,TRUE)", "\"row12\""},
      {"=VLOOKUP(\"Key*\",B1:C200,2,FALSE)", "\"row3\""},
      {"=MATCH(TRUE,A1:A200,0)", "#N/A"},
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

// The approximate and exact modes of MATCH, LOOKUP, VLOOKUP and HLOOKUP on a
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

}  // namespace
}  // namespace velmora_formula::testing
