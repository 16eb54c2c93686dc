// A text document as an .odt package: content.xml and styles.xml built as text in one pass
// over the blocks, pictures stored once under Pictures/.
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <span>
#include <tuple>

#include "velmora/model/writer/comment_anchors.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/model/writer/notes.h"
#include "velmora/model/common/change_recording.h"

#include "odf_text.h"
#include "odt/odt_anchor.h"
#include "odt/odt_fields.h"
#include "odt/odt_named_styles.h"
#include "velmora/odf/common.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_odf::odt {

using detail::format_number;
using detail::is_blank;
using detail::odf_text;
using detail::pt_to_cm;
using detail::trim;
using velmora_model::common::BoxedOptional;
using velmora_model::writer::InlineNode;
using velmora_model::writer::ParagraphMarkRevision;
using velmora_model::writer::ParagraphSpacing;
using velmora_model::writer::SectionStart;
using velmora_zipxml::ZipBuilder;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

struct StoredPicture {
  std::string path;
  std::string media_type;
  std::string bytes;
};

// A numbered level's label as a list style states it.
struct LevelLabel {
  std::string format = "1";
  std::string prefix;
  std::string suffix = ".";
  std::size_t shown = 1;
  std::uint32_t start = 1;
  // The list's own bullet and indents at this level.
  velmora_model::writer::ListLook look{};
  bool operator==(const LevelLabel&) const = default;
};

// A numbered list's label at its level (from 1): its format, and its level text cut into the
// text before the first number, the numbers shown and the text after the last.
LevelLabel level_label(const WriterBlock::OrderedList& list, std::size_t level, bool with_start) {
  LevelLabel out;
  static const std::pair<std::string_view, std::string_view> kFormats[] = {
      {"lowerLetter", "a"}, {"upperLetter", "A"}, {"lowerRoman", "i"}, {"upperRoman", "I"}};
  for (const auto& [name, odf] : kFormats) {
    if (list.format == std::optional<std::string>(std::string(name))) out.format = odf;
  }
  if (list.level_text) {
    const std::string& text = *list.level_text;
    const std::size_t first = text.find('%');
    std::size_t last = first, count = 0;
    for (std::size_t at = first; at != std::string::npos && at + 1 < text.size(); at = text.find('%', at + 1)) {
      if (text[at + 1] < '1' || text[at + 1] > '9') continue;
      ++count;
      last = at + 2;
    }
    if (count > 0) {
      out.prefix = text.substr(0, first);
      out.suffix = text.substr(last);
      out.shown = std::min(count, level);
    } else {
      // A label without a number shows its text alone.
      out.prefix = text;
      out.suffix.clear();
      out.format.clear();
    }
  }
  if (with_start) out.start = std::max<std::uint32_t>(list.start, 1);
  if (list.look) out.look = *list.look;
  return out;
}

std::string list_style(std::string_view name, bool ordered, const std::map<std::size_t, LevelLabel>& labels = {}) {
  std::string out = "<text:list-style style:name=\"" + std::string(name) + "\">";
  for (int level = 1; level <= 10; ++level) {
    const std::string lv = std::to_string(level);
    const auto own = labels.find(static_cast<std::size_t>(level));
    const LevelLabel label = own == labels.end() ? LevelLabel{} : own->second;
    std::string number = "<text:list-level-style-number text:level=\"" + lv + "\"";
    if (!label.prefix.empty()) number += " style:num-prefix=\"" + xml_escape(label.prefix) + "\"";
    if (!label.suffix.empty()) number += " style:num-suffix=\"" + xml_escape(label.suffix) + "\"";
    number += " style:num-format=\"" + label.format + "\"";
    if (label.shown > 1) number += " text:display-levels=\"" + std::to_string(label.shown) + "\"";
    if (label.start > 1) number += " text:start-value=\"" + std::to_string(label.start) + "\"";
    number += ">";
    const auto& look = label.look;
    out += ordered ? number
                   : "<text:list-level-style-bullet text:level=\"" + lv + "\" text:bullet-char=\"" +
                         xml_escape(look.bullet && !look.bullet->empty() ? *look.bullet : "\u2022") + "\">";
    // Each level's text half an inch further in, its label a quarter inch before it: where the
    // docx save puts them, so both saves and a further paragraph of an item line up alike.
    const std::string text_at = pt_to_cm(look.indent_pt.value_or(36.0 * level));
    out += "<style:list-level-properties text:list-level-position-and-space-mode=\"label-alignment\">"
           "<style:list-level-label-alignment text:label-followed-by=\"listtab\" text:list-tab-stop-position=\"" +
           text_at + "\" fo:text-indent=\"" + pt_to_cm(-look.hanging_pt.value_or(18.0)) + "\" fo:margin-left=\"" + text_at +
           "\"/></style:list-level-properties>";
    if (!ordered && look.bullet_font) {
      // The face is declared by the caller; a Symbol or Wingdings bullet is that font's own character.
      out += "<style:text-properties style:font-name=\"" + xml_escape(*look.bullet_font) + "\"/>";
    }
    out += ordered ? "</text:list-level-style-number>" : "</text:list-level-style-bullet>";
  }
  return out + "</text:list-style>";
}

// A paragraph's own spacing and indents as paragraph properties, lengths in points to a thousandth.
std::string spacing_properties(const ParagraphSpacing& s) {
  auto length = [](double pt) { return format_number(std::round(std::clamp(std::isfinite(pt) ? pt : 0.0, 0.0, 1584.0) * 1000.0) / 1000.0) + "pt"; };
  std::string attrs;
  if (s.before_pt) attrs += " fo:margin-top=\"" + length(*s.before_pt) + "\"";
  if (s.after_pt) attrs += " fo:margin-bottom=\"" + length(*s.after_pt) + "\"";
  if (s.line_spacing && std::isfinite(*s.line_spacing) && *s.line_spacing > 0) {
    attrs += " fo:line-height=\"" + format_number(std::round(*s.line_spacing * 100000.0) / 1000.0) + "%\"";
  } else if (s.line_height_pt) {
    attrs += " fo:line-height=\"" + length(*s.line_height_pt) + "\"";
  } else if (s.min_line_height_pt) {
    attrs += " style:line-height-at-least=\"" + length(*s.min_line_height_pt) + "\"";
  }
  if (s.indent_left_pt) attrs += " fo:margin-left=\"" + length(*s.indent_left_pt) + "\"";
  if (s.indent_right_pt) attrs += " fo:margin-right=\"" + length(*s.indent_right_pt) + "\"";
  if (s.first_line_indent_pt && std::isfinite(*s.first_line_indent_pt)) {
    const double first = std::round(std::clamp(*s.first_line_indent_pt, -1584.0, 1584.0) * 1000.0) / 1000.0;
    attrs += " fo:text-indent=\"" + format_number(first) + "pt\"";
  }
  return attrs;
}

// A paragraph's own border lines and fill as paragraph properties, and its tab stops as their
// element; positions in points to a thousandth.
std::string look_properties(const velmora_model::writer::ParagraphLook& look) {
  std::string attrs;
  if (look.borders) {
    const auto& b = *look.borders;
    if (b.top) attrs += " fo:border-top=\"" + xml_escape(*b.top) + "\"";
    if (b.bottom) attrs += " fo:border-bottom=\"" + xml_escape(*b.bottom) + "\"";
    if (b.left) attrs += " fo:border-left=\"" + xml_escape(*b.left) + "\"";
    if (b.right) attrs += " fo:border-right=\"" + xml_escape(*b.right) + "\"";
  }
  if (look.background) attrs += " fo:background-color=\"" + xml_escape(*look.background) + "\"";
  if (look.right_to_left) attrs += " style:writing-mode=\"rl-tb\"";
  return attrs;
}
// Dropped capitals, after the tab stops among the paragraph properties' children.
std::string drop_cap_element(const velmora_model::writer::DropCap& cap) {
  std::string out = "<style:drop-cap style:lines=\"" + std::to_string(cap.lines) + "\" style:length=\"" +
                    (cap.length == 0 ? std::string("word") : std::to_string(cap.length)) + "\"";
  if (cap.distance_pt) out += " style:distance=\"" + format_number(std::round(*cap.distance_pt * 1000.0) / 1000.0) + "pt\"";
  return out + "/>";
}
std::string tab_stops_element(const std::vector<velmora_model::writer::TabStop>& stops) {
  if (stops.empty()) return {};
  std::string out = "<style:tab-stops>";
  for (const auto& stop : stops) {
    const double at = std::isfinite(stop.position_pt) ? std::clamp(stop.position_pt, -1584.0, 1584.0) : 0.0;
    out += "<style:tab-stop style:position=\"" + format_number(std::round(at * 1000.0) / 1000.0) + "pt\"";
    if (stop.align == "center" || stop.align == "right") out += " style:type=\"" + stop.align + "\"";
    if (stop.align == "decimal") out += " style:type=\"char\" style:char=\".\"";
    if (stop.leader) {
      out += std::string(" style:leader-style=\"") + (*stop.leader == "." || *stop.leader == "\u00B7" ? "dotted" : "solid") +
             "\" style:leader-text=\"" + xml_escape(*stop.leader) + "\"";
    }
    out += "/>";
  }
  return out + "</style:tab-stops>";
}

constexpr std::string_view kStylesNamespaces =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\"";

class BodyWriter {
 public:
  std::string body;
  std::string styles =
      "<style:style style:name=\"P_center\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"center\"/></style:style>\n"
      "<style:style style:name=\"P_right\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"end\"/></style:style>\n"
      "<style:style style:name=\"P_justify\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"justify\"/></style:style>\n"
      "<style:style style:name=\"P_pagebreak\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:break-before=\"page\"/></style:style>\n" +
      list_style("L_bullet", false) + "\n" + list_style("L_number", true);
  std::vector<StoredPicture> pictures;
  // The paragraph styles of the style sheet the document is saved with.
  const std::set<std::string, std::less<>>* paragraph_styles = nullptr;
  // The text styles of the sheet: a run in one stands on it.
  const std::set<std::string, std::less<>>* text_style_names = nullptr;
  // The list styles of that sheet.
  const std::set<std::string, std::less<>>* list_styles = nullptr;
  // By a docx table style, the paragraph style the body paragraphs of its tables take, and the
  // table styles whose paragraph style the body used.
  const std::map<std::string, std::pair<std::string, std::string>, std::less<>>* table_body_styles = nullptr;
  std::set<std::string, std::less<>> used_table_bodies;
  // The space above and below each paragraph style of that sheet gives.
  const std::map<std::string, std::pair<std::optional<double>, std::optional<double>>, std::less<>>* margins = nullptr;
  // Whether the kept settings measure tab stops from the margin rather than the paragraph's indent.
  bool tabs_from_margin = false;
  // Changes in order: id, kind, and for a deletion the removed text.
  struct Change {
    std::string id;
    std::string kind;
    std::string deleted;
    velmora_model::common::BoxedOptional<std::string> author;
    velmora_model::common::BoxedOptional<std::string> date;
  };
  std::vector<Change> changes;
  // Annotation starts and ends by paragraph (paragraphs and headings counted in reading order):
  // where in its text, and the XML that goes there.
  std::map<std::size_t, std::vector<std::pair<std::size_t, std::string>>> anchors;
  std::size_t text_block = 0;
  // The document's notes: each is written where its marker stands. By top-level block, the
  // number of paragraphs and headings before it, for the comment anchors inside notes.
  const velmora_model::writer::DocumentNotes* notes = nullptr;
  const std::vector<WriterBlock>* blocks = nullptr;
  std::vector<std::size_t> text_start;

  void block(const WriterBlock& b) {
    // Floating pictures go in the next paragraph written; before a block of another kind they
    // stand in one of their own.
    if (std::holds_alternative<WriterBlock::CodeBlock>(b.value) || std::holds_alternative<WriterBlock::Table>(b.value) ||
        std::holds_alternative<WriterBlock::HorizontalRule>(b.value) || std::holds_alternative<WriterBlock::PageBreak>(b.value)) {
      flush_floats();
    }
    std::visit([&](const auto& v) { write(v, b); }, b.value);
  }
  void flush_floats() {
    if (!floating_.empty()) body += "<text:p" + break_style() + ">" + std::exchange(floating_, std::string()) + "</text:p>";
  }

 private:
  static const char* align_style(TextAlign a) {
    switch (a) {
      case TextAlign::center: return " text:style-name=\"P_center\"";
      case TextAlign::right: return " text:style-name=\"P_right\"";
      case TextAlign::justify: return " text:style-name=\"P_justify\"";
      case TextAlign::left: break;
    }
    return "";
  }

  void write(const WriterBlock::Paragraph& p, const WriterBlock&) {
    const bool inner = column_breaks(p.runs);
    const std::string open = std::string("<text:p") + paragraph_style(p) + ">";
    // The text after a column break inside the paragraph goes on in a paragraph of its own that
    // starts the next column, as LibreOffice splits it.
    if (inner) {
      column_break_ = true;
      column_open_ = std::string("<text:p") + paragraph_style(p) + ">";
      column_break_ = false;
      column_close_ = "</text:p>";
    }
    paragraph(open, "</text:p>", p.runs, p.mark_revision);
    column_open_.clear();
  }
  // Notes a column break opening a paragraph's runs (its style starts the next column); whether
  // any stands further on.
  bool column_breaks(const std::vector<InlineNode>& nodes) {
    bool inner = false;
    for (std::size_t i = 0; i < nodes.size(); ++i) {
      const auto* brk = std::get_if<InlineNode::LineBreak>(&nodes[i].value);
      if (brk && brk->column) (i == 0 ? column_break_ : inner) = true;
    }
    return inner;
  }
  // A paragraph names its own style where the saved style sheet has it (a list item's style is
  // the list's).
  std::string paragraph_style(const WriterBlock::Paragraph& p) {
    const bool named = p.style_name && (lists_.empty() || kept_lists_ > 0) && paragraph_styles && paragraph_styles->contains(*p.style_name);
    if (named) return own_style(*p.style_name, p.align, p.spacing, p.look);
    // A quote's paragraphs are in the sheet's quote style, where it has one.
    if (quotes_ > 0 && !p.style_name && lists_.empty() && paragraph_styles && paragraph_styles->contains("Quote")) {
      return own_style("Quote", p.align, p.spacing, p.look);
    }
    return own_style(table_bodies_.empty() ? std::string() : table_bodies_.back(), p.align, p.spacing, p.look);
  }
  // An aligned paragraph or heading, or one with spacing of its own, stands on its named style
  // (`parent`, empty for none) through an automatic style.
  std::string own_style(const std::string& parent, TextAlign align, const BoxedOptional<ParagraphSpacing>& own,
                        const BoxedOptional<velmora_model::writer::ParagraphLook>& look) {
    std::string spacing;
    if (own) {
      // LibreOffice takes a side an automatic style leaves out from the default style, not from
      // the style it stands on (the body style where it names none): that style's is written
      // with the other.
      ParagraphSpacing s = *own;
      if (margins && s.before_pt.has_value() != s.after_pt.has_value()) {
        if (auto it = margins->find(parent.empty() ? std::string_view("Standard") : std::string_view(parent)); it != margins->end()) {
          if (!s.before_pt) s.before_pt = it->second.first.value_or(0.0);
          if (!s.after_pt) s.after_pt = it->second.second.value_or(0.0);
        }
      }
      spacing = spacing_properties(s);
    }
    std::string tabs;
    if (look && tabs_from_margin && own && own->indent_left_pt) {
      // The kept settings measure tab stops from the margin.
      auto stops = look->tab_stops;
      for (auto& stop : stops) stop.position_pt += *own->indent_left_pt;
      tabs = tab_stops_element(stops);
    } else if (look) {
      tabs = tab_stops_element(look->tab_stops);
    }
    if (look && look->drop_cap) tabs += drop_cap_element(*look->drop_cap);
    if (look) spacing += look_properties(*look);
    // A page break before it starts the paragraph's page: no empty paragraph stands for it. A
    // section's master page starts a page by itself.
    const bool page = pending_break_;
    const std::string master = take_break();
    if (page && master.empty()) spacing += " fo:break-before=\"page\"";
    if (std::exchange(column_break_, false) && !page) spacing += " fo:break-before=\"column\"";
    if (parent.empty() && spacing.empty() && tabs.empty() && master.empty()) return align_style(align);
    if (spacing.empty() && tabs.empty() && align == TextAlign::left && master.empty()) {
      return " text:style-name=\"" + xml_escape(parent) + "\"";
    }
    auto [it, fresh] =
        own_styles_.try_emplace({parent, align, spacing + tabs + "\n" + master}, "P_own" + std::to_string(own_styles_.size() + 1));
    if (fresh) {
      std::string props = spacing;
      if (align != TextAlign::left) {
        props += std::string(" fo:text-align=\"") +
                 (align == TextAlign::center ? "center" : align == TextAlign::right ? "end" : "justify") + "\"";
      }
      styles += "<style:style style:name=\"" + it->second + "\" style:family=\"paragraph\"" +
                (parent.empty() ? std::string() : " style:parent-style-name=\"" + xml_escape(parent) + "\"") +
                master_attr(master) + "><style:paragraph-properties" + props + (tabs.empty() ? "/>" : ">" + tabs + "</style:paragraph-properties>") +
                "</style:style>\n";
    }
    return " text:style-name=\"" + it->second + "\"";
  }
  void write(const WriterBlock::Heading& h, const WriterBlock&) {
    const bool inner = column_breaks(h.runs);
    // A title stands in the sheet's own title style, as a paragraph there, as LibreOffice keeps it.
    if (h.style_name && (lists_.empty() || kept_lists_ > 0) && paragraph_styles && paragraph_styles->contains(*h.style_name)) {
      paragraph("<text:p" + own_style(*h.style_name, h.align, h.spacing, h.look) + ">", "</text:p>", h.runs, h.mark_revision);
      return;
    }
    int level = std::clamp<int>(h.level, 1, 6);
    // A heading is in its heading style, which LibreOffice always has (without one it shows as
    // body text); an aligned or spaced heading's automatic style stands on it.
    const std::string named = "Heading_20_" + std::to_string(level);
    const bool plain = h.align == TextAlign::left && !pending_break_ && !column_break_ && !(h.spacing && !spacing_properties(*h.spacing).empty()) && !h.look;
    const std::string style = plain ? " text:style-name=\"" + named + "\"" : own_style(named, h.align, h.spacing, h.look);
    const std::string open = "<text:h text:outline-level=\"" + std::to_string(level) + "\"";
    if (inner) {
      column_break_ = true;
      column_open_ = open + own_style(named, h.align, h.spacing, h.look) + ">";
      column_break_ = false;
      column_close_ = "</text:h>";
    }
    paragraph(open + style + ">", "</text:h>", h.runs, h.mark_revision);
    column_open_.clear();
  }
  // A paragraph and the tracked change of its mark, as LibreOffice writes them: an inserted mark
  // is an insertion from the paragraph's end into the next paragraph; a deleted one is a deletion
  // of an empty paragraph pair at one point of a paragraph holding both texts.
  void paragraph(const std::string& open, std::string_view close, const std::vector<InlineNode>& nodes,
                 const BoxedOptional<ParagraphMarkRevision>& mark) {
    std::string closing(close);
    if (join_ && body.size() == join_->at) {
      body.resize(join_->at - join_->close.size());
      closing = std::move(join_->close);
    } else {
      body += open;
    }
    body += std::exchange(floating_, std::string());
    join_.reset();
    if (open_insertion_) {
      body += "<text:change-end text:change-id=\"" + open_insertion_->id + "\"/>";
      open_insertion_.reset();
    }
    runs(nodes);
    const bool ins = mark && mark->kind == "ins", del = mark && mark->kind == "del";
    if (ins || del) {
      std::string id = "ct" + std::to_string(changes.size() + 1);
      changes.push_back({id, mark->kind, del ? "\n" : "", BoxedOptional<std::string>(mark->author),
                         BoxedOptional<std::string>(mark->date)});
      body += (ins ? "<text:change-start text:change-id=\"" : "<text:change text:change-id=\"") + id + "\"/>";
      if (ins) open_insertion_ = OpenInsertion{std::move(id), body.size()};
    }
    body += closing;
    // The next paragraph joins this one, when nothing else comes between them.
    if (del) join_ = Join{body.size(), std::move(closing)};
  }

 public:
  // An inserted mark with no paragraph after it ends where it starts.
  void finish() {
    if (!open_insertion_) return;
    body.insert(open_insertion_->at, "<text:change-end text:change-id=\"" + open_insertion_->id + "\"/>");
    open_insertion_.reset();
  }

 private:
  struct OpenInsertion {
    std::string id;
    std::size_t at = 0;
  };
  std::optional<OpenInsertion> open_insertion_;
  struct Join {
    std::size_t at = 0;
    std::string close;
  };
  std::optional<Join> join_;
  // Automatic styles of paragraphs aligned in a named style or spaced on their own, by the named
  // style (empty: none), alignment and spacing.
  std::map<std::tuple<std::string, TextAlign, std::string>, std::string> own_styles_;
  void list(const std::vector<std::vector<WriterBlock>>& items, const WriterBlock::OrderedList* ordered,
            const velmora_model::common::BoxedOptional<std::string>& style_name,
            const velmora_model::common::BoxedOptional<velmora_model::writer::ListLook>* bullet_look = nullptr) {
    const std::size_t level = lists_.size() + 1;
    // A list in a style of the file's own shows its bullets, numbers and indents; the lists in it
    // take their levels of that style.
    const bool kept = style_name && list_styles && list_styles->contains(*style_name);
    const bool in_kept = kept_lists_ > 0;
    const bool inherits = (ordered && !lists_.empty() && lists_.back()) || (in_kept && !kept);
    if (kept) {
      body += "<text:list text:style-name=\"" + xml_escape(*style_name) + "\">";
      ++kept_lists_;
    } else if (inherits) {
      // A numbered list straight in a numbered one is a deeper level of its style, so labels such
      // as "1.1." count on from the item holding it.
      body += "<text:list>";
    } else if (ordered) {
      std::map<std::size_t, LevelLabel> labels;
      collect_labels(*ordered, level, false, labels);
      body += "<text:list text:style-name=\"" + number_style(labels) + "\">";
    } else if (bullet_look && *bullet_look) {
      body += "<text:list text:style-name=\"" + look_style(false, {{level, LevelLabel{.look = **bullet_look}}}) + "\">";
    } else {
      body += "<text:list text:style-name=\"L_bullet\">";
    }
    lists_.push_back(ordered != nullptr);
    bool first = true;
    for (const auto& item : items) {
      const std::uint32_t start = ordered ? ordered->start : 1;
      body += first && !inherits && start > 1 ? "<text:list-item text:start-value=\"" + std::to_string(start) + "\">"
                                             : std::string("<text:list-item>");
      first = false;
      for (const WriterBlock& child : item) block(child);
      body += "</text:list-item>";
    }
    lists_.pop_back();
    if (kept) --kept_lists_;
    body += "</text:list>";
  }
  // The labels of a numbered list's level and of the numbered lists nested straight in it.
  static void collect_labels(const WriterBlock::OrderedList& list, std::size_t level, bool nested,
                             std::map<std::size_t, LevelLabel>& labels) {
    if (level > 10) return;
    labels.try_emplace(level, level_label(list, level, nested));
    for (const auto& item : list.items) {
      for (const WriterBlock& child : item) {
        if (const auto* inner = std::get_if<WriterBlock::OrderedList>(&child.value)) {
          collect_labels(*inner, level + 1, true, labels);
        }
      }
    }
  }
  // The list style showing those labels; plain decimal numbers are the shared one.
  std::string number_style(const std::map<std::size_t, LevelLabel>& labels) {
    const bool plain = std::all_of(labels.begin(), labels.end(), [](const auto& l) { return l.second == LevelLabel{}; });
    if (plain) return "L_number";
    return look_style(true, labels);
  }
  // A list style of the labels and looks given, written once for lists alike.
  std::string look_style(bool ordered, const std::map<std::size_t, LevelLabel>& labels) {
    auto& known_styles = ordered ? number_styles_ : bullet_styles_;
    for (const auto& [known, name] : known_styles) {
      if (known == labels) return name;
    }
    std::string name = (ordered ? "L_number" : "L_bullet") + std::to_string(known_styles.size() + 1);
    for (const auto& [level, label] : labels) {
      if (!ordered && label.look.bullet_font) {
        TextMarks face;
        face.font_family = label.look.bullet_font;
        font_face(face);
      }
    }
    styles += "\n" + list_style(name, ordered, labels);
    known_styles.emplace_back(labels, name);
    return name;
  }
  void write(const WriterBlock::BulletList& l, const WriterBlock&) { list(l.items, nullptr, l.style_name, &l.look); }
  void write(const WriterBlock::OrderedList& l, const WriterBlock&) { list(l.items, &l, l.style_name); }
  void write(const WriterBlock::Blockquote& q, const WriterBlock&) {
    ++quotes_;
    for (const WriterBlock& child : q.blocks) block(child);
    --quotes_;
  }
  // A code block is set in the fixed-width face at 10 points, as the docx writer sets it.
  void write(const WriterBlock::CodeBlock& c, const WriterBlock&) {
    const bool page = pending_break_;
    const std::string master = take_break();
    const std::string name = !page ? "P_code" : master.empty() ? "P_code_pagebreak" : "P_code_" + master;
    if (code_styles_.insert(name).second) {
      TextMarks code;
      code.code = true;
      styles += "\n<style:style style:name=\"" + name + "\" style:family=\"paragraph\"" + master_attr(master) + ">" +
                (page && master.empty() ? "<style:paragraph-properties fo:break-before=\"page\"/>" : "") +
                "<style:text-properties style:font-name=\"" + xml_escape(font_face(code)) +
                "\" fo:font-size=\"10pt\"/></style:style>";
    }
    bool after_space = true;
    body += "<text:p text:style-name=\"" + name + "\">" + odf_text(c.code, after_space) + "</text:p>";
  }
  void write(const WriterBlock::Table& t, const WriterBlock&) {
    std::size_t columns = 1;
    for (const auto& row : t.rows) {
      std::size_t n = 0;
      for (const auto& cell : row.cells) n += std::max<std::uint32_t>(cell.colspan, 1);
      columns = std::max(columns, n);
    }
    const velmora_model::writer::TableLook* look = t.look.get();
    const bool own_grid = look && look->column_widths_pt.size() == columns &&
                          std::all_of(look->column_widths_pt.begin(), look->column_widths_pt.end(),
                                      [](double pt) { return std::isfinite(pt) && pt > 0; });
    const bool page_break = pending_break_;
    const std::string master = take_break();
    const std::string name = "Table" + std::to_string(++tables_);
    // A table of its own width or place, or starting a page, has a style of its own.
    std::string props;
    if (page_break && master.empty()) props += " fo:break-before=\"page\"";
    const bool margin = look && look->margin_left_pt && std::isfinite(*look->margin_left_pt) && *look->margin_left_pt != 0;
    if (look && (look->width_pt || own_grid || look->align || margin)) {
      double width = 0;
      if (own_grid) {
        for (double pt : look->column_widths_pt) width += pt;
      }
      if (look->width_pt && std::isfinite(*look->width_pt) && *look->width_pt > 0) width = *look->width_pt;
      if (width > 0) props += " style:width=\"" + format_number(std::round(width * 1000.0) / 1000.0) + "pt\"";
      // A table of a width of its own stands at the left unless it says otherwise; "margins"
      // would stretch it between the margins, its left margin included.
      const std::string_view align = width <= 0                           ? "margins"
                                     : !look->align                       ? "left"
                                     : *look->align == TextAlign::center ? "center"
                                     : *look->align == TextAlign::right  ? "right"
                                                                         : "left";
      props += " table:align=\"" + std::string(align) + "\"";
      if (margin) props += " fo:margin-left=\"" + format_number(std::round(*look->margin_left_pt * 1000.0) / 1000.0) + "pt\"";
    }
    if (props == " fo:break-before=\"page\"" && master.empty()) {
      if (!break_table_style_) {
        styles += "<style:style style:name=\"Tb_pagebreak\" style:family=\"table\"><style:table-properties "
                  "fo:break-before=\"page\"/></style:style>\n";
        break_table_style_ = true;
      }
      body += "<table:table table:name=\"" + name + "\" table:style-name=\"Tb_pagebreak\">";
    } else if (!props.empty() || !master.empty()) {
      styles += "<style:style style:name=\"" + name + "\" style:family=\"table\"" + master_attr(master) +
                "><style:table-properties" + props + "/></style:style>\n";
      body += "<table:table table:name=\"" + name + "\" table:style-name=\"" + name + "\">";
    } else {
      body += "<table:table table:name=\"" + name + "\">";
    }
    if (own_grid) {
      for (std::size_t c = 0; c < columns; ++c) {
        const std::string column = name + "." + std::to_string(c + 1);
        styles += "<style:style style:name=\"" + column + "\" style:family=\"table-column\"><style:table-column-properties "
                  "style:column-width=\"" + format_number(std::round(look->column_widths_pt[c] * 1000.0) / 1000.0) +
                  "pt\"/></style:style>\n";
        body += "<table:table-column table:style-name=\"" + column + "\"/>";
      }
    } else {
      body += "<table:table-column table:number-columns-repeated=\"" + std::to_string(columns) + "\"/>";
    }
    const std::string padding = cell_padding(look);
    // Its body paragraphs take its docx table style's spacing; a table in a note starts afresh.
    std::string table_body;
    if (look && look->style && table_body_styles) {
      if (auto it = table_body_styles->find(*look->style); it != table_body_styles->end()) {
        table_body = it->second.first;
        used_table_bodies.insert(it->first);
      }
    }
    table_bodies_.push_back(std::move(table_body));
    // A cell spanning rows covers its columns in the rows below: by grid column, the rows still
    // covered and how many columns.
    std::vector<std::pair<std::uint32_t, std::uint32_t>> covered;
    bool in_header = false;
    // Rows keep their own heights while the table has the rows it was read with.
    const bool heights = look && look->row_heights.size() == t.rows.size();
    for (std::size_t r = 0; r < t.rows.size(); ++r) {
      const auto& row = t.rows[r];
      // Leading header rows repeat on every page, as the docx writer marks them.
      if (row.is_header && r == 0) {
        body += "<table:table-header-rows>";
        in_header = true;
      } else if (in_header && !row.is_header) {
        body += "</table:table-header-rows>";
        in_header = false;
      }
      const auto* height = heights && std::isfinite(look->row_heights[r].height_pt) && look->row_heights[r].height_pt > 0
                               ? &look->row_heights[r]
                               : nullptr;
      if (height) {
        body += "<table:table-row table:style-name=\"" + row_style(*height) + "\">";
      } else {
        body += "<table:table-row>";
      }
      std::size_t column = 0;
      auto continuing = [&] {
        while (column < covered.size() && covered[column].first > 0) {
          --covered[column].first;
          const std::uint32_t span = covered[column].second;
          for (std::uint32_t i = 0; i < span; ++i) body += "<table:covered-table-cell/>";
          column += span;
        }
      };
      for (const auto& cell : row.cells) {
        continuing();
        const std::uint32_t span = std::max<std::uint32_t>(cell.colspan, 1);
        const CellPlace place{r == 0, r + std::max<std::uint32_t>(cell.rowspan, 1) >= t.rows.size(), column == 0,
                              column + span >= columns};
        body += "<table:table-cell table:style-name=\"" + cell_style(cell, !t.borders, look, place, padding) + "\"";
        if (span > 1) body += " table:number-columns-spanned=\"" + std::to_string(span) + "\"";
        if (cell.rowspan > 1) {
          body += " table:number-rows-spanned=\"" + std::to_string(cell.rowspan) + "\"";
          if (covered.size() < column + 1) covered.resize(column + 1);
          covered[column] = {cell.rowspan - 1, span};
        }
        body += ">";
        for (const WriterBlock& child : cell.blocks) block(child);
        body += "</table:table-cell>";
        for (std::uint32_t i = 1; i < span; ++i) body += "<table:covered-table-cell/>";
        column += span;
      }
      continuing();
      body += "</table:table-row>";
    }
    if (in_header) body += "</table:table-header-rows>";
    body += "</table:table>";
    table_bodies_.pop_back();
  }

  // The automatic style of rows of one height, made once per height.
  std::string row_style(const velmora_model::writer::RowHeight& height) {
    const std::string length = format_number(std::round(std::min(height.height_pt, 1584.0) * 1000.0) / 1000.0) + "pt";
    const std::string props = (height.exact ? "style:row-height=\"" : "style:min-row-height=\"") + length + "\"";
    auto [it, fresh] = row_styles_.try_emplace(props, "Row" + std::to_string(row_styles_.size() + 1));
    if (fresh) {
      styles += "<style:style style:name=\"" + it->second + "\" style:family=\"table-row\"><style:table-row-properties " +
                props + "/></style:style>\n";
    }
    return it->second;
  }

  // The room the table's cells leave around their text: the file's, else our own.
  static std::string cell_padding(const velmora_model::writer::TableLook* look) {
    if (!look || !look->cell_padding) return " fo:padding=\"" + std::string(detail::kCellPadding) + "\"";
    return padding_props(*look->cell_padding);
  }
  static std::string padding_props(const velmora_model::writer::CellPadding& p) {
    auto length = [](double pt) {
      return format_number(std::isfinite(pt) && pt > 0 ? std::round(std::min(pt, 1584.0) * 1000.0) / 1000.0 : 0.0) + "pt";
    };
    return " fo:padding-top=\"" + length(p.top_pt) + "\" fo:padding-bottom=\"" + length(p.bottom_pt) +
           "\" fo:padding-left=\"" + length(p.left_pt) + "\" fo:padding-right=\"" + length(p.right_pt) + "\"";
  }

  // Which sides of the table a cell stands on.
  struct CellPlace {
    bool top = false, bottom = false, left = false, right = false;
  };
  // A cell's look: its own lines, else the table's (its outer sides at the table's edges, the
  // inside ones elsewhere), else those the docx writer gives (thin grey, none for a table drawn
  // without borders); its fill and where its text stands from top to bottom.
  std::string cell_style(const velmora_model::writer::TableCellData& cell, bool bordered,
                         const velmora_model::writer::TableLook* look, const CellPlace& at, const std::string& table_padding) {
    // A cell leaving a room of its own says so in its style.
    const std::string padding = cell.padding ? padding_props(*cell.padding) : table_padding;
    std::string colour;
    if (cell.background) {
      if (auto hex = velmora_zipxml::xml_utils::normalize_hex_bare(*cell.background)) colour = *hex;
    }
    // A cell's own lines show in a table without lines too (a docx draws its grid cell by cell);
    // sides that all say "none" there are the table's own look.
    const auto drawn = [](const std::optional<std::string>& side) { return side && !side->empty() && *side != "none"; };
    const bool lined = cell.borders && (drawn(cell.borders->top) || drawn(cell.borders->bottom) || drawn(cell.borders->left) ||
                                        drawn(cell.borders->right));
    const bool own_lines = (bordered && (cell.borders || (look && (look->borders || look->inside_h || look->inside_v)))) || (!bordered && lined);
    const bool valign = cell.vertical_align == std::optional<std::string>("middle") ||
                        cell.vertical_align == std::optional<std::string>("bottom");
    if (!own_lines && !valign) {
      // Cells leaving a room of the file's own have styles of their own, one per room.
      std::string room;
      if (padding != cell_padding(nullptr)) {
        auto known = std::find(paddings_.begin(), paddings_.end(), padding);
        if (known == paddings_.end()) known = paddings_.insert(known, padding);
        room = "_p" + std::to_string(known - paddings_.begin() + 1);
      }
      const std::string name = (colour.empty() ? std::string("C_plain") : "C_" + colour) + (bordered ? "" : "_open") + room;
      if (std::find(cell_styles_.begin(), cell_styles_.end(), name) == cell_styles_.end()) {
        cell_styles_.push_back(name);
        styles += "<style:style style:name=\"" + name + "\" style:family=\"table-cell\"><style:table-cell-properties" +
                  padding + " fo:border=\"" + std::string(bordered ? velmora_model::writer::kGridLine : "none") + "\"";
        if (!colour.empty()) styles += " fo:background-color=\"#" + colour + "\"";
        styles += "/></style:style>";
      }
      return name;
    }
    std::string props = padding;
    if (!bordered && !lined) {
      props += " fo:border=\"none\"";
    } else {
      const velmora_model::writer::BorderSides outer =
          look && look->borders ? *look->borders : velmora_model::writer::BorderSides{};
      const bool table_lines = look && (look->borders || look->inside_h || look->inside_v);
      auto side = [&](const char* attr, const std::optional<std::string>& own, bool edge, const std::optional<std::string>& edge_line,
                      const std::optional<std::string>& inside) {
        std::string line = own             ? *own
                           : !bordered     ? std::string("none")
                           : table_lines   ? (edge ? edge_line : inside).value_or("none")
                                           : std::string(velmora_model::writer::kGridLine);
        props += std::string(" ") + attr + "=\"" + xml_escape(line) + "\"";
      };
      const velmora_model::writer::BorderSides none;
      const auto& mine = cell.borders ? *cell.borders : none;
      side("fo:border-top", mine.top, at.top, outer.top, look ? look->inside_h : std::nullopt);
      side("fo:border-bottom", mine.bottom, at.bottom, outer.bottom, look ? look->inside_h : std::nullopt);
      side("fo:border-left", mine.left, at.left, outer.left, look ? look->inside_v : std::nullopt);
      side("fo:border-right", mine.right, at.right, outer.right, look ? look->inside_v : std::nullopt);
    }
    if (!colour.empty()) props += " fo:background-color=\"#" + colour + "\"";
    if (valign) props += " style:vertical-align=\"" + *cell.vertical_align + "\"";
    auto [it, fresh] = own_cell_styles_.try_emplace(props, "C_own" + std::to_string(own_cell_styles_.size() + 1));
    if (fresh) {
      styles += "<style:style style:name=\"" + it->second + "\" style:family=\"table-cell\"><style:table-cell-properties" +
                props + "/></style:style>";
    }
    return it->second;
  }
  void write(const WriterBlock::Image& img, const WriterBlock&) {
    const std::string frame = picture_frame(img.data_url, img.alt, img.title.get(), img.width_pt, img.height_pt, img.anchor.get());
    if (frame.empty()) return;
    if (img.anchor) {
      // It floats from the paragraph after it, where the file had it: a paragraph of its own
      // would push the text down a line.
      floating_ += frame;
      return;
    }
    body += "<text:p" + break_style() + ">" + std::exchange(floating_, std::string()) + frame + "</text:p>";
  }
  // A picture as a frame anchored as a character of its line, or floating where `anchor` places
  // it; nothing when its data URL holds no picture.
  std::string picture_frame(const std::string& data_url, const std::string& alt, const std::string* title,
                            const std::optional<double>& width_pt, const std::optional<double>& height_pt,
                            const velmora_model::writer::PictureAnchor* anchor = nullptr) {
    auto picture = detail::decode_picture(data_url);
    if (!picture) return {};
    std::string path = "Pictures/img" + std::to_string(pictures.size() + 1) + "." + picture->extension;
    std::string place = " text:anchor-type=\"as-char\"";
    if (anchor) {
      const detail::FrameAttrs f = detail::frame_attrs(*anchor);
      auto [it, fresh] = graphic_styles_.try_emplace(f.graphic_props, "fr_own" + std::to_string(graphic_styles_.size() + 1));
      if (fresh) {
        styles += "<style:style style:name=\"" + it->second + "\" style:family=\"graphic\"><style:graphic-properties" +
                  f.graphic_props + "/></style:style>";
      }
      place = " draw:style-name=\"" + it->second + "\" draw:name=\"Picture " + std::to_string(pictures.size() + 1) +
              "\" text:anchor-type=\"" + f.anchor_type + "\" draw:z-index=\"" + std::to_string(pictures.size()) + "\"";
      if (!f.x.empty()) place += " svg:x=\"" + f.x + "\"";
      if (!f.y.empty()) place += " svg:y=\"" + f.y + "\"";
    }
    std::string out = "<draw:frame" + place + " svg:width=\"" + pt_to_cm(width_pt.value_or(320.0)) +
                      "\" svg:height=\"" + pt_to_cm(height_pt.value_or(200.0)) + "\"><draw:image xlink:href=\"" + path +
                      "\" xlink:type=\"simple\" xlink:show=\"embed\" xlink:actuate=\"onLoad\"/>";
    if (title && !title->empty()) out += "<svg:title>" + xml_escape(*title) + "</svg:title>";
    if (!alt.empty()) out += "<svg:desc>" + xml_escape(alt) + "</svg:desc>";
    out += "</draw:frame>";
    pictures.push_back({std::move(path), std::move(picture->media_type), std::move(picture->bytes)});
    return out;
  }
  void write(const WriterBlock::HorizontalRule&, const WriterBlock&) {
    body += "<text:p" + break_style() + ">\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500\u2500</text:p>";
  }
  void write(const WriterBlock::PageBreak&, const WriterBlock&) {
    flush_break();
    pending_break_ = true;
  }
  // The style of a paragraph starting the page of a waiting break, else none.
  std::string break_style() {
    if (!pending_break_) return "";
    const std::string master = take_break();
    if (master.empty()) return " text:style-name=\"P_pagebreak\"";
    const std::string name = "P_master_" + master;
    if (code_styles_.insert(name).second) {
      styles += "<style:style style:name=\"" + name + "\" style:family=\"paragraph\"" + master_attr(master) + "/>\n";
    }
    return " text:style-name=\"" + name + "\"";
  }
  // Takes the waiting break: the master page that starts a section's pages there, empty for a
  // plain page break or none.
  std::string take_break() {
    if (!std::exchange(pending_break_, false)) return {};
    return std::exchange(break_master_, {});
  }
  static std::string master_attr(const std::string& master) {
    return master.empty() ? std::string() : " style:master-page-name=\"" + master + "\"";
  }

 public:
  // A break nothing followed is an empty paragraph on the page it starts.
  void flush_break() {
    flush_floats();
    if (pending_break_) body += "<text:p" + break_style() + "/>";
  }
  // The column counts of the text sections written so far.
  std::set<std::string> section_styles;
  // The next block starts the pages of a section, on its master page.
  void start_section(std::string master) {
    flush_break();
    pending_break_ = true;
    break_master_ = std::move(master);
  }

 private:
  bool pending_break_ = false;
  // Whether the next paragraph style written starts a column, and how a paragraph is closed and
  // opened again where a column break splits it.
  bool column_break_ = false;
  std::string column_open_, column_close_;
  std::string break_master_;
  bool break_table_style_ = false;
  std::map<std::string, std::string> row_styles_;

  void runs(const std::vector<InlineNode>& nodes) {
    static const std::vector<std::pair<std::size_t, std::string>> kNone;
    marks_ = &kNone;
    if (auto it = anchors.find(text_block); it != anchors.end()) marks_ = &it->second;
    ++text_block;
    next_mark_ = 0;
    at_ = 0;
    after_space_ = true;
    for (const InlineNode& n : nodes) {
      marks_until(at_);
      if (const auto* brk = std::get_if<InlineNode::LineBreak>(&n.value)) {
        // A column break opening the paragraph is its style's.
        if (!brk->column || column_open_.empty() && &n != &nodes.front()) {
          body += "<text:line-break/>";
        } else if (&n != &nodes.front()) {
          body += column_close_ + column_open_;
        }
        after_space_ = true;
        at_ += 1;
      } else if (std::holds_alternative<InlineNode::PageNumber>(n.value)) {
        body += "<text:page-number/>";
        after_space_ = false;
      } else if (const auto* picture = std::get_if<InlineNode::Image>(&n.value)) {
        body += picture_frame(picture->data_url, picture->alt, picture->title.get(), picture->width_pt, picture->height_pt);
        after_space_ = false;
      } else if (const auto* link = std::get_if<InlineNode::Link>(&n.value)) {
        text_run(link->text, link->marks, &link->href);
      } else if (const auto* text = std::get_if<InlineNode::Text>(&n.value)) {
        if (notes) {
          if (auto it = notes->markers.find(&n); it != notes->markers.end()) {
            note(it->second);
            at_ += text->text.size();
            continue;
          }
        }
        if (lead_ > 0) {
          // The note's number is the citation LibreOffice draws, not text.
          const std::size_t cut = std::min(lead_, text->text.size());
          lead_ -= cut;
          at_ += cut;
          marks_until(at_);
          if (cut == text->text.size()) continue;
          text_run(std::string_view(text->text).substr(cut), text->marks);
          continue;
        }
        text_run(text->text, text->marks);
      }
    }
    while (next_mark_ < marks_->size()) body += (*marks_)[next_mark_++].second;
  }

  void note(std::size_t index) {
    const auto& n = notes->notes[index];
    const std::string kind = n.endnote ? "endnote" : "footnote";
    const std::string number = std::to_string(++note_counts_[n.endnote ? 1 : 0]);
    body += "<text:note text:id=\"" + kind.substr(0, 3) + number + "\" text:note-class=\"" + kind +
            "\"><text:note-citation>" + number + "</text:note-citation><text:note-body>";
    // The note's paragraphs are written with the state of the paragraph around it set aside.
    const auto* marks = marks_;
    const std::size_t next_mark = next_mark_, at = at_, block = text_block;
    const bool after_space = after_space_;
    text_block = text_start[n.first];
    lead_ = n.lead;
    std::vector<bool> lists = std::exchange(lists_, {});
    const std::size_t kept_lists = std::exchange(kept_lists_, 0);
    std::vector<std::string> table_bodies = std::exchange(table_bodies_, {});
    for (std::size_t b = n.first; b < n.last; ++b) this->block((*blocks)[b]);
    lists_ = std::move(lists);
    kept_lists_ = kept_lists;
    table_bodies_ = std::move(table_bodies);
    lead_ = 0;
    marks_ = marks;
    next_mark_ = next_mark;
    at_ = at;
    text_block = block;
    after_space_ = after_space;
    body += "</text:note-body></text:note>";
  }

  void marks_until(std::size_t offset) {
    while (next_mark_ < marks_->size() && (*marks_)[next_mark_].first <= offset) body += (*marks_)[next_mark_++].second;
  }

  // The run's text, cut where an annotation starts or ends inside it; a link's pieces each link
  // to its target, with the run's style inside the link as LibreOffice nests them.
  void pieces(std::string_view text, const std::string& span_style, const std::string* href) {
    std::size_t from = at_;
    auto write = [&](std::string_view piece) {
      if (piece.empty()) return;
      if (href) body += "<text:a xlink:type=\"simple\" xlink:href=\"" + xml_escape(*href) + "\">";
      if (span_style.empty()) {
        body += odf_text(piece, after_space_);
      } else {
        body += "<text:span text:style-name=\"" + span_style + "\">" + odf_text(piece, after_space_) + "</text:span>";
      }
      if (href) body += "</text:a>";
    };
    while (next_mark_ < marks_->size() && (*marks_)[next_mark_].first < from + text.size()) {
      const std::size_t cut = (*marks_)[next_mark_].first - from;
      write(text.substr(0, cut));
      text.remove_prefix(cut);
      from += cut;
      marks_until(from);
    }
    write(text);
  }

  // A text run, or a link's when `href` is given: a link keeps its own marks and changes.
  void text_run(std::string_view text, const TextMarks& m, const std::string* href = nullptr) {
    if (m.revision == "del") {
      // A deletion is one point in the text; what it removed stands in its change record.
      std::string id = "ct" + std::to_string(changes.size() + 1);
      body += "<text:change text:change-id=\"" + id + "\"/>";
      changes.push_back({std::move(id), "del", std::string(text), m.revision_author, m.revision_date});
      at_ += text.size();
      return;
    }
    std::string change;
    if (m.revision == "ins") {
      change = "ct" + std::to_string(changes.size() + 1);
      changes.push_back({change, "ins", {}, m.revision_author, m.revision_date});
      body += "<text:change-start text:change-id=\"" + change + "\"/>";
    }
    const bool formatted = m.bold || m.italic || m.underline || m.strike || m.superscript || m.subscript ||
                           m.highlight || m.color || m.font_size_pt || m.hidden || m.double_strike || m.caps ||
                           m.small_caps || m.shadow || m.outline || m.emboss || m.engrave || m.font_family ||
                           m.code || m.letter_spacing_pt;
    const bool styled = m.char_style && text_style_names && text_style_names->contains(*m.char_style);
    if (!formatted && !styled) {
      pieces(text, {}, href);
    } else {
      std::string name = "T" + std::to_string(++text_styles_);
      styles += "<style:style style:name=\"" + name + "\" style:family=\"text\"";
      if (styled) styles += " style:parent-style-name=\"" + xml_escape(*m.char_style) + "\"";
      styles += "><style:text-properties";
      if (m.bold) styles += " fo:font-weight=\"bold\"";
      if (m.italic) styles += " fo:font-style=\"italic\"";
      if (m.underline) styles += " style:text-underline-style=\"solid\"";
      if (m.double_strike) {
        styles += " style:text-line-through-style=\"solid\" style:text-line-through-type=\"double\"";
      } else if (m.strike) {
        styles += " style:text-line-through-style=\"solid\"";
      }
      if (m.hidden) styles += " text:display=\"none\"";
      if (m.caps) styles += " fo:text-transform=\"uppercase\"";
      if (m.small_caps) styles += " fo:font-variant=\"small-caps\"";
      if (m.shadow) styles += " fo:text-shadow=\"1pt 1pt\"";
      if (m.outline) styles += " style:text-outline=\"true\"";
      if (m.emboss) {
        styles += " style:font-relief=\"embossed\"";
      } else if (m.engrave) {
        styles += " style:font-relief=\"engraved\"";
      }
      if (m.superscript) styles += " style:text-position=\"super 58%\"";
      else if (m.subscript) styles += " style:text-position=\"sub 58%\"";
      if (m.highlight) styles += " fo:background-color=\"" + xml_escape(*m.highlight) + "\"";
      if (m.color) styles += " fo:color=\"" + xml_escape(*m.color) + "\"";
      if (m.font_size_pt) styles += " fo:font-size=\"" + format_number(*m.font_size_pt) + "pt\"";
      if (m.letter_spacing_pt && std::isfinite(*m.letter_spacing_pt)) {
        styles += " fo:letter-spacing=\"" + format_number(std::round(std::clamp(*m.letter_spacing_pt, -1584.0, 1584.0) * 1000.0) / 1000.0) + "pt\"";
      }
      if (const std::string face = font_face(m); !face.empty()) styles += " style:font-name=\"" + xml_escape(face) + "\"";
      styles += "/></style:style>";
      pieces(text, name, href);
    }
    at_ += text.size();
    if (!change.empty()) body += "<text:change-end text:change-id=\"" + change + "\"/>";
  }

  // The run's face, declared once for content.xml; code without a face of its own is set in a
  // fixed-width one.
  std::string font_face(const TextMarks& m) {
    std::string face(detail::trim(m.font_family ? *m.font_family : m.code ? detail::kCodeFace : ""));
    if (face.empty() || !font_faces_.insert(face).second) return face;
    font_face_decls += face == detail::kCodeFace ? detail::font_face_decl(face, "modern", true) : detail::font_face_decl(face);
    return face;
  }

 public:
  std::string font_face_decls;  // the faces the runs name, for content.xml

 private:
  std::set<std::string> font_faces_;
  std::set<std::string> code_styles_;
  std::size_t text_styles_ = 0;
  // Open lists, outermost first: whether each is numbered.
  std::vector<bool> lists_;
  // How many open lists are in a style of the file's own.
  std::size_t kept_lists_ = 0;
  // How many quotes are open around the block being written.
  std::size_t quotes_ = 0;
  // The paragraph style of the body paragraphs of each open table (empty: none).
  std::vector<std::string> table_bodies_;
  std::vector<std::pair<std::map<std::size_t, LevelLabel>, std::string>> number_styles_;
  std::vector<std::pair<std::map<std::size_t, LevelLabel>, std::string>> bullet_styles_;
  std::size_t tables_ = 0;
  std::vector<std::string> cell_styles_;
  // The rooms of the file's own that cells leave around their text, in the order met.
  std::vector<std::string> paddings_;
  // Cell styles of cells with lines or a vertical place of their own, by their properties.
  std::map<std::string, std::string> own_cell_styles_;
  // Graphic styles of floating pictures by their properties, and the pictures waiting for the
  // paragraph they float from.
  std::map<std::string, std::string> graphic_styles_;
  std::string floating_;
  std::size_t note_counts_[2] = {0, 0};
  std::size_t lead_ = 0;
  const std::vector<std::pair<std::size_t, std::string>>* marks_ = nullptr;
  std::size_t next_mark_ = 0;
  std::size_t at_ = 0;
  bool after_space_ = true;
};

std::string annotation_xml(const WriterComment& c, const std::string& name) {
  std::string out = (name.empty() ? std::string("<office:annotation>")
                                  : "<office:annotation office:name=\"" + name + "\">") + "<dc:creator>" + xml_escape(c.author) + "</dc:creator><dc:date>" +
                    xml_escape(c.created_at) + "</dc:date>";
  std::string_view text = c.text;
  for (;;) {
    std::size_t lf = text.find('\n');
    out += "<text:p>" + xml_escape(text.substr(0, lf)) + "</text:p>";
    if (lf == std::string_view::npos) break;
    text.remove_prefix(lf + 1);
  }
  return out + "</office:annotation>";
}

std::string tracked_changes_xml(const std::vector<BodyWriter::Change>& changes,
                                const velmora_model::common::DocumentMetadata& meta, bool recording) {
  if (changes.empty()) return recording ? "<text:tracked-changes text:track-changes=\"true\"/>" : "";
  const std::string creator = is_blank(meta.author) ? std::string("Velmora") : meta.author;
  // LibreOffice drops every change of a file whose change records carry no date. The model keeps
  // none per change; a fixed one keeps the saves of an unchanged document alike.
  std::string date = "2000-01-01T00:00:00";
  if (meta.modified_at && !is_blank(*meta.modified_at)) {
    date = *meta.modified_at;
  } else if (meta.created_at && !is_blank(*meta.created_at)) {
    date = *meta.created_at;
  }
  std::string out = recording ? "<text:tracked-changes text:track-changes=\"true\">" : "<text:tracked-changes>";
  for (const auto& change : changes) {
    // Each change says who made it and when; one the file or editor left without says the
    // document's author and date.
    const std::string info = "<office:change-info><dc:creator>" + xml_escape(change.author.value_or(creator)) +
                             "</dc:creator><dc:date>" + xml_escape(change.date.value_or(date)) +
                             "</dc:date></office:change-info>";
    out += "<text:changed-region xml:id=\"" + change.id + "\" text:id=\"" + change.id + "\">";
    if (change.kind == "ins") {
      out += "<text:insertion>" + info + "</text:insertion>";
    } else {
      // The removed text, one paragraph per line it spanned.
      out += "<text:deletion>" + info;
      std::string_view text = change.deleted;
      for (;;) {
        const std::size_t lf = text.find('\n');
        bool after_space = true;
        out += "<text:p>" + odf_text(text.substr(0, lf), after_space) + "</text:p>";
        if (lf == std::string_view::npos) break;
        text.remove_prefix(lf + 1);
      }
      out += "</text:deletion>";
    }
    out += "</text:changed-region>";
  }
  return out + "</text:tracked-changes>";
}

// The three places stand where other programs show them: a lone text in a paragraph aligned to
// its place, several at tab stops in the middle and at the right edge (the automatic styles
// VmHfLeft, VmHfCentre, VmHfRight and VmHfTabs of styles_xml).
// One of the three texts, its fields as the elements that show them.
std::string part_xml(const HeaderFooter& hf, std::string_view part) {
  const std::string& text = velmora_model::writer::part_text(hf, part);
  std::string out;
  std::size_t at = 0;
  for (const auto& span : velmora_model::writer::field_spans(hf, part)) {
    out += xml_escape(std::string_view(text).substr(at, span.begin - at));
    at = span.end;
    const std::string kind = velmora_model::writer::field_kind(span.field->code);
    // A page number turned off is left out.
    if (kind == "PAGE" && !hf.show_page_number) continue;
    const std::string shown = xml_escape(span.field->shown);
    if (const auto element = detail::field_element_of(kind)) {
      // A file name shows without its folder, as Word's does.
      const std::string name = "text:" + std::string(*element);
      const std::string attrs = *element == "file-name" ? " text:display=\"name-and-extension\"" : "";
      out += shown.empty() ? "<" + name + attrs + "/>" : "<" + name + attrs + ">" + shown + "</" + name + ">";
    } else {
      out += shown;
    }
  }
  return out + xml_escape(std::string_view(text).substr(at));
}

std::string header_footer_paragraph(const HeaderFooter& hf, bool page_number) {
  const int texts = !hf.left.empty() + !hf.center.empty() + !hf.right.empty();
  std::string out;
  bool any = true;
  if (texts >= 2) {
    out = "<text:p text:style-name=\"VmHfTabs\">" + part_xml(hf, "left") + "<text:tab/>" + part_xml(hf, "center") +
          "<text:tab/>" + part_xml(hf, "right");
  } else if (!hf.left.empty()) {
    out = "<text:p text:style-name=\"VmHfLeft\">" + part_xml(hf, "left");
  } else if (!hf.right.empty()) {
    out = "<text:p text:style-name=\"VmHfRight\">" + part_xml(hf, "right");
  } else {
    out = "<text:p text:style-name=\"VmHfCentre\">" + part_xml(hf, "center");
    any = !hf.center.empty();
  }
  // A page number standing among the words is already there.
  if (page_number && !velmora_model::writer::has_field(hf, "PAGE")) out += std::string(any ? " " : "") + "<text:page-number/>";
  return out + "</text:p>";
}

// The pages of the sections that end at a break, in order; the last section's is the document's.
std::vector<PageSetup> section_pages(const WriterDocument& doc) {
  std::vector<PageSetup> out;
  for (const WriterBlock& block : doc.blocks) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
    if (!brk || !brk->section) continue;
    out.push_back(*brk->section);
    velmora_model::common::sanitize_page_setup(out.back());
  }
  return out;
}

// How each section begins, the last one's included: the first on its own page.
std::vector<SectionStart> section_starts(const WriterDocument& doc) {
  std::vector<SectionStart> out{SectionStart::next_page};
  for (const WriterBlock& block : doc.blocks) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
    if (brk && brk->section) out.push_back(brk->start);
  }
  return out;
}

// Whether section `i` shares a page with the section before or after it: its columns are then a
// text section's, not its page's.
bool shares_page(const std::vector<SectionStart>& starts, std::size_t i) {
  return starts[i] == SectionStart::continuous || (i + 1 < starts.size() && starts[i + 1] == SectionStart::continuous);
}

// The borders, their padding and the shadow of the kept style sheet's first page layout of the
// same size and margins as `p`, as attributes written there: the model does not hold them.
std::string kept_page_borders(const std::optional<std::string>& styles, const PageSetup& p) {
  using velmora_zipxml::xml::Event;
  using velmora_zipxml::xml::EventKind;
  using velmora_zipxml::xml_utils::get_attr;
  using velmora_zipxml::xml_utils::parse_odf_length_pt;
  if (!styles) return {};
  velmora_zipxml::xml::XmlReader reader(*styles);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if ((e.kind != EventKind::Start && e.kind != EventKind::Empty) || e.tag.local_name() != "page-layout-properties") continue;
    auto length = [&](const char* name) {
      const auto v = get_attr(e.tag, name);
      return v ? parse_odf_length_pt(*v) : std::nullopt;
    };
    auto near = [](std::optional<double> a, double b) { return a && std::abs(*a - b) < 0.5; };
    const double width = p.landscape ? p.height_pt : p.width_pt;
    const double height = p.landscape ? p.width_pt : p.height_pt;
    if (!near(length("page-width"), width) || !near(length("page-height"), height) ||
        !near(length("margin-top"), p.margins.top_pt) || !near(length("margin-bottom"), p.margins.bottom_pt) ||
        !near(length("margin-left"), p.margins.left_pt) || !near(length("margin-right"), p.margins.right_pt)) {
      continue;
    }
    std::string out;
    for (const auto& a : e.tag.attributes()) {
      const std::string_view n = a.name;
      if (!a.malformed && !a.repeated &&
          (n.starts_with("fo:border") || n.starts_with("fo:padding") || n == "style:shadow" || n.starts_with("style:border-line-width"))) {
        out += " " + std::string(n) + "=\"" + std::string(a.raw_value) + "\"";
      }
    }
    return out;
  }
  return {};
}

std::string page_layout_xml(const std::string& name, PageSetup p, SectionStart start = SectionStart::next_page,
                            bool shared = false, std::string_view borders = {}, const detail::KeptColumns* columns = nullptr) {
  if (shared) p.columns = 1;
  const double width = p.landscape ? p.height_pt : p.width_pt;
  const double height = p.landscape ? p.width_pt : p.height_pt;
  // A section on even (odd) pages only: LibreOffice leaves a page blank to start it on one.
  const char* usage = start == SectionStart::even_page  ? " style:page-usage=\"left\""
                      : start == SectionStart::odd_page ? " style:page-usage=\"right\""
                                                        : "";
  std::string out = "    <style:page-layout style:name=\"" + name + "\"" + usage +
                    ">\n"
                    "      <style:page-layout-properties fo:page-width=\"" +
                    pt_to_cm(width) + "\" fo:page-height=\"" + pt_to_cm(height) + "\" style:print-orientation=\"" +
                    (p.landscape ? "landscape" : "portrait") + "\" fo:margin-top=\"" + pt_to_cm(p.margins.top_pt) +
                    "\" fo:margin-bottom=\"" + pt_to_cm(p.margins.bottom_pt) + "\" fo:margin-left=\"" +
                    pt_to_cm(p.margins.left_pt) + "\" fo:margin-right=\"" + pt_to_cm(p.margins.right_pt) + "\"" +
                    std::string(borders);
  if (p.columns > 1) {
    // The gap and widths of the file the document came from, while it has as many columns.
    out += ">" + detail::odf_columns_xml(std::min<unsigned>(p.columns, 3), columns, "0.7cm") + "</style:page-layout-properties>\n";
  } else {
    out += "/>\n";
  }
  return out + "    </style:page-layout>\n";
}

std::string styles_xml(const WriterDocument& doc, const std::optional<detail::NamedStyles>& named) {
  const PageSetup& p = doc.page_setup;
  const double width = p.landscape ? p.height_pt : p.width_pt;
  std::string watermark;
  if (p.watermark && !is_blank(*p.watermark)) {
    watermark =
        "<draw:custom-shape draw:name=\"PowerPlusWaterMarkObject\" svg:width=\"14cm\" svg:height=\"3cm\"><text:p>" +
        xml_escape(trim(*p.watermark)) + "</text:p></draw:custom-shape>";
  }
  const HeaderFooter& h = doc.header;
  const HeaderFooter& f = doc.footer;
  std::string header_footer;
  // A docx's first page and even pages show headers and footers of their own.
  const detail::PageVariants variants = detail::docx_page_variants(doc.passthrough);
  const bool header_text = !h.left.empty() || !h.center.empty() || !h.right.empty() || h.show_page_number;
  // A header or footer that still reads as the file's keeps its fields (date, title, file name...).
  const auto own_header = header_text ? detail::kept_header_footer_paragraphs(doc.passthrough, true, h) : std::nullopt;
  const bool footer_text = !f.left.empty() || !f.center.empty() || !f.right.empty() || f.show_page_number;
  const auto own_footer = footer_text ? detail::kept_header_footer_paragraphs(doc.passthrough, false, f) : std::nullopt;
  std::string header_part, footer_part;
  if (header_text || !watermark.empty() || !variants.header.empty()) {
    header_part = "<style:header>" + watermark +
                  (header_text || watermark.empty() ? own_header.value_or(header_footer_paragraph(h, h.show_page_number)) : "") +
                  "</style:header>" + variants.header;
  }
  // Said outright, as earlier versions read a page without a footer as one showing its number.
  const std::string no_footer = "<style:footer style:display=\"false\"></style:footer>";
  if (footer_text || !variants.footer.empty()) {
    footer_part = "<style:footer>" + own_footer.value_or(header_footer_paragraph(f, f.show_page_number)) + "</style:footer>" +
                  variants.footer;
  } else {
    footer_part = no_footer;
  }
  header_footer = header_part + footer_part;
  // A section's own header and footer, where it has them, on its own master page; its own
  // first-page and even-page ones too, while the document still has the file's sections.
  std::vector<std::string> section_header_footers;
  const std::vector<detail::PageVariants> section_variants = detail::docx_section_page_variants(doc.passthrough);
  std::size_t section_count = 0;
  for (const WriterBlock& block : doc.blocks) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
    section_count += brk && brk->section ? 1 : 0;
  }
  const bool each_section_kept = section_variants.size() == section_count + 1;
  for (const WriterBlock& block : doc.blocks) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&block.value);
    if (!brk || !brk->section) continue;
    auto shown = [](const HeaderFooter& x) { return !x.left.empty() || !x.center.empty() || !x.right.empty() || x.show_page_number; };
    std::string own_header_part = header_part, own_footer_part = footer_part;
    const detail::PageVariants* own_variants =
        each_section_kept ? &section_variants[section_header_footers.size()] : nullptr;
    // The document's header with the section's own pages in place of the last section's.
    auto with_own_variants = [](std::string part, const std::string& last, const std::string& own) {
      if (!last.empty() && part.ends_with(last)) part.resize(part.size() - last.size());
      return part + own;
    };
    if (own_variants && !brk->header) {
      own_header_part = with_own_variants(header_part, variants.header, own_variants->header);
      if (!own_header_part.starts_with("<style:header>") && !own_variants->header.empty()) {
        own_header_part = "<style:header><text:p/></style:header>" + own_variants->header;
      }
    }
    if (own_variants && !brk->footer) {
      own_footer_part = with_own_variants(footer_part, variants.footer, own_variants->footer);
      if (own_footer_part.starts_with(no_footer) && !own_variants->footer.empty()) {
        own_footer_part = "<style:footer><text:p/></style:footer>" + own_variants->footer;
      }
    }
    // A section's own header or footer that still reads as the file's keeps its fields.
    auto paragraphs_of = [&](const HeaderFooter& x, bool header) {
      return detail::kept_header_footer_paragraphs(doc.passthrough, header, x).value_or(header_footer_paragraph(x, x.show_page_number));
    };
    if (brk->header) {
      const std::string own = own_variants ? own_variants->header : std::string();
      own_header_part = shown(*brk->header)
                            ? "<style:header>" + paragraphs_of(*brk->header, true) + "</style:header>" + own
                        : own.empty() ? std::string()
                                      : "<style:header><text:p/></style:header>" + own;
    }
    if (brk->footer) {
      const std::string own = own_variants ? own_variants->footer : std::string();
      own_footer_part = shown(*brk->footer)
                            ? "<style:footer>" + paragraphs_of(*brk->footer, false) + "</style:footer>" + own
                        : own.empty() ? no_footer
                                      : "<style:footer><text:p/></style:footer>" + own;
    }
    section_header_footers.push_back(own_header_part + own_footer_part);
  }
  std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
  out += kStylesNamespaces;
  if (named) out += named->namespaces;
  out += " office:version=\"1.3\">\n";
  if (named && !named->fonts.empty()) out += "  " + named->fonts + "\n";
  out += named ? "  " + named->styles + "\n"
               : "  <office:styles>\n"
                 "    <style:default-style style:family=\"paragraph\"><style:text-properties fo:font-size=\"11pt\"/></style:default-style>\n"
                 "  </office:styles>\n";
  const std::vector<PageSetup> sections = section_pages(doc);
  const std::vector<SectionStart> starts = section_starts(doc);
  // Sections sharing pages start where the first of them does.
  auto run_start = [&](std::size_t i) {
    while (i > 0 && starts[i] == SectionStart::continuous) --i;
    return starts[i];
  };
  // Pages bordered in the file the document came from stay bordered.
  const std::optional<std::string> kept_styles = detail::kept(doc.passthrough, "styles.xml");
  const std::vector<detail::KeptColumns> columns = detail::docx_section_columns(doc.passthrough);
  auto columns_of = [&](std::size_t i) { return columns.size() == sections.size() + 1 ? &columns[i] : nullptr; };
  out += "  <office:automatic-styles>\n" +
         page_layout_xml("Mpm1", p, run_start(sections.size()), shares_page(starts, sections.size()), kept_page_borders(kept_styles, p),
                         columns_of(sections.size()));
  for (std::size_t i = 0; i < sections.size(); ++i) {
    out += page_layout_xml("VmSecPage" + std::to_string(i + 1), sections[i], run_start(i), shares_page(starts, i),
                           kept_page_borders(kept_styles, sections[i]), columns_of(i));
  }
  // From the page's lengths as written (to the hundredth of a centimetre), so a save of the save
  // puts the stops where the first one did.
  auto written_pt = [](double pt) { return std::stod(pt_to_cm(pt)) * 72.0 / 2.54; };
  const double text_width =
      std::max(0.0, written_pt(width) - written_pt(p.margins.left_pt) - written_pt(p.margins.right_pt));
  out +=
      "    <style:style style:name=\"VmHfLeft\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"start\"/></style:style>\n"
      "    <style:style style:name=\"VmHfCentre\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"center\"/></style:style>\n"
      "    <style:style style:name=\"VmHfRight\" style:family=\"paragraph\"><style:paragraph-properties "
      "fo:text-align=\"end\"/></style:style>\n"
      "    <style:style style:name=\"VmHfTabs\" style:family=\"paragraph\"><style:paragraph-properties><style:tab-stops>"
      "<style:tab-stop style:position=\"" +
      pt_to_cm(text_width / 2) + "\" style:type=\"center\"/><style:tab-stop style:position=\"" + pt_to_cm(text_width) +
      "\" style:type=\"right\"/></style:tab-stops></style:paragraph-properties></style:style>\n"
      "  </office:automatic-styles>\n"
      "  <office:master-styles>\n"
      "    <style:master-page style:name=\"Standard\" style:page-layout-name=\"Mpm1\"";
  out += header_footer.empty() ? "/>\n" : ">" + header_footer + "</style:master-page>\n";
  // The earlier sections' pages show the same header and footer, or their own.
  for (std::size_t i = 0; i < sections.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string& own = i < section_header_footers.size() ? section_header_footers[i] : header_footer;
    out += "    <style:master-page style:name=\"VmSec" + n + "\" style:page-layout-name=\"VmSecPage" + n + "\"";
    out += own.empty() ? "/>\n" : ">" + own + "</style:master-page>\n";
  }
  out +=
      "  </office:master-styles>\n"
      "</office:document-styles>";
  return out;
}

}  // namespace

OdfResult<std::string> write_odt(const WriterDocument& doc) {
  // Paragraphs take the default and heading styles, or a named style of the sheet: those of the
  // file the document came from keep its spacing.
  auto named = detail::named_styles(doc.passthrough, kStylesNamespaces);
  BodyWriter w;
  if (named) {
    w.paragraph_styles = &named->paragraph_styles;
    w.text_style_names = &named->text_styles;
    w.list_styles = &named->list_styles;
    w.table_body_styles = &named->table_body_styles;
    w.margins = &named->margins;
  }
  w.tabs_from_margin = velmora_model::common::odf_flag(doc.passthrough, "TabsRelativeToIndent") == false;
  // Each comment stands where its quote is, from its start to an end mark; one whose quote is
  // not in the text marks the start of the first paragraph.
  const auto anchors = velmora_model::writer::locate_comment_anchors(doc);
  std::size_t text_blocks = 0;
  velmora_model::writer::for_each_text_block(doc.blocks, [&](const auto&) { ++text_blocks; });
  std::string unplaced;
  for (std::size_t k = 0; k < doc.comments.size(); ++k) {
    if (anchors[k]) {
      const std::string name = "__Annotation__" + std::to_string(k + 1);
      w.anchors[anchors[k]->start.block].emplace_back(anchors[k]->start.offset, annotation_xml(doc.comments[k], name));
      w.anchors[anchors[k]->end.block].emplace_back(anchors[k]->end.offset,
                                                    "<office:annotation-end office:name=\"" + name + "\"/>");
    } else if (text_blocks > 0) {
      w.anchors[0].emplace_back(0, annotation_xml(doc.comments[k], {}));
    } else {
      unplaced += annotation_xml(doc.comments[k], {});
    }
  }
  for (auto& [block, marks] : w.anchors) {
    std::stable_sort(marks.begin(), marks.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  }
  const auto notes = velmora_model::writer::find_notes(doc.blocks);
  if (notes) {
    w.notes = &*notes;
    w.blocks = &doc.blocks;
    w.text_start.assign(doc.blocks.size() + 1, 0);
    for (std::size_t i = 0; i < doc.blocks.size(); ++i) {
      std::size_t n = 0;
      velmora_model::writer::for_each_text_block(std::span(&doc.blocks[i], 1), [&](const auto&) { ++n; });
      w.text_start[i + 1] = w.text_start[i] + n;
    }
  }
  const std::size_t body_end = notes ? notes->body_end : doc.blocks.size();
  // Each section's pages are on a master page of their own, the last section's on the document's.
  // A section on the same page as the one before takes no master page: where it, or a section
  // sharing its page, lays its text in columns, that is a text section in columns, filled one
  // column after the other as the docx's are.
  const std::vector<PageSetup> pages = section_pages(doc);
  const std::size_t sections = pages.size();
  const std::vector<SectionStart> starts = section_starts(doc);
  bool in_columns = false;
  const std::vector<detail::KeptColumns> kept_columns = detail::docx_section_columns(doc.passthrough);
  auto open_columns = [&](std::size_t section) {
    const PageSetup& page = section < sections ? pages[section] : doc.page_setup;
    if (!shares_page(starts, section) || page.columns < 2) return;
    const unsigned count = std::min<unsigned>(page.columns, 3);
    const std::string n = std::to_string(count);
    // A section whose columns the file it came from lays out keeps a style of its own.
    const detail::KeptColumns* own = kept_columns.size() == sections + 1 && kept_columns[section].count == count ? &kept_columns[section] : nullptr;
    const std::string style = own ? "VmCols" + n + "S" + std::to_string(section + 1) : "VmCols" + n;
    if (w.section_styles.insert(style).second) {
      w.styles += "<style:style style:name=\"" + style +
                  "\" style:family=\"section\"><style:section-properties text:dont-balance-text-columns=\"true\">" +
                  detail::odf_columns_xml(count, own, "0.7cm") + "</style:section-properties></style:style>";
    }
    w.body += "<text:section text:style-name=\"" + style + "\" text:name=\"VmSection" + std::to_string(section + 1) + "\">";
    in_columns = true;
  };
  auto close_columns = [&] {
    if (!std::exchange(in_columns, false)) return;
    w.flush_break();
    w.body += "</text:section>";
  };
  // Sections sharing pages are on the master page of the last of them.
  auto master_from = [&](std::size_t section) {
    while (section < sections && starts[section + 1] == SectionStart::continuous) ++section;
    return section == sections ? std::string("Standard") : "VmSec" + std::to_string(section + 1);
  };
  if (const std::string first = master_from(0); first != "Standard") w.start_section(first);
  open_columns(0);
  std::size_t section = 0;
  for (std::size_t i = 0; i < body_end; ++i) {
    const auto* brk = std::get_if<WriterBlock::PageBreak>(&doc.blocks[i].value);
    if (brk && brk->section && section < sections) {
      close_columns();
      ++section;
      if (brk->start != SectionStart::continuous) w.start_section(master_from(section));
      open_columns(section);
      continue;
    }
    w.block(doc.blocks[i]);
  }
  close_columns();
  w.flush_break();
  w.finish();
  // LibreOffice drops an annotation standing directly in the body.
  if (!unplaced.empty()) w.body += "<text:p>" + unplaced + "</text:p>";

  std::string content =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<office:document-content xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
      " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
      " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
      " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
      " xmlns:draw=\"urn:oasis:names:tc:opendocument:xmlns:drawing:1.0\""
      " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
      " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
      " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
      " xmlns:xlink=\"http://www.w3.org/1999/xlink\" office:version=\"1.3\">\n  ";
  if (!w.font_face_decls.empty()) content += "<office:font-face-decls>" + w.font_face_decls + "</office:font-face-decls>\n  ";
  content += "<office:automatic-styles>";
  content.reserve(content.size() + w.styles.size() + w.body.size() + 256);
  content += w.styles;
  content += "</office:automatic-styles>\n  <office:body><office:text>";
  content += tracked_changes_xml(w.changes, doc.metadata, velmora_model::common::records_changes(doc.passthrough));
  content += w.body;
  content += "</office:text></office:body>\n</office:document-content>";

  // The sheet holds the paragraph styles of the docx table styles the tables use.
  if (named && !w.used_table_bodies.empty()) {
    std::string used;
    for (const auto& id : w.used_table_bodies) used += named->table_body_styles.at(id).second;
    named->styles.insert(named->styles.rfind("</office:styles>"), used);
  }
  ZipBuilder zip;
  VZ_TRY(zip.set_stored_first("mimetype", std::string(kOdtMediaType)));
  std::vector<std::pair<std::string, std::string>> listed;
  for (const StoredPicture& p : w.pictures) listed.emplace_back(p.path, p.media_type);
  VZ_TRY(zip.add_utf8("meta.xml", common::build_odf_meta_xml(doc.metadata)));
  VZ_TRY(zip.add_utf8("styles.xml", styles_xml(doc, named)));
  VZ_TRY(zip.add_utf8("content.xml", content));
  for (StoredPicture& p : w.pictures) VZ_TRY(zip.add_bytes(p.path, std::move(p.bytes)));
  // The manifest names every entry, preserved parts included: LibreOffice refuses a package
  // holding an unlisted entry.
  std::vector<velmora_model::common::PassthroughPart> kept;
  for (auto& part : common::odf_passthrough(doc.passthrough)) {
    if (part.path == "META-INF/manifest.xml" || zip.contains(part.path)) continue;
    listed.emplace_back(part.path, common::odf_media_type_for(part.path));
    kept.push_back(std::move(part));
  }
  VZ_TRY(zip.add_utf8("META-INF/manifest.xml", common::build_odf_manifest_xml(kOdtMediaType, listed)));
  VZ_TRY(zip.add_passthrough(kept));
  VZ_TRY_ASSIGN(std::string bytes, std::move(zip).finish());
  return bytes;
}

}  // namespace velmora_odf::odt
