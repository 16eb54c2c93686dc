#include "xlsx/xlsx_read_page.h"

#include <vector>

#include "velmora/model/workbook/cell_ref.h"
#include "xlsx/xlsx_read_text.h"

namespace velmora_ooxml::xlsx::detail {

using velmora_model::calc::comment_key;
using velmora_model::calc::Sheet;
using velmora_model::calc::SheetMargins;
using velmora_model::calc::SheetPage;
using velmora_zipxml::Tag;

namespace {

// Marks a link that still names its relationship; no address starts so.
constexpr char kRelMark = '\x01';

std::optional<std::uint32_t> u32_attr(const Tag& tag, std::string_view name) {
  const auto v = get_attr(tag, name);
  return v ? parse_u32(*v) : std::nullopt;
}

void link(Sheet& sheet, const Tag& tag) {
  const auto ref = get_attr(tag, "ref");
  if (!ref) return;
  const std::string first = ref->substr(0, ref->find(':'));
  const auto at = velmora_model::calc::parse_cell_ref(first);
  if (!at) return;
  // The relationship id, under whatever prefix the file bound.
  const auto id = get_attr(tag, "id");
  const auto location = get_attr(tag, "location");
  std::string target;
  if (id) target = kRelMark + *id + kRelMark;
  if (location && !location->empty()) target += "#" + *location;
  if (target.empty()) return;
  const std::string key = comment_key(at->row, at->col);
  sheet.hyperlinks[key] = std::move(target);
  if (const auto tip = get_attr(tag, "tooltip"); tip && !tip->empty()) sheet.hyperlink_tips[key] = std::string(*tip);
}

// A definition's reference without its sheet and dollars: "'A b'!$A$1:$E$10" -> "A1:E10".
std::string bare_ref(std::string_view text) {
  text = trim_unicode_whitespace(text);
  if (const std::size_t bang = text.rfind('!'); bang != std::string_view::npos) text = text.substr(bang + 1);
  std::string out;
  for (char c : text) {
    if (c != '$') out += c;
  }
  return out;
}

// The references of a definition's list, split at commas outside quoted sheet names.
std::vector<std::string_view> ref_list(std::string_view text) {
  std::vector<std::string_view> out;
  bool quoted = false;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i < text.size() && text[i] == '\'') quoted = !quoted;
    if (i < text.size() && (quoted || text[i] != ',')) continue;
    out.push_back(text.substr(start, i - start));
    start = i + 1;
  }
  return out;
}

}  // namespace

bool read_page_or_link(Sheet& sheet, const Tag& tag, std::string_view name) {
  if (name == "hyperlink") {
    link(sheet, tag);
    return true;
  }
  if (name != "pageSetUpPr" && name != "pageMargins" && name != "pageSetup" && name != "printOptions") return false;
  SheetPage page = sheet.page.value_or(SheetPage{});
  if (name == "printOptions") {
    const auto on = [&](std::string_view key) {
      const auto v = get_attr(tag, key);
      return v && (*v == "1" || *v == "true");
    };
    page.print_grid = on("gridLines");
    page.print_headings = on("headings");
    page.center_across = on("horizontalCentered");
    page.center_down = on("verticalCentered");
  } else if (name == "pageSetUpPr") {
    const auto fit = get_attr(tag, "fitToPage");
    page.fit_to_page = fit && (*fit == "1" || *fit == "true");
  } else if (name == "pageMargins") {
    SheetMargins m;
    double* slots[] = {&m.left, &m.right, &m.top, &m.bottom, &m.header, &m.footer};
    const std::string_view names[] = {"left", "right", "top", "bottom", "header", "footer"};
    for (std::size_t i = 0; i < 6; ++i) {
      if (const auto v = get_attr(tag, names[i])) {
        if (const auto d = parse_finite(*v)) *slots[i] = *d;
      }
    }
    page.margins = m;
  } else {
    page.landscape = get_attr(tag, "orientation").value_or("") == "landscape";
    // Left out, the paper is the format's default, Letter, as the other spreadsheets print it.
    page.paper_size = u32_attr(tag, "paperSize").value_or(1);
    if (const auto scale = u32_attr(tag, "scale"); scale && *scale != 100) page.scale = scale;
    page.fit_width = u32_attr(tag, "fitToWidth").value_or(1);
    page.fit_height = u32_attr(tag, "fitToHeight").value_or(1);
    page.over_then_down = get_attr(tag, "pageOrder").value_or("") == "overThenDown";
    const auto own_number = get_attr(tag, "useFirstPageNumber");
    if (own_number && (*own_number == "1" || *own_number == "true")) page.first_page_number = u32_attr(tag, "firstPageNumber");
  }
  if (page != SheetPage{}) sheet.page = std::move(page);
  return true;
}

void resolve_links(Sheet& sheet, const rels::RelationshipMap* rels) {
  for (auto it = sheet.hyperlinks.begin(); it != sheet.hyperlinks.end();) {
    std::string& target = it->second;
    if (target.empty() || target.front() != kRelMark) {
      ++it;
      continue;
    }
    const std::size_t end = target.find(kRelMark, 1);
    const std::string id = target.substr(1, end - 1);
    const std::string location = target.substr(end + 1);
    const rels::Relationship* rel = nullptr;
    if (rels) {
      if (const auto found = rels->find(id); found != rels->end() && !found->second.target.empty()) rel = &found->second;
    }
    if (rel) {
      target = rel->target + location;
      ++it;
    } else if (!location.empty()) {
      target = location;
      ++it;
    } else {
      sheet.hyperlink_tips.erase(it->first);
      it = sheet.hyperlinks.erase(it);
    }
  }
}

void apply_print_names(Sheet& sheet, std::string_view area, std::string_view titles) {
  if (area.empty() && titles.empty()) return;
  SheetPage page = sheet.page.value_or(SheetPage{});
  // Several blocks print each on pages of their own; the area lists them all, "A1:B5,D1:E5".
  std::string blocks;
  for (std::string_view part : ref_list(area)) {
    if (std::string block = bare_ref(part); !block.empty()) blocks += (blocks.empty() ? "" : ",") + block;
  }
  if (!blocks.empty()) page.print_area = std::move(blocks);
  for (std::string_view part : ref_list(titles)) {
    std::string ref = bare_ref(part);
    // "1:2" names rows, "A:B" columns.
    if (!ref.empty() && ref.front() >= '0' && ref.front() <= '9') page.title_rows = std::move(ref);
    else if (!ref.empty()) page.title_cols = std::move(ref);
  }
  sheet.page = std::move(page);
}

}  // namespace velmora_ooxml::xlsx::detail
