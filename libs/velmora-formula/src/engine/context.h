// What one recalculation holds while it evaluates: the cell grids, the parsed
// formulas, the spill records, the range cache and the bindings of LET and
// LAMBDA. Internal to the engine.
#pragma once

#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "velmora/formula/arg_value.h"
#include "velmora/formula/defined_names.h"
#include "velmora/formula/engine.h"
#include "velmora/formula/expr.h"
#include "plain_formula.h"
#include "tree_arena.h"

namespace velmora_formula::engine {

using functions::ArgValue;
using functions::CellError;
using functions::CellValue;
using parser::Expr;

// ---- bindings of LET and LAMBDA names, by the slot the parser gave each name

struct EnvNode;
// A persistent list: binding a name adds one node in front; captures share it.
using Env = std::shared_ptr<const EnvNode>;

struct Omitted {};
struct LambdaValue {
  std::vector<std::uint32_t> params;  // slots
  const Expr* body;                   // lives in the formula's tree for the whole call
  Env env;
};
using LocalBinding = std::variant<ArgValue, Omitted, LambdaValue>;

struct EnvNode {
  std::uint32_t slot;
  LocalBinding value;
  Env parent;
};

inline Env bind(Env env, std::uint32_t slot, LocalBinding value) {
  return std::make_shared<const EnvNode>(EnvNode{slot, std::move(value), std::move(env)});
}
inline const LocalBinding* lookup(const Env& env, std::uint32_t slot) {
  for (const EnvNode* n = env.get(); n; n = n->parent.get()) {
    if (n->slot == slot) return &n->value;
  }
  return nullptr;
}

// An evaluation step gives a binding or fails with an error.
using EvalResult = std::variant<LocalBinding, CellError>;

inline EvalResult value_of(CellValue v) { return LocalBinding(ArgValue(std::move(v))); }

// ---- cells

enum CellState : std::uint8_t {
  kOccupied = 1,   // non-blank raw text or a formula
  kFormula = 2,
  kVisiting = 4,
  kEvaluated = 8,
  kSpilledHere = 16,
};

struct SparseCell {
  CellValue value;
  std::uint8_t state = 0;
  std::uint32_t formula = 0;
};

// One sheet's cells: a dense block over the used extent when it is compact
// enough, with a hash map for cells outside it (sparse sheets, far spills).
struct SheetGrid {
  std::uint32_t rows = 0, cols = 0;  // dense block (0 x 0 when the sheet is sparse)
  std::vector<CellValue> values;
  std::vector<std::uint8_t> state;
  std::vector<std::uint32_t> formula;
  // Per column of the block: formulas not evaluated yet (a range over none reads no formula).
  std::vector<std::uint32_t> waiting;
  std::unordered_map<std::uint64_t, SparseCell> sparse;
  // The used extent: occupied cells, grown by every spill so far (whole rows and columns end here).
  std::uint32_t used_row = 0, used_col = 0;
  std::vector<std::uint32_t> hidden_rows;

  bool in_block(std::uint32_t r, std::uint32_t c) const { return r < rows && c < cols; }
  std::size_t offset(std::uint32_t r, std::uint32_t c) const { return std::size_t{r} * cols + c; }
  bool waiting_in(std::uint32_t c1, std::uint32_t c2) const {
    for (std::uint32_t c = c1; c <= c2; ++c) {
      if (waiting[c]) return true;
    }
    return false;
  }
};

// The small members sit together: one is kept for every formula of the workbook.
struct FormulaCell {
  CellKey key;
  CellError error = CellError::Parse;
  // A formula of a program without dynamic arrays: it never spills.
  bool intersects = false;
  // A dynamic array of a file: it reads its ranges as arrays, as the program that wrote it did
  // (a range where one value is wanted lifts the call), and spills its result.
  bool reads_arrays = false;
  // Its tree, in the context's arena; none for a plain formula (or one that did not read).
  // Its text is not kept: formula_text gives it from the cell, for the rare formula asking.
  Expr* expr = nullptr;
  PlainFormula plain;
  std::size_t entry = 0;  // index in its sheet's cell list
  // A legacy array formula: the block its result fills (0 x 0 for any other formula).
  std::uint32_t block_rows = 0, block_cols = 0;
};

struct SpillRecord {
  std::uint32_t rows, cols;
  std::vector<CellValue> values;
};

struct CachedRange {
  std::uint32_t sheet, r1, c1, r2, c2;
  std::shared_ptr<functions::RangeBlock> block;
};

// A range being read cell by cell. A spill into it before the read ends makes
// it keep a copy of what it read so far (cells read earlier keep the values
// they had then).
struct RangePass {
  std::uint32_t sheet, r1, c1, r2, c2;
  std::size_t pos = 0;
  bool copying = false;
  std::vector<CellValue> copy;
};

struct RangeKey {
  std::uint32_t sheet, r1, c1, r2, c2;
  bool operator==(const RangeKey&) const = default;
};
struct RangeKeyHash {
  std::size_t operator()(const RangeKey& k) const {
    std::uint64_t h = k.sheet;
    for (std::uint32_t v : {k.r1, k.c1, k.r2, k.c2}) h = (h ^ v) * 0x100000001B3ull;
    return static_cast<std::size_t>(h ^ (h >> 29));
  }
};

struct EvalContext {
  // The sheets recalculated: their cell lists keep their places while formulas are evaluated.
  const std::vector<velmora_model::calc::Sheet>* sheets = nullptr;
  // The size of the font the workbook's column widths count characters in (CELL("width")).
  double default_font_pt = 11;
  std::unordered_map<std::string, std::uint32_t> sheet_index;  // lower-cased name
  std::vector<std::string> sheet_names;
  std::vector<SheetGrid> grids;
  TreeArena trees;  // the formulas' trees
  std::vector<FormulaCell> formulas;
  bool repeated_cells = false;  // two entries at one position
  std::map<CellKey, SpillRecord> spills;
  std::map<CellKey, CellValue> spilled;
  // Formulas (not legacy ones) whose result is an array, spilled or not.
  std::set<CellKey> array_results;
  // Formulas that read a range whole where a program without dynamic arrays would take one cell.
  std::set<CellKey> range_reads;
  std::vector<std::string> circular_refs;
  std::unordered_map<std::string, bool> circular_seen;
  std::uint32_t evaluated_cells = 0;
  std::uint32_t kept_values = 0;  // unreadable formulas that keep the value they came with
  std::uint32_t lambda_depth = 0;
  // Inside a legacy array formula or an argument read as an array: a range where one value is
  // wanted lifts the call; elsewhere it gives the cell in the formula's row or column.
  bool array_context = false;
  // In a formula of a program without dynamic arrays: an operator's range operand, outside an
  // array context, gives the cell in the formula's row or column too.
  bool intersecting = false;
  // The formula being evaluated met an operator's range operand of several cells outside an array
  // context and read it whole (SUM(A1:A3*B1:B3)): a program without dynamic arrays would not.
  bool read_range_whole = false;
  // The formula's last step, when it is a scalar + or - (see eval_outer_binary).
  const parser::Expr::Binary* outer_step = nullptr;
  // Range blocks read in place, by rectangle; a spill into one detaches and drops it.
  std::unordered_map<RangeKey, CachedRange, RangeKeyHash> range_cache;
  // Smaller blocks are not worth a cache entry but must still be detached
  // before a spill changes them while someone holds them.
  std::vector<std::pair<RangeKey, std::weak_ptr<functions::RangeBlock>>> live_views;
  std::size_t live_views_prune_at = 1024;
  std::vector<RangePass*> passes;
  // Evaluation stops descending below this stack address (error #NUM!).
  std::uintptr_t stack_floor = 0;
  // Read between formulas: once true, the run ends without writing values back.
  const std::atomic<bool>* give_up = nullptr;
  bool gave_up = false;
  velmora_model::calc::FormulaLocale locale = velmora_model::calc::FormulaLocale::En;
  // The workbook's names and each sheet's own (empty where it has none), for INDIRECT's text.
  DefinedNames names;
  std::vector<DefinedNames> own_names;
};

// ---- steps

// The value of a cell, evaluated on first demand and memoised.
CellValue evaluate_key(const CellKey& key, EvalContext& ctx);
// A cell's current value without evaluating it (Empty when it has none).
const CellValue& stored_value(const EvalContext& ctx, std::uint32_t sheet, std::uint32_t row,
                              std::uint32_t col);
// Writes a spilled value (grid and `spilled`).
void write_spilled(EvalContext& ctx, const CellKey& key, const CellValue& v);
std::uint8_t cell_state(const EvalContext& ctx, std::uint32_t sheet, std::uint32_t row,
                        std::uint32_t col);
bool is_occupied(const EvalContext& ctx, std::uint32_t sheet, std::uint32_t row, std::uint32_t col);
// Before values change under a rectangle: detach and forget cached blocks over it.
void invalidate_ranges(EvalContext& ctx, std::uint32_t sheet, std::uint32_t r1, std::uint32_t c1,
                       std::uint32_t r2, std::uint32_t c2);

EvalResult eval_binding(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env);
// A reference written where one value is wanted, outside an array context: a range gives its
// cell in the formula's row (or column, for a one-row range), #VALUE! where it crosses neither;
// null for any other expression.
std::optional<ArgValue> intersect_reference(const Expr& e, const CellKey& cur, EvalContext& ctx);
// The one value of an argument where a position, count or function number is wanted: outside
// an array context a range written there meets the formula's row or column (#VALUE! when it
// crosses neither), as any function's argument of one value; else the value as eval_expr gives it.
CellValue one_value_of(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env);
// A reference, written or built by INDEX, OFFSET, INDIRECT, IF or CHOOSE, where one value is
// wanted: its cell in the formula's row or column (#VALUE! when it crosses neither); none for
// any other expression.
std::optional<EvalResult> meet_reference(const Expr& e, const CellKey& key, EvalContext& ctx);
std::variant<ArgValue, CellError> eval_arg(const Expr& e, const CellKey& cur, EvalContext& ctx,
                                           const Env& env);
CellValue eval_expr(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env);

// A binary operator over numbers and references on the formula's own sheet (most
// filled formulas): evaluated as values, with a small stack frame for deep chains.
// A stack too deep gives #NUM! as a value, so only a whole formula is read this way.
bool is_plain_binary(const Expr::Binary& b);
CellValue eval_plain_binary(const Expr::Binary& b, const CellKey& cur, EvalContext& ctx);
// The same for a formula held without its tree, and that tree as reading its text gives it.
CellValue eval_plain_formula(const PlainFormula& p, const CellKey& cur, EvalContext& ctx);
Expr plain_tree(const PlainFormula& p);

CellValue eval_unary(parser::UnaryOp op, const CellValue& v);
CellValue eval_binary(parser::BinaryOp op, const CellValue& a, const CellValue& b);
// eval_binary for a formula's last step: a sum or difference that cancels to within rounding
// of its operands is 0, as the other spreadsheets show it; inner steps keep their residue.
CellValue eval_outer_binary(parser::BinaryOp op, const CellValue& a, const CellValue& b);
std::variant<ArgValue, CellError> broadcast_binary(parser::BinaryOp op, const ArgValue& l,
                                                   const ArgValue& r);

// Ranges: a matrix of the rectangle (open ends clipped to the used extent).
EvalResult eval_range(std::uint32_t sheet, std::uint32_t r1, std::uint32_t c1, std::uint32_t r2,
                      std::uint32_t c2, EvalContext& ctx);
EvalResult eval_range_3d(std::uint32_t first, std::uint32_t last, std::uint32_t r1,
                         std::uint32_t c1, std::uint32_t r2, std::uint32_t c2, EvalContext& ctx);
std::optional<std::uint32_t> find_sheet(const EvalContext& ctx, std::string_view name);

EvalResult eval_call_binding(const parser::Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                             const Env& env);
EvalResult invoke_lambda(const LambdaValue& lambda, std::vector<LocalBinding> args,
                         const CellKey& cur, EvalContext& ctx);
// Evaluates each argument expression (an omitted one stays omitted; the first error wins)
// and invokes the lambda on them.
EvalResult invoke_lambda_on(const LambdaValue& lambda, const std::vector<parser::Expr>& arg_exprs,
                            const CellKey& cur, EvalContext& ctx, const Env& env);
EvalResult eval_lambda_helper(const parser::Expr::Call& call, const CellKey& cur,
                              EvalContext& ctx, const Env& env);

// True when the stack is too deep to descend further.
bool stack_exhausted(const EvalContext& ctx);

inline constexpr std::size_t kMaxCells = functions::kMaxArrayCells;
// The sheet's size as the file formats bound it: a whole column or row covers all of it.
inline constexpr std::uint64_t kSheetRows = 1048576, kSheetCols = 16384;

// Sheet annotations the engine writes into reference nodes after parsing.
inline constexpr std::uint32_t kUnknownSheet = parser::kUnresolvedSheet - 1;  // #REF!
inline constexpr std::uint32_t kColonSheet = parser::kUnresolvedSheet - 2;    // 'A:B'!X1 as 3D
// The text of a formula as FORMULATEXT shows it: the cell's raw text when that is the formula,
// else its formula field in English.
std::string formula_text(const EvalContext& ctx, const FormulaCell& f);
// Resolves sheet names and call targets of a parsed formula, once.
void annotate_tree(Expr& root, const EvalContext& ctx);

}  // namespace velmora_formula::engine
