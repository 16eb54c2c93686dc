// Applying a lambda, and MAP, REDUCE, SCAN, BYROW, BYCOL and MAKEARRAY.
#include <cmath>

#include "context.h"

namespace velmora_formula::engine {

namespace {

using parser::SpecialForm;
constexpr std::uint32_t kMaxLambdaDepth = 31;
constexpr std::uint64_t kMaxHelperCells = 50000;

// An array argument: a lambda fails, the omitted marker is one Empty.
std::variant<ArgValue, CellError> array_arg(const Expr& e, const CellKey& cur, EvalContext& ctx,
                                            const Env& env) {
  return eval_arg(e, cur, ctx, env);
}

// The lambda a helper applies, which must take as many parameters as the helper gives it:
// another count is an error, not parameters left omitted.
std::variant<LambdaValue, CellError> lambda_arg(const Expr& e, std::size_t params, const CellKey& cur,
                                                EvalContext& ctx, const Env& env) {
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  auto* lambda = std::get_if<LambdaValue>(&std::get<LocalBinding>(r));
  if (!lambda || lambda->params.size() != params) return CellError::Value;
  return std::move(*lambda);
}

// The element a lambda call leaves in a result array. An array of more than one cell has no
// place there: the helper's whole answer is an error (the other widely used program's #CALC!,
// which its files store as #VALUE!), not the array's first cell.
std::variant<CellValue, CellError> element_of(const LocalBinding& b, bool lenient) {
  if (const ArgValue* v = std::get_if<ArgValue>(&b)) {
    if (v->rows() * std::uint64_t{v->cols()} > 1) return CellError::Value;
    return v->as_scalar();
  }
  if (lenient && std::holds_alternative<Omitted>(b)) return CellValue();
  return CellValue::from_error(CellError::Value);
}

LocalBinding scalar_binding(CellValue v) { return LocalBinding(ArgValue(std::move(v))); }

EvalResult matrix_result(std::uint32_t rows, std::uint32_t cols, std::vector<CellValue> values) {
  return LocalBinding(ArgValue::matrix(rows, cols, std::move(values)));
}

EvalResult eval_map(const Expr::Call& call, const CellKey& cur, EvalContext& ctx, const Env& env) {
  if (call.args.size() < 2) return CellError::Value;
  auto lambda = lambda_arg(call.args.back(), call.args.size() - 1, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&lambda)) return *err;
  std::vector<ArgValue> arrays;
  std::uint32_t rows = 0, cols = 0;
  for (std::size_t i = 0; i + 1 < call.args.size(); ++i) {
    auto a = array_arg(call.args[i], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&a)) return *err;
    arrays.push_back(std::get<ArgValue>(std::move(a)));
    rows = std::max(rows, arrays.back().rows());
    cols = std::max(cols, arrays.back().cols());
  }
  if (rows == 0 || cols == 0 || std::uint64_t{rows} * cols > kMaxHelperCells) return CellError::Num;
  static const CellValue kNa = CellValue::from_error(CellError::Na);
  std::vector<CellValue> out;
  out.reserve(std::size_t{rows} * cols);
  for (std::uint32_t r = 0; r < rows; ++r) {
    for (std::uint32_t c = 0; c < cols; ++c) {
      std::vector<LocalBinding> args;
      args.reserve(arrays.size());
      for (const ArgValue& a : arrays) {
        if (r < a.rows() && c < a.cols()) {
          args.push_back(scalar_binding(a.at(r, c)));
        } else if (a.rows() == 1 && a.cols() == 1) {
          args.push_back(scalar_binding(a.at(0, 0)));
        } else {
          args.push_back(scalar_binding(kNa));
        }
      }
      EvalResult res = invoke_lambda(std::get<LambdaValue>(lambda), std::move(args), cur, ctx);
      if (const CellError* err = std::get_if<CellError>(&res)) return *err;
      auto element = element_of(std::get<LocalBinding>(res), true);
      if (const CellError* err = std::get_if<CellError>(&element)) return *err;
      out.push_back(std::get<CellValue>(std::move(element)));
    }
  }
  return matrix_result(rows, cols, std::move(out));
}

// REDUCE and SCAN share the walk; SCAN keeps every accumulator.
EvalResult eval_fold(const Expr::Call& call, bool scan, const CellKey& cur, EvalContext& ctx,
                     const Env& env) {
  if (call.args.size() != 3) return CellError::Value;
  LocalBinding acc = scalar_binding(CellValue());
  if (call.args[0].kind() != Expr::Kind::Missing) {
    EvalResult init = eval_binding(call.args[0], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&init)) return *err;
    acc = std::get<LocalBinding>(std::move(init));
  }
  auto array = array_arg(call.args[1], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&array)) return *err;
  auto lambda = lambda_arg(call.args[2], 2, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&lambda)) return *err;
  const ArgValue& a = std::get<ArgValue>(array);
  std::vector<CellValue> out;
  for (std::size_t i = 0; i < a.size(); ++i) {
    std::vector<LocalBinding> args;
    args.push_back(std::move(acc));
    args.push_back(scalar_binding(a.at(i)));
    EvalResult res = invoke_lambda(std::get<LambdaValue>(lambda), std::move(args), cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&res)) return *err;
    acc = std::get<LocalBinding>(std::move(res));
    if (scan) {
      auto element = element_of(acc, true);
      if (const CellError* err = std::get_if<CellError>(&element)) return *err;
      out.push_back(std::get<CellValue>(std::move(element)));
    }
  }
  if (scan) return matrix_result(a.rows(), a.cols(), std::move(out));
  return acc;
}

EvalResult eval_by_axis(const Expr::Call& call, bool by_row, const CellKey& cur, EvalContext& ctx,
                        const Env& env) {
  if (call.args.size() != 2) return CellError::Value;
  auto array = array_arg(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&array)) return *err;
  auto lambda = lambda_arg(call.args[1], 1, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&lambda)) return *err;
  const ArgValue& a = std::get<ArgValue>(array);
  const std::uint32_t n = by_row ? a.rows() : a.cols();
  std::vector<CellValue> out;
  out.reserve(n);
  for (std::uint32_t k = 0; k < n; ++k) {
    std::vector<CellValue> line;
    if (by_row) {
      for (std::uint32_t c = 0; c < a.cols(); ++c) line.push_back(a.at(k, c));
    } else {
      for (std::uint32_t r = 0; r < a.rows(); ++r) line.push_back(a.at(r, k));
    }
    const std::uint32_t len = static_cast<std::uint32_t>(line.size());
    std::vector<LocalBinding> args;
    args.emplace_back(by_row ? ArgValue::matrix(1, len, std::move(line))
                             : ArgValue::matrix(len, 1, std::move(line)));
    EvalResult res = invoke_lambda(std::get<LambdaValue>(lambda), std::move(args), cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&res)) return *err;
    auto element = element_of(std::get<LocalBinding>(res), false);
    if (const CellError* err = std::get_if<CellError>(&element)) return *err;
    out.push_back(std::get<CellValue>(std::move(element)));
  }
  return by_row ? matrix_result(n, 1, std::move(out)) : matrix_result(1, n, std::move(out));
}

std::variant<std::int64_t, CellError> count_arg(const Expr& e, const CellKey& cur,
                                                EvalContext& ctx, const Env& env) {
  auto n = functions::to_number(eval_expr(e, cur, ctx, env));
  if (const CellError* err = std::get_if<CellError>(&n)) return *err;
  return functions::saturate_i64(std::trunc(std::get<double>(n)));
}

EvalResult eval_makearray(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env) {
  if (call.args.size() != 3) return CellError::Value;
  auto rows = count_arg(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&rows)) return *err;
  auto cols = count_arg(call.args[1], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&cols)) return *err;
  const std::int64_t r = std::get<std::int64_t>(rows), c = std::get<std::int64_t>(cols);
  if (r < 1 || c < 1) return CellError::Value;
  if (static_cast<double>(r) * static_cast<double>(c) > kMaxHelperCells) return CellError::Num;
  auto lambda = lambda_arg(call.args[2], 2, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&lambda)) return *err;
  std::vector<CellValue> out;
  out.reserve(static_cast<std::size_t>(r * c));
  for (std::int64_t i = 1; i <= r; ++i) {
    for (std::int64_t j = 1; j <= c; ++j) {
      std::vector<LocalBinding> args;
      args.push_back(scalar_binding(CellValue::from_number(static_cast<double>(i))));
      args.push_back(scalar_binding(CellValue::from_number(static_cast<double>(j))));
      EvalResult res = invoke_lambda(std::get<LambdaValue>(lambda), std::move(args), cur, ctx);
      if (const CellError* err = std::get_if<CellError>(&res)) return *err;
      auto element = element_of(std::get<LocalBinding>(res), false);
      if (const CellError* err = std::get_if<CellError>(&element)) return *err;
      out.push_back(std::get<CellValue>(std::move(element)));
    }
  }
  return matrix_result(static_cast<std::uint32_t>(r), static_cast<std::uint32_t>(c),
                       std::move(out));
}

}  // namespace

EvalResult invoke_lambda(const LambdaValue& lambda, std::vector<LocalBinding> args,
                         const CellKey& cur, EvalContext& ctx) {
  if (ctx.lambda_depth > kMaxLambdaDepth) return CellError::Value;
  // More arguments than parameters is the call's error value, which IFERROR and ISERROR see.
  if (args.size() > lambda.params.size()) return value_of(CellValue::from_error(CellError::Value));
  Env scope = lambda.env;
  for (std::size_t i = 0; i < lambda.params.size(); ++i) {
    scope = bind(std::move(scope), lambda.params[i],
                 i < args.size() ? std::move(args[i]) : LocalBinding(Omitted{}));
  }
  ++ctx.lambda_depth;
  EvalResult result = eval_binding(*lambda.body, cur, ctx, scope);
  --ctx.lambda_depth;
  return result;
}

// A helper's error (a count, a size, an array of arrays, a lambda of the wrong shape) is its
// error value, as any function's: IFERROR(BYROW(A1:B3,LAMBDA(r,r)),"") and ISERROR see it.
EvalResult eval_lambda_helper(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                              const Env& env) {
  EvalResult result = [&] {
    switch (call.form) {
      case SpecialForm::Map:
        return eval_map(call, cur, ctx, env);
      case SpecialForm::Reduce:
        return eval_fold(call, false, cur, ctx, env);
      case SpecialForm::Scan:
        return eval_fold(call, true, cur, ctx, env);
      case SpecialForm::ByRow:
        return eval_by_axis(call, true, cur, ctx, env);
      case SpecialForm::ByCol:
        return eval_by_axis(call, false, cur, ctx, env);
      default:
        return eval_makearray(call, cur, ctx, env);
    }
  }();
  if (const CellError* err = std::get_if<CellError>(&result)) return value_of(CellValue::from_error(*err));
  return result;
}

}  // namespace velmora_formula::engine
