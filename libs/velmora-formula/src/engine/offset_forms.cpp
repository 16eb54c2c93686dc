// OFFSET, which reads a block at a distance from a reference, CELL,
// which answers questions about one cell, and INFO, about the host.
#include <cmath>
#include <limits>

#include "../unicode.h"
#include "context.h"
#include "reference_forms.h"
#include "velmora/model/workbook/cell_ref.h"

namespace velmora_formula::engine {

namespace {

// Truncated toward zero, saturating at the ends of 64 bits (NaN is 0).
std::int64_t truncated_i64(double x) {
  if (std::isnan(x)) return 0;
  if (x >= 9.2e18) return std::numeric_limits<std::int64_t>::max();
  if (x <= -9.2e18) return std::numeric_limits<std::int64_t>::min();
  return static_cast<std::int64_t>(std::trunc(x));
}

std::variant<std::int64_t, CellError> integer_arg(const Expr& e, const CellKey& cur,
                                                  EvalContext& ctx, const Env& env) {
  auto n = functions::to_number(eval_expr(e, cur, ctx, env));
  if (const CellError* err = std::get_if<CellError>(&n)) return *err;
  return truncated_i64(std::get<double>(n));
}

// CELL's and INFO's first argument, trimmed and with ASCII letters lower-cased.
std::variant<std::string, CellError> info_type(const Expr& e, const CellKey& cur,
                                               EvalContext& ctx, const Env& env) {
  CellValue v;
  if (e.kind() != Expr::Kind::Missing) {
    EvalResult r = eval_binding(e, cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&r)) return *err;
    const LocalBinding& b = std::get<LocalBinding>(r);
    if (std::holds_alternative<LambdaValue>(b)) return CellError::Value;
    if (const ArgValue* a = std::get_if<ArgValue>(&b)) v = a->as_scalar();
  }
  if (v.is_error()) return v.error();
  std::string text(unicode::trim_white_space(v.as_display_string()));
  for (char& ch : text) {
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  }
  return text;
}

EvalResult text(std::string s) { return value_of(CellValue::from_text(std::move(s))); }
EvalResult number(double n) { return value_of(CellValue::from_number(n)); }

}  // namespace

AreaResult offset_area(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                       const Env& env) {
  if (call.args.size() < 3) return CellError::Value;
  auto base = area_of(call.args[0], cur, ctx, env);
  if (!base) return CellError::Value;
  if (const CellError* err = std::get_if<CellError>(&*base)) return *err;
  const Area& a = std::get<Area>(*base);
  if (!a.sheet) return CellError::Ref;
  std::int64_t values[4] = {0, 0, area_height(a, ctx), area_width(a, ctx)};
  for (std::size_t i = 1; i < 5 && i < call.args.size(); ++i) {
    if (i >= 3 && call.args[i].kind() == Expr::Kind::Missing) continue;
    auto n = integer_arg(call.args[i], cur, ctx, env);
    if (const CellError* err = std::get_if<CellError>(&n)) return *err;
    values[i - 1] = std::get<std::int64_t>(n);
  }
  const auto [rows, cols, height, width] = values;
  constexpr std::int64_t kLast = 0xFFFFFFFFll;
  // Saturating: a distance near the 64-bit ends stays out of range either way.
  auto shifted = [](std::int64_t base, std::int64_t by) {
    if (by > kLast) return kLast + 1;
    if (by < -kLast) return std::int64_t{-1};
    return base + by;
  };
  const std::int64_t top = shifted(a.r1, rows), left = shifted(a.c1, cols);
  // A negative size is no size (#VALUE!); a zero one, like a block off the sheet, no cell (#REF!).
  if (height < 0 || width < 0) return CellError::Value;
  if (top < 0 || left < 0 || height == 0 || width == 0) return CellError::Ref;
  if (height > static_cast<std::int64_t>(kMaxCells) || width > static_cast<std::int64_t>(kMaxCells) ||
      height * width > static_cast<std::int64_t>(kMaxCells)) {
    return CellError::Num;
  }
  // Rows and columns are 32-bit: a block past them lies off the sheet.
  if (top + height - 1 > kLast || left + width - 1 > kLast) return CellError::Ref;
  return Area{a.sheet, static_cast<std::uint32_t>(top), static_cast<std::uint32_t>(left),
              static_cast<std::uint32_t>(top + height - 1), static_cast<std::uint32_t>(left + width - 1)};
}

// Its errors are values, as a reference that cannot be built is (IFERROR sees them).
EvalResult eval_offset(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                       const Env& env) {
  AreaResult area = offset_area(call, cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&area)) return value_of(CellValue::from_error(*err));
  return read_area(std::get<Area>(area), ctx);
}

EvalResult eval_cell_info(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env) {
  if (call.args.empty()) return CellError::Value;
  auto type = info_type(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&type)) return *err;
  const std::string& t = std::get<std::string>(type);
  CellKey cell = cur;
  if (call.args.size() > 1 && call.args[1].kind() != Expr::Kind::Missing) {
    auto area = area_of(call.args[1], cur, ctx, env);
    if (!area) return CellError::Value;
    if (const CellError* err = std::get_if<CellError>(&*area)) return *err;
    const Area& a = std::get<Area>(*area);
    if (!a.sheet) return CellError::Ref;
    cell = {*a.sheet, a.r1, a.c1};
  }
  if (t == "row") return number(cell.row + 1.0);
  if (t == "col") return number(cell.col + 1.0);
  if (t == "format") return text("G");
  if (t == "address") {
    return text("$" + velmora_model::calc::col_index_to_label(cell.col) + "$" +
                std::to_string(std::uint64_t{cell.row} + 1));
  }
  if (t == "filename") {
    return text("[Velmora]" + (cell.sheet < ctx.sheet_names.size() ? ctx.sheet_names[cell.sheet]
                                                                    : std::string("Sheet1")));
  }
  if (t == "type") {
    const CellValue v = evaluate_key(cell, ctx);
    return text(v.is_empty() ? "b" : v.is_text() ? "l" : "v");
  }
  if (t == "contents") return value_of(evaluate_key(cell, ctx));
  return CellError::Value;
}

EvalResult eval_system_info(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                            const Env& env) {
  if (call.args.empty()) return CellError::Value;
  auto type = info_type(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&type)) return *err;
  const std::string& t = std::get<std::string>(type);
  if (t == "osversion") return text("macos");
  if (t == "release") return text("16.0");
  if (t == "numfile") return number(static_cast<double>(std::max<std::size_t>(ctx.sheet_names.size(), 1)));
  if (t == "system") return text("mac");
  if (t == "recalc") return text("Automatic");
  if (t == "origin") return text("$A$1");
  return CellError::Value;
}

}  // namespace velmora_formula::engine
