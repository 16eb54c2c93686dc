#include "velmora/formula/parser.h"

#include <algorithm>
#include <cmath>

#include "call_forms.h"
#include "parser_impl.h"
#include "tree_annotations.h"
#include "unicode.h"
#include "velmora/formula/lexer.h"

namespace velmora_formula::parser {

namespace {

using lexer::TokenKind;

std::string option_debug(const lexer::Token* token) {
  return token ? "Some(" + lexer::debug_string(*token) + ")" : "None";
}

std::uint32_t max_depth(const std::vector<Node>& nodes) {
  std::uint32_t d = 0;
  for (const Node& n : nodes) d = std::max(d, n.depth);
  return d;
}

std::optional<BinaryOp> comparison_op(const lexer::Token* t) {
  if (!t) return std::nullopt;
  switch (t->kind) {
    case TokenKind::Eq: return BinaryOp::Eq;
    case TokenKind::Neq: return BinaryOp::Neq;
    case TokenKind::Lt: return BinaryOp::Lt;
    case TokenKind::Lte: return BinaryOp::Lte;
    case TokenKind::Gt: return BinaryOp::Gt;
    case TokenKind::Gte: return BinaryOp::Gte;
    default: return std::nullopt;
  }
}

std::optional<BinaryOp> concat_op(const lexer::Token* t) {
  if (t && t->kind == TokenKind::Amp) return BinaryOp::Concat;
  return std::nullopt;
}

std::optional<BinaryOp> additive_op(const lexer::Token* t) {
  if (!t) return std::nullopt;
  if (t->kind == TokenKind::Plus) return BinaryOp::Add;
  if (t->kind == TokenKind::Minus) return BinaryOp::Sub;
  return std::nullopt;
}

std::optional<BinaryOp> multiplicative_op(const lexer::Token* t) {
  if (!t) return std::nullopt;
  if (t->kind == TokenKind::Star) return BinaryOp::Mul;
  if (t->kind == TokenKind::Slash) return BinaryOp::Div;
  return std::nullopt;
}

std::optional<BinaryOp> power_op(const lexer::Token* t) {
  if (t && t->kind == TokenKind::Caret) return BinaryOp::Pow;
  return std::nullopt;
}

std::vector<Expr> take_exprs(std::vector<Node>& nodes) {
  std::vector<Expr> out;
  out.reserve(nodes.size());
  for (Node& n : nodes) out.push_back(std::move(n.expr));
  return out;
}

}  // namespace

void pick_index_area(Expr::Call& index);

std::string nesting_error_message() {
  return "Formula is nested too deeply";
}

std::nullopt_t Parser::fail(std::string message) {
  if (error_.empty()) error_ = std::move(message);
  return std::nullopt;
}

std::optional<Node> Parser::make(Expr expr, std::uint32_t child_depth) {
  if (child_depth >= kMaxTreeDepth) return fail(nesting_error_message());
  return Node{std::move(expr), child_depth + 1};
}

bool Parser::enter() {
  if (++nesting_ > kMaxNestingDepth) {
    --nesting_;
    fail(nesting_error_message());
    return false;
  }
  return true;
}

std::optional<Expr> Parser::parse_all() {
  if (tokens_.empty()) return fail("Empty formula");
  std::optional<Node> root = parse_comparison();
  if (!root) return std::nullopt;
  if (const Token* left = peek()) return fail("Unexpected token " + lexer::debug_string(*left));
  // A list of areas is read by the functions that take one; as a cell's value it is none.
  if (const auto* call = root->expr.as<Expr::Call>(); call && call->form == SpecialForm::Union) {
    return Expr{Expr::Error{velmora_model::calc::CellError::Value}};
  }
  return std::move(root->expr);
}

std::optional<Node> Parser::parse_left_assoc(std::optional<Node> (Parser::*operand)(),
                                             BinaryOpOf op_of) {
  std::optional<Node> left = (this->*operand)();
  while (left) {
    const std::optional<BinaryOp> op = op_of(peek());
    if (!op) break;
    ++pos_;
    std::optional<Node> right = (this->*operand)();
    if (!right) return std::nullopt;
    const std::uint32_t d = std::max(left->depth, right->depth);
    left = make(Expr{Expr::Binary{*op, std::move(left->expr), std::move(right->expr)}}, d);
  }
  return left;
}

std::optional<Node> Parser::parse_comparison() {
  if (!enter()) return std::nullopt;
  std::optional<Node> node = parse_left_assoc(&Parser::parse_concat, comparison_op);
  leave();
  return node;
}

std::optional<Node> Parser::parse_concat() {
  return parse_left_assoc(&Parser::parse_additive, concat_op);
}

std::optional<Node> Parser::parse_additive() {
  return parse_left_assoc(&Parser::parse_multiplicative, additive_op);
}

std::optional<Node> Parser::parse_multiplicative() {
  return parse_left_assoc(&Parser::parse_power, multiplicative_op);
}

// Left-associative like the spreadsheets that write these files (2^3^2 is 64);
// its operands are unary, so -2^2 is (-2)^2.
std::optional<Node> Parser::parse_power() {
  return parse_left_assoc(&Parser::parse_unary, power_op);
}

std::optional<Node> Parser::parse_unary() {
  if (next_is(TokenKind::Plus) || next_is(TokenKind::Minus)) {
    const UnaryOp op = peek()->kind == TokenKind::Plus ? UnaryOp::Plus : UnaryOp::Neg;
    ++pos_;
    if (!enter()) return std::nullopt;
    std::optional<Node> operand = parse_unary();
    leave();
    if (!operand) return std::nullopt;
    return make(Expr{Expr::Unary{op, std::move(operand->expr)}}, operand->depth);
  }
  std::optional<Node> node = parse_intersections(parse_range_operands(parse_primary_atom()));
  while (node && next_is(TokenKind::LParen)) {
    ++pos_;
    std::optional<std::vector<Node>> args = parse_call_args("invoke");
    if (!args) return std::nullopt;
    const std::uint32_t d = std::max(node->depth, max_depth(*args));
    node = make(Expr{Expr::Invoke{std::move(node->expr), take_exprs(*args)}}, d);
  }
  while (node && next_is(TokenKind::Percent)) {
    ++pos_;
    node = make(Expr{Expr::Unary{UnaryOp::Percent, std::move(node->expr)}}, node->depth);
  }
  return node;
}

std::optional<Node> Parser::parse_primary_atom() {
  const Token* t = peek();
  if (!t) return fail("Unexpected token in expression: None");
  switch (t->kind) {
    case TokenKind::Number:
      if (at_row_range()) return whole_row_range(std::nullopt);
      ++pos_;
      return Node{Expr{Expr::Number{t->number}}, 1};
    case TokenKind::String:
      ++pos_;
      return Node{Expr{Expr::Text{t->text}}, 1};
    case TokenKind::Bool:
      ++pos_;
      return Node{Expr{Expr::Bool{t->boolean}}, 1};
    case TokenKind::Error:
      ++pos_;
      return Node{Expr{Expr::Error{t->error}}, 1};
    case TokenKind::Ident: {
      if (next_is(TokenKind::LParen, 1)) {
        const std::string written = t->text;
        pos_ += 2;
        std::optional<std::vector<Node>> args = parse_call_args(written);
        if (!args) return std::nullopt;
        Expr::Call call;
        call.name = unicode::ascii_upper(written);
        // Files store a spill reference (A2#) as ANCHORARRAY(A2).
        if (call.name == "ANCHORARRAY" && args->size() == 1) {
          if (const auto* c = (*args)[0].expr.as<Expr::CellRef>()) {
            return Node{Expr{Expr::SpillRef{c->sheet, c->row, c->col}}, 1};
          }
        }
        call.form = special_form_of(call.name, args->size());
        call.array_routed = is_array_routed(call.name);
        call.array_arguments = takes_array_arguments(call.name);
        call.array_first_argument = call.name == "INDEX";
        const std::uint32_t d = max_depth(*args);
        call.args = take_exprs(*args);
        if (call.name == "INDEX") pick_index_area(call);
        return make(Expr{std::move(call)}, d);
      }
      if (next_is(TokenKind::Bang, 1)) {
        std::string sheet = t->text;
        pos_ += 2;
        return parse_ref_with_sheet(std::move(sheet));
      }
      if (at_3d_ref()) return parse_3d_ref();
      return parse_ref_with_sheet(std::nullopt);
    }
    case TokenKind::QuotedIdent: {
      if (at_3d_ref()) return parse_3d_ref();
      if (!next_is(TokenKind::Bang, 1)) return fail("Expected '!' after quoted sheet name");
      std::string sheet = t->text;
      pos_ += 2;
      return parse_ref_with_sheet(std::move(sheet));
    }
    case TokenKind::LParen: {
      ++pos_;
      std::optional<Node> inner = parse_comparison();
      if (!inner) return std::nullopt;
      if (next_is(TokenKind::Comma) && gives_reference(inner->expr)) return parse_union(std::move(*inner));
      if (!next_is(TokenKind::RParen)) return fail("Expected ')'");
      ++pos_;
      return inner;
    }
    case TokenKind::LBrace:
      return parse_array();
    default:
      return fail("Unexpected token in expression: " + option_debug(t));
  }
}

// After the first reference and before the comma that follows it.
std::optional<Node> Parser::parse_union(Node first) {
  Expr::Call call;
  call.name = std::string(kUnionName);
  call.form = SpecialForm::Union;
  std::uint32_t depth = first.depth;
  call.args.push_back(std::move(first.expr));
  while (next_is(TokenKind::Comma)) {
    ++pos_;
    std::optional<Node> next = parse_comparison();
    if (!next) return std::nullopt;
    if (!gives_reference(next->expr)) return fail("Expected a reference in a list of references");
    depth = std::max(depth, next->depth);
    call.args.push_back(std::move(next->expr));
  }
  if (!next_is(TokenKind::RParen)) return fail("Expected ')'");
  ++pos_;
  return make(Expr{std::move(call)}, depth);
}

// INDEX(list of references, row, column, area) reads the chosen area: picked here when the
// area is written as a number, else chosen as CHOOSE would.
void pick_index_area(Expr::Call& index) {
  if (index.args.size() < 4) return;
  const auto* areas = index.args[0].as<Expr::Call>();
  if (!areas || areas->form != SpecialForm::Union) return;
  Expr chosen;
  if (const auto* n = index.args[3].as<Expr::Number>()) {
    const double k = std::trunc(n->value);
    chosen = k >= 1 && k <= static_cast<double>(areas->args.size())
                 ? areas->args[static_cast<std::size_t>(k) - 1]
                 : Expr{Expr::Error{velmora_model::calc::CellError::Ref}};
  } else {
    Expr::Call choose;
    choose.name = "CHOOSE";
    choose.array_routed = is_array_routed(choose.name);
    choose.args.push_back(std::move(index.args[3]));
    for (const Expr& a : areas->args) choose.args.push_back(a);
    chosen = Expr{std::move(choose)};
  }
  index.args[0] = std::move(chosen);
  index.args.resize(3);
}

std::optional<Node> Parser::parse_array() {
  ++pos_;  // '{'
  if (next_is(TokenKind::RBrace)) return fail("Empty array constant '{}'");
  std::vector<std::vector<Expr>> rows(1);
  std::uint32_t depth = 0;
  for (;;) {
    std::optional<Node> element = parse_comparison();
    if (!element) return std::nullopt;
    depth = std::max(depth, element->depth);
    rows.back().push_back(std::move(element->expr));
    const Token* t = peek();
    if (t && (t->kind == TokenKind::Comma || t->kind == TokenKind::Backslash)) {
      ++pos_;
    } else if (t && t->kind == TokenKind::Semi) {
      ++pos_;
      rows.emplace_back();
    } else if (t && t->kind == TokenKind::RBrace) {
      ++pos_;
      break;
    } else {
      return fail("Expected ',', ';', or '}' in array constant, found " + option_debug(t));
    }
  }
  for (const auto& row : rows) {
    if (row.size() != rows.front().size()) {
      return fail("Jagged array constant rows must have equal length");
    }
  }
  return make(Expr{Expr::Array{std::move(rows)}}, depth);
}

std::optional<std::vector<Node>> Parser::parse_call_args(const std::string& name) {
  std::vector<Node> args;
  if (next_is(TokenKind::RParen)) {
    ++pos_;
    return args;
  }
  for (;;) {
    if (next_is(TokenKind::Comma) || next_is(TokenKind::Semi) || next_is(TokenKind::RParen)) {
      args.push_back(Node{Expr{Expr::Missing{}}, 1});
    } else {
      std::optional<Node> arg = parse_comparison();
      if (!arg) return std::nullopt;
      args.push_back(std::move(*arg));
    }
    if (next_is(TokenKind::Comma) || next_is(TokenKind::Semi)) {
      ++pos_;
      continue;
    }
    break;
  }
  if (!next_is(TokenKind::RParen)) return fail("Expected ')' closing " + name + "()");
  ++pos_;
  return args;
}

Result<Expr> parse_formula(std::string_view formula) {
  Result<std::vector<lexer::Token>> tokens = lexer::tokenize(formula);
  if (!tokens) return Result<Expr>::failure(tokens.error());
  Parser parser(std::move(tokens).value());
  std::optional<Expr> root = parser.parse_all();
  if (!root) return Result<Expr>::failure(parser.error());
  assign_local_slots(*root);
  return std::move(*root);
}

}  // namespace velmora_formula::parser
