// Presentations: one page per visible slide, background, elements in stacking order, footer
// and slide number. Turned elements are drawn turned about their middle.
#include <cmath>
#include <cstdio>
#include <deque>
#include <numbers>

#include "export/slide_background.h"
#include "export/slide_runs.h"
#include "export/slides_shared.h"
#include "velmora/json/whitespace.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/pattern_paint.h"
#include "velmora/model/slides/shape_presets.h"
#include "velmora/model/slides/stroke_dash.h"
#include "velmora/model/slides/table_cells.h"
#include "velmora/model/slides/text_marks.h"
#include "velmora/pdf/canvas/builder.h"
#include "velmora/pdf/canvas/image.h"
#include "velmora/pdf/export/exports.h"
#include "velmora/pdf/export/links.h"

namespace velmora_pdf::exports {

namespace {

using canvas::PdfPage;
using canvas::PdfPoint;
using detail::fill_hex;
using detail::stroke_hex;
namespace slides = velmora_model::slides;

struct Box {
  double x, y, w, h;
  PdfPoint at(double fx, double fy) const { return {x + fx * w, y + fy * h}; }
};

std::vector<PdfPoint> shape_points(const Box& b, std::initializer_list<std::pair<double, double>> fractions) {
  std::vector<PdfPoint> out;
  for (auto [fx, fy] : fractions) out.push_back(b.at(fx, fy));
  return out;
}

// A paint drawn flat: a gradient as its first colour.
std::string flat(const std::string& paint) {
  if (auto pattern = slides::parse_pattern_paint(paint)) return pattern->bg;
  if (!paint.starts_with("linear-gradient(")) return paint;
  const std::size_t hash = paint.find('#');
  if (hash == std::string::npos) return paint;
  const std::size_t end = paint.find_first_not_of("0123456789abcdefABCDEF", hash + 1);
  return paint.substr(hash, (end == std::string::npos ? paint.size() : end) - hash);
}

// The outline of a shape drawn as a polygon; empty for rectangles, ellipses and lines.
std::vector<PdfPoint> shape_outline(slides::ShapeKind kind, const slides::ElementStyle& style, const Box& b) {
  switch (kind) {
    case slides::ShapeKind::roundedRect: {
      // Corners as the editor draws them: the style's radius, else 10 points.
      const double r = std::clamp(detail::finite0(style.corner_radius_pt) > 0 ? style.corner_radius_pt : 10.0, 0.0,
                                  std::min(b.w, b.h) / 2);
      std::vector<PdfPoint> points;
      const std::pair<double, double> centres[] = {{b.x + b.w - r, b.y + r}, {b.x + b.w - r, b.y + b.h - r},
                                                   {b.x + r, b.y + b.h - r}, {b.x + r, b.y + r}};
      constexpr int kSteps = 8;
      for (int c = 0; c < 4; ++c) {
        for (int k = 0; k <= kSteps; ++k) {
          const double a = (c - 1 + static_cast<double>(k) / kSteps) * 1.5707963267948966;
          points.push_back({centres[c].first + r * std::cos(a), centres[c].second + r * std::sin(a)});
        }
      }
      return points;
    }
    case slides::ShapeKind::triangle:
      return shape_points(b, {{0.5, 0}, {1, 1}, {0, 1}});
    case slides::ShapeKind::diamond:
      return shape_points(b, {{0.5, 0}, {1, 0.5}, {0.5, 1}, {0, 0.5}});
    case slides::ShapeKind::arrowRight:
      return shape_points(b, {{0, 0.28}, {0.68, 0.28}, {0.68, 0}, {1, 0.5}, {0.68, 1}, {0.68, 0.72}, {0, 0.72}});
    case slides::ShapeKind::star:
      return shape_points(b, {{0.5, 0.04}, {0.63, 0.36}, {0.97, 0.38}, {0.71, 0.59}, {0.79, 0.93},
                              {0.5, 0.74}, {0.21, 0.93}, {0.29, 0.59}, {0.03, 0.38}, {0.37, 0.36}});
    case slides::ShapeKind::callout:
      return shape_points(b, {{0, 0}, {1, 0}, {1, 0.74}, {0.38, 0.74}, {0.18, 1}, {0.24, 0.74}, {0, 0.74}});
    default:
      return {};
  }
}

// The outline of a shape by its file's preset or path where its kind draws another, as rings
// filled even-odd; empty otherwise.
std::vector<std::vector<PdfPoint>> preset_points(const slides::SlideElement& e, const Box& b) {
  const auto* g = slides::geometry_of(e);
  if (!g) return {};
  std::vector<std::vector<PdfPoint>> out;
  for (const auto& ring : slides::geometry_outlines(*g, e.width_pt, e.height_pt)) {
    auto& r = out.emplace_back();
    for (auto [fx, fy] : ring) r.push_back(b.at(fx, fy));
  }
  return out;
}

// A pattern's lines over the background draw_shape filled, inside the shape's outline (a line
// has no inside).
void draw_pattern_lines(const slides::SlideElement& e, const slides::PatternPaint& pattern, const Box& b, PdfPage& page) {
  const auto shape = e.kind == slides::SlideElementKind::shape ? e.shape : std::nullopt;
  const auto kind = shape.value_or(slides::ShapeKind::rect);
  if (kind == slides::ShapeKind::line) return;
  if (b.w <= 0 || b.h <= 0 || b.w > 1e5 || b.h > 1e5) return;
  const auto lines = slides::pattern_lines(pattern.preset);
  if (auto outline = preset_points(e, b); !outline.empty()) page.begin_clip_polygons(outline);
  else if (kind == slides::ShapeKind::ellipse) page.begin_clip_ellipse(b.x + b.w / 2, b.y + b.h / 2, b.w / 2, b.h / 2);
  else if (auto outline = shape_outline(kind, e.style, b); !outline.empty()) page.begin_clip_polygon(outline);
  else page.begin_clip(b.x, b.y, b.w, b.h);
  stroke_hex(page, pattern.fg);
  const double gap = std::max(lines.gap_pt, 1.0), span = b.w + b.h;
  auto run = [&](int angle) {
    for (double t = gap / 2; t < (angle == 0 ? b.h : angle == 90 ? b.w : span); t += gap) {
      if (angle == 0) page.stroke_line(b.x, b.y + t, b.x + b.w, b.y + t, 0.6);
      else if (angle == 90) page.stroke_line(b.x + t, b.y, b.x + t, b.y + b.h, 0.6);
      // Page y runs down: a rising line goes from lower left to upper right.
      else if (angle == 45) page.stroke_line(b.x + t - b.h, b.y + b.h, b.x + t, b.y, 0.6);
      else page.stroke_line(b.x + t - b.h, b.y, b.x + t, b.y + b.h, 0.6);
    }
  };
  run(lines.angle);
  if (lines.crossed) run(lines.angle == 0 ? 90 : lines.angle == 90 ? 0 : lines.angle == 45 ? 135 : 45);
  page.end_clip();
}

void draw_shape_paths(const slides::SlideElement& e, const slides::SlideTheme& theme, const Box& b, PdfPage& page) {
  const auto& style = e.style;
  const double lw = std::max(detail::finite0(style.stroke_width_pt), 1.0);
  const auto shape = e.kind == slides::SlideElementKind::shape ? e.shape : std::nullopt;
  const auto kind = shape.value_or(slides::ShapeKind::rect);
  auto polygon = [&](const std::vector<PdfPoint>& points, bool always_filled) {
    if (style.fill || always_filled) {
      fill_hex(page, style.fill ? flat(*style.fill) : theme.surface);
      page.fill_polygon(points);
    }
    if (style.stroke) {
      stroke_hex(page, *style.stroke);
      page.stroke_polygon(points, lw);
    }
  };
  if (auto rings = preset_points(e, b); !rings.empty()) {
    if (style.fill) {
      fill_hex(page, flat(*style.fill));
      page.fill_polygons(rings);
    }
    if (style.stroke) {
      stroke_hex(page, *style.stroke);
      page.stroke_polygons(rings, lw);
    }
    return;
  }
  switch (kind) {
    case slides::ShapeKind::ellipse:
      if (style.fill) {
        fill_hex(page, flat(*style.fill));
        page.append_ellipse_path(b.x + b.w / 2, b.y + b.h / 2, b.w / 2, b.h / 2);
        page.append_raw("f\n");
      }
      if (style.stroke) {
        stroke_hex(page, *style.stroke);
        page.stroke_ellipse(b.x + b.w / 2, b.y + b.h / 2, b.w / 2, b.h / 2, lw);
      }
      return;
    case slides::ShapeKind::roundedRect:
    case slides::ShapeKind::triangle:
    case slides::ShapeKind::diamond:
      polygon(shape_outline(kind, style, b), false);
      return;
    case slides::ShapeKind::arrowRight:
    case slides::ShapeKind::star:
    case slides::ShapeKind::callout:
      polygon(shape_outline(kind, style, b), true);
      return;
    case slides::ShapeKind::line:
      stroke_hex(page, style.stroke ? *style.stroke : theme.primary);
      page.stroke_line(b.x, b.y + b.h / 2, b.x + b.w, b.y + b.h / 2, std::max(detail::finite0(style.stroke_width_pt), 2.0));
      return;
    default:
      if (style.fill) {
        fill_hex(page, flat(*style.fill));
        page.fill_rect(b.x, b.y, b.w, b.h);
      }
      if (style.stroke) {
        stroke_hex(page, *style.stroke);
        page.stroke_rect(b.x, b.y, b.w, b.h, lw);
      }
      return;
  }
}

// A shape in its outline's dashes, each as long as so many line widths of the line it draws.
void draw_shape(const slides::SlideElement& e, const slides::SlideTheme& theme, const Box& b, PdfPage& page) {
  const std::vector<double> pattern = slides::dash_pattern(e.style.stroke_dash);
  if (pattern.empty()) return draw_shape_paths(e, theme, b, page);
  const bool line = e.kind == slides::SlideElementKind::shape && e.shape == slides::ShapeKind::line;
  const double width = std::max(detail::finite0(e.style.stroke_width_pt), line ? 2.0 : 1.0);
  std::string dashes = "[";
  for (double v : pattern) {
    char n[32];
    std::snprintf(n, sizeof n, "%.2f ", v * width);
    dashes += n;
  }
  page.append_raw(dashes + "] 0 d\n");
  draw_shape_paths(e, theme, b, page);
  page.append_raw("[] 0 d\n");
}

// What follows is drawn turned clockwise about the box's middle, until a "Q"; false, and nothing
// written, for no turn.
bool turn_about_middle(double degrees, const Box& b, PdfPage& page) {
  const double turn = std::fmod(degrees, 360.0);
  if (!(std::fabs(turn) > 0.01) || std::fabs(std::fabs(turn) - 360) < 0.01) return false;
  const double a = turn * std::numbers::pi / 180, c = std::cos(a), s = std::sin(a);
  // The page's y runs upwards, so a clockwise turn there is (c, -s, s, c).
  const double cx = b.x + b.w / 2, cy = page.height() - (b.y + b.h / 2);
  char m[160];
  std::snprintf(m, sizeof m, "q %.5f %.5f %.5f %.5f %.3f %.3f cm\n", c, -s, s, c, cx - c * cx - s * cy, cy + s * cx - c * cy);
  page.append_raw(m);
  return true;
}

// What follows is drawn mirrored about the box's middle, until a "Q"; false, and nothing written,
// for no flip.
bool mirror_about_middle(const slides::ElementStyle& style, const Box& b, PdfPage& page) {
  if (!style.flip_h && !style.flip_v) return false;
  const double cx = b.x + b.w / 2, cy = page.height() - (b.y + b.h / 2);
  char m[160];
  std::snprintf(m, sizeof m, "q %d 0 0 %d %.3f %.3f cm\n", style.flip_h ? -1 : 1, style.flip_v ? -1 : 1,
                style.flip_h ? 2 * cx : 0.0, style.flip_v ? 2 * cy : 0.0);
  page.append_raw(m);
  return true;
}

// One list level's indent, as the deck writers write it.
constexpr double kLevelStepPt = 25.5;

// A bullet the page's fonts draw: the filled circles and squares of other programs as the
// round bullet.
std::string pdf_label(const std::string& label) {
  static const std::string_view kKept[] = {"\xE2\x80\xA2", "\xE2\x80\x93", "\xE2\x80\x94", "-", "*", "o", ">", "\xC2\xBB"};
  const bool ascii = std::all_of(label.begin(), label.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  if (ascii || std::find(std::begin(kKept), std::end(kKept), label) != std::end(kKept)) return label;
  return "\xE2\x80\xA2";
}

std::size_t code_points(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

void draw_text(const slides::SlideElement& e, const slides::SlideTheme& theme, const Box& b, const detail::SlidePages& pages,
               PdfPage& page) {
  const auto& style = e.style;
  fill_hex(page, style.text_color ? *style.text_color : theme.text_primary);
  const char* font = detail::standard_font(style.bold, style.italic, style.font_family);
  double s = std::clamp(style.font_size_pt, 8.0, 72.0);
  if (s != s) s = 8;
  // The file's insets where it gave them, else the margin the editor draws.
  const auto in = style.insets.value_or(slides::TextInsets{8, 8, 8, 8});
  const auto side = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 2000.0) : 8.0; };
  const double left = side(in.left_pt), top = side(in.top_pt);
  const double width = std::max(b.w - left - side(in.right_pt), 40.0);
  const std::string& text_colour = style.text_color ? *style.text_color : theme.text_primary;
  const detail::RunLook base{font, s, text_colour, {}, std::nullopt, &pages};
  // Words of a size of their own grow as the element's text shrinks to fit its clamp.
  const double scale = std::isfinite(style.font_size_pt) && style.font_size_pt > 0 ? s / style.font_size_pt : 1.0;
  // Listed lines indent by level, their bullet or number hanging before the text; each paragraph
  // broken into the lines it fills, measured as the viewer draws the fonts of its words.
  // The pieces look into the paragraphs' texts and the plain lines, neither moved once made.
  std::vector<slides::ListedLine> items;
  for (auto item : slides::listed_lines(*e.text, e.paragraphs ? &*e.paragraphs : nullptr)) items.push_back(std::move(item));
  std::deque<std::string> plain_lines;
  std::vector<std::pair<const slides::ListedLine*, std::vector<detail::RunLine>>> paragraphs;
  std::int32_t first = 0;  // the element text's code point starting the paragraph
  for (auto& item : items) {
    const std::int32_t para_first = first;
    first += static_cast<std::int32_t>(code_points(item.text)) + 1;
    if (style.all_caps) {
      for (char& c : item.text) c = c >= 'a' && c <= 'z' ? static_cast<char>(c - 32) : c;
    }
    const double room = std::max(width - slides::text_indent_pt(item, kLevelStepPt), 20.0);
    std::vector<detail::RunLine> lines;
    if (e.text_marks) {
      lines = detail::wrap_runs(item.text, para_first, e, base, scale, 8, 72, style.no_wrap ? 1e12 : room);
    } else {
      auto plain = style.no_wrap ? std::vector<std::string>{item.text} : canvas::wrap_text_to_width(item.text, font, s, room);
      if (plain.empty()) plain.emplace_back();
      for (auto& text : plain) {
        auto& line = lines.emplace_back();
        line.size = s;
        line.width = canvas::text_advance_width(text, font, s);
        if (!text.empty()) line.pieces.push_back({plain_lines.emplace_back(std::move(text)), {}, base, line.width});
      }
    }
    paragraphs.emplace_back(&item, std::move(lines));
  }
  // Single spacing, times the file's.
  const double k = style.line_spacing && std::isfinite(*style.line_spacing) ? std::clamp(*style.line_spacing, 0.25, 10.0) : 1.0;
  // An exact spacing in points stands for itself, shrunk as the text is.
  const double exact = style.line_height_pt && std::isfinite(*style.line_height_pt) && *style.line_height_pt > 0
                           ? std::clamp(*style.line_height_pt, 1.0, 1584.0) * s / std::max(style.font_size_pt, 1.0)
                           : 0.0;
  // A line is as tall as its largest words.
  const auto step_of = [&](const detail::RunLine& line) { return exact > 0 ? exact : 1.35 * k * line.size; };
  double rows = 0;
  for (const auto& [item, lines] : paragraphs) {
    for (const auto& line : lines) rows += step_of(line);
  }
  // The lines' block sits where the element says between the box's inner top and bottom.
  const std::string_view at = slides::text_vertical_align(e);
  // Paragraphs stand apart by the room below one and above the next.
  const auto room_of = [](const std::optional<double>& v) { return v && std::isfinite(*v) ? std::clamp(*v, 0.0, 1584.0) : 0.0; };
  const double between = room_of(style.space_before_pt) + room_of(style.space_after_pt);
  const double gaps = between * static_cast<double>(paragraphs.empty() ? 0 : paragraphs.size() - 1);
  const double spare = std::max(b.h - top - side(in.bottom_pt) - rows - gaps, 0.0);
  const double drop = at == "middle" ? spare / 2 : at == "bottom" ? spare : 0.0;
  double above = 0;  // the height of the lines above this one
  double apart = -between;  // the paragraphs' room above this one
  for (const auto& [listed, lines] : paragraphs) {
    const auto& item = *listed;
    apart += between;
    const double indent = slides::text_indent_pt(item, kLevelStepPt);
    const double room = std::max(width - indent, 20.0);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      const auto& line = lines[i];
      const double baseline = b.y + drop + top + line.size + above + apart;
      above += step_of(line);
      double x = b.x + left + indent;
      if (style.align == velmora_model::writer::TextAlign::center) x += std::max((room - line.width) / 2, 0.0);
      if (style.align == velmora_model::writer::TextAlign::right) x += std::max(room - line.width, 0.0);
      if (i == 0 && !item.label.empty()) {
        if (item.label_color) fill_hex(page, *item.label_color);
        // A smaller label sits on the line's middle.
        const double ls = s * item.label_scale;
        page.draw_text(font, pdf_label(item.label), ls, b.x + left + slides::label_indent_pt(item, kLevelStepPt),
                       baseline - (s - ls) * 0.35);
        if (item.label_color) fill_hex(page, text_colour);
      }
      detail::draw_run_line(line, x, baseline, base, page);
      // An address written out in the words links there unless the words link already.
      const bool linked = std::any_of(line.pieces.begin(), line.pieces.end(), [](const auto& p) { return !p.look.link.empty() || p.look.page; });
      std::string words;
      for (const auto& p : line.pieces) words += p.text;
      if (auto url = linked ? std::nullopt : find_first_safe_url(words)) {
        const double link_w = std::clamp(line.width, 24.0, std::max(width, 24.0));
        page.add_link(*url, x, baseline - s, link_w, 1.25 * s);
      }
    }
  }
}

void draw_image(const slides::SlideElement& e, const Box& b, canvas::PdfBuilder& builder, PdfPage& page) {
  auto image = canvas::decode_data_url_image(*e.image_data_url);
  if (!image) return;
  const double r = std::max<double>(image->width, 1) / std::max<double>(image->height, 1);
  const std::string name = builder.register_image(std::move(*image));
  // A cropped picture fills its box with what is left of it, as the editor shows it.
  if (detail::draw_cropped_picture(e, name, b.x, b.y, b.w, b.h, page)) return;
  double dw = b.w, dh = b.h;
  if (r <= std::max(b.w, 1.0) / std::max(b.h, 1.0)) {
    dw = b.h * r;
  } else {
    dh = b.w / r;
  }
  page.draw_image(name, b.x + (b.w - dw) / 2, b.y + (b.h - dh) / 2, dw, dh);
}

// The plot under the title, in `b` less the legend's strip.
void draw_chart_plot(const slides::SlideChartData& chart, const slides::SlideTheme& theme, const Box& b, PdfPage& page) {
  double m = 1;
  for (double v : chart.values) m = std::max(m, std::fabs(detail::finite0(v)));
  const std::size_t q = chart.values.size();
  if (q == 0) return;
  if (chart.horizontal && chart.kind == velmora_model::calc::ChartKind::Bar) {
    // Bars along the value axis: categories down the left, values to the right.
    const double label_w = std::min(0.3 * b.w, 120.0);
    const double plot_w = std::max(b.w - label_w - 24, 40.0);
    const double row = std::max(b.h - 44, 24.0) / static_cast<double>(q);
    const double bar = std::min(0.58 * row, 48.0);
    for (std::size_t i = 0; i < q; ++i) {
      const double y = b.y + 32 + row * static_cast<double>(i) + (row - bar) / 2;
      const double w = std::max(plot_w * std::max(detail::finite0(chart.values[i]), 0.0) / m, 4.0);
      fill_hex(page, theme.primary);
      page.fill_rect(b.x + 12 + label_w, y, w, bar);
      if (i < chart.labels.size()) {
        fill_hex(page, theme.text_muted);
        page.draw_text("F1", canvas::fit_text(chart.labels[i], "F1", 9, label_w - 4), 9, b.x + 12, y + bar / 2 + 3);
      }
    }
    return;
  }
  const double plot_w = std::max(b.w - 32, 40.0);
  const double plot_h = std::max(b.h - 56, 24.0);
  const double slot = plot_w / static_cast<double>(q);
  const double bar = std::min(0.58 * slot, 48.0);
  const double base = b.y + b.h - 24;
  for (std::size_t i = 0; i < q; ++i) {
    const double x = b.x + 16 + slot * static_cast<double>(i) + (slot - bar) / 2;
    const double h = std::max(plot_h * std::max(detail::finite0(chart.values[i]), 0.0) / m, 4.0);
    fill_hex(page, theme.primary);
    page.fill_rect(x, base - h, bar, h);
    if (i < chart.labels.size()) {
      fill_hex(page, theme.text_muted);
      page.draw_text("F1", chart.labels[i], 9, x, base + 12);
    }
  }
}

// The legend names the series in its colour at the side the file gave; the plot gives way to it.
// A pie already names its slices, so its legend is not drawn twice.
void draw_chart(const slides::SlideChartData& chart, const slides::SlideTheme& theme, const Box& b, PdfPage& page) {
  fill_hex(page, theme.text_primary);
  page.draw_text("F2", chart.title, 12, b.x + 12, b.y + 20);
  const std::string& side = chart.legend;
  if (side.empty() || chart.kind == velmora_model::calc::ChartKind::Pie || chart.values.empty()) {
    draw_chart_plot(chart, theme, b, page);
    return;
  }
  constexpr double kSize = 9, kSwatch = 8;
  const std::string name = canvas::fit_text(chart.title.empty() ? "Series 1" : chart.title, "F1", kSize, 0.3 * b.w);
  const double entry_w = kSwatch + 4 + canvas::text_advance_width(name, "F1", kSize);
  Box plot = b;
  double lx = 0, ly = 0;
  if (side == "left" || side == "right") {
    const double strip = entry_w + 16;
    plot.w = std::max(b.w - strip, 40.0);
    if (side == "left") plot.x = b.x + b.w - plot.w;
    lx = side == "left" ? b.x + 8 : b.x + b.w - strip + 8;
    ly = b.y + b.h / 2;
  } else {
    plot.h = std::max(b.h - 16, 40.0);
    if (side == "top") plot.y = b.y + 16;
    lx = b.x + (b.w - entry_w) / 2;
    ly = side == "top" ? b.y + 32 : b.y + b.h - 6;
  }
  fill_hex(page, theme.primary);
  page.fill_rect(lx, ly - kSwatch, kSwatch, kSwatch);
  fill_hex(page, theme.text_primary);
  page.draw_text("F1", name, kSize, lx + kSwatch + 4, ly - 1);
  draw_chart_plot(chart, theme, plot, page);
}

// Rows share the box's height and grow to hold their wrapped cells, as on the canvas; the
// first row is bold. A cell's own margins stand for the usual room round its words.
void draw_table(const slides::SlideElement& e, const slides::SlideTheme& theme, const Box& b, PdfPage& page) {
  const auto& table = *e.table;
  constexpr double kSize = 11, kLine = 1.3 * kSize, kPadX = 6, kPadY = 4;
  std::size_t c = 1;
  for (const auto& row : table) c = std::max(c, row.size());
  const std::size_t r = std::max<std::size_t>(table.size(), 1);
  const double share = std::max(b.h / static_cast<double>(r), 18.0);
  const double col_w = b.w / static_cast<double>(c);
  auto pad_of = [&](std::size_t i, std::size_t j) {
    const auto* own = slides::table_cell(e, i, j);
    if (!own || !own->margins) return slides::TextInsets{kPadX, kPadY, kPadX, kPadY};
    auto side = [](double v) { return std::isfinite(v) ? std::clamp(v, 0.0, 400.0) : 0.0; };
    const auto& m = *own->margins;
    return slides::TextInsets{side(m.left_pt), side(m.top_pt), side(m.right_pt), side(m.bottom_pt)};
  };
  const std::string& colour = e.style.text_color ? *e.style.text_color : theme.text_primary;
  double cy = b.y;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const char* font = i == 0 ? "F2" : "F1";
    std::vector<std::vector<std::string>> cells;
    double tallest = 2 * kPadY + kLine;
    for (std::size_t j = 0; j < table[i].size(); ++j) {
      const auto pad = pad_of(i, j);
      cells.push_back(canvas::wrap_text_to_width(table[i][j], font, kSize, std::max(col_w - pad.left_pt - pad.right_pt, 8.0)));
      tallest = std::max(tallest, pad.top_pt + pad.bottom_pt + kLine * static_cast<double>(std::max<std::size_t>(cells.back().size(), 1)));
    }
    const double row_h = std::max(share, tallest);
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const auto pad = pad_of(i, j);
      const double cx = b.x + col_w * static_cast<double>(j);
      stroke_hex(page, theme.primary);
      page.stroke_rect(cx, cy, col_w, row_h, 0.7);
      fill_hex(page, colour);
      const double spare = row_h - pad.top_pt - pad.bottom_pt - kLine * static_cast<double>(cells[j].size());
      const std::string_view at = slides::cell_vertical_align(e, i, j);
      const double drop = std::max(spare, 0.0) * (at == "middle" ? 0.5 : at == "bottom" ? 1.0 : 0.0);
      for (std::size_t k = 0; k < cells[j].size(); ++k) {
        page.draw_text(font, cells[j][k], kSize, cx + pad.left_pt, cy + pad.top_pt + drop + kSize + kLine * static_cast<double>(k));
      }
    }
    cy += row_h;
  }
}

}  // namespace

std::string export_slides_to_pdf(const velmora_model::slides::Presentation& presentation) {
  canvas::PdfBuilder builder(presentation.metadata.title, presentation.metadata.author);
  const auto [W, H] = detail::slide_size(presentation);
  const auto& theme = presentation.theme;
  std::size_t total = 0;
  for (const auto& slide : presentation.slides) total += slide.hidden ? 0 : 1;
  total = std::max<std::size_t>(total, 1);
  // Each visible slide's page, for links that jump to it.
  const detail::SlidePages pages = detail::slide_pages(presentation, 1);
  std::size_t n = 0;
  for (const auto& slide : presentation.slides) {
    if (slide.hidden) continue;
    ++n;
    const std::string_view title = velmora_json::trim_unicode_whitespace(slide.title);
    builder.push_bookmark({title.empty() ? "Slide " + std::to_string(n) : std::to_string(n) + ". " + std::string(title),
                           builder.page_count()});
    PdfPage page(W, H);
    detail::paint_slide_background(slide, theme, builder, page);
    for (const auto* e : detail::stacking_order(slide)) {
      const Box b{detail::finite0(e->x_pt), detail::finite0(e->y_pt), detail::finite0(e->width_pt),
                  detail::finite0(e->height_pt)};
      const bool turned = turn_about_middle(detail::finite0(e->rotation_deg), b, page);
      // A picture fill is the picture stretched over the box, under the shape's outline.
      const bool picture_fill = e->style.fill && e->style.fill->starts_with("url(") && e->style.fill->ends_with(")");
      // A flip mirrors the shape and the picture; the text still reads as it runs.
      bool mirrored = mirror_about_middle(e->style, b, page);
      if (picture_fill) {
        if (auto image = canvas::decode_data_url_image(std::string_view(*e->style.fill).substr(4, e->style.fill->size() - 5))) {
          page.draw_image(builder.register_image(std::move(*image)), b.x, b.y, b.w, b.h);
        }
        slides::SlideElement outline = *e;
        outline.style.fill.reset();
        draw_shape(outline, theme, b, page);
      } else {
        draw_shape(*e, theme, b, page);
        if (auto pattern = e->style.fill ? slides::parse_pattern_paint(*e->style.fill) : std::nullopt) {
          draw_pattern_lines(*e, *pattern, b, page);
        }
      }
      if (mirrored) page.append_raw("Q\n");
      if (e->text) {
        const std::size_t links = page.links().size();
        draw_text(*e, theme, b, pages, page);
        // Links lie over the words where the turn put them.
        if (turned) page.turn_links(links, detail::finite0(e->rotation_deg), b.x + b.w / 2, b.y + b.h / 2);
      }
      if (e->kind == slides::SlideElementKind::image && e->image_data_url) {
        mirrored = mirror_about_middle(e->style, b, page);
        draw_image(*e, b, builder, page);
        if (mirrored) page.append_raw("Q\n");
      }
      if (e->kind == slides::SlideElementKind::chart && e->chart) draw_chart(*e->chart, theme, b, page);
      if (e->kind == slides::SlideElementKind::table && e->table) draw_table(*e, theme, b, page);
      if (turned) page.append_raw("Q\n");
    }
    if (presentation.footer_text) {
      const std::string_view footer = velmora_json::trim_unicode_whitespace(*presentation.footer_text);
      if (!footer.empty()) {
        fill_hex(page, theme.text_muted);
        page.draw_text("F1", footer, 10.5, 24, H - 18);
      }
    }
    if (presentation.show_slide_numbers) {
      fill_hex(page, theme.text_muted);
      page.draw_text("F1", std::to_string(n) + " / " + std::to_string(total), 11, W - 58, H - 18);
    }
    builder.push_page(std::move(page));
  }
  return std::move(builder).build();
}

}  // namespace velmora_pdf::exports
