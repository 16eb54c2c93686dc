/*
 * Turns the writer model's blocks into WordprocessingML body markup, appended piece by piece to
 * one string, out. BodyWriter::block picks the writer for a block's kind and calls itself for
 * lists and quotes, and write_table calls it again for the blocks of its cells; text ends in
 * BodyWriter::run, which writes one stretch with its properties. On the way the writer gathers
 * relationships, picture bytes and numbering instances, with ids from its own counters. Page
 * breaks and floating pictures wait in pending_break and floating until a later paragraph takes
 * them or flush_break writes them out, so blocks must be given in document order.
 */
#include "docx/docx_body_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <tuple>
#include <utility>

#include "docx/docx_shared.h"
#include "velmora/json/base64.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::docx::detail {
namespace {

using velmora_model::writer::InlineNode;
using velmora_model::writer::ParagraphMarkRevision;
using velmora_model::writer::ParagraphSpacing;
using velmora_model::writer::TableCellData;
using velmora_model::writer::TextAlign;
using velmora_model::writer::TextMarks;
using velmora_model::writer::WriterBlock;
using velmora_zipxml::xml_utils::normalize_hex_bare;
using velmora_zipxml::xml_utils::xml_escape;
using velmora_zipxml::xml_utils::xml_escape_to;
using namespace std::string_view_literals;

constexpr std::string_view kHyperlinkType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/hyperlink";
constexpr std::string_view kImageType = "http://schemas.openxmlformats.org/officeDocument/2006/relationships/image";

// The format's word for justified text is "both". Left is also the answer for a value outside the
// enum, so a valid word comes back whatever is passed.
std::string_view jc_value(TextAlign align) {
  switch (align) {
    case TextAlign::center: return "center";
    case TextAlign::right: return "right";
    case TextAlign::justify: return "both";
    case TextAlign::left: break;
  }
  return "left";
}

// A colour of the editor's palette or of a highlight name goes back as that name; any other
// colour (odt gives any) as the name of the nearest one.
std::string_view highlight_name(const std::string& colour) {
  // Further values for names that may be listed already, tried after kHighlightColours. A name may
  // stand here twice, once as a pale shade and once as the pure colour, so that both lead back to
  // it.
  static constexpr std::pair<std::string_view, std::string_view> kAlso[] = {
      {"cyan", "#A5F3FC"}, {"magenta", "#F5D0FE"}, {"yellow", "#FFFF00"}, {"green", "#00FF00"},
      {"cyan", "#00FFFF"}, {"blue", "#0000FF"},    {"red", "#FF0000"},    {"magenta", "#FF00FF"},
  };
  const auto hex = normalize_hex_bare(trim_ascii(colour));
  // A colour that can't be read as hex still has to be some highlight, as the text was marked;
  // yellow stands in for it.
  if (!hex) return "yellow";
  // Reads two hex digits as 0 to 255. stoi throws on anything else, so this relies on
  // normalize_hex_bare giving six plain hex digits and on the tables being well formed.
  auto channel = [](std::string_view h, std::size_t i) { return std::stoi(std::string(h.substr(i, 2)), nullptr, 16); };
  const std::string want = *hex;
  std::string_view best = "yellow";
  long best_distance = -1;
  // Squared distance over red, green and blue. For #FF8000 the entry #FFFF00 is 127 * 127 = 16129
  // away and #FF0000 is 128 * 128 = 16384, so yellow beats red. The listed values carry a leading
  // #, which substr(1) drops.
  auto consider = [&](std::string_view name, std::string_view listed) {
    long d = 0;
    for (std::size_t i = 0; i < 6; i += 2) {
      const long diff = channel(want, i) - channel(listed.substr(1), i);
      d += diff * diff;
    }
    // The strict comparison keeps the earlier entry on a tie, so the order of the tables decides
    // between equally near names.
    if (best_distance < 0 || d < best_distance) {
      best_distance = d;
      best = name;
    }
  };
  for (const auto& [name, listed] : kHighlightColours) consider(name, listed);
  for (const auto& [name, listed] : kAlso) consider(name, listed);
  return best;
}

// Where the next soft hyphen (U+00AD) or non-breaking hyphen (U+2011) starts, from `from`.
std::size_t next_special_hyphen(std::string_view text, std::size_t from) {
  // npos is the largest size_t, so min gives the hyphen that was found when only one is there, and
  // npos when neither is.
  return std::min(text.find("\xC2\xAD", from), text.find("\xE2\x80\x91", from));
}

// A length in EMU for a picture side; the default when the side is unset, not finite or not
// positive.
std::int64_t emu(const std::optional<double>& pt, std::int64_t fallback) {
  if (!pt || !std::isfinite(*pt) || *pt <= 0) return fallback;
  // A point is 12700 EMU, so 72 pt gives 914400. A side so small that it comes to 0 units takes
  // the default too, as a picture without extent would not show.
  const std::int64_t v = round_units(*pt, 12700.0);
  return v > 0 ? v : fallback;
}

// The widest row, counted by the spans of its own cells, with a span of 0 taken as 1. The result
// is at least 1, which lets write_table divide the table's width by it.
std::size_t grid_columns(const WriterBlock::Table& table) {
  std::size_t most = 1;
  for (const auto& row : table.rows) {
    std::size_t n = 0;
    for (const auto& cell : row.cells) n += std::max<std::uint32_t>(cell.colspan, 1);
    most = std::max(most, n);
  }
  return most;
}

}  // namespace

// Appends the properties element of one run, or nothing when no mark asks for one. It must come
// directly after the run's opening tag, which is where run() calls it.
void BodyWriter::run_props(const TextMarks& m) {
  const bool props = m.font_family || m.code || m.bold || m.italic || m.underline || m.strike || m.superscript ||
                     m.subscript || m.font_size_pt || m.color || m.highlight || m.revision || m.hidden || m.caps ||
                     m.small_caps || m.double_strike || m.outline || m.shadow || m.emboss || m.engrave ||
                     m.letter_spacing_pt;
  // A character style is named only when the saved file's own set holds it; otherwise the run
  // would point at a style that isn't there.
  const bool styled = m.char_style && character_styles && character_styles->contains(*m.char_style);
  if (props || styled) {
    // In the order Word requires of a run's properties.
    out += "<w:rPr>"sv;
    if (styled) out += "<w:rStyle w:val=\"" + xml_escape(*m.char_style) + "\"/>";
    // A named font wins over the code mark, so code text given its own font keeps that font and
    // Courier New is only the fallback.
    if (m.font_family) {
      const std::string f = xml_escape(*m.font_family);
      out += "<w:rFonts w:ascii=\"" + f + "\" w:hAnsi=\"" + f + "\"/>";
    } else if (m.code) {
      out += "<w:rFonts w:ascii=\"Courier New\" w:hAnsi=\"Courier New\"/>"sv;
    }
    if (m.bold) out += "<w:b/>"sv;
    if (m.italic) out += "<w:i/>"sv;
    if (m.caps) out += "<w:caps/>"sv;
    if (m.small_caps) out += "<w:smallCaps/>"sv;
    if (m.strike) out += "<w:strike/>"sv;
    if (m.double_strike) out += "<w:dstrike/>"sv;
    if (m.outline) out += "<w:outline/>"sv;
    if (m.shadow) out += "<w:shadow/>"sv;
    // Embossed and engraved exclude each other, as do superscript and subscript further down; the
    // first one tested wins when both are set.
    if (m.emboss) {
      out += "<w:emboss/>"sv;
    } else if (m.engrave) {
      out += "<w:imprint/>"sv;
    }
    if (m.hidden) out += "<w:vanish/>"sv;
    if (m.color) {
      // A colour that doesn't normalize to hex is left out, and the text then keeps the colour of
      // its style.
      if (auto hex = normalize_hex_bare(*m.color)) out += "<w:color w:val=\"" + *hex + "\"/>";
    }
    // Letter spacing is in twentieths of a point and may be negative to tighten the text: 1.5 pt
    // gives 30. The clamp to 1584 pt keeps the value within 31680 either way, and a value that
    // isn't finite is dropped before it reaches the rounding.
    if (m.letter_spacing_pt && std::isfinite(*m.letter_spacing_pt)) {
      out += "<w:spacing w:val=\"" + std::to_string(round_units(std::clamp(*m.letter_spacing_pt, -1584.0, 1584.0), 20.0)) + "\"/>";
    }
    if (m.font_size_pt) {
      // Font sizes are counted in half points, so 10.5 pt becomes 21. A negative size is raised to
      // 0. The same number goes to szCs, which sets the size for complex scripts such as Arabic.
      const std::string half = std::to_string(std::max<std::int64_t>(0, round_units(*m.font_size_pt, 2.0)));
      out += "<w:sz w:val=\"" + half + "\"/><w:szCs w:val=\"" + half + "\"/>";
    }
    if (m.highlight) {
      // The highlight element takes a name from a fixed list rather than a hex value, hence the
      // search for the nearest name.
      out += "<w:highlight w:val=\""sv;
      out += highlight_name(*m.highlight);
      out += "\"/>"sv;
    }
    if (m.underline) out += "<w:u w:val=\"single\"/>"sv;
    if (m.superscript) {
      out += "<w:vertAlign w:val=\"superscript\"/>"sv;
    } else if (m.subscript) {
      out += "<w:vertAlign w:val=\"subscript\"/>"sv;
    }
    out += "</w:rPr>"sv;
  }
}

// Opens a tracked insertion or deletion but leaves the tag unclosed. The caller ends it with >
// when it wraps a run, or with /> when it marks a paragraph's end. Each call takes a fresh
// revision id, shared by both kinds, so the ids don't repeat within one writer.
void BodyWriter::change_start(bool ins, const std::string* author, const std::string* date) {
  out += ins ? "<w:ins w:id=\""sv : "<w:del w:id=\""sv;
  out += std::to_string(next_revision_id++);
  out += "\" w:author=\""sv;
  // The author attribute is written in every case, with a fixed name when the change has none; the
  // date is simply left out when unknown.
  out += author ? xml_escape(*author) : std::string("Velmora");
  out += "\""sv;
  if (date) {
    out += " w:date=\""sv;
    out += xml_escape(*date);
    out += "\""sv;
  }
}

// Writes one stretch of text with one set of marks as a single run, wrapped in its tracked change
// if it has one. Text is cut at tabs, line feeds and the two special hyphens, each of which
// becomes an element between the text elements. For "a\tb" that gives the text a, a tab element
// and the text b.
void BodyWriter::run(std::string_view text, const TextMarks& m) {
  const bool ins = m.revision == "ins";
  const bool del = m.revision == "del";
  if (ins || del) {
    change_start(ins, m.revision_author.get(), m.revision_date.get());
    out += ">"sv;
  }
  out += "<w:r>"sv;
  run_props(m);
  // Tabs and line feeds are elements of their own: inside a text element other programs read
  // them as plain spaces. Soft and non-breaking hyphens are elements too, as Word writes them.
  const std::string_view element = del ? "w:delText" : "w:t";
  std::size_t start = 0;
  // Set once the run holds any content. It makes an empty text still produce one empty text
  // element, while a text that ends in a tab gets no empty element after it.
  bool wrote = false;
  std::size_t next_tab = text.find('\t'), next_lf = text.find('\n');
  // A look for the hyphens' last bytes spares most runs the search for the hyphens.
  const bool hyphens = text.find('\xAD') != std::string_view::npos || text.find('\x91') != std::string_view::npos;
  // npos here also means that no later search is made, because the refresh in the loop skips a
  // kind that is already npos.
  std::size_t next_hyphen = hyphens ? next_special_hyphen(text, 0) : std::string_view::npos;
  while (true) {
    // Each kind is looked for with one memchr scan (find_first_of would look every character up
    // in the set), and only the one just passed is looked for again.
    if (next_tab != std::string_view::npos && next_tab < start) next_tab = text.find('\t', start);
    if (next_lf != std::string_view::npos && next_lf < start) next_lf = text.find('\n', start);
    if (next_hyphen != std::string_view::npos && next_hyphen < start) next_hyphen = next_special_hyphen(text, start);
    // The nearest of the three. npos counts as the largest value, so it is the result only when
    // nothing is left to cut at, and the loop then writes the rest and stops.
    const std::size_t cut = std::min({next_tab, next_lf, next_hyphen});
    const std::string_view piece = text.substr(start, cut == std::string_view::npos ? std::string_view::npos : cut - start);
    // Two separators in a row leave an empty piece between them, which is skipped. The second half
    // of the test is for a wholly empty text.
    if (!piece.empty() || (!wrote && cut == std::string_view::npos)) {
      out += "<"sv;
      out += element;
      out += " xml:space=\"preserve\">"sv;
      xml_escape_to(out, piece);
      out += "</"sv;
      out += element;
      out += ">"sv;
      wrote = true;
    }
    if (cut == std::string_view::npos) break;
    wrote = true;
    if (cut == next_hyphen) {
      // The first byte tells the two apart: the soft hyphen is C2 AD, two bytes, and the
      // non-breaking one E2 80 91, three bytes. start must move past the whole sequence, or the
      // next piece would begin with stray bytes and no longer be valid UTF-8.
      const bool soft = text[cut] == '\xC2';
      out += soft ? "<w:softHyphen/>"sv : "<w:noBreakHyphen/>"sv;
      start = cut + (soft ? 2 : 3);
      continue;
    }
    out += text[cut] == '\t' ? "<w:tab/>"sv : "<w:br/>"sv;
    start = cut + 1;
  }
  out += "</w:r>"sv;
  // Closed in the reverse order of opening: the change element encloses the run. ins and del can't
  // both be true, as they compare one value with two words.
  if (ins) out += "</w:ins>"sv;
  if (del) out += "</w:del>"sv;
}

namespace {

// What write_paragraph needs beyond the runs. block() fills it by position, so a field added or
// moved here changes the meaning of those braced lists.
struct ParagraphOptions {
  TextAlign align = TextAlign::left;
  std::string_view style;
  // A num_id of 0 means that the paragraph is in no list. With continues set it belongs to an item
  // whose number is already shown, so it gets the indent but no label.
  ListPlace list;
  // Asks for the quote indent of 480 twentieths, that is 24 pt; a left indent of the paragraph's
  // own replaces it.
  bool indent = false;
  // Paragraphs and headings count for comment anchors; the paragraph of a code block does not.
  bool counts = true;
  // These three pointers may be null, and the boxed value they point at may be empty too, so both
  // have to be tested before use.
  const velmora_model::common::BoxedOptional<ParagraphMarkRevision>* mark = nullptr;
  const velmora_model::common::BoxedOptional<ParagraphSpacing>* spacing = nullptr;
  const velmora_model::common::BoxedOptional<velmora_model::writer::ParagraphLook>* look = nullptr;
};

// Border lines by side as the elements of `parent` (w:pBdr, w:tcBorders); nothing without any.
void sides_xml_to(std::string& out, std::string_view parent, const velmora_model::writer::BorderSides& s) {
  if (!s.top && !s.left && !s.bottom && !s.right) return;
  out += "<w:"sv;
  out += parent;
  out += ">"sv;
  // The schema fixes this order of the sides, for paragraphs and for cells alike.
  if (s.top) border_xml_to(out, "top", *s.top);
  if (s.left) border_xml_to(out, "left", *s.left);
  if (s.bottom) border_xml_to(out, "bottom", *s.bottom);
  if (s.right) border_xml_to(out, "right", *s.right);
  out += "</w:"sv;
  out += parent;
  out += ">"sv;
}

void fill_xml_to(std::string& out, const std::optional<std::string>& colour) {
  if (!colour) return;
  // A colour that can't be read as hex gives no shading at all rather than an element with a bad
  // value.
  if (const auto hex = normalize_hex_bare(*colour)) {
    out += "<w:shd w:val=\"clear\" w:fill=\""sv;
    out += *hex;
    out += "\"/>"sv;
  }
}

// A whole number in decimal, appended.
void append_number(std::string& out, std::int64_t n) {
  // The longest 64-bit value, -9223372036854775808, takes 20 characters, so the conversion can't
  // run out of room and its error code needs no check.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

// A paragraph's own spacing: lengths in twentieths of a point, a multiple of single spacing in
// 240ths, each within the 0 to 31680 a word processor accepts.
std::string spacing_element(const ParagraphSpacing& s) {
  // Clamped after the conversion, so the limits are in the units written. A negative length
  // becomes 0.
  auto twips = [](double v, double per_point) { return std::to_string(std::clamp<std::int64_t>(round_units(v, per_point), 0, 31680)); };
  std::string attrs;
  if (s.before_pt) attrs += " w:before=\"" + twips(*s.before_pt, 20) + "\"";
  if (s.after_pt) attrs += " w:after=\"" + twips(*s.after_pt, 20) + "\"";
  // One attribute carries all three kinds of line height and the rule says how to read it, so only
  // one can be written: a multiple first, then an exact height, then a minimum. A multiple of 1.15
  // gives 276 with the rule auto; an exact 14 pt gives 280.
  if (s.line_spacing) {
    attrs += " w:line=\"" + twips(*s.line_spacing, 240) + "\" w:lineRule=\"auto\"";
  } else if (s.line_height_pt) {
    attrs += " w:line=\"" + twips(*s.line_height_pt, 20) + "\" w:lineRule=\"exact\"";
  } else if (s.min_line_height_pt) {
    attrs += " w:line=\"" + twips(*s.min_line_height_pt, 20) + "\" w:lineRule=\"atLeast\"";
  }
  return attrs.empty() ? std::string() : "<w:spacing" + attrs + "/>";
}

// A paragraph's indents: its own where it has them, else those of its place (`left`, twentieths
// of a point, for a quote or a list item's further paragraph); a negative first line hangs.
std::string indent_element(const ParagraphSpacing* s, std::optional<std::int64_t> left) {
  // Unlike the spacing, indents may be negative, which moves the text out into the margin.
  auto twips = [](double pt) { return std::clamp<std::int64_t>(round_units(pt, 20), -31680, 31680); };
  std::string attrs;
  // The paragraph's own left indent replaces that of its place and is not added to it.
  if (s && s->indent_left_pt) left = twips(*s->indent_left_pt);
  if (left) attrs += " w:left=\"" + std::to_string(*left) + "\"";
  if (s && s->indent_right_pt) attrs += " w:right=\"" + std::to_string(twips(*s->indent_right_pt)) + "\"";
  if (s && s->first_line_indent_pt) {
    const std::int64_t first = twips(*s->first_line_indent_pt);
    // The sign picks the attribute, as both take a positive amount: -18 pt becomes a hanging
    // indent of 360, and 18 pt a first line indent of 360.
    attrs += first < 0 ? " w:hanging=\"" + std::to_string(-first) + "\"" : " w:firstLine=\"" + std::to_string(first) + "\"";
  }
  return attrs.empty() ? std::string() : "<w:ind" + attrs + "/>";
}

// A comment's start is a bare marker. Its end also needs a run with the reference, directly after
// the range, since that reference ties the range to the comment.
void write_anchor(std::string& out, const AnchorMark& mark) {
  if (mark.start) {
    out += "<w:commentRangeStart w:id=\"" + mark.id + "\"/>";
  } else {
    out += "<w:commentRangeEnd w:id=\"" + mark.id + "\"/><w:r><w:commentReference w:id=\"" + mark.id + "\"/></w:r>";
  }
}

}  // namespace

// Declared ahead because write_paragraph uses it for pictures in the line. The default for anchor
// belongs to this declaration alone, and leaving it out gives a picture that stands in the line.
static std::string picture_run(BodyWriter& w, const std::string& data_url, const std::string& alt,
                               const std::string* title, const std::optional<double>& width_pt,
                               const std::optional<double>& height_pt,
                               const velmora_model::writer::PictureAnchor* anchor = nullptr);

// Writes one whole paragraph and uses up what was waiting for it: the page break, floating
// pictures, a note's own reference mark and its lead. The children of the properties element must
// come in the schema's order, from style, page break, numbering, borders, shading, tabs and
// direction to spacing, indent, alignment and the mark's revision; a new property has to go in its
// place among them.
static void write_paragraph(BodyWriter& w, const ParagraphOptions& o, const std::vector<InlineNode>& runs) {
  std::string& out = w.out;
  out += "<w:p><w:pPr>"sv;
  if (!o.style.empty()) {
    out += "<w:pStyle w:val=\""sv;
    xml_escape_to(out, o.style);
    out += "\"/>"sv;
  }
  // exchange reads the flag and clears it in one step, so a break is written before one paragraph
  // only.
  if (std::exchange(w.pending_break, false)) out += "<w:pageBreakBefore/>"sv;
  if (o.list.num_id != 0 && !o.list.continues) {
    // A numbering definition has nine levels, 0 to 8, so deeper nesting stays on the last one.
    out += "<w:numPr><w:ilvl w:val=\"" + std::to_string(std::min(o.list.level, 8u)) + "\"/><w:numId w:val=\"" +
           std::to_string(o.list.num_id) + "\"/></w:numPr>";
  }
  if (o.look && *o.look) {
    const velmora_model::writer::ParagraphLook& look = **o.look;
    if (look.borders) sides_xml_to(out, "pBdr", *look.borders);
    fill_xml_to(out, look.background);
    // Word measures tab stops from the margin.
    const auto* own = o.spacing && *o.spacing ? (*o.spacing).get() : nullptr;
    tabs_xml_to(out, look.tab_stops, own && own->indent_left_pt ? *own->indent_left_pt : 0.0);
    if (look.right_to_left) out += "<w:bidi/>"sv;
  }
  if (o.spacing && *o.spacing) out += spacing_element(**o.spacing);
  std::optional<std::int64_t> place_indent;
  if (o.indent) {
    // The style alone doesn't set the quote's indent here; it is written on the paragraph, as 24
    // pt in twentieths.
    place_indent = 480;
  } else if (o.list.num_id != 0 && o.list.continues) {
    // The text of an item at this level starts there (the numbering part's levels).
    place_indent = o.list.text_twips.value_or(list_text_indent(o.list.level));
  }
  out += indent_element(o.spacing && *o.spacing ? (*o.spacing).get() : nullptr, place_indent);
  // Word counts a right-to-left paragraph's alignment from its start, the right; such a paragraph
  // says its own, as the alignment of its style, saved as the side, would count from there too.
  const bool right_to_left = o.look && *o.look && (**o.look).right_to_left;
  const TextAlign align = right_to_left ? velmora_model::writer::mirrored(o.align) : o.align;
  // Left is the default and goes unsaid, except in a right-to-left paragraph, where leaving it out
  // would mean another side.
  if (align != TextAlign::left || right_to_left) {
    out += "<w:jc w:val=\""sv;
    out += jc_value(align);
    out += "\"/>"sv;
  }
  // Any other kind is ignored. The change stands inside the run properties of the paragraph's
  // mark, which records that the paragraph's end was added or removed, not its text.
  if (o.mark && *o.mark && ((*o.mark)->kind == "ins" || (*o.mark)->kind == "del")) {
    const ParagraphMarkRevision& change = **o.mark;
    out += "<w:rPr>"sv;
    // change_start leaves its tag open; the /> that follows makes the change an empty element,
    // since it has no run to enclose.
    w.change_start(change.kind == "ins", change.author ? &*change.author : nullptr, change.date ? &*change.date : nullptr);
    out += "/></w:rPr>"sv;
  }
  out += "</w:pPr>"sv;
  // These come right after the properties, ahead of any text. Each is moved out and left empty, so
  // the next paragraph doesn't repeat it.
  out += std::exchange(w.floating, std::string());
  out += std::exchange(w.note_own_ref, std::string());
  std::size_t lead = std::exchange(w.note_lead, 0);
  static const std::vector<AnchorMark> kNone;
  const std::vector<AnchorMark>* marks = &kNone;
  if (o.counts) {
    // Comment marks are looked up by the running number of the text block. The number must grow
    // for each counted paragraph, with or without marks, or later comments would land in the wrong
    // one.
    if (auto it = w.anchors.find(w.text_block); it != w.anchors.end()) marks = &it->second;
    ++w.text_block;
  }
  // at is the offset of the current node within the paragraph, in bytes of text, and next_mark the
  // first mark not yet written. next_mark only moves forward, so the marks must be sorted by
  // offset.
  std::size_t next_mark = 0, at = 0;
  auto marks_until = [&](std::size_t offset) {
    while (next_mark < marks->size() && (*marks)[next_mark].offset <= offset) write_anchor(out, (*marks)[next_mark++]);
  };
  for (const InlineNode& node : runs) {
    marks_until(at);
    if (const auto* t = std::get_if<InlineNode::Text>(&node.value)) {
      if (w.note_refs) {
        // Note references are found by the address of the node, so the blocks written must be the
        // very objects the map was built from and not copies. The stored markup takes the place of
        // the text, but at still moves on by the text's length to keep later marks where they
        // belong.
        if (auto ref = w.note_refs->find(&node); ref != w.note_refs->end()) {
          out += ref->second;
          at += t->text.size();
          continue;
        }
      }
      // A range may begin or end inside a run: the run is written in pieces.
      std::string_view text = t->text;
      std::size_t from = at;
      if (lead > 0) {
        // The note's number is the file's own reference mark, not text.
        const std::size_t cut = std::min(lead, text.size());
        // The lead may be longer than one run, and the rest is then taken from the following ones.
        // With a lead of 2, the text "1 Note" is written as "Note", with from 2 further on than
        // at.
        text.remove_prefix(cut);
        from += cut;
        lead -= cut;
        // Marks that fell inside the dropped lead are written now. Otherwise their offset would be
        // below from, and the unsigned subtraction in the loop below would wrap around.
        marks_until(from);
      }
      while (next_mark < marks->size() && (*marks)[next_mark].offset < from + text.size()) {
        // For "abcdef" starting at 10 and a mark at 13, cut is 3: "abc" is written, then the mark,
        // and "def" is left with from at 13. marks_until writes all marks at the same place, so
        // the next cut is at least 1 and the loop ends.
        const std::size_t cut = (*marks)[next_mark].offset - from;
        w.run(text.substr(0, cut), t->marks);
        text.remove_prefix(cut);
        from += cut;
        marks_until(from);
      }
      // A text that was empty from the start is still written as an empty run. One used up by the
      // note's lead or by the last cut leaves nothing behind.
      if (!text.empty() || (t->text.empty() && from == at)) w.run(text, t->marks);
      at += t->text.size();
    } else if (const auto* link = std::get_if<InlineNode::Link>(&node.value)) {
      // A link is not cut at comment marks. Its length is added first, and a mark inside its text
      // is written after the whole hyperlink.
      at += link->text.size();
      // Links and pictures draw on the same counter, so their relationship ids can't collide. The
      // target sits in the relationship and the body holds only the id.
      const std::string id = "rId" + std::to_string(w.next_rel_id++);
      w.rels.push_back({id, std::string(kHyperlinkType), link->href, true});
      TextMarks marks = link->marks;
      // The link look is set on a copy of the marks: it is underlined in any case, while a colour
      // of its own is kept.
      marks.underline = true;
      if (!marks.color) marks.color = "#0E6785";
      out += "<w:hyperlink r:id=\"" + id + "\">";
      w.run(link->text, marks);
      out += "</w:hyperlink>"sv;
    } else if (const auto* brk = std::get_if<InlineNode::LineBreak>(&node.value)) {
      out += brk->column ? "<w:r><w:br w:type=\"column\"/></w:r>"sv : "<w:r><w:br/></w:r>"sv;
      // A line break counts as one character in the offsets of comment marks. Pictures and page
      // number fields count as none, so at stays put for them.
      at += 1;
    } else if (const auto* picture = std::get_if<InlineNode::Image>(&node.value)) {
      out += picture_run(w, picture->data_url, picture->alt, picture->title.get(), picture->width_pt, picture->height_pt);
    } else {
      // A field stands beside runs, never inside one.
      out += "<w:fldSimple w:instr=\"PAGE\"/>"sv;
    }
  }
  while (next_mark < marks->size()) write_anchor(out, (*marks)[next_mark++]);
  out += "</w:p>"sv;
}

// A picture as a run of its own in the line; nothing, and no number taken, when its data URL
// holds no picture bytes.
// The place of a floating picture: the opening of its wp:anchor up to its size, and its wrap.
static std::pair<std::string, std::string> anchor_xml(const velmora_model::writer::PictureAnchor& a, unsigned n) {
  // Passes a value on only when the format knows it, so an unknown word can't reach the markup and
  // nothing here needs escaping.
  auto one_of = [](const std::string& v, std::initializer_list<std::string_view> names, std::string_view fallback) {
    return std::find(names.begin(), names.end(), v) != names.end() ? v : std::string(fallback);
  };
  // Distances to the text can't be negative, so anything that isn't a positive finite number
  // becomes 0.
  auto room = [](double pt) { return std::to_string(std::isfinite(pt) && pt > 0 ? std::llround(pt * 12700.0) : 0); };
  // Offsets may be negative. The clamp to a million points either way keeps the product well
  // within what llround can return.
  auto offset = [](double pt) { return std::to_string(std::isfinite(pt) ? std::llround(std::clamp(pt, -1.0e6, 1.0e6) * 12700.0) : 0); };
  auto position = [&](std::string_view axis, const std::string& rel, const std::optional<std::string>& align, double at,
                      std::initializer_list<std::string_view> rels, std::string_view rel_fallback,
                      std::initializer_list<std::string_view> aligns) {
    std::string out = "<wp:position" + std::string(axis) + " relativeFrom=\"" + one_of(rel, rels, rel_fallback) + "\">";
    // A known alignment wins over the offset, since the schema takes one or the other and not
    // both. A word that belongs to the other axis, such as "top" for the horizontal one, falls
    // through to the offset.
    if (align && std::find(aligns.begin(), aligns.end(), *align) != aligns.end()) {
      out += "<wp:align>" + *align + "</wp:align>";
    } else {
      out += "<wp:posOffset>" + offset(at) + "</wp:posOffset>";
    }
    return out + "</wp:position" + std::string(axis) + ">";
  };
  // relativeHeight orders overlapping pictures. Adding the picture's number gives each a height of
  // its own, with later pictures above earlier ones.
  std::string head = "<wp:anchor distT=\"" + room(a.dist_top_pt) + "\" distB=\"" + room(a.dist_bottom_pt) + "\" distL=\"" +
                     room(a.dist_left_pt) + "\" distR=\"" + room(a.dist_right_pt) + "\" simplePos=\"0\" relativeHeight=\"" +
                     std::to_string(251658240u + n) + "\" behindDoc=\"" + (a.behind ? "1" : "0") +
                     "\" locked=\"0\" layoutInCell=\"1\" allowOverlap=\"1\"><wp:simplePos x=\"0\" y=\"0\"/>";
  // The words differ by axis, as do the fallbacks: the column for the horizontal place and the
  // paragraph for the vertical one. These are what an offset counts from when the model names
  // nothing known.
  head += position("H", a.h_rel, a.h_align, a.x_pt,
                   {"page", "margin", "column", "character", "leftMargin", "rightMargin", "insideMargin", "outsideMargin"}, "column",
                   {"left", "center", "right", "inside", "outside"});
  head += position("V", a.v_rel, a.v_align, a.y_pt,
                   {"page", "margin", "paragraph", "line", "topMargin", "bottomMargin", "insideMargin", "outsideMargin"},
                   "paragraph", {"top", "center", "bottom", "inside", "outside"});
  const std::string side = a.wrap_side == "left" || a.wrap_side == "right" || a.wrap_side == "largest" ? a.wrap_side : "bothSides";
  // Word wants the outline a tight or through wrap follows: the picture's own box.
  const std::string outline =
      "<wp:wrapPolygon edited=\"0\"><wp:start x=\"0\" y=\"0\"/><wp:lineTo x=\"0\" y=\"21600\"/><wp:lineTo x=\"21600\" "
      "y=\"21600\"/><wp:lineTo x=\"21600\" y=\"0\"/><wp:lineTo x=\"0\" y=\"0\"/></wp:wrapPolygon>";
  std::string wrap;
  // Anything not recognized wraps as a square. The side of the text is written for square, tight
  // and through only; the other two kinds have no such attribute.
  if (a.wrap == "none") {
    wrap = "<wp:wrapNone/>";
  } else if (a.wrap == "topAndBottom") {
    wrap = "<wp:wrapTopAndBottom/>";
  } else if (a.wrap == "tight" || a.wrap == "through") {
    const std::string tag = a.wrap == "tight" ? "wp:wrapTight" : "wp:wrapThrough";
    wrap = "<" + tag + " wrapText=\"" + side + "\">" + outline + "</" + tag + ">";
  } else {
    wrap = "<wp:wrapSquare wrapText=\"" + side + "\"/>";
  }
  return {std::move(head), std::move(wrap)};
}

// Gives the picture as a run and registers its relationship and bytes with the writer. An empty
// string means that nothing was registered; both failure tests therefore come before the counter
// is touched.
static std::string picture_run(BodyWriter& w, const std::string& data_url, const std::string& alt,
                               const std::string* title, const std::optional<double>& width_pt,
                               const std::optional<double>& height_pt, const velmora_model::writer::PictureAnchor* anchor) {
  auto [ext, payload] = rels::ext_from_data_url(data_url);
  const std::string_view trimmed = trim_ascii(payload);
  if (trimmed.empty()) return {};
  auto bytes = velmora_json::base64_decode(trimmed);
  if (!bytes.ok()) return {};
  // One number serves as relationship id, file name and drawing id, which keeps all three distinct
  // from picture to picture.
  const unsigned n = w.next_rel_id++;
  const std::string id = "rId" + std::to_string(n);
  std::string target = "media/image" + std::to_string(n) + "." + ext;
  if (w.taken_paths) {
    // Steers clear of files the package already holds: with n at 7 and word/media/image7.png
    // taken, it tries image7_2.png, then image7_3.png. The chosen path is added to the set so that
    // a later picture avoids it as well.
    for (unsigned k = 2; w.taken_paths->contains("word/" + target); ++k) {
      target = "media/image" + std::to_string(n) + "_" + std::to_string(k) + "." + ext;
    }
    w.taken_paths->insert("word/" + target);
  }
  // The relationship's target is relative to the word folder, while the media entry needs the full
  // path in the package; the two must go on naming the same file.
  w.rels.push_back({id, std::string(kImageType), target, false});
  w.media.emplace_back("word/" + target, std::move(bytes.value()));
  // Without a usable size the picture gets 360 by 220 pt. Each side falls back by itself, so a
  // picture with only a width keeps that width and takes the default height.
  const std::string cx = std::to_string(emu(width_pt, 4572000));
  const std::string cy = std::to_string(emu(height_pt, 2794000));
  const std::string num = std::to_string(n);
  // The alternative text other programs read for the picture.
  std::string described;
  if (!alt.empty()) described += " descr=\"" + xml_escape(alt) + "\"";
  if (title && !title->empty()) described += " title=\"" + xml_escape(*title) + "\"";
  // A picture in the line needs no place and no wrap, so wrap stays empty. For a floating one, the
  // size, the effect extent, the wrap and the drawing's properties must follow each other in this
  // order.
  std::string head = "<wp:inline>", wrap, tail = "</wp:inline>";
  if (anchor) {
    std::tie(head, wrap) = anchor_xml(*anchor, n);
    wrap = "<wp:effectExtent l=\"0\" t=\"0\" r=\"0\" b=\"0\"/>" + wrap;
    tail = "</wp:anchor>";
  }
  // The size appears twice, for the room kept in the text and for the shape itself, and both use
  // the same numbers so that the picture isn't scaled.
  return "<w:r><w:drawing>" + head + "<wp:extent cx=\"" + cx + "\" cy=\"" + cy + "\"/>" + wrap + "<wp:docPr id=\"" + num +
         "\" name=\"Image " + num + "\"" + described +
         "/><a:graphic><a:graphicData uri=\"http://schemas.openxmlformats.org/drawingml/2006/picture\">"
         "<pic:pic><pic:nvPicPr><pic:cNvPr id=\"" + num + "\" name=\"Image " + num +
         "\"/><pic:cNvPicPr/></pic:nvPicPr><pic:blipFill><a:blip r:embed=\"" + id +
         "\"/><a:stretch><a:fillRect/></a:stretch></pic:blipFill><pic:spPr><a:xfrm><a:off x=\"0\" y=\"0\"/>"
         "<a:ext cx=\"" + cx + "\" cy=\"" + cy +
         "\"/></a:xfrm><a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom></pic:spPr></pic:pic></a:graphicData>"
         "</a:graphic>" + tail + "</w:drawing></w:r>";
}

// Writes a picture that is a block of its own. An inline one gets an aligned paragraph; an
// anchored one is only stored in floating, for the next paragraph or flush_break to write.
static void write_image(BodyWriter& w, const WriterBlock::Image& image) {
  const std::string run =
      picture_run(w, image.data_url, image.alt, image.title.get(), image.width_pt, image.height_pt, image.anchor.get());
  // Without picture bytes the block leaves no trace, and a waiting page break goes on waiting for
  // the next block.
  if (run.empty()) return;
  if (image.anchor) {
    // It floats from the paragraph after it, where the file had it: a paragraph of its own would
    // push the text down a line.
    w.floating += run;
    return;
  }
  // This paragraph doesn't go through write_paragraph and so doesn't advance text_block, which
  // counts paragraphs and headings for comment anchors.
  w.out += "<w:p><w:pPr>"sv;
  if (std::exchange(w.pending_break, false)) w.out += "<w:pageBreakBefore/>"sv;
  w.out += "<w:jc w:val=\""sv;
  w.out += jc_value(image.align);
  w.out += "\"/></w:pPr>" + std::exchange(w.floating, std::string()) + run + "</w:p>";
}

static void write_table(BodyWriter& w, const WriterBlock::Table& table, double width_twips) {
  // Word and LibreOffice refuse a table without rows.
  if (table.rows.empty()) return;
  // A table can't carry a page break or a floating picture itself, so both go into paragraphs of
  // their own before it. This comes after the test for rows, so a skipped table leaves them for
  // the next block.
  w.flush_break();
  std::string& out = w.out;
  const std::size_t columns = grid_columns(table);
  const velmora_model::writer::TableLook* look = table.look.get();
  // The file's own grid where it fits the rows, else the width shared alike.
  std::vector<double> widths(columns, width_twips / static_cast<double>(columns));
  const bool own_grid = look && look->column_widths_pt.size() == columns &&
                        std::all_of(look->column_widths_pt.begin(), look->column_widths_pt.end(),
                                    [](double pt) { return std::isfinite(pt) && pt > 0; });
  // The file's grid is taken whole or not at all. One bad width, or a number of columns that no
  // longer matches the rows, brings back the equal shares.
  if (own_grid) {
    for (std::size_t i = 0; i < columns; ++i) widths[i] = look->column_widths_pt[i] * 20.0;
  }
  out += "<w:tbl><w:tblPr>"sv;
  // Like the other styles, a table style is named only if the saved file holds it. own_style also
  // decides which padding counts as given and whether the style options are written.
  const bool own_style = look && look->style && w.table_styles && w.table_styles->contains(*look->style);
  if (own_style) {
    out += "<w:tblStyle w:val=\""sv;
    xml_escape_to(out, *look->style);
    out += "\"/>"sv;
  }
  if (look && look->width_pt && std::isfinite(*look->width_pt) && *look->width_pt > 0) {
    out += "<w:tblW w:w=\""sv;
    append_number(out, round_units(*look->width_pt, 20.0));
    out += "\" w:type=\"dxa\"/>"sv;
  }
  // The format places a table left, centre or right, so any alignment that is neither left nor
  // centre is written as right.
  if (look && look->align && *look->align != TextAlign::left) {
    out += *look->align == TextAlign::center ? "<w:jc w:val=\"center\"/>"sv : "<w:jc w:val=\"right\"/>"sv;
  }
  // The room its cells leave around their text: the table's own, else what its style gives.
  const velmora_model::writer::CellPadding styled =
      (w.table_facts ? *w.table_facts : DocxNumbering{}).table_cell_padding(own_style ? look->style : std::nullopt);
  const velmora_model::writer::CellPadding padding = look && look->cell_padding ? *look->cell_padding : styled;
  // The model places the table's border; an indent reaching the text lies a cell margin further in.
  double indent = look && look->margin_left_pt && std::isfinite(*look->margin_left_pt) ? *look->margin_left_pt : 0;
  // For a left-aligned table with a margin of 0 and a left padding of 5.4 pt, this gives an indent
  // of 108 twentieths. A centred or right-aligned table gets no such correction.
  if (w.indent_to_text && (!look || !look->align || *look->align == TextAlign::left) && std::isfinite(padding.left_pt)) {
    indent += padding.left_pt;
  }
  // Tested after rounding, so an indent too small to count in twentieths of a point doesn't write
  // an element that says 0.
  if (round_units(indent, 20.0) != 0) {
    out += "<w:tblInd w:w=\""sv;
    append_number(out, round_units(indent, 20.0));
    out += "\" w:type=\"dxa\"/>"sv;
  }
  // The file's own lines, else none where it draws none, else the editor's thin grey grid; sides
  // the file gave no line for (its style's included) draw none. In the order written: top, left,
  // bottom, right, between rows, between columns.
  const bool own_lines = look && (look->borders || look->inside_h || look->inside_v);
  std::string_view lines[6];
  // The word "none" on the table itself beats any lines in its look.
  if (table.borders == std::optional<std::string>("none")) {
    std::fill(std::begin(lines), std::end(lines), "none"sv);
  } else if (own_lines) {
    // The views point into the look's own strings or at a literal, so they are still valid when
    // the borders are written below.
    auto line = [](const std::optional<std::string>& l) { return l ? std::string_view(*l) : "none"sv; };
    const velmora_model::writer::BorderSides none;
    const auto& outer = look->borders ? *look->borders : none;
    lines[0] = line(outer.top);
    lines[1] = line(outer.left);
    lines[2] = line(outer.bottom);
    lines[3] = line(outer.right);
    lines[4] = line(look->inside_h);
    lines[5] = line(look->inside_v);
  } else {
    std::fill(std::begin(lines), std::end(lines), velmora_model::writer::kGridLine);
  }
  static constexpr std::string_view kSides[] = {"top", "left", "bottom", "right", "insideH", "insideV"};
  out += "<w:tblBorders>"sv;
  for (std::size_t i = 0; i < std::size(kSides); ++i) border_xml_to(out, kSides[i], lines[i]);
  out += "</w:tblBorders>"sv;
  // Padding in twentieths of a point, between 0 and 31680. Values that aren't finite become 0,
  // which also makes the comparisons below dependable.
  auto twips = [](double pt) { return std::max<std::int64_t>(0, std::isfinite(pt) ? round_units(std::min(pt, 1584.0), 20.0) : 0); };
  const double own[] = {padding.top_pt, padding.left_pt, padding.bottom_pt, padding.right_pt};
  const double style_own[] = {styled.top_pt, styled.left_pt, styled.bottom_pt, styled.right_pt};
  bool differs = false;
  // Compared in the units written, so a difference lost in rounding doesn't count. Padding equal
  // to the style's is left unsaid and goes on following the style.
  for (std::size_t i = 0; i < std::size(own); ++i) differs = differs || twips(own[i]) != twips(style_own[i]);
  // Margins as the element `element` (tblCellMar, tcMar) holding all four sides.
  auto margins_xml = [&](std::string_view element, const double (&sides)[4]) {
    static constexpr std::string_view kMarginSides[] = {"top", "left", "bottom", "right"};
    out += "<w:"sv;
    out += element;
    out += ">"sv;
    for (std::size_t i = 0; i < std::size(sides); ++i) {
      out += "<w:"sv;
      out += kMarginSides[i];
      out += " w:w=\""sv;
      append_number(out, twips(sides[i]));
      out += "\" w:type=\"dxa\"/>"sv;
    }
    out += "</w:"sv;
    out += element;
    out += ">"sv;
  };
  if (differs) margins_xml("tblCellMar", own);
  if (own_style && look->style_options) {
    // Both forms: the flags newer readers take and the value older ones do.
    const std::uint32_t bits = *look->style_options;
    char hex[8];
    // The mask keeps bits 5 to 10, so the number has at most four hex digits and fits the buffer
    // with its closing zero.
    std::snprintf(hex, sizeof hex, "%04X", bits & 0x7E0);
    out += "<w:tblLook w:val=\""sv;
    out += hex;
    out += "\""sv;
    for (const auto& [flag, bit] : kTableLookFlags) {
      out += " w:"sv;
      out += flag;
      // Each flag is written out as 1 or 0, so one that is off is stated and not left to the
      // reader's default.
      out += (bits & bit) ? "=\"1\""sv : "=\"0\""sv;
    }
    out += "/>"sv;
  }
  out += "</w:tblPr><w:tblGrid>"sv;
  for (double width : widths) {
    out += "<w:gridCol w:w=\""sv;
    // Raised to at least 1, so a very narrow column still has a width in the grid.
    append_number(out, std::max<std::int64_t>(1, round_units(width, 1.0)));
    out += "\"/>"sv;
  }
  out += "</w:tblGrid>"sv;
  // A cell spanning rows is the first of a downward merge; each row below holds a continuing
  // cell in its columns. By grid column: the rows still covered and the covering cell.
  struct Covered {
    // The number of rows below that the cell still reaches. It is kept only at the cell's first
    // column; the other columns of a wide cell stay at 0.
    std::uint32_t rows = 0;
    // Points into the table being written, which must not change while its rows are gone through.
    const TableCellData* cell = nullptr;
  };
  // Grows only when a spanning cell is met, so it may be shorter than the grid, and readers must
  // check its size.
  std::vector<Covered> covered;
  // The width of the cell starting at a grid column, in twentieths of a point.
  auto span_width = [&](std::size_t column, std::uint32_t span) {
    // Stops at the end of the grid, so a span reaching past the last column adds up only the
    // columns that exist.
    double sum = 0;
    for (std::size_t i = column; i < column + std::max<std::uint32_t>(span, 1) && i < widths.size(); ++i) sum += widths[i];
    return sum;
  };
  // Opens a cell and writes its properties in the schema's order; the cell stays open and the
  // caller must add its content and closing tag. It also serves the continuing cells of a merge,
  // which repeat the covering cell's width, span, lines and shading.
  auto cell_props = [&](const TableCellData& cell, std::string_view merge, std::size_t column) {
    out += "<w:tc><w:tcPr><w:tcW w:w=\""sv;
    append_number(out, round_units(span_width(column, cell.colspan), 1.0));
    out += "\" w:type=\"dxa\"/>"sv;
    if (cell.colspan > 1) {
      out += "<w:gridSpan w:val=\""sv;
      append_number(out, cell.colspan);
      out += "\"/>"sv;
    }
    out += merge;
    if (cell.borders) sides_xml_to(out, "tcBorders", *cell.borders);
    fill_xml_to(out, cell.background);
    if (cell.padding) {
      const double cell_own[] = {cell.padding->top_pt, cell.padding->left_pt, cell.padding->bottom_pt, cell.padding->right_pt};
      bool cell_differs = false;
      // Compared with the table's padding, not the style's, because the table's margins are what a
      // cell gets when it names none.
      for (std::size_t i = 0; i < std::size(own); ++i) cell_differs = cell_differs || twips(cell_own[i]) != twips(own[i]);
      if (cell_differs) margins_xml("tcMar", cell_own);
    }
    if (cell.vertical_align) {
      // The model's "middle" is "center" in the format. Top is the default and writes nothing.
      if (*cell.vertical_align == "middle") out += "<w:vAlign w:val=\"center\"/>"sv;
      if (*cell.vertical_align == "bottom") out += "<w:vAlign w:val=\"bottom\"/>"sv;
    }
    out += "</w:tcPr>"sv;
  };
  // Rows keep their own heights while the table has the rows it was read with.
  const bool heights = look && look->row_heights.size() == table.rows.size();
  for (std::size_t r = 0; r < table.rows.size(); ++r) {
    const auto& row = table.rows[r];
    out += "<w:tr>"sv;
    const velmora_model::writer::RowHeight* height =
        heights && std::isfinite(look->row_heights[r].height_pt) && look->row_heights[r].height_pt > 0 ? &look->row_heights[r] : nullptr;
    if (row.is_header || height) {
      out += "<w:trPr>"sv;
      if (height) {
        out += "<w:trHeight w:val=\""sv;
        // At least 1, as a height that rounds to 0 would no longer be the row's own, and at most
        // 31680.
        append_number(out, std::clamp<std::int64_t>(round_units(height->height_pt, 20.0), 1, 31680));
        out += height->exact ? "\" w:hRule=\"exact\"/>"sv : "\" w:hRule=\"atLeast\"/>"sv;
      }
      if (row.is_header) out += "<w:tblHeader/>"sv;
      out += "</w:trPr>"sv;
    }
    std::size_t column = 0;
    // Writes the continuing cells that begin at the current column. With two columns and a first
    // cell spanning two rows, the second row starts with a continuing cell in column 0, the count
    // drops to 0, and the row's own first cell lands in column 1.
    auto continuing = [&] {
      while (column < covered.size() && covered[column].rows > 0) {
        --covered[column].rows;
        cell_props(*covered[column].cell, "<w:vMerge/>", column);
        // A cell must hold at least one paragraph, even a merged one that shows nothing.
        out += "<w:p/></w:tc>"sv;
        column += std::max<std::uint32_t>(covered[column].cell->colspan, 1);
      }
    };
    for (const auto& cell : row.cells) {
      continuing();
      const std::uint32_t span = std::max<std::uint32_t>(cell.colspan, 1);
      if (cell.rowspan > 1) {
        // Entries made by the resize have 0 rows and no cell, and the test of rows keeps that null
        // pointer from being followed.
        if (covered.size() < column + 1) covered.resize(column + 1);
        // The count leaves out the current row. column moves past this cell right after, so the
        // entry is first used in the next row.
        covered[column] = {cell.rowspan - 1, &cell};
      }
      cell_props(cell, cell.rowspan > 1 ? "<w:vMerge w:val=\"restart\"/>" : "", column);
      const double cell_width = span_width(column, span);
      column += span;
      // The blocks start outside any list and get the cell's width, which a nested table then
      // shares among its own columns.
      for (const auto& b : cell.blocks) w.block(b, {}, cell_width);
      // Every cell ends with a paragraph, also after a nested table or when nothing was written.
      if (!out.ends_with("</w:p>")) out += "<w:p/>"sv;
      out += "</w:tc>"sv;
    }
    // Covered columns to the right of the row's last own cell still need their continuing cells.
    continuing();
    out += "</w:tr>"sv;
  }
  out += "</w:tbl>"sv;
}

// Writes one block of any kind. list is the place in a numbering that an item's blocks inherit,
// and width_twips is the room a table may fill; other kinds pass it on or ignore it.
void BodyWriter::block(const WriterBlock& block, ListPlace list, double width_twips) {
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, WriterBlock::Paragraph>) {
          // A list item's style is the list's.
          const bool own_style = b.style_name && list.num_id == 0 && paragraph_styles && paragraph_styles->contains(*b.style_name);
          write_paragraph(*this,
                          {b.align, own_style ? std::string_view(*b.style_name) : std::string_view(), list, false, true,
                           &b.mark_revision, &b.spacing, &b.look},
                          b.runs);
        } else if constexpr (std::is_same_v<T, WriterBlock::Heading>) {
          // Heading styles are used for levels 1 to 6; levels outside are drawn in to the nearest.
          const unsigned level = std::clamp<unsigned>(b.level, 1, 6);
          const bool own = b.style_name && paragraph_styles && paragraph_styles->contains(*b.style_name);
          const std::string style = own ? *b.style_name : "Heading" + std::to_string(level);
          // A heading in a list stays one of its items; one outside takes the outline's number.
          ListPlace place = list;
          // The outline's levels count from 0 and headings from 1, so a level 2 heading asks for
          // level 1. A heading with a style of its own is left out, as any numbering then comes
          // from that style.
          if (!own && list.num_id == 0 && outline_num_id != 0 && outline_levels && outline_levels->contains(level - 1)) {
            place = {outline_num_id, level - 1, true};
          }
          write_paragraph(*this, {b.align, style, place, false, true, &b.mark_revision, &b.spacing, &b.look}, b.runs);
        } else if constexpr (std::is_same_v<T, WriterBlock::BulletList> || std::is_same_v<T, WriterBlock::OrderedList>) {
          // A list numbered by a paragraph style of the file's own is that style's paragraphs
          // again, with the style's bullets, numbers and indents.
          const bool styled = b.style_name && list.num_id == 0 && paragraph_styles && paragraph_styles->contains(*b.style_name) &&
                              std::all_of(b.items.begin(), b.items.end(), [](const auto& item) {
                                // The size is tested before front() is used. An item with several
                                // blocks or a nested list can't be told by the style alone and
                                // needs a real numbering instance.
                                return item.size() == 1 && std::holds_alternative<WriterBlock::Paragraph>(item.front().value);
                              });
          if (styled) {
            for (const auto& item : b.items) {
              const auto& p = std::get<WriterBlock::Paragraph>(item.front().value);
              // The items get the list's style and an empty place: the numbering comes through the
              // style, and writing it on the paragraph as well would override it.
              write_paragraph(*this, {p.align, *b.style_name, {}, false, true, &p.mark_revision, &p.spacing, &p.look}, p.runs);
            }
            return;
          }
          // A nested list goes one level deeper than the list around it. The common bullet
          // numbering is the starting point, which the cases below replace.
          ListPlace inner_place{bullet_num_id, list.num_id == 0 ? 0 : list.level + 1, false};
          // An odt's list style gives its levels' bullets and indents.
          const std::map<unsigned, LevelLabel>* own_levels = nullptr;
          if (b.style_name && odf_lists) {
            if (auto it = odf_lists->find(*b.style_name); it != odf_lists->end()) own_levels = &it->second;
          }
          // A list's own look, where no list style gives one.
          const velmora_model::writer::ListLook* look = !own_levels && b.look ? &*b.look : nullptr;
          // Only called when look is set. text_twips has to follow the label's indent, since an
          // item's further paragraphs line up by it.
          auto place_look = [&](LevelLabel& label) {
            if (look->indent_pt) label.left_twips = round_units(*look->indent_pt, 20.0);
            if (look->hanging_pt) label.hanging_twips = round_units(*look->hanging_pt, 20.0);
            inner_place.text_twips = label.left_twips;
          };
          if constexpr (std::is_same_v<T, WriterBlock::BulletList>) {
            if (look) {
              // The default label is the round bullet, U+2022.
              LevelLabel label{"bullet", look->bullet.value_or("\xE2\x80\xA2"), 1};
              label.font = look->bullet_font;
              if (look->label_size_pt && std::isfinite(*look->label_size_pt) && *look->label_size_pt > 0) {
                label.size_pt = std::clamp(*look->label_size_pt, 1.0, 1638.0);
              }
              place_look(label);
              const unsigned level = std::min(inner_place.level, 8u);
              // Lists with the same look at the same level share one numbering instance. Bullets
              // don't count, so sharing can't upset anything, and a new instance is made only for
              // a new look.
              auto it = std::find_if(looked_bullet_nums.begin(), looked_bullet_nums.end(),
                                     [&](const LookedBullets& n) { return n.level == level && n.label == label; });
              if (it == looked_bullet_nums.end()) {
                it = looked_bullet_nums.insert(looked_bullet_nums.end(), {level, std::move(label), next_num_id++});
              }
              inner_place.num_id = it->num_id;
            }
            if (own_levels) {
              // One instance for each list style name, made the first time the name turns up; the
              // 0 put in by try_emplace is replaced at once.
              auto [it, fresh] = styled_bullet_nums.try_emplace(*b.style_name, 0u);
              if (fresh) it->second = next_num_id++;
              inner_place.num_id = it->second;
              if (auto own = own_levels->find(std::min(inner_place.level, 8u)); own != own_levels->end()) {
                inner_place.text_twips = own->second.left_twips;
              }
            }
          }
          if constexpr (std::is_same_v<T, WriterBlock::OrderedList>) {
            inner_place.ordered = true;
            const unsigned level = std::min(inner_place.level, 8u);
            LevelLabel label;
            if (b.format && !b.format->empty()) label.format = *b.format;
            // The percent sign stands for the number of a level counted from 1, so the outermost
            // list gets "%1." and one nested in it "%2.".
            label.text = b.level_text ? *b.level_text : "%" + std::to_string(level + 1) + ".";
            label.start = std::max<std::uint32_t>(b.start, 1);
            if (look) place_look(label);
            // The list style gives only the indents here; format, text and start stay those of the
            // list itself.
            if (own_levels) {
              if (auto own = own_levels->find(level); own != own_levels->end()) {
                label.left_twips = own->second.left_twips;
                label.hanging_twips = own->second.hanging_twips;
                inner_place.text_twips = own->second.left_twips;
              }
            }
            // A numbered list straight in a numbered one is a deeper level of its numbering, so
            // labels such as "1.1." count on from the item holding it.
            // Instances are made in increasing order.
            auto shared = std::lower_bound(ordered_nums.begin(), ordered_nums.end(), list.num_id,
                                           [](const OrderedNum& n, unsigned id) { return n.num_id < id; });
            // Joins only if that level is still free in the instance or has an equal label. A
            // second nested list with another format or start gets an instance of its own. The
            // search above also points past the end or at a larger id when nothing matches, hence
            // both tests.
            const bool joins = list.ordered && shared != ordered_nums.end() && shared->num_id == list.num_id &&
                               (!shared->levels.contains(level) || shared->levels.at(level) == label);
            if (joins) {
              inner_place.num_id = list.num_id;
              // Leaves the label already there in place when the level is taken; the test above
              // made sure the two are equal.
              shared->levels.emplace(level, std::move(label));
            } else {
              inner_place.num_id = next_num_id++;
              OrderedNum num{inner_place.num_id, level, label.start, {}};
              num.levels.emplace(level, std::move(label));
              // Appending keeps the vector sorted, as the id just taken is larger than those
              // before it. The binary search above depends on that.
              ordered_nums.push_back(std::move(num));
            }
          }
          for (const auto& item : b.items) {
            ListPlace place = inner_place;
            for (const auto& inner : item) {
              const bool list = std::holds_alternative<WriterBlock::BulletList>(inner.value) ||
                                std::holds_alternative<WriterBlock::OrderedList>(inner.value);
              // A nested list gets the list's own place, from which it works out its deeper level;
              // other blocks get the item's place, which changes once its label is shown.
              this->block(inner, list ? inner_place : place, width_twips);
              // Only the item's first paragraph shows its number; a picture floating from it
              // stands in that paragraph.
              const auto* picture = std::get_if<WriterBlock::Image>(&inner.value);
              if (!list && !(picture && picture->anchor)) place.continues = true;
            }
          }
        } else if constexpr (std::is_same_v<T, WriterBlock::Blockquote>) {
          for (const auto& inner : b.blocks) {
            if (const auto* p = std::get_if<WriterBlock::Paragraph>(&inner.value)) {
              // The file's own quote style where the saved file still has it, with the indents
              // it gives.
              const bool own = p->style_name && paragraph_styles && paragraph_styles->contains(*p->style_name);
              // The indent is added only with the fallback style Quote; with the file's own style
              // that style gives it.
              write_paragraph(*this, {p->align, own ? std::string_view(*p->style_name) : "Quote", {}, !own, true,
                                      &p->mark_revision, &p->spacing, &p->look},
                              p->runs);
            } else {
              // Lists, tables and other blocks in a quote are written as they would be outside it,
              // without the quote's style or indent.
              this->block(inner, {}, width_twips);
            }
          }
        } else if constexpr (std::is_same_v<T, WriterBlock::CodeBlock>) {
          TextMarks marks;
          marks.code = true;
          marks.font_family = "Courier New";
          marks.font_size_pt = 10;
          // The code becomes one run, and run() turns its line feeds into line breaks, so a code
          // block of many lines is still a single paragraph.
          std::vector<InlineNode> runs{InlineNode{InlineNode::Text{b.code, marks}}};
          write_paragraph(*this, {TextAlign::left, {}, {}, false, false}, runs);
        } else if constexpr (std::is_same_v<T, WriterBlock::Table>) {
          write_table(*this, b, width_twips);
        } else if constexpr (std::is_same_v<T, WriterBlock::Image>) {
          write_image(*this, b);
        } else if constexpr (std::is_same_v<T, WriterBlock::HorizontalRule>) {
          // Flushed first, so that waiting pictures and a page break come before the rule. The
          // rule itself is an empty paragraph with a line below.
          flush_break();
          out += "<w:p><w:pPr><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:color=\"94A3B8\"/></w:pBdr></w:pPr></w:p>"sv;
        } else {
          flush_break();
          // Only noted here, so that the next paragraph can carry it as a property and no empty
          // paragraph is needed. The flush before it writes out an earlier break, so two page
          // breaks in a row give two.
          pending_break = true;
        }
      },
      block.value);
}

// Writes out what is still waiting in paragraphs of its own, for blocks that can't carry it.
// Without a call to it, a page break or floating picture with no paragraph after it stays in the
// writer and is missing from the body. With nothing waiting it adds nothing, so calling it again
// does no harm.
void BodyWriter::flush_break() {
  if (!floating.empty()) out += "<w:p>" + std::exchange(floating, std::string()) + "</w:p>";
  if (std::exchange(pending_break, false)) out += "<w:p><w:r><w:br w:type=\"page\"/></w:r></w:p>"sv;
}

}  // namespace velmora_ooxml::docx::detail
