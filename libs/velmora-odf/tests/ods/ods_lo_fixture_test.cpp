// A spreadsheet saved by LibreOffice 7.4 (fixtures/lo_mixed.ods, made from lo_mixed.fods) opens
// with every value of its CSV export (fixtures/lo_mixed-*.csv).
// Deliberate differences: dates arrive as their shown text, which the CSV also shows, so none
// remain in this file.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ods/ods_csv_compare.h"
#include "ods/ods_fixture.h"

namespace velmora_odf::ods {
namespace {

const std::filesystem::path kFixtures = std::filesystem::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/tests/ods/fixtures";

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

TEST(OdsLibreOfficeFixture, EveryValueMatchesTheCsv) {
  auto wb = read_ods(slurp(kFixtures / "lo_mixed.ods"));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  ASSERT_EQ(wb->sheets.size(), 2u);
  EXPECT_EQ(wb->sheets[0].name, "Data");
  EXPECT_EQ(wb->sheets[1].name, "Second");
  for (const auto& sheet : wb->sheets) {
    auto diffs = testing::compare_with_csv(sheet, slurp(kFixtures / ("lo_mixed-" + sheet.name + ".csv")));
    EXPECT_TRUE(diffs.empty()) << sheet.name << ": " << ::testing::PrintToString(diffs);
  }
  // 300 equal neighbours saved as one repeated cell, and the formatted rows after the data.
  std::size_t zeros = 0;
  for (const auto& c : wb->sheets[0].cells) zeros += c.row == 4 && c.value.is_number() && c.value.number() == 0;
  EXPECT_EQ(zeros, 300u);
  EXPECT_TRUE(wb->sheets[0].row_heights.contains(9));
  const auto* twice = testing::cell_at(wb->sheets[0], 1, 4);
  ASSERT_NE(twice, nullptr);
  EXPECT_EQ(twice->formula, "=B2*2");
}

}  // namespace
}  // namespace velmora_odf::ods
