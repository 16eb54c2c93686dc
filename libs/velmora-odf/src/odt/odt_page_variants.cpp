// The first-page and even-page headers and footers a docx keeps for its next save, turned into
// what an OpenDocument master page shows on those pages.
#include <map>

#include "odf_text.h"
#include "odt/odt_named_styles.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::detail {
namespace {

using velmora_zipxml::xml::Event;
using velmora_zipxml::xml::EventKind;
using velmora_zipxml::xml::XmlReader;
using velmora_zipxml::xml_utils::decode_general_ref;
using velmora_zipxml::xml_utils::decode_text;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

bool on(const Event& e) {
  const auto v = get_attr(e.tag, "val");
  return !v || (*v != "0" && *v != "false" && *v != "off");
}

// A header or footer part's paragraphs: their words, tabs and page numbers. A field's shown
// result is left out where the field itself is written (a page number).
std::string paragraphs(std::string_view part) {
  std::string out;
  bool in_text = false;
  bool in_instr = false;
  std::string instr;
  enum class Field { None, Code, Result } field = Field::None;
  bool page_field = false;
  auto is_page = [](std::string_view code) {
    const std::string_view t = trim(code);
    return t == "PAGE" || t.starts_with("PAGE ");
  };
  XmlReader reader(part);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    const bool opens = e.kind == EventKind::Start || e.kind == EventKind::Empty;
    if (e.kind == EventKind::Text || e.kind == EventKind::GeneralRef) {
      const std::string text = e.kind == EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
      if (in_instr) instr += text;
      if (in_text && !(field == Field::Result && page_field) && field != Field::Code) out += xml_escape(text);
      continue;
    }
    if (name == "p" && e.kind == EventKind::Start) out += "<text:p>";
    if (name == "p" && e.kind == EventKind::Empty) out += "<text:p/>";
    if (name == "p" && e.kind == EventKind::End) out += "</text:p>";
    if (name == "t") in_text = e.kind == EventKind::Start;
    if (name == "instrText") in_instr = e.kind == EventKind::Start;
    if (opens && name == "tab" && !in_text) out += "<text:tab/>";
    if (opens && name == "fldSimple" && is_page(get_attr(e.tag, "instr").value_or(""))) {
      out += "<text:page-number/>";
      page_field = true;
      field = Field::Result;
      if (e.kind == EventKind::Empty) field = Field::None;
    }
    if (e.kind == EventKind::End && name == "fldSimple") field = Field::None;
    if (opens && name == "fldChar") {
      const std::string type = get_attr(e.tag, "fldCharType").value_or("");
      if (type == "begin") {
        field = Field::Code;
        instr.clear();
      } else if (type == "separate") {
        page_field = is_page(instr);
        if (page_field) out += "<text:page-number/>";
        field = Field::Result;
      } else if (type == "end") {
        if (field == Field::Code && is_page(instr)) out += "<text:page-number/>";
        field = Field::None;
      }
    }
  }
  return out.empty() ? "<text:p/>" : out;
}

}  // namespace

PageVariants docx_page_variants(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  const auto section = kept(parts, "word/document.xml");
  if (!section) return {};
  std::map<std::string, std::string> targets;
  if (const auto rels = kept(parts, "word/_rels/document.xml.rels")) {
    XmlReader reader(*rels);
    for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
      if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "Relationship") {
        auto id = get_attr(e.tag, "Id");
        auto target = get_attr(e.tag, "Target");
        if (id && target && get_attr(e.tag, "TargetMode") != std::optional<std::string>("External")) {
          const std::string_view t = *target;
          targets.emplace(*id, t.starts_with("/") ? std::string(t.substr(1)) : "word/" + std::string(t));
        }
      }
    }
  }
  // The section the reader kept holds only these references and the first-page flag.
  std::map<std::string, std::string> refs;  // "header first" -> part
  bool title_page = false;
  XmlReader reader(*section);
  for (Event e = reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = reader.next()) {
    if (e.kind != EventKind::Start && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "titlePg") title_page = on(e);
    if (name != "headerReference" && name != "footerReference") continue;
    auto type = get_attr(e.tag, "type");
    auto id = get_attr(e.tag, "id");
    if (!type || !id) continue;
    if (auto it = targets.find(*id); it != targets.end()) {
      refs[std::string(name == "headerReference" ? "header " : "footer ") + *type] = it->second;
    }
  }
  bool even_pages = false;
  if (const auto settings = kept(parts, "word/settings.xml")) {
    XmlReader settings_reader(*settings);
    for (Event e = settings_reader.next(); e.kind != EventKind::Eof && e.kind != EventKind::Error; e = settings_reader.next()) {
      if ((e.kind == EventKind::Start || e.kind == EventKind::Empty) && e.tag.local_name() == "evenAndOddHeaders") {
        even_pages = on(e);
      }
    }
  }
  // A page kind the file shows with no part of its own shows an empty one.
  auto variant = [&](std::string_view kind, std::string_view type, std::string_view element) -> std::string {
    std::string body = "<text:p/>";
    if (auto it = refs.find(std::string(kind) + " " + std::string(type)); it != refs.end()) {
      if (auto xml = kept(parts, it->second)) body = paragraphs(*xml);
    }
    return "<style:" + std::string(element) + ">" + body + "</style:" + std::string(element) + ">";
  };
  PageVariants out;
  if (even_pages) {
    out.header += variant("header", "even", "header-left");
    out.footer += variant("footer", "even", "footer-left");
  }
  if (title_page) {
    out.header += variant("header", "first", "header-first");
    out.footer += variant("footer", "first", "footer-first");
  }
  return out;
}

}  // namespace velmora_odf::detail
