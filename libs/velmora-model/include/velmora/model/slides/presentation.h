#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/common/document_metadata.h"
#include "velmora/model/common/passthrough_part.h"
#include "velmora/model/slides/slide_style.h"
#include "velmora/model/workbook/chart.h"

namespace velmora_model::slides {

enum class SlideAspect : std::uint8_t { widescreen16x9, standard4x3, custom };
enum class SlideTransition : std::uint8_t { none, fade, slideLeft, zoom };
enum class SlideElementKind : std::uint8_t { textBox, shape, image, table, chart };
enum class ShapeKind : std::uint8_t {
  rect, roundedRect, ellipse, triangle, diamond, arrowRight, line, star, callout
};

std::string_view slide_aspect_name(SlideAspect value);
std::string_view slide_transition_name(SlideTransition value);
std::string_view slide_element_kind_name(SlideElementKind value);
std::string_view shape_kind_name(ShapeKind value);
// The aspect a page of this size has: 16:9 or 4:3 give or take a little, else custom.
SlideAspect aspect_of(double width, double height);

// The data of a chart element: one value per label (equal lengths are not enforced).
struct SlideChartData {
  calc::ChartKind kind = calc::ChartKind::Bar;
  std::string title;
  std::vector<std::string> labels;
  std::vector<double> values;
  // Bars lying along the value axis, as a file said (bar charts only).
  bool horizontal = false;
  // Where the file placed the legend: "right", "left", "top" or "bottom"; empty for none.
  std::string legend;
  // The names of a chart's series, in order, where a file gave them. `labels` and `values` then
  // hold one series after the other, each over the same categories; empty: one series.
  std::vector<std::string> series_names;
  bool operator==(const SlideChartData&) const = default;
};

// How many series a chart's points make: its named series where each holds one point per label
// of the same count, else one.
inline std::size_t chart_series_count(const SlideChartData& chart) {
  const std::size_t n = chart.series_names.size();
  if (n <= 1 || chart.values.size() % n != 0 || chart.labels.size() != chart.values.size()) return 1;
  return n;
}

// How a table's style marks its rows, as a file said: a header row in its own colours, body
// rows banded with a second fill, a first column in bold.
struct SlideTableLook {
  bool header_row = false;
  bool banded_rows = false;
  bool first_column = false;
  std::optional<std::string> header_fill, header_text, band_fill;
  bool operator==(const SlideTableLook&) const = default;
};

// One table cell's own look and reach, as a file gave them; a look left absent is the table's.
struct SlideTableCell {
  // An empty fill: none.
  std::optional<std::string> fill;
  // The colour and width of the lines round the cell; an empty colour: none.
  std::optional<std::string> stroke;
  std::optional<double> stroke_width_pt;
  std::optional<std::string> text_color;
  std::optional<bool> bold;
  std::optional<bool> italic;
  std::optional<double> font_size_pt;
  // The columns and rows the cell stretches over from its place; the cells under it are merged.
  std::int32_t col_span = 1;
  std::int32_t row_span = 1;
  // Under a cell to its left or above that stretches over it: not shown, its text is not kept.
  bool merged = false;
  // The room between the cell's edges and its words, where the file gave it.
  std::optional<TextInsets> margins;
  bool operator==(const SlideTableCell&) const = default;
};

// How one line of an element's text is listed: its indent level (0 the outermost) and its
// bullet character or numbering scheme ("arabicPeriod", "alphaLcParenR", ...); neither is a
// plain indented paragraph.
struct SlideParagraph {
  std::int32_t level = 0;
  std::optional<std::string> bullet;
  std::optional<std::string> numbering;
  // Where the file put the line: its text this far from the box's inner left edge, its label
  // hanging `hang_pt` before that. Absent: one list step per level.
  std::optional<double> indent_pt;
  std::optional<double> hang_pt;
  // The label's size as a share of the text's, its colour and its face, as the file gave them;
  // absent: the text's own.
  std::optional<double> label_scale;
  std::optional<std::string> label_color;
  std::optional<std::string> label_font;
  // The number a numbered list starting at this line counts from, as the file gave it; absent: 1.
  std::optional<std::int32_t> start;
  bool operator==(const SlideParagraph&) const = default;
};

// A mark over characters of an element's text: code points from `start` up to `end`, a
// highlight colour behind them (empty: none), their own look where it differs from the element's
// and the address they link to, each as a file gave it. Underlined words say "single" or
// "double"; the files' dotted, dashed, wavy and heavy lines read as "single".
struct SlideTextMark {
  std::int32_t start = 0;
  std::int32_t end = 0;
  std::string highlight;
  std::optional<double> font_size_pt = std::nullopt;
  std::optional<std::string> color = std::nullopt;
  std::optional<bool> bold = std::nullopt;
  std::optional<bool> italic = std::nullopt;
  std::optional<std::string> font_family = std::nullopt;
  std::optional<std::string> link = std::nullopt;
  std::optional<std::string> underline = std::nullopt;
  bool operator==(const SlideTextMark&) const = default;
  // The same but for where it stands.
  bool same_look(const SlideTextMark& o) const {
    return highlight == o.highlight && font_size_pt == o.font_size_pt && color == o.color && bold == o.bold &&
           italic == o.italic && font_family == o.font_family && link == o.link && underline == o.underline;
  }
  bool says_nothing() const {
    return highlight.empty() && !font_size_pt && !color && !bold && !italic && !font_family && !link && !underline;
  }
};

// A shape's outline by the name a file gave it, where that says more than its kind: pptx's preset
// and its adjust values ("adj=50000;adj2=25000"), odp's type and its modifiers ("5400 10800").
// Each format's own is written back to it; the other format gets the counterpart or the kind.
struct ShapeGeometry {
  std::string preset;
  std::string adjust;
  std::string odp_type;
  std::string odp_modifiers;
  // An outline the file drew itself (pptx's custom geometry, odp's enhanced path), across the box
  // from 0 to 1: "M x y", "L x y", "C x1 y1 x2 y2 x y" and "Z", each command spelled out.
  std::string path;
  bool operator==(const ShapeGeometry&) const = default;
};

// The share of a picture's width and height a file cut away at each side (0.1: a tenth).
struct ImageCrop {
  double left = 0.0;
  double top = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  bool operator==(const ImageCrop&) const = default;
};

// One positioned element of a slide. Which optional members it carries is not tied to its kind.
struct SlideElement {
  std::string id;
  SlideElementKind kind = SlideElementKind::textBox;
  double x_pt = 0.0;
  double y_pt = 0.0;
  double width_pt = 0.0;
  double height_pt = 0.0;
  double rotation_deg = 0.0;
  std::int32_t z_index = 0;
  std::optional<std::string> text;
  std::optional<ShapeKind> shape;
  std::optional<std::string> image_data_url;
  std::optional<std::vector<std::vector<std::string>>> table;
  std::optional<SlideChartData> chart;
  ElementStyle style = ElementStyle::default_style();
  // One entry per line of `text`, in order; lines past the end are plain. Absent: all plain.
  std::optional<std::vector<SlideParagraph>> paragraphs;
  // Absent: the table's cells all look alike.
  std::optional<SlideTableLook> table_look;
  // Where each table cell's text sits, row by row: "top", "middle" or "bottom"; an empty entry or
  // a cell past the grid sits as the style's `vertical_align` says. Absent: every cell so.
  std::optional<std::vector<std::vector<std::string>>> cell_vertical_align;
  // Each table cell's own look and reach, row by row; a cell past the grid has none. Absent: none.
  std::optional<std::vector<std::vector<SlideTableCell>>> table_cells;
  // Marked stretches of `text`, in order, not overlapping. Absent: none.
  std::optional<std::vector<SlideTextMark>> text_marks;
  // Absent: the shape is what its kind draws.
  std::optional<ShapeGeometry> geometry;
  // The groups a file put the element in, outermost first, each named within its slide, joined
  // by '/' ("g1/g2"); elements of one group stand together in the slide's list. Absent: none.
  std::optional<std::string> group;
  // The picture shows only what is left of it once this is cut away. Absent: all of it.
  std::optional<ImageCrop> crop;
  bool operator==(const SlideElement&) const = default;
};

// Pictures and shapes a slide shows from its layout or master page ride along as elements whose id starts
// so: a writer that keeps the design leaves them to it, the editor draws them beneath the rest.
inline constexpr std::string_view kDesignElementPrefix = "design-";
inline bool from_design(const SlideElement& e) { return e.id.starts_with(kDesignElementPrefix); }

struct Slide {
  std::string id;
  std::string title;
  std::string layout;
  std::optional<std::string> background;  // absent: the theme's background applies
  std::vector<SlideElement> elements;
  std::string notes;
  SlideTransition transition = SlideTransition::none;
  bool hidden = false;
  bool operator==(const Slide&) const = default;
};

// A slide deck: the payload of an envelope of kind "slides".
struct Presentation {
  common::DocumentMetadata metadata;
  SlideAspect aspect = SlideAspect::widescreen16x9;
  double width_pt = 960.0;
  double height_pt = 540.0;
  SlideTheme theme = SlideTheme::deep_sea();
  bool show_slide_numbers = false;
  std::optional<std::string> footer_text;
  std::vector<Slide> slides;
  std::vector<common::PassthroughPart> passthrough;
  bool operator==(const Presentation&) const = default;
};

}  // namespace velmora_model::slides
