/*
 * Converts cell borders between ODF attribute text and the styles of the calc model. On reading,
 * apply_ods_borders lays a tag's attributes over what the CellStyle already holds, with parse_line
 * turning each text into a BorderLine; on writing, ods_border_attrs builds the attributes through
 * line_text. Both sides share one shorthand: border_all set with no borders object stands for
 * kFrame on all four sides, so code that edits single sides must first expand it.
 */
#include "ods/ods_borders.h"

#include <array>
#include <sstream>

#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

using velmora_model::calc::BorderLine;
using velmora_model::calc::CellBorders;
using velmora_model::calc::CellStyle;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

// The frame of the border toggle, as the writer gives it.
constexpr std::string_view kFrame = "0.5pt solid #94a3b8";

// "0.74pt solid #000000" (in any order) as the line the other format names; none for "none"
// or a line of no width.
std::optional<BorderLine> parse_line(std::string_view text) {
  // Words are told apart by form, so their order is free; what is neither a colour nor a length
  // becomes the kind. Without a width the line counts as 0.75pt, which gives "thin".
  std::istringstream words{std::string(text)};
  std::string word, kind = "solid";
  double width = 0.75;
  std::optional<std::string> colour;
  while (words >> word) {
    if (word == "none" || word == "hidden") return std::nullopt;
    // An unreadable colour turns black, while a missing one stays unset.
    if (word.front() == '#') colour = "#" + normalize_hex_bare(word).value_or("000000");
    else if (const auto pt = parse_odf_length_pt(word)) width = *pt;
    else kind = word;
  }
  if (!(width > 0)) return std::nullopt;
  // The model has no width field, so width survives only in the style name: "1.75pt dashed"
  // becomes "mediumDashed", "0.75pt dashed" stays "dashed".
  const bool heavy = width >= 1.5;
  std::string style;
  if (kind == "double" || kind == "double-thin") style = "double";
  else if (kind == "dotted") style = heavy ? "mediumDashed" : "dotted";
  else if (kind == "dashed" || kind == "long-dash" || kind == "fine-dashed") style = heavy ? "mediumDashed" : "dashed";
  else if (kind == "dash-dot") style = heavy ? "mediumDashDot" : "dashDot";
  else if (kind == "dash-dot-dot") style = heavy ? "mediumDashDotDot" : "dashDotDot";
  else style = width < 0.5 ? "hair" : width <= 1.0 ? "thin" : width < 2.25 ? "medium" : "thick";
  return BorderLine{std::move(style), std::move(colour)};
}

// The line in ods words: width, kind, colour (black where the file left it automatic).
std::string line_text(const BorderLine& line) {
  // The widths must fall in the bands parse_line uses, so that a style reads back as itself:
  // 1.75pt lies between 1.0 and 2.25 and returns as "medium". "slantDashDot" is the exception and
  // returns as "dashDot".
  const std::string& s = line.style;
  std::string out;
  // LibreOffice draws a double line by this name, not by "double".
  if (s == "double") out = "1.76pt double-thin";
  else if (s == "hair") out = "0.25pt solid";
  else if (s == "medium") out = "1.75pt solid";
  else if (s == "thick") out = "2.5pt solid";
  else if (s == "dotted") out = "0.75pt dotted";
  else if (s == "dashed") out = "0.75pt dashed";
  else if (s == "mediumDashed") out = "1.75pt dashed";
  else if (s == "dashDot" || s == "slantDashDot") out = "0.75pt dash-dot";
  else if (s == "mediumDashDot") out = "1.75pt dash-dot";
  else if (s == "dashDotDot") out = "0.75pt dash-dot-dot";
  else if (s == "mediumDashDotDot") out = "1.75pt dash-dot-dot";
  else out = "0.75pt solid";
  const auto c = line.color ? normalize_hex_bare(*line.color) : std::nullopt;
  out += " #";
  out += c ? *c : "000000";
  return out;
}

}  // namespace

void apply_ods_borders(CellStyle& style, const velmora_zipxml::Tag& tag) {
  const auto down = get_attr(tag, "diagonal-tl-br"), up = get_attr(tag, "diagonal-bl-tr");
  if (down || up) {
    CellBorders b = style.borders.value_or(CellBorders{});
    // Once borders is set it overrides the shorthand when written, so the frame's sides are copied
    // in before a diagonal is added.
    if (style.border_all && !style.borders) b.left = b.right = b.top = b.bottom = parse_line(kFrame);
    if (down) b.diagonal_down = parse_line(*down);
    if (up) b.diagonal_up = parse_line(*up);
    if (b != CellBorders{}) style.borders = std::move(b);
    else style.borders.reset();
  }
  const auto all = get_attr(tag, "border");
  const std::array<std::optional<std::string>, 4> sides = {get_attr(tag, "border-left"), get_attr(tag, "border-right"),
                                                           get_attr(tag, "border-top"), get_attr(tag, "border-bottom")};
  // With no side attribute, border_all and the sides stay as they were.
  if (!all && !sides[0] && !sides[1] && !sides[2] && !sides[3]) return;
  CellBorders b = style.borders.value_or(CellBorders{});
  if (style.border_all && !style.borders) {
    b.left = b.right = b.top = b.bottom = parse_line(kFrame);
  }
  const bool diagonals = b.diagonal_down || b.diagonal_up;
  // The general attribute goes first so that single sides override it: a thin "border" with
  // border-left="none" leaves three lines.
  if (all) b.left = b.right = b.top = b.bottom = parse_line(*all);
  // Same order as the sides array, since both share an index.
  std::optional<BorderLine>* slots[] = {&b.left, &b.right, &b.top, &b.bottom};
  for (std::size_t i = 0; i < 4; ++i) {
    if (sides[i]) *slots[i] = parse_line(*sides[i]);
  }
  const bool any = b.left || b.right || b.top || b.bottom;
  // Only the exact kFrame text, alone and without diagonals, folds back into the shorthand.
  const bool frame = all && !sides[0] && !sides[1] && !sides[2] && !sides[3] && *all == kFrame && !diagonals;
  // One side is enough to set this, despite the name.
  style.border_all = any;
  if ((any || diagonals) && !frame) style.borders = std::move(b);
  else style.borders.reset();
}

// The shorthand spelled out as four explicit lines, for comparing or editing by side.
CellBorders frame_borders() {
  CellBorders b;
  b.left = b.right = b.top = b.bottom = parse_line(kFrame);
  return b;
}

std::string ods_border_attrs(const CellStyle& style) {
  if (!style.borders) return style.border_all ? std::string(" fo:border=\"") + std::string(kFrame) + "\"" : "";
  const CellBorders& b = *style.borders;
  std::string out;
  if (b.diagonal_down) out += " style:diagonal-tl-br=\"" + line_text(*b.diagonal_down) + "\"";
  if (b.diagonal_up) out += " style:diagonal-bl-tr=\"" + line_text(*b.diagonal_up) + "\"";
  if (!b.left && !b.right && !b.top && !b.bottom) return out;
  // Four equal sides, colour included, shrink to one attribute.
  if (b.left && b.left == b.right && b.left == b.top && b.left == b.bottom) {
    return out + " fo:border=\"" + line_text(*b.left) + "\"";
  }
  const std::pair<const char*, const std::optional<BorderLine>*> sides[] = {
      {"left", &b.left}, {"right", &b.right}, {"top", &b.top}, {"bottom", &b.bottom}};
  for (const auto& [name, line] : sides) {
    out += " fo:border-";
    out += name;
    out += "=\"";
    // A missing side is written as "none", which on reading clears a line already in the style.
    out += *line ? line_text(**line) : "none";
    out += "\"";
  }
  return out;
}

}  // namespace velmora_odf::ods::detail
