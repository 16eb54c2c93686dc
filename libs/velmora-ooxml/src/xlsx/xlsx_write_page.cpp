#include "xlsx/xlsx_write_page.h"

#include <algorithm>
#include <cmath>

#include "velmora/zipxml/xml_utils.h"
#include "xlsx/xlsx_write_shared.h"
#include "xlsx/xlsx_write_side_parts.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::SheetPage;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

constexpr std::string_view kHyperlinkType =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";

void append_length(std::string& out, std::string_view name, double inches) {
  out += " ";
  out += name;
  out += "=\"";
  append_number(out, std::isfinite(inches) && inches >= 0 ? inches : 0);
  out += "\"";
}

// "A1:E10" as an absolute reference on `sheet`: "'Sheet 1'!$A$1:$E$10"; "1:2" and "A:B" alike.
std::string absolute_on(std::string_view sheet, std::string_view ref) {
  std::string out = "'";
  for (char c : sheet) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  out += "'!";
  bool letters = false, digits = false;
  for (char c : ref) {
    const bool letter = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    const bool digit = c >= '0' && c <= '9';
    if ((letter && !letters) || (digit && !digits && !letters)) out.push_back('$');
    if (digit && letters) out.push_back('$');
    out.push_back(c);
    letters = letter;
    digits = digit;
  }
  return out;
}

}  // namespace

std::vector<SheetLink> sheet_links(const velmora_model::calc::Sheet& sheet) {
  std::vector<SheetLink> links;
  for (const auto& [key, target] : sheet.hyperlinks) {
    const auto at = parse_comment_key(key);
    if (!at || at->first >= kMaxRows || at->second >= kMaxCols || target.empty() || target == "#") continue;
    links.push_back({at->first, at->second, target});
  }
  return links;
}

void append_links(std::string& out, const velmora_model::calc::Sheet& sheet) {
  const std::vector<SheetLink> links = sheet_links(sheet);
  if (links.empty()) return;
  out += "<hyperlinks>";
  std::size_t external = 0;
  for (const SheetLink& link : links) {
    out += "<hyperlink ref=\"";
    append_cell_ref(out, link.row, link.col);
    out += "\"";
    if (link.inside()) out += " location=\"" + xml_escape(link.target.substr(1)) + "\"";
    else out += " r:id=\"rIdLink" + std::to_string(++external) + "\"";
    if (const auto tip = sheet.hyperlink_tips.find(velmora_model::calc::comment_key(link.row, link.col));
        tip != sheet.hyperlink_tips.end() && !tip->second.empty()) {
      out += " tooltip=\"" + xml_escape(tip->second) + "\"";
    }
    out += "/>";
  }
  out += "</hyperlinks>";
}

std::string link_relationships(const velmora_model::calc::Sheet& sheet) {
  std::string out;
  std::size_t external = 0;
  for (const SheetLink& link : sheet_links(sheet)) {
    if (link.inside()) continue;
    out += "<Relationship Id=\"rIdLink" + std::to_string(++external) + "\" Type=\"";
    out += kHyperlinkType;
    out += "\" Target=\"" + xml_escape(link.target) + "\" TargetMode=\"External\"/>";
  }
  return out;
}

void append_page_layout(std::string& out, const velmora_model::calc::Sheet& sheet) {
  if (!sheet.page) return;
  const SheetPage& page = *sheet.page;
  // Other programs want the margins wherever a page setup follows.
  const velmora_model::calc::SheetMargins m = page.margins.value_or(velmora_model::calc::SheetMargins{});
  if (page.print_grid || page.print_headings || page.center_across || page.center_down) {
    out += "<printOptions";
    if (page.center_across) out += " horizontalCentered=\"1\"";
    if (page.center_down) out += " verticalCentered=\"1\"";
    if (page.print_headings) out += " headings=\"1\"";
    if (page.print_grid) out += " gridLines=\"1\"";
    out += "/>";
  }
  out += "<pageMargins";
  append_length(out, "left", m.left);
  append_length(out, "right", m.right);
  append_length(out, "top", m.top);
  append_length(out, "bottom", m.bottom);
  append_length(out, "header", m.header);
  append_length(out, "footer", m.footer);
  out += "/>";
  const bool fitted = page.fit_to_page && (page.fit_width != 1 || page.fit_height != 1);
  if (page.landscape || page.paper_size || page.scale || fitted || page.over_then_down || page.first_page_number) {
    out += "<pageSetup";
    if (page.paper_size) out += " paperSize=\"" + std::to_string(*page.paper_size) + "\"";
    if (page.scale) out += " scale=\"" + std::to_string(std::clamp<std::uint32_t>(*page.scale, 10, 400)) + "\"";
    if (page.first_page_number) out += " firstPageNumber=\"" + std::to_string(*page.first_page_number) + "\"";
    if (page.fit_width != 1) out += " fitToWidth=\"" + std::to_string(page.fit_width) + "\"";
    if (page.fit_height != 1) out += " fitToHeight=\"" + std::to_string(page.fit_height) + "\"";
    if (page.over_then_down) out += " pageOrder=\"overThenDown\"";
    out += page.landscape ? " orientation=\"landscape\"" : " orientation=\"portrait\"";
    out += page.first_page_number ? " useFirstPageNumber=\"1\"/>" : "/>";
  }
  const bool even = page.even_header || page.even_footer, first = page.first_header || page.first_footer;
  const std::pair<const char*, const std::optional<std::string>*> bands[] = {
      {"oddHeader", &page.header},        {"oddFooter", &page.footer},         {"evenHeader", &page.even_header},
      {"evenFooter", &page.even_footer}, {"firstHeader", &page.first_header}, {"firstFooter", &page.first_footer}};
  std::string inner;
  for (const auto& [name, text] : bands) {
    if (!*text || (*text)->empty()) continue;
    inner += std::string("<") + name + ">" + xml_escape(**text) + "</" + name + ">";
  }
  if (inner.empty() && !even && !first) return;
  out += "<headerFooter";
  if (even) out += " differentOddEven=\"1\"";
  if (first) out += " differentFirst=\"1\"";
  out += ">" + inner + "</headerFooter>";
}

void append_breaks(std::string& out, const velmora_model::calc::Sheet& sheet) {
  const auto breaks = [&](const char* name, const std::vector<std::uint32_t>& list, std::uint32_t limit, const char* max) {
    std::string brks;
    std::size_t n = 0;
    for (std::uint32_t at : list) {
      if (at == 0 || at >= limit) continue;
      brks += "<brk id=\"" + std::to_string(at) + "\" max=\"" + max + "\" man=\"1\"/>";
      ++n;
    }
    if (n == 0) return;
    out += std::string("<") + name + " count=\"" + std::to_string(n) + "\" manualBreakCount=\"" + std::to_string(n) + "\">" +
           brks + "</" + name + ">";
  };
  if (!sheet.page) return;
  breaks("rowBreaks", sheet.page->row_breaks, kMaxRows, "16383");
  breaks("colBreaks", sheet.page->col_breaks, kMaxCols, "1048575");
}

std::string print_names(const velmora_model::calc::Sheet& sheet, std::size_t index) {
  if (!sheet.page) return {};
  const SheetPage& page = *sheet.page;
  const std::string scope = "\" localSheetId=\"" + std::to_string(index) + "\">";
  std::string out;
  if (page.print_area && !page.print_area->empty()) {
    // Each block of the area on the sheet.
    std::string blocks;
    const std::string_view area = *page.print_area;
    for (std::size_t from = 0; from <= area.size();) {
      const std::size_t comma = std::min(area.find(',', from), area.size());
      blocks += (blocks.empty() ? "" : ",") + absolute_on(sheet.name, area.substr(from, comma - from));
      from = comma + 1;
    }
    out += "<definedName name=\"_xlnm.Print_Area" + scope + xml_escape(blocks) + "</definedName>";
  }
  std::string titles;
  if (page.title_cols && !page.title_cols->empty()) titles = absolute_on(sheet.name, *page.title_cols);
  if (page.title_rows && !page.title_rows->empty()) {
    titles += (titles.empty() ? "" : ",") + absolute_on(sheet.name, *page.title_rows);
  }
  if (!titles.empty()) out += "<definedName name=\"_xlnm.Print_Titles" + scope + xml_escape(titles) + "</definedName>";
  return out;
}

}  // namespace velmora_ooxml::xlsx::detail
