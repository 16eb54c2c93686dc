// The deck's table styles (ppt/tableStyles.xml): for each style the colours of its text and
// cell fills, for the whole table, its first row and its banded rows. Colours stay unresolved
// until a table uses them, since a scheme colour resolves through the slide's own master.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "pptx/pptx_colour.h"
#include "velmora/zipxml/xml_reader.h"

namespace velmora_ooxml::pptx::detail {

// A colour element and its transforms, as tags into the styles part's text.
using ColourTags = std::vector<velmora_zipxml::xml::Tag>;

struct TableStylePart {
  ColourTags text, fill;
};
struct TableStyle {
  TableStylePart whole, first_row, band_row;
};
// By styleId. Views into `xml`, which must outlive the map; a malformed part gives what was
// read before the fault.
using TableStyles = std::map<std::string, TableStyle, std::less<>>;
TableStyles parse_table_styles(std::string_view xml);

// The look a table takes from its style, as far as the deck holds it (one text colour and one
// fill): its body cells' (the whole table's, else the banded rows' when it bands them), or its
// first row's when that row is all there is and the table marks it.
struct TableLook {
  std::optional<std::string> text, fill;
};
TableLook table_look(const TableStyle& style, bool header_only, bool banded, const SchemeColours* scheme,
                     const ColourMap* map);

// The style other programs give a new table without writing it into the deck, by its id; null
// for any other id.
const TableStyle* builtin_table_style(std::string_view id);

// The header row's and the bands' colours of a style, for a table that marks them.
struct RowColours {
  std::optional<std::string> header_fill, header_text, band_fill;
};
RowColours row_colours(const TableStyle& style, const SchemeColours* scheme, const ColourMap* map);

}  // namespace velmora_ooxml::pptx::detail
