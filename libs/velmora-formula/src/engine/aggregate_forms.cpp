// MODE.MULT, whose column of modes must stay whole, and SUBTOTAL, which must
// know where its values come from to leave out hidden rows and nested subtotals.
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

bool contains_subtotal(const Expr& e) {
  if (const auto* c = e.as<Expr::Call>()) {
    if (c->name == "SUBTOTAL") return true;
    return std::any_of(c->args.begin(), c->args.end(), contains_subtotal);
  }
  if (const auto* u = e.as<Expr::Unary>()) return contains_subtotal(*u->expr);
  if (const auto* b = e.as<Expr::Binary>()) {
    return contains_subtotal(*b->left) || contains_subtotal(*b->right);
  }
  if (const auto* a = e.as<Expr::Array>()) {
    for (const auto& row : a->rows) {
      if (std::any_of(row.begin(), row.end(), contains_subtotal)) return true;
    }
    return false;
  }
  if (const auto* i = e.as<Expr::Invoke>()) {
    return contains_subtotal(*i->callee) ||
           std::any_of(i->args.begin(), i->args.end(), contains_subtotal);
  }
  return false;
}

bool is_nested_subtotal(const EvalContext& ctx, const CellKey& k) {
  const FormulaCell* f = formula_at(ctx, k);
  return f && f->expr && contains_subtotal(*f->expr);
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

EvalResult eval_subtotal(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                         const Env& env) {
  if (call.args.size() < 2) return CellError::Value;
  auto fn = functions::to_number(eval_expr(call.args[0], cur, ctx, env));
  if (const CellError* err = std::get_if<CellError>(&fn)) return *err;
  const double number = truncated_i32(std::get<double>(fn));
  const bool skip_hidden = number >= 100;

  std::vector<ArgValue> args;
  args.emplace_back(CellValue::from_number(number));
  auto hidden_set = [&](std::uint32_t sheet) {
    const auto& h = ctx.grids[sheet].hidden_rows;
    return std::unordered_set<std::uint32_t>(h.begin(), h.end());
  };
  for (std::size_t i = 1; i < call.args.size(); ++i) {
    const Expr& a = call.args[i];
    if (const auto* c = a.as<Expr::CellRef>()) {
      auto s = cell_walk_sheet(c->sheet, c->sheet_index, cur, ctx);
      if (const CellError* err = std::get_if<CellError>(&s)) return *err;
      if (const auto sheet = std::get<std::optional<std::uint32_t>>(s)) {
        const CellKey k{*sheet, c->row, c->col};
        const auto& h = ctx.grids[*sheet].hidden_rows;
        if (skip_hidden && std::find(h.begin(), h.end(), c->row) != h.end()) continue;
        if (is_nested_subtotal(ctx, k)) continue;
        args.emplace_back(evaluate_key(k, ctx));
        continue;
      }
    } else if (const auto* r = a.as<Expr::Range>()) {
      auto s = cell_walk_sheet(r->sheet, r->sheet_index, cur, ctx);
      if (const CellError* err = std::get_if<CellError>(&s)) return *err;
      if (const auto sheet = std::get<std::optional<std::uint32_t>>(s)) {
        const SheetGrid& g = ctx.grids[*sheet];
        std::uint32_t r1 = r->start_row, c1 = r->start_col, r2 = r->end_row, c2 = r->end_col;
        if (r2 == parser::kOpenEnd) r2 = std::max(r1, g.used_row);
        if (c2 == parser::kOpenEnd) c2 = std::max(c1, g.used_col);
        if (r2 < r1) std::swap(r1, r2);
        if (c2 < c1) std::swap(c1, c2);
        if ((std::uint64_t{r2} - r1 + 1) * (std::uint64_t{c2} - c1 + 1) > kMaxCells) {
          return CellError::Num;
        }
        const auto hidden = skip_hidden ? hidden_set(*sheet) : std::unordered_set<std::uint32_t>();
        std::vector<CellValue> kept;
        for (std::uint32_t row = r1;; ++row) {
          if (!hidden.contains(row)) {
            for (std::uint32_t col = c1;; ++col) {
              const CellKey k{*sheet, row, col};
              if (!is_nested_subtotal(ctx, k)) kept.push_back(evaluate_key(k, ctx));
              if (col == c2) break;
            }
          }
          if (row == r2) break;
        }
        if (!kept.empty()) {
          const auto n = static_cast<std::uint32_t>(kept.size());
          args.push_back(ArgValue::matrix(n, 1, std::move(kept)));
        }
        continue;
      }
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

}  // namespace velmora_formula::engine
