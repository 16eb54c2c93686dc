#include "velmora/formula/defined_names.h"

#include <gtest/gtest.h>

namespace velmora_formula::engine {
namespace {

const DefinedNames kNames = {
    {"TAX", "0.18"}, {"TOTAL", "A1:A10"}, {"BASE", "Sheet2!B2"}, {"RATE", "B3"},
    {"NET", "GROSS-TAX"}, {"X", "99"},
};

struct Case {
  const char* input;
  const char* expected;
};

class Expansion : public ::testing::TestWithParam<Case> {};

TEST_P(Expansion, Expands) {
  EXPECT_EQ(expand_defined_names(GetParam().input, kNames), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Names, Expansion,
    ::testing::Values(
        Case{"=Total*tax", "=A1:A10*(0.18)"},
        Case{"=base+rate", "=Sheet2!B2+B3"},
        Case{"=SUM(Total)", "=SUM(A1:A10)"},
        Case{"=NET", "=(GROSS-(0.18))"},
        Case{"=\"Tax\"&'TAX'!A1", "=\"Tax\"&'TAX'!A1"},
        Case{"=TAX(1)+Tax !A1", "=TAX(1)+Tax !A1"},
        Case{"=Taxes", "=Taxes"},
        // A LET or LAMBDA name hides the defined name inside the call that binds it.
        Case{"=LET(x,2,x*tax)+x", "=LET(x,2,x*(0.18))+(99)"},
        Case{"=LAMBDA(rate,rate*2)(RATE)", "=LAMBDA(rate,rate*2)(B3)"}));

TEST(Expansion, SelfReferenceStopsAfterSixPasses) {
  EXPECT_EQ(expand_defined_names("=NET", {{"NET", "NET"}}), "=((((((NET))))))");
  EXPECT_EQ(expand_defined_names("=NET", {}), "=NET");
}

}  // namespace
}  // namespace velmora_formula::engine
