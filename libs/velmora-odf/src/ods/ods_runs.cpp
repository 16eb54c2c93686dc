/*
 * Rich text moves between three forms here: the xlsx run markup (r, rPr, t elements), a list of
 * TextRun values, and the ODF text-property attributes for one look. Writing and parsing the run
 * markup share one text check, so text that an xlsx reader would alter is refused in both
 * directions. A refusal covers the whole list, never a single run. The attribute builder works on
 * its own from a CellStyle and needs no earlier call.
 */
#include "ods/ods_runs.h"

#include <cctype>
#include <cmath>

#include "velmora/model/workbook/cell_value.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::ods::detail {

using velmora_model::calc::CellStyle;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::get_attr;
using velmora_zipxml::xml_utils::xml_escape;

namespace {

// Texts an xlsx reader would change: its "_x0041_" escapes, characters XML cannot carry, and
// carriage returns that come back as line feeds.
bool writable(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Without the unsigned cast, UTF-8 bytes from 0x80 up would be negative where char is signed,
    // and would be rejected as control characters.
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 && c != '\t' && c != '\n') return false;
    // Broader than a real escape: "a_xyz" is refused too, since the digits after the x are not
    // examined.
    if (c == '_' && i + 1 < text.size() && (text[i + 1] == 'x' || text[i + 1] == 'X')) return false;
  }
  return true;
}

std::string number_text(double v) { return velmora_model::calc::number_text(v); }

// An xlsx flag element is on unless its value says otherwise.
bool flag_on(const velmora_zipxml::Tag& tag) {
  // So <b/> and <b val="1"/> are on, while <b val="0"/> is off.
  const auto v = get_attr(tag, "val");
  return !v || (*v != "0" && *v != "false");
}

}  // namespace

// Returns an empty string when one text is not writable, and also when there is no text at all, so
// callers cannot tell the two apart.
std::string runs_xml(const std::vector<TextRun>& runs) {
  // Checked before anything is built, so no partial markup can come out.
  for (const TextRun& r : runs) {
    if (!writable(r.text)) return {};
  }
  std::string out;
  for (const TextRun& r : runs) {
    if (r.text.empty()) continue;
    out += "<r>";
    if (r.look) {
      const CellStyle& s = *r.look;
      out += "<rPr>";
      if (s.font_family) out += "<rFont val=\"" + xml_escape(*s.font_family) + "\"/>";
      if (s.bold) out += "<b/>";
      if (s.italic) out += "<i/>";
      if (s.strike) out += "<strike/>";
      if (s.text_color) {
        // The two leading digits are an opaque alpha: a bare 3366CC is written as FF3366CC. A
        // colour that does not reduce to six digits is left out.
        if (auto rgb = velmora_zipxml::xml_utils::normalize_hex_bare(*s.text_color); rgb && rgb->size() == 6)
          out += "<color rgb=\"FF" + *rgb + "\"/>";
      }
      if (s.font_size_pt && std::isfinite(*s.font_size_pt) && *s.font_size_pt > 0)
        out += "<sz val=\"" + number_text(*s.font_size_pt) + "\"/>";
      if (s.underline) out += s.double_underline ? "<u val=\"double\"/>" : "<u/>";
      // Both flags set cancel each other, just like neither being set.
      if (s.superscript != s.subscript)
        out += s.superscript ? "<vertAlign val=\"superscript\"/>" : "<vertAlign val=\"subscript\"/>";
      out += "</rPr>";
    }
    // The preserve attribute keeps leading and trailing spaces, which matter where one run meets
    // the next.
    out += "<t xml:space=\"preserve\">" + xml_escape(r.text) + "</t></r>";
  }
  return out;
}

// A single pass over reader events, with four flags recording which element is open. Returns
// nullopt on malformed XML or unwritable text; input without runs gives an empty list.
std::optional<std::vector<TextRun>> parse_runs_xml(std::string_view xml) {
  std::vector<TextRun> out;
  bool in_run = false, in_props = false, in_text = false, in_phonetic = false;
  XmlReader reader(xml);
  for (Event e = reader.next();; e = reader.next()) {
    if (e.kind == EventKind::Eof) break;
    if (e.kind == EventKind::Error) return std::nullopt;
    if (e.kind == EventKind::Text || e.kind == EventKind::CData || e.kind == EventKind::GeneralRef) {
      // Phonetic text is a reading aid, not part of the cell's text, so it is dropped.
      if (!in_text || in_phonetic) continue;
      std::string piece = e.kind == EventKind::Text        ? velmora_zipxml::xml_utils::decode_text(e.text)
                          : e.kind == EventKind::GeneralRef ? velmora_zipxml::xml_utils::decode_general_ref(e.text)
                                                            : std::string(e.text);
      if (!writable(piece)) return std::nullopt;
      // One text can arrive in several pieces, for example around an entity, hence the append.
      // in_text is set only after a run was added, so back() exists.
      out.back().text += piece;
      continue;
    }
    if (e.kind != EventKind::Start && e.kind != EventKind::End && e.kind != EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    const bool opens = e.kind != EventKind::End;
    if (name == "rPh") {
      in_phonetic = e.kind == EventKind::Start;
    } else if (in_phonetic) {
      continue;
    } else if (name == "r") {
      // A self-closing element has no End event, so only Start may raise a flag; <r/> still adds
      // an empty run.
      in_run = e.kind == EventKind::Start;
      if (opens) out.emplace_back();
    } else if (name == "rPr" && in_run) {
      in_props = e.kind == EventKind::Start;
      if (opens) out.back().look.emplace();
    } else if (name == "t") {
      in_text = e.kind == EventKind::Start;
      // A t outside a run is plain text and becomes a run of its own without a look.
      if (opens && !in_run) out.emplace_back();
    } else if (in_props && opens) {
      // in_props implies that rPr has already created the look, so the dereference holds.
      CellStyle& s = *out.back().look;
      const auto val = get_attr(e.tag, "val");
      if (name == "b") s.bold = flag_on(e.tag);
      else if (name == "i") s.italic = flag_on(e.tag);
      else if (name == "strike") s.strike = flag_on(e.tag);
      else if (name == "u") {
        s.underline = !val || *val != "none";
        // The prefix test also accepts "doubleAccounting".
        s.double_underline = val && val->starts_with("double");
      } else if (name == "vertAlign" && val) {
        s.superscript = *val == "superscript";
        s.subscript = *val == "subscript";
      } else if (name == "sz" && val) {
        char* end = nullptr;
        const double pt = std::strtod(val->c_str(), &end);
        // The whole value must be a number: "11" is taken, "11pt" stops at the p and is ignored.
        // An empty value parses as 0 and fails the last test.
        if (end && *end == '\0' && std::isfinite(pt) && pt > 0) s.font_size_pt = pt;
      } else if (name == "color") {
        if (auto rgb = get_attr(e.tag, "rgb")) {
          if (auto bare = velmora_zipxml::xml_utils::normalize_hex_bare(*rgb)) {
            std::string hex = *bare;
            for (char& c : hex) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            s.text_color = "#" + hex;
          }
        }
      } else if (name == "rFont" && val && !val->empty()) {
        s.font_family = *val;
      }
    }
  }
  return out;
}

// Each attribute starts with a space, so the result can directly follow an element name or another
// attribute.
std::string text_props_attrs(const CellStyle& st) {
  // A run's look is whole, as an xlsx run's: what it does not have, the cell's look under it
  // must not give it either.
  std::string text = st.bold ? " fo:font-weight=\"bold\"" : " fo:font-weight=\"normal\"";
  text += st.italic ? " fo:font-style=\"italic\"" : " fo:font-style=\"normal\"";
  if (st.underline) {
    text += " style:text-underline-style=\"solid\" style:text-underline-width=\"auto\" style:text-underline-color=\"font-color\"";
    if (st.double_underline) text += " style:text-underline-type=\"double\"";
  } else {
    text += " style:text-underline-style=\"none\"";
  }
  text += st.strike ? " style:text-line-through-style=\"solid\"" : " style:text-line-through-style=\"none\"";
  if (st.superscript != st.subscript) text += st.superscript ? " style:text-position=\"super 58%\"" : " style:text-position=\"sub 58%\"";
  if (st.text_color) text += " fo:color=\"" + xml_escape(*st.text_color) + "\"";
  if (st.font_size_pt && std::isfinite(*st.font_size_pt) && *st.font_size_pt > 0)
    text += " fo:font-size=\"" + number_text(*st.font_size_pt) + "pt\"";
  if (st.font_family) {
    text += " style:font-name=\"" + xml_escape(*st.font_family) + "\" fo:font-family=\"" + xml_escape(*st.font_family) + "\"";
  }
  return text;
}

}  // namespace velmora_odf::ods::detail
