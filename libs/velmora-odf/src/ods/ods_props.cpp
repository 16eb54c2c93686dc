// The small readers behind the content pass: lengths, style properties, conditions,
// validation lists and addresses.
#include <algorithm>
#include <cmath>

#include "ods/ods_borders.h"
#include "ods/ods_numbers.h"
#include "velmora/formula/openformula.h"
#include "velmora/model/workbook/cell_ref.h"
#include "velmora/odf/ods.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods {

using detail::parse_double;
using detail::trim;
using velmora_model::calc::CellHAlign;
using velmora_model::calc::CellVAlign;
using velmora_zipxml::xml_utils::get_attr;

namespace {

bool iequals_ascii(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

bool is_colour(const std::optional<std::string>& v) { return v && !v->empty() && v->front() == '#'; }

std::string strip_dollars(std::string_view s) {
  std::string out;
  for (char c : s)
    if (c != '$') out += c;
  return out;
}

}  // namespace

std::optional<double> parse_odf_length_px(std::string_view text) {
  text = trim(text);
  if (text.size() < 2) return std::nullopt;
  std::string_view unit = text.substr(text.size() - 2);
  auto number = parse_double(trim(text.substr(0, text.size() - 2)));
  if (!number) return std::nullopt;
  double v = *number;
  if (unit == "cm") {
    v /= 0.026458333333333334;
  } else if (unit == "mm") {
    v /= 0.26458333333333334;
  } else if (unit == "in") {
    v *= 96;
  } else if (unit == "pt") {
    v *= 1.3333333333333333;
  } else if (unit != "px") {
    return std::nullopt;
  }
  if (!(v > 0 && v < 10'000)) return std::nullopt;
  return std::round(v * 10) / 10;
}

// Properties present replace what a parent style gave.
void apply_ods_cell_props(CellStyle& style, const Tag& tag) {
  if (auto bg = get_attr(tag, "background-color"); is_colour(bg)) style.fill_color = *bg;
  else if (bg && *bg == "transparent") style.fill_color.reset();
  detail::apply_ods_borders(style, tag);
  if (auto wrap = get_attr(tag, "wrap-option")) style.wrap_text = *wrap == "wrap";
  if (auto shrink = get_attr(tag, "shrink-to-fit")) style.shrink_to_fit = *shrink == "true";
  if (auto direction = get_attr(tag, "direction")) style.stacked = *direction == "ttb";
  if (auto angle = get_attr(tag, "rotation-angle")) {
    // Degrees counter-clockwise; a turn past the upright reads as the same turn down (315 is -45).
    std::string_view t = trim(*angle);
    if (t.ends_with("deg")) t.remove_suffix(3);
    style.rotation.reset();
    if (const auto v = parse_double(t); v && std::isfinite(*v)) {
      const double a = std::fmod(std::fmod(*v, 360) + 360, 360);
      const long turn = std::lround(a <= 90 ? a : a >= 270 ? a - 360 : a <= 180 ? 90 : -90);
      if (turn != 0) style.rotation = static_cast<std::int32_t>(turn);
    }
  }
  if (auto protect = get_attr(tag, "cell-protect")) {
    // "none", "protected", "formula-hidden", "protected formula-hidden" or "hidden-and-protected".
    const std::string_view p = *protect;
    style.unlocked = p.find("protected") == std::string_view::npos;
    style.hide_formula = p.find("hidden") != std::string_view::npos;
  }
  if (auto v = get_attr(tag, "vertical-align")) {
    if (*v == "top") style.v_align = CellVAlign::Top;
    else if (*v == "middle") style.v_align = CellVAlign::Middle;
    else if (*v == "bottom") style.v_align = CellVAlign::Bottom;
    else if (*v == "justify") style.v_align = get_attr(tag, "vertical-justify").value_or("") == "distribute" ? CellVAlign::Distributed : CellVAlign::Justify;
    else style.v_align.reset();  // "automatic": the default
  }
  // Text repeated to fill the cell; the paragraph's alignment beside it says where it starts.
  if (auto repeat = get_attr(tag, "repeat-content")) {
    if (*repeat == "true") style.h_align = CellHAlign::Fill;
    else if (style.h_align == CellHAlign::Fill) style.h_align = CellHAlign::General;
  }
}

void apply_ods_para_props(CellStyle& style, const Tag& tag) {
  if (auto margin = get_attr(tag, "margin-left")) {
    // LibreOffice indents by 10.5 points a level.
    const auto pt = velmora_zipxml::xml_utils::parse_odf_length_pt(*margin);
    const long levels = pt && std::isfinite(*pt) && *pt > 0 ? std::lround(*pt / 10.5) : 0;
    if (levels > 0) style.indent = static_cast<std::uint32_t>(std::min(levels, 250L));
    else style.indent.reset();
  }
  auto align = get_attr(tag, "text-align");
  if (!align) return;
  if (style.h_align == CellHAlign::Fill && (*align == "start" || *align == "left")) {
    return;
  } else if (*align == "start" || *align == "left") {
    style.h_align = CellHAlign::Left;
  } else if (*align == "center") {
    style.h_align = CellHAlign::Center;
  } else if (*align == "end" || *align == "right") {
    style.h_align = CellHAlign::Right;
  } else if (*align == "justify") {
    style.h_align = get_attr(tag, "text-justify").value_or("") == "distribute" ? CellHAlign::Distributed : CellHAlign::Justify;
  } else {
    style.h_align = CellHAlign::General;
  }
}

void apply_ods_text_props(CellStyle& style, const Tag& tag) {
  if (auto w = get_attr(tag, "font-weight")) {
    style.bold = *w == "bold" || *w == "600" || *w == "700" || *w == "800" || *w == "900";
  }
  if (auto s = get_attr(tag, "font-style")) style.italic = *s == "italic" || *s == "oblique";
  if (auto u = get_attr(tag, "text-underline-style")) style.underline = !iequals_ascii(*u, "none");
  if (auto t = get_attr(tag, "text-underline-type")) style.double_underline = iequals_ascii(*t, "double");
  // "super 58%", "33% 58%": raised; "sub 58%", "-8% 58%": lowered; "0% 100%": neither.
  if (auto p = get_attr(tag, "text-position")) {
    const std::string_view first = trim(*p).substr(0, trim(*p).find(' '));
    const auto percent = first.ends_with('%') ? parse_double(first.substr(0, first.size() - 1)) : std::nullopt;
    style.superscript = first == "super" || (percent && *percent > 0);
    style.subscript = first == "sub" || (percent && *percent < 0);
  }
  if (auto s = get_attr(tag, "text-line-through-style")) style.strike = !iequals_ascii(*s, "none");
  if (auto c = get_attr(tag, "color"); c && !c->empty() && c->front() == '#') style.text_color = *c;
  if (auto size = get_attr(tag, "font-size")) {
    std::string_view t = trim(*size);
    if (t.size() >= 2 && t.substr(t.size() - 2) == "pt") {
      if (auto v = parse_double(t.substr(0, t.size() - 2))) style.font_size_pt = *v;
    }
  }
  if (auto name = get_attr(tag, "font-name"); name && !trim(*name).empty()) style.font_family = *name;
}

std::optional<std::tuple<ConditionalOp, std::string, std::optional<std::string>>> parse_ods_cf_condition(
    std::string_view text) {
  using R = std::tuple<ConditionalOp, std::string, std::optional<std::string>>;
  text = trim(text);
  auto rest = [&](std::size_t n) { return std::string(trim(text.substr(n))); };
  if (text.empty()) return std::nullopt;
  if (text.starts_with("<>")) return std::nullopt;  // not-equal has no rule of its own
  if (text.starts_with(">=")) return R{ConditionalOp::Gte, rest(2), std::nullopt};
  if (text.starts_with("<=")) return R{ConditionalOp::Lte, rest(2), std::nullopt};
  if (text.starts_with("<")) return R{ConditionalOp::Lt, rest(1), std::nullopt};
  if (text.starts_with("=")) return R{ConditionalOp::Eq, rest(1), std::nullopt};
  if (text.starts_with(">")) return R{ConditionalOp::Gt, rest(1), std::nullopt};
  if (text.starts_with("between(") && text.size() > 8 && text.back() == ')') {
    std::string_view inside = text.substr(8, text.size() - 9);
    auto comma = inside.find(',');
    if (comma == std::string_view::npos) return std::nullopt;
    return R{ConditionalOp::Between, std::string(trim(inside.substr(0, comma))),
             std::string(trim(inside.substr(comma + 1)))};
  }
  // Rules that rank the range's values.
  static constexpr std::pair<std::string_view, ConditionalOp> kWhole[] = {
      {"duplicate", ConditionalOp::Duplicate},          {"unique", ConditionalOp::Unique},
      {"above-average", ConditionalOp::AboveAverage},   {"below-average", ConditionalOp::BelowAverage},
      {"above-equal-average", ConditionalOp::AboveAverage}, {"below-equal-average", ConditionalOp::BelowAverage}};
  for (const auto& [word, op] : kWhole) {
    if (text == word) return R{op, text.find("equal") != std::string_view::npos ? "=" : "", std::nullopt};
  }
  static constexpr std::tuple<std::string_view, ConditionalOp, bool> kRanked[] = {
      {"top-elements(", ConditionalOp::Top, false},
      {"bottom-elements(", ConditionalOp::Bottom, false},
      {"top-percent(", ConditionalOp::Top, true},
      {"bottom-percent(", ConditionalOp::Bottom, true}};
  for (const auto& [word, op, share] : kRanked) {
    if (!text.starts_with(word) || text.back() != ')') continue;
    const std::string_view count = trim(text.substr(word.size(), text.size() - word.size() - 1));
    if (count.empty() || count.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
    return R{op, std::string(count) + (share ? "%" : ""), std::nullopt};
  }
  if (text.starts_with("formula-is(") && text.size() > 11 && text.back() == ')') {
    std::string formula = velmora_formula::openformula::openformula_to_excel(text.substr(11, text.size() - 12));
    std::string_view body = trim(formula);
    while (!body.empty() && body.front() == '=') body.remove_prefix(1);
    if (trim(body).empty()) return std::nullopt;
    return R{ConditionalOp::Expression, std::string(trim(body)), std::nullopt};
  }
  if (text.starts_with("contains-text(") && text.size() > 14 && text.back() == ')') {
    std::string_view inside = trim(text.substr(14, text.size() - 15));
    while (!inside.empty() && inside.front() == '"') inside.remove_prefix(1);
    while (!inside.empty() && inside.back() == '"') inside.remove_suffix(1);
    std::string value;
    for (std::size_t i = 0; i < inside.size(); ++i) {
      value += inside[i];
      if (inside[i] == '"' && i + 1 < inside.size() && inside[i + 1] == '"') ++i;
    }
    return R{ConditionalOp::Contains, std::move(value), std::nullopt};
  }
  return std::nullopt;
}

std::vector<std::string> parse_ods_validation_list(std::string_view text) {
  static constexpr std::string_view kNeedle = "cell-content-is-in-list(";
  std::size_t at = std::string_view::npos;
  for (std::size_t i = 0; i + kNeedle.size() <= text.size(); ++i) {
    if (iequals_ascii(text.substr(i, kNeedle.size()), kNeedle)) {
      at = i;
      break;
    }
  }
  std::vector<std::string> items;
  if (at == std::string_view::npos) return items;
  std::string_view arg = text.substr(at + kNeedle.size());
  if (!arg.empty() && arg.back() == ')') arg.remove_suffix(1);
  std::string current;
  auto finish = [&] {
    std::string_view t = trim(current);
    if (!t.empty()) items.emplace_back(t);
    current.clear();
  };
  bool quoted = false;
  for (std::size_t i = 0; i < arg.size(); ++i) {
    char c = arg[i];
    if (quoted) {
      if (c != '"') {
        current += c;
      } else if (i + 1 < arg.size() && arg[i + 1] == '"') {
        current += '"';
        ++i;
      } else {
        quoted = false;
      }
      continue;
    }
    if (c == '"') {
      quoted = true;
    } else if (c == ',' || c == ';') {
      finish();
    } else {
      current += c;
    }
  }
  finish();
  return items;
}

std::string parse_ods_named_range_addr(std::string_view text) {
  // The dollars stay: a name without them moves with the cell that uses it.
  text = trim(text);
  const auto sheet_dot = [](std::string_view part) {
    bool quoted = false;
    std::size_t dot = std::string_view::npos;
    for (std::size_t i = 0; i < part.size(); ++i) {
      if (part[i] == '\'') quoted = !quoted;
      if (part[i] == '.' && !quoted) dot = i;
    }
    return dot;
  };
  bool quoted = false;
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = 0; i < text.size() && colon == std::string_view::npos; ++i) {
    if (text[i] == '\'') quoted = !quoted;
    if (text[i] == ':' && !quoted) colon = i;
  }
  std::string_view first = colon == std::string_view::npos ? text : text.substr(0, colon);
  const std::size_t dot = sheet_dot(first);
  std::string sheet;
  if (dot != std::string_view::npos) {
    std::string_view name = first.substr(0, dot);
    while (!name.empty() && name.front() == '$') name.remove_prefix(1);
    sheet = std::string(name);
    first = first.substr(dot + 1);
  }
  std::string cells(first);
  if (colon != std::string_view::npos) {
    std::string_view second = text.substr(colon + 1);
    // The second end names its sheet again, or leaves it out: ".$B$5".
    if (const std::size_t d = sheet_dot(second); d != std::string_view::npos) second = second.substr(d + 1);
    cells += ":" + std::string(second);
  }
  return sheet.empty() ? cells : sheet + "!" + cells;
}

std::optional<MergedRange> parse_ods_cell_range_to_merged(std::string_view text) {
  auto colon = text.find(':');
  std::string_view a = colon == std::string_view::npos ? text : text.substr(0, colon);
  std::string_view b = colon == std::string_view::npos ? text : text.substr(colon + 1);
  auto end_ref = [](std::string_view s) {
    s = trim(s);
    while (!s.empty() && s.front() == '$') s.remove_prefix(1);
    if (auto dot = s.rfind('.'); dot != std::string_view::npos) s = s.substr(dot + 1);
    return velmora_model::calc::parse_cell_ref(strip_dollars(s));
  };
  auto p = end_ref(a), q = end_ref(b);
  if (!p || !q) return std::nullopt;
  return MergedRange{std::min(p->row, q->row), std::min(p->col, q->col), std::max(p->row, q->row),
                     std::max(p->col, q->col)};
}

std::vector<MergedRange> parse_ods_cell_ranges(std::string_view text, std::size_t limit) {
  std::vector<MergedRange> out;
  bool quoted = false;
  std::size_t start = 0;
  // Ranges are separated by spaces outside a quoted sheet name.
  for (std::size_t i = 0; i <= text.size() && out.size() < limit; ++i) {
    if (i < text.size() && text[i] == '\'') quoted = !quoted;
    if (i < text.size() && (quoted || text[i] != ' ')) continue;
    if (i > start) {
      if (auto range = parse_ods_cell_range_to_merged(text.substr(start, i - start))) out.push_back(*range);
    }
    start = i + 1;
  }
  return out;
}

}  // namespace velmora_odf::ods
