#include "velmora/model/workbook/cell_ref.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace velmora_model::calc {
namespace {

struct ParseCase {
  std::string text;
  std::optional<CellAddress> expected;
};

TEST(ParseCellRef, Table) {
  const std::optional<CellAddress> none;
  const ParseCase cases[] = {
      {"A1", CellAddress{0, 0}},
      {"b2", CellAddress{1, 1}},
      {"$A$1", CellAddress{0, 0}},
      {"A$1$", CellAddress{0, 0}},
      {"$$A1", CellAddress{0, 0}},
      {"AA10", CellAddress{9, 26}},
      {"XFD1048576", CellAddress{1048575, 16383}},
      {"A01", CellAddress{0, 0}},
      {"XFE1", CellAddress{0, 16384}},
      {" B2 ", CellAddress{1, 1}},
      {"\tB2\t", CellAddress{1, 1}},
      {"B2\u00A0", CellAddress{1, 1}},
      {"\u3000B2", CellAddress{1, 1}},
      {"\u2028\u205F B2\u0085\u200A", CellAddress{1, 1}},
      {"A4294967295", CellAddress{4294967294u, 0}},
      {"A4294967296", none},
      {"MWLQKWU1", CellAddress{0, 4294967294u}},
      {"MWLQKWV1", none},
      {"ZZZZZZZZZ1", none},
      {"", none},
      {"$", none},
      {"A", none},
      {"A0", none},
      {"A00", none},
      {"1A", none},
      {"12", none},
      {"A1B", none},
      {"A1:B2", none},
      {"Sheet1!A1", none},
      {"A-1", none},
      {"A1.5", none},
      {"A 1", none},
      {"\u00C41", none},
      {"A\u0661", none},  // Arabic-Indic digit one
      {"$ A1", none},
      {"A1 $", none},
      {"\xC2", none},  // a lone lead byte is not trimmed away
  };
  for (const ParseCase& c : cases) {
    EXPECT_EQ(parse_cell_ref(c.text), c.expected) << "input: [" << c.text << "]";
  }
}

TEST(ColIndexToLabel, Table) {
  const std::pair<std::uint32_t, const char*> cases[] = {
      {0, "A"},       {25, "Z"},       {26, "AA"},     {51, "AZ"},
      {52, "BA"},     {701, "ZZ"},     {702, "AAA"},   {16383, "XFD"},
      {18277, "ZZZ"}, {18278, "AAAA"}, {4294967294u, "MWLQKWU"}, {4294967295u, "MWLQKWV"},
  };
  for (const auto& [col, label] : cases) {
    EXPECT_EQ(col_index_to_label(col), label) << col;
    if (col < 4294967295u) {
      EXPECT_EQ(parse_cell_ref(std::string(label) + "1")->col, col);
    }
  }
}

TEST(FormatCellRef, Table) {
  EXPECT_EQ(format_cell_ref(0, 0), "A1");
  EXPECT_EQ(format_cell_ref(9, 27), "AB10");
  EXPECT_EQ(format_cell_ref(1048575, 16383), "XFD1048576");
  EXPECT_EQ(format_cell_ref(4294967295u, 0), "A4294967296");
}

}  // namespace
}  // namespace velmora_model::calc
