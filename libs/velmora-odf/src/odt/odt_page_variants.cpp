// The first-page and even-page headers and footers a docx keeps for its next save, turned into
// what an OpenDocument master page shows on those pages, and an odt's read into the same form.
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>

#include "odf_text.h"
#include "odt/odt_named_styles.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::detail {
namespace {

// Carries headers, footers and column layouts between the XML of a kept docx and that of an
// OpenDocument file, in both directions. Towards OpenDocument, the relationships, section
// properties and settings of the docx say which part a kind of page shows, and paragraphs() turns
// that part into text:p elements. Towards docx, master_pages() cuts the header and footer elements
// out of styles.xml, document_masters() picks the pages the text starts with, and docx_part()
// rewrites their elements as docx parts. Both directions pair fields through the one table
// kFields. The functions keep no state between calls.
constexpr std::string_view kDocxHead = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n";

using velmora_zipxml::xml::Event;
using velmora_zipxml::xml::EventKind;
using velmora_zipxml::xml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

// The fields both formats show in headers and footers: OpenDocument's element, docx's field code.
struct FieldName {
  // The local name, without the text: prefix that paragraphs() puts back. docx_part() relies on no
  // two rows of kFields sharing one; the docx side may repeat, as AUTHOR does.
  std::string_view odf;
  // The instruction as docx_part() writes it. Reading compares its first word alone, so arguments
  // and switches play no part in a match.
  std::string_view docx;
};
// The chapter shows the text of the page's last first-level heading, as Word's STYLEREF of it.
constexpr FieldName kFields[] = {
    {"page-number", "PAGE"},       {"page-count", "NUMPAGES"},     {"date", "DATE"},
    {"time", "TIME"},              {"title", "TITLE"},             {"subject", "SUBJECT"},
    {"initial-creator", "AUTHOR"}, {"author-name", "AUTHOR"},      {"file-name", "FILENAME"},
    {"chapter", "STYLEREF \"Heading 1\""},
};

// Cuts at a space, a tab or the backslash that starts a switch, so a code with no blank before its
// switch still gives its bare name. A leading blank would give an empty word, which is why
// odf_field() trims first.
std::string_view first_word(std::string_view code) { return code.substr(0, code.find_first_of(" \t\\")); }

// The OpenDocument element of a docx field code (" PAGE \\* MERGEFORMAT "), when it has one.
std::optional<std::string_view> odf_field(std::string_view code) {
  std::string word(first_word(trim(code)));
  // Field names count in either case, so " page " becomes PAGE and matches. The shift by 32
  // touches ASCII letters alone.
  for (char& c : word) c = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
  // The first matching row wins: AUTHOR gives initial-creator, since that row stands before
  // author-name.
  for (const FieldName& f : kFields) {
    if (first_word(f.docx) == word) return f.odf;
  }
  return std::nullopt;
}

// Reads a docx on/off element: its mere presence means on, and a val attribute turns it off when
// it is 0, false or off.
bool on(const Event& e) {
  const auto v = get_attr(e.tag, "val");
  return !v || (*v != "0" && *v != "false" && *v != "off");
}

// A header or footer part's paragraphs: their words, tabs and fields, each field holding the
// result it showed.
std::string paragraphs(std::string_view part) {
  std::string out;
  bool in_text = false;
  bool in_instr = false;
  bool in_run = false;
  std::string instr;
  // Code lasts from a field's begin mark to its separate mark, and words met there are dropped;
  // Result lasts from there to the end mark, and its words are output.
  enum class Field { None, Code, Result } field = Field::None;
  // It views a name in kFields, so it stays valid after the event that carried the instruction is
  // gone. It stays empty for a field with no OpenDocument counterpart, whose result then comes out
  // as plain words.
  std::string_view open_field;  // the element a field's shown result goes into
  // True at a paragraph's start because OpenDocument drops white space there. With "a", two spaces
  // and "b", the first space is written as it is and the second as a text:s element.
  bool after_space = true;
  // Each paragraph takes the writer's header style for where its words stand (see styles_xml): a
  // paragraph of a word processor's header style that sets no alignment stands at the left; one
  // converted from an OpenDocument header (no style, no alignment) keeps the reading it had.
  std::size_t p_start = 0;
  std::string align;
  bool tabbed = false;
  bool styled = false;
  auto element = [](std::string_view name, bool empty) {
    // A chapter shows the name of its first-level heading, as a style reference to it does; a
    // file name shows without its folder, as Word's does.
    std::string attrs;
    if (name == "chapter") attrs = " text:display=\"name\" text:outline-level=\"1\"";
    if (name == "file-name") attrs = " text:display=\"name-and-extension\"";
    return "<text:" + std::string(name) + attrs + (empty ? "/>" : ">");
  };
  // Does nothing when no element is open, so it can be called at the end of a field that had no
  // counterpart or no shown result.
  auto close_field = [&] {
    if (!open_field.empty()) out += "</text:" + std::string(open_field) + ">";
    open_field = {};
  };
  XmlReader reader(part);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    const bool opens = e.kind == EventKind::Start || e.kind == EventKind::Empty;
    if (e.kind == EventKind::Text || e.kind == EventKind::GeneralRef) {
      const std::string text = e.kind == EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
      // A field code may be split over several instrText runs, as " PA" and "GE ", so the pieces
      // are joined and looked up when the separate or end mark comes.
      if (in_instr) instr += text;
      if (!in_text || field == Field::Code) continue;
      // Spaces that OpenDocument would fold into one are written as space elements.
      for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        out += space ? (after_space ? "<text:s/>" : " ") : xml_escape(std::string_view(&c, 1));
        after_space = space;
      }
      continue;
    }
    if (name == "p" && e.kind == EventKind::Start) {
      // An offset rather than a pointer, since the string grows before the paragraph's end comes
      // back to this place to add the style. The style cannot be chosen earlier: a tab anywhere in
      // the paragraph decides it.
      p_start = out.size();
      out += "<text:p>";
      after_space = true;
      align.clear();
      tabbed = false;
      styled = false;
    }
    // The first alignment in the paragraph holds; a later jc does not replace it.
    if (name == "jc" && opens && align.empty()) align = get_attr(e.tag, "val").value_or("");
    if (name == "pStyle" && opens) styled = true;
    if (name == "p" && e.kind == EventKind::Empty) out += "<text:p/>";
    if (name == "p" && e.kind == EventKind::End) {
      // A tab outranks the alignment, because a tabbed line places its own pieces. So a centred
      // paragraph with a tab gets VmHfTabs, one without gets VmHfCentre, and a justified one
      // ("both") falls to VmHfLeft. With no tab, style or alignment there is no style name at all,
      // which is how docx_part() marks a paragraph that had none.
      const char* style = tabbed                                 ? "VmHfTabs"
                          : align == "center"                    ? "VmHfCentre"
                          : align == "right" || align == "end"   ? "VmHfRight"
                          : styled || !align.empty()             ? "VmHfLeft"
                                                                 : nullptr;
      // The 7 is the length of the opening tag up to its closing bracket, so the attribute lands
      // inside the tag. It must change if the text appended at the paragraph's start does.
      if (style) out.insert(p_start + 7, std::string(" text:style-name=\"") + style + "\"");
      out += "</text:p>";
    }
    if (name == "t") in_text = e.kind == EventKind::Start;
    if (name == "instrText") in_instr = e.kind == EventKind::Start;
    if (name == "r") in_run = e.kind == EventKind::Start;
    // A tab in a run; those of the paragraph's properties are its tab stops.
    if (opens && name == "tab" && in_run && !in_text) {
      out += "<text:tab/>";
      tabbed = true;
      // A space straight after a tab is kept by OpenDocument, so it may be written as a plain one.
      after_space = false;
    }
    if (opens && name == "fldSimple") {
      const auto odf = odf_field(get_attr(e.tag, "instr").value_or(""));
      if (odf) out += element(*odf, e.kind == EventKind::Empty);
      if (odf && e.kind == EventKind::Start) open_field = *odf;
      // An empty fldSimple brings no end event, so the state has to return to None here; otherwise
      // it would stay in Result for what follows.
      field = e.kind == EventKind::Empty ? Field::None : Field::Result;
    }
    if (e.kind == EventKind::End && name == "fldSimple") {
      close_field();
      field = Field::None;
    }
    if (opens && name == "fldChar") {
      const std::string type = get_attr(e.tag, "fldCharType").value_or("");
      if (type == "begin") {
        field = Field::Code;
        instr.clear();
      } else if (type == "separate") {
        // The code is complete only at this mark, so this is the earliest point where the element
        // for the result can be opened.
        const auto odf = odf_field(instr);
        if (odf) out += element(*odf, false);
        if (odf) open_field = *odf;
        field = Field::Result;
      } else if (type == "end") {
        // Still in Code means there was no separate mark and so no shown result: begin, PAGE, end
        // gives an empty text:page-number element.
        if (field == Field::Code) {
          if (const auto odf = odf_field(instr)) out += element(*odf, true);
        }
        close_field();
        field = Field::None;
      }
    }
  }
  // A part that yields no paragraph still gives one empty paragraph, so the header or footer
  // element built around it is never without content.
  return out.empty() ? "<text:p/>" : out;
}

// A master page of styles.xml: its names and its header and footer elements as written.
struct MasterPage {
  std::string name;
  std::string layout;
  std::string next;
  // Holds shown elements only; when a kind comes twice in one master page, the later one replaces
  // the earlier.
  std::map<std::string, std::string, std::less<>> parts;  // "header-first" -> element
};

// Lists the master pages in file order. Header and footer elements are copied as raw text by byte
// offsets into the input, so their inner markup and prefixes survive untouched for docx_part() to
// read.
std::vector<MasterPage> master_pages(std::string_view styles) {
  std::vector<MasterPage> out;
  XmlReader reader(styles);
  std::size_t begin = 0;
  int depth = 0;  // inside a header or footer element
  std::string part;
  for (;;) {
    // Taken before the event is read, so it is the offset of the element's opening bracket; the
    // position after the event is the end of the cut.
    const std::size_t at = reader.position();
    const Event e = reader.next();
    if (e.kind == EventKind::Eof || e.kind == EventKind::Error) break;
    const std::string_view name = e.tag.local_name();
    if (depth > 0) {
      if (e.kind == EventKind::Start) ++depth;
      // A hidden element leaves the part name empty: its content is still walked to keep the depth
      // right, but nothing is stored. Empty elements inside do not change the depth, as they have
      // no end event.
      if (e.kind == EventKind::End && --depth == 0 && !part.empty()) {
        out.back().parts[part] = std::string(styles.substr(begin, reader.position() - begin));
      }
      continue;
    }
    if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && name == "master-page") {
      out.push_back({get_attr(e.tag, "name").value_or(""), get_attr(e.tag, "page-layout-name").value_or(""),
                     get_attr(e.tag, "next-style-name").value_or(""), {}});
      continue;
    }
    const bool hf = name == "header" || name == "footer" || name == "header-left" || name == "footer-left" ||
                    name == "header-first" || name == "footer-first";
    if (out.empty() || !hf || (e.kind != EventKind::Start && e.kind != EventKind::Empty)) continue;
    // One that is not shown is as good as none.
    const bool shown = get_attr(e.tag, "display") != std::optional<std::string>("false");
    if (e.kind == EventKind::Empty) {
      if (shown) out.back().parts[std::string(name)] = std::string(styles.substr(at, reader.position() - at));
    } else {
      part = shown ? std::string(name) : std::string();
      begin = at;
      depth = 1;
    }
  }
  return out;
}

// The result points into the given vector, so that vector must outlive it and not change
// meanwhile. Null when no page has the name; the first one when several do.
const MasterPage* find_master(const std::vector<MasterPage>& masters, std::string_view name) {
  for (const MasterPage& m : masters) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

// The master page a paragraph or table style starts, looked up through the styles it stands on.
std::string style_master(std::string_view content, std::string_view styles, std::string style) {
  // The limit ends a chain of parents that loops back on itself, such as A on B on A. A style
  // found in neither file leaves the parent empty, which ends the climb as well.
  for (int hops = 0; hops < 16 && !style.empty(); ++hops) {
    std::string parent;
    bool found = false;
    // The document's own automatic styles come before the named ones of styles.xml, so on a shared
    // name the one in content wins.
    for (std::string_view xml : {content, styles}) {
      XmlReader reader(xml);
      for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
        // Styles stand ahead of the body, so stopping here spares a walk through the whole text.
        // The search then moves on to styles.xml.
        if (e.kind == EventKind::Start && e.tag.local_name() == "body") break;
        if ((e.kind != EventKind::Start && e.kind != EventKind::Empty) || e.tag.local_name() != "style") continue;
        if (get_attr(e.tag, "name") != std::optional<std::string>(style)) continue;
        // An attribute that is present but empty also ends the climb; document_masters() then
        // falls back as if no page had been named.
        if (auto master = get_attr(e.tag, "master-page-name")) return *master;
        parent = get_attr(e.tag, "parent-style-name").value_or("");
        found = true;
        break;
      }
      if (found) break;
    }
    style = parent;
  }
  return {};
}

// The docx form of one OpenDocument header or footer element: its paragraphs' words, tabs, line
// breaks and fields, each field with the result it showed.
// `aligns`: the alignment of the element's paragraph styles (odf_paragraph_aligns of their part).
std::string docx_part(std::string_view element, bool header,
                      const std::unordered_map<std::string, velmora_model::writer::TextAlign>& aligns) {
  const std::string root = header ? "hdr" : "ftr";
  std::string body;
  std::string run_text;
  // Writes the gathered words as one run. It has to come before a tab, a break, a field or the
  // paragraph's end goes into the body, or the words would land after it.
  auto flush = [&] {
    if (!run_text.empty()) body += "<w:r><w:t xml:space=\"preserve\">" + xml_escape(run_text) + "</w:t></w:r>";
    run_text.clear();
  };
  // The number of open paragraphs and headings. Only the outermost opens and closes a w:p; the
  // text of one nested in it joins it.
  int paragraph = 0;
  int skipped = 0;  // inside a drawing, note or comment
  std::optional<std::string_view> field;
  std::string shown;
  bool after_space = false;
  XmlReader reader(element);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    const bool opens = e.kind == EventKind::Start || e.kind == EventKind::Empty;
    if (skipped > 0) {
      if (e.kind == EventKind::Start) ++skipped;
      if (e.kind == EventKind::End) --skipped;
      continue;
    }
    if (e.kind == EventKind::Text || e.kind == EventKind::GeneralRef) {
      if (paragraph == 0) continue;
      const std::string text = e.kind == EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
      std::string& into = field ? shown : run_text;
      // White space runs show as one space.
      for (char c : text) {
        const bool space = c == ' ' || c == '\t' || c == '\n' || c == '\r';
        if (space && after_space) continue;
        into += space ? ' ' : c;
        after_space = space;
      }
      continue;
    }
    if (name == "p" || name == "h") {
      // The increment is part of the test, so a nested start is still counted although it fails
      // the comparison and passes through the branches below. The decrement at the end works the
      // same way; reordering these conditions would upset the count.
      if (e.kind == EventKind::Start && paragraph++ == 0) {
        const auto style = get_attr(e.tag, "style-name");
        // Positions are in twentieths of a point: 4513 is 225.65 pt, and the right stop at 9026 is
        // twice that. They sit in the paragraph's properties, outside a run, so paragraphs() does
        // not take them for typed tabs.
        body += "<w:p><w:pPr><w:tabs><w:tab w:val=\"center\" w:pos=\"4513\"/><w:tab w:val=\"right\" w:pos=\"9026\"/>"
                "</w:tabs>";
        // A paragraph without a style says nothing of its place (this program's older output).
        if (const auto style = get_attr(e.tag, "style-name")) {
          using velmora_model::writer::TextAlign;
          const auto found = aligns.find(*style);
          // A named style with no known alignment is written as left, explicitly. On the way back
          // that jc is what gives the paragraph VmHfLeft instead of no style.
          const TextAlign align = found == aligns.end() ? TextAlign::left : found->second;
          body += align == TextAlign::center  ? "<w:jc w:val=\"center\"/>"
                  : align == TextAlign::right ? "<w:jc w:val=\"right\"/>"
                                              : "<w:jc w:val=\"left\"/>";
        }
        body += "</w:pPr>";
        // White space at the start of a paragraph does not show, so the first spaces are folded
        // away.
        after_space = true;
      } else if (e.kind == EventKind::End && --paragraph == 0) {
        flush();
        body += "</w:p>";
      } else if (e.kind == EventKind::Empty && paragraph == 0) {
        body += "<w:p/>";
      }
      continue;
    }
    if (paragraph == 0) continue;
    if (e.kind == EventKind::Start && (name == "frame" || name == "custom-shape" || name == "note" || name == "annotation")) {
      skipped = 1;
      continue;
    }
    // Any end tag inside an open field comes here, but only the field's own closes it, so a span
    // within the result is passed over. After the reset the loop goes on, and the name test keeps
    // the emptied optional from being read again; that holds as long as OpenDocument names in
    // kFields are unique.
    if (field && e.kind == EventKind::End) {
      for (const FieldName& f : kFields) {
        if (f.odf != name || f.odf != *field) continue;
        body += "<w:fldSimple w:instr=\" " + xml_escape(f.docx) + " \"><w:r><w:t xml:space=\"preserve\">" +
                xml_escape(shown) + "</w:t></w:r></w:fldSimple>";
        field.reset();
      }
      continue;
    }
    // While a field is open its text alone counts; elements inside it, such as tabs, are dropped.
    if (!opens || field) continue;
    if (name == "s") {
      // A missing or unreadable count means one space. The cap of 1000 keeps a huge count in the
      // file from filling memory.
      const auto c = parse_u32(get_attr(e.tag, "c").value_or("1")).value_or(1);
      run_text.append(std::min<std::uint32_t>(c, 1000), ' ');
      after_space = true;
    } else if (name == "tab" || name == "line-break") {
      flush();
      body += name == "tab" ? "<w:r><w:tab/></w:r>" : "<w:r><w:br/></w:r>";
      // Space after a line break starts a new line and folds away, while space after a tab is
      // kept.
      after_space = name == "line-break";
    } else {
      for (const FieldName& f : kFields) {
        if (f.odf != name) continue;
        flush();
        if (e.kind == EventKind::Empty) {
          body += "<w:fldSimple w:instr=\" " + xml_escape(f.docx) + " \"/>";
        } else {
          field = f.odf;
          // From here text goes to the field's result instead of the run, until the field's end
          // tag writes both the code and that result.
          shown.clear();
        }
        after_space = false;
      }
    }
  }
  // A docx header or footer must hold at least one block, so an empty element, or the empty string
  // passed for a missing one, becomes one empty paragraph.
  if (body.empty()) body = "<w:p/>";
  return std::string(kDocxHead) + "<w:" + root + " xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">" +
         body + "</w:" + root + ">";
}

}  // namespace

std::string master_layout(std::string_view styles, std::string_view master) {
  const std::vector<MasterPage> masters = master_pages(styles);
  const MasterPage* m = find_master(masters, master);
  return m ? m->layout : std::string();
}

OdtMasters document_masters(std::string_view styles, std::string_view content) {
  const std::vector<MasterPage> masters = master_pages(styles);
  OdtMasters out;
  // The body's first paragraph or table names the master page it starts, if any.
  std::string first_style;
  {
    XmlReader reader(content);
    bool in_text = false;
    for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
      if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
      const std::string_view name = e.tag.local_name();
      // The full name is compared because the local name "text" alone could belong to another
      // namespace.
      if (name == "text" && e.tag.name == "office:text") {
        in_text = true;
        continue;
      }
      if (!in_text) continue;
      if (name == "p" || name == "h" || name == "table") {
        first_style = get_attr(e.tag, "style-name").value_or("");
        break;
      }
    }
  }
  std::string name = first_style.empty() ? std::string() : style_master(content, styles, first_style);
  const MasterPage* master = name.empty() ? nullptr : find_master(masters, name);
  // The order of choice is the page named by the first paragraph's style, then "Standard", then
  // the first page in the file. Only a file with no master page returns empty names.
  if (!master) master = find_master(masters, "Standard");
  if (!master && !masters.empty()) master = &masters.front();
  if (!master) return out;
  out.body = master->name;
  out.layout = master->layout;
  // A first page of its own style hands the pages after it to the next style.
  if (!master->next.empty() && master->next != master->name) {
    // One step is followed. If the first paragraph starts "First Page" and its next style is
    // "Standard", then first is "First Page" while body and layout come from "Standard". A next
    // style that does not exist leaves the starting page as the body.
    if (const MasterPage* next = find_master(masters, master->next)) {
      out.first = master->name;
      out.body = next->name;
      out.layout = next->layout;
    }
  }
  return out;
}

std::vector<velmora_model::common::PassthroughPart> odf_page_variants_as_docx(std::string_view styles,
                                                                            std::string_view content,
                                                                            bool records_changes) {
  const std::vector<MasterPage> masters = master_pages(styles);
  const OdtMasters chosen = document_masters(styles, content);
  const MasterPage* body = find_master(masters, chosen.body);
  if (!body) return {};
  const MasterPage* first = chosen.first.empty() ? nullptr : find_master(masters, chosen.first);
  // The stored element of that kind, or nothing when the page is null or lacks it.
  auto part_of = [](const MasterPage* m, const std::string& kind) -> std::optional<std::string> {
    if (!m) return std::nullopt;
    auto it = m->parts.find(kind);
    if (it == m->parts.end()) return std::nullopt;
    return it->second;
  };
  const bool title_page = first || part_of(body, "header-first") || part_of(body, "footer-first");
  // Either a left header or a left footer is enough, because the docx setting for even pages
  // covers headers and footers together.
  const bool even_pages = part_of(body, "header-left") || part_of(body, "footer-left");
  if (!title_page && !even_pages) return {};
  // Left pages share what they have no own part for; a first page of its own shows nothing there.
  struct Wanted {
    bool header;
    const char* type;
    // Always filled below, with an empty string for a part that is missing, so the dereference
    // when the parts are written holds.
    std::optional<std::string> element;
  };
  std::vector<Wanted> wanted;
  for (const bool header : {true, false}) {
    const std::string kind = header ? "header" : "footer";
    if (even_pages) wanted.push_back({header, "even", part_of(body, kind + "-left").value_or(part_of(body, kind).value_or(""))});
    if (title_page) {
      // A separate first page shows its ordinary header, whereas a shared master page shows its
      // header-first element. Whatever is missing becomes an empty part, so the first page does
      // not pick up the header of the others.
      wanted.push_back({header, "first", part_of(first ? first : body, first ? kind : kind + "-first").value_or("")});
    }
  }
  std::vector<velmora_model::common::PassthroughPart> out;
  std::string refs;
  const auto aligns = odt::odf_paragraph_aligns(styles);
  std::string rels =
      std::string(kDocxHead) + "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">";
  unsigned n = 0;
  for (const Wanted& w : wanted) {
    // One counter numbers headers and footers alike. With both even and first pages the parts are
    // header1 (even), header2 (first), footer3 (even) and footer4 (first), with ids rId1 to rId4
    // tying each reference to its relationship.
    ++n;
    const std::string stem = w.header ? "header" : "footer";
    const std::string id = "rId" + std::to_string(n);
    const std::string target = stem + std::to_string(n) + ".xml";
    out.push_back({"word/" + target, velmora_json::base64_encode(docx_part(*w.element, w.header, aligns))});
    rels += "<Relationship Id=\"" + id +
            "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/" + stem + "\" Target=\"" +
            target + "\"/>";
    refs += "<w:" + stem + "Reference w:type=\"" + w.type + "\" r:id=\"" + id + "\"/>";
  }
  rels += "</Relationships>";
  const std::string section =
      std::string(kDocxHead) +
      "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
      "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body><w:sectPr>" +
      refs + (title_page ? "<w:titlePg/>" : "") + "</w:sectPr></w:body></w:document>";
  out.push_back({"word/document.xml", velmora_json::base64_encode(section)});
  out.push_back({"word/_rels/document.xml.rels", velmora_json::base64_encode(rels)});
  // Without this setting the even references would have no effect. The flag for recording changes
  // is written only here, beside the even-page one.
  if (even_pages) {
    out.push_back({"word/settings.xml",
                   velmora_json::base64_encode(std::string(kDocxHead) +
                                               "<w:settings xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\">"
                                               "<w:evenAndOddHeaders/>" +
                                               (records_changes ? "<w:trackRevisions/>" : "") + "</w:settings>")});
  }
  return out;
}

std::vector<velmora_model::common::PassthroughPart> odf_page_fields_as_docx(std::string_view styles, std::string_view content,
                                                                          const std::vector<velmora_model::common::PassthroughPart>& taken) {
  const std::vector<MasterPage> masters = master_pages(styles);
  const MasterPage* body = find_master(masters, document_masters(styles, content).body);
  std::optional<std::unordered_map<std::string, velmora_model::writer::TextAlign>> aligns;
  std::vector<velmora_model::common::PassthroughPart> out;
  if (!body) return out;
  // The body's first (the writers take the first part that reads the same), then those of the
  // other page styles the text turns to, which start sections of their own.
  std::vector<const MasterPage*> shown = {body};
  for (const MasterPage& m : masters) {
    // The search runs over raw XML, so the name is escaped the way it stands in an attribute.
    const std::string named = "style:master-page-name=\"" + xml_escape(m.name) + "\"";
    if (&m != body && (content.find(named) != std::string_view::npos || styles.find(named) != std::string_view::npos)) {
      shown.push_back(&m);
    }
  }
  for (const MasterPage* master : shown) {
    for (const bool header : {true, false}) {
      const auto it = master->parts.find(header ? "header" : "footer");
      if (it == master->parts.end()) continue;
      // Only a field beyond the page number says more than the model's texts.
      bool fields = false;
      XmlReader reader(it->second);
      for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error && !fields; e = reader.next()) {
        if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
        // "Page 3" with only a page number is not kept, but "Page 3 of 9" is, for its page-count
        // field.
        for (const FieldName& f : kFields) fields = fields || (f.odf != "page-number" && f.odf == e.tag.local_name());
      }
      if (!fields) continue;
      // Read once, and only for a part that is kept.
      if (!aligns) aligns = odt::odf_paragraph_aligns(styles);
      const std::string stem = header ? "word/header" : "word/footer";
      // Takes the lowest free number: with header1.xml and header2.xml in use the new part is
      // header3.xml. Both the caller's parts and those added here are checked. No relationship is
      // written, since kept_header_footer_paragraphs() finds these parts by path alone.
      for (unsigned n = 1;; ++n) {
        std::string path = stem + std::to_string(n) + ".xml";
        const auto used = [&](const auto& parts) {
          return std::any_of(parts.begin(), parts.end(), [&](const auto& p) { return p.path == path; });
        };
        if (used(taken) || used(out)) continue;
        out.push_back({std::move(path), velmora_json::base64_encode(docx_part(it->second, header, *aligns))});
        break;
      }
    }
  }
  return out;
}

std::optional<std::string> kept_header_footer_paragraphs(const std::vector<velmora_model::common::PassthroughPart>& parts,
                                                         bool header, const velmora_model::writer::HeaderFooter& hf) {
  const std::string_view prefix = header ? "word/header" : "word/footer";
  for (const auto& part : parts) {
    const std::string_view path = part.path;
    // Accepts files directly under word/ whose name starts with header or footer; a further slash
    // after the prefix rules out deeper folders.
    if (!path.starts_with(prefix) || !path.ends_with(".xml") || path.find('/', prefix.size()) != std::string_view::npos) continue;
    const auto xml = kept(parts, path);
    if (!xml) continue;
    std::string odf = paragraphs(*xml);
    const std::string element = header ? "header" : "footer";
    const std::string sheet = "<office:document-styles><office:master-styles><style:master-page><style:" + element + ">" + odf +
                              "</style:" + element + "></style:master-page></office:master-styles></office:document-styles>";
    velmora_model::common::PageSetup page;
    velmora_model::writer::HeaderFooter read_header;
    velmora_model::writer::HeaderFooter read_footer;
    // The converted paragraphs go through the same reader that fills the model from an odt, so
    // both sides of the comparison have been read alike. The page setup it also fills is thrown
    // away.
    odt::parse_odt_styles_xml(sheet, page, read_header, read_footer, "", "");
    if (velmora_model::writer::same_words(header ? read_header : read_footer, hf)) return odf;
  }
  return std::nullopt;
}

std::vector<PageVariants> docx_section_page_variants(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  // Even pages turned on with no header of their own show an empty one: with no section kept,
  // the settings alone say so.
  const std::string section = kept(parts, "word/document.xml").value_or("");
  std::map<std::string, std::string> targets;
  if (const auto rels = kept(parts, "word/_rels/document.xml.rels")) {
    XmlReader reader(*rels);
    for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
      if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "Relationship") {
        auto id = get_attr(e.tag, "Id");
        auto target = get_attr(e.tag, "Target");
        // An external target is not a part of the package. The others are brought to the path form
        // of kept parts: "header1.xml" and "/word/header1.xml" both become "word/header1.xml".
        if (id && target && get_attr(e.tag, "TargetMode") != std::optional<std::string>("External")) {
          const std::string_view t = *target;
          targets.emplace(*id, t.starts_with("/") ? std::string(t.substr(1)) : "word/" + std::string(t));
        }
      }
    }
  }
  // The sections the reader kept hold only these references and the first-page flag, in order:
  // the document's pages are the last one's.
  struct Section {
    std::map<std::string, std::string> refs;  // "header first" -> part
    bool title_page = false;
  };
  std::vector<Section> sections;
  XmlReader reader(section);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    // A reference belongs to the latest section opened, and elements ahead of the first one are
    // ignored.
    if (name == "sectPr") sections.emplace_back();
    if (sections.empty()) continue;
    if (name == "titlePg") sections.back().title_page = on(e);
    if (name != "headerReference" && name != "footerReference") continue;
    auto type = get_attr(e.tag, "type");
    auto id = get_attr(e.tag, "id");
    if (!type || !id) continue;
    // A reference to an unknown id is dropped, so its page kind is treated as having no part and
    // shows an empty header or footer.
    if (auto it = targets.find(*id); it != targets.end()) {
      sections.back().refs[std::string(name == "headerReference" ? "header " : "footer ") + *type] = it->second;
    }
  }
  // Guarantees at least one entry, which docx_page_variants() needs when it takes the last.
  if (sections.empty()) sections.emplace_back();
  bool even_pages = false;
  if (const auto settings = kept(parts, "word/settings.xml")) {
    XmlReader settings_reader(*settings);
    for (Event e = settings_reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = settings_reader.next()) {
      if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "evenAndOddHeaders") {
        // The setting belongs to the whole document, so it adds left-page elements to each
        // section, whereas the first-page flag is the section's own.
        even_pages = on(e);
      }
    }
  }
  // A page kind the file shows with no part of its own shows an empty one.
  std::vector<PageVariants> out;
  for (const Section& kept_section : sections) {
    auto variant = [&](std::string_view kind, std::string_view type, std::string_view element) -> std::string {
      std::string body = "<text:p/>";
      if (auto it = kept_section.refs.find(std::string(kind) + " " + std::string(type)); it != kept_section.refs.end()) {
        if (auto xml = kept(parts, it->second)) body = paragraphs(*xml);
      }
      return "<style:" + std::string(element) + ">" + body + "</style:" + std::string(element) + ">";
    };
    PageVariants& v = out.emplace_back();
    if (even_pages) {
      v.header += variant("header", "even", "header-left");
      v.footer += variant("footer", "even", "footer-left");
    }
    if (kept_section.title_page) {
      v.header += variant("header", "first", "header-first");
      v.footer += variant("footer", "first", "footer-first");
    }
  }
  return out;
}

std::vector<KeptColumns> docx_section_columns(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  std::vector<KeptColumns> out;
  const auto section = kept(parts, "word/document.xml");
  if (!section) return out;
  // A length in twentieths of a point as points; nothing for one that is not a sane length.
  auto twips = [](const std::optional<std::string>& v) -> std::optional<double> {
    if (!v) return std::nullopt;
    char* end = nullptr;
    const double n = std::strtod(v->c_str(), &end);
    // 31680 twentieths are 1584 pt. Text that does not start with a number, a negative value or
    // anything above that counts as no length.
    if (end == v->c_str() || !std::isfinite(n) || n < 0 || n > 31680) return std::nullopt;
    return n / 20.0;
  };
  // Carries the choice of the last cols element to its col children. It starts true, so widths are
  // ignored until a cols element asks for them.
  bool alike = true;
  XmlReader reader(*section);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == EventKind::End) {
      // The widths hold only when there is one for each column; three widths for a count of two
      // are dropped with their gaps, leaving columns alike.
      if (name == "cols" && !out.empty() && !alike && out.back().widths_pt.size() != out.back().count) {
        out.back().widths_pt.clear();
        out.back().gaps_pt.clear();
      }
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    if (name == "sectPr") {
      out.emplace_back();
    } else if (name == "cols" && !out.empty()) {
      const auto num = get_attr(e.tag, "num");
      KeptColumns& k = out.back();
      k = {};
      // A missing number means one column and unreadable text means 0; the clamp keeps a negative
      // or huge number from becoming a runaway count.
      k.count = num ? static_cast<unsigned>(std::clamp(std::atoi(num->c_str()), 0, 64)) : 1;
      k.gap_pt = twips(get_attr(e.tag, "space")).value_or(36.0);
      const auto equal = get_attr(e.tag, "equalWidth");
      // Separate widths need an explicit equalWidth of 0, false or off; without the attribute the
      // columns are alike.
      alike = !(equal && (*equal == "0" || *equal == "false" || *equal == "off"));
    } else if (name == "col" && !out.empty() && !alike) {
      KeptColumns& k = out.back();
      const auto w = twips(get_attr(e.tag, "w"));
      if (!w || *w <= 0) {
        alike = true;  // a column without a width: the count alone holds
        k.widths_pt.clear();
        k.gaps_pt.clear();
        continue;
      }
      k.widths_pt.push_back(*w);
      // Widths and gaps grow in step, which lets odf_columns_xml() index both after checking just
      // the widths. A column without its own gap takes the section's.
      k.gaps_pt.push_back(twips(get_attr(e.tag, "space")).value_or(k.gap_pt));
    }
  }
  for (KeptColumns& k : out) {
    // Nothing follows the last column, so gaps of 36, 36 and 36 become 36, 36 and 0.
    if (!k.gaps_pt.empty()) k.gaps_pt.back() = 0;
  }
  return out;
}

std::string odf_columns_xml(unsigned count, const KeptColumns* kept, std::string_view gap) {
  const std::string n = std::to_string(count);
  // When the count differs from the kept one, the kept widths and gap no longer describe these
  // columns, so the caller's gap is used.
  if (!kept || kept->count != count) return "<style:columns fo:column-count=\"" + n + "\" fo:column-gap=\"" + std::string(gap) + "\"/>";
  if (kept->widths_pt.size() != count) {
    return "<style:columns fo:column-count=\"" + n + "\" fo:column-gap=\"" + pt_to_cm(kept->gap_pt) + "\"/>";
  }
  // Each column's share holds its text and half of the gaps on either side of it. No gap of the
  // whole: LibreOffice takes one for columns alike.
  std::string out = "<style:columns fo:column-count=\"" + n + "\">";
  // Widths of 200 and 250 pt with a gap of 36 give shares of (200 + 18) * 20 = 4360 and (250 + 18)
  // * 20 = 5360, with an indent of 18 pt on the inner sides. Together they make 9720 twentieths,
  // or 486 pt, the full 200 + 36 + 250.
  for (unsigned i = 0; i < count; ++i) {
    const double start = i == 0 ? 0 : kept->gaps_pt[i - 1] / 2;
    const double end = i + 1 == count ? 0 : kept->gaps_pt[i] / 2;
    out += "<style:column style:rel-width=\"" + std::to_string(std::lround((kept->widths_pt[i] + start + end) * 20)) +
           "*\" fo:start-indent=\"" + pt_to_cm(start) + "\" fo:end-indent=\"" + pt_to_cm(end) + "\"/>";
  }
  return out + "</style:columns>";
}

std::optional<std::string> odf_page_columns_as_docx(std::string_view styles, std::string_view content, double text_width_pt) {
  const std::string layout = document_masters(styles, content).layout;
  if (layout.empty()) return std::nullopt;
  return odf_columns_as_docx(styles, "page-layout", layout, text_width_pt);
}

std::optional<std::string> odf_columns_as_docx(std::string_view xml, std::string_view element, std::string_view style,
                                               double text_width_pt) {
  using velmora_zipxml::xml_utils::parse_odf_length_pt;
  // A length that is missing, unreadable, negative or 1584 pt and more counts as 0.
  auto length = [](const Event& e, std::string_view name) {
    const auto v = get_attr(e.tag, name);
    const auto pt = v ? parse_odf_length_pt(*v) : std::nullopt;
    return pt && std::isfinite(*pt) && *pt >= 0 && *pt < 1584 ? *pt : 0.0;
  };
  bool in_layout = false;
  unsigned count = 0;
  double gap = 0;
  bool given_gap = false;
  struct Column {
    double rel, start, end;
  };
  std::vector<Column> columns;
  XmlReader reader(xml);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (name == element) {
      // Reading stops at the end of the matching element, so columns of later ones cannot leak in.
      // An empty element of that name has none and is not entered.
      if (e.kind == EventKind::End && in_layout) break;
      in_layout = e.kind == EventKind::Start && get_attr(e.tag, "name") == std::optional<std::string>(style);
      continue;
    }
    if (!in_layout || (e.kind != EventKind::Start && e.kind != EventKind::Empty)) continue;
    if (name == "columns") {
      const auto n = get_attr(e.tag, "column-count");
      // Counts above 3 are written as 3. A longer column list then no longer matches the count, so
      // the widths are left out and the columns go out alike.
      count = n ? static_cast<unsigned>(std::clamp(std::atoi(n->c_str()), 0, 3)) : 0;
      gap = length(e, "column-gap");
      // A gap of the whole makes the columns alike, whatever widths follow (as LibreOffice
      // lays them out).
      given_gap = get_attr(e.tag, "column-gap").has_value();
    } else if (name == "column" && count >= 2) {
      const auto rel = get_attr(e.tag, "rel-width");
      // The number is read up to the star, so "4360*" gives 4360.
      const double r = rel ? std::strtod(rel->c_str(), nullptr) : 0;
      columns.push_back({std::isfinite(r) && r > 0 ? r : 0, length(e, "start-indent"), length(e, "end-indent")});
    }
  }
  if (count < 2) return std::nullopt;
  auto twips = [](double pt) { return std::to_string(std::lround(pt * 20)); };
  double shares = 0;
  for (const Column& c : columns) shares += c.rel;
  std::vector<double> widths;
  // Turns shares back into text widths, undoing odf_columns_xml(): over 486 pt, 4360 of 9720 is
  // 218 pt, less the 18 pt indent is 200; 5360 is 268 pt, less 18 is 250. A column without a share
  // comes out at zero or below, and the columns are then treated as alike.
  if (columns.size() == count && shares > 0 && text_width_pt > 0) {
    for (const Column& c : columns) widths.push_back(c.rel / shares * text_width_pt - c.start - c.end);
  }
  // Columns of the same width with the same gaps between them are alike.
  bool alike = given_gap || widths.empty() || std::any_of(widths.begin(), widths.end(), [](double w) { return w <= 0; });
  if (!alike) {
    alike = true;
    for (unsigned i = 0; i < count; ++i) {
      // Half a point of slack absorbs the rounding of lengths written in centimetres and of
      // whole-number shares.
      alike = alike && std::abs(widths[i] - widths[0]) < 0.5;
      if (i + 1 < count) alike = alike && std::abs(columns[i].end + columns[i + 1].start - (columns[0].end + columns[1].start)) < 0.5;
    }
    // Without a column-gap the gap is still 0 here, so it is taken from the indents that meet
    // between the first two columns.
    if (alike) gap = columns[0].end + columns[1].start;
  }
  std::string out = "<w:cols w:num=\"" + std::to_string(count) + "\" w:space=\"" + twips(gap) + "\"";
  if (alike) return out + "/>";
  out += " w:equalWidth=\"0\">";
  // For the 200 and 250 pt columns this writes widths of 4000 and 5000 with a space of 720 after
  // the first. The last column gets no space, as nothing follows it.
  for (unsigned i = 0; i < count; ++i) {
    out += "<w:col w:w=\"" + twips(widths[i]) + "\"";
    if (i + 1 < count) out += " w:space=\"" + twips(columns[i].end + columns[i + 1].start) + "\"";
    out += "/>";
  }
  return out + "</w:cols>";
}

PageVariants docx_page_variants(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  // The last section describes the document's own pages. The list always has an entry, even when
  // no section was kept.
  return docx_section_page_variants(parts).back();
}

}  // namespace velmora_odf::detail
