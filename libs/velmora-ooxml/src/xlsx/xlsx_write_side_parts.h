// The comments, charts and drawing of one sheet, added to the archive after its worksheet.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "velmora/model/workbook/workbook.h"
#include "velmora/zipxml/zip_builder.h"

namespace velmora_ooxml::xlsx::detail {

// Whether the sheet needs a drawing part: it holds charts, pictures or kept shapes.
bool has_drawing(const velmora_model::calc::Sheet& sheet);

// "{row}:{col}" (each an optional '+' and decimal digits within 32 bits) to (row, column).
std::optional<std::pair<std::uint32_t, std::uint32_t>> parse_comment_key(std::string_view key);

// One chart part: a series for each column of the chart's range on `sheet` (chart_table);
// references name the sheet, quoted.
std::string build_chart_xml(const velmora_model::calc::ChartSpec& chart, const velmora_model::calc::Sheet& sheet);

// The drawing's anchor of `chart` (its frame numbered `shape_id`, its part named by `rel_id`): the
// cells and offsets its place covers on `sheet`.
std::string chart_anchor_xml(const velmora_model::calc::ChartSpec& chart, const velmora_model::calc::Sheet& sheet,
                             std::size_t shape_id, const std::string& rel_id);

// The drawing's anchor of `picture` (numbered `shape_id`, its bytes named by `rel_id`), of the
// kind the picture keeps.
std::string picture_anchor_xml(const velmora_model::calc::SheetPicture& picture, const velmora_model::calc::Sheet& sheet,
                               std::size_t shape_id, const std::string& rel_id);

// The chart parts among the preserved parts (part name to text), the names new chart parts must
// not take, and the kept parts a chart of this save links.
// The media parts this save wrote, by the data URL they hold, and the last number one took.
struct KeptCharts {
  std::map<std::string, std::string> parts;
  std::set<std::string> taken;
  std::set<std::string> linked;
  std::map<std::string, std::string> media;
  std::uint64_t media_number = 0;
};
KeptCharts kept_charts_of(const std::vector<velmora_model::common::PassthroughPart>& passthrough);

// Leaves out of `passthrough` the kept chart parts no chart linked (a chart removed or written
// anew), with their relationships and the parts only those name.
void drop_unlinked_charts(const KeptCharts& kept, std::vector<velmora_model::common::PassthroughPart>& passthrough);

// The kept theme part the workbook names again, if any ("xl/theme/theme1.xml").
// The kept table parts of `sheet` that still fit its cells: each column's name is the text of its
// header cell (a table without a header row fits as it is). Other programs repair a file whose
// table names its columns otherwise.
// `cells` hands the sheet's cells to a visitor, which gives false once it needs no more (cells in
// row order may stop there).
using CellVisit = std::function<void(const std::function<bool(const velmora_model::calc::CellEntry&)>&)>;
std::vector<std::string> linkable_tables(const velmora_model::calc::Sheet& sheet,
                                         const std::vector<velmora_model::common::PassthroughPart>& passthrough,
                                         const CellVisit& cells);
// Kept table parts no sheet links, with their relationships, left out.
void drop_unlinked_tables(const std::set<std::string>& linked, std::vector<velmora_model::common::PassthroughPart>& passthrough);

std::optional<std::string> kept_theme(const std::vector<velmora_model::common::PassthroughPart>& passthrough);

// Content-type overrides for kept parts whose type no extension tells: the theme and the charts'
// styles and colours.
std::string kept_part_overrides(const std::vector<velmora_model::common::PassthroughPart>& passthrough);

// Rewrites the points the kept charts cache beside each series' reference (c:numCache,
// c:strCache) from the cells it reads now: other programs draw a chart from its caches until they
// recalculate. A reference that is not one row or column of one sheet keeps its cache.
// `cells` hands sheet k's cells to a visitor, which gives false once it needs no more.
using SheetCellVisit = std::function<void(std::size_t, const std::function<bool(const velmora_model::calc::CellEntry&)>&)>;
void refresh_chart_caches(const std::vector<velmora_model::calc::Sheet>& sheets, const SheetCellVisit& cells, std::vector<velmora_model::common::PassthroughPart>& passthrough);

// Adds the sheet's comments, charts, drawing and relationships (sheet number i), numbering
// charts on from `chart_number` and appending their content-type overrides. A chart still as
// its kept part reads links that part, once; new chart parts take names no preserved part has.
velmora_zipxml::Status<> write_side_parts(const velmora_model::calc::Sheet& sheet, std::uint64_t i,
                                          std::uint64_t& chart_number, KeptCharts& kept_charts,
                                          std::string& overrides, velmora_zipxml::ZipBuilder& zip);

}  // namespace velmora_ooxml::xlsx::detail
