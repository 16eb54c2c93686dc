// A floating picture's place and wrap in OpenDocument terms: read from a frame's graphic style
// and attributes, and written back as both.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "velmora/model/writer/writer_block.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_odf::detail {

// What a graphic style sets of the place and wrap of the frames in it; unset parts keep the
// defaults of a floating picture.
struct GraphicPlace {
  std::optional<std::string> wrap, run_through, wrap_contour;
  std::optional<std::string> h_pos, h_rel, v_pos, v_rel;
  std::optional<double> margin_top, margin_bottom, margin_left, margin_right;
};

// The parts of style:graphic-properties that place and wrap a frame.
GraphicPlace graphic_place(const velmora_zipxml::Tag& tag);

// The anchor of a frame anchored as `anchor_type` ("paragraph", "char" or "page") in a style
// setting `place`, at svg:x and svg:y (points, absent: 0).
velmora_model::writer::PictureAnchor picture_anchor(std::string_view anchor_type, const GraphicPlace& place,
                                                    std::optional<double> x_pt, std::optional<double> y_pt);

// The style:graphic-properties attributes that place and wrap a picture anchored so, the frame's
// text:anchor-type and its svg:x and svg:y (empty where its alignment places it).
struct FrameAttrs {
  std::string graphic_props;
  std::string anchor_type;
  std::string x, y;
};
FrameAttrs frame_attrs(const velmora_model::writer::PictureAnchor& anchor);

}  // namespace velmora_odf::detail
