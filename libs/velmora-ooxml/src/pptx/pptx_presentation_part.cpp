// The presentation part's slide list, master list, slide size and deck settings.
#include "pptx/pptx_presentation_part.h"

#include <utility>

#include "pptx/pptx_shared.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_ooxml::pptx::detail {

namespace xml = velmora_zipxml::xml;
using velmora_model::slides::SlideTheme;
using velmora_zipxml::xml_utils::get_attr;

void apply_deck_meta(const xml::Tag& tag, PresentationPart& out) {
  if (get_attr(tag, "showSlideNumbers") == std::optional<std::string>("1")) out.show_slide_numbers = true;
  if (auto footer = get_attr(tag, "footerText"); footer && !footer->empty()) out.footer_text = std::move(*footer);
  SlideTheme& t = out.theme;
  const std::pair<const char*, std::string*> fields[] = {
      {"themeName", &t.name},       {"background", &t.background}, {"surface", &t.surface},
      {"primary", &t.primary},      {"accent", &t.accent},         {"textPrimary", &t.text_primary},
      {"textMuted", &t.text_muted}, {"fontHeading", &t.font_heading}, {"fontBody", &t.font_body}};
  for (const auto& [attr, field] : fields) {
    if (auto v = get_attr(tag, attr)) *field = std::move(*v);
  }
}

PresentationPart parse_presentation_xml(std::string_view text) {
  PresentationPart out;
  xml::XmlReader reader(text);
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (name == "deckMeta") {
      out.has_deck_meta = true;
      out.keeps_design = get_attr(e.tag, "keepsDesign") == std::optional<std::string>("1");
      out.deck_meta_attrs = std::string(e.tag.attrs);
      apply_deck_meta(e.tag, out);
    } else if (name == "sldMasterId") {
      if (auto rid = get_attr(e.tag, "r:id")) out.master_rel_ids.push_back(std::move(*rid));
    } else if (name == "sldId") {
      auto id = get_attr(e.tag, "id");
      if (id && id->size() >= 3 && id->starts_with("rId")) {
        out.slide_rel_ids.push_back(std::move(*id));
      } else if (auto rid = get_attr(e.tag, "r:id")) {
        out.slide_rel_ids.push_back(std::move(*rid));
      }
    } else if (name == "sldSz") {
      // A side of zero or less would make every slide invisible; it is unreadable like text.
      if (auto cx = get_attr(e.tag, "cx")) {
        if (auto v = parse_int(*cx); v && *v > 0) out.width_pt = static_cast<double>(*v) / kEmuPerPoint;
      }
      if (auto cy = get_attr(e.tag, "cy")) {
        if (auto v = parse_int(*cy); v && *v > 0) out.height_pt = static_cast<double>(*v) / kEmuPerPoint;
      }
    }
  }
  return out;
}

std::vector<std::string> slide_paths(const PresentationPart& part, const rels::RelationshipMap& rels) {
  std::vector<std::string> out;
  out.reserve(part.slide_rel_ids.size());
  for (std::size_t i = 0; i < part.slide_rel_ids.size(); ++i) {
    if (auto it = rels.find(part.slide_rel_ids[i]); it != rels.end()) {
      out.push_back(rels::resolve_rel_path("ppt", it->second.target));
    } else {
      out.push_back("ppt/slides/slide" + std::to_string(i + 1) + ".xml");
    }
  }
  return out;
}

std::optional<std::string> first_master(const PresentationPart& part, const rels::RelationshipMap& rels) {
  for (const std::string& id : part.master_rel_ids) {
    if (auto it = rels.find(id); it != rels.end()) return rels::resolve_rel_path("ppt", it->second.target);
  }
  return std::nullopt;
}

}  // namespace velmora_ooxml::pptx::detail
