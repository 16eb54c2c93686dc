/*
 * Builds one page's content stream as text, taking positions from the top left with y downwards
 * and flipping them against height_ into PDF user space. Operators are appended in call order, so
 * a clip or colour governs what is drawn after it. Text goes out as literals where the standard
 * encoding has the characters and as hexadecimal runs of embedded fonts elsewhere; the page
 * records those uses, and number_wide_codes fills in the codes left open. Links are kept beside
 * the stream, already in user space, and are moved by turn_links and place_on.
 */
#include "velmora/pdf/canvas/page.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "canvas/closest_form.h"
#include "canvas/code_points.h"
#include "canvas/fallback_fonts.h"
#include "canvas/fonts.h"
#include "canvas/literal.h"
#include "canvas/pdf_number.h"
#include "velmora/pdf/canvas/text.h"
#include "velmora/pdf/export/links.h"

namespace velmora_pdf::canvas {

using detail::append_fixed;
using detail::append_fixed_list;

PdfPage::PdfPage(double width, double height) : width_(width), height_(height) {
  content_.reserve(2048);
}

// Formats the three numbers only when the colour differs from the last one of its kind and
// otherwise reuses the cached digits. The caller still writes the operator each time, so the cache
// saves formatting but never leaves a colour out of the stream. Empty text marks a cache that
// holds nothing yet.
void PdfPage::append_colour(std::string& out, ColourText& last, double r, double g, double b) {
  if (last.text.empty() || r != last.r || g != last.g || b != last.b) {
    last.text.clear();
    append_fixed_list(last.text, 3, r, g, b);
    last.r = r;
    last.g = g;
    last.b = b;
  }
  out.append(last.text);
}

void PdfPage::set_fill_rgb(double r, double g, double b) {
  append_colour(content_, last_fill_, r, g, b);
  content_.append(" rg\n");
}

void PdfPage::set_stroke_rgb(double r, double g, double b) {
  append_colour(content_, last_stroke_, r, g, b);
  content_.append(" RG\n");
}

// A PDF rectangle starts at its lower left corner: on a page 842 high, a box at y 100 with h 50
// starts at 842 - 100 - 50 = 692.
void PdfPage::fill_rect(double x, double y, double w, double h) {
  append_fixed_list(content_, 2, x, height_ - y - h, w, h);
  content_.append(" re f\n");
}

// The line width is graphics state that stays set, so each stroke writes its own and does not
// depend on the one before.
void PdfPage::stroke_rect(double x, double y, double w, double h, double line_width) {
  append_fixed(content_, line_width, 2);
  content_.append(" w ");
  append_fixed_list(content_, 2, x, height_ - y - h, w, h);
  content_.append(" re S\n");
}

void PdfPage::stroke_line(double x1, double y1, double x2, double y2, double line_width) {
  append_fixed(content_, line_width, 2);
  content_.append(" w ");
  append_fixed_list(content_, 2, x1, height_ - y1);
  content_.append(" m ");
  append_fixed_list(content_, 2, x2, height_ - y2);
  content_.append(" l S\n");
}

namespace {

// Leaves the path open and ends in a space; the caller closes it with h and chooses the painting
// or clipping operator.
void append_polygon_path(std::string& out, const std::vector<PdfPoint>& points, double height) {
  for (std::size_t i = 0; i < points.size(); ++i) {
    append_fixed_list(out, 2, points[i].x, height - points[i].y);
    out.append(i == 0 ? " m " : " l ");
  }
}

// The closed paths of those `rings` that have three points or more; answers whether there was one.
bool append_rings(std::string& out, const std::vector<std::vector<PdfPoint>>& rings, double height) {
  bool any = false;
  for (const auto& r : rings) {
    if (r.size() < 3) continue;
    append_polygon_path(out, r, height);
    out.append("h ");
    any = true;
  }
  return any;
}

}  // namespace

void PdfPage::fill_polygon(const std::vector<PdfPoint>& points) {
  if (points.size() < 3) return;
  append_polygon_path(content_, points, height_);
  content_.append("h f\n");
}

void PdfPage::stroke_polygon(const std::vector<PdfPoint>& points, double line_width) {
  if (points.size() < 3) return;
  append_fixed(content_, line_width, 2);
  content_.append(" w ");
  append_polygon_path(content_, points, height_);
  content_.append("h S\n");
}

void PdfPage::fill_polygons(const std::vector<std::vector<PdfPoint>>& rings) {
  // With several rings the even-odd rule makes a ring inside another a hole, whichever way either
  // one runs. Nothing is written when no ring counts, since a fill operator needs a path before
  // it.
  if (append_rings(content_, rings, height_)) content_.append(rings.size() > 1 ? "f*\n" : "f\n");
}

void PdfPage::stroke_polygons(const std::vector<std::vector<PdfPoint>>& rings, double line_width) {
  for (const auto& r : rings) stroke_polygon(r, line_width);
}

// Draws four Bézier quarters counterclockwise from the right end. k is 4/3 (√2 - 1), the handle
// length that puts the middle of each quarter on the true curve: with rx 100 the handles reach
// 55.23 from the centre line. The path ends in h and a space, so the caller adds only the
// operator.
void PdfPage::append_ellipse_path(double cx, double cy, double rx, double ry) {
  constexpr double k = 0.5522847498;
  const double y = height_ - cy;
  append_fixed_list(content_, 2, cx + rx, y);
  content_.append(" m ");
  const double curves[4][6] = {
      {cx + rx, y + k * ry, cx + k * rx, y + ry, cx, y + ry},
      {cx - k * rx, y + ry, cx - rx, y + k * ry, cx - rx, y},
      {cx - rx, y - k * ry, cx - k * rx, y - ry, cx, y - ry},
      {cx + k * rx, y - ry, cx + rx, y - k * ry, cx + rx, y},
  };
  for (const auto& c : curves) {
    append_fixed_list(content_, 2, c[0], c[1], c[2], c[3], c[4], c[5]);
    content_.append(" c ");
  }
  content_.append("h ");
}

void PdfPage::stroke_ellipse(double cx, double cy, double rx, double ry, double line_width) {
  append_fixed(content_, line_width, 2);
  content_.append(" w ");
  append_ellipse_path(cx, cy, rx, ry);
  content_.append("S\n");
}

void PdfPage::draw_text(std::string_view font, std::string_view text, double size, double x,
                        double y, double char_spacing) {
  // The spacing is text state that outlives the text object: it is set back before its end.
  const bool spaced = std::isfinite(char_spacing) && std::abs(char_spacing) >= 0.005;
  if (detail::times_face(font) >= 0) uses_times_ = true;
  content_.append("BT /").append(font).push_back(' ');
  append_fixed(content_, size, 1);
  content_.append(" Tf ");
  // A spacing under 0.005 would be printed as 0.00, so it is left out together with its reset.
  if (spaced) {
    append_fixed(content_, char_spacing, 2);
    content_.append(" Tc ");
  }
  content_.append("1 0 0 1 ");
  append_fixed_list(content_, 2, x, height_ - y);
  content_.append(" Tm ");
  append_shown_text(font, text, size);
  content_.append(spaced ? " 0 Tc ET\n" : " ET\n");
}

// Writes the string and its Tj inside a text object whose font is already set. The whole text is
// first tried as one literal; a failed try has appended part of it, so the stream is cut back to
// start, and the parenthesis before it then opens the first run. Another font may be selected at
// the end, so the next text must set its own.
void PdfPage::append_shown_text(std::string_view font, std::string_view text, double size) {
  content_.push_back('(');
  const std::size_t start = content_.size();
  if (detail::append_standard_pdf_literal(content_, text)) {
    content_.append(") Tj");
    return;
  }
  content_.resize(start);
  // Runs in the text's own font, each lira sign from F6 and each run the encoding lacks from a
  // system font; Tj moves on by the glyphs' widths, so the runs follow one another.
  int embedded = -1;  // the system font being shown, or -1 inside a literal
  // Closes the open run with the mark that fits it, then selects the next font and opens its
  // string. A text that begins with a system font therefore starts with an empty "() Tj".
  auto switch_to = [&](std::string_view name, bool literal) {
    content_.append(embedded >= 0 ? "> Tj /" : ") Tj /").append(name).push_back(' ');
    append_fixed(content_, size, 1);
    content_.append(literal ? " Tf (" : " Tf <");
  };
  auto to_literal = [&] {
    if (embedded < 0) return;
    switch_to(font, true);
    embedded = -1;
  };
  detail::for_each_code_point(text, [&](std::uint32_t cp, std::string_view bytes) {
    if (cp < 32 || (cp >= 0x7F && cp <= 0x9F)) {
      to_literal();
      content_.push_back(' ');  // a control character has no glyph of its own
    } else if (cp <= 126 || detail::encoded_code(cp) >= 0) {
      to_literal();
      detail::append_turkish_pdf_literal(content_, bytes);
    } else if (cp == 0x20BA) {
      // embedded still describes the previous run here, so that switch_to closes it with the right
      // mark. It is reset only once the text's own font is open again.
      switch_to("F6", true);
      content_.append("A) Tj /").append(font).push_back(' ');
      append_fixed(content_, size, 1);
      content_.append(" Tf (");
      embedded = -1;
      uses_lira_ = true;
    } else if (const detail::FallbackGlyph glyph = detail::fallback_glyph(font, cp); glyph.face < 0) {
      // No system font can draw the character, so its closest form in the standard encoding is
      // shown in the text's own font.
      to_literal();
      detail::append_turkish_pdf_literal(content_, detail::closest_standard_form(bytes));
    } else {
      // The place in font_uses_ gives the resource name, E1 for the first entry. New fonts go at
      // the end, and the order must not change afterwards, because the names are already in the
      // stream.
      auto use = std::find_if(font_uses_.begin(), font_uses_.end(), [&](const FontUse& u) { return u.face == glyph.face; });
      if (use == font_uses_.end()) use = font_uses_.insert(use, FontUse{glyph.face, {}, {}});
      const int index = static_cast<int>(use - font_uses_.begin());
      if (embedded != index) {
        switch_to("E" + std::to_string(index + 1), false);
        embedded = index;
      }
      use->code_points.push_back(cp);
      // A code has four hexadecimal digits, so U+0416 is written as 0416, but a code point above
      // U+FFFF cannot be its own code. Four zeros hold its place, and their offset in content_ is
      // kept for number_wide_codes.
      if (cp > 0xFFFF) {
        use->wide.emplace_back(content_.size(), cp);
        content_.append("0000");
      } else {
        static constexpr char kHex[] = "0123456789ABCDEF";
        for (int shift = 12; shift >= 0; shift -= 4) content_.push_back(kHex[(cp >> shift) & 0xF]);
      }
    }
  });
  content_.append(embedded >= 0 ? "> Tj" : ") Tj");
}

// Overwrites each placeholder in place, four digits for four, so the other offsets stay valid. The
// code 0x1A2F is written as 1, A, 2, F with shifts of 12, 8, 4 and 0.
void PdfPage::number_wide_codes(const std::function<std::uint16_t(int face, std::uint32_t cp)>& code_of) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const auto& use : font_uses_) {
    for (const auto& [offset, cp] : use.wide) {
      const std::uint16_t code = code_of(use.face, cp);
      for (std::size_t d = 0; d < 4; ++d) content_[offset + d] = kHex[(code >> (12 - 4 * d)) & 0xF];
    }
  }
}

// W takes the path as the clip and n ends it unpainted. The q needs a matching end_clip, whose Q
// also brings back the colours and line width from before the clip.
void PdfPage::begin_clip(double x, double y, double w, double h) {
  content_.append("q ");
  append_fixed_list(content_, 2, x, height_ - y - h, w, h);
  content_.append(" re W n\n");
}

// A q is written with too few points as well, so the caller ends the clip with end_clip in either
// case.
void PdfPage::begin_clip_polygon(const std::vector<PdfPoint>& points) {
  // Fewer points enclose nothing.
  if (points.size() < 3) return content_.append("q 0 0 0 0 re W n\n"), void();
  content_.append("q ");
  append_polygon_path(content_, points, height_);
  content_.append("h W n\n");
}

void PdfPage::begin_clip_polygons(const std::vector<std::vector<PdfPoint>>& rings) {
  content_.append("q ");
  // The q is already out, so when no ring counts a zero-size rectangle serves as the clip and the
  // pairing with end_clip still holds.
  const bool any = append_rings(content_, rings, height_);
  content_.append(!any ? "0 0 0 0 re W n\n" : rings.size() > 1 ? "W* n\n" : "W n\n");
}

void PdfPage::begin_clip_ellipse(double cx, double cy, double rx, double ry) {
  content_.append("q ");
  append_ellipse_path(cx, cy, rx, ry);
  content_.append("W n\n");
}

void PdfPage::end_clip() { content_.append("Q\n"); }

// Centres the text on (cx, cy) and turns it counterclockwise for a positive angle. The start lies
// half the width back along the baseline and 0.35 of the size below the centre, both turned with
// the text: at 90 degrees, size 10 and width 40, it is 3.5 to the right of the centre and 20 below
// it. The width comes from layout_text_width, so for text the standard fonts cover the centring
// rests on an estimate.
void PdfPage::draw_rotated_text(std::string_view font, std::string_view text, double size,
                                double cx, double cy, double angle_deg) {
  const double a = angle_deg * std::numbers::pi / 180.0;
  const double s = std::sin(a);
  const double c = std::cos(a);
  const double w = layout_text_width(text, font, size);
  const double x0 = cx - c * w / 2 + 0.35 * size * s;
  const double y0 = (height_ - cy) - s * w / 2 - 0.35 * size * c;
  content_.append("BT /").append(font).push_back(' ');
  append_fixed(content_, size, 1);
  content_.append(" Tf ");
  append_fixed_list(content_, 4, c, s, -s, c);
  content_.push_back(' ');
  append_fixed_list(content_, 2, x0, y0);
  content_.append(" Tm ");
  append_shown_text(font, text, size);
  content_.append(" ET\n");
}

// An image fills the unit square, so the matrix stretches it to w by h and moves its lower left
// corner into place; q and Q keep that matrix from later drawing. A name drawn several times is
// listed once in images_used_.
void PdfPage::draw_image(std::string_view name, double x, double y, double w, double h) {
  content_.append("q\n");
  append_fixed(content_, w, 2);
  content_.append(" 0 0 ");
  append_fixed_list(content_, 2, h, x, height_ - y - h);
  content_.append(" cm\n/").append(name).append(" Do\nQ\n");
  if (std::find(images_used_.begin(), images_used_.end(), name) == images_used_.end()) {
    images_used_.emplace_back(name);
  }
}

void PdfPage::add_link(std::string_view uri, double x, double y, double w, double h) {
  // A refused address adds no link and gives the caller no sign, so links_ need not grow with each
  // call.
  if (!exports::is_safe_link_url(uri)) return;
  PdfLinkAnnotation link;
  link.uri = std::string(exports::trim_link(uri));
  place_link(link, x, y, w, h);
}

void PdfPage::add_page_link(std::size_t page_index, double x, double y, double w, double h) {
  PdfLinkAnnotation link;
  link.page = page_index;
  place_link(link, x, y, w, h);
}

// A link rectangle has no angle, so each link from first on becomes the upright box around its
// turned corners: 100 by 20 turned 90 degrees about its own middle becomes 20 by 100, before the
// limits of the page are applied.
void PdfPage::turn_links(std::size_t first, double degrees, double cx, double cy) {
  const double a = degrees * 3.14159265358979323846 / 180, c = std::cos(a), s = std::sin(a);
  const double ux = cx, uy = height_ - cy;  // the middle in PDF user space, y upwards
  for (std::size_t i = first; i < links_.size(); ++i) {
    PdfLinkAnnotation& link = links_[i];
    // The starting values also act as limits: x1 cannot end above width_ nor x2 below 0, and
    // likewise for y. A box turned wholly past the right edge ends with no width instead of
    // reversed sides.
    double x1 = width_, y1 = height_, x2 = 0, y2 = 0;
    for (auto [px, py] : {std::pair{link.x1, link.y1}, {link.x2, link.y1}, {link.x1, link.y2}, {link.x2, link.y2}}) {
      // Clockwise on the page is (c, -s, s, c) in user space.
      const double dx = px - ux, dy = py - uy;
      const double tx = ux + c * dx + s * dy, ty = uy - s * dx + c * dy;
      x1 = std::min(x1, tx), y1 = std::min(y1, ty), x2 = std::max(x2, tx), y2 = std::max(y2, ty);
    }
    link.x1 = std::max(x1, 0.0);
    link.y1 = std::max(y1, 0.0);
    link.x2 = std::min(std::max(x2, link.x1 + 2), width_);
    link.y2 = std::min(std::max(y2, link.y1 + 2), height_);
  }
}

// Converts a box from page coordinates to user space, then moves the link into links_. On a page
// 842 high, a link at y 100 with h 0 gets y1 742 and y2 744, the least height being 2. The width
// is raised to 2 before the cut at the right edge.
void PdfPage::place_link(PdfLinkAnnotation& link, double x, double y, double w, double h) {
  link.x1 = std::max(x, 0.0);
  link.y1 = std::max(height_ - y - h, 0.0);
  link.x2 = std::min(x + std::max(w, 2.0), width_);
  link.y2 = std::max(height_ - y, link.y1 + 2);
  links_.push_back(std::move(link));
}

// Scales everything drawn so far onto a page of another size, with its top left corner at (x, y).
// A drawing 200 high at scale 0.5, put at y 42 on a page 842 high, gets ty = 842 - 42 - 100 = 700,
// so its top lands at 800.
void PdfPage::place_on(double width, double height, double scale, double x, double y) {
  // Drawn user space (x', h - y') goes to (x + s x', H - y - s (h - y')).
  const double ty = height - y - scale * height_;
  std::string placed = "q ";
  append_fixed_list(placed, 4, scale, 0.0, 0.0, scale, x, ty);
  placed.append(" cm\n");
  // The offsets count from the start of content_, so they move by the length of the prefix. This
  // must happen while placed holds only the prefix; without it number_wide_codes would write over
  // other operators.
  for (FontUse& use : font_uses_) {
    for (auto& wide : use.wide) wide.first += placed.size();
  }
  placed.append(content_).append("Q\n");
  content_ = std::move(placed);
  // The matrix in the stream does not reach annotations, so the links are put through the same
  // mapping here.
  for (PdfLinkAnnotation& link : links_) {
    link.x1 = x + scale * link.x1;
    link.x2 = x + scale * link.x2;
    link.y1 = ty + scale * link.y1;
    link.y2 = ty + scale * link.y2;
  }
  // The old height_ was needed for ty above; from here on, drawing is measured against the new
  // page.
  width_ = width;
  height_ = height;
  // Colours set inside are forgotten after the Q.
  last_fill_ = {};
  last_stroke_ = {};
}

}  // namespace velmora_pdf::canvas
