#include <gtest/gtest.h>

#include <map>
#include <string>

#include "velmora/formula/parser.h"

namespace velmora_formula::parser {
namespace {

Expr parse_ok(std::string_view text) {
  auto result = parse_formula(text);
  EXPECT_TRUE(result.ok()) << text << ": " << result.message();
  return result ? std::move(result).value() : Expr{Expr::Missing{}};
}

// Every call in the tree as "NAME form=N routed=B slot=S", in visiting order.
std::vector<std::string> calls(const Expr& root) {
  std::vector<std::string> out;
  for_each_node(root, [&](const Expr& e) {
    if (const auto* c = e.as<Expr::Call>()) {
      out.push_back(c->name + " form=" + std::to_string(static_cast<int>(c->form)) +
                    " routed=" + (c->array_routed ? "1" : "0") + " slot=" +
                    (c->local_slot == kNoSlot ? "-" : std::to_string(c->local_slot)));
    }
  });
  return out;
}

TEST(CallAnnotations, ClassifiesSpecialFormsAndArrayRouting) {
  const Expr e = parse_ok("=IF(TRUE,SORT(A1:A3),MODE.MULT(1))+if()+SUM(1)");
  EXPECT_EQ(calls(e), (std::vector<std::string>{
                          "IF form=1 routed=0 slot=-",
                          "SORT form=0 routed=1 slot=-",
                          "MODE.MULT form=16 routed=0 slot=-",
                          "IF form=0 routed=0 slot=-",
                          "SUM form=0 routed=0 slot=-",
                      }));
}

TEST(CallAnnotations, LocalSlotsMarkNamesThatLetOrLambdaBind) {
  const Expr e = parse_ok("=LET(s,LAMBDA(x,y,x*y),SUM(s(3,4),x))+s(1)+t(2)");
  std::map<std::string, std::uint32_t> name_slots;
  for_each_node(e, [&](const Expr& n) {
    if (const auto* name = n.as<Expr::Name>()) name_slots[name->name] = name->slot;
  });
  EXPECT_EQ(name_slots.at("S"), 0u);
  EXPECT_EQ(name_slots.at("X"), 1u);
  EXPECT_EQ(name_slots.at("Y"), 2u);
  EXPECT_EQ(local_slot_count(e), 3u);
  // Calls named like a bound name may be shadowed by a local lambda; others never.
  EXPECT_EQ(calls(e), (std::vector<std::string>{
                          "LET form=2 routed=0 slot=-",
                          "LAMBDA form=3 routed=0 slot=-",
                          "SUM form=0 routed=0 slot=-",
                          "S form=0 routed=0 slot=0",
                          "S form=0 routed=0 slot=0",
                          "T form=0 routed=0 slot=-",
                      }));
}

TEST(CallAnnotations, FormulaWithoutBindingsHasNoSlots) {
  const Expr e = parse_ok("=TotalSales*SUM(x)");
  EXPECT_EQ(local_slot_count(e), 0u);
}

TEST(CallAnnotations, EngineCanFillTargetsOnce) {
  Expr e = parse_ok("=SUM(1,ABS(-2))");
  std::uint32_t next = 7;
  for_each_node(e, [&](Expr& n) {
    if (auto* c = n.as<Expr::Call>()) c->target = next++;
  });
  const auto& sum = *e.as<Expr::Call>();
  EXPECT_EQ(sum.target, 7u);
  EXPECT_EQ(sum.args[1].as<Expr::Call>()->target, 8u);
}

TEST(ExprValue, CopiesAreDeepAndEqual) {
  const Expr original = parse_ok("=LAMBDA(x,x+{1,2})(3)");
  Expr copy = original;
  EXPECT_EQ(copy, original);
  auto& lambda = *copy.as<Expr::Invoke>()->callee;
  lambda.as<Expr::Call>()->args[0] = Expr{Expr::Name{"Y"}};
  EXPECT_NE(copy, original);
  EXPECT_EQ(debug_tree(original), "Invoke[LAMBDA(Name(X), (Add Name(X) {1,2}))](3)");
}

}  // namespace
}  // namespace velmora_formula::parser
