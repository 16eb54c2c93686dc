// List styles: which levels of a list show numbers and where they start.
#include "odf_text.h"
#include "velmora/odf/odt.h"
#include "velmora/zipxml/xml_reader.h"
#include "velmora/zipxml/xml_utils.h"

namespace velmora_odf::odt {

using detail::parse_u32;
using velmora_zipxml::Event;
using velmora_zipxml::EventKind;
using velmora_zipxml::XmlReader;
using velmora_zipxml::xml_utils::get_attr;

bool list_style_start(const Tag& tag, std::string_view name, bool empty, OdtListStyles& styles,
                      std::optional<std::string>& current) {
  if (name == "list-style") {
    if (!empty) current = get_attr(tag, "name");
    return true;
  }
  if (name == "style") {
    auto style = get_attr(tag, "name");
    auto list = get_attr(tag, "list-style-name");
    if (style && list) styles.by_paragraph_style[*style] = *list;
    return false;
  }
  const bool number = name == "list-level-style-number";
  if (!number && name != "list-level-style-bullet" && name != "list-level-style-image") return false;
  if (!current) return true;
  const auto level = parse_u32(get_attr(tag, "level").value_or("1"));
  if (!level || *level == 0 || *level > 10) return true;
  OdtListLevel kind;
  // A number level without a format shows nothing: a list all the same, not a numbered one.
  kind.ordered = number && !get_attr(tag, "num-format").value_or("1").empty();
  if (auto start = get_attr(tag, "start-value")) {
    if (auto n = parse_u32(*start); n && *n > 0) kind.start = *n;
  }
  if (number) {
    kind.format = get_attr(tag, "num-format").value_or("1");
    kind.prefix = get_attr(tag, "num-prefix").value_or(std::string());
    kind.suffix = get_attr(tag, "num-suffix").value_or(std::string());
    if (auto shown = parse_u32(get_attr(tag, "display-levels").value_or("1")); shown && *shown > 1) {
      kind.shown = std::min<std::uint32_t>(*shown, *level);
    }
  }
  styles.levels[*current][*level] = kind;
  return true;
}

OdtListStyles parse_odt_list_styles(std::string_view xml) {
  OdtListStyles styles;
  std::optional<std::string> current;
  XmlReader reader(xml);
  for (Event ev = reader.next(); ev.kind != EventKind::Eof && ev.kind != EventKind::Error; ev = reader.next()) {
    if (ev.kind == EventKind::Start || ev.kind == EventKind::Empty) {
      list_style_start(ev.tag, ev.tag.local_name(), ev.kind == EventKind::Empty, styles, current);
    } else if (ev.kind == EventKind::End && ev.tag.local_name() == "list-style") {
      current.reset();
    }
  }
  return styles;
}

}  // namespace velmora_odf::odt
