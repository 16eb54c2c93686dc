// A spreadsheet LibreOffice saved (fixtures/lo_looks.ods, made by fixtures/lo_looks.py) opens with
// its diagonal lines, turned, stacked, indented and shrunk text, cell protection, rule by formula,
// hidden grid lines and page headers and footers, and keeps them through a save of ours.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "ods/ods_fixture.h"

namespace velmora_odf::ods {
namespace {

using velmora_model::calc::BorderLine;
using velmora_model::calc::CellStyle;
using velmora_model::calc::ConditionalOp;
using velmora_model::calc::Workbook;

const std::filesystem::path kFixtures = std::filesystem::path(VELMORA_SOURCE_DIR) / "libs/velmora-odf/tests/ods/fixtures";

std::string slurp(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

// What each cell shows beside its value.
struct Look {
  const char* name;
  std::uint32_t row, col;
  std::optional<BorderLine> diagonal_down, diagonal_up;
  std::optional<std::int32_t> rotation;
  bool stacked = false;
  std::optional<std::uint32_t> indent;
  bool shrink = false, unlocked = false, hide_formula = false;
};

const Look kLooks[] = {
    {.name = "line down", .row = 0, .col = 0, .diagonal_down = BorderLine{"thin", "#FF0000"}},
    {.name = "line up", .row = 0, .col = 1, .diagonal_up = BorderLine{"medium", "#0000FF"}},
    {.name = "turned up", .row = 1, .col = 0, .rotation = 45},
    {.name = "turned down", .row = 1, .col = 1, .rotation = -45},
    {.name = "stacked", .row = 1, .col = 2, .stacked = true},
    {.name = "indented", .row = 2, .col = 0, .indent = 2},
    {.name = "shrunk", .row = 2, .col = 1, .shrink = true},
    {.name = "unlocked", .row = 3, .col = 0, .unlocked = true},
    {.name = "formula hidden", .row = 3, .col = 1, .hide_formula = true},
};

void expect_looks(const Workbook& wb, const std::string& when) {
  ASSERT_FALSE(wb.sheets.empty()) << when;
  const auto& sheet = wb.sheets[0];
  for (const Look& look : kLooks) {
    SCOPED_TRACE(when + ": " + look.name);
    const auto* cell = testing::cell_at(sheet, look.row, look.col);
    ASSERT_NE(cell, nullptr);
    ASSERT_TRUE(cell->style);
    const CellStyle& s = *cell->style;
    EXPECT_EQ(s.borders ? s.borders->diagonal_down : std::nullopt, look.diagonal_down);
    EXPECT_EQ(s.borders ? s.borders->diagonal_up : std::nullopt, look.diagonal_up);
    EXPECT_EQ(s.rotation, look.rotation);
    EXPECT_EQ(s.stacked, look.stacked);
    EXPECT_EQ(s.indent, look.indent);
    EXPECT_EQ(s.shrink_to_fit, look.shrink);
    EXPECT_EQ(s.unlocked, look.unlocked);
    EXPECT_EQ(s.hide_formula, look.hide_formula);
  }
  SCOPED_TRACE(when);
  EXPECT_TRUE(sheet.hide_grid);
  ASSERT_TRUE(sheet.page);
  EXPECT_EQ(sheet.page->header, "&LQ&&A&C&A");
  EXPECT_EQ(sheet.page->footer, "&RPage &P of &N");
  EXPECT_EQ(sheet.page->first_header, "&CCover");
  EXPECT_EQ(sheet.page->first_footer, "");
  EXPECT_EQ(sheet.page->even_header, std::nullopt);
  // The header stands in the top margin at its own distance from the edge.
  ASSERT_TRUE(sheet.page->margins);
  EXPECT_NEAR(sheet.page->margins->top, 1.2, 0.001);
  EXPECT_NEAR(sheet.page->margins->header, 0.4, 0.001);
  ASSERT_EQ(sheet.conditional_rules.size(), 1u);
  EXPECT_EQ(sheet.conditional_rules[0].op, ConditionalOp::Expression);
  EXPECT_EQ(sheet.conditional_rules[0].threshold, "MOD(C1,2)=0");
  EXPECT_EQ(sheet.conditional_rules[0].fill_color, "#ffc7ce");
}

TEST(OdsLooks, LibreOfficeLooksOpenAndSurviveOurSave) {
  auto wb = read_ods(slurp(kFixtures / "lo_looks.ods"));
  ASSERT_TRUE(wb.ok()) << wb.error().message();
  expect_looks(*wb, "opened");
  // LibreOffice keeps no zoom when it saves without a window; ours is kept all the same.
  wb->sheets[0].zoom = 150;
  auto saved = write_ods(*wb);
  ASSERT_TRUE(saved.ok()) << saved.error().message();
  auto again = read_ods(*saved);
  ASSERT_TRUE(again.ok()) << again.error().message();
  expect_looks(*again, "saved");
  EXPECT_EQ(again->sheets[0].zoom, 150u);
}

}  // namespace
}  // namespace velmora_odf::ods
