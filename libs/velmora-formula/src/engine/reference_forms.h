// Special forms the evaluator serves itself beyond IF, LET and the lambdas.
#pragma once

#include "context.h"

namespace velmora_formula::engine {

// The formula cell at a key, or nullptr when the cell holds no formula.
const FormulaCell* formula_at(const EvalContext& ctx, const CellKey& k);

// ROW, COLUMN, ROWS, COLUMNS, AREAS, SHEET, SHEETS, ISREF, ISFORMULA,
// FORMULATEXT and INDIRECT.
EvalResult eval_reference_form(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                               const Env& env);

// MODE.MULT: every most frequent number, one per row.
EvalResult eval_mode_mult(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env);

// SUBTOTAL: leaves out hidden rows (function numbers from 100) and cells whose
// own formula holds a SUBTOTAL.
EvalResult eval_subtotal(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                         const Env& env);

// OFFSET: the block at a distance from a written reference.
EvalResult eval_offset(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                       const Env& env);
// CELL: a question about one cell. INFO: a question about the host.
EvalResult eval_cell_info(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env);
EvalResult eval_system_info(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                            const Env& env);

// GROUPBY and PIVOTBY: values aggregated per key, groups in order of first appearance.
EvalResult eval_groupby(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                        const Env& env);
EvalResult eval_pivotby(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                        const Env& env);

}  // namespace velmora_formula::engine
