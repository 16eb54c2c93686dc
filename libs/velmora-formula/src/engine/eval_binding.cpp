// Evaluation of one expression node.
#include "../unicode.h"
#include "context.h"
#include "reference_forms.h"

namespace velmora_formula::engine {

namespace {

struct Sheets {
  std::uint32_t first, last;  // equal for a plain reference
  bool three_d = false;
};

std::variant<Sheets, CellError> resolve_sheet(const std::optional<std::string>& name,
                                              std::uint32_t index, const CellKey& cur,
                                              const EvalContext& ctx) {
  if (!name) return Sheets{cur.sheet, cur.sheet};
  if (index < ctx.grids.size()) return Sheets{index, index};
  if (index == kColonSheet) {
    const std::size_t colon = name->find(':');
    auto a = find_sheet(ctx, unicode::trim_white_space(name->substr(0, colon)));
    auto b = find_sheet(ctx, unicode::trim_white_space(name->substr(colon + 1)));
    if (a && b) return Sheets{*a, *b, true};
  }
  return CellError::Ref;
}

EvalResult range_of(const Sheets& s, std::uint32_t r1, std::uint32_t c1, std::uint32_t r2,
                    std::uint32_t c2, EvalContext& ctx) {
  if (s.three_d) return eval_range_3d(s.first, s.last, r1, c1, r2, c2, ctx);
  return eval_range(s.first, r1, c1, r2, c2, ctx);
}

// An operand of an operator: a failure or a lambda stops, an omitted marker is Empty.
std::variant<ArgValue, CellError> operand(const Expr& e, const CellKey& cur, EvalContext& ctx,
                                          const Env& env) {
  if (!ctx.array_context) {
    if (ctx.intersecting) {
      if (auto one = intersect_reference(e, cur, ctx)) return std::move(*one);
    } else if (const auto* r = e.as<Expr::Range>(); r && (r->start_row != r->end_row || r->start_col != r->end_col)) {
      ctx.read_range_whole = true;
    }
  }
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  LocalBinding& b = std::get<LocalBinding>(r);
  if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
  if (std::holds_alternative<Omitted>(b)) return ArgValue();
  return std::get<ArgValue>(std::move(b));
}

[[gnu::noinline]] EvalResult eval_unary_node(const Expr::Unary& u, const CellKey& cur, EvalContext& ctx,
                           const Env& env) {
  auto v = operand(*u.expr, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&v)) return *err;
  const ArgValue& a = std::get<ArgValue>(v);
  if (a.is_scalar()) return value_of(eval_unary(u.op, a.scalar()));
  if (a.size() > kMaxCells) return CellError::Num;
  std::vector<CellValue> out;
  out.reserve(a.size());
  a.for_each([&](const CellValue& x) { out.push_back(eval_unary(u.op, x)); });
  ArgValue result = ArgValue::matrix(a.rows(), a.cols(), std::move(out));
  if (a.unread()) result.set_unread(a.unread(), eval_unary(u.op, a.unread_value()));
  return LocalBinding(std::move(result));
}

[[gnu::noinline]] EvalResult eval_array(const Expr::Array& arr, const CellKey& cur, EvalContext& ctx,
                      const Env& env) {
  if (arr.rows.empty()) return CellError::Value;
  const std::size_t cols = arr.rows[0].size();
  std::vector<CellValue> out;
  for (const auto& row : arr.rows) {
    if (row.size() != cols) return CellError::Value;
    for (const Expr& x : row) out.push_back(eval_expr(x, cur, ctx, env));
  }
  return LocalBinding(ArgValue::matrix(static_cast<std::uint32_t>(arr.rows.size()),
                                       static_cast<std::uint32_t>(cols), std::move(out)));
}

[[gnu::noinline]] EvalResult eval_invoke(const Expr::Invoke& inv, const CellKey& cur, EvalContext& ctx,
                       const Env& env) {
  EvalResult callee = eval_binding(*inv.callee, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&callee)) return *err;
  const LambdaValue* lambda = std::get_if<LambdaValue>(&std::get<LocalBinding>(callee));
  if (!lambda) return CellError::Value;
  return invoke_lambda_on(*lambda, inv.args, cur, ctx, env);
}

// Each node kind has its own function so that eval_binding, which every
// level of a reference chain passes through, keeps a small stack frame.
[[gnu::noinline]] EvalResult eval_name(const Expr::Name& n, const Env& env) {
  if (n.slot != parser::kNoSlot) {
    if (const LocalBinding* b = lookup(env, n.slot)) return *b;
  }
  return value_of(CellValue::from_error(CellError::Name));
}

[[gnu::noinline]] EvalResult eval_cell_ref(const Expr::CellRef& c, const CellKey& cur,
                                           EvalContext& ctx) {
  auto s = resolve_sheet(c.sheet, c.sheet_index, cur, ctx);
  if (const CellError* err = std::get_if<CellError>(&s)) return *err;
  const Sheets& sh = std::get<Sheets>(s);
  if (sh.three_d) return range_of(sh, c.row, c.col, c.row, c.col, ctx);
  return LocalBinding(ArgValue::referenced(evaluate_key({sh.first, c.row, c.col}, ctx)));
}

[[gnu::noinline]] EvalResult eval_spill_ref(const Expr::SpillRef& c, const CellKey& cur,
                                            EvalContext& ctx) {
  std::uint32_t sheet = cur.sheet;
  if (c.sheet) {
    if (c.sheet_index >= ctx.grids.size()) return CellError::Ref;
    sheet = c.sheet_index;
  }
  const CellKey anchor{sheet, c.row, c.col};
  CellValue v = evaluate_key(anchor, ctx);
  auto it = ctx.spills.find(anchor);
  if (it == ctx.spills.end()) return value_of(std::move(v));
  return LocalBinding(ArgValue::matrix(it->second.rows, it->second.cols, it->second.values));
}

[[gnu::noinline]] EvalResult eval_range_node(const Expr::Range& r, const CellKey& cur,
                                             EvalContext& ctx) {
  auto s = resolve_sheet(r.sheet, r.sheet_index, cur, ctx);
  if (const CellError* err = std::get_if<CellError>(&s)) return *err;
  return range_of(std::get<Sheets>(s), r.start_row, r.start_col, r.end_row, r.end_col, ctx);
}

[[gnu::noinline]] EvalResult eval_range3d_node(const Expr::Range3D& r, EvalContext& ctx) {
  if (r.first_index >= ctx.grids.size() || r.last_index >= ctx.grids.size()) return CellError::Ref;
  return eval_range_3d(r.first_index, r.last_index, r.start_row, r.start_col, r.end_row,
                       r.end_col, ctx);
}

// A number or a reference on the formula's own sheet: read straight as a value,
// as `operand` would give it, without wrapping it as an argument.
bool is_plain_operand(const Expr& e) {
  if (const auto* c = e.as<Expr::CellRef>()) return !c->sheet;
  return e.kind() == Expr::Kind::Number;
}

CellValue plain_operand(const Expr& e, const CellKey& cur, EvalContext& ctx) {
  if (const auto* c = e.as<Expr::CellRef>()) return evaluate_key({cur.sheet, c->row, c->col}, ctx);
  return CellValue::from_number(e.as<Expr::Number>()->value);
}

// As plain_operand, for an operand held without its node. Kept out of line as plain_operand is:
// a chain's every level then takes the stack it took with trees, and runs exactly as deep.
[[gnu::noinline]] CellValue plain_formula_operand(bool cell, const PlainFormula::Operand& o, const CellKey& cur, EvalContext& ctx) {
  if (cell) return evaluate_key({cur.sheet, o.cell.row, o.cell.col}, ctx);
  return CellValue::from_number(o.number);
}

[[gnu::noinline]] EvalResult eval_binary_node(const Expr::Binary& b, const CellKey& cur,
                                              EvalContext& ctx, const Env& env) {
  if (b.op == parser::BinaryOp::Range || b.op == parser::BinaryOp::Intersect) return eval_range_operator(b, cur, ctx, env);
  if (is_plain_binary(b)) {
    // Each operand stops where eval_binding would on a deep stack.
    if (stack_exhausted(ctx)) return CellError::Num;
    const CellValue left = plain_operand(*b.left, cur, ctx);
    if (stack_exhausted(ctx)) return CellError::Num;
    const CellValue right = plain_operand(*b.right, cur, ctx);
    return value_of(&b == ctx.outer_step ? eval_outer_binary(b.op, left, right) : eval_binary(b.op, left, right));
  }
  auto l = operand(*b.left, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&l)) return *err;
  auto r = operand(*b.right, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  const ArgValue& la = std::get<ArgValue>(l);
  const ArgValue& ra = std::get<ArgValue>(r);
  if (la.is_scalar() && ra.is_scalar()) {
    return value_of(&b == ctx.outer_step ? eval_outer_binary(b.op, la.scalar(), ra.scalar())
                                         : eval_binary(b.op, la.scalar(), ra.scalar()));
  }
  auto out = broadcast_binary(b.op, la, ra);
  if (const CellError* err = std::get_if<CellError>(&out)) return *err;
  return LocalBinding(std::get<ArgValue>(std::move(out)));
}

[[gnu::noinline]] EvalResult eval_literal(const Expr& e) {
  switch (e.kind()) {
    case Expr::Kind::Number:
      return value_of(CellValue::from_number(e.as<Expr::Number>()->value));
    case Expr::Kind::Text:
      return value_of(CellValue::from_text(e.as<Expr::Text>()->value));
    case Expr::Kind::Bool:
      return value_of(CellValue::from_bool(e.as<Expr::Bool>()->value));
    case Expr::Kind::Error:
      return value_of(CellValue::from_error(e.as<Expr::Error>()->error));
    default:
      return value_of(CellValue());
  }
}

}  // namespace

bool is_plain_binary(const Expr::Binary& b) {
  return b.op != parser::BinaryOp::Range && b.op != parser::BinaryOp::Intersect && is_plain_operand(*b.left) &&
         is_plain_operand(*b.right);
}

CellValue eval_plain_binary(const Expr::Binary& b, const CellKey& cur, EvalContext& ctx) {
  if (stack_exhausted(ctx)) return CellValue::from_error(CellError::Num);
  const CellValue left = plain_operand(*b.left, cur, ctx);
  if (stack_exhausted(ctx)) return CellValue::from_error(CellError::Num);
  return eval_outer_binary(b.op, left, plain_operand(*b.right, cur, ctx));
}

CellValue eval_plain_formula(const PlainFormula& p, const CellKey& cur, EvalContext& ctx) {
  if (stack_exhausted(ctx)) return CellValue::from_error(CellError::Num);
  const CellValue left = plain_formula_operand(p.left_cell, p.left, cur, ctx);
  if (stack_exhausted(ctx)) return CellValue::from_error(CellError::Num);
  return eval_outer_binary(p.op, left, plain_formula_operand(p.right_cell, p.right, cur, ctx));
}

Expr plain_tree(const PlainFormula& p) {
  const auto operand = [](bool cell, const PlainFormula::Operand& o) {
    if (!cell) return Expr{Expr::Number{o.number}};
    Expr::CellRef ref;
    ref.row = o.cell.row;
    ref.col = o.cell.col;
    return Expr{std::move(ref)};
  };
  return Expr{Expr::Binary{p.op, operand(p.left_cell, p.left), operand(p.right_cell, p.right)}};
}

EvalResult eval_binding(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env) {
  if (stack_exhausted(ctx)) return CellError::Num;
  switch (e.kind()) {
    case Expr::Kind::Missing:
    case Expr::Kind::Number:
    case Expr::Kind::Text:
    case Expr::Kind::Bool:
    case Expr::Kind::Error:
      return eval_literal(e);
    case Expr::Kind::Name:
      return eval_name(*e.as<Expr::Name>(), env);
    case Expr::Kind::CellRef:
      return eval_cell_ref(*e.as<Expr::CellRef>(), cur, ctx);
    case Expr::Kind::SpillRef:
      return eval_spill_ref(*e.as<Expr::SpillRef>(), cur, ctx);
    case Expr::Kind::Range:
      return eval_range_node(*e.as<Expr::Range>(), cur, ctx);
    case Expr::Kind::Range3D:
      return eval_range3d_node(*e.as<Expr::Range3D>(), ctx);
    case Expr::Kind::Array:
      return eval_array(*e.as<Expr::Array>(), cur, ctx, env);
    case Expr::Kind::Unary:
      return eval_unary_node(*e.as<Expr::Unary>(), cur, ctx, env);
    case Expr::Kind::Binary:
      return eval_binary_node(*e.as<Expr::Binary>(), cur, ctx, env);
    case Expr::Kind::Call:
      return eval_call_binding(*e.as<Expr::Call>(), cur, ctx, env);
    case Expr::Kind::Invoke:
      return eval_invoke(*e.as<Expr::Invoke>(), cur, ctx, env);
  }
  return CellError::Value;
}

std::optional<ArgValue> intersect_reference(const Expr& e, const CellKey& cur, EvalContext& ctx) {
  const auto crosses_none = [] { return ArgValue(CellValue::from_error(CellError::Value)); };
  if (e.kind() == Expr::Kind::Range3D) return crosses_none();
  const auto* r = e.as<Expr::Range>();
  if (!r) return std::nullopt;
  auto s = resolve_sheet(r->sheet, r->sheet_index, cur, ctx);
  if (const CellError* err = std::get_if<CellError>(&s)) return ArgValue(CellValue::from_error(*err));
  const Sheets& sh = std::get<Sheets>(s);
  if (sh.three_d && sh.first != sh.last) return crosses_none();
  std::uint32_t row = r->start_row, col = r->start_col;
  if (r->end_row != r->start_row) {
    if (cur.row < r->start_row || cur.row > r->end_row) return crosses_none();
    row = cur.row;
  }
  if (r->end_col != r->start_col) {
    if (cur.col < r->start_col || cur.col > r->end_col) return crosses_none();
    col = cur.col;
  }
  return ArgValue::referenced(evaluate_key({sh.first, row, col}, ctx));
}

CellValue one_value_of(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env) {
  if (!ctx.array_context) {
    if (auto one = intersect_reference(e, cur, ctx)) return one->scalar();
  }
  return eval_expr(e, cur, ctx, env);
}

std::variant<ArgValue, CellError> eval_arg(const Expr& e, const CellKey& cur, EvalContext& ctx,
                                           const Env& env) {
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  LocalBinding& b = std::get<LocalBinding>(r);
  if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
  if (std::holds_alternative<Omitted>(b)) return ArgValue();
  return std::get<ArgValue>(std::move(b));
}

CellValue eval_expr(const Expr& e, const CellKey& cur, EvalContext& ctx, const Env& env) {
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return CellValue::from_error(*err);
  const LocalBinding& b = std::get<LocalBinding>(r);
  if (std::holds_alternative<LambdaValue>(b)) return CellValue::from_error(CellError::Value);
  if (std::holds_alternative<Omitted>(b)) return CellValue();
  return std::get<ArgValue>(b).as_scalar();
}

}  // namespace velmora_formula::engine
