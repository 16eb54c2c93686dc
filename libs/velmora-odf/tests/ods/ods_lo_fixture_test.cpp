// Spreadsheets saved by LibreOffice 7.4 (fixtures/lo_*.ods, each made from its .fods) open with
// every value of their CSV export (fixtures/lo_*-{sheet}.csv); lo_functions.ods is made by
// fixtures/lo_functions.py.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>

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

TEST(OdsLibreOfficeFixture, NumberFormatsNamedStylesAndChart) {
  auto wb = read_ods(slurp(kFixtures / "lo_styled.ods"));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  ASSERT_EQ(wb->sheets.size(), 1u);
  const auto& sheet = wb->sheets[0];
  auto diffs = testing::compare_with_csv(sheet, slurp(kFixtures / "lo_styled-Styled.csv"));
  EXPECT_TRUE(diffs.empty()) << ::testing::PrintToString(diffs);

  struct Expect {
    std::uint32_t row, col;
    velmora_model::calc::CellStyle style;
  };
  const Expect styled[] = {
      {0, 2, {.bold = true, .font_size_pt = 14, .fill_color = "#ffeeaa"}},  // named style via the column default
      {0, 3, {.text_color = "#008000"}},                                     // the column's automatic style
      {1, 2, {.format_code = "#,##0.00"}},
      {2, 2, {.format_code = "0.0%"}},
      {2, 3, {.bold = true, .italic = true, .font_size_pt = 14, .fill_color = "#ffeeaa"}},
      {3, 2, {.format_code = "0.00E+00"}},
      {3, 3, {.text_color = "#1f4e79", .format_code = "#,##0.00 [$₺-41F]"}},  // named style with its data style, in its language
      {4, 2, {.format_code = "dd.mm.yyyy"}},
      {4, 3, {.format_code = "#,##0.00;[RED]-#,##0.00"}},
  };
  for (const Expect& e : styled) {
    const auto* c = testing::cell_at(sheet, e.row, e.col);
    ASSERT_TRUE(c && c->style) << e.row << ":" << e.col;
    EXPECT_EQ(*c->style, e.style) << e.row << ":" << e.col;
  }
  EXPECT_FALSE(testing::cell_at(sheet, 1, 0)->style);

  ASSERT_EQ(sheet.charts.size(), 1u);
  const auto& chart = sheet.charts[0];
  EXPECT_EQ(chart.kind, velmora_model::calc::ChartKind::Bar);
  EXPECT_EQ(chart.title, "Fruit amounts");
  EXPECT_EQ(chart.data_range, "A2:B5");
  EXPECT_GT(chart.x_px, 300);  // anchored in E5
  EXPECT_GT(chart.width_px, 400);
  // The chart object travels whole with the chart that names it.
  EXPECT_EQ(chart.id, "kept:Object 1");
  EXPECT_TRUE(std::any_of(wb->passthrough.begin(), wb->passthrough.end(),
                          [](const auto& part) { return part.path == "Object 1/content.xml"; }));
}

// Four hundred formulas of every function family as LibreOffice writes them in ods (newer
// functions under prefixes, its own names for some, the legacy distributions) open with the
// values LibreOffice computed.
TEST(OdsLibreOfficeFixture, FunctionsOpenWithLibreOfficesValues) {
  auto wb = read_ods(slurp(kFixtures / "lo_functions.ods"));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  const Sheet& sheet = wb->sheets.at(0);
  std::size_t formulas = 0;
  for (const auto& c : sheet.cells) formulas += c.formula.has_value();
  EXPECT_GT(formulas, 400u);
  // Where the engine itself differs from LibreOffice, not in reading the names: functions it
  // lacks (#NAME?), BETADIST without bounds, complex numbers shown to ten digits and
  // DURATION/MDURATION, which LibreOffice times by year fractions rather than coupon periods.
  // The distributions agree to about seven digits.
  const std::set<std::uint32_t> engine_differs = {134, 187, 328, 329, 331, 332,
                                                  333, 334, 335, 338, 381, 382};
  for (const std::string& diff : testing::compare_with_csv(sheet, slurp(kFixtures / "lo_functions-Functions.csv"), 1e-6)) {
    const std::uint32_t row = static_cast<std::uint32_t>(std::stoul(diff.substr(0, diff.find(':'))));
    EXPECT_TRUE(engine_differs.contains(row)) << diff;
  }
}

TEST(OdsLibreOfficeFixture, OurSaveReadsBackUnchanged) {
  for (const char* name : {"lo_mixed.ods", "lo_styled.ods", "lo_functions.ods"}) {
    auto first = read_ods(slurp(kFixtures / name));
    ASSERT_TRUE(first.ok()) << name;
    auto bytes = write_ods(*first);
    ASSERT_TRUE(bytes.ok()) << name;
    auto again = read_ods(*bytes);
    ASSERT_TRUE(again.ok()) << name;
    ASSERT_EQ(again->sheets.size(), first->sheets.size()) << name;
    for (std::size_t i = 0; i < first->sheets.size(); ++i) {
      const auto& a = first->sheets[i];
      const auto& b = again->sheets[i];
      EXPECT_EQ(b.cells, a.cells) << name << " " << a.name;
      EXPECT_EQ(b.charts, a.charts) << name << " " << a.name;
      // Beside charts, rows LibreOffice fitted to their text come back fixed at the same height
      // (fitted anew, they would move the charts to other rows).
      velmora_model::calc::Sheet expected = a;
      if (!a.charts.empty()) expected.fitted_rows.clear();
      EXPECT_EQ(b, expected) << name << " " << a.name;
    }
    EXPECT_EQ(again->defined_names, first->defined_names) << name;
    EXPECT_EQ(again->passthrough, first->passthrough) << name;
  }
}

}  // namespace
}  // namespace velmora_odf::ods
