// How a worksheet prints and where its cells link, as the worksheet part, the sheet's
// relationships and the workbook's names write them.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "velmora/model/workbook/sheet.h"

namespace velmora_ooxml::xlsx::detail {

// A cell's link as written: its place and where it leads.
struct SheetLink {
  std::uint32_t row = 0;
  std::uint32_t col = 0;
  std::string_view target;
  bool inside() const { return !target.empty() && target.front() == '#'; }
};

// The sheet's links on the grid, in key order; the n-th address among them is related as
// "rIdLink{n}" by the worksheet and its relationships alike.
std::vector<SheetLink> sheet_links(const velmora_model::calc::Sheet& sheet);

// `hyperlinks` of the worksheet part.
void append_links(std::string& out, const velmora_model::calc::Sheet& sheet);
// The relationships of the sheet's addresses.
std::string link_relationships(const velmora_model::calc::Sheet& sheet);

// `pageMargins`, `pageSetup` and `headerFooter` of the worksheet part (nothing for a sheet printed as the
// program's defaults).
void append_page_layout(std::string& out, const velmora_model::calc::Sheet& sheet);
// The rows and columns a page begins at by hand (`rowBreaks`, `colBreaks`), after the page layout.
void append_breaks(std::string& out, const velmora_model::calc::Sheet& sheet);

// The workbook's names for the print area and titles of sheet number `index` (from 0).
std::string print_names(const velmora_model::calc::Sheet& sheet, std::size_t index);

}  // namespace velmora_ooxml::xlsx::detail
