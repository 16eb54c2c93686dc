#include "odp/odp_lists.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "odf_text.h"
#include "velmora/model/slides/paragraph_labels.h"
#include "velmora/model/slides/text_marks.h"

namespace velmora_odf::odp::lists {
namespace {

using velmora_zipxml::xml_utils::xml_escape;

constexpr std::array<std::pair<std::string_view, std::string_view>, 5> kFormats = {
    {{"arabic", "1"}, {"alphaLc", "a"}, {"alphaUc", "A"}, {"romanLc", "i"}, {"romanUc", "I"}}};

// The deepest level an ODF list style names.
constexpr std::int32_t kMaxLevel = 9;

bool listed(const SlideParagraph& p) { return p.bullet || p.numbering || p.level > 0; }

std::int32_t level_of(const SlideParagraph& p) { return std::clamp(p.level, 0, kMaxLevel); }

// A label's own size, colour and face as the text properties of its level; empty when it has none.
std::string label_look_xml(const SlideParagraph& p) {
  // Said even at the text's own size: left out, a placeholder's label takes its outline style's
  // (LibreOffice's is under half the text's size).
  const auto share = p.label_scale ? velmora_model::slides::label_scale_of(*p.label_scale) : std::nullopt;
  std::string attrs = " fo:font-size=\"" + detail::fixed(share.value_or(1.0) * 100, 1) + "%\"";
  if (p.label_color) attrs += " fo:color=\"" + xml_escape(*p.label_color) + "\"";
  if (p.label_font) {
    // The first face of the family list, quoted where it has spaces.
    std::string_view face = std::string_view(*p.label_font).substr(0, p.label_font->find(','));
    while (!face.empty() && face.back() == ' ') face.remove_suffix(1);
    while (!face.empty() && face.front() == ' ') face.remove_prefix(1);
    const std::string quoted = face.find(' ') == std::string_view::npos ? std::string(face) : "'" + std::string(face) + "'";
    if (!face.empty()) attrs += " fo:font-family=\"" + xml_escape(quoted) + "\"";
  }
  return "<style:text-properties" + attrs + "/>";
}

}  // namespace

std::string numbering_scheme(std::string_view format, std::string_view prefix, std::string_view suffix) {
  std::string_view base = "arabic";
  for (const auto& [scheme, f] : kFormats) {
    if (f == format) base = scheme;
  }
  std::string_view tail = "Period";
  if (prefix.find('(') != std::string_view::npos) tail = "ParenBoth";
  else if (suffix.find(')') != std::string_view::npos) tail = "ParenR";
  else if (suffix.find('.') == std::string_view::npos) tail = "Plain";
  return std::string(base) + std::string(tail);
}

NumberFormat number_format(std::string_view scheme) {
  NumberFormat out{"1", "", "."};
  for (const auto& [name, f] : kFormats) {
    if (scheme.starts_with(name)) {
      out.format = std::string(f);
      scheme.remove_prefix(name.size());
      break;
    }
  }
  if (scheme == "ParenBoth") out = {out.format, "(", ")"};
  else if (scheme == "ParenR") out.suffix = ")";
  else if (scheme == "Plain") out.suffix.clear();
  return out;
}

std::string list_style_xml(std::string_view name, const std::vector<SlideParagraph>& paragraphs, double step_pt) {
  std::array<const SlideParagraph*, kMaxLevel + 1> first{};
  bool any = false;
  for (const auto& p : paragraphs) {
    if (!listed(p)) continue;
    any = true;
    auto& slot = first[static_cast<std::size_t>(level_of(p))];
    if (!slot || (!slot->bullet && !slot->numbering)) slot = &p;
  }
  if (!any) return {};
  // The step as the 0.9 cm it has always been written for 25.5 points, wider where labels need it.
  const double step_cm = std::isfinite(step_pt) && step_pt > 25.5 ? std::min(step_pt, 400.0) * 2.54 / 72 : 0.9;
  std::string out = "<text:list-style style:name=\"" + std::string(name) + "\">";
  for (std::int32_t level = 0; level <= kMaxLevel; ++level) {
    const SlideParagraph* p = first[static_cast<std::size_t>(level)];
    // Each level indents one step further and the label takes the step before the text, unless
    // the level's lines keep the file's own indent.
    std::string before = detail::fixed(step_cm * level, 2) + "cm", label = detail::fixed(step_cm, 2) + "cm";
    if (p && p->indent_pt) {
      const double hang = std::max(p->hang_pt.value_or(0), 0.0);
      before = detail::fixed(std::max(*p->indent_pt - hang, 0.0), 2) + "pt";
      label = detail::fixed(hang, 2) + "pt";
    }
    std::string props =
        "<style:list-level-properties text:space-before=\"" + before + "\" text:min-label-width=\"" + label + "\"/>";
    if (p) props += label_look_xml(*p);
    const std::string lvl = std::to_string(level + 1);
    if (p && p->numbering) {
      const NumberFormat f = number_format(*p->numbering);
      out += "<text:list-level-style-number text:level=\"" + lvl + "\" style:num-format=\"" + f.format + "\"";
      if (!f.prefix.empty()) out += " style:num-prefix=\"" + f.prefix + "\"";
      if (!f.suffix.empty()) out += " style:num-suffix=\"" + f.suffix + "\"";
      if (p->start && *p->start != 1) out += " text:start-value=\"" + std::to_string(std::clamp(*p->start, 1, 32767)) + "\"";
      out += ">" + props + "</text:list-level-style-number>";
    } else {
      const std::string bullet = p && p->bullet ? *p->bullet : "\xE2\x80\xA2";
      out += "<text:list-level-style-bullet text:level=\"" + lvl + "\" text:bullet-char=\"" + xml_escape(bullet) +
             "\">" + props + "</text:list-level-style-bullet>";
    }
  }
  return out + "</text:list-style>";
}

namespace {

// A list style gives each level one label look, so lines whose labels differ in any of it start
// a list of their own.
bool same_label(const SlideParagraph& a, const SlideParagraph& b) {
  return a.bullet == b.bullet && a.numbering == b.numbering && a.label_scale == b.label_scale &&
         a.label_color == b.label_color && a.label_font == b.label_font;
}

}  // namespace

void write_paragraphs(std::string& out, std::string_view text, const std::vector<SlideParagraph>* paragraphs,
                      std::string_view pstyle,
                      const std::function<std::string(const std::vector<SlideParagraph>&)>& list_style,
                      const std::vector<velmora_model::slides::SlideTextMark>* marks,
                      const std::function<std::string(const velmora_model::slides::SlideTextMark&)>& span_style) {
  const auto pieces = marks && span_style ? velmora_model::slides::marked_lines(text, marks)
                                          : std::vector<std::vector<velmora_model::slides::MarkedPiece>>();
  // The list style of each line's run (empty for plain lines).
  std::vector<std::string> run_style;
  std::vector<bool> run_start;
  if (paragraphs && list_style) {
    const std::size_t n = paragraphs->size();
    run_style.resize(n);
    run_start.resize(n, false);
    for (std::size_t i = 0; i < n;) {
      if (!listed((*paragraphs)[i])) {
        ++i;
        continue;
      }
      const SlideParagraph* outer = nullptr;
      std::size_t end = i;
      for (; end < n && listed((*paragraphs)[end]); ++end) {
        const SlideParagraph& p = (*paragraphs)[end];
        if (level_of(p) != 0 || (!p.bullet && !p.numbering)) continue;
        if (!outer) outer = &p;
        else if (!same_label(*outer, p)) break;
      }
      const std::string name =
          list_style(std::vector<SlideParagraph>(paragraphs->begin() + static_cast<std::ptrdiff_t>(i),
                                                 paragraphs->begin() + static_cast<std::ptrdiff_t>(end)));
      for (std::size_t k = i; k < end; ++k) run_style[k] = name;
      run_start[i] = true;
      i = end;
    }
  }
  const std::string open = pstyle.empty() ? "<text:p>" : "<text:p text:style-name=\"" + std::string(pstyle) + "\">";
  // Per open text:list: the item it holds open ("" none, else the item's element name).
  std::vector<std::string> open_items;
  auto close_item = [&] {
    if (!open_items.back().empty()) out += "</" + open_items.back() + ">";
    open_items.back().clear();
  };
  auto close_list = [&] {
    close_item();
    out += "</text:list>";
    open_items.pop_back();
  };
  for (std::size_t line = 0;; ++line) {
    const std::size_t lf = text.find('\n');
    const SlideParagraph* p =
        line < run_style.size() && !run_style[line].empty() ? &(*paragraphs)[line] : nullptr;
    if (p && run_start[line]) {
      while (!open_items.empty()) close_list();
    }
    if (p) {
      const std::size_t depth = static_cast<std::size_t>(level_of(*p)) + 1;
      if (open_items.empty()) {
        out += "<text:list text:style-name=\"" + run_style[line] + "\">";
        open_items.emplace_back();
      }
      while (open_items.size() > depth) close_list();
      while (open_items.size() < depth) {
        if (open_items.back().empty()) {
          out += "<text:list-item>";
          open_items.back() = "text:list-item";
        }
        out += "<text:list>";
        open_items.emplace_back();
      }
      close_item();
      // A line without bullet or number keeps its indent but shows no label.
      open_items.back() = p->bullet || p->numbering ? "text:list-item" : "text:list-header";
      out += "<" + open_items.back() + ">";
    } else {
      while (!open_items.empty()) close_list();
    }
    bool after_space = true;
    if (line < pieces.size()) {
      out += open;
      for (const auto& piece : pieces[line]) {
        std::string words = detail::odf_text(piece.text, after_space);
        if (piece.mark) {
          if (const std::string style = span_style(*piece.mark); !style.empty())
            words = "<text:span text:style-name=\"" + style + "\">" + words + "</text:span>";
          if (piece.mark->link)
            words = "<text:a xlink:type=\"simple\" xlink:href=\"" + xml_escape(*piece.mark->link) + "\">" + words + "</text:a>";
        }
        out += words;
      }
      out += "</text:p>";
    } else {
      out += open + detail::odf_text(text.substr(0, lf), after_space) + "</text:p>";
    }
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  while (!open_items.empty()) close_list();
}

}  // namespace velmora_odf::odp::lists
