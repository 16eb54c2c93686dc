#include "velmora/model/slides/pattern_paint.h"

#include <algorithm>
#include <cctype>

namespace velmora_model::slides {
namespace {

bool is_hex(std::string_view c) {
  return c.size() == 7 && c.front() == '#' &&
         std::all_of(c.begin() + 1, c.end(), [](char ch) { return std::isxdigit(static_cast<unsigned char>(ch)) != 0; });
}

std::string_view trim(std::string_view t) {
  while (!t.empty() && t.front() == ' ') t.remove_prefix(1);
  while (!t.empty() && t.back() == ' ') t.remove_suffix(1);
  return t;
}

bool has(std::string_view preset, std::string_view part) { return preset.find(part) != std::string_view::npos; }

}  // namespace

std::string pattern_paint_text(const PatternPaint& p) { return "pattern(" + p.preset + ", " + p.fg + ", " + p.bg + ")"; }

std::optional<PatternPaint> parse_pattern_paint(std::string_view text) {
  text = trim(text);
  if (!text.starts_with("pattern(") || !text.ends_with(")")) return std::nullopt;
  text = text.substr(8, text.size() - 9);
  const std::size_t a = text.find(','), b = a == std::string_view::npos ? a : text.find(',', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  PatternPaint p{std::string(trim(text.substr(0, a))), std::string(trim(text.substr(a + 1, b - a - 1))),
                 std::string(trim(text.substr(b + 1)))};
  const bool word = !p.preset.empty() && p.preset.size() <= 32 &&
                    std::all_of(p.preset.begin(), p.preset.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
  if (!word || !is_hex(p.fg) || !is_hex(p.bg)) return std::nullopt;
  return p;
}

PatternLines pattern_lines(std::string_view preset) {
  PatternLines l;
  l.gap_pt = preset.starts_with("wd") || preset.starts_with("lg") ? 8 : preset.starts_with("dk") || preset.starts_with("sm") ? 3 : 4;
  if (has(preset, "DiagCross") || preset == "diagCross" || has(preset, "diagBrick") || preset == "trellis") {
    l.angle = 45;
    l.crossed = true;
  } else if (has(preset, "UpDiag") || has(preset, "upDiag")) {
    l.angle = 45;
  } else if (has(preset, "DnDiag") || has(preset, "dnDiag")) {
    l.angle = 135;
  } else if (has(preset, "Vert") || preset == "vert") {
    l.angle = 90;
  } else if (has(preset, "Horz") || preset == "horz") {
    l.angle = 0;
  } else {
    // Grids, checks, percents and shapes.
    l.angle = 0;
    l.crossed = true;
  }
  return l;
}

}  // namespace velmora_model::slides
