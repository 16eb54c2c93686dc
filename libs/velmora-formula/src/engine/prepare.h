// Building a recalculation's context from a workbook.
#pragma once

#include <vector>

#include "context.h"
#include "velmora/model/workbook/workbook.h"

namespace velmora_formula::engine {

// Cleans the sheets (blank unstyled cells removed, literal values re-derived,
// raw-text formulas rewritten in English) and fills the context. Returns the
// formula indices in evaluation order, or none when that is the order of ctx.formulas. A long sheet is cleaned on up to `threads` threads
// (0: as many as the idle cores, up to eight), with the same result.
std::vector<std::uint32_t> prepare(velmora_model::calc::Workbook& wb, EvalContext& ctx, std::size_t threads = 0);

}  // namespace velmora_formula::engine
