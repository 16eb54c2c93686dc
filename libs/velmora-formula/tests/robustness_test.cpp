// Hostile input: deep nesting and arbitrary bytes parse to a tree or an error.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "velmora/formula/defined_names.h"
#include "velmora/formula/locale.h"
#include "velmora/formula/openformula.h"
#include "velmora/formula/parser.h"

namespace velmora_formula::parser {
namespace {

std::string repeat(std::string_view piece, std::size_t n) {
  std::string out;
  out.reserve(piece.size() * n);
  for (std::size_t i = 0; i < n; ++i) out += piece;
  return out;
}

constexpr std::size_t kDeep = 100'000;

TEST(Robustness, DeepNestingIsAnErrorNotACrash) {
  const std::string deep_inputs[] = {
      repeat("(", kDeep) + "1" + repeat(")", kDeep),
      repeat("(", kDeep),
      repeat("-", kDeep) + "1",
      repeat("2^", kDeep) + "2",
      repeat("1+", kDeep) + "1",
      repeat("1&", kDeep) + "1",
      repeat("1=", kDeep) + "1",
      repeat("F(", kDeep) + repeat(")", kDeep),
      repeat("{", kDeep) + "1" + repeat("}", kDeep),
      "1" + repeat("%", kDeep),
      "F" + repeat("(1)", kDeep),
  };
  for (const std::string& input : deep_inputs) {
    const auto result = parse_formula(input);
    ASSERT_FALSE(result.ok()) << input.substr(0, 20);
    EXPECT_EQ(result.error(), nesting_error_message()) << input.substr(0, 20);
  }
}

TEST(Robustness, NestingUpToTheBoundsParses) {
  // Each level of parentheses also enters the comparison level once more.
  const std::size_t n = kMaxNestingDepth - 1;
  EXPECT_TRUE(parse_formula(repeat("(", n) + "1" + repeat(")", n)).ok());
  EXPECT_FALSE(parse_formula(repeat("(", n + 1) + "1" + repeat(")", n + 1)).ok());
  EXPECT_TRUE(parse_formula(repeat("IF(TRUE,", n) + "1" + repeat(")", n)).ok());
  // A long operator chain nests in the tree, not in the parser.
  EXPECT_TRUE(parse_formula(repeat("A1+", kMaxTreeDepth - 1) + "1").ok());
  EXPECT_FALSE(parse_formula(repeat("A1+", kMaxTreeDepth) + "1").ok());
}

TEST(Robustness, RandomBytesGiveAValueOrAnError) {
  std::mt19937 rng(20240611);
  const std::string alphabet = "()+-*/^%&=<>{},;\\:!#'\"$.A1zeE9 _\xc4\x9e\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const std::size_t len = rng() % 40;
    const bool raw_bytes = round % 2 == 0;
    for (std::size_t i = 0; i < len; ++i) {
      input.push_back(raw_bytes ? static_cast<char>(rng() & 0xFF)
                                : alphabet[rng() % alphabet.size()]);
    }
    const auto result = parse_formula(input);
    if (!result.ok()) {
      EXPECT_FALSE(result.error().empty()) << input;
    }
  }
}

TEST(Robustness, TextRewritesAcceptAnyBytes) {
  std::mt19937 rng(99);
  const engine::DefinedNames names = {{"X", "X+1"}, {"R", "A1:B2"}};
  const std::string alphabet = "(){}[]|,;\\:!'\"$.=A1xLETlambda _\xc4\xb0\xff";
  for (int round = 0; round < 20000; ++round) {
    std::string input;
    const std::size_t len = rng() % 40;
    for (std::size_t i = 0; i < len; ++i) {
      input.push_back(round % 2 ? static_cast<char>(rng() & 0xFF)
                                : alphabet[rng() % alphabet.size()]);
    }
    // Each rewrite returns some text; the parser then decides.
    (void)parse_formula(locale::translate_formula_tokens(input, false, false));
    (void)parse_formula(locale::translate_formula_tokens(input, false, true));
    (void)parse_formula(openformula::openformula_to_excel(input));
    (void)parse_formula(openformula::excel_to_openformula(input));
    (void)parse_formula(engine::expand_defined_names(input, names));
  }
  const std::string deep = repeat("LET(x,", kDeep) + repeat(")", kDeep);
  EXPECT_EQ(locale::translate_formula_tokens(deep, false, true).size(),
            deep.size() + kDeep * (std::string("İZİN").size() - 3));
}

}  // namespace
}  // namespace velmora_formula::parser
