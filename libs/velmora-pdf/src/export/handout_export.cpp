// Handouts: A4 portrait pages with two visible slides each, as simplified thumbnails (filled
// boxes and text) beside their notes and lines for writing.
#include <deque>
#include <map>

#include "export/slide_background.h"
#include "export/slide_runs.h"
#include "export/slides_shared.h"
#include "velmora/pdf/canvas/image.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/builder.h"
#include "velmora/pdf/export/exports.h"
#include "velmora/pdf/export/links.h"

namespace velmora_pdf::exports {

namespace {

using canvas::PdfPage;
using detail::fill_hex;
namespace slides = velmora_model::slides;

struct Thumb {
  double th, sx, sy;
};

// Each picture of the deck becomes one image object, however many slides show it.
class Pictures {
 public:
  explicit Pictures(canvas::PdfBuilder& builder) : builder_(builder) {}
  std::optional<std::string> name(const std::string& data_url) {
    auto it = names_.find(data_url);
    if (it == names_.end()) {
      auto image = canvas::decode_data_url_image(data_url);
      it = names_.emplace(data_url, image ? std::optional<std::string>(builder_.register_image(std::move(*image)))
                                          : std::nullopt).first;
    }
    return it->second;
  }

 private:
  canvas::PdfBuilder& builder_;
  std::map<std::string, std::optional<std::string>, std::less<>> names_;
};

// A table in small: its grid with each cell's first line, the first row bold, rows sharing the
// box's height.
void draw_table(const slides::SlideElement& e, double x, double y, double w, double h, double size,
                const slides::SlideTheme& theme, PdfPage& page) {
  const auto& table = *e.table;
  if (table.empty()) return;
  std::size_t columns = 1;
  for (const auto& row : table) columns = std::max(columns, row.size());
  const double row_h = h / static_cast<double>(table.size());
  const double col_w = w / static_cast<double>(columns);
  const double s = std::min(size, std::max(row_h - 2, 3.0));
  for (std::size_t r = 0; r < table.size(); ++r) {
    const char* font = r == 0 ? "F2" : "F1";
    const double top = y + row_h * static_cast<double>(r);
    for (std::size_t c = 0; c < columns; ++c) {
      const double left = x + col_w * static_cast<double>(c);
      detail::stroke_hex(page, theme.primary);
      page.stroke_rect(left, top, col_w, row_h, 0.4);
      if (c >= table[r].size()) continue;
      const std::string_view text = table[r][c];
      const std::string_view line = velmora_json::trim_unicode_whitespace(text.substr(0, text.find('\n')));
      if (line.empty() || col_w < 6) continue;
      fill_hex(page, e.style.text_color ? *e.style.text_color : theme.text_primary);
      page.draw_text(font, canvas::fit_text(line, font, s, col_w - 3), s, left + 1.5, top + (row_h + 0.7 * s) / 2);
    }
  }
}

void draw_slot(const slides::Slide& slide, std::size_t n, double t, const Thumb& g, const slides::Presentation& p,
               const detail::SlidePages& pages, canvas::PdfBuilder& builder, Pictures& pictures, PdfPage& page) {
  const std::string_view title = velmora_json::trim_unicode_whitespace(slide.title);
  const std::string heading = title.empty() ? "Slide " + std::to_string(n) : std::to_string(n) + ". " + std::string(title);
  page.set_fill_rgb(0.08, 0.16, 0.26);
  page.draw_text("F2", canvas::fit_text(heading, "F2", 10.5, 523.28), 10.5, 36, t - 8);
  builder.push_bookmark({std::string(velmora_json::trim_unicode_whitespace(heading)), builder.page_count()});

  // The slide's own background: colour, gradient or picture.
  detail::paint_slide_background(slide, p.theme, builder, page, 36, t, 272, g.th);

  for (const auto* e : detail::stacking_order(slide)) {
    const double x = 36 + g.sx * detail::finite0(e->x_pt);
    const double y = t + g.sy * detail::finite0(e->y_pt);
    const double w = std::max(g.sx * detail::finite0(e->width_pt), 4.0);
    const double h = std::max(g.sy * detail::finite0(e->height_pt), 4.0);
    if (e->style.fill) {
      fill_hex(page, *e->style.fill);
      page.fill_rect(x, y, w, h);
    }
    if (e->kind == slides::SlideElementKind::image && e->image_data_url) {
      if (auto name = pictures.name(*e->image_data_url); name && !detail::draw_cropped_picture(*e, *name, x, y, w, h, page)) {
        page.draw_image(*name, x, y, w, h);
      }
    }
    double s = std::clamp(g.sy * e->style.font_size_pt, 5.5, 16.0);
    if (s != s) s = 5.5;
    if (e->kind == slides::SlideElementKind::table && e->table) {
      draw_table(*e, x, y, w, h, std::clamp(g.sy * 11, 3.0, 9.0), p.theme, page);
      continue;
    }
    if (!e->text) continue;
    const std::string& colour = e->style.text_color ? *e->style.text_color : p.theme.text_primary;
    fill_hex(page, colour);
    const char* font = detail::standard_font(e->style.bold, e->style.italic, e->style.font_family);
    // Lines as wrapped whole, each drawn in the looks of its words where they have their own.
    std::vector<detail::RunLine> lines;
    std::deque<std::string> plain_lines;
    const detail::RunLook base{font, s, colour, {}, std::nullopt, &pages};
    if (e->text_marks) {
      std::int32_t first = 0;
      std::string_view rest = *e->text;
      for (;;) {
        const std::size_t lf = rest.find('\n');
        const std::string_view para = rest.substr(0, lf);
        for (auto& line : detail::wrap_runs(para, first, *e, base, g.sy, 5.5, 16, std::max(w - 4, 20.0))) lines.push_back(std::move(line));
        if (lf == std::string_view::npos || lines.size() >= 6) break;
        for (char c : para) first += (static_cast<unsigned char>(c) & 0xC0) != 0x80 ? 1 : 0;
        ++first;
        rest.remove_prefix(lf + 1);
      }
    } else {
      for (auto& text : canvas::wrap_text_to_width(*e->text, font, s, std::max(w - 4, 20.0))) {
        auto& line = lines.emplace_back();
        line.size = s;
        line.width = canvas::text_advance_width(text, font, s);
        if (!text.empty()) line.pieces.push_back({plain_lines.emplace_back(std::move(text)), {}, base, line.width});
      }
    }
    double above = 0;
    for (std::size_t i = 0; i < lines.size() && i < 6; ++i) {
      const double baseline = y + lines[i].size + 2 + above;
      above += 1.25 * lines[i].size;
      if (baseline > t + g.th - 4) break;
      detail::draw_run_line(lines[i], x + 2, baseline, base, page);
      const bool linked = std::any_of(lines[i].pieces.begin(), lines[i].pieces.end(), [](const auto& piece) { return !piece.look.link.empty() || piece.look.page; });
      std::string words;
      for (const auto& piece : lines[i].pieces) words += piece.text;
      if (auto url = linked ? std::nullopt : find_first_safe_url(words)) {
        page.add_link(*url, x + 2, std::max(baseline - s, t), std::max(w - 4, 16.0), 1.25 * s);
      }
    }
  }

  page.set_stroke_rgb(0.65, 0.74, 0.84);
  page.stroke_rect(36, t, 272, g.th, 0.9);
  page.set_fill_rgb(0.32, 0.42, 0.52);
  page.draw_text("F2", "Notes", 9, 326, t + 10);
  double y = t + 26;
  const std::string_view notes = velmora_json::trim_unicode_whitespace(slide.notes);
  if (!notes.empty()) {
    const auto lines = canvas::wrap_text_to_width(notes, "F1", 9, 233.28);
    const std::size_t drawn = std::min<std::size_t>(lines.size(), 8);
    page.set_fill_rgb(0.14, 0.20, 0.28);
    for (std::size_t i = 0; i < drawn; ++i) page.draw_text("F1", lines[i], 9, 326, t + 26 + 14.0 * static_cast<double>(i));
    y = t + 26 + 14.0 * static_cast<double>(drawn) + 8;
  }
  page.set_stroke_rgb(0.80, 0.85, 0.90);
  for (; y <= t + g.th + 70; y += 22) page.stroke_line(326, y, 559.28, y, 0.5);
}

}  // namespace

std::string export_slides_handout_to_pdf(const velmora_model::slides::Presentation& presentation) {
  const std::string_view title = velmora_json::trim_unicode_whitespace(presentation.metadata.title);
  canvas::PdfBuilder builder(title.empty() ? std::string("Presentation Handout") : std::string(title) + " (Handout)",
                             presentation.metadata.author);
  std::vector<const slides::Slide*> visible;
  for (const auto& slide : presentation.slides) {
    if (!slide.hidden) visible.push_back(&slide);
  }
  // The scale follows the deck's size; a size that cannot be one takes the 960 x 540 default.
  const auto [W, H] = detail::slide_size(presentation);
  const double r = std::clamp(H / std::max(W, 1.0), 0.45, 0.9);
  Thumb g;
  g.th = std::min(272 * r, 210.0);
  g.sx = 272 / std::max(W, 1.0);
  g.sy = g.th / H;
  // The heading stops short of the page number at the right.
  const std::string heading = canvas::fit_text(title.empty() ? "Presentation Handout" : title, "F2", 13, 449);
  Pictures pictures(builder);
  const detail::SlidePages pages = detail::slide_pages(presentation, 2);
  for (std::size_t p = 0; 2 * p < visible.size(); ++p) {
    PdfPage page(595.28, 841.89);
    page.set_fill_rgb(0.05, 0.30, 0.42);
    page.draw_text("F2", heading, 13, 36, 48);
    page.set_fill_rgb(0.42, 0.50, 0.58);
    page.draw_text("F1", "Page " + std::to_string(p + 1), 9, 495.28, 48);
    page.set_stroke_rgb(0.80, 0.86, 0.92);
    page.stroke_line(36, 60, 559.28, 60, 0.8);
    for (std::size_t k = 0; k < 2 && 2 * p + k < visible.size(); ++k) {
      draw_slot(*visible[2 * p + k], 2 * p + k + 1, k == 0 ? 96 : 444, g, presentation, pages, builder, pictures, page);
    }
    builder.push_page(std::move(page));
  }
  return std::move(builder).build();
}

}  // namespace velmora_pdf::exports
