// recalculate_workbook_cmd: every formula of the workbook evaluated on a worker thread.
#include "command_table.h"
#include "velmora/formula/engine.h"
#include "velmora/model/common/app_records_json.h"
#include "velmora/model/workbook/workbook_json.h"

namespace velmora_lib::commands {

CommandReply recalculate_workbook_cmd(const CommandArgs& args) {
  auto workbook = args.record<velmora_model::calc::Workbook>("workbook", velmora_model::calc::read_workbook_value);
  if (!workbook.ok()) return failure(workbook.error());
  velmora_model::ipc::FormulaRecalcResult result;
  result.workbook = std::move(workbook).value();
  auto report = velmora_formula::engine::recalculate_workbook(result.workbook);
  result.evaluated_cells = report.evaluated_cells;
  result.circular_refs = std::move(report.circular_refs);
  result.elapsed_ms = report.elapsed_ms;
  return success(velmora_json::to_json(result));
}

}  // namespace velmora_lib::commands
