// GROUPBY and PIVOTBY: values summarised by the distinct keys of one or two
// key columns, with an aggregation named (English or Turkish) or a lambda.
// Groups keep the order in which their keys first appear.
#include <unordered_map>

#include "../text_case.h"
#include "../unicode.h"
#include "context.h"
#include "reference_forms.h"
#include "velmora/formula/function_names.h"
#include "velmora/formula/function_table.h"
#include "velmora/formula/locale.h"

namespace velmora_formula::engine {

namespace {

struct AggMode {
  std::string name;                   // Named: upper-case English name (empty for a lambda)
  std::optional<LambdaValue> lambda;  // Lambda
};

AggMode named(std::string_view text) {
  const std::string_view trimmed = unicode::trim_white_space(text);
  const std::string upper = locale::turkish_upper(trimmed);
  std::string name(trimmed);
  for (const locale::FunctionName& row : locale::function_names()) {
    if (!row.turkish.empty() && (row.turkish == upper || row.turkish_second == upper)) {
      name = std::string(row.english);
      break;
    }
  }
  for (char& ch : name) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  }
  return {std::move(name), std::nullopt};
}

std::variant<AggMode, CellError> resolve_agg_mode(const Expr& e, const CellKey& cur,
                                                  EvalContext& ctx, const Env& env) {
  if (const auto* t = e.as<Expr::Text>()) return named(t->value);
  if (const auto* n = e.as<Expr::Name>()) {
    if (n->slot != parser::kNoSlot) {
      if (const LocalBinding* b = lookup(env, n->slot)) {
        if (const auto* l = std::get_if<LambdaValue>(b)) return AggMode{{}, *l};
      }
    }
    return named(n->name);
  }
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  LocalBinding& b = std::get<LocalBinding>(r);
  if (auto* l = std::get_if<LambdaValue>(&b)) return AggMode{{}, std::move(*l)};
  if (std::holds_alternative<Omitted>(b)) return CellError::Value;
  const CellValue v = std::get<ArgValue>(b).as_scalar();
  if (v.is_error()) return v.error();
  return named(v.as_display_string());
}

using Column = std::vector<CellValue>;

// A cell of the summary with nothing in it: the empty text, since a blank in a
// formula's result shows as 0.
CellValue gap() { return CellValue::from_text(""); }

std::variant<CellValue, CellError> apply_agg_mode(const AggMode& mode, const Column& group,
                                                  const Column& all, const CellKey& cur,
                                                  EvalContext& ctx) {
  if (group.empty()) return gap();
  const auto n = static_cast<std::uint32_t>(group.size());
  if (mode.lambda) {
    std::vector<LocalBinding> args;
    args.emplace_back(ArgValue::matrix(n, 1, group));
    EvalResult r = invoke_lambda(*mode.lambda, std::move(args), cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&r)) return *err;
    const LocalBinding& b = std::get<LocalBinding>(r);
    if (const ArgValue* v = std::get_if<ArgValue>(&b)) return v->as_scalar();
    return CellValue::from_error(CellError::Value);
  }
  std::vector<ArgValue> args;
  args.push_back(ArgValue::matrix(n, 1, group));
  if (mode.name == "PERCENTOF") {
    args.push_back(ArgValue::matrix(static_cast<std::uint32_t>(all.size()), 1, all));
  }
  auto r = functions::call_function_inner(mode.name, args);
  if (const CellError* err = std::get_if<CellError>(&r)) return CellValue::from_error(*err);
  return std::get<CellValue>(std::move(r));
}

// Keys in order of first appearance; equal when their lower-cased display texts are.
struct Groups {
  std::vector<CellValue> keys;
  std::unordered_map<std::string, std::size_t> index;
  std::size_t of(const CellValue& key) {
    auto [it, fresh] = index.emplace(detail::lower_text(key.as_display_string()), keys.size());
    if (fresh) keys.push_back(key);
    return it->second;
  }
};

// A one-column argument's values; nullopt when it is not one column of at least one row.
std::optional<Column> one_column(const ArgValue& a) {
  if (a.cols() != 1 || a.rows() == 0) return std::nullopt;
  return a.iter_values();
}

std::variant<Column, CellError> field_of_binding(const Expr& e, const CellKey& cur,
                                                 EvalContext& ctx, const Env& env) {
  if (e.kind() == Expr::Kind::Missing) return Column(1);
  EvalResult r = eval_binding(e, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&r)) return *err;
  const LocalBinding& b = std::get<LocalBinding>(r);
  if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
  if (std::holds_alternative<Omitted>(b)) return Column(1);
  auto col = one_column(std::get<ArgValue>(b));
  if (!col) return CellError::Value;
  return std::move(*col);
}

std::variant<bool, CellError> total_flag(const Expr::Call& call, std::size_t i, const CellKey& cur,
                                         EvalContext& ctx, const Env& env) {
  if (call.args.size() <= i || call.args[i].kind() == Expr::Kind::Missing) return true;
  auto n = functions::to_number(eval_expr(call.args[i], cur, ctx, env));
  if (const CellError* err = std::get_if<CellError>(&n)) return *err;
  const double x = std::get<double>(n);
  return x >= 1 || x <= -1;  // truncated toward zero, not 0
}

}  // namespace

EvalResult eval_groupby(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                        const Env& env) {
  if (call.args.size() < 3) return CellError::Value;
  Column fields[2];
  for (int i = 0; i < 2; ++i) {
    auto v = eval_arg(call.args[i], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    auto col = one_column(std::get<ArgValue>(v));
    if (!col) return CellError::Value;
    fields[i] = std::move(*col);
  }
  const Column& keys = fields[0];
  const Column& values = fields[1];
  if (keys.size() != values.size()) return CellError::Value;
  Groups groups;
  std::vector<Column> members;
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::size_t g = groups.of(keys[i]);
    if (g == members.size()) members.emplace_back();
    members[g].push_back(values[i]);
  }
  auto mode = resolve_agg_mode(call.args[2], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&mode)) return *err;
  std::vector<CellValue> out;
  for (std::size_t g = 0; g < members.size(); ++g) {
    auto v = apply_agg_mode(std::get<AggMode>(mode), members[g], values, cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    out.push_back(groups.keys[g]);
    out.push_back(std::get<CellValue>(std::move(v)));
  }
  return LocalBinding(ArgValue::matrix(static_cast<std::uint32_t>(members.size()), 2, std::move(out)));
}

EvalResult eval_pivotby(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                        const Env& env) {
  if (call.args.size() < 4) return CellError::Value;
  Column fields[3];
  for (int i = 0; i < 3; ++i) {
    auto v = field_of_binding(call.args[i], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&v)) return *err;
    fields[i] = std::get<Column>(std::move(v));
  }
  const Column& values = fields[2];
  if (fields[0].size() != values.size() || fields[1].size() != values.size()) {
    return CellError::Value;
  }
  auto resolved = resolve_agg_mode(call.args[3], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&resolved)) return *err;
  const AggMode& mode = std::get<AggMode>(resolved);
  auto total_row = total_flag(call, 5, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&total_row)) return *err;
  auto total_col = total_flag(call, 7, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&total_col)) return *err;
  const bool with_row = std::get<bool>(total_row), with_col = std::get<bool>(total_col);

  Groups rows, cols;
  std::vector<std::size_t> row_of(values.size()), col_of(values.size());
  for (std::size_t i = 0; i < values.size(); ++i) {
    row_of[i] = rows.of(fields[0][i]);
    col_of[i] = cols.of(fields[1][i]);
  }
  const std::size_t R = rows.keys.size(), C = cols.keys.size();
  std::vector<Column> cells(R * C);
  for (std::size_t i = 0; i < values.size(); ++i) cells[row_of[i] * C + col_of[i]].push_back(values[i]);

  const std::size_t height = R + 1 + (with_row ? 1 : 0), width = C + 1 + (with_col ? 1 : 0);
  if (height * width > kMaxCells) return CellError::Num;
  std::vector<CellValue> out;
  out.reserve(height * width);
  std::optional<CellError> failed;
  auto aggregate = [&](const Column& group) {
    auto v = apply_agg_mode(mode, group, values, cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&v)) {
      if (!failed) failed = *err;
      out.push_back(gap());
      return;
    }
    out.push_back(std::get<CellValue>(std::move(v)));
  };
  out.push_back(gap());
  for (const CellValue& k : cols.keys) out.push_back(k);
  if (with_col) out.push_back(CellValue::from_text("Total"));
  for (std::size_t r = 0; r < R; ++r) {
    out.push_back(rows.keys[r]);
    Column whole_row;
    for (std::size_t c = 0; c < C; ++c) {
      const Column& cell = cells[r * C + c];
      aggregate(cell);
      whole_row.insert(whole_row.end(), cell.begin(), cell.end());
    }
    if (with_col) aggregate(whole_row);
    if (failed) return *failed;
  }
  if (with_row) {
    out.push_back(CellValue::from_text("Total"));
    for (std::size_t c = 0; c < C; ++c) {
      Column whole_col;
      for (std::size_t r = 0; r < R; ++r) {
        const Column& cell = cells[r * C + c];
        whole_col.insert(whole_col.end(), cell.begin(), cell.end());
      }
      aggregate(whole_col);
    }
    if (with_col) aggregate(values);
    if (failed) return *failed;
  }
  return LocalBinding(ArgValue::matrix(static_cast<std::uint32_t>(height),
                                       static_cast<std::uint32_t>(width), std::move(out)));
}

}  // namespace velmora_formula::engine
