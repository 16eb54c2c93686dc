// LibreOffice's reading of a deck as the text it shows, taken from the flat document it converts
// the deck to: per slide, each text frame's (or table cell's) lines and the notes' lines.
#pragma once

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_interop {

struct LoSlide {
  std::vector<std::string> frames;  // each frame's text, its lines joined by line feeds
  std::string notes;
  bool operator==(const LoSlide&) const = default;
};

inline std::vector<LoSlide> lo_deck_text(std::string_view fodp) {
  namespace xml = velmora_zipxml::xml;
  using velmora_zipxml::xml_utils::decode_general_ref;
  using velmora_zipxml::xml_utils::decode_text;
  using velmora_zipxml::xml_utils::get_attr;
  std::vector<LoSlide> slides;
  bool in_body = false, in_notes = false;
  int paragraphs = 0;  // open text:p or text:h
  std::string text;
  auto close = [](std::string& t) {
    while (!t.empty() && t.back() == '\n') t.pop_back();
  };
  xml::XmlReader reader(fodp);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error; e = reader.next()) {
    const std::string_view name = e.tag.local_name();
    std::string& target = in_notes ? slides.back().notes : text;
    if (e.kind == xml::EventKind::Start || e.kind == xml::EventKind::Empty) {
      if (name == "body") in_body = true;
      if (!in_body) continue;
      if (name == "page" && e.tag.name == "draw:page" && !in_notes && e.kind == xml::EventKind::Start) slides.emplace_back();
      if (slides.empty()) continue;
      if (name == "notes") in_notes = e.kind == xml::EventKind::Start;
      if ((name == "p" || name == "h") && e.kind == xml::EventKind::Start) ++paragraphs;
      if (paragraphs == 0) continue;
      if (name == "line-break") target += '\n';
      if (name == "tab") target += '\t';
      if (name == "s") target += std::string(std::stoul(get_attr(e.tag, "c").value_or("1")), ' ');
    } else if (e.kind == xml::EventKind::End) {
      if (!in_body || slides.empty()) continue;
      if (name == "p" || name == "h") {
        --paragraphs;
        if (!target.empty() && target.back() != '\n') target += '\n';
      } else if (name == "notes") {
        close(slides.back().notes);
        in_notes = false;
      } else if ((name == "frame" || name == "custom-shape" || name == "table-cell") && !in_notes) {
        close(text);
        if (!text.empty()) slides.back().frames.push_back(text);
        text.clear();
      }
    } else if (paragraphs > 0 && (e.kind == xml::EventKind::Text || e.kind == xml::EventKind::GeneralRef)) {
      target += e.kind == xml::EventKind::Text ? decode_text(e.text) : decode_general_ref(e.text);
    }
  }
  // Frames in reading order, so that a writer's own stacking order does not count.
  for (auto& s : slides) std::sort(s.frames.begin(), s.frames.end());
  return slides;
}

}  // namespace velmora_interop
