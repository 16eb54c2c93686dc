#pragma once

#include <optional>
#include <string>

#include "velmora/model/writer/inline_node.h"

namespace velmora_model::slides {

// The shrink another program gave an element's text to fit its box, as its file said, as
// fractions: the font scale and the line-spacing reduction.
struct TextFit {
  double font_scale = 1.0;
  double line_spacing_reduction = 0.0;
  bool operator==(const TextFit&) const = default;
};

// The look of one slide element.
// A line's end drawn with a mark (an arrowhead), as a file gave it: the mark's name, its outline
// as an SVG path inside its own box, and its width across the line.
struct LineEnd {
  std::string name;
  std::string view_box;  // "0 0 20 30"
  std::string path;      // "M10 0l-10 30h20z"
  double width_pt = 0.0;
  bool center = false;  // the mark's middle, not its tip, sits on the line's end

  bool operator==(const LineEnd&) const = default;
};

// The room between a box's edges and its text, in points, as a file gave it.
struct TextInsets {
  double left_pt = 0.0;
  double top_pt = 0.0;
  double right_pt = 0.0;
  double bottom_pt = 0.0;
  bool operator==(const TextInsets&) const = default;
};

struct ElementStyle {
  std::optional<std::string> fill;
  std::optional<std::string> stroke;
  double stroke_width_pt = 0.0;
  double opacity = 1.0;  // not clamped
  std::optional<std::string> text_color;
  std::optional<std::string> font_family;
  double font_size_pt = 20.0;
  bool bold = false;
  bool italic = false;
  writer::TextAlign align = writer::TextAlign::left;
  double corner_radius_pt = 0.0;
  // Where a file shrank the text to fit; the font size above is already the shrunk one.
  std::optional<TextFit> text_fit = std::nullopt;
  // Text that runs on in one line per paragraph, the box widening with it, as a file said.
  bool no_wrap = false;
  // The box grows downwards to hold its text, as a file said.
  bool auto_grow = false;
  // Text shown in capitals whatever its letters, as a file said.
  bool all_caps = false;
  // Where text sits between the top and bottom of a table's cells, as a file said: "middle" or
  // "bottom"; empty for the top. For a text box's or shape's text: "top", "middle" or "bottom"
  // where that differs from what its kind shows without one (see text_vertical_align).
  std::string vertical_align;
  // A line's marks at its first and last point, as a file said.
  std::optional<LineEnd> line_start;
  std::optional<LineEnd> line_end;
  // Absent: the text keeps the editor's own margins, as it always did.
  std::optional<TextInsets> insets;
  // The lines' spacing as a share of single spacing, as a file gave it (1.5 for one and a half
  // lines); absent: single.
  std::optional<double> line_spacing;
  // The lines' exact spacing in points, baseline to baseline, as a file gave it; in the place of
  // `line_spacing` where both are given.
  std::optional<double> line_height_pt;
  // The room above and below each paragraph of the text, in points, as a file gave it; absent: none.
  std::optional<double> space_before_pt;
  std::optional<double> space_after_pt;
  // The outline's dashes by name ("dash", "sysDot", "lgDashDot", ...; see stroke_dash.h), as a
  // file gave them; empty: a solid outline.
  std::string stroke_dash;
  // The element drawn mirrored left to right, top to bottom (before its turn), as a file or the
  // editor said. A line's flips are already in its slope.
  bool flip_h = false;
  bool flip_v = false;

  bool operator==(const ElementStyle&) const = default;

  // The style of an element that has no style at all. It differs from a default-constructed
  // style (what a present but empty style object reads as) in its text colour and corner
  // radius. Named so because `default` is a C++ keyword.
  static ElementStyle default_style();
};

// Colours and fonts of a whole deck.
struct SlideTheme {
  std::string name;
  std::string background;
  std::string surface;
  std::string primary;
  std::string accent;
  std::string text_primary;
  std::string text_muted;
  std::string font_heading;
  std::string font_body;

  bool operator==(const SlideTheme&) const = default;

  // The built-in theme "Deep Sea Glass", used wherever a deck has no theme.
  static SlideTheme deep_sea();
};

}  // namespace velmora_model::slides
