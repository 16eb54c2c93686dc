// read_pptx: a .pptx package into a presentation. Unknown elements are passed over and a
// malformed XML part ends its pass with what was read; the read fails only when the archive
// does not open or breaks a limit, "ppt/presentation.xml" is missing, the presentation part,
// its relationships or a slide part or its relationships are not UTF-8, or the copies the deck
// would hold pass 1 GiB. A package without a readable slide gives a one-slide title deck.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/slides/presentation.h"
#include "velmora/ooxml/error.h"
#include "velmora/ooxml/rels.h"
#include "velmora/zipxml/safe_zip.h"

namespace velmora_ooxml::pptx {

using velmora_model::slides::Presentation;
using velmora_model::slides::ShapeKind;
using velmora_model::slides::Slide;
using velmora_model::slides::SlideChartData;

// Opens the bytes under the standard ZipLimits and reads them. `warnings`, when given, receives
// what the deck shows otherwise than its file says.
OoxmlResult<Presentation> read_pptx(std::string_view bytes, std::vector<std::string>* warnings = nullptr);
// Reads an archive that format detection already opened under the same limits.
OoxmlResult<Presentation> read_pptx_archive(const velmora_zipxml::SafeZipArchive& archive,
                                            std::vector<std::string>* warnings = nullptr);

// What the slides of one read share: each picture part becomes a data URL once, and the
// pictures are put into their elements and backgrounds after the last slide (the last use of a
// picture takes the text itself, earlier uses a copy); the parts read into the deck are
// recorded so that they do not travel on as passthrough too, and the copies made are counted
// (once the budget is spent every pass stops and the read fails).
struct SlideReadContext {
  struct PictureUse {
    std::size_t slide = 0;
    std::optional<std::size_t> element;  // absent: the slide's background
    std::string path;
    std::string tile;  // a background that repeats: ";tile=WxH" for its data URL
  };
  std::map<std::string, std::string, std::less<>> data_urls;  // part path -> data URL
  std::vector<PictureUse> uses;
  std::size_t slide_index = 0;  // where the slide being read goes in the deck's list
  std::vector<std::string> consumed;
  std::uint64_t budget_used = 0;
  bool budget_spent = false;
  // Chart parts stay in the package rather than being consumed (decks from other programs).
  bool keep_charts = false;
  // The deck's settings hold its footer and slide number (decks of ours): the slides' placeholders
  // for them, written for other programs, are passed by.
  bool fields_in_settings = false;
  // Pictures are only recorded by part, each element and background getting an empty text in
  // place of its data URL (a save checking which slides are untouched; the bytes are not read).
  bool picture_paths_only = false;
  // Bullet pictures and table styles the slides name that show plain.
  std::uint64_t unresolved_looks = 0;
};

// Puts the pictures recorded in the context into the slides.
void place_pictures(SlideReadContext& context, std::vector<Slide>& slides);

// One slide part to a slide; `position` is zero-based, `notes` becomes the slide's notes.
// Never fails: an XML error ends the pass with what was read.
Slide parse_slide_xml(std::string_view xml, std::size_t position, std::string notes,
                      const rels::RelationshipMap& rels, const velmora_zipxml::SafeZipArchive* archive,
                      SlideReadContext* context = nullptr);

// The text of a notes part: the body placeholder's text (fields as they show, a slide-number
// field as `slide_number` when that is not 0), else the first text shape that is not the slide
// picture, its number or a header or footer field, else every text; one line feed per
// paragraph, trimmed.
std::string parse_notes_xml(std::string_view xml, std::size_t slide_number = 0);

// A preset geometry name to a shape; nothing for names outside the suite's nine shapes.
std::optional<ShapeKind> ooxml_prst_to_shape(std::string_view prst);

// A chart part to one series of labels and values; nothing when it holds no point.
std::optional<SlideChartData> parse_chart_xml(std::string_view xml);

}  // namespace velmora_ooxml::pptx
