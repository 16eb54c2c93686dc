/*
 * Checks that pattern paints are read from text and written back without loss, and that a preset
 * name leads to the angle, crossing and gap of its hatch lines.
 */
#include "velmora/model/slides/pattern_paint.h"

#include <gtest/gtest.h>

namespace velmora_model::slides {
namespace {

TEST(PatternPaint, ReadsOnlyWellFormedText) {
  // Spaces around the text and after commas are optional, and the case of colours is kept. Short
  // colours such as #000, an empty name or a quote in the name give nullopt.
  const std::vector<std::pair<std::string, std::optional<PatternPaint>>> cases = {
      {"pattern(dkDnDiag, #112233, #FFFFFF)", PatternPaint{"dkDnDiag", "#112233", "#FFFFFF"}},
      {"  pattern(horz,#000000,#ffffff) ", PatternPaint{"horz", "#000000", "#ffffff"}},
      {"pattern(horz, #000, #ffffff)", std::nullopt},
      {"pattern(, #000000, #ffffff)", std::nullopt},
      {"pattern(a\"b, #000000, #ffffff)", std::nullopt},
      {"pattern(horz, #000000)", std::nullopt},
      {"#000000", std::nullopt},
  };
  for (const auto& [text, want] : cases) EXPECT_EQ(parse_pattern_paint(text), want) << text;
  const PatternPaint p{"cross", "#010203", "#040506"};
  EXPECT_EQ(parse_pattern_paint(pattern_paint_text(p)), p);
}

TEST(PatternPaint, LinesOfPresets) {
  struct Case {
    const char* preset;
    int angle;
    bool crossed;
    double gap;
  };
  // The prefix sets the gap and the rest the direction: wdDnDiag gives 135 degrees at 8 pt.
  const Case cases[] = {{"horz", 0, false, 4},     {"ltVert", 90, false, 4},   {"dkUpDiag", 45, false, 3},
                        {"wdDnDiag", 135, false, 8}, {"diagCross", 45, true, 4}, {"smGrid", 0, true, 3},
                        {"pct50", 0, true, 4}};
  for (const Case& c : cases) {
    const PatternLines l = pattern_lines(c.preset);
    EXPECT_EQ(l.angle, c.angle) << c.preset;
    EXPECT_EQ(l.crossed, c.crossed) << c.preset;
    EXPECT_EQ(l.gap_pt, c.gap) << c.preset;
  }
}

}  // namespace
}  // namespace velmora_model::slides
