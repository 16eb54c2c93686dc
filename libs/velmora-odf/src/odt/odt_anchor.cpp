/*
 * Converts how a picture is placed between OpenDocument graphic attributes and the writer model's
 * PictureAnchor, in both directions. Reading takes two steps: graphic_place copies the raw
 * attributes of a tag, then picture_anchor joins them with the frame's anchor type and offsets and
 * fills in defaults. Writing goes through frame_attrs, which yields an anchor type, ready-made
 * attribute text and optional offsets. Both directions share the name tables below, searched from
 * the top, so row order decides the result whenever a name occurs twice.
 */
#include "odt/odt_anchor.h"

#include <cmath>
#include <utility>

#include "odf_text.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::detail {

using velmora_model::writer::PictureAnchor;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::parse_odf_length_pt;

namespace {

// The model's names and their OpenDocument counterparts, the first of a name being the one written.
struct Name {
  std::string_view model, odf;
};
// Several rows fold into one model name, so a round trip can change the word: "paragraph-content"
// reads as "column", which is written as "paragraph". New read-only synonyms belong below the row
// that should be written.
constexpr Name kHorizontalRel[] = {{"page", "page"},
                                   {"margin", "page-content"},
                                   {"column", "paragraph"},
                                   {"character", "char"},
                                   {"leftMargin", "page-start-margin"},
                                   {"rightMargin", "page-end-margin"},
                                   {"insideMargin", "page-content"},
                                   {"outsideMargin", "page-content"},
                                   {"column", "paragraph-content"},
                                   {"column", "paragraph-start-margin"},
                                   {"column", "paragraph-end-margin"},
                                   {"column", "frame"},
                                   {"column", "frame-content"}};
// "topMargin" and "bottomMargin" serve writing only, since "page" read back stops at the first row
// and gives "page".
constexpr Name kVerticalRel[] = {{"page", "page"},
                                 {"margin", "page-content"},
                                 {"paragraph", "paragraph"},
                                 {"line", "line"},
                                 {"topMargin", "page"},
                                 {"bottomMargin", "page"},
                                 {"insideMargin", "page-content"},
                                 {"outsideMargin", "page-content"},
                                 {"paragraph", "paragraph-content"},
                                 {"line", "char"},
                                 {"line", "text"},
                                 {"line", "baseline"},
                                 {"paragraph", "frame"},
                                 {"paragraph", "frame-content"}};
constexpr Name kHorizontalPos[] = {{"left", "left"}, {"center", "center"}, {"right", "right"}, {"inside", "inside"}, {"outside", "outside"}};
constexpr Name kVerticalPos[] = {{"top", "top"}, {"center", "middle"}, {"bottom", "bottom"}, {"bottom", "below"}};

template <std::size_t N>
std::optional<std::string> to_model(const Name (&names)[N], const std::optional<std::string>& odf) {
  // An absent attribute and an unlisted word both give nullopt, so callers that must tell them
  // apart look at the raw attribute.
  if (!odf) return std::nullopt;
  for (const Name& n : names) {
    if (n.odf == *odf) return std::string(n.model);
  }
  return std::nullopt;
}
template <std::size_t N>
std::optional<std::string> to_odf(const Name (&names)[N], const std::string& model) {
  for (const Name& n : names) {
    if (n.model == model) return std::string(n.odf);
  }
  return std::nullopt;
}

std::optional<double> length(const velmora_zipxml::Tag& tag, std::string_view name) {
  const auto v = get_attr(tag, name);
  const auto pt = v ? parse_odf_length_pt(*v) : std::nullopt;
  // A parsed value that is infinite or not a number counts as absent, which keeps it out of the
  // model.
  return pt && std::isfinite(*pt) ? pt : std::nullopt;
}

double room(const std::optional<double>& pt) { return pt && *pt > 0 ? *pt : 0.0; }

}  // namespace

// Words stay untranslated and absent ones stay empty, because picture_anchor picks some defaults
// by whether an attribute was there at all.
GraphicPlace graphic_place(const velmora_zipxml::Tag& tag) {
  GraphicPlace g;
  g.wrap = get_attr(tag, "wrap");
  g.run_through = get_attr(tag, "run-through");
  g.wrap_contour = get_attr(tag, "wrap-contour");
  g.h_pos = get_attr(tag, "horizontal-pos");
  g.h_rel = get_attr(tag, "horizontal-rel");
  g.v_pos = get_attr(tag, "vertical-pos");
  g.v_rel = get_attr(tag, "vertical-rel");
  g.margin_top = length(tag, "margin-top");
  g.margin_bottom = length(tag, "margin-bottom");
  g.margin_left = length(tag, "margin-left");
  g.margin_right = length(tag, "margin-right");
  return g;
}

PictureAnchor picture_anchor(std::string_view anchor_type, const GraphicPlace& place, std::optional<double> x_pt,
                             std::optional<double> y_pt) {
  PictureAnchor a;
  // Other anchor types, such as "as-char", become "paragraph".
  a.anchor_to = anchor_type == "char" || anchor_type == "page" ? std::string(anchor_type) : "paragraph";
  // The word "none" swaps meaning between the two sides: OpenDocument "none" is the model's
  // "topAndBottom", while "run-through" is the model's "none". A missing wrap is treated as
  // "parallel", giving "square" with side "both" when no contour is set.
  const std::string wrap = place.wrap.value_or("parallel");
  if (wrap == "none") {
    a.wrap = "topAndBottom";
  } else if (wrap == "run-through") {
    a.wrap = "none";
    a.behind = place.run_through == std::optional<std::string>("background");
  } else {
    a.wrap = place.wrap_contour == std::optional<std::string>("true") ? "tight" : "square";
    a.wrap_side = wrap == "left" || wrap == "right" ? wrap : wrap == "dynamic" || wrap == "biggest" ? "largest" : "both";
  }
  // A page's frame is placed on its page unless its style says otherwise.
  const std::string_view rel_default = anchor_type == "page" ? "page" : "";
  a.h_rel = to_model(kHorizontalRel, place.h_rel).value_or(rel_default.empty() ? "column" : std::string(rel_default));
  a.v_rel = to_model(kVerticalRel, place.v_rel).value_or(rel_default.empty() ? "paragraph" : std::string(rel_default));
  // Words such as "from-left" are not in the table and leave the alignment empty, which means the
  // offset places the frame.
  a.h_align = to_model(kHorizontalPos, place.h_pos);
  a.v_align = to_model(kVerticalPos, place.v_pos);
  // With neither a position nor an offset a frame stands centred, at the top.
  if (!place.h_pos && !x_pt) a.h_align = "center";
  // The test is on the raw attribute, not on v_align: "from-top" without an offset must stay
  // unaligned at 0 and not turn into "top".
  if (!place.v_pos && !y_pt) a.v_align = "top";
  a.x_pt = x_pt.value_or(0);
  a.y_pt = y_pt.value_or(0);
  a.dist_top_pt = room(place.margin_top);
  a.dist_bottom_pt = room(place.margin_bottom);
  a.dist_left_pt = room(place.margin_left);
  a.dist_right_pt = room(place.margin_right);
  return a;
}

// The attribute text is joined without escaping, so only fixed words, table entries and pt_to_cm
// results may go into it. An anchor_to of "page" comes out as "paragraph" unless one of the
// relations forces "char".
FrameAttrs frame_attrs(const PictureAnchor& a) {
  FrameAttrs f;
  // Only a frame anchored to a character may stand from it or its line.
  f.anchor_type = a.anchor_to == "char" || a.h_rel == "character" || a.v_rel == "line" ? "char" : "paragraph";
  std::string wrap;
  if (a.wrap == "none") {
    // The value closes its own quote and opens the next attribute, leaving the last quote to the
    // line that adds style:wrap. With behind set, the result is style:wrap="run-through"
    // style:run-through="background".
    wrap = "run-through\" style:run-through=\"" + std::string(a.behind ? "background" : "foreground");
  } else if (a.wrap == "topAndBottom") {
    wrap = "none";
  } else {
    wrap = a.wrap_side == "left" || a.wrap_side == "right" ? a.wrap_side : a.wrap_side == "largest" ? "dynamic" : "parallel";
    // "through" is written just like "tight", so it reads back as "tight".
    if (a.wrap == "tight" || a.wrap == "through") wrap += "\" style:wrap-contour=\"true\" style:wrap-contour-mode=\"outside";
  }
  std::string& g = f.graphic_props;
  g += " style:wrap=\"" + wrap + "\"";
  auto margin = [&](std::string_view side, double pt) {
    // All four margins are written even when zero; negative or non-finite distances become 0.
    g += " fo:margin-" + std::string(side) + "=\"" + pt_to_cm(std::isfinite(pt) && pt > 0 ? pt : 0.0) + "\"";
  };
  margin("left", a.dist_left_pt);
  margin("right", a.dist_right_pt);
  margin("top", a.dist_top_pt);
  margin("bottom", a.dist_bottom_pt);
  // An alignment missing from the table is handled like none at all: the position becomes
  // "from-left" and the offset is written.
  const auto h_pos = a.h_align ? to_odf(kHorizontalPos, *a.h_align) : std::nullopt;
  const auto v_pos = a.v_align ? to_odf(kVerticalPos, *a.v_align) : std::nullopt;
  std::string h_rel = to_odf(kHorizontalRel, a.h_rel).value_or("paragraph");
  std::string v_rel = to_odf(kVerticalRel, a.v_rel).value_or("paragraph");
  g += " style:vertical-pos=\"" + v_pos.value_or("from-top") + "\" style:vertical-rel=\"" + v_rel + "\"";
  g += " style:horizontal-pos=\"" + h_pos.value_or("from-left") + "\" style:horizontal-rel=\"" + h_rel + "\"";
  // An offset is given only beside "from-left" or "from-top"; for an aligned axis x or y is left
  // unset, whatever the model holds in x_pt or y_pt.
  if (!h_pos) f.x = pt_to_cm(a.x_pt);
  if (!v_pos) f.y = pt_to_cm(a.y_pt);
  return f;
}

}  // namespace velmora_odf::detail
