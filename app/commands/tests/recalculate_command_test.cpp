#include <gtest/gtest.h>

#include "command_fixture.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/model/workbook/workbook_codecs.h"

namespace velmora_lib::commands {
namespace {

using testing::CommandTest;

class RecalculateTest : public CommandTest {};

std::string workbook_args(const std::vector<std::pair<std::string, std::string>>& cells) {
  velmora_model::calc::Workbook wb;
  velmora_model::calc::Sheet sheet;
  sheet.id = "sheet-1";
  sheet.name = "Sayfa1";
  for (const auto& [ref, raw] : cells) {
    auto at = velmora_model::calc::parse_cell_ref(ref);
    velmora_model::calc::CellEntry e;
    e.row = at->row;
    e.col = at->col;
    e.raw = raw;
    sheet.cells.push_back(std::move(e));
  }
  wb.sheets.push_back(std::move(sheet));
  return "{\"workbook\":" + velmora_json::to_json(wb) + "}";
}

TEST_F(RecalculateTest, RepliesWithTheReport) {
  auto plain = call("recalculate_workbook_cmd", workbook_args({{"A1", "5"}}));
  ASSERT_TRUE(plain.reply.ok) << plain.reply.text;
  EXPECT_FALSE(plain.answered_on_caller_thread);
  EXPECT_NE(plain.reply.text.find("\"evaluatedCells\":0,\"circularRefs\":[],\"elapsedMs\":"), std::string::npos)
      << plain.reply.text;

  std::string cyclic = ok("recalculate_workbook_cmd", workbook_args({{"A1", "=1+2"}, {"B2", "=B2"}}));
  EXPECT_NE(cyclic.find("\"circularRefs\":[\"B2\"]"), std::string::npos) << cyclic;
  EXPECT_TRUE(cyclic.starts_with("{\"workbook\":{")) << cyclic;
}

TEST_F(RecalculateTest, MissingWorkbook) {
  EXPECT_EQ(fails("recalculate_workbook_cmd", "{\"book\":{}}"),
            "invalid args `workbook` for command `recalculate_workbook_cmd`: command recalculate_workbook_cmd "
            "missing required key workbook");
}

}  // namespace
}  // namespace velmora_lib::commands
