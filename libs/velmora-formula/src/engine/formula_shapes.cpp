#include "formula_shapes.h"

#include <algorithm>

#include "../tree_children.h"
#include "../unicode.h"
#include "context.h"
#include "velmora/formula/engine.h"

namespace velmora_formula::engine {

namespace {

using parser::Expr;

// Beyond this many shapes a sheet of formulas that share none stops being remembered.
constexpr std::size_t kMaxShapes = 1 << 14;
constexpr char kAddressMark = '\x01';

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_letter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
// As the lexer reads identifiers (ASCII only: other texts are not keyed).
bool starts_identifier(char c) { return is_letter(c) || c == '$' || c == '_'; }
bool continues_identifier(char c) { return starts_identifier(c) || is_digit(c) || c == '.'; }
bool is_space(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Where the lexer's number starting at `i` ends.
std::size_t number_end(std::string_view t, std::size_t i) {
  bool seen_point = false;
  while (i < t.size()) {
    const char c = t[i];
    if (is_digit(c)) {
      ++i;
    } else if (c == '.' && !seen_point) {
      seen_point = true;
      ++i;
    } else if (c == 'e' || c == 'E') {
      if (i + 1 >= t.size()) break;
      i += (t[i + 1] == '+' || t[i + 1] == '-') ? 2 : 1;
    } else {
      break;
    }
  }
  return i;
}

// A word of the form $A$1 (each dollar sign optional) read as the model reads
// addresses; other words, even those the model reads, are left as text.
std::optional<RefAddress> plain_address(std::string_view w) {
  constexpr std::uint64_t kMax = 0xFFFFFFFFu;
  std::size_t i = w.size() > 0 && w[0] == '$' ? 1 : 0;
  std::uint64_t col = 0, row = 0;
  const std::size_t letters = i;
  for (; i < w.size() && is_letter(w[i]); ++i) {
    col = col * 26 + static_cast<std::uint64_t>((w[i] | 0x20) - 'a' + 1);
    if (col > kMax) return std::nullopt;
  }
  if (i == letters) return std::nullopt;
  if (i < w.size() && w[i] == '$') ++i;
  const std::size_t digits = i;
  for (; i < w.size() && is_digit(w[i]); ++i) {
    row = row * 10 + static_cast<std::uint64_t>(w[i] - '0');
    if (row > kMax) return std::nullopt;
  }
  if (i == digits || i != w.size() || row == 0) return std::nullopt;
  return RefAddress{static_cast<std::uint32_t>(row - 1), static_cast<std::uint32_t>(col - 1)};
}

// Visits the reference leaves of a tree in text order: fn(node) gives false to stop.
// References it cannot relocate (whole rows or columns, 3-D ranges) stop it.
template <class E, class Fn>
bool each_ref(E& root, std::vector<E*>& stack, Fn&& fn) {
  stack.assign(1, &root);
  while (!stack.empty()) {
    E* e = stack.back();
    stack.pop_back();
    bool ok = true;
    std::visit(
        [&](auto& n) {
          using N = std::decay_t<decltype(n)>;
          if constexpr (std::is_same_v<N, Expr::CellRef> || std::is_same_v<N, Expr::SpillRef>) {
            ok = fn(n);
          } else if constexpr (std::is_same_v<N, Expr::Range>) {
            ok = n.end_row != parser::kOpenEnd && n.end_col != parser::kOpenEnd && fn(n);
          } else if constexpr (std::is_same_v<N, Expr::Range3D>) {
            ok = false;
          }
        },
        e->node);
    if (!ok) return false;
    parser::push_children(*e, stack);
  }
  return true;
}

// The rectangle the parser makes of two corners.
struct Rect {
  std::uint32_t r1, c1, r2, c2;
};
Rect rect_of(const RefAddress& a, const RefAddress& b) {
  return {std::min(a.row, b.row), std::min(a.col, b.col), std::max(a.row, b.row), std::max(a.col, b.col)};
}

}  // namespace

bool place_refs(Expr& tree, const std::vector<RefAddress>& refs) {
  thread_local std::vector<Expr*> stack;
  std::size_t k = 0;
  const bool whole = each_ref(tree, stack, [&](auto& n) {
    using N = std::decay_t<decltype(n)>;
    if constexpr (std::is_same_v<N, Expr::Range>) {
      if (k + 2 > refs.size()) return false;
      const Rect r = rect_of(refs[k], refs[k + 1]);
      n.start_row = r.r1;
      n.start_col = r.c1;
      n.end_row = r.r2;
      n.end_col = r.c2;
      k += 2;
    } else {
      if (k >= refs.size()) return false;
      n.row = refs[k].row;
      n.col = refs[k].col;
      ++k;
    }
    return true;
  });
  return whole && k == refs.size();
}

bool plain_formula(const Expr& tree, const std::vector<RefAddress>& refs, PlainFormula& plain) {
  const auto* b = tree.as<Expr::Binary>();
  if (!b || b->op == parser::BinaryOp::Range || b->op == parser::BinaryOp::Intersect) return false;
  // The references in text order, as place_refs would put them into a copy of the tree.
  std::size_t k = 0;
  const auto operand = [&](const Expr& e, bool& cell, PlainFormula::Operand& o) {
    if (e.as<Expr::CellRef>()) {
      if (k >= refs.size()) return false;
      cell = true;
      o.cell.row = refs[k].row;
      o.cell.col = refs[k].col;
      ++k;
      return true;
    }
    const auto* n = e.as<Expr::Number>();
    if (!n) return false;
    cell = false;
    o.number = n->value;
    return true;
  };
  if (!operand(*b->left, plain.left_cell, plain.left) || !operand(*b->right, plain.right_cell, plain.right) ||
      k != refs.size()) {
    return false;
  }
  plain.op = b->op;
  plain.held = true;
  return true;
}

bool holds_refs(const Expr& tree, const std::vector<RefAddress>& refs) {
  std::vector<const Expr*> stack;
  std::size_t k = 0;
  const bool whole = each_ref(tree, stack, [&](const auto& n) {
    using N = std::decay_t<decltype(n)>;
    if constexpr (std::is_same_v<N, Expr::Range>) {
      if (k + 2 > refs.size()) return false;
      const Rect r = rect_of(refs[k], refs[k + 1]);
      k += 2;
      return n.start_row == r.r1 && n.start_col == r.c1 && n.end_row == r.r2 && n.end_col == r.c2;
    } else {
      if (k >= refs.size()) return false;
      const RefAddress& a = refs[k++];
      return n.row == a.row && n.col == a.col;
    }
  });
  return whole && k == refs.size();
}

// The key is the text with every word the lexer reads as one identifier and the
// parser could take for a cell address replaced by a mark. Texts outside plain ASCII
// are not keyed, nor are addresses a defined name could be read into.
bool FormulaShapes::scan(std::uint8_t source, std::uint32_t sheet, std::string_view t) {
  key_.clear();
  refs_.clear();
  if (!names_.empty() && t.size() > kMaxExpandedFormula) return false;
  key_.push_back(static_cast<char>(source));
  if (per_sheet_) key_.append(reinterpret_cast<const char*>(&sheet), sizeof sheet);
  std::size_t i = 0;
  while (i < t.size()) {
    const char c = t[i];
    if (static_cast<unsigned char>(c) >= 0x7F || (static_cast<unsigned char>(c) < 0x20 && !is_space(c))) {
      return false;
    }
    if (c == '"' || c == '\'') {
      std::size_t j = i + 1;
      for (;; ++j) {
        if (j >= t.size()) return false;
        if (t[j] != c) continue;
        if (j + 1 < t.size() && t[j + 1] == c) {
          ++j;
          continue;
        }
        break;
      }
      key_.append(t.substr(i, j + 1 - i));
      i = j + 1;
      continue;
    }
    if (is_digit(c) || (c == '.' && i + 1 < t.size() && is_digit(t[i + 1]))) {
      const std::size_t end = number_end(t, i);
      key_.append(t.substr(i, end - i));
      i = end;
      continue;
    }
    if (!starts_identifier(c)) {
      key_.push_back(c);
      ++i;
      continue;
    }
    std::size_t end = i + 1;
    while (end < t.size() && continues_identifier(t[end])) ++end;
    const std::string_view word = t.substr(i, end - i);
    std::size_t next = end;
    while (next < t.size() && is_space(t[next])) ++next;
    const bool called = next < t.size() && t[next] == '(';
    const bool sheet = end < t.size() && (t[end] == '!' || t[end] == '[');
    std::optional<RefAddress> address;
    if (!called && !sheet) address = plain_address(word);
    if (!address) {
      key_.append(word);
      i = end;
      continue;
    }
    // Defined names are read from the pieces between dollar signs.
    for (std::size_t p = 0; !names_.empty() && p < word.size();) {
      std::size_t q = word.find('$', p);
      if (q == std::string_view::npos) q = word.size();
      const std::string_view piece = word.substr(p, q - p);
      if (!piece.empty() && (is_letter(piece.front()) || piece.front() == '_') &&
          names_.find(unicode::ascii_upper(piece)) != names_.end()) {
        return false;
      }
      p = q + 1;
    }
    key_.push_back(kAddressMark);
    refs_.push_back({address->row, address->col});
    i = end;
  }
  return true;
}

FormulaShapes::Reused FormulaShapes::reuse(std::uint8_t source, std::uint32_t sheet, std::string_view text,
                                           Expr*& out, PlainFormula& plain) {
  keyed_ = scan(source, sheet, text);
  if (!keyed_ || refs_.empty()) return Reused::No;
  auto it = shapes_.find(key_);
  if (it == shapes_.end() || !it->second.tree) return Reused::No;
  if (it->second.plain) return plain_formula(*it->second.tree, refs_, plain) ? Reused::Plain : Reused::No;
  // Copied straight into its place (one that fails stays there unused until the arena goes).
  out = arena_.hold(arena_.copy(*it->second.tree));
  return place_refs(*out, refs_) ? Reused::Tree : Reused::No;
}

void FormulaShapes::learn(bool as_read, const Expr* tree) {
  if (!keyed_ || refs_.empty() || shapes_.size() >= kMaxShapes) return;
  keyed_ = false;
  auto [it, fresh] = shapes_.try_emplace(key_);
  if (!fresh) return;
  // The same text read again must give the same tree: only then do other addresses
  // put into it give what reading their own text would.
  if (tree && as_read && holds_refs(*tree, refs_)) {
    it->second.tree = tree;
    const auto* b = tree->as<Expr::Binary>();
    it->second.plain = b && is_plain_binary(*b);
  }
}

}  // namespace velmora_formula::engine
