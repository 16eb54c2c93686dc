// The order in which a tree's nodes are walked: children pushed onto the walk's stack in
// reverse, so that they come off it left to right, as the formula's text has them.
#pragma once

#include <type_traits>
#include <variant>
#include <vector>

#include "velmora/formula/expr.h"

namespace velmora_formula::parser {

template <class E>
void push_children(E& e, std::vector<E*>& stack) {
  std::visit(
      [&](auto& n) {
        using N = std::decay_t<decltype(n)>;
        if constexpr (std::is_same_v<N, Expr::Unary>) {
          stack.push_back(&*n.expr);
        } else if constexpr (std::is_same_v<N, Expr::Binary>) {
          stack.push_back(&*n.right);
          stack.push_back(&*n.left);
        } else if constexpr (std::is_same_v<N, Expr::Call>) {
          for (auto it = n.args.rbegin(); it != n.args.rend(); ++it) stack.push_back(&*it);
        } else if constexpr (std::is_same_v<N, Expr::Invoke>) {
          for (auto it = n.args.rbegin(); it != n.args.rend(); ++it) stack.push_back(&*it);
          stack.push_back(&*n.callee);
        } else if constexpr (std::is_same_v<N, Expr::Array>) {
          for (auto row = n.rows.rbegin(); row != n.rows.rend(); ++row) {
            for (auto it = row->rbegin(); it != row->rend(); ++it) stack.push_back(&*it);
          }
        }
      },
      e.node);
}

}  // namespace velmora_formula::parser
