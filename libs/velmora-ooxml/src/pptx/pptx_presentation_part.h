// The presentation part as the reader sees it: the slide and master lists, the slide size and
// the deck settings. The writer of a deck from another program reads its kept part the same
// way, so that it finds each slide as the reader found it.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/slide_style.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::pptx::detail {

struct PresentationPart {
  std::vector<std::string> slide_rel_ids;
  std::vector<std::string> master_rel_ids;
  bool has_deck_meta = false;
  bool keeps_design = false;  // written over another program's design
  std::string deck_meta_attrs;
  double width_pt = 960;
  double height_pt = 540;
  velmora_model::slides::SlideTheme theme = velmora_model::slides::SlideTheme::deep_sea();
  bool show_slide_numbers = false;
  std::optional<std::string> footer_text;
};

// Never fails: an XML error ends the pass with what was read.
PresentationPart parse_presentation_xml(std::string_view text);
// The settings of a deckMeta element onto the part.
void apply_deck_meta(const velmora_zipxml::xml::Tag& tag, PresentationPart& out);

// The part of each entry of the slide list, by its place in the list: the relationship's
// target, else "ppt/slides/slide{n}.xml".
std::vector<std::string> slide_paths(const PresentationPart& part, const rels::RelationshipMap& rels);
// The first slide master the list names that the relationships know.
std::optional<std::string> first_master(const PresentationPart& part, const rels::RelationshipMap& rels);

}  // namespace velmora_ooxml::pptx::detail
