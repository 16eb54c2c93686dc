// Charts: embedded chart objects read into a sheet's charts, and a sheet's charts written as
// chart objects with their frames; pictures in their frames likewise.
#pragma once

#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "velmora/odf/ods.h"

namespace velmora_odf::ods::detail {

// A sheet name as the sheet part of a cell address, quoted unless it is a plain word.
std::string sheet_ref(std::string_view sheet);

// Turns the frames whose object reads as a chart into charts of their sheets, each naming its
// object, whose parts stay among the preserved parts.
void attach_charts(const SafeZipArchive& archive, const std::vector<OdsChartFrame>& frames,
                   std::vector<Sheet>& sheets);

// Turns the frames showing a picture into pictures of their sheets, the picture's bytes in it;
// the parts they came from join `consumed`.
void attach_pictures(const SafeZipArchive& archive, const std::vector<OdsChartFrame>& frames,
                     std::vector<Sheet>& sheets, std::unordered_set<std::string>& consumed);

// The frame of `picture`, its bytes stored as `path`, on sheet `sheet`; for a picture inside a
// cell its place is counted from that cell's corner.
std::string picture_frame_xml(const velmora_model::calc::SheetPicture& picture, std::string_view sheet,
                              std::string_view path, std::size_t z);

// Whether an object's content.xml holds a chart.
bool is_chart_object(std::string_view content_xml);

// content.xml of the chart object for `chart` on `sheet`: a series for each column of its range
// (chart_table).
std::string chart_object_xml(const velmora_model::calc::ChartSpec& chart, const Sheet& sheet);

// The draw:frame placing object `object` (a package folder name) on its sheet.
std::string chart_frame_xml(const velmora_model::calc::ChartSpec& chart, std::string_view sheet,
                            std::string_view object);

}  // namespace velmora_odf::ods::detail
