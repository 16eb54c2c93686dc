#include "velmora/model/slides/stroke_dash.h"

#include <gtest/gtest.h>

namespace velmora_model::slides {
namespace {

// Every name comes back from its own dashes, so a save that writes the dashes out and a read
// that names them again keep the name.
TEST(StrokeDash, NamesComeBackFromTheirDashes) {
  for (const char* name : {"dot", "dash", "lgDash", "dashDot", "lgDashDot", "lgDashDotDot", "sysDash", "sysDot",
                           "sysDashDot", "sysDashDotDot"}) {
    ASSERT_FALSE(dash_pattern(name).empty()) << name;
    EXPECT_EQ(nearest_dash(dash_pattern(name)), name);
  }
  for (const char* solid : {"", "solid", "wavy"}) EXPECT_TRUE(dash_pattern(solid).empty()) << solid;
}

// Dashes other programs draw, in line widths, and the name that comes closest.
TEST(StrokeDash, NearestNameOfOtherDashes) {
  const std::vector<std::pair<std::vector<double>, std::string>> cases = {
      {{3, 1.5}, "sysDash"},                  // dashes close together
      {{0.5, 2.5}, "dot"},                    // short dots, wide gaps
      {{12, 4}, "lgDash"},                    // long dashes
      {{4, 3, 4, 3}, "dash"},                 // the same dash twice over
      {{3, 1.2, 1, 1.2}, "sysDashDot"},       // a dash and a dot, close together
      {{10, 3, 1, 3, 1, 3}, "lgDashDotDot"},  // a long dash and two dots
      {{1, 3, 1, 3, 8, 3}, "lgDashDotDot"},   // the dots first
      {{4, 0}, ""},                           // no gaps: solid
      {{5}, ""},
      {{}, ""},
  };
  for (const auto& [pattern, want] : cases) {
    std::string shown;
    for (double v : pattern) shown += std::to_string(v) + " ";
    EXPECT_EQ(nearest_dash(pattern), want) << shown;
  }
}

}  // namespace
}  // namespace velmora_model::slides
