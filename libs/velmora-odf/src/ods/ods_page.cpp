#include "ods/ods_page.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "ods/ods_numbers.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

namespace {

using velmora_model::calc::SheetMargins;
using velmora_model::calc::SheetPage;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

struct Paper {
  std::uint32_t number;  // as xlsx numbers it
  double width_in, height_in;
};
constexpr std::array<Paper, 9> kPapers = {{{1, 8.5, 11},
                                           {3, 11, 17},
                                           {5, 8.5, 14},
                                           {7, 7.25, 10.5},
                                           {8, 297 / 25.4, 420 / 25.4},
                                           {9, 210 / 25.4, 297 / 25.4},
                                           {11, 148 / 25.4, 210 / 25.4},
                                           {12, 257 / 25.4, 364 / 25.4},
                                           {13, 182 / 25.4, 257 / 25.4}}};

// A text without the spaces and quotes around it ("'DejaVu Sans'").
std::string_view unquote(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\'' || s.front() == '"')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\'' || s.back() == '"')) s.remove_suffix(1);
  return s;
}

// A length of the file in inches, zero included; converted straight to inches (not through points as
// parse_odf_length_pt does) so a margin in inches or centimetres reads back exactly.
std::optional<double> inches(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  std::string_view t = unquote(*text);
  if (t.size() < 3) return std::nullopt;
  const std::string_view unit = t.substr(t.size() - 2);
  const auto v = parse_double(t.substr(0, t.size() - 2));
  if (!v || !std::isfinite(*v) || *v < 0) return std::nullopt;
  if (unit == "in") return *v;
  if (unit == "cm") return *v / 2.54;
  if (unit == "mm") return *v / 25.4;
  if (unit == "pt") return *v / 72;
  return std::nullopt;
}

std::optional<std::uint32_t> count(std::optional<std::string> text) {
  if (!text) return std::nullopt;
  const auto v = parse_double(unquote(*text));
  if (!v || *v < 0 || *v > 10'000) return std::nullopt;
  return static_cast<std::uint32_t>(std::lround(*v));
}

std::string in_text(double v) {
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 4);
  return ec == std::errc() ? std::string(buf, end) + "in" : std::string("0in");
}

void layout_properties(SheetPage& page, const velmora_zipxml::Tag& tag) {
  page.landscape = get_attr(tag, "print-orientation").value_or("") == "landscape";
  const auto width = inches(get_attr(tag, "page-width")), height = inches(get_attr(tag, "page-height"));
  if (width && height) {
    const double narrow = std::min(*width, *height), tall = std::max(*width, *height);
    for (const Paper& p : kPapers) {
      if (std::fabs(p.width_in - narrow) < 0.05 && std::fabs(p.height_in - tall) < 0.05) page.paper_size = p.number;
    }
  }
  // A margin left out is LibreOffice's own 2 cm, as it prints its default page: its files leave
  // them all out there.
  constexpr double kLeftOut = 0.7874;  // 2 cm in the four decimals written
  SheetMargins m = page.margins.value_or(SheetMargins{});
  m.left = inches(get_attr(tag, "margin-left")).value_or(kLeftOut);
  m.right = inches(get_attr(tag, "margin-right")).value_or(kLeftOut);
  m.top = inches(get_attr(tag, "margin-top")).value_or(kLeftOut);
  m.bottom = inches(get_attr(tag, "margin-bottom")).value_or(kLeftOut);
  page.margins = m;
  const std::string printed = " " + get_attr(tag, "print").value_or("") + " ";
  page.print_grid = printed.find(" grid ") != std::string::npos;
  page.print_headings = printed.find(" headers ") != std::string::npos;
  const std::string centring = get_attr(tag, "table-centering").value_or("none");
  page.center_across = centring == "horizontal" || centring == "both";
  page.center_down = centring == "vertical" || centring == "both";
  page.over_then_down = get_attr(tag, "print-page-order").value_or("") == "ltr";
  // "continue" numbers on from the sheet before, as a printed workbook does anyway.
  if (const auto first = count(get_attr(tag, "first-page-number"))) page.first_page_number = first;
  const auto x = count(get_attr(tag, "scale-to-X")), y = count(get_attr(tag, "scale-to-Y"));
  if (x || y) {
    page.fit_to_page = true;
    page.fit_width = x.value_or(0);
    page.fit_height = y.value_or(0);
  } else if (auto scale = get_attr(tag, "scale-to"); scale && !scale->empty()) {
    if (scale->back() == '%') scale->pop_back();
    if (const auto s = count(scale); s && *s != 100) page.scale = s;
  }
}

}  // namespace

int OdsPageReader::band_of(std::string_view local_name) {
  static constexpr std::string_view kBands[] = {"header", "footer", "header-left", "footer-left", "header-first", "footer-first"};
  for (int i = 0; i < 6; ++i) {
    if (local_name == kBands[i]) return i + 1;
  }
  return 0;
}

void OdsPageReader::start(const velmora_zipxml::Tag& tag, bool in_styles_part) {
  const std::string_view name = tag.local_name();
  if (master_band_) {
    codes_.start(tag);
    return;
  }
  if (name == "page-layout") {
    const auto n = get_attr(tag, "name");
    layout_name_ = n.value_or("");
    layout_ = n ? &layouts_[*n] : nullptr;
  } else if (name == "page-layout-properties" && layout_) {
    layout_properties(*layout_, tag);
  } else if (name == "header-style" || name == "footer-style") {
    band_ = name == "header-style" ? 1 : 2;
  } else if (name == "header-footer-properties" && layout_ && band_) {
    // The bands' heights stand for the distances of header and footer from the edge.
    if (const auto h = inches(get_attr(tag, "min-height"))) {
      SheetMargins m = layout_->margins.value_or(SheetMargins{});
      (band_ == 1 ? m.header : m.footer) = *h;
      layout_->margins = m;
      auto& heights = band_heights_[layout_name_];
      (band_ == 1 ? heights.first : heights.second) = *h;
    }
  } else if (name == "master-page") {
    const auto master = get_attr(tag, "name"), layout = get_attr(tag, "page-layout-name");
    master_ = master && layout ? &masters_[*master] : nullptr;
    if (master_) *master_ = Bands{*layout, {}, false, false};
  } else if (const int band = band_of(name); band && master_) {
    // A band of even pages or of the first page hidden shows the one of all pages there.
    if (get_attr(tag, "display").value_or("true") == "false") return;
    master_band_ = band;
    codes_ = HeaderCodesReader{};
  } else if (name == "default-style") {
    font_style_ = in_styles_part && get_attr(tag, "family").value_or("") == "table-cell" ? 1 : 0;
  } else if (name == "style") {
    const auto family = get_attr(tag, "family").value_or("");
    const auto sname = get_attr(tag, "name");
    font_style_ = in_styles_part && family == "table-cell" && sname && *sname == "Default" ? 2 : 0;
    if (family == "table" && sname) {
      if (auto master = get_attr(tag, "master-page-name")) table_masters_[*sname] = *master;
    }
  } else if (name == "text-properties" && font_style_ && (font_style_ == 2 || !named_font_)) {
    DefaultFont got;
    if (auto size = inches(get_attr(tag, "font-size"))) got.size_pt = std::round(*size * 72 * 100) / 100;
    auto family = get_attr(tag, "font-family");
    if (!family) family = get_attr(tag, "font-name");
    if (family && !unquote(*family).empty()) got.family = std::string(unquote(*family));
    if (font_style_ == 2) named_font_ = true;
    if (got.family) font_.family = got.family;
    if (got.size_pt) font_.size_pt = got.size_pt;
  }
}

void OdsPageReader::end(std::string_view local_name) {
  if (master_band_) {
    if (band_of(local_name) == master_band_) {
      std::string codes = codes_.codes();
      if (master_band_ == 1) master_->header_shown = true;
      if (master_band_ == 2) master_->footer_shown = true;
      // A band of all pages without text is none; one of other pages stays, blank.
      if (!codes.empty() || master_band_ > 2) master_->codes[master_band_ - 1] = std::move(codes);
      master_band_ = 0;
    } else {
      codes_.end(local_name);
    }
    return;
  }
  if (local_name == "page-layout") layout_ = nullptr;
  if (local_name == "master-page") master_ = nullptr;
  if (local_name == "header-style" || local_name == "footer-style") band_ = 0;
  if (local_name == "default-style" || local_name == "style") font_style_ = 0;
}

void OdsPageReader::text(std::string_view text) {
  if (master_band_) codes_.text(text);
}

std::optional<SheetPage> OdsPageReader::page_of_table_style(std::string_view style) const {
  const auto master = table_masters_.find(style);
  if (master == table_masters_.end()) return std::nullopt;
  const auto bands = masters_.find(master->second);
  if (bands == masters_.end()) return std::nullopt;
  const auto layout = layouts_.find(bands->second.layout);
  if (layout == layouts_.end()) return std::nullopt;
  SheetPage page = layout->second;
  const auto& codes = bands->second.codes;
  page.header = codes[0];
  page.footer = codes[1];
  page.even_header = codes[2];
  page.even_footer = codes[3];
  page.first_header = codes[4];
  page.first_footer = codes[5];
  // Where even pages or the first have one band of their own, the other is theirs too.
  if (page.even_header || page.even_footer) {
    if (!page.even_header) page.even_header = page.header.value_or("");
    if (!page.even_footer) page.even_footer = page.footer.value_or("");
  }
  if (page.first_header || page.first_footer) {
    if (!page.first_header) page.first_header = page.header.value_or("");
    if (!page.first_footer) page.first_footer = page.footer.value_or("");
  }
  // A band shown stands between the page's margin and the cells: the margin is the band's
  // distance from the edge, the cells start below the band.
  const auto heights = band_heights_.find(bands->second.layout);
  if (heights != band_heights_.end() && (bands->second.header_shown || bands->second.footer_shown)) {
    SheetMargins m = page.margins.value_or(SheetMargins{});
    if (bands->second.header_shown && heights->second.first) {
      m.header = m.top;
      m.top += *heights->second.first;
    }
    if (bands->second.footer_shown && heights->second.second) {
      m.footer = m.bottom;
      m.bottom += *heights->second.second;
    }
    page.margins = m;
  }
  return page;
}

namespace {

// One range of a print-ranges list: its cells without sheet names and dollars.
std::string one_print_range_from_ods(std::string_view range) {
  std::string out;
  bool quoted = false;
  std::size_t part_start = 0;
  for (std::size_t i = 0; i <= range.size(); ++i) {
    const char c = i < range.size() ? range[i] : ':';
    if (c == '\'') quoted = !quoted;
    if (quoted || c != ':') continue;
    std::string_view part = range.substr(part_start, i - part_start);
    // The sheet name before the last full stop outside quotes is dropped, and the dollars.
    if (const std::size_t dot = part.rfind('.'); dot != std::string_view::npos) part = part.substr(dot + 1);
    if (!out.empty()) out += ':';
    for (char ch : part) {
      if (ch != '$') out += ch;
    }
    part_start = i + 1;
  }
  return out;
}

}  // namespace

std::string print_range_from_ods(std::string_view ranges) {
  const std::string all = print_area_from_ods(ranges);
  return all.substr(0, all.find(','));
}

std::string print_area_from_ods(std::string_view ranges) {
  // Ranges part at spaces outside quotes; the area lists them with commas.
  std::string out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= ranges.size(); ++i) {
    if (i < ranges.size() && ranges[i] == '\'') quoted = !quoted;
    if (i < ranges.size() && (quoted || ranges[i] != ' ')) continue;
    if (std::string one = one_print_range_from_ods(ranges.substr(start, i - start)); !one.empty()) {
      out += (out.empty() ? "" : ",") + one;
    }
    start = i + 1;
  }
  return out;
}

std::string print_range_to_ods(std::string_view sheet, std::string_view area) {
  std::string quoted = "'";
  for (char c : sheet) quoted += c == '\'' ? std::string("''") : std::string(1, c);
  quoted += "'";
  std::string out;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= area.size(); ++i) {
    if (i < area.size() && area[i] != ':' && area[i] != ',') continue;
    const std::string_view part = area.substr(start, i - start);
    if (part.empty() || part.find_first_of("!.' ") != std::string_view::npos) return {};
    if (!out.empty()) out += area[start - 1] == ',' ? ' ' : ':';
    out += quoted + "." + std::string(part);
    start = i + 1;
  }
  return out;
}

std::string print_titles_text(std::uint32_t first, std::uint32_t last, bool rows) {
  if (rows) return std::to_string(std::uint64_t{first} + 1) + ":" + std::to_string(std::uint64_t{last} + 1);
  return velmora_model::calc::col_index_to_label(first) + ":" + velmora_model::calc::col_index_to_label(last);
}

std::optional<std::pair<std::uint32_t, std::uint32_t>> print_titles_span(std::string_view text, bool rows) {
  const std::size_t colon = text.find(':');
  const std::string_view a = text.substr(0, colon), b = colon == std::string_view::npos ? a : text.substr(colon + 1);
  auto at = [&](std::string_view part) -> std::optional<std::uint32_t> {
    if (part.empty()) return std::nullopt;
    // A row number alone or column letters alone, either read as one corner of a cell.
    const bool digits = part.find_first_not_of("$0123456789") == std::string_view::npos;
    if (digits != rows) return std::nullopt;
    const auto cell = velmora_model::calc::parse_cell_ref(rows ? "A" + std::string(part) : std::string(part) + "1");
    if (!cell) return std::nullopt;
    return rows ? cell->row : cell->col;
  };
  const auto first = at(a), last = at(b);
  if (!first || !last) return std::nullopt;
  return std::pair{std::min(*first, *last), std::max(*first, *last)};
}

std::string build_ods_styles_xml(const velmora_model::calc::Workbook& workbook, std::string_view named_cell_styles) {
  std::string out =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?><office:document-styles "
      "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
      "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
      "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
      "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
      "xmlns:number=\"urn:oasis:names:tc:opendocument:xmlns:datastyle:1.0\" office:version=\"1.3\">";
  // Without a font of its own the workbook shows the one an xlsx save names: LibreOffice would
  // draw its own face and size instead.
  using velmora_model::calc::kWorkbookFontName, velmora_model::calc::kWorkbookFontPt;
  const double pt = workbook.default_font_pt && std::isfinite(*workbook.default_font_pt) && *workbook.default_font_pt > 0
                        ? *workbook.default_font_pt
                        : kWorkbookFontPt;
  {
    const std::string family = xml_escape(workbook.default_font_name && !workbook.default_font_name->empty()
                                              ? std::string_view(*workbook.default_font_name)
                                              : kWorkbookFontName);
    const std::string props = "<style:text-properties style:font-name=\"" + family + "\" fo:font-family=\"" + family +
                              "\" fo:font-size=\"" + format_number(pt) + "pt\"/>";
    out += "<office:styles><style:default-style style:family=\"table-cell\">" + props +
           "</style:default-style><style:style style:name=\"Default\" style:family=\"table-cell\">" + props +
           "</style:style>" + std::string(named_cell_styles) + "</office:styles>";
  }
  std::string layouts, masters;
  for (std::size_t i = 0; i < workbook.sheets.size(); ++i) {
    if (!workbook.sheets[i].page) continue;
    const SheetPage& page = *workbook.sheets[i].page;
    const std::string n = std::to_string(i + 1);
    layouts += "<style:page-layout style:name=\"pm" + n + "\"><style:page-layout-properties";
    for (const Paper& p : kPapers) {
      if (page.paper_size && *page.paper_size == p.number) {
        layouts += " fo:page-width=\"" + in_text(page.landscape ? p.height_in : p.width_in) + "\" fo:page-height=\"" +
                   in_text(page.landscape ? p.width_in : p.height_in) + "\"";
      }
    }
    layouts += std::string(" style:print-orientation=\"") + (page.landscape ? "landscape" : "portrait") + "\"";
    const std::string header = page.header ? header_regions_xml(*page.header) : std::string();
    const std::string footer = page.footer ? header_regions_xml(*page.footer) : std::string();
    // A band shows on all pages or on none: where only even pages or the first have text, the
    // others show it empty.
    const auto shows = [](const std::string& all, const std::optional<std::string>& even, const std::optional<std::string>& first) {
      return !all.empty() || (even && !header_regions_xml(*even).empty()) || (first && !header_regions_xml(*first).empty());
    };
    const bool header_shown = shows(header, page.even_header, page.first_header);
    const bool footer_shown = shows(footer, page.even_footer, page.first_footer);
    // A band shown stands between the page's margin and the cells (the margin is the band's
    // distance from the edge); one hidden still keeps its distance in its height.
    const SheetMargins m = page.margins.value_or(SheetMargins{});
    const auto band = [](double margin, double distance) { return std::max(margin - distance, 0.1); };
    // Margins always: LibreOffice's own, left out, are 2 cm rather than the ones a sheet without
    // margins of its own prints with.
    {
      layouts += " fo:margin-top=\"" + in_text(header_shown ? m.header : m.top) + "\" fo:margin-bottom=\"" +
                 in_text(footer_shown ? m.footer : m.bottom) + "\" fo:margin-left=\"" + in_text(m.left) +
                 "\" fo:margin-right=\"" + in_text(m.right) + "\"";
    }
    if (page.fit_to_page) {
      if (page.fit_width > 0) layouts += " style:scale-to-X=\"" + std::to_string(page.fit_width) + "\"";
      if (page.fit_height > 0) layouts += " style:scale-to-Y=\"" + std::to_string(page.fit_height) + "\"";
    } else if (page.scale) {
      layouts += " style:scale-to=\"" + std::to_string(*page.scale) + "%\"";
    }
    if (page.print_grid || page.print_headings) {
      // The list replaces what prints by default: the objects, charts, drawings and zeros.
      layouts += std::string(" style:print=\"") + (page.print_grid ? "grid " : "") + (page.print_headings ? "headers " : "") +
                 "charts drawings objects zero-values\"";
    }
    if (page.over_then_down) layouts += " style:print-page-order=\"ltr\"";
    if (page.first_page_number) layouts += " style:first-page-number=\"" + std::to_string(*page.first_page_number) + "\"";
    if (page.center_across || page.center_down) {
      layouts += std::string(" style:table-centering=\"") +
                 (page.center_across && page.center_down ? "both" : page.center_across ? "horizontal" : "vertical") + "\"";
    }
    layouts += "/>";
    if (page.margins || header_shown || footer_shown) {
      // The band holds a line of text (11 points) and the space to the cells, as LibreOffice
      // spaces a band it reads from xlsx and counts it back; its own bands (7.5 mm) keep their
      // 2.5 mm, which leaves their line the room it takes.
      const auto spacing = [](double height) {
        return std::fabs(height - 0.2953) < 0.0005 ? std::string("0.0984in") : in_text(std::max(height - 11.0 / 72, 0.0));
      };
      // The bands' text runs from margin to margin: LibreOffice indents a band without
      // margins of its own.
      layouts += "<style:header-style><style:header-footer-properties fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:min-height=\"" +
                 in_text(header_shown ? band(m.top, m.header) : m.header) + "\" fo:margin-bottom=\"" +
                 (header_shown ? spacing(band(m.top, m.header)) : std::string("0.0984in")) +
                 "\"/></style:header-style><style:footer-style><style:header-footer-properties fo:margin-left=\"0in\" fo:margin-right=\"0in\" fo:min-height=\"" +
                 in_text(footer_shown ? band(m.bottom, m.footer) : m.footer) + "\" fo:margin-top=\"" +
                 (footer_shown ? spacing(band(m.bottom, m.footer)) : std::string("0.0984in")) +
                 "\"/></style:footer-style>";
    }
    layouts += "</style:page-layout>";
    masters += "<style:master-page style:name=\"Page" + n + "\" style:page-layout-name=\"pm" + n + "\">";
    // Bands of even (left) pages and of the first page only where they differ; one blank there
    // is an empty band, shown.
    const auto region = [](const char* name, const std::string& xml) {
      return std::string("<style:") + name + ">" + xml + "</style:" + name + ">";
    };
    const auto bands = [&](const char* name, bool shown, const std::string& all, const std::optional<std::string>& even,
                           const std::optional<std::string>& first) {
      if (!shown) return std::string("<style:") + name + " style:display=\"false\"/>";
      std::string out = region(name, all);
      if (even) out += region((std::string(name) + "-left").c_str(), header_regions_xml(*even));
      if (first) out += region((std::string(name) + "-first").c_str(), header_regions_xml(*first));
      return out;
    };
    masters += bands("header", header_shown, header, page.even_header, page.first_header);
    masters += bands("footer", footer_shown, footer, page.even_footer, page.first_footer);
    masters += "</style:master-page>";
  }
  if (!layouts.empty()) {
    out += "<office:automatic-styles>" + header_paragraph_style_xml(pt) + layouts + "</office:automatic-styles><office:master-styles>" + masters +
           "</office:master-styles>";
  }
  return out + "</office:document-styles>";
}

}  // namespace velmora_odf::ods::detail
