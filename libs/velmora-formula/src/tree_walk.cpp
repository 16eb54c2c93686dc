#include "velmora/formula/parser.h"

#include <algorithm>
#include <string>
#include <unordered_map>
#include <vector>

#include "tree_annotations.h"
#include "tree_children.h"

namespace velmora_formula::parser {

namespace {

template <class E, class Visit>
void walk(E& root, Visit&& visit) {
  std::vector<E*> stack{&root};
  while (!stack.empty()) {
    E* e = stack.back();
    stack.pop_back();
    visit(*e);
    push_children(*e, stack);
  }
}

}  // namespace

void for_each_node(Expr& root, const std::function<void(Expr&)>& visit) { walk(root, visit); }

void for_each_node(const Expr& root, const std::function<void(const Expr&)>& visit) {
  walk(root, visit);
}

std::uint32_t local_slot_count(const Expr& root) {
  std::uint32_t count = 0;
  walk(root, [&](const Expr& e) {
    if (const auto* name = e.as<Expr::Name>(); name && name->slot != kNoSlot) {
      count = std::max(count, name->slot + 1);
    }
  });
  return count;
}

void assign_local_slots(Expr& root) {
  std::unordered_map<std::string, std::uint32_t> slots;
  const auto bind = [&](const Expr& arg) {
    if (const auto* name = arg.as<Expr::Name>()) {
      slots.emplace(name->name, static_cast<std::uint32_t>(slots.size()));
    }
  };
  walk(root, [&](Expr& e) {
    const auto* call = e.as<Expr::Call>();
    if (!call || call->args.empty()) return;
    if (call->form == SpecialForm::Let) {
      // Pairs (name, value) before the final body.
      for (std::size_t i = 0; i + 1 < call->args.size(); i += 2) bind(call->args[i]);
    } else if (call->form == SpecialForm::Lambda) {
      for (std::size_t i = 0; i + 1 < call->args.size(); ++i) bind(call->args[i]);
    }
  });
  if (slots.empty()) return;
  walk(root, [&](Expr& e) {
    if (auto* name = e.as<Expr::Name>()) {
      if (auto it = slots.find(name->name); it != slots.end()) name->slot = it->second;
    } else if (auto* call = e.as<Expr::Call>()) {
      if (auto it = slots.find(call->name); it != slots.end()) call->local_slot = it->second;
    }
  });
}

}  // namespace velmora_formula::parser
