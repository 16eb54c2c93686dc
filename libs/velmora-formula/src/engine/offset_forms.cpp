// OFFSET, which reads a block at a distance from a written reference, CELL,
// which answers questions about one cell, and INFO, about the host.
#include <cmath>
#include <limits>

#include "../unicode.h"
#include "context.h"
#include "reference_forms.h"
#include "velmora/model/workbook/cell_ref.h"

namespace velmora_formula::engine {

namespace {

struct Anchor {
  std::uint32_t sheet, row, col;
  std::uint32_t height = 1, width = 1;
};

// A reference written in the formula: its sheet, anchor and size (open ends
// count to the used extent). Nothing else is a reference here (#VALUE!); an
// unknown sheet is #REF!.
std::variant<Anchor, CellError> anchor_of(const Expr& e, const CellKey& cur,
                                          const EvalContext& ctx) {
  auto sheet = [&](const std::optional<std::string>& name) -> std::optional<std::uint32_t> {
    if (!name) return cur.sheet;
    return find_sheet(ctx, *name);
  };
  if (const auto* c = e.as<Expr::CellRef>()) {
    auto s = sheet(c->sheet);
    if (!s) return CellError::Ref;
    return Anchor{*s, c->row, c->col};
  }
  if (const auto* r = e.as<Expr::Range>()) {
    auto s = sheet(r->sheet);
    if (!s) return CellError::Ref;
    const SheetGrid& g = ctx.grids[*s];
    auto size = [](std::uint32_t start, std::uint32_t end, std::uint32_t used) {
      if (end == parser::kOpenEnd) end = std::max(start, used);
      const std::uint64_t n = (end >= start ? end - start : start - end) + std::uint64_t{1};
      return static_cast<std::uint32_t>(std::min<std::uint64_t>(n, 0xFFFFFFFFu));
    };
    return Anchor{*s, std::min(r->start_row, r->end_row), std::min(r->start_col, r->end_col),
                  size(r->start_row, r->end_row, g.used_row),
                  size(r->start_col, r->end_col, g.used_col)};
  }
  return CellError::Value;
}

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

EvalResult eval_offset(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                       const Env& env) {
  if (call.args.size() < 3) return CellError::Value;
  auto anchor = anchor_of(call.args[0], cur, ctx);
  if (const CellError* err = std::get_if<CellError>(&anchor)) return *err;
  const Anchor& a = std::get<Anchor>(anchor);
  std::int64_t values[4] = {0, 0, a.height, a.width};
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
  const std::int64_t top = shifted(a.row, rows), left = shifted(a.col, cols);
  if (top < 0 || left < 0 || height < 1 || width < 1) return CellError::Ref;
  if (height > static_cast<std::int64_t>(kMaxCells) || width > static_cast<std::int64_t>(kMaxCells) ||
      height * width > static_cast<std::int64_t>(kMaxCells)) {
    return CellError::Num;
  }
  // Rows and columns are 32-bit: a block past them lies off the sheet.
  if (top + height - 1 > kLast || left + width - 1 > kLast) return CellError::Ref;
  const auto r0 = static_cast<std::uint32_t>(top), c0 = static_cast<std::uint32_t>(left);
  const auto h = static_cast<std::uint32_t>(height), w = static_cast<std::uint32_t>(width);
  if (h == 1 && w == 1) return value_of(evaluate_key({a.sheet, r0, c0}, ctx));
  std::vector<CellValue> out;
  out.reserve(std::size_t{h} * w);
  for (std::uint32_t i = 0; i < h; ++i) {
    for (std::uint32_t j = 0; j < w; ++j) out.push_back(evaluate_key({a.sheet, r0 + i, c0 + j}, ctx));
  }
  return LocalBinding(ArgValue::matrix(h, w, std::move(out)));
}

EvalResult eval_cell_info(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env) {
  if (call.args.empty()) return CellError::Value;
  auto type = info_type(call.args[0], cur, ctx, env);
  if (const CellError* err = std::get_if<CellError>(&type)) return *err;
  const std::string& t = std::get<std::string>(type);
  CellKey cell = cur;
  if (call.args.size() > 1 && call.args[1].kind() != Expr::Kind::Missing) {
    auto anchor = anchor_of(call.args[1], cur, ctx);
    if (const CellError* err = std::get_if<CellError>(&anchor)) return *err;
    const Anchor& a = std::get<Anchor>(anchor);
    cell = {a.sheet, a.row, a.col};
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
