// Saving a deck that came from another program: its masters, layouts, theme, presentation
// settings and charts travel on as they were, and the slides are written against them, so
// that what the user did not touch looks as it did and inherits what it inherited.
#pragma once

#include <cstdint>
#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/pptx_design.h"
#include "velmora/model/slides/presentation.h"

namespace velmora_ooxml::pptx::detail {

// Whether a part is a chart part of the deck ("ppt/charts/chartN.xml").
bool is_chart_part(std::string_view path);
// The relationship target from a slide to a part: "../slideLayouts/x.xml" for
// "ppt/slideLayouts/x.xml", an absolute name outside "ppt/".
std::string from_slides(std::string_view path);

// A relationship of a slide part that goes back as the file had it, under its own id.
struct KeptRelationship {
  std::string id, type;
  std::optional<std::string> target_mode;
  std::string target;          // the target to write, when the part it names stays in the package
  std::string_view data_url;   // else a picture the deck holds: its media part is written anew
  std::size_t slide = 0;       // else another slide of the deck: its number now
};

// What a line shape or connector the user changed keeps of the file's: its arrowheads (the
// headEnd and tailEnd elements), which the deck does not hold.
struct KeptLine {
  std::string ends;
};

// What the file gives a slide the user left untouched, wholly or in part.
struct KeptSlide {
  static constexpr std::size_t kAnew = SIZE_MAX;  // the element is written from the deck
  static constexpr std::size_t kHeld = SIZE_MAX - 1;  // an earlier element's piece holds it

  bool whole = false;      // the slide part goes back as it was
  std::string_view xml;    // the slide part as the file has it
  std::string root_attrs;  // its root's attributes (namespaces and the like) for the pieces
  std::vector<SlideOutline::Piece> pieces;
  // Per element of the deck's slide: the piece written in its place, kAnew or kHeld.
  std::vector<std::size_t> piece_at;
  // Pieces that hold nothing the deck shows (diagrams, ink, objects): each is written before
  // the element at the index beside it (the element count: after the last).
  std::vector<std::pair<std::size_t, std::size_t>> loose;
  // Whole: every relationship but the notes'; in part: those the kept pieces name.
  std::vector<KeptRelationship> rels;
  // Shape ids the kept pieces use, which new shapes must not take.
  std::set<std::string> shape_ids;
  // By element of the deck's slide: what a changed line keeps.
  std::map<std::size_t, KeptLine> lines;
};

class ForeignDesign {
 public:
  // Nothing for a deck without the presentation part of another program's package.
  static std::unique_ptr<ForeignDesign> from(const velmora_model::slides::Presentation& deck);

  // The relationship target ("../slideLayouts/…") of the layout the slide was read with, else
  // of a blank layout, else of the first one; empty when the package has none.
  std::string layout_target(const velmora_model::slides::Slide& slide) const;
  // Whether the slide shows the background its layout gives it anyway, so that it needs none.
  bool background_inherited(const velmora_model::slides::Slide& slide,
                            const velmora_model::slides::SlideTheme& theme);
  // The kept chart part that holds this chart as it was read, claimed for one element; nothing
  // when the chart was changed (or is new).
  std::optional<std::string> claim_chart(const velmora_model::slides::SlideChartData& chart);
  // The relationship target of the package's notes master; empty when it has none.
  const std::string& notes_master() const { return notes_master_; }
  bool has_part(std::string_view path) const { return parts_.contains(std::string(path)); }
  // The deck's theme as the package's own theme part gives it.
  const velmora_model::slides::SlideTheme& file_theme() const { return file_theme_; }

  // The presentation part as the source wrote it, with this deck's slide list, size and settings.
  std::string presentation_xml(std::size_t slide_count, std::int64_t cx, std::int64_t cy,
                               std::string_view deck_meta, std::string_view notes_master_id) const;
  // The presentation's relationships less its slides, with `added` appended.
  std::string presentation_rels(std::string_view added) const;
  // The source's content types for every part written, with `overrides` first.
  std::string content_types(const std::vector<std::string>& names, std::string_view overrides) const;
  // The passthrough parts to write: not the ones rebuilt here, nor the file's slides, nor charts
  // no element kept.
  std::vector<velmora_model::common::PassthroughPart> kept_parts(
      const std::vector<velmora_model::common::PassthroughPart>& parts) const;

  // Finds, before any slide is written, which slides of the deck are the file's own slides as
  // they were read (each slide read again from its kept part and compared), wholly or shape by
  // shape, and claims the charts they keep.
  void plan(const velmora_model::slides::Presentation& deck);
  // What the file gives the deck's slide at this position; nothing for a slide written anew.
  const KeptSlide* kept(std::size_t position) const;

 private:
  ForeignDesign() = default;
  std::set<std::string> parts_;  // every passthrough path
  std::string presentation_, presentation_rels_, content_types_;
  std::unique_ptr<velmora_zipxml::SafeZipArchive> archive_;  // layouts, masters, themes, their media
  std::unique_ptr<DesignCache> designs_;
  std::vector<std::string> layouts_;
  std::string default_layout_;
  std::string notes_master_;
  velmora_model::slides::SlideTheme file_theme_;
  struct KeptChart {
    std::string path;
    velmora_model::slides::SlideChartData data;
    bool claimed = false;
  };
  std::vector<KeptChart> charts_;
  // The part of each entry of the file's slide list, as the reader numbered them.
  std::vector<std::string> originals_;
  std::optional<std::string> first_master_;
  // The theme the reader gave the deck (the file's, with settings saved over it).
  velmora_model::slides::SlideTheme read_theme_;
  std::vector<std::optional<KeptSlide>> kept_;
  void claim_chart_part(const std::string& path);
};

}  // namespace velmora_ooxml::pptx::detail
