// MODE.MULT, whose column of modes must stay whole, and SUBTOTAL and AGGREGATE,
// which must know where their values come from to leave out hidden rows and
// nested subtotals.
#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_set>

#include "../functions/order_statistics_modes.h"
#include "velmora/formula/function_table.h"
#include "context.h"
#include "reference_forms.h"

namespace velmora_formula::engine {

namespace {

// An argument as a value: a failure stops, a lambda is #VALUE!.
std::variant<std::optional<ArgValue>, CellError> value_arg(const Expr& e, const CellKey& cur,
                                                           EvalContext& ctx, const Env& env) {
  if (e.kind() == Expr::Kind::Missing) return std::optional<ArgValue>();
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  LocalBinding& b = std::get<LocalBinding>(r);
  if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
  if (std::holds_alternative<Omitted>(b)) return std::optional<ArgValue>();
  return std::optional<ArgValue>(std::get<ArgValue>(std::move(b)));
}

// Which calls count as nested subtotals: SUBTOTAL leaves out SUBTOTAL cells, AGGREGATE
// leaves out both.
enum class Nested { None, Subtotal, SubtotalOrAggregate };

bool contains_subtotal(const Expr& e, Nested nested) {
  auto within = [nested](const Expr& x) { return contains_subtotal(x, nested); };
  if (const auto* c = e.as<Expr::Call>()) {
    if (c->name == "SUBTOTAL" || (nested == Nested::SubtotalOrAggregate && c->name == "AGGREGATE")) return true;
    return std::any_of(c->args.begin(), c->args.end(), within);
  }
  if (const auto* u = e.as<Expr::Unary>()) return within(*u->expr);
  if (const auto* b = e.as<Expr::Binary>()) return within(*b->left) || within(*b->right);
  if (const auto* a = e.as<Expr::Array>()) {
    for (const auto& row : a->rows) {
      if (std::any_of(row.begin(), row.end(), within)) return true;
    }
    return false;
  }
  if (const auto* i = e.as<Expr::Invoke>()) {
    return within(*i->callee) || std::any_of(i->args.begin(), i->args.end(), within);
  }
  return false;
}

bool is_nested_subtotal(const EvalContext& ctx, const CellKey& k, Nested nested) {
  if (nested == Nested::None) return false;
  const FormulaCell* f = formula_at(ctx, k);
  return f && f->expr && contains_subtotal(*f->expr, nested);
}

double truncated_i32(double x) {
  if (std::isnan(x)) return 0;
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  return std::clamp(std::trunc(x), lo, hi);
}

// A reference the form reads cell by cell: its sheet, or #REF! for an unknown
// one; nullopt when the reference is to be evaluated like any expression.
std::variant<std::optional<std::uint32_t>, CellError> cell_walk_sheet(
    const std::optional<std::string>& name, std::uint32_t index, const CellKey& cur,
    const EvalContext& ctx) {
  if (!name) return std::optional<std::uint32_t>(cur.sheet);
  if (name->find(':') != std::string::npos) return std::optional<std::uint32_t>();
  if (index < ctx.grids.size()) return std::optional<std::uint32_t>(index);
  if (auto s = find_sheet(ctx, *name)) return std::optional<std::uint32_t>(*s);
  return CellError::Ref;
}

}  // namespace

EvalResult eval_mode_mult(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env) {
  if (call.args.empty()) return CellError::Na;
  std::vector<ArgValue> args;
  args.reserve(call.args.size());
  for (const Expr& a : call.args) {
    auto v = value_arg(a, cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    if (auto& got = std::get<std::optional<ArgValue>>(v)) args.push_back(std::move(*got));
  }
  functions::FnResult r = functions::mode_mult(args);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  return LocalBinding(std::get<ArgValue>(std::move(r)));
}

namespace {

// A reference argument read cell by cell, leaving out hidden rows and nested subtotals as
// asked: no value when nothing is left. `reference` is false for an argument that is no
// written reference, to be evaluated like any expression.
struct Walked {
  bool reference = false;
  std::optional<ArgValue> value;
};

std::variant<Walked, CellError> walk_reference(const Expr& a, const CellKey& cur, EvalContext& ctx, bool skip_hidden,
                                               Nested nested) {
  if (const auto* c = a.as<Expr::CellRef>()) {
    auto s = cell_walk_sheet(c->sheet, c->sheet_index, cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&s)) return *err;
    const auto sheet = std::get<std::optional<std::uint32_t>>(s);
    if (!sheet) return Walked{};
    const CellKey k{*sheet, c->row, c->col};
    const auto& h = ctx.grids[*sheet].hidden_rows;
    if (skip_hidden && std::find(h.begin(), h.end(), c->row) != h.end()) return Walked{true, {}};
    if (is_nested_subtotal(ctx, k, nested)) return Walked{true, {}};
    // A cell's text or truth value is no number to the list functions, as in a range.
    return Walked{true, ArgValue::referenced(evaluate_key(k, ctx))};
  }
  const auto* r = a.as<Expr::Range>();
  if (!r) return Walked{};
  auto s = cell_walk_sheet(r->sheet, r->sheet_index, cur, ctx);
  if (const CellError* err = std::get_if<CellError>(&s)) return *err;
  const auto sheet = std::get<std::optional<std::uint32_t>>(s);
  if (!sheet) return Walked{};
  const SheetGrid& g = ctx.grids[*sheet];
  std::uint32_t r1 = r->start_row, c1 = r->start_col, r2 = r->end_row, c2 = r->end_col;
  if (r2 == parser::kOpenEnd) r2 = std::max(r1, g.used_row);
  if (c2 == parser::kOpenEnd) c2 = std::max(c1, g.used_col);
  if (r2 < r1) std::swap(r1, r2);
  if (c2 < c1) std::swap(c1, c2);
  if ((std::uint64_t{r2} - r1 + 1) * (std::uint64_t{c2} - c1 + 1) > kMaxCells) return CellError::Num;
  std::unordered_set<std::uint32_t> hidden;
  if (skip_hidden) hidden.insert(g.hidden_rows.begin(), g.hidden_rows.end());
  std::vector<CellValue> kept;
  for (std::uint32_t row = r1;; ++row) {
    if (!hidden.contains(row)) {
      for (std::uint32_t col = c1;; ++col) {
        const CellKey k{*sheet, row, col};
        if (!is_nested_subtotal(ctx, k, nested)) kept.push_back(evaluate_key(k, ctx));
        if (col == c2) break;
      }
    }
    if (row == r2) break;
  }
  if (kept.empty()) return Walked{true, {}};
  const auto n = static_cast<std::uint32_t>(kept.size());
  return Walked{true, ArgValue::range_cells(ArgValue::matrix(n, 1, std::move(kept)))};
}

}  // namespace

EvalResult eval_subtotal(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                         const Env& env) {
  if (call.args.size() < 2) return CellError::Value;
  auto fn = functions::to_number(one_value_of(call.args[0], cur, ctx, env));
  if (const CellError* err = std::get_if<CellError>(&fn)) return *err;
  const double number = truncated_i32(std::get<double>(fn));
  const bool skip_hidden = number >= 100;

  std::vector<ArgValue> args;
  args.emplace_back(CellValue::from_number(number));
  for (std::size_t i = 1; i < call.args.size(); ++i) {
    const Expr& a = call.args[i];
    auto walked = walk_reference(a, cur, ctx, skip_hidden, Nested::Subtotal);
    if (const CellError* err = std::get_if<CellError>(&walked)) return *err;
    if (Walked& w = std::get<Walked>(walked); w.reference) {
      if (w.value) args.push_back(std::move(*w.value));
      continue;
    }
    auto v = value_arg(a, cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    auto& got = std::get<std::optional<ArgValue>>(v);
    args.push_back(got ? std::move(*got) : ArgValue());
  }
  if (args.size() == 1) args.push_back(ArgValue::matrix(0, 0, {}));
  auto r = functions::call_function_inner("SUBTOTAL", args);
  if (const CellError* err = std::get_if<CellError>(&r)) return value_of(CellValue::from_error(*err));
  return value_of(std::get<CellValue>(std::move(r)));
}

EvalResult eval_aggregate(const Expr::Call& call, const CellKey& cur, EvalContext& ctx, const Env& env) {
  const functions::FunctionRow& row = functions::function_row(functions::find_function("AGGREGATE"));
  // The function number and the options first, as one value each.
  std::vector<ArgValue> args;
  args.reserve(call.args.size());
  for (std::size_t i = 0; i < 2 && i < call.args.size(); ++i) {
    auto one = intersect_reference(call.args[i], cur, ctx);
    if (one) {
      args.push_back(std::move(*one));
      continue;
    }
    auto v = eval_arg(call.args[i], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    args.push_back(std::get<ArgValue>(std::move(v)));
  }
  // Options 0 to 3 leave out nested subtotals, the odd ones hidden rows; a number or option
  // that is no option is the kernel's to refuse.
  int fn = 0, options = 0;
  if (args.size() == 2 && args[0].is_scalar() && args[1].is_scalar()) {
    const auto f = functions::to_number(args[0].scalar());
    const auto o = functions::to_number(args[1].scalar());
    if (const double* x = std::get_if<double>(&f)) fn = static_cast<int>(truncated_i32(*x));
    if (const double* x = std::get_if<double>(&o)) options = static_cast<int>(truncated_i32(*x));
  }
  const bool skip_hidden = options == 1 || options == 3 || options == 5 || options == 7;
  const Nested nested = options >= 0 && options <= 3 ? Nested::SubtotalOrAggregate : Nested::None;
  std::uint64_t as_written = 0;
  for (std::size_t i = 2; i < call.args.size(); ++i) {
    const Expr& a = call.args[i];
    // The k of the functions from 14 on is one value; every other argument is data.
    if (fn >= 14 && i >= 3) {
      auto one = intersect_reference(a, cur, ctx);
      if (one) {
        args.push_back(std::move(*one));
        continue;
      }
      auto v = eval_arg(a, cur, ctx, env);
      if (const CellError* err = std::get_if<CellError>(&v)) return *err;
      args.push_back(std::get<ArgValue>(std::move(v)));
      continue;
    }
    auto walked = walk_reference(a, cur, ctx, skip_hidden, nested);
    if (const CellError* err = std::get_if<CellError>(&walked)) return *err;
    if (Walked& w = std::get<Walked>(walked); w.reference) {
      args.push_back(w.value ? std::move(*w.value) : ArgValue::matrix(0, 0, {}));
      if (i < 64) as_written |= std::uint64_t{1} << i;
      continue;
    }
    // The array form (14 on) reads a computed array whole, as an array formula would.
    const bool before = ctx.array_context;
    ctx.array_context = before || fn >= 14;
    auto v = eval_arg(a, cur, ctx, env);
    ctx.array_context = before;
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    args.push_back(std::get<ArgValue>(std::move(v)));
  }
  bool lifted = false;
  functions::FnResult result = functions::run_function(row, args, as_written, &lifted);
  if (const CellError* err = std::get_if<CellError>(&result)) {
    if (lifted) return *err;
    return value_of(CellValue::from_error(*err));
  }
  ArgValue& v = std::get<ArgValue>(result);
  if (lifted || v.is_scalar()) return LocalBinding(std::move(v));
  return value_of(v.as_scalar());
}

}  // namespace velmora_formula::engine
