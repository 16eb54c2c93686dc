// One PDF page being drawn: its content-stream text, the images it shows and its links.
// Positions are points from the top-left corner, y downwards (a box names its top edge, a
// text its baseline); every operation converts to PDF user space itself. Numbers that are not
// finite are written as 0.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora_pdf::canvas {

// A link rectangle, already in PDF user space (lower-left, upper-right corners).
struct PdfLinkAnnotation {
  std::string uri;
  double x1 = 0;
  double y1 = 0;
  double x2 = 0;
  double y2 = 0;
  // A page of the same file (0-based) the link goes to, in place of the URI.
  std::optional<std::size_t> page = std::nullopt;
  bool operator==(const PdfLinkAnnotation&) const = default;
};

struct PdfPoint {
  double x = 0;
  double y = 0;
};

class PdfPage {
 public:
  PdfPage(double width, double height);

  double width() const { return width_; }
  double height() const { return height_; }
  const std::string& content() const { return content_; }
  const std::vector<std::string>& images_used() const { return images_used_; }
  const std::vector<PdfLinkAnnotation>& links() const { return links_; }

  void set_fill_rgb(double r, double g, double b);
  void set_stroke_rgb(double r, double g, double b);
  void fill_rect(double x, double y, double w, double h);
  void stroke_rect(double x, double y, double w, double h, double line_width);
  void stroke_line(double x1, double y1, double x2, double y2, double line_width);
  // Fewer than three points draw nothing.
  void fill_polygon(const std::vector<PdfPoint>& points);
  void stroke_polygon(const std::vector<PdfPoint>& points, double line_width);
  // Several closed polygons as one shape: inside where an odd number of them encloses.
  void fill_polygons(const std::vector<std::vector<PdfPoint>>& rings);
  void stroke_polygons(const std::vector<std::vector<PdfPoint>>& rings, double line_width);
  // The closed path only, without a painting operator; the caller appends one ("f").
  void append_ellipse_path(double cx, double cy, double rx, double ry);
  void stroke_ellipse(double cx, double cy, double rx, double ry, double line_width);
  // Appends raw operator text (such as "f\n" after an ellipse path).
  void append_raw(std::string_view text) { content_.append(text); }
  // `font` is a resource name "F1" to "F5", or "F7" to "F10" for the serif faces. Characters its encoding lacks are drawn from a
  // system font embedded by the builder (or, when none can be used, in their nearest form);
  // the lira sign from a font of its own (F6). Readers find every character as itself.
  // `char_spacing` is room added after every character, in points (negative: closer together).
  void draw_text(std::string_view font, std::string_view text, double size, double x, double y,
                 double char_spacing = 0);
  // Drawing until end_clip stays inside the rectangle; colours set in between are forgotten.
  void begin_clip(double x, double y, double w, double h);
  // The same inside a polygon (three points at least) or an ellipse.
  void begin_clip_polygon(const std::vector<PdfPoint>& points);
  void begin_clip_ellipse(double cx, double cy, double rx, double ry);
  // Inside the shape fill_polygons fills.
  void begin_clip_polygons(const std::vector<std::vector<PdfPoint>>& rings);
  void end_clip();
  bool uses_lira_font() const { return uses_lira_; }
  bool uses_times_fonts() const { return uses_times_; }

  // A system font the page draws with, under the resource name "E" and its position + 1 in
  // font_uses(). Its codes are the characters themselves; those beyond U+FFFF are written as
  // 0000 at `wide` offsets of the content, for the builder to number.
  struct FontUse {
    int face = -1;
    std::vector<std::uint32_t> code_points;  // every character drawn, repeats included
    std::vector<std::pair<std::size_t, std::uint32_t>> wide;
  };
  const std::vector<FontUse>& font_uses() const { return font_uses_; }
  // Writes the codes of the characters beyond U+FFFF, once their fonts have numbered them.
  void number_wide_codes(const std::function<std::uint16_t(int face, std::uint32_t cp)>& code_of);
  // Centred on (cx, cy) along its own direction, turned counter-clockwise by angle degrees.
  void draw_rotated_text(std::string_view font, std::string_view text, double size, double cx,
                         double cy, double angle_deg);
  // A name already on the page is listed once in images_used().
  void draw_image(std::string_view name, double x, double y, double w, double h);
  // Records nothing for an empty or unsafe URI (only http, https and mailto, without line
  // breaks); the rectangle is at least 2 points wide and high and stays on the page.
  void add_link(std::string_view uri, double x, double y, double w, double h);
  // A link to the file's page `page_index` (0-based), placed as add_link places its rectangle.
  void add_page_link(std::size_t page_index, double x, double y, double w, double h);
  // The links from the `first`th on, drawn turned `degrees` clockwise about (cx, cy) (top-down
  // points), cover what they were laid over: each becomes the box around its turned rectangle.
  void turn_links(std::size_t first, double degrees, double cx, double cy);
  // The page becomes one of width x height showing what was drawn so far scaled by `scale`, its
  // top-left corner at (x, y): a page laid out at one size printed on paper of another. Links
  // move with it.
  void place_on(double width, double height, double scale, double x, double y);

 private:
  // A colour's operand text, kept for the next operation that sets the same colour (the text
  // exports set one for every word).
  struct ColourText {
    double r = 0;
    double g = 0;
    double b = 0;
    std::string text;  // empty until a colour is set
  };
  static void append_colour(std::string& out, ColourText& last, double r, double g, double b);
  // The text of a Tj sequence after "Tm ": standard runs, lira signs and system-font runs.
  void append_shown_text(std::string_view font, std::string_view text, double size);

  double width_;
  double height_;
  std::string content_;
  ColourText last_fill_;
  ColourText last_stroke_;
  std::vector<std::string> images_used_;
  std::vector<PdfLinkAnnotation> links_;
  void place_link(PdfLinkAnnotation& link, double x, double y, double w, double h);
  bool uses_lira_ = false;
  bool uses_times_ = false;
  std::vector<FontUse> font_uses_;
};

}  // namespace velmora_pdf::canvas
