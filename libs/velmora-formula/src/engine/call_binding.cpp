// Function calls: a lambda bound to the call's name, the special forms IF,
// LET, LAMBDA and ISOMITTED, and ordinary calls through the function table.
#include "context.h"
#include "reference_forms.h"
#include "velmora/formula/function_table.h"

namespace velmora_formula::engine {

namespace {

using parser::SpecialForm;

// A reference written as an argument: read where one value is wanted, it gives
// its top-left cell instead of lifting the call.
bool written_reference(const Expr& e) {
  const Expr::Kind k = e.kind();
  return k == Expr::Kind::Range || k == Expr::Kind::Range3D || k == Expr::Kind::CellRef;
}

// IF over an array of conditions: both branches are evaluated and each element
// takes its branch's element (a branch left out is TRUE or FALSE).
EvalResult eval_if_lifted(const Expr::Call& call, const ArgValue& cond, const CellKey& cur,
                          EvalContext& ctx, const Env& env) {
  ArgValue branches[2] = {ArgValue(CellValue::from_bool(true)), ArgValue(CellValue::from_bool(false))};
  for (std::size_t k = 0; k < 2; ++k) {
    if (call.args.size() <= k + 1) continue;
    auto v = eval_arg(call.args[k + 1], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    branches[k] = std::get<ArgValue>(std::move(v));
    if (branches[k].is_scalar() && branches[k].scalar().is_empty()) {
      branches[k] = ArgValue(CellValue::from_number(0));
    }
  }
  std::uint32_t rows = cond.rows(), cols = cond.cols();
  for (const ArgValue& b : branches) {
    rows = std::max(rows, b.rows());
    cols = std::max(cols, b.cols());
  }
  if (std::uint64_t{rows} * cols > kMaxCells) return CellError::Num;
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t i = 0; i < rows; ++i) {
    for (std::uint32_t j = 0; j < cols; ++j) {
      auto truth = functions::to_bool(cond.broadcast_at(i, j));
      if (const CellError* e = std::get_if<CellError>(&truth)) {
        out.push_back(CellValue::from_error(*e));
      } else {
        out.push_back(branches[std::get<bool>(truth) ? 0 : 1].broadcast_at(i, j));
      }
    }
  }
  return LocalBinding(ArgValue::matrix(rows, cols, std::move(out)));
}

EvalResult eval_if(const Expr::Call& call, const CellKey& cur, EvalContext& ctx, const Env& env) {
  if (!ctx.array_context) {
    if (auto one = intersect_reference(call.args[0], cur, ctx)) {
      auto truth = functions::to_bool(one->scalar());
      if (const CellError* err = std::get_if<CellError>(&truth)) return *err;
      const std::size_t branch = std::get<bool>(truth) ? 1 : 2;
      if (call.args.size() <= branch) return value_of(CellValue::from_bool(branch == 1));
      return eval_binding(call.args[branch], cur, ctx, env);
    }
  }
  EvalResult cond = eval_binding(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&cond)) return *err;
  const LocalBinding& b = std::get<LocalBinding>(cond);
  if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
  CellValue scalar;
  if (const ArgValue* v = std::get_if<ArgValue>(&b)) {
    if (v->is_matrix() && v->size() > 1 && (ctx.array_context || !written_reference(call.args[0]))) {
      return eval_if_lifted(call, *v, cur, ctx, env);
    }
    scalar = v->as_scalar();
  }
  auto truth = functions::to_bool(scalar);
  if (const CellError* err = std::get_if<CellError>(&truth)) return *err;
  if (std::get<bool>(truth)) {
    if (call.args.size() == 1) return value_of(CellValue::from_bool(true));
    return eval_binding(call.args[1], cur, ctx, env);
  }
  if (call.args.size() <= 2) return value_of(CellValue::from_bool(false));
  return eval_binding(call.args[2], cur, ctx, env);
}

EvalResult eval_let(const Expr::Call& call, const CellKey& cur, EvalContext& ctx, const Env& env) {
  const std::size_t n = call.args.size();
  if (n < 3 || n % 2 == 0) return CellError::Value;
  Env scope = env;
  for (std::size_t i = 0; i + 1 < n; i += 2) {
    const auto* name = call.args[i].as<Expr::Name>();
    if (!name || name->slot == parser::kNoSlot) return CellError::Value;
    EvalResult value = eval_binding(call.args[i + 1], cur, ctx, scope);
    if (const CellError* err = std::get_if<CellError>(&value)) return *err;
    scope = bind(std::move(scope), name->slot, std::get<LocalBinding>(std::move(value)));
  }
  return eval_binding(call.args[n - 1], cur, ctx, scope);
}

EvalResult eval_lambda(const Expr::Call& call, const Env& env) {
  if (call.args.empty()) return CellError::Value;
  LambdaValue lambda{{}, &call.args.back(), env};
  for (std::size_t i = 0; i + 1 < call.args.size(); ++i) {
    const auto* name = call.args[i].as<Expr::Name>();
    if (!name || name->slot == parser::kNoSlot) return CellError::Value;
    lambda.params.push_back(name->slot);
  }
  return LocalBinding(std::move(lambda));
}

EvalResult eval_is_omitted(const Expr::Call& call, const Env& env) {
  bool omitted = false;
  if (!call.args.empty()) {
    const Expr& a = call.args[0];
    if (a.kind() == Expr::Kind::Missing) {
      omitted = true;
    } else if (const auto* name = a.as<Expr::Name>(); name && name->slot != parser::kNoSlot) {
      const LocalBinding* b = lookup(env, name->slot);
      omitted = b && std::holds_alternative<Omitted>(*b);
    }
  }
  return value_of(CellValue::from_bool(omitted));
}


// Sets the array context for the life of a scope, restoring the one before.
class ArrayContextScope {
 public:
  ArrayContextScope(EvalContext& ctx, bool on) : ctx_(ctx), before_(ctx.array_context) { ctx.array_context = on; }
  ~ArrayContextScope() { ctx_.array_context = before_; }
  ArrayContextScope(const ArrayContextScope&) = delete;
  ArrayContextScope& operator=(const ArrayContextScope&) = delete;

 private:
  EvalContext& ctx_;
  bool before_;
};

// An argument where one value is wanted: a range written there reads the cell that meets the
// formula's row or column, anything else is evaluated as it stands.
[[gnu::noinline]] std::variant<ArgValue, CellError> one_value_arg(const Expr& a, const CellKey& cur, EvalContext& ctx,
                                                                  const Env& env) {
  if (auto one = intersect_reference(a, cur, ctx)) return std::move(*one);
  return eval_arg(a, cur, ctx, env);
}

// The call's arguments into `args`, the first error met ending the reading. Kept apart from
// the call so that the loop stays small.
std::optional<CellError> read_args(const Expr::Call& call, const functions::FunctionRow* row, const CellKey& cur,
                                   EvalContext& ctx, const Env& env, std::vector<ArgValue>& args,
                                   std::uint64_t& as_written) {
  // Where one value is wanted outside an array context a range meets the formula's row.
  const bool intersecting = row && !ctx.array_context;
  const ArrayContextScope scope(ctx, ctx.array_context || call.array_arguments);
  for (const Expr& a : call.args) {
    const std::size_t i = args.size();
    const bool one_value =
        intersecting && (i < 64 ? (call.one_value_ranges >> i & 1) != 0 : functions::wants_one_value(*row, i));
    if (!one_value && i < 64 && !ctx.array_context && written_reference(a)) as_written |= std::uint64_t{1} << i;
    // INDEX over a comparison or arithmetic of ranges takes its whole array (MATCH(TRUE,
    // INDEX(A1:A9>5,0),0) without an array formula), as the other spreadsheets do.
    if (i == 0 && call.array_first_argument && !ctx.array_context &&
        (a.kind() == Expr::Kind::Binary || a.kind() == Expr::Kind::Unary)) {
      const ArrayContextScope whole(ctx, true);
      auto v = eval_arg(a, cur, ctx, env);
      if (const CellError* err = std::get_if<CellError>(&v)) return *err;
      args.push_back(std::get<ArgValue>(std::move(v)));
      continue;
    }
    auto v = one_value ? one_value_arg(a, cur, ctx, env) : eval_arg(a, cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    args.push_back(std::get<ArgValue>(std::move(v)));
  }
  return std::nullopt;
}

// SINGLE, as files store the @ of newer formulas: a reference gives its cell in the formula's
// row or column (#VALUE! when it crosses neither), an array its first element.
[[gnu::noinline]] EvalResult eval_single(const Expr& a, const CellKey& cur, EvalContext& ctx, const Env& env) {
  if (auto met = meet_reference(a, cur, ctx)) return std::move(*met);
  auto v = eval_arg(a, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&v)) return *err;
  return value_of(std::get<ArgValue>(v).as_scalar());
}

// SUMIF and AVERAGEIF add the block of the criteria range's size that starts at the sum
// range's top-left cell, whatever size the sum range was written with (SUMIF(A1:A6,"x",B1)
// adds B1:B6). Null when the sum range is written at that size already, or is no reference.
[[gnu::noinline]] std::optional<Expr> resized_sum_range(const Expr::Call& call) {
  const auto extent = [](const Expr& e) -> std::optional<std::pair<std::uint32_t, std::uint32_t>> {
    const auto span = [](std::uint32_t a, std::uint32_t b) { return b == parser::kOpenEnd ? b : b - a; };
    if (e.as<Expr::CellRef>()) return std::pair<std::uint32_t, std::uint32_t>{0, 0};
    if (const auto* r = e.as<Expr::Range>()) return std::pair{span(r->start_row, r->end_row), span(r->start_col, r->end_col)};
    return std::nullopt;
  };
  const auto criteria = extent(call.args[0]);
  const auto written = extent(call.args[2]);
  if (!criteria || !written || *criteria == *written) return std::nullopt;
  Expr::Range block;
  if (const auto* c = call.args[2].as<Expr::CellRef>()) {
    block = {c->sheet, c->row, c->col, c->row, c->col, c->sheet_index};
  } else {
    block = *call.args[2].as<Expr::Range>();
  }
  const auto end = [](std::uint32_t start, std::uint32_t span, std::uint64_t limit) {
    if (span == parser::kOpenEnd) return span;
    return static_cast<std::uint32_t>(std::min<std::uint64_t>(std::uint64_t{start} + span, limit - 1));
  };
  block.end_row = end(block.start_row, criteria->first, kSheetRows);
  block.end_col = end(block.start_col, criteria->second, kSheetCols);
  return Expr{std::move(block)};
}

EvalResult ordinary_call(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                         const Env& env) {
  const functions::FunctionRow* row =
      call.target == functions::kNoFunction ? nullptr : &functions::function_row(call.target);
  if (!row && call.args.size() == 1 && call.name == "SINGLE") return eval_single(call.args[0], cur, ctx, env);
  std::vector<ArgValue> args;
  args.reserve(call.args.size());
  std::uint64_t as_written = 0;
  if (const auto err = read_args(call, row, cur, ctx, env, args, as_written)) return *err;
  if (!row) return value_of(CellValue::from_error(CellError::Name));
  if (args.size() == 3 && (row->name == "SUMIF" || row->name == "AVERAGEIF")) {
    if (auto block = resized_sum_range(call)) {
      auto v = eval_arg(*block, cur, ctx, env);
      if (const CellError* err = std::get_if<CellError>(&v)) return *err;
      args[2] = std::get<ArgValue>(std::move(v));
    }
  }
  bool lifted = false;
  functions::FnResult result = functions::run_function(*row, args, as_written, &lifted);
  if (lifted || ((call.array_routed || ctx.array_context) && row->shape == functions::Shape::Array)) {
    // An error value, as any function's: IFERROR(INDEX(A:A,MATCH(x,B:B,0)),"") and ISERROR see it.
    if (const CellError* err = std::get_if<CellError>(&result)) return value_of(CellValue::from_error(*err));
    return LocalBinding(std::get<ArgValue>(std::move(result)));
  }
  if (const CellError* err = std::get_if<CellError>(&result)) {
    return value_of(CellValue::from_error(*err));
  }
  const ArgValue& v = std::get<ArgValue>(result);
  if (v.is_scalar()) return LocalBinding(std::get<ArgValue>(std::move(result)));
  return value_of(v.as_scalar());
}

}  // namespace

EvalResult eval_call_binding(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                             const Env& env) {
  if (call.local_slot != parser::kNoSlot && env) {
    if (const LocalBinding* b = lookup(env, call.local_slot)) {
      if (const auto* lambda = std::get_if<LambdaValue>(b)) {
        return invoke_lambda_on(*lambda, call.args, cur, ctx, env);
      }
    }
  }
  switch (call.form) {
    case SpecialForm::None:
      return ordinary_call(call, cur, ctx, env);
    case SpecialForm::If:
      return eval_if(call, cur, ctx, env);
    case SpecialForm::Let:
      return eval_let(call, cur, ctx, env);
    case SpecialForm::Lambda:
      return eval_lambda(call, env);
    case SpecialForm::IsOmitted:
      return eval_is_omitted(call, env);
    case SpecialForm::Map:
    case SpecialForm::Reduce:
    case SpecialForm::Scan:
    case SpecialForm::ByRow:
    case SpecialForm::ByCol:
    case SpecialForm::MakeArray:
      return eval_lambda_helper(call, cur, ctx, env);
    case SpecialForm::Row:
    case SpecialForm::Column:
    case SpecialForm::Rows:
    case SpecialForm::Columns:
    case SpecialForm::Areas:
    case SpecialForm::Sheet:
    case SpecialForm::Sheets:
    case SpecialForm::IsRef:
    case SpecialForm::IsFormula:
    case SpecialForm::FormulaText:
    case SpecialForm::Indirect:
    case SpecialForm::Union:
      return eval_reference_form(call, cur, ctx, env);
    case SpecialForm::ModeMult:
      return eval_mode_mult(call, cur, ctx, env);
    case SpecialForm::Subtotal:
      return eval_subtotal(call, cur, ctx, env);
    case SpecialForm::Aggregate:
      return eval_aggregate(call, cur, ctx, env);
    case SpecialForm::Offset:
      return eval_offset(call, cur, ctx, env);
    case SpecialForm::Cell:
      return eval_cell_info(call, cur, ctx, env);
    case SpecialForm::Info:
      return eval_system_info(call, cur, ctx, env);
    case SpecialForm::GroupBy:
      return eval_groupby(call, cur, ctx, env);
    case SpecialForm::PivotBy:
      return eval_pivotby(call, cur, ctx, env);
    default:
      // Every form is served above.
      return value_of(CellValue::from_error(CellError::Name));
  }
}

EvalResult invoke_lambda_on(const LambdaValue& lambda, const std::vector<Expr>& arg_exprs,
                            const CellKey& cur, EvalContext& ctx, const Env& env) {
  std::vector<LocalBinding> args;
  args.reserve(arg_exprs.size());
  for (const Expr& a : arg_exprs) {
    if (a.kind() == Expr::Kind::Missing) {
      args.emplace_back(Omitted{});
      continue;
    }
    EvalResult r = eval_binding(a, cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&r)) return *err;
    args.push_back(std::get<LocalBinding>(std::move(r)));
  }
  return invoke_lambda(lambda, std::move(args), cur, ctx);
}

}  // namespace velmora_formula::engine
