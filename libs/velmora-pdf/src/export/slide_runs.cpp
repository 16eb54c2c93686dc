#include "export/slide_runs.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "export/kept_heading_styles.h"
#include "export/slides_shared.h"
#include "velmora/model/slides/text_marks.h"
#include "velmora/pdf/canvas/text.h"
#include "velmora/pdf/export/links.h"

namespace velmora_pdf::exports::detail {

namespace {

bool contains_folded(std::string_view text, std::string_view word) {
  return std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
         }) != text.end();
}

double clamp_size(double v, double lo, double hi) {
  return std::isfinite(v) ? std::clamp(v, lo, hi) : lo;
}

// The stretch's pieces in their looks, measured.
std::vector<RunPiece> pieces_of(std::string_view text, std::int32_t first, const slides::SlideElement& e,
                                const RunLook& base, double scale, double lo, double hi) {
  std::vector<RunPiece> out;
  const auto* marks = e.text_marks ? &*e.text_marks : nullptr;
  for (const auto& piece : slides::marked_pieces(text, first, marks)) {
    RunPiece p{piece.text, piece.highlight, run_look(e, piece.mark, base, scale, lo, hi)};
    p.width = canvas::text_advance_width(p.text, p.look.font, p.look.size);
    out.push_back(std::move(p));
  }
  return out;
}

}  // namespace

const char* standard_font(bool bold, bool italic, const std::optional<std::string>& family) {
  if (family) {
    if (monospace_family(*family)) return "F4";
    bool serif = contains_folded(*family, "serif") && !contains_folded(*family, "sans");
    for (std::string_view face : {"times", "georgia", "cambria", "garamond", "palatino", "book antiqua", "baskerville", "constantia"}) {
      serif = serif || contains_folded(*family, face);
    }
    if (serif) return bold && italic ? "F10" : bold ? "F8" : italic ? "F9" : "F7";
  }
  return bold && italic ? "F5" : bold ? "F2" : italic ? "F3" : "F1";
}

SlidePages slide_pages(const slides::Presentation& deck, std::size_t per_page) {
  SlidePages out{&deck, {}};
  std::size_t shown = 0;
  for (const auto& slide : deck.slides) {
    out.page_of_slide.push_back(slide.hidden ? std::nullopt : std::optional<std::size_t>(shown++ / std::max<std::size_t>(per_page, 1)));
  }
  return out;
}

RunLook run_look(const slides::SlideElement& e, const slides::SlideTextMark* mark, const RunLook& base, double scale,
                 double lo, double hi) {
  if (!mark) return base;
  RunLook look = base;
  const auto& st = e.style;
  const bool bold = mark->bold.value_or(st.bold), italic = mark->italic.value_or(st.italic);
  look.font = standard_font(bold, italic, mark->font_family ? mark->font_family : st.font_family);
  if (mark->font_size_pt) look.size = clamp_size(*mark->font_size_pt * scale, lo, hi);
  if (mark->color) look.colour = *mark->color;
  if (mark->underline) look.underlines = *mark->underline == "double" ? 2 : 1;
  if (mark->link && is_safe_link_url(*mark->link)) look.link = std::string(trim_link(*mark->link));
  if (mark->link && base.pages && base.pages->deck) {
    if (auto slide = slides::jump_target(*base.pages->deck, *mark->link); slide && *slide < base.pages->page_of_slide.size()) {
      look.page = base.pages->page_of_slide[*slide];
    }
  }
  return look;
}

std::vector<RunLine> wrap_runs(std::string_view text, std::int32_t first, const slides::SlideElement& e,
                               const RunLook& base, double scale, double lo, double hi, double room) {
  // The paragraph's pieces once, then lines and words cut out of them: the work grows with the
  // text, however many words a line holds and however many marks there are.
  const std::vector<RunPiece> all = pieces_of(text, first, e, base, scale, lo, hi);
  std::vector<std::size_t> starts;
  for (const auto& p : all) starts.push_back(static_cast<std::size_t>(p.text.data() - text.data()));
  // The pieces over bytes [a, b), cut to them; `k` is the first piece that may reach a, and only
  // grows, as a does from call to call.
  auto cut = [&](std::size_t a, std::size_t b, std::size_t& k, auto&& each) {
    while (k < all.size() && starts[k] + all[k].text.size() <= a) ++k;
    for (std::size_t j = k; j < all.size() && starts[j] < b; ++j) {
      const std::size_t from = std::max(a, starts[j]), to = std::min(b, starts[j] + all[j].text.size());
      if (to <= from) continue;
      RunPiece p = all[j];
      p.text = text.substr(from, to - from);
      p.width = canvas::text_advance_width(p.text, p.look.font, p.look.size);
      each(std::move(p));
    }
  };
  std::size_t line_hint = 0, measure_hint = 0;
  std::vector<RunLine> out;
  auto push_line = [&](std::size_t begin, std::size_t end) {
    RunLine line{begin, end, {}};
    line.size = 0;
    cut(begin, end, line_hint, [&](RunPiece p) {
      line.width += p.width;
      line.size = std::max(line.size, p.look.size);
      line.pieces.push_back(std::move(p));
    });
    if (line.pieces.empty()) line.size = base.size;
    out.push_back(std::move(line));
  };
  std::size_t begin = text.find_first_not_of(' ');
  if (begin == std::string_view::npos) {
    push_line(0, 0);
    return out;
  }
  std::size_t end = begin;  // the end of the line's last word
  double width = 0;         // of the line's bytes [begin, end)
  while (end < text.size()) {
    const std::size_t word_end = std::min(text.find(' ', text.find_first_not_of(' ', end)), text.size());
    double add = 0;  // the word and the spaces before it
    cut(end, word_end, measure_hint, [&](RunPiece p) { add += p.width; });
    if (end > begin && width + add > room) {
      push_line(begin, end);
      begin = text.find_first_not_of(' ', end);
      end = begin;
      width = 0;
      continue;
    }
    width += add;
    end = word_end;
    if (text.find_first_not_of(' ', end) == std::string_view::npos) break;
  }
  push_line(begin, end);
  return out;
}

void draw_run_line(const RunLine& line, double x, double baseline, const RunLook& base, canvas::PdfPage& page) {
  // The fill is set only where it changes: plain text draws as it did before words had looks.
  std::string_view fill = base.colour;
  auto fill_with = [&](std::string_view colour) {
    if (colour != fill) fill_hex(page, colour);
    fill = colour;
  };
  for (const auto& p : line.pieces) {
    if (!p.highlight.empty()) {
      fill_with(p.highlight);
      page.fill_rect(x, baseline - 0.92 * p.look.size, p.width, 1.2 * p.look.size);
    }
    fill_with(p.look.colour);
    page.draw_text(p.look.font, p.text, p.look.size, x, baseline);
    // In the words' colour, as thick and as low as the standard faces draw their underline.
    const double thick = 0.05 * p.look.size;
    for (int i = 0; i < p.look.underlines; ++i) page.fill_rect(x, baseline + 0.1 * p.look.size + 2 * i * thick, p.width, thick);
    if (!p.look.link.empty()) page.add_link(p.look.link, x, baseline - p.look.size, std::max(p.width, 4.0), 1.25 * p.look.size);
    if (p.look.page) page.add_page_link(*p.look.page, x, baseline - p.look.size, std::max(p.width, 4.0), 1.25 * p.look.size);
    x += p.width;
  }
  fill_with(base.colour);
}

bool draw_cropped_picture(const slides::SlideElement& e, std::string_view name, double x, double y, double w, double h,
                          canvas::PdfPage& page) {
  if (!e.crop) return false;
  const auto& c = *e.crop;
  const double kept_w = 1 - c.left - c.right, kept_h = 1 - c.top - c.bottom;
  if (!(kept_w > 0 && kept_h > 0) || (kept_w >= 1 && kept_h >= 1) || !std::isfinite(kept_w + kept_h)) return false;
  const double full_w = w / kept_w, full_h = h / kept_h;
  page.begin_clip(x, y, w, h);
  page.draw_image(name, x - c.left * full_w, y - c.top * full_h, full_w, full_h);
  page.end_clip();
  return true;
}

}  // namespace velmora_pdf::exports::detail
