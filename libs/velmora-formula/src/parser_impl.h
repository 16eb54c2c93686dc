// The recursive-descent parser shared by the expression and reference files.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "velmora/formula/expr.h"
#include "velmora/formula/token.h"

namespace velmora_formula::parser {

// A parsed sub-expression with the depth of its tree.
struct Node {
  Expr expr;
  std::uint32_t depth;
};

// Whether `e` stands for a reference: written, joined by ':' or ' ', or a function giving one.
bool gives_reference(const Expr& e);

class Parser {
 public:
  explicit Parser(std::vector<lexer::Token> tokens) : tokens_(std::move(tokens)) {}

  // One comparison-level expression over all tokens, or the first error.
  std::optional<Expr> parse_all();
  const std::string& error() const { return error_; }

 private:
  using Token = lexer::Token;
  using TokenKind = lexer::TokenKind;

  using BinaryOpOf = std::optional<BinaryOp> (*)(const Token*);
  // One left-associative level: operands from `operand`, joined while `op_of` names the next token.
  std::optional<Node> parse_left_assoc(std::optional<Node> (Parser::*operand)(), BinaryOpOf op_of);

  // Precedence levels, lowest first.
  std::optional<Node> parse_comparison();
  std::optional<Node> parse_concat();
  std::optional<Node> parse_additive();
  std::optional<Node> parse_multiplicative();
  std::optional<Node> parse_power();
  std::optional<Node> parse_unary();
  std::optional<Node> parse_primary_atom();

  std::optional<Node> parse_array();
  std::optional<Node> parse_union(Node first);
  // Arguments after an opening parenthesis up to and including ')'.
  std::optional<std::vector<Node>> parse_call_args(const std::string& name);
  std::optional<Node> parse_ref_with_sheet(std::optional<std::string> sheet);
  // A call of a function that may give a reference (INDEX, OFFSET, ...) starts `ahead`.
  bool at_reference_call(std::size_t ahead) const;
  // `left` ':' reference, while `left` is one: the area enclosing both.
  std::optional<Node> parse_range_operands(std::optional<Node> left);
  // `left` followed by further references: the cells they all cover.
  std::optional<Node> parse_intersections(std::optional<Node> left);
  // `first:last!` (either name quoted or not) opening a reference across sheets.
  bool at_3d_ref() const;
  std::optional<Node> parse_3d_ref();
  std::optional<Node> whole_row_range(const std::optional<std::string>& sheet);

  const Token* peek(std::size_t ahead = 0) const {
    return pos_ + ahead < tokens_.size() ? &tokens_[pos_ + ahead] : nullptr;
  }
  bool next_is(TokenKind kind, std::size_t ahead = 0) const {
    const Token* t = peek(ahead);
    return t && t->kind == kind;
  }
  std::optional<std::uint32_t> row_number_at(std::size_t ahead) const;
  bool at_row_range() const;

  std::nullopt_t fail(std::string message);
  // Wraps a composite node, failing when the tree grows too deep.
  std::optional<Node> make(Expr expr, std::uint32_t child_depth);
  // Counts one level of parser recursion; false (with the error set) past the bound.
  bool enter();
  void leave() { --nesting_; }

  std::vector<Token> tokens_;
  std::size_t pos_ = 0;
  std::uint32_t nesting_ = 0;
  std::string error_;
};

}  // namespace velmora_formula::parser
