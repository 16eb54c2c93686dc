#include "canvas/pdf_number.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <random>
#include <string>

namespace velmora_pdf::canvas::detail {
namespace {

// The library's own fixed notation, with the minus sign of a value rounding to zero dropped.
std::string reference(double value, int decimals) {
  char buf[400];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  EXPECT_EQ(ec, std::errc());
  std::string text(buf, end);
  if (text[0] == '-' && text.find_first_not_of("0.", 1) == std::string::npos) text.erase(0, 1);
  return text;
}

std::string fixed(double value, int decimals) {
  std::string out;
  append_fixed(out, value, decimals);
  return out;
}

TEST(AppendFixed, WrittenTexts) {
  struct Case {
    double value;
    int decimals;
    const char* expected;
  } cases[] = {
      {0.125, 2, "0.12"},  {0.375, 2, "0.38"},     {2.5, 0, "2"},         {3.5, 0, "4"},
      {-0.5, 0, "0"},      {-0.001, 2, "0.00"},    {-0.005, 2, "-0.01"},  {-0.0, 3, "0.000"},
      {0.2225, 3, "0.223"}, {841.89, 2, "841.89"}, {1e-320, 4, "0.0000"}, {1e300, 0, nullptr},
      {NAN, 2, "0.00"},    {-INFINITY, 1, "0.0"},  {99.995, 2, "100.00"},  {1099511627775.5, 1, "1099511627775.5"},
  };
  for (const auto& c : cases) {
    const std::string expected = c.expected ? c.expected : reference(c.value, c.decimals);
    EXPECT_EQ(fixed(c.value, c.decimals), expected) << c.value << " to " << c.decimals;
  }
}

// Exact ties (multiples of 2^-k), values near the integer range's edge and random page
// coordinates all give the same digits as std::to_chars.
TEST(AppendFixed, MatchesToChars) {
  std::mt19937_64 rng(7);
  std::uniform_real_distribution<double> page(-2000, 2000);
  std::uniform_int_distribution<int> exponent(-60, 45);
  for (int i = 0; i < 200000; ++i) {
    double v;
    switch (i % 4) {
      case 0: v = page(rng); break;
      case 1: v = std::ldexp(static_cast<double>(rng() % 100000), -static_cast<int>(rng() % 20)); break;
      case 2: v = std::ldexp(page(rng), exponent(rng)); break;
      default: v = std::nextafter(std::round(page(rng) * 1000) / 1000 + 0.0005, (rng() & 1) ? 1e9 : -1e9);
    }
    for (int d = 0; d <= 4; ++d) ASSERT_EQ(fixed(v, d), reference(v, d)) << v << " to " << d;
  }
}

}  // namespace
}  // namespace velmora_pdf::canvas::detail
