#include "velmora/model/slides/shape_presets.h"

#include <cmath>
#include <numbers>

namespace velmora_model::slides {
namespace {

struct Preset {
  std::string_view preset;
  std::string_view odp_type;  // empty: odp has none that draws alike
  ShapeKind nearest;
};

// Where odp's type of the same name draws otherwise (its trapezoid stands the other way up), the
// pptx preset has no counterpart.
constexpr Preset kPresets[] = {
    {"rect", "rectangle", ShapeKind::rect},
    {"roundRect", "round-rectangle", ShapeKind::roundedRect},
    {"ellipse", "ellipse", ShapeKind::ellipse},
    {"triangle", "isosceles-triangle", ShapeKind::triangle},
    {"rtTriangle", "right-triangle", ShapeKind::triangle},
    {"diamond", "diamond", ShapeKind::diamond},
    {"parallelogram", "parallelogram", ShapeKind::rect},
    {"trapezoid", "", ShapeKind::rect},
    {"pentagon", "pentagon", ShapeKind::diamond},
    {"hexagon", "hexagon", ShapeKind::diamond},
    {"octagon", "octagon", ShapeKind::diamond},
    {"plus", "cross", ShapeKind::rect},
    {"chevron", "chevron", ShapeKind::arrowRight},
    {"homePlate", "pentagon-right", ShapeKind::arrowRight},
    {"rightArrow", "right-arrow", ShapeKind::arrowRight},
    {"leftArrow", "left-arrow", ShapeKind::arrowRight},
    {"upArrow", "up-arrow", ShapeKind::arrowRight},
    {"downArrow", "down-arrow", ShapeKind::arrowRight},
    {"leftRightArrow", "left-right-arrow", ShapeKind::arrowRight},
    {"star4", "star4", ShapeKind::star},
    {"star5", "star5", ShapeKind::star},
    {"star8", "star8", ShapeKind::star},
    {"star24", "star24", ShapeKind::star},
    {"star6", "", ShapeKind::star},
    {"wedgeRectCallout", "rectangular-callout", ShapeKind::callout},
    {"wedgeRoundRectCallout", "round-rectangular-callout", ShapeKind::callout},
    {"wedgeEllipseCallout", "round-callout", ShapeKind::callout},
    {"heart", "heart", ShapeKind::ellipse},
    {"smileyFace", "smiley", ShapeKind::ellipse},
    {"sun", "sun", ShapeKind::ellipse},
    {"moon", "moon", ShapeKind::ellipse},
    {"can", "can", ShapeKind::rect},
    {"cube", "cube", ShapeKind::rect},
    {"lightningBolt", "lightning", ShapeKind::rect},
    {"line", "line", ShapeKind::line},
};

const Preset* find_preset(std::string_view preset) {
  for (const auto& p : kPresets) {
    if (p.preset == preset) return &p;
  }
  return nullptr;
}

// A star of `points` tips round the box, its inner corners `inner` of the way out.
std::vector<std::pair<double, double>> star(int points, double inner) {
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < 2 * points; ++i) {
    const double a = std::numbers::pi * i / points - std::numbers::pi / 2, r = i % 2 ? inner / 2 : 0.5;
    out.emplace_back(0.5 + r * std::cos(a), 0.5 + r * std::sin(a));
  }
  return out;
}

}  // namespace

std::string_view preset_of_odp_type(std::string_view type) {
  if (type.starts_with("ooxml-")) {
    const auto* p = find_preset(type.substr(6));
    return p ? p->preset : std::string_view();
  }
  // Other programs' other names for the same outlines.
  if (type == "triangle") return "triangle";
  if (type == "star") return "star5";
  if (type == "cross") return "plus";
  if (type.empty()) return {};
  for (const auto& p : kPresets) {
    if (p.odp_type == type) return p.preset;
  }
  return {};
}

std::string_view odp_type_of_preset(std::string_view preset) {
  const auto* p = find_preset(preset);
  return p ? p->odp_type : std::string_view();
}

std::string_view kind_preset(ShapeKind kind) {
  switch (kind) {
    case ShapeKind::rect: return "rect";
    case ShapeKind::roundedRect: return "roundRect";
    case ShapeKind::ellipse: return "ellipse";
    case ShapeKind::triangle: return "triangle";
    case ShapeKind::diamond: return "diamond";
    case ShapeKind::arrowRight: return "rightArrow";
    case ShapeKind::line: return "line";
    case ShapeKind::star: return "star5";
    case ShapeKind::callout: return "wedgeRoundRectCallout";
  }
  return "rect";
}

ShapeKind nearest_kind(std::string_view preset) {
  const auto* p = find_preset(preset);
  return p ? p->nearest : ShapeKind::rect;
}

const ShapeGeometry* geometry_of(const SlideElement& e) {
  if (!e.geometry || !e.shape || e.kind != SlideElementKind::shape) return nullptr;
  const auto& g = *e.geometry;
  const std::string_view preset = g.preset.empty() ? preset_of_odp_type(g.odp_type) : std::string_view(g.preset);
  if (preset.empty()) return *e.shape == ShapeKind::rect ? &g : nullptr;
  return nearest_kind(preset) == *e.shape ? &g : nullptr;
}

std::vector<std::pair<double, double>> preset_outline(std::string_view preset) {
  using P = std::vector<std::pair<double, double>>;
  if (preset == "triangle") return P{{0.5, 0}, {1, 1}, {0, 1}};
  if (preset == "rtTriangle") return P{{0, 0}, {1, 1}, {0, 1}};
  if (preset == "diamond") return P{{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}};
  if (preset == "parallelogram") return P{{0.25, 0}, {1, 0}, {0.75, 1}, {0, 1}};
  if (preset == "trapezoid") return P{{0.25, 0}, {0.75, 0}, {1, 1}, {0, 1}};
  if (preset == "pentagon") return P{{0.5, 0}, {1, 0.382}, {0.809, 1}, {0.191, 1}, {0, 0.382}};
  if (preset == "hexagon") return P{{0.25, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0.25, 1}, {0, 0.5}};
  if (preset == "octagon")
    return P{{0.29, 0}, {0.71, 0}, {1, 0.29}, {1, 0.71}, {0.71, 1}, {0.29, 1}, {0, 0.71}, {0, 0.29}};
  if (preset == "plus")
    return P{{0.25, 0}, {0.75, 0}, {0.75, 0.25}, {1, 0.25}, {1, 0.75}, {0.75, 0.75},
             {0.75, 1}, {0.25, 1}, {0.25, 0.75}, {0, 0.75}, {0, 0.25}, {0.25, 0.25}};
  if (preset == "chevron") return P{{0, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0, 1}, {0.25, 0.5}};
  if (preset == "homePlate") return P{{0, 0}, {0.75, 0}, {1, 0.5}, {0.75, 1}, {0, 1}};
  if (preset == "rightArrow") return P{{0, 0.25}, {0.5, 0.25}, {0.5, 0}, {1, 0.5}, {0.5, 1}, {0.5, 0.75}, {0, 0.75}};
  if (preset == "leftArrow") return P{{1, 0.25}, {0.5, 0.25}, {0.5, 0}, {0, 0.5}, {0.5, 1}, {0.5, 0.75}, {1, 0.75}};
  if (preset == "upArrow") return P{{0.25, 1}, {0.25, 0.5}, {0, 0.5}, {0.5, 0}, {1, 0.5}, {0.75, 0.5}, {0.75, 1}};
  if (preset == "downArrow") return P{{0.25, 0}, {0.25, 0.5}, {0, 0.5}, {0.5, 1}, {1, 0.5}, {0.75, 0.5}, {0.75, 0}};
  if (preset == "leftRightArrow")
    return P{{0, 0.5}, {0.25, 0}, {0.25, 0.25}, {0.75, 0.25}, {0.75, 0}, {1, 0.5},
             {0.75, 1}, {0.75, 0.75}, {0.25, 0.75}, {0.25, 1}};
  if (preset == "star4") return star(4, 0.25);
  if (preset == "star5") return star(5, 0.382);
  if (preset == "star6") return star(6, 0.577);
  if (preset == "star8") return star(8, 0.765);
  return {};
}

}  // namespace velmora_model::slides
