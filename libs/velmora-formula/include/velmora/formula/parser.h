// Formula text to an expression tree, by recursive descent over the tokens.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "velmora/formula/expr.h"
#include "velmora/formula/result.h"

namespace velmora_formula::parser {

// Bounds that keep parsing and every later walk of the tree off the end of
// the stack: parser recursion (parentheses, prefix signs, powers, calls, array
// constants) may nest kMaxNestingDepth levels, and the tree (long operator
// chains included) may be kMaxTreeDepth nodes deep. Past either bound the
// parse fails with nesting_error_message().
inline constexpr std::uint32_t kMaxNestingDepth = 256;
inline constexpr std::uint32_t kMaxTreeDepth = 1024;

std::string nesting_error_message();

// Parses one formula (a leading '=' optional). Fails with the tokenizer's or
// the parser's message; never crashes, whatever the bytes. On success every
// call node is classified (special form, array routing) and every LET/LAMBDA
// name has its local slot.
Result<Expr> parse_formula(std::string_view formula);

// Column letters (1 to 3, either case, leading '$' skipped) to a zero-based
// index up to 16383 (XFD); anything else gives none.
std::optional<std::uint32_t> parse_col_only(std::string_view text);

// Visits every node, parents before children, without recursion. The visitor
// may change the node's annotations but not its shape.
void for_each_node(Expr& root, const std::function<void(Expr&)>& visit);
void for_each_node(const Expr& root, const std::function<void(const Expr&)>& visit);

// One past the largest local slot in the tree (0 when nothing is bound).
std::uint32_t local_slot_count(const Expr& root);

}  // namespace velmora_formula::parser
