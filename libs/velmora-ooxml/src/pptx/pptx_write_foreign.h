// Saving a deck that came from another program: its masters, layouts, theme, presentation
// settings and charts travel on as they were, and the slides are written against them, so
// that what the user did not touch looks as it did and inherits what it inherited.
#pragma once

#include <cstdint>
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
  // The passthrough parts to write: not the ones rebuilt here, nor charts no element kept.
  std::vector<velmora_model::common::PassthroughPart> kept_parts(
      const std::vector<velmora_model::common::PassthroughPart>& parts) const;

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
};

}  // namespace velmora_ooxml::pptx::detail
