// Questions about a reference as written (ROW, COLUMN, ROWS, COLUMNS, AREAS,
// ISREF), about the workbook's sheets (SHEET, SHEETS), about formula cells
// (ISFORMULA, FORMULATEXT), and INDIRECT, which reads a cell named by text.
#include <charconv>
#include <optional>

#include "../text_case.h"
#include "../unicode.h"
#include "context.h"
#include "reference_forms.h"
#include "velmora/model/workbook/cell_ref.h"

namespace velmora_formula::engine {

namespace {

using parser::SpecialForm;

EvalResult number(double n) { return value_of(CellValue::from_number(n)); }
EvalResult error_value(CellError e) { return value_of(CellValue::from_error(e)); }
EvalResult boolean(bool b) { return value_of(CellValue::from_bool(b)); }

const Expr* first_arg(const Expr::Call& call) {
  if (call.args.empty() || call.args[0].kind() == Expr::Kind::Missing) return nullptr;
  return &call.args[0];
}

// The used extent bounds an open end, as everywhere a range is read.
std::uint64_t span_of(std::uint32_t start, std::uint32_t end, std::uint32_t used) {
  if (end == parser::kOpenEnd) end = std::max(start, used);
  return (end >= start ? std::uint64_t{end} - start : std::uint64_t{start} - end) + 1;
}

// Sheet of a reference written with an optional sheet name; nullopt for an
// unknown one.
std::optional<std::uint32_t> sheet_of(const std::optional<std::string>& name, const CellKey& cur,
                                      const EvalContext& ctx) {
  if (!name) return cur.sheet;
  return find_sheet(ctx, *name);
}

EvalResult rows_or_columns(const Expr::Call& call, bool rows, const CellKey& cur,
                           EvalContext& ctx, const Env& env) {
  const Expr* a = first_arg(call);
  if (!a) return error_value(CellError::Value);
  if (a->as<Expr::CellRef>()) return number(1);
  if (const auto* r = a->as<Expr::Range>()) {
    std::uint32_t used_row = 0, used_col = 0;
    if (auto s = sheet_of(r->sheet, cur, ctx); s && *s < ctx.grids.size()) {
      used_row = ctx.grids[*s].used_row;
      used_col = ctx.grids[*s].used_col;
    }
    return number(static_cast<double>(rows ? span_of(r->start_row, r->end_row, used_row)
                                            : span_of(r->start_col, r->end_col, used_col)));
  }
  auto v = eval_arg(*a, cur, ctx, env);
  if (const CellError* e = std::get_if<CellError>(&v)) return error_value(*e);
  const ArgValue& av = std::get<ArgValue>(v);
  if (av.is_scalar()) {
    if (av.scalar().is_error()) return value_of(av.scalar());
    return number(1);
  }
  return number(rows ? av.rows() : av.cols());
}

EvalResult sheet_position(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                          const Env& env) {
  const Expr* a = first_arg(call);
  if (!a) return number(cur.sheet + 1.0);
  const std::optional<std::string>* name = nullptr;
  if (const auto* c = a->as<Expr::CellRef>()) name = &c->sheet;
  if (const auto* r = a->as<Expr::Range>()) name = &r->sheet;
  if (name) {
    if (!*name) return number(cur.sheet + 1.0);
    auto s = find_sheet(ctx, **name);
    return s ? number(*s + 1.0) : error_value(CellError::Na);
  }
  CellValue v = eval_expr(*a, cur, ctx, env);
  if (v.is_error()) return value_of(std::move(v));
  auto s = find_sheet(ctx, unicode::trim_white_space(v.as_display_string()));
  return s ? number(*s + 1.0) : error_value(CellError::Na);
}


// ISFORMULA and FORMULATEXT: a single written cell, on a known sheet.
EvalResult formula_question(const Expr::Call& call, bool text, const CellKey& cur,
                            EvalContext& ctx) {
  const Expr* a = first_arg(call);
  const auto* c = a ? a->as<Expr::CellRef>() : nullptr;
  if (!c) return error_value(text ? CellError::Na : CellError::Value);
  auto s = sheet_of(c->sheet, cur, ctx);
  if (!s) return CellError::Ref;
  const FormulaCell* f = formula_at(ctx, {*s, c->row, c->col});
  if (!text) return boolean(f != nullptr);
  if (!f) return error_value(CellError::Na);
  return value_of(CellValue::from_text(f->text));
}

std::string_view trim_apostrophes(std::string_view s) {
  while (!s.empty() && s.front() == '\'') s.remove_prefix(1);
  while (!s.empty() && s.back() == '\'') s.remove_suffix(1);
  return s;
}

// One part of an R1C1 address after its letter: digits (absolute, from 1),
// [n] (relative to `base`, n may be signed) or nothing (base itself).
std::optional<std::uint32_t> r1c1_part(std::string_view& text, std::uint32_t base) {
  std::int64_t value = base;
  if (!text.empty() && text[0] == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    std::string_view n = text.substr(1, close - 1);
    const bool negative = !n.empty() && n[0] == '-';
    if (!n.empty() && (n[0] == '-' || n[0] == '+')) n.remove_prefix(1);
    std::int64_t offset = 0;
    auto [end, ec] = std::from_chars(n.data(), n.data() + n.size(), offset);
    if (n.empty() || ec != std::errc() || end != n.data() + n.size()) return std::nullopt;
    value += negative ? -offset : offset;
    text.remove_prefix(close + 1);
  } else if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    std::size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') ++digits;
    std::int64_t n = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + digits, n);
    if (ec != std::errc() || n < 1) return std::nullopt;
    value = n - 1;
    text.remove_prefix(digits);
  }
  if (value < 0 || value > 0xFFFFFFFE) return std::nullopt;
  return static_cast<std::uint32_t>(value);
}

// An R1C1 address (R5C3, R[-1]C[2], RC), relative parts counted from `cur`.
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_r1c1(std::string_view text,
                                                                 const CellKey& cur) {
  if (text.empty() || (text[0] != 'R' && text[0] != 'r')) return std::nullopt;
  text.remove_prefix(1);
  auto row = r1c1_part(text, cur.row);
  if (!row || text.empty() || (text[0] != 'C' && text[0] != 'c')) return std::nullopt;
  text.remove_prefix(1);
  auto col = r1c1_part(text, cur.col);
  if (!col || !text.empty()) return std::nullopt;
  return std::pair{*row, *col};
}

// INDIRECT(text, [a1 = TRUE]): one cell, written A1 or, with a1 FALSE, R1C1.
EvalResult indirect(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                    const Env& env) {
  const Expr* a = first_arg(call);
  if (!a) return CellError::Value;
  const CellValue v = eval_expr(*a, cur, ctx, env);
  if (v.is_error()) return CellError::Ref;
  bool a1 = true;
  if (call.args.size() > 1 && call.args[1].kind() != Expr::Kind::Missing) {
    auto flag = functions::to_bool(eval_expr(call.args[1], cur, ctx, env));
    if (const CellError* e = std::get_if<CellError>(&flag)) return *e;
    a1 = std::get<bool>(flag);
  }
  const std::string shown = v.as_display_string();
  std::string_view text = unicode::trim_white_space(shown);
  std::uint32_t sheet = cur.sheet;
  if (const std::size_t bang = text.find('!'); bang != std::string_view::npos) {
    auto s = find_sheet(ctx, trim_apostrophes(unicode::trim_white_space(text.substr(0, bang))));
    if (!s) return CellError::Ref;
    sheet = *s;
    text = unicode::trim_white_space(text.substr(bang + 1));
  }
  if (!a1) {
    auto at = parse_r1c1(text, cur);
    if (!at) return CellError::Ref;
    return value_of(evaluate_key({sheet, at->first, at->second}, ctx));
  }
  auto at = velmora_model::calc::parse_cell_ref(text);
  if (!at) return CellError::Ref;
  return value_of(evaluate_key({sheet, at->row, at->col}, ctx));
}

bool is_reference(const Expr* a) { return a && (a->as<Expr::CellRef>() || a->as<Expr::Range>()); }

}  // namespace

EvalResult eval_reference_form(const Expr::Call& call, const CellKey& cur, EvalContext& ctx,
                               const Env& env) {
  const Expr* a = first_arg(call);
  switch (call.form) {
    case SpecialForm::Row:
    case SpecialForm::Column: {
      const bool row = call.form == SpecialForm::Row;
      if (!a) return number((row ? cur.row : cur.col) + 1.0);
      if (const auto* c = a->as<Expr::CellRef>()) return number((row ? c->row : c->col) + 1.0);
      if (const auto* r = a->as<Expr::Range>()) {
        return number((row ? r->start_row : r->start_col) + 1.0);
      }
      return error_value(CellError::Value);
    }
    case SpecialForm::Rows:
      return rows_or_columns(call, true, cur, ctx, env);
    case SpecialForm::Columns:
      return rows_or_columns(call, false, cur, ctx, env);
    case SpecialForm::Areas:
      return is_reference(a) ? number(1) : error_value(CellError::Value);
    case SpecialForm::Sheets:
      if (!a) return number(std::max<std::size_t>(ctx.sheet_index.size(), 1));
      return is_reference(a) ? number(1) : error_value(CellError::Value);
    case SpecialForm::Sheet:
      return sheet_position(call, cur, ctx, env);
    case SpecialForm::IsRef:
      return boolean(is_reference(a));
    case SpecialForm::IsFormula:
      return formula_question(call, false, cur, ctx);
    case SpecialForm::FormulaText:
      return formula_question(call, true, cur, ctx);
    case SpecialForm::Indirect:
      return indirect(call, cur, ctx, env);
    default:
      return error_value(CellError::Name);
  }
}

const FormulaCell* formula_at(const EvalContext& ctx, const CellKey& k) {
  if (!(cell_state(ctx, k.sheet, k.row, k.col) & kFormula)) return nullptr;
  const SheetGrid& g = ctx.grids[k.sheet];
  std::uint32_t index = 0;
  if (g.in_block(k.row, k.col)) {
    index = g.formula[g.offset(k.row, k.col)];
  } else {
    auto it = g.sparse.find((std::uint64_t{k.row} << 32) | k.col);
    if (it == g.sparse.end()) return nullptr;
    index = it->second.formula;
  }
  return index < ctx.formulas.size() ? &ctx.formulas[index] : nullptr;
}

}  // namespace velmora_formula::engine
