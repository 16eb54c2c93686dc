// recalculate_workbook_cmd's own steps, for a host that builds the workbook another way (from
// parts of the argument it read before) and writes the answer itself.
#pragma once

#include <optional>
#include <string_view>

#include "velmora/model/common/document_results.h"
#include "velmora/model/workbook/workbook.h"

namespace velmora_lib::commands {

// The workbook of the command's argument `args`, read in one pass; nullopt wherever the command
// would read it the ordinary way instead (a repeated key, any fault), so that only the command
// itself ever gives a failure's message.
std::optional<velmora_model::calc::Workbook> read_recalculation_workbook(std::string_view args);

// What the command answers for `workbook`, before it is written: every formula recalculated.
velmora_model::ipc::FormulaRecalcResult recalculated(velmora_model::calc::Workbook workbook);

}  // namespace velmora_lib::commands
