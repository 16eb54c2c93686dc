#include "update/annotation_drawing.h"

#include <algorithm>
#include <cmath>

#include "canvas/pdf_number.h"
#include "velmora/pdf/canvas/page.h"
#include "velmora/pdf/canvas/text.h"

namespace velmora_pdf::update {
namespace {

using velmora_model::pdf::PdfAnnotation;
using velmora_model::pdf::PdfAnnotationKind;
using canvas::Rgb;

// The viewer's CSS pixels at 100 %, in points: its sizes carry over as it shows them.
constexpr double kPx = 0.75;
constexpr double kTextSize = 11 * kPx;
constexpr double kPadding = 8 * kPx;
constexpr Rgb kNoteText{15 / 255.0, 34 / 255.0, 56 / 255.0};  // #0f2238

// The display classes of the viewer, decided in its order.
enum class Role { redaction, watermark, bates, header_footer, page_number, image_stamp, text_stamp, text_box,
                  highlight, sticky_note, ink, seal };

Role role_of(const PdfAnnotation& a) {
  const std::string_view text = a.text ? std::string_view(*a.text) : std::string_view();
  switch (a.kind) {
    case PdfAnnotationKind::highlight: return text == "REDACT" && a.text ? Role::redaction : Role::highlight;
    case PdfAnnotationKind::stickyNote: return Role::sticky_note;
    case PdfAnnotationKind::ink: return Role::ink;
    case PdfAnnotationKind::signature: return Role::seal;
    case PdfAnnotationKind::stamp: break;
  }
  if (text.starts_with("STAMP_WM:")) return Role::watermark;
  if (text.starts_with("STAMP_BATES:")) return Role::bates;
  if (text.starts_with("STAMP_HF:")) return Role::header_footer;
  if (text.starts_with("STAMP_PNUM:")) return Role::page_number;
  if (text == "STAMP_IMG:") return Role::image_stamp;
  if (text.starts_with("STAMP:")) return Role::text_stamp;
  return Role::text_box;
}

std::string num(double value, int decimals = 2) {
  std::string out;
  canvas::detail::append_fixed(out, value, decimals);
  return out;
}

std::string rgb_text(const Rgb& c) {
  std::string out;
  canvas::detail::append_fixed_list(out, 3, c.r, c.g, c.b);
  return out;
}

Rgb hex(unsigned value) { return {((value >> 16) & 0xFF) / 255.0, ((value >> 8) & 0xFF) / 255.0, (value & 0xFF) / 255.0}; }

// The record's colour, or `fallback` when it cannot be read or is fully transparent.
canvas::Rgba colour_or(const PdfAnnotation& a, canvas::Rgba fallback) {
  auto c = canvas::parse_css_colour(a.color);
  return c && c->alpha > 0 ? *c : fallback;
}

double finite_or_zero(double v) { return std::isfinite(v) ? v : 0; }

struct Box {
  double x, y, w, h;  // fractions of the page as shown
};

// The record's box kept on the page.
Box box_of(const PdfAnnotation& a) {
  const double x = std::clamp(finite_or_zero(a.x_norm), 0.0, 1.0);
  const double y = std::clamp(finite_or_zero(a.y_norm), 0.0, 1.0);
  return {x, y, std::clamp(finite_or_zero(a.width_norm), 0.0, 1.0 - x),
          std::clamp(finite_or_zero(a.height_norm), 0.0, 1.0 - y)};
}

// The part of a text after a role's prefix.
std::string_view after(const std::optional<std::string>& text, std::size_t prefix) {
  if (!text || text->size() < prefix) return {};
  return std::string_view(*text).substr(prefix);
}

// The glyph of ZapfDingbats for a check or cross mark the stamp tools make.
std::optional<std::string_view> dingbat(std::string_view label) {
  if (label == "\u2713") return "3";
  if (label == "\u2714") return "4";
  if (label == "\u2717") return "7";
  if (label == "\u2718") return "8";
  return std::nullopt;
}

enum class Align { left, centre, right };

// One drawing under way: the appearance's canvas and what its resources must hold.
class Drawing {
 public:
  Drawing(double w, double h) : page_(w, h), w_(w), h_(h) {
    page_.append_raw("0 0 " + num(w) + " " + num(h) + " re W n\n");
  }

  canvas::PdfPage& page() { return page_; }
  double w() const { return w_; }
  double h() const { return h_; }

  void use_font(std::string_view name) {
    if (std::find(fonts_.begin(), fonts_.end(), name) == fonts_.end()) fonts_.emplace_back(name);
  }

  // Opens a group painted with /GS1 (the caller's graphics state); close() ends it.
  void begin_state() { page_.append_raw("q /GS1 gs\n"); }
  void end_state() { page_.append_raw("Q\n"); }

  void fill(const Rgb& c, double x, double y, double w, double h) {
    page_.set_fill_rgb(c.r, c.g, c.b);
    page_.fill_rect(x, y, w, h);
  }
  // A border inside the box, so the box's edge holds all of it.
  void border(const Rgb& c, double width, bool dashed = false) {
    page_.set_stroke_rgb(c.r, c.g, c.b);
    if (dashed) page_.append_raw("[3 2] 0 d\n");
    page_.stroke_rect(width / 2, width / 2, w_ - width, h_ - width, width);
    if (dashed) page_.append_raw("[] 0 d\n");
  }

  // Lines of `text` wrapped to the box less its padding, from the top or centred upright.
  void text(std::string_view text, std::string_view font, double size, const Rgb& c, Align align,
            bool centred, double padding, double top = 0) {
    if (text.empty()) return;
    use_font(font);
    const auto lines = canvas::wrap_text(text, size, std::max(w_ - 2 * padding, size));
    const double leading = size * 1.25;
    const double block = leading * static_cast<double>(lines.size());
    double baseline = centred ? (h_ - block) / 2 + size * 0.95 : top + padding + size * 0.95;
    page_.set_fill_rgb(c.r, c.g, c.b);
    for (const auto& line : lines) {
      const double width = canvas::text_advance_width(line, font, size);
      double x = padding;
      if (align == Align::centre) x = (w_ - width) / 2;
      if (align == Align::right) x = w_ - padding - width;
      page_.draw_text(font, line, size, x, baseline);
      baseline += leading;
      if (baseline - size > h_) break;
    }
  }

  // The picture scaled to fit the area, keeping its proportions, centred in it.
  bool picture(const std::optional<std::string>& data_url, double x, double y, double w, double h) {
    if (!data_url || w <= 0 || h <= 0) return false;
    auto decoded = canvas::decode_data_url_image(*data_url);
    if (!decoded || decoded->width == 0 || decoded->height == 0) return false;
    const double scale = std::min(w / decoded->width, h / decoded->height);
    const double dw = decoded->width * scale;
    const double dh = decoded->height * scale;
    page_.draw_image("Im1", x + (w - dw) / 2, y + (h - dh) / 2, dw, dh);
    image_ = std::move(decoded);
    return true;
  }

  void finish(AnnotationDrawing& out) {
    out.width = w_;
    out.height = h_;
    for (const auto& use : page_.font_uses()) out.embedded_fonts.emplace_back(use.face, canvas::detail::font_codes(use.code_points));
    page_.number_wide_codes([&](int face, std::uint32_t cp) {
      for (const auto& [f, codes] : out.embedded_fonts) {
        if (f == face) return canvas::detail::code_of(codes, cp);
      }
      return std::uint16_t{0};
    });
    if (page_.uses_lira_font()) use_font("F6");
    out.content = page_.content();
    out.fonts = std::move(fonts_);
    out.image = std::move(image_);
  }

 private:
  canvas::PdfPage page_;
  double w_;
  double h_;
  std::vector<std::string> fonts_;
  std::optional<canvas::PdfImage> image_;
};

std::string alpha_state(double fill_alpha, bool multiply = false) {
  return "<< /Type /ExtGState /ca " + num(fill_alpha, 3) + " /CA " + num(fill_alpha, 3) +
         (multiply ? " /BM /Multiply >>" : " >>");
}

void common_entries(const PdfAnnotation& a, const std::optional<Rgb>& colour, std::string_view contents,
                    std::string& out) {
  out += "/F 4 /IT /" + std::string(kOurIntent) + " /NM " +
         canvas::encode_pdf_text_string(std::string(kNamePrefix) + a.id);
  if (!a.author.empty()) out += " /T " + canvas::encode_pdf_text_string(a.author);
  if (auto date = pdf_date(a.created_at)) out += " /M (" + *date + ") /CreationDate (" + *date + ")";
  if (!contents.empty()) out += " /Contents " + canvas::encode_pdf_text_string(contents);
  if (colour) out += " /C [" + rgb_text(*colour) + "]";
}

std::optional<AnnotationDrawing> draw_ink(const PdfAnnotation& a, const PageFrame& frame) {
  if (!a.points || a.points->size() < 2) return std::nullopt;
  const double sw = frame.shown_width();
  const double sh = frame.shown_height();
  const double width = std::max(0.5, 0.0045 * (sw + sh) / 2);
  double x1 = 1, y1 = 1, x2 = 0, y2 = 0;
  std::vector<std::pair<double, double>> points;
  for (const auto& p : *a.points) {
    const double x = std::clamp(finite_or_zero(p.x), 0.0, 1.0);
    const double y = std::clamp(finite_or_zero(p.y), 0.0, 1.0);
    points.emplace_back(x, y);
    x1 = std::min(x1, x), y1 = std::min(y1, y), x2 = std::max(x2, x), y2 = std::max(y2, y);
  }
  // The stroke's own box, wide enough for its line.
  const double px = sw > 0 ? width / sw : 0;
  const double py = sh > 0 ? width / sh : 0;
  Box box{std::max(0.0, x1 - px), std::max(0.0, y1 - py), 0, 0};
  box.w = std::min(1.0, x2 + px) - box.x;
  box.h = std::min(1.0, y2 + py) - box.y;

  const auto colour = colour_or(a, {hex(0x0e6785), 1});
  AnnotationDrawing out;
  out.subtype = "Ink";
  out.rect = frame.to_user(box.x, box.y, box.w, box.h);
  out.matrix = frame.appearance_matrix();
  common_entries(a, colour.rgb, a.text ? std::string_view(*a.text) : std::string_view(), out.entries);
  out.entries += " /BS << /W " + num(width) + " >> /InkList [[";
  for (const auto& [x, y] : points) {
    const UserPoint u = frame.to_user(x, y);
    out.entries += num(u.x) + " " + num(u.y) + " ";
  }
  out.entries.back() = ']';
  out.entries += "]";

  Drawing d(box.w * sw, box.h * sh);
  d.page().set_stroke_rgb(colour.rgb.r, colour.rgb.g, colour.rgb.b);
  std::string path = "1 J 1 j " + num(width) + " w\n";
  for (std::size_t i = 0; i < points.size(); ++i) {
    path += num((points[i].first - box.x) * sw) + " " + num((box.y + box.h - points[i].second) * sh);
    path += i == 0 ? " m\n" : " l\n";
  }
  d.page().append_raw(path + "S\n");
  d.finish(out);
  return out;
}

}  // namespace

std::string pdf_number(double value, int decimals) { return num(value, decimals); }

std::optional<std::string> pdf_date(std::string_view t) {
  // YYYY-MM-DDTHH:MM:SS, an optional fraction, then Z or an offset.
  auto digits = [&](std::size_t from, std::size_t count) {
    if (t.size() < from + count) return false;
    return std::all_of(t.begin() + from, t.begin() + from + count, [](char c) { return c >= '0' && c <= '9'; });
  };
  if (!digits(0, 4) || t.size() < 19 || t[4] != '-' || !digits(5, 2) || t[7] != '-' || !digits(8, 2) ||
      (t[10] != 'T' && t[10] != 't') || !digits(11, 2) || t[13] != ':' || !digits(14, 2) || t[16] != ':' ||
      !digits(17, 2)) {
    return std::nullopt;
  }
  std::string out = "D:";
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}) out.push_back(t[i]);
  std::size_t i = 19;
  if (i < t.size() && t[i] == '.') {
    ++i;
    while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  }
  const std::string_view zone = t.substr(i);
  if (zone == "Z" || zone == "z") return out + "Z";
  if (zone.size() == 6 && (zone[0] == '+' || zone[0] == '-') && digits(i + 1, 2) && zone[3] == ':' && digits(i + 4, 2)) {
    if (zone.substr(1) == "00:00") return out + "Z";
    return out + std::string(1, zone[0]) + std::string(zone.substr(1, 2)) + "'" + std::string(zone.substr(4, 2)) + "'";
  }
  return std::nullopt;
}

std::optional<AnnotationDrawing> draw_annotation(const PdfAnnotation& a, const PageFrame& frame) {
  const Role role = role_of(a);
  if (role == Role::redaction) return std::nullopt;
  if (role == Role::ink) return draw_ink(a, frame);

  const Box box = box_of(a);
  const double sw = frame.shown_width();
  const double sh = frame.shown_height();
  AnnotationDrawing out;
  out.rect = frame.to_user(box.x, box.y, box.w, box.h);
  out.matrix = frame.appearance_matrix();
  Drawing d(std::max(box.w * sw, 1.0), std::max(box.h * sh, 1.0));
  const std::string_view text = a.text ? std::string_view(*a.text) : std::string_view();

  switch (role) {
    case Role::highlight: {
      const auto colour = colour_or(a, {hex(0xfef08a), 0.55});
      out.subtype = "Highlight";
      common_entries(a, colour.rgb, text, out.entries);
      if (colour.alpha < 1) out.entries += " /CA " + num(colour.alpha, 3);
      // The corners as the text runs: upper left, upper right, lower left, lower right.
      out.entries += " /QuadPoints [";
      for (auto [fx, fy] : {std::pair{box.x, box.y}, {box.x + box.w, box.y}, {box.x, box.y + box.h},
                            {box.x + box.w, box.y + box.h}}) {
        const UserPoint u = frame.to_user(fx, fy);
        out.entries += num(u.x) + " " + num(u.y) + " ";
      }
      out.entries.back() = ']';
      out.graphics_state = alpha_state(colour.alpha, true);
      d.begin_state();
      d.fill(colour.rgb, 0, 0, d.w(), d.h());
      d.end_state();
      break;
    }
    case Role::sticky_note: {
      const auto colour = colour_or(a, {hex(0xfef9c3), 1});
      out.subtype = "Text";
      // Readers keep a note upright on screen whatever the page's rotation, turning it about
      // the corner its rectangle has top left in the page's own space: that corner goes where
      // the note's top-left corner is shown, and the drawing is not turned.
      {
        const UserPoint corner = frame.to_user(box.x, box.y);
        out.rect = {corner.x, corner.y - d.h(), corner.x + d.w(), corner.y};
        out.matrix = {1, 0, 0, 1, 0, 0};
      }
      common_entries(a, colour.rgb, text, out.entries);
      out.entries += " /Name /Comment /Open false";
      if (colour.alpha < 1) {
        out.graphics_state = alpha_state(colour.alpha);
        d.begin_state();
      }
      d.fill(colour.rgb, 0, 0, d.w(), d.h());
      if (colour.alpha < 1) d.end_state();
      d.border(hex(0xd97706), 1 * kPx);
      d.text(text, "F1", kTextSize, kNoteText, Align::left, false, kPadding);
      break;
    }
    case Role::text_box: {
      const auto colour = colour_or(a, {hex(0x0e6785), 1});
      out.subtype = "FreeText";
      common_entries(a, std::nullopt, text, out.entries);
      out.entries += " /DA (/Helv " + num(kTextSize) + " Tf " + rgb_text(kNoteText) + " rg)";
      out.graphics_state = alpha_state(0.92);
      d.begin_state();
      d.fill({1, 1, 1}, 0, 0, d.w(), d.h());
      d.end_state();
      d.border(colour.rgb, 1.5 * kPx, true);
      d.text(text, "F1", kTextSize, kNoteText, Align::left, false, kPadding);
      break;
    }
    case Role::text_stamp: {
      const auto colour = colour_or(a, {hex(0x0e6785), 1});
      const std::string_view label = after(a.text, 6);
      out.subtype = "Stamp";
      common_entries(a, colour.rgb, label, out.entries);
      out.graphics_state = alpha_state(0.85);
      d.begin_state();
      d.fill({1, 1, 1}, 0, 0, d.w(), d.h());
      d.end_state();
      const double border = 2.5 * kPx;
      d.border(colour.rgb, border);
      const double size = std::max(1.0, std::min(14 * kPx, d.h() - 2 * border));
      if (auto glyph = dingbat(label)) {
        d.text(*glyph, "ZaDb", size, colour.rgb, Align::centre, true, 0);
      } else {
        d.text(label, "F2", size, colour.rgb, Align::centre, true, border);
      }
      break;
    }
    case Role::watermark: {
      out.subtype = "Stamp";
      const std::string_view shown = after(a.text, 9);
      common_entries(a, std::nullopt, shown, out.entries);
      out.graphics_state = alpha_state(0.28);
      d.use_font("F2");
      d.begin_state();
      const Rgb grey = hex(0x64748b);
      d.page().set_fill_rgb(grey.r, grey.g, grey.b);
      d.page().draw_rotated_text("F2", shown, 44 * kPx, d.w() / 2, d.h() / 2, 32);
      d.end_state();
      break;
    }
    case Role::bates:
    case Role::page_number:
    case Role::header_footer: {
      out.subtype = "Stamp";
      Align align = Align::right;
      std::string_view shown = after(a.text, role == Role::bates ? 12 : 11);
      if (role == Role::header_footer) {
        const std::string_view letter = after(a.text, 9).substr(0, 1);
        align = letter == "C" ? Align::centre : letter == "R" ? Align::right : Align::left;
        shown = after(a.text, 11);
      }
      common_entries(a, std::nullopt, shown, out.entries);
      d.text(shown, "F2", kTextSize, hex(0x475569), align, true, 0);
      break;
    }
    case Role::image_stamp: {
      out.subtype = "Stamp";
      common_entries(a, std::nullopt, {}, out.entries);
      d.picture(a.image_data_url, 0, 0, d.w(), d.h());
      break;
    }
    case Role::seal: {
      const Rgb green = hex(0x0d8a78);
      out.subtype = "Stamp";
      common_entries(a, green, text, out.entries);
      out.graphics_state = alpha_state(0.08);
      d.begin_state();
      d.fill(green, 0, 0, d.w(), d.h());
      d.end_state();
      d.border(green, 2 * kPx);
      double top = 0;
      const double picture = std::min(42 * kPx, d.h() / 2);
      if (d.picture(a.image_data_url, kPadding, kPadding, d.w() - 2 * kPadding, picture)) top = picture + 2;
      d.text(text, "F1", kTextSize, kNoteText, Align::left, false, kPadding, top);
      break;
    }
    case Role::redaction:
    case Role::ink:
      return std::nullopt;
  }
  d.finish(out);
  return out;
}

}  // namespace velmora_pdf::update
