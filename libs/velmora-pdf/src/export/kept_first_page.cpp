#include "export/kept_first_page.h"

#include <algorithm>
#include <map>
#include <optional>
#include <string>

#include "velmora/json/base64.h"
#include "velmora/model/writer/header_fields.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_pdf::exports::detail {

namespace {

namespace xml = velmora_zipxml::xml;
using velmora_model::writer::HeaderFooter;
using velmora_zipxml::xml_utils::get_attr;

std::optional<std::string> decoded(const std::vector<velmora_model::common::PassthroughPart>& parts, std::string_view path) {
  const auto part = std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.path == path; });
  if (part == parts.end()) return std::nullopt;
  auto bytes = velmora_json::base64_decode(part->content_base64);
  if (!bytes.ok()) return std::nullopt;
  return std::string(bytes.value().begin(), bytes.value().end());
}

bool on(const xml::Tag& tag) {
  const auto v = get_attr(tag, "val");
  return !v || !(*v == "0" || *v == "false" || *v == "off");
}

// The words of a header or footer part as the page draws them: its first paragraph with words,
// split at its tabs into left, centre and right, else placed by its alignment.
HeaderFooter words_of(std::string_view part) {
  std::string text, align;
  bool in_text = false;
  // Fields are marked in the text as the document's reader marks them: the page prints its own
  // number and count there.
  std::vector<std::string> codes;
  std::string instr;
  bool in_instr = false, marked = false;
  auto open = [&](std::string code) {
    const std::string kind = velmora_model::writer::field_kind(code);
    if (marked || (kind != "PAGE" && kind != "NUMPAGES" && kind != "SECTIONPAGES")) return;
    text += velmora_model::writer::field_open(codes.size());
    code.erase(0, code.find_first_not_of(' '));
    code.erase(code.find_last_not_of(' ') + 1);
    codes.push_back(std::move(code));
    marked = true;
  };
  auto close = [&] {
    if (marked) text += velmora_model::writer::kFieldClose;
    marked = false;
  };
  xml::XmlReader reader(part);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    if (e.kind == xml::EventKind::End) {
      if (name == "t") in_text = false;
      if (name == "instrText") in_instr = false;
      if (name == "fldSimple") close();
      if (name == "p" && text.find_first_not_of(" \t") != std::string::npos) break;
      if (name == "p") text.clear(), align.clear(), codes.clear(), marked = false;
      continue;
    }
    if (e.kind == xml::EventKind::Text && in_instr) {
      instr += velmora_zipxml::xml_utils::decode_text(e.text);
    } else if (e.kind == xml::EventKind::Text && in_text) {
      text += velmora_zipxml::xml_utils::decode_text(e.text);
    } else if (e.kind == xml::EventKind::GeneralRef && in_text) {
      text += velmora_zipxml::xml_utils::decode_general_ref(e.text);
    } else if (e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) {
      if (name == "t" && e.kind == xml::EventKind::Start) in_text = true;
      if (name == "tab" && e.kind == xml::EventKind::Empty) text += '\t';
      if (name == "jc") align = get_attr(e.tag, "val").value_or("");
      if (name == "instrText" && e.kind == xml::EventKind::Start) in_instr = true;
      if (name == "fldSimple") {
        open(get_attr(e.tag, "instr").value_or(""));
        if (e.kind == xml::EventKind::Empty) close();
      }
      if (name == "fldChar") {
        const std::string type = get_attr(e.tag, "fldCharType").value_or("");
        if (type == "begin") instr.clear();
        if (type == "separate" || (type == "end" && !marked)) open(instr);
        if (type == "end") close();
        if (type != "begin") instr.clear();
      }
    }
  }
  HeaderFooter hf;
  if (text.find_first_not_of(" \t") == std::string::npos) return hf;
  std::string* slots[3] = {&hf.left, &hf.center, &hf.right};
  if (text.find('\t') != std::string::npos) {
    std::size_t slot = 0;
    for (char c : text) {
      if (c == '\t') {
        slot = std::min<std::size_t>(slot + 1, 2);
      } else {
        *slots[slot] += c;
      }
    }
  } else {
    *slots[align == "center" ? 1 : (align == "right" || align == "end") ? 2 : 0] = text;
  }
  velmora_model::writer::settle_fields(hf, codes);
  hf.show_page_number = velmora_model::writer::has_field(hf, "PAGE");
  return hf;
}

}  // namespace

FirstPageLook kept_first_page(const std::vector<velmora_model::common::PassthroughPart>& parts) {
  FirstPageLook out;
  const auto section = decoded(parts, "word/document.xml");
  if (!section) return out;
  std::map<std::string, std::string, std::less<>> first;  // "header"/"footer" -> relationship id
  xml::XmlReader reader(*section);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    // Each section's are kept: the last one's are the document's.
    if (name == "sectPr") {
      out.own = false;
      first.clear();
    }
    if (name == "titlePg") out.own = on(e.tag);
    if ((name == "headerReference" || name == "footerReference") && get_attr(e.tag, "type") == std::optional<std::string>("first")) {
      if (auto id = get_attr(e.tag, "id")) first[name == "headerReference" ? "header" : "footer"] = *id;
    }
  }
  if (!out.own) return out;
  const auto rels = decoded(parts, "word/_rels/document.xml.rels");
  if (!rels) return out;
  xml::XmlReader rel_reader(*rels);
  for (xml::Event e = rel_reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = rel_reader.next()) {
    if ((e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) || e.tag.local_name() != "Relationship") continue;
    const auto id = get_attr(e.tag, "Id");
    auto target = get_attr(e.tag, "Target");
    if (!id || !target) continue;
    for (const auto& [kind, wanted] : first) {
      if (wanted != *id) continue;
      const std::string path = target->starts_with("/") ? target->substr(1) : "word/" + *target;
      if (auto part = decoded(parts, path)) (kind == "header" ? out.header : out.footer) = words_of(*part);
    }
  }
  return out;
}

}  // namespace velmora_pdf::exports::detail
