// Table styles read once per deck; their colours resolved per table.
#include "pptx/pptx_table_style.h"

namespace velmora_ooxml::pptx::detail {
namespace {

namespace xml = velmora_zipxml::xml;

// The first tag is the colour itself and the rest are its transforms, applied in the order they
// were read. An empty list means the style sets no colour there and gives nothing, which lets
// table_look fall back.
std::optional<std::string> resolve(const ColourTags& tags, const SchemeColours* scheme, const ColourMap* map) {
  if (tags.empty()) return std::nullopt;
  ColourBuilder b;
  b.start(tags.front(), scheme, map);
  for (std::size_t k = 1; k < tags.size(); ++k) b.transform(tags[k]);
  return b.finish();
}

}  // namespace

// One pass tracks the path of open elements and stores colour tags at the few paths that matter.
// The tags refer into `text`, so the result is usable only while that text lives.
TableStyles parse_table_styles(std::string_view text) {
  TableStyles out;
  xml::XmlReader reader(text);
  std::vector<std::string_view> open;  // local names below the style list
  TableStyle* style = nullptr;
  ColourTags* colour = nullptr;  // the colour being read, with its transforms
  std::size_t colour_depth = 0;
  // The part of the style the elements open now belong to.
  auto part = [&]() -> TableStylePart* {
    // The path runs list, style, part, so open[2] is the part name, and three names must be open
    // before it can be read.
    if (!style || open.size() < 3) return nullptr;
    const std::string_view p = open[2];
    if (p == "wholeTbl") return &style->whole;
    if (p == "firstRow") return &style->first_row;
    if (p == "band1H") return &style->band_row;
    return nullptr;
  };
  for (xml::Event e = reader.next(); e.kind != xml::EventKind::Eof && e.kind != xml::EventKind::Error;
       e = reader.next()) {
    if (e.kind == xml::EventKind::End) {
      // Compared before the pop: the colour's own end tag arrives at the depth it was opened to,
      // while a transform's end tag arrives one deeper and leaves the colour active.
      if (colour && open.size() == colour_depth) colour = nullptr;
      if (!open.empty()) open.pop_back();
      if (open.size() < 2) style = nullptr;
      continue;
    }
    if (e.kind != xml::EventKind::Start && e.kind != xml::EventKind::Empty) continue;
    const std::string_view name = e.tag.local_name();
    if (colour && open.size() == colour_depth && ColourBuilder::is_transform(name)) {
      colour->push_back(e.tag);
    } else if (open.size() == 1 && name == "tblStyle") {
      for (const auto& a : e.tag.attributes()) {
        // A map keeps its entries in place as it grows, so this pointer stays good while later
        // styles are added.
        if (a.name == "styleId" && !a.malformed && !a.repeated) style = &out[std::string(a.raw_value)];
      }
    } else if (ColourBuilder::is_colour(name) && !colour) {
      TableStylePart* p = part();
      // Text: the colour right under tcTxStyle, else its font reference's. Fill: the solid
      // fill of the cell style (borders have their own fills).
      ColourTags* target = nullptr;
      // A direct colour clears what is stored, while a fontRef colour is taken only when nothing
      // is, so the direct one wins in either order.
      if (p && open.size() == 4 && open[3] == "tcTxStyle") {
        target = &p->text;
        target->clear();
      } else if (p && open.size() == 5 && open[3] == "tcTxStyle" && open[4] == "fontRef" && p->text.empty()) {
        target = &p->text;
      } else if (p && open.size() == 6 && open[3] == "tcStyle" && open[4] == "fill" && open[5] == "solidFill") {
        target = &p->fill;
        target->clear();
      }
      if (target) {
        target->push_back(e.tag);
        if (e.kind == xml::EventKind::Start) {
          colour = target;
          // This element's name is pushed below, so its children see one more open name. A
          // schemeClr with six names above it sets 7, and its tint is met with seven open.
          colour_depth = open.size() + 1;
        }
      }
    }
    if (e.kind == xml::EventKind::Start) open.push_back(name);
  }
  return out;
}

const TableStyle* builtin_table_style(std::string_view id) {
  // Medium style 2, accent 1: light cells, darker bands, a header row in the accent with light text.
  static const std::string kXml =
      "<a:tblStyleLst xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\"><a:tblStyle "
      "styleId=\"{5C22544A-7EE6-4342-B048-85BDC9FD1C3A}\"><a:wholeTbl><a:tcTxStyle><a:schemeClr val=\"dk1\"/>"
      "</a:tcTxStyle><a:tcStyle><a:fill><a:solidFill><a:schemeClr val=\"accent1\"><a:tint val=\"20000\"/>"
      "</a:schemeClr></a:solidFill></a:fill></a:tcStyle></a:wholeTbl><a:band1H><a:tcStyle><a:fill><a:solidFill>"
      "<a:schemeClr val=\"accent1\"><a:tint val=\"40000\"/></a:schemeClr></a:solidFill></a:fill></a:tcStyle>"
      "</a:band1H><a:firstRow><a:tcTxStyle><a:schemeClr val=\"lt1\"/></a:tcTxStyle><a:tcStyle><a:fill><a:solidFill>"
      "<a:schemeClr val=\"accent1\"/></a:solidFill></a:fill></a:tcStyle></a:firstRow></a:tblStyle></a:tblStyleLst>";
  // The stored tags point into kXml, hence both are static and kXml comes first.
  static const TableStyles kStyles = parse_table_styles(kXml);
  auto it = kStyles.find(id);
  return it == kStyles.end() ? nullptr : &it->second;
}

// No fallback to the whole table here: a colour the part itself lacks stays unset.
RowColours row_colours(const TableStyle& style, const SchemeColours* scheme, const ColourMap* map) {
  return {resolve(style.first_row.fill, scheme, map), resolve(style.first_row.text, scheme, map),
          resolve(style.band_row.fill, scheme, map)};
}

TableLook table_look(const TableStyle& style, bool header_only, bool banded, const SchemeColours* scheme,
                     const ColourMap* map) {
  const TableStylePart& body = header_only ? style.first_row : style.whole;
  TableLook out{resolve(body.text, scheme, map), resolve(body.fill, scheme, map)};
  // Text and fill fall back separately, so a first row that sets only its fill still takes the
  // whole table's text colour.
  if (header_only) {
    if (!out.text) out.text = resolve(style.whole.text, scheme, map);
    if (!out.fill) out.fill = resolve(style.whole.fill, scheme, map);
  } else if (banded) {
    if (!out.text) out.text = resolve(style.band_row.text, scheme, map);
    if (!out.fill) out.fill = resolve(style.band_row.fill, scheme, map);
  }
  return out;
}

}  // namespace velmora_ooxml::pptx::detail
