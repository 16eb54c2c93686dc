// Drawing presets (xlsx) and the ODF custom shape kinds that draw them alike, both ways.
#pragma once

#include <array>
#include <string_view>
#include <utility>

namespace velmora_model::calc {

// Preset, kind; where two rows share a preset, the first gives its kind.
inline constexpr std::array<std::pair<std::string_view, std::string_view>, 32> kShapeKinds = {{
    {"rect", "rectangle"},
    {"roundRect", "round-rectangle"},
    {"ellipse", "ellipse"},
    {"ellipse", "circle"},
    {"triangle", "isosceles-triangle"},
    {"rtTriangle", "right-triangle"},
    {"diamond", "diamond"},
    {"parallelogram", "parallelogram"},
    {"trapezoid", "trapezoid"},
    {"pentagon", "pentagon"},
    {"hexagon", "hexagon"},
    {"octagon", "octagon"},
    {"star4", "star4"},
    {"star5", "star5"},
    {"star8", "star8"},
    {"star24", "star24"},
    {"rightArrow", "right-arrow"},
    {"leftArrow", "left-arrow"},
    {"upArrow", "up-arrow"},
    {"downArrow", "down-arrow"},
    {"leftRightArrow", "left-right-arrow"},
    {"plus", "cross"},
    {"can", "can"},
    {"cube", "cube"},
    {"heart", "heart"},
    {"smileyFace", "smiley"},
    {"sun", "sun"},
    {"moon", "moon"},
    {"cloud", "cloud"},
    {"flowChartProcess", "flowchart-process"},
    {"wedgeRectCallout", "rectangular-callout"},
    {"wedgeRoundRectCallout", "round-rectangular-callout"},
}};

// The custom shape kind a preset draws as; a rectangle for one not listed.
inline std::string_view shape_kind_of_preset(std::string_view preset) {
  for (const auto& [p, kind] : kShapeKinds) {
    if (p == preset) return kind;
  }
  return "rectangle";
}

// The preset a custom shape kind draws as (LibreOffice's "ooxml-<preset>" kinds name theirs); a
// rectangle for one not listed.
inline std::string_view preset_of_shape_kind(std::string_view kind) {
  const std::string_view own = kind.starts_with("ooxml-") ? kind.substr(6) : kind;
  for (const auto& [preset, k] : kShapeKinds) {
    if (k == kind || preset == own) return preset;
  }
  return "rect";
}

}  // namespace velmora_model::calc
