// write_pptx: a presentation as .pptx bytes. The same deck always gives the same bytes. Fails
// only when a passthrough path is refused by the archive's path guard or a passthrough part is
// not valid base64; a picture or background whose data URL does not decode is left out.
#pragma once

#include <string>
#include <string_view>

#include "velmora/model/slides/presentation.h"
#include "velmora/ooxml/error.h"

namespace velmora_ooxml::pptx {

using velmora_model::slides::Presentation;
using velmora_model::slides::SlideChartData;

OoxmlResult<std::string> write_pptx(const Presentation& deck);

// The text of a chart part: one series, the plot element of the chart's kind, with the axes
// every plot but pie needs. Values that are not finite are left out.
std::string build_chart_xml(const SlideChartData& chart);

// A background text (colour, CSS linear gradient) as a p:bg element; the empty text when it is
// neither. Picture backgrounds need a media part and are written by the slide writer.
std::string build_slide_bg_xml(std::string_view background);

}  // namespace velmora_ooxml::pptx
