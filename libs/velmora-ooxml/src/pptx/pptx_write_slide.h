// The slide writer: one slide's part, its relationships and the media, chart and notes parts
// it needs, added to the package the deck writer is building.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>

#include "velmora/model/slides/presentation.h"
#include "velmora/ooxml/error.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::pptx::detail {

struct PackageState {
  velmora_zipxml::ZipBuilder builder;
  // Override lines for slides, charts and notes slides, in the order they were written.
  std::string content_overrides;
  // Numbers of the next media and chart part; they go on counting across slides.
  std::size_t image_number = 1;
  std::size_t chart_number = 1;
  // Data URL -> its media number and file name ("" when it did not decode). A picture used on
  // many slides is decoded and stored once; the views point into the deck being written.
  struct Media {
    std::size_t number = 0;
    std::string file;
  };
  std::unordered_map<std::string_view, Media> media;
  // A deck from another program: its design, which the slides relate to and inherit from.
  class ForeignDesign* foreign = nullptr;
};

// Writes slide number n (from 1).
velmora_zipxml::Status<> write_slide(const velmora_model::slides::Slide& slide, std::size_t n,
                   const velmora_model::slides::Presentation& deck, PackageState& state);

}  // namespace velmora_ooxml::pptx::detail
