#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace velmora_model::slides {

// A fill of lines or dots in one colour over another, as an element's fill text
// "pattern(<preset>, #fg, #bg)"; the preset names the drawing ("dkDnDiag", "horz", "cross", ...).
struct PatternPaint {
  std::string preset;
  std::string fg;
  std::string bg;
  bool operator==(const PatternPaint&) const = default;
};

std::string pattern_paint_text(const PatternPaint& p);
// Nothing unless the text is a pattern with a preset and two #rrggbb colours.
std::optional<PatternPaint> parse_pattern_paint(std::string_view text);

// Which way a preset's lines run, in degrees (0 across, 90 down, 45 rising, 135 falling), and
// whether a second set crosses them; presets of dots and shapes count as fine crossing lines.
struct PatternLines {
  int angle = 0;
  bool crossed = false;
  double gap_pt = 4;
};
PatternLines pattern_lines(std::string_view preset);

}  // namespace velmora_model::slides
