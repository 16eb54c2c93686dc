// Text documents: blocks flow top to bottom at a cursor, in one to three columns; a block
// that does not fit starts a new page.
#include <algorithm>
#include <cmath>
#include <ctime>
#include <optional>
#include <span>
#include <utility>

#include "export/writer_layout.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/json/whitespace.h"
#include "velmora/pdf/canvas/text.h"
#include "velmora/pdf/export/exports.h"

namespace velmora_pdf::exports {

namespace detail {

namespace {

double finite_or(double v, double fallback) { return std::isfinite(v) ? v : fallback; }

// A date or time field's picture (DATE \@ "d MMMM yyyy") applied to the moment of printing, as
// word processors print these fields; nothing for a field without one.
std::optional<std::string> dated(std::string_view code, const std::tm& now) {
  const std::size_t at = code.find("\\@");
  if (at == std::string_view::npos) return std::nullopt;
  std::string_view rest = code.substr(at + 2);
  rest.remove_prefix(std::min(rest.size(), rest.find_first_not_of(' ')));
  std::string_view picture;
  if (!rest.empty() && rest.front() == '"') {
    const std::size_t end = rest.find('"', 1);
    picture = rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
  } else {
    picture = rest.substr(0, rest.find(' '));
  }
  if (picture.empty()) return std::nullopt;
  static constexpr const char* kMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                            "July",    "August",   "September", "October", "November", "December"};
  static constexpr const char* kDays[] = {"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday"};
  auto two = [](int v) { return (v < 10 ? "0" : "") + std::to_string(v); };
  const bool twelve = picture.find("AM/PM") != std::string_view::npos || picture.find("am/pm") != std::string_view::npos;
  std::string out;
  for (std::size_t i = 0; i < picture.size();) {
    const char c = picture[i];
    std::size_t n = 1;
    while (i + n < picture.size() && picture[i + n] == c) ++n;
    if (c == '\'') {
      const std::size_t end = picture.find('\'', i + 1);
      out += picture.substr(i + 1, end == std::string_view::npos ? std::string_view::npos : end - i - 1);
      i = end == std::string_view::npos ? picture.size() : end + 1;
      continue;
    }
    if (picture.substr(i, 5) == "AM/PM" || picture.substr(i, 5) == "am/pm") {
      const bool pm = now.tm_hour >= 12;
      out += c == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
      i += 5;
      continue;
    }
    const int hour12 = now.tm_hour % 12 == 0 ? 12 : now.tm_hour % 12;
    if (c == 'd') {
      out += n == 1 ? std::to_string(now.tm_mday) : n == 2 ? two(now.tm_mday) : n == 3 ? std::string(kDays[now.tm_wday], 3) : kDays[now.tm_wday];
    } else if (c == 'M') {
      out += n == 1 ? std::to_string(now.tm_mon + 1) : n == 2 ? two(now.tm_mon + 1) : n == 3 ? std::string(kMonths[now.tm_mon], 3) : kMonths[now.tm_mon];
    } else if (c == 'y') {
      out += n <= 2 ? two((now.tm_year + 1900) % 100) : std::to_string(now.tm_year + 1900);
    } else if (c == 'H' || c == 'h') {
      const int h = c == 'H' && !twelve ? now.tm_hour : hour12;
      out += n == 1 ? std::to_string(h) : two(h);
    } else if (c == 'm') {
      out += n == 1 ? std::to_string(now.tm_min) : two(now.tm_min);
    } else if (c == 's') {
      out += n == 1 ? std::to_string(now.tm_sec) : two(now.tm_sec);
    } else {
      out.append(n, c);
    }
    i += n;
  }
  return out;
}

}  // namespace

WriterLayout::WriterLayout(const writer::WriterDocument& document, int pages, std::vector<int> per_section)
    : doc(document),
      heading_looks(kept_heading_looks(document.passthrough)),
      paragraph_styles(kept_paragraph_styles(document.passthrough)),
      builder(document.metadata.title, document.metadata.author),
      page(0, 0) {
  page_count = pages;
  section_page_counts = std::move(per_section);
  for (const auto& block : document.blocks) {
    const auto* brk = std::get_if<writer::WriterBlock::PageBreak>(&block.value);
    if (brk && brk->section) {
      sections.push_back(brk->section.get());
      headers.push_back(brk->header ? brk->header.get() : &document.header);
      footers.push_back(brk->footer ? brk->footer.get() : &document.footer);
    }
  }
  sections.push_back(&document.page_setup);
  headers.push_back(&document.header);
  footers.push_back(&document.footer);
  first_page = kept_first_page(document.passthrough);
  larger_space = std::any_of(document.passthrough.begin(), document.passthrough.end(),
                             [](const auto& part) { return part.path.starts_with("word/"); });
  own_columns = kept_columns(document.passthrough);
  if (own_columns.size() != sections.size()) own_columns.clear();
  use_page(*sections.front());
  page = PdfPage(W, H);
  y = T;
  column_top = T;
  column_bottom = T;
  decorate();
}

void WriterLayout::use_page(const velmora_model::common::PageSetup& setup) {
  double w = setup.width_pt;
  double h = setup.height_pt;
  // A size that cannot be a page falls back to A4 portrait as a whole.
  if (!(std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0)) {
    w = 595.28;
    h = 841.89;
  }
  W = setup.landscape ? h : w;
  H = setup.landscape ? w : h;
  T = finite_or(setup.margins.top_pt, 72);
  bottom_margin = finite_or(setup.margins.bottom_pt, 72);
  B = H - bottom_margin;
  L = finite_or(setup.margins.left_pt, 72);
  R = finite_or(setup.margins.right_pt, 72);
  C = std::clamp<int>(setup.columns, 1, 3);
  G = C >= 2 ? 20 : 0;
  CW = std::max((std::max(W - L - R, 120.0) - G * (C - 1)) / C, 96.0);
  lefts.assign(C, L);
  rights.assign(C, L + CW);
  for (int i = 1; i < C; ++i) {
    lefts[i] = lefts[i - 1] + CW + G;
    rights[i] = lefts[i] + CW;
  }
  // The file's own widths and gaps, shared out over the text width as the file shares them
  // (columns alike take what the gaps leave), while the section has as many columns.
  const KeptColumns* own = section < own_columns.size() ? &own_columns[section] : nullptr;
  if (!own || C < 2 || own->widths_pt.size() != static_cast<std::size_t>(C)) return;
  const double across = std::max(W - L - R, 120.0);
  double gaps = 0, widths = 0;
  for (int i = 0; i + 1 < C; ++i) gaps += own->gaps_pt[i];
  for (double w : own->widths_pt) widths += w;
  const bool alike = widths == 0;
  if (!alike) widths += gaps;
  const double scale = alike ? 1.0 : across / widths;
  if (alike && gaps > across - 96.0 * C) return;
  double x = L;
  CW = across;
  for (int i = 0; i < C; ++i) {
    const double w = alike ? (across - gaps) / C : own->widths_pt[i] * scale;
    lefts[i] = x;
    rights[i] = x + w;
    CW = std::min(CW, w);
    x += w + own->gaps_pt[i] * scale;
  }
}

void WriterLayout::section_turn(writer::SectionStart start) {
  close_columns(B);
  short_page = 0;
  if (section + 1 < sections.size()) use_page(*sections[++section]);
  const bool odd_next = (page_number + 1) % 2 == 1;
  if ((start == writer::SectionStart::even_page && odd_next) || (start == writer::SectionStart::odd_page && !odd_next)) {
    page_turn();
  }
  section_start = page_number + 1;
  page_turn();
}

bool WriterLayout::section_continue() {
  // The next section starts below the longest of this one's columns.
  const double bottom = std::max(column_bottom, y);
  close_columns(bottom);
  short_page = 0;
  const double w = W, h = H;
  if (section + 1 < sections.size()) use_page(*sections[++section]);
  if (w != W || h != H) {
    section_start = page_number + 1;
    page_turn();
    return false;
  }
  y = bottom;
  column_top = bottom;
  column_bottom = bottom;
  column = 0;
  columns_open = true;
  return true;
}

void WriterLayout::page_turn() {
  close_columns(B);
  flowed = false;
  builder.push_page(std::move(page));
  page = PdfPage(W, H);
  ++page_number;
  B = page_number == short_page ? short_bottom : H - bottom_margin;
  y = T;
  column_top = T;
  column_bottom = T;
  column = 0;
  columns_open = true;
  decorate();
}

void WriterLayout::next_column() {
  if (column + 1 < C) {
    column_bottom = std::max(column_bottom, y);
    ++column;
    y = column_top;
  } else {
    page_turn();
  }
  flowed = true;
}

void WriterLayout::close_columns(double bottom) {
  if (!std::exchange(columns_open, false) || C < 2) return;
  page.set_stroke_rgb(0.86, 0.89, 0.92);
  for (int i = 1; i < C; ++i) {
    const double x = (rights[i - 1] + lefts[i]) / 2;
    page.stroke_line(x, column_top, x, bottom, 0.5);
  }
}

void WriterLayout::decorate() {
  if (doc.page_setup.watermark && !velmora_json::is_blank(*doc.page_setup.watermark)) {
    page.set_fill_rgb(0.86, 0.89, 0.92);
    page.draw_rotated_text("F2", *doc.page_setup.watermark, 56, W / 2, H / 2, 38);
  }
  page_sections.push_back(section);
  page.set_fill_rgb(0.42, 0.48, 0.56);
  const std::string number = std::to_string(page_number);
  // A page's number and the pages counted print as they are here; other fields as they were saved.
  // A page number turned off for the header or footer prints nothing.
  bool numbered = true;
  auto show = [&](const writer::HeaderField& f) -> std::string {
    const std::string kind = writer::field_kind(f.code);
    if (kind == "PAGE") return numbered ? number : std::string();
    if (kind == "NUMPAGES" && page_count > 0) return std::to_string(page_count);
    if (kind == "SECTIONPAGES" && section < section_page_counts.size()) return std::to_string(section_page_counts[section]);
    if (kind == "DATE" || kind == "TIME") {
      const std::time_t t = std::time(nullptr);
      std::tm now{};
      localtime_r(&t, &now);
      if (auto text = dated(f.code, now)) return *text;
    }
    return f.shown;
  };
  auto place = [&](const std::string& left, const std::string& center, const std::string& right,
                   double baseline) {
    if (!left.empty()) page.draw_text("F1", left, 9, L, baseline);
    if (!center.empty()) {
      const double w = canvas::layout_text_width(center, "F1", 9);
      page.draw_text("F1", center, 9, std::max((W - w) / 2, L), baseline);
    }
    if (!right.empty()) {
      const double w = canvas::layout_text_width(right, "F1", 9);
      page.draw_text("F1", right, 9, std::max(W - R - w, L), baseline);
    }
  };
  const bool first = first_page.own && section + 1 == sections.size() && page_number == section_start;
  const auto& header = first ? first_page.header : *headers[section];
  numbered = header.show_page_number;
  place(writer::fill_fields(header, "left", show), writer::fill_fields(header, "center", show),
        writer::fill_fields(header, "right", show), std::max(0.55 * T, 24.0));

  const auto& footer = first ? first_page.footer : *footers[section];
  numbered = footer.show_page_number;
  std::string center = writer::fill_fields(footer, "center", show);
  std::string right = writer::fill_fields(footer, "right", show);
  const bool trailing = footer.show_page_number && !writer::has_field(footer, "PAGE");
  if (trailing && footer.right.empty()) {
    center = std::string(velmora_json::trim_unicode_whitespace(center + "  " + number));
  } else if (trailing) {
    right = right + "  " + number;
  }
  place(writer::fill_fields(footer, "left", show), center, right, H - std::max(0.45 * bottom_margin, 20.0));
}

}  // namespace detail

namespace {

namespace w = velmora_model::writer;

const w::WriterBlock::PageBreak* section_break(const w::WriterBlock& block) {
  const auto* brk = std::get_if<w::WriterBlock::PageBreak>(&block.value);
  return brk && brk->section ? brk : nullptr;
}

// A document block: in columns, one starting too near a column's foot starts the next column;
// balanced columns may be shorter than that, and then their first block stays.
void place_block(const w::WriterBlock& block, detail::WriterLayout& layout) {
  const bool balanced_top = layout.page_number == layout.short_page && layout.y == layout.column_top;
  if (layout.C >= 2 && layout.y > layout.B - 36 && !balanced_top) layout.next_column();
  layout.block_column = layout.column;
  detail::render_writer_block(block, layout, layout.lefts[layout.column], layout.rights[layout.column] - layout.lefts[layout.column], 0);
}

// A section in columns that the next one follows on the same page ends with its columns on its
// last page as even as they go: the lowest foot for them that still holds the section on that page.
void balance_columns(detail::WriterLayout& layout, std::span<const w::WriterBlock> blocks) {
  auto last_page = [&](int page, double bottom) {
    canvas::PdfBuilder kept = std::exchange(layout.builder, canvas::PdfBuilder({}, {}));
    detail::WriterLayout trial(layout);
    layout.builder = std::move(kept);
    trial.short_page = page;
    trial.short_bottom = bottom;
    if (page == trial.page_number) trial.B = bottom;
    trial.overfull = false;
    for (const auto& block : blocks) place_block(block, trial);
    // Columns too short for what they hold do not count as holding it.
    return trial.overfull && page != 0 ? -1 : trial.page_number;
  };
  const int page = last_page(0, 0);
  double low = page == layout.page_number ? layout.column_top : layout.T;
  double high = layout.B;
  while (high - low > 0.5) {
    const double mid = (low + high) / 2;
    (last_page(page, mid) == page ? high : low) = mid;
  }
  layout.short_page = page;
  layout.short_bottom = high;
  if (page == layout.page_number) layout.B = high;
}

}  // namespace

namespace {

// Whether a header or footer counts the pages: then the pages are laid out once to count them.
bool counts_pages(const detail::WriterLayout& layout) {
  auto counts = [](const w::HeaderFooter& hf) {
    return w::has_field(hf, "NUMPAGES") || w::has_field(hf, "SECTIONPAGES");
  };
  for (const auto* hf : layout.headers) if (counts(*hf)) return true;
  for (const auto* hf : layout.footers) if (counts(*hf)) return true;
  return layout.first_page.own && (counts(layout.first_page.header) || counts(layout.first_page.footer));
}

void lay_out(const w::WriterDocument& document, detail::WriterLayout& layout) {
  const std::span<const w::WriterBlock> blocks(document.blocks);
  std::size_t from = 0;
  while (from < blocks.size()) {
    std::size_t end = from;
    while (end < blocks.size() && !section_break(blocks[end])) ++end;
    const auto section = blocks.subspan(from, end - from);
    const auto* brk = end < blocks.size() ? section_break(blocks[end]) : nullptr;
    if (brk && brk->start == w::SectionStart::continuous && layout.C >= 2) balance_columns(layout, section);
    for (const auto& block : section) place_block(block, layout);
    // A new page, or a section going on below the one before, starts in its first column.
    if (brk && brk->start == w::SectionStart::continuous) {
      layout.section_continue();
    } else if (brk) {
      layout.section_turn(brk->start);
    }
    from = end + 1;
  }
  layout.close_columns(layout.B);
}

}  // namespace

std::string export_writer_to_pdf(const velmora_model::writer::WriterDocument& document) {
  std::optional<detail::WriterLayout> layout(std::in_place, document);
  if (counts_pages(*layout)) {
    lay_out(document, *layout);
    const int pages = layout->page_number;
    std::vector<int> per_section(layout->sections.size(), 0);
    for (std::size_t s : layout->page_sections) ++per_section[std::min(s, per_section.size() - 1)];
    // The first page was decorated before the counts were known: the layout starts again with them.
    layout.emplace(document, pages, std::move(per_section));
  }
  lay_out(document, *layout);
  layout->builder.push_page(std::move(layout->page));
  return std::move(layout->builder).build();
}

}  // namespace velmora_pdf::exports
